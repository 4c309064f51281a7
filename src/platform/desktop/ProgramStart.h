// How a program of the suite starts: its arguments are read before any application object exists,
// so that a wrong argument or --help is answered without a display; then the application object
// is made, or, when the program needs a screen and none is there, the user is told how to run it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class ProgramStart
{
public:
    enum class Screen { Needed, NotNeeded };

    // The command line without the program's name, as Qt would give it.
    static QStringList arguments(int argc, char **argv);

    // The program's application object (QApplication, QGuiApplication), or none after telling on
    // standard error that there is no display. A program that shows no window runs on the
    // offscreen platform unless QT_QPA_PLATFORM names another. Qt sees only the program's name:
    // the arguments were read already, and a bill number such as "-reverse" is no Qt option.
    template <typename Application>
    static std::unique_ptr<Application> application(char **argv, const QString &program, Screen screen)
    {
        if (!prepare(program, screen))
            return nullptr;
        static int qtArgc = 1;
        auto app = std::make_unique<Application>(qtArgc, argv);
        started();
        return app;
    }

    // Whether the platform Qt will use can open a screen: QT_QPA_PLATFORM names one that needs no
    // display server, or the display server it needs (DISPLAY for xcb, WAYLAND_DISPLAY for
    // wayland) is named.
    static bool displayAvailable();
    // "PROGRAM: no display found ..." with the xvfb-run line that fits the bill form.
    static QString noDisplayMessage(const QString &program);
    // Without XDG_RUNTIME_DIR Qt warns on every use of the runtime directory and falls back to
    // TMPDIR/runtime-USER. This names that same directory in XDG_RUNTIME_DIR, made with mode 0700
    // when missing, so that programs started from here agree on it and nothing is printed. A
    // directory there that is not the user's own (or is a link) is not used.
    static void ensureRuntimeDirectory();

private:
    // The runtime directory, the platform, the display check and a handler that turns Qt's abort
    // on a display it cannot open into the same message; false after printing the message.
    static bool prepare(const QString &program, Screen screen);
    // The application object exists: Qt's own message handling again.
    static void started();
};

} // namespace platform
