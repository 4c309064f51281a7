// suite-host: the suite's host program for the bill module.
#include "HostWindow.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ProgramStart.h"
#include "platform/desktop/StopSignals.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

namespace {

// Checks the command line, starts the Qt application and shows the main window, with the bill form
// opened at start if asked. The options are parsed and checked before an application object
// exists, so help and usage errors are answered without a screen. After that the order is
// application, host directory override, window, and last the event loop, which also delivers the
// queued request to open the form.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

const char *const kUsage =
    "usage: suite-host [--open mdi|modal] [--host-dir DIR]\n"
    "       suite-host --help\n"
    "\n"
    "The suite's host program: a main window with a multiple-document area whose menu opens the\n"
    "consignment-return bill form from the bill module in the program's directory.\n"
    "\n"
    "  --open mdi|modal  open the bill form at start: mdi as a child window, modal as a dialog\n"
    "  --host-dir DIR    where the settings files, Power.dat and connections.ini are\n"
    "                    (default: the program's own directory)\n";

int badUsage(const QString &why)
{
    std::fprintf(stderr, "suite-host: %s\n\n%s", qPrintable(why), kUsage);
    return kBadUsage;
}

} // namespace

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    // The descriptions stay empty because the help printed is kUsage, not a text built by the
    // parser; a new option has to be described there by hand.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption open(QStringLiteral("open"), QString(), QStringLiteral("mdi|modal"));
    const QCommandLineOption hostDir(QStringLiteral("host-dir"), QString(), QStringLiteral("dir"));
    parser.addOptions({help, open, hostDir});
    // parse() skips the first item as the program's name, hence the name put in front. Unlike
    // process() it returns false on an unknown option instead of ending the program, so the error
    // can go through badUsage().
    if (!parser.parse(QStringList{QStringLiteral("suite-host")} +
                      platform::ProgramStart::arguments(argc, argv)))
        return badUsage(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return badUsage(QStringLiteral("cannot use \"%1\"").arg(parser.positionalArguments().first()));
    const QString openMode = parser.value(open);
    // An empty value, as in "--open=", is refused here too, so further down an empty openMode can
    // only mean that the option was not given.
    if (parser.isSet(open) && openMode != QLatin1String("mdi") && openMode != QLatin1String("modal"))
        return badUsage(QStringLiteral("--open takes mdi or modal"));
    if (parser.isSet(hostDir) && !QFileInfo(parser.value(hostDir)).isDir())
        return badUsage(QStringLiteral("--host-dir %1 is not a directory").arg(parser.value(hostDir)));

    const auto app = platform::ProgramStart::application<QApplication>(
        argv, QStringLiteral("suite-host"), platform::ProgramStart::Screen::Needed);
    if (!app)
        return kFailed;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/suite.png")));
    QApplication::setApplicationName(QStringLiteral("suite-host"));
    platform::StopSignals::install();
    if (parser.isSet(hostDir))
        platform::HostDirectory::setOverride(parser.value(hostDir));

    // Declared after app, so the window is destroyed before the application object it depends on.
    HostWindow window;
    window.show();
    // Ask for the keyboard too: on a display without a window manager nobody else gives it.
    window.activateWindow();
    if (!openMode.isEmpty()) {
        const QString action = openMode == QLatin1String("mdi") ? QStringLiteral("OpenBillForm")
                                                                : QStringLiteral("OpenBillFormModal");
        // Queued, so the action fires once exec() runs the event loop; a direct trigger would open
        // a modal form before exec() was reached. The action is found by its object name.
        QMetaObject::invokeMethod(window.findChild<QAction *>(action), "trigger", Qt::QueuedConnection);
    }
    return QApplication::exec();
}
