// suite-host: the suite's host program for the bill module.
#include "HostWindow.h"
#include "platform/desktop/HostDirectory.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    const bool wantsHelp = argc > 1 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0);
    if (!wantsHelp && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "suite-host: no display found (DISPLAY is not set).\n"
                             "Run it under a virtual display, for example:  xvfb-run -a ./run.sh\n");
        return 2;
    }
    if (wantsHelp)
        qputenv("QT_QPA_PLATFORM", "offscreen"); // help needs no screen
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("suite-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The suite's host program: a main window with a multiple-document area whose menu opens the\n"
        "consignment-return bill form from the bill module in the program's directory."));
    parser.addHelpOption();
    QCommandLineOption open(
        QStringLiteral("open"),
        QStringLiteral("Open the bill form at start: 'mdi' as a child window, 'modal' as a dialog."),
        QStringLiteral("mdi|modal"));
    QCommandLineOption hostDir(QStringLiteral("host-dir"),
                               QStringLiteral("Where the settings files, Power.dat and connections.ini are "
                                              "(default: the program's own directory)."),
                               QStringLiteral("dir"));
    parser.addOptions({open, hostDir});
    parser.process(app);
    if (parser.isSet(hostDir)) {
        if (!QFileInfo(parser.value(hostDir)).isDir()) {
            std::fprintf(stderr, "suite-host: --host-dir %s is not a directory\n",
                         qPrintable(parser.value(hostDir)));
            return 2;
        }
        platform::HostDirectory::setOverride(parser.value(hostDir));
    }
    const QString openMode = parser.value(open);
    if (parser.isSet(open) && openMode != QLatin1String("mdi") && openMode != QLatin1String("modal")) {
        std::fprintf(stderr, "suite-host: --open takes mdi or modal\n");
        return 2;
    }

    HostWindow window;
    window.show();
    // Ask for the keyboard too: on a display without a window manager nobody else gives it.
    window.activateWindow();
    if (!openMode.isEmpty()) {
        const QString action = openMode == QLatin1String("mdi") ? QStringLiteral("OpenBillForm")
                                                                : QStringLiteral("OpenBillFormModal");
        QMetaObject::invokeMethod(window.findChild<QAction *>(action), "trigger", Qt::QueuedConnection);
    }
    return app.exec();
}
