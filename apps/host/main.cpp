// suite-host: the suite's host program for the bill module.
#include "HostWindow.h"

#include <QApplication>
#include <QCommandLineParser>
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
    QCommandLineOption open(QStringLiteral("open"),
                            QStringLiteral("Open the bill form as a child window at start."));
    parser.addOption(open);
    parser.process(app);

    HostWindow window;
    window.show();
    if (parser.isSet(open))
        QMetaObject::invokeMethod(window.findChild<QAction *>(QStringLiteral("OpenBillForm")), "trigger",
                                  Qt::QueuedConnection);
    return app.exec();
}
