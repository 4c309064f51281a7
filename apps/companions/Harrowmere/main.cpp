// Harrowmere: the purchase-history window. It follows the item the bill form publishes
// (service = the host program's name, default "suite-host"; topic "DdeServerInst"; item
// "DdeServerInstItem1") and shows what was bought from the supplier of the current bill, until
// the bill form sends "Close". The database is the named connection "Lumeko" of connections.ini
// beside the program.
#include "Common/CompanionDatabase.h"
#include "Harrowmere/ui/HarrowmereWindow.h"
#include "Quillon/PurchaseHistory.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "platform/desktop/ProgramStart.h"
#include "platform/desktop/StopSignals.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <stdexcept>

namespace {

// Starts the purchase-history window and supplies it with data. main() settles the arguments
// first, then creates the application and the window, and gives the window readHistory() as its
// reader. The window calls that function for each supplier to show, so the database is opened when
// a supplier arrives and not at the start. The exit code is 0 after the help text, 2 for arguments
// it cannot use and 1 when no application could be created; otherwise it is the event loop's.
QString usage()
{
    return QStringLiteral(
        "usage: Harrowmere [--service NAME]\n"
        "       Harrowmere --help\n"
        "\n"
        "Shows the purchase history of the supplier that the bill form of the host program NAME\n"
        "(default suite-host) publishes, following every change, and closes when the form sends\n"
        "Close. While the window is open the bill form finds it running.\n"
        "\n"
        "The database is the connection [Lumeko] in connections.ini in the program's directory.\n");
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Reads name and purchases over one attachment that lives for this call only. The window catches
// std::exception and shows what(), so both database error types are turned into std::runtime_error
// with their message as UTF-8, which the window decodes again.
harrowmere::SupplierHistory readHistory(const QString &providerId)
{
    try {
        data::Attachment attachment =
            companions::CompanionDatabase::open(QCoreApplication::applicationDirPath());
        return {quillon::PurchaseHistory::supplierName(attachment, providerId),
                quillon::PurchaseHistory::read(attachment, providerId)};
    } catch (const data::FbError &e) {
        throw std::runtime_error(e.message().toStdString());
    } catch (const data::ConfigError &e) {
        throw std::runtime_error(e.message().toStdString());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are handled before the application exists, so --help and a mistyped option are
    // answered without a screen.
    QStringList args = platform::ProgramStart::arguments(argc, argv);
    QString service = QStringLiteral("suite-host");
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            print(stdout, usage());
            return 0;
        }
        // A --service at the end or followed by an empty text does not match and falls through to
        // the error below. Given twice, the last name counts.
        if (arg == QLatin1String("--service") && !args.isEmpty() && !args.first().isEmpty()) {
            service = args.takeFirst();
            continue;
        }
        // Both texts go into one arg() call, which replaces in a single pass: an argument that
        // itself contains "%2" is printed as typed.
        print(stderr, QStringLiteral("Harrowmere: cannot use \"%1\"\n\n%2").arg(arg, usage()));
        return 2;
    }
    const auto app = platform::ProgramStart::application<QApplication>(
        argv, QStringLiteral("Harrowmere"), platform::ProgramStart::Screen::Needed);
    if (!app)
        return 1;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/suite.png")));
    platform::StopSignals::install();
    // Declared after the application object, so it is destroyed first; widgets must not outlive
    // QApplication.
    harrowmere::HarrowmereWindow window(readHistory, service);
    window.show();
    // Runs until the window closes, by the clerk or on the bill form's "Close"; Qt by default
    // quits when the last window is closed.
    return QApplication::exec();
}
