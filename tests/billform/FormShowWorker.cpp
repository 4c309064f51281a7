// A workstation process that opens the bill form on the database of a host directory's
// connections file and runs its show step, as the host does when the clerk opens the form.
//
//   billform_show_worker <hostDir>
//       prints "SHOWN" when the show step completed; otherwise the error on standard error and
//       exit code 1
#include "billform/DrovemarleFormLogic.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "settings/BillSettings.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: billform_show_worker <hostDir>\n");
        return 2;
    }
    try {
        platform::ScriptedPrompter prompter;
        settings::BillSettings settings;
        billform::DrovemarleFormLogic form(args.at(1), prompter, settings);
        form.FormShow();
        std::printf("SHOWN\n");
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
