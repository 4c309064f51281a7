// Tallowick: the accounting-transfer program. "Tallowick <bill number> H" makes the voucher of a
// consignment-return bill (see VoucherTransfer.h), replacing the one an earlier transfer made.
// The database is the named connection "Lumeko" of connections.ini beside the program.
#include "Common/CompanionDatabase.h"
#include "Common/UnknownBill.h"
#include "Tallowick/VoucherTransfer.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Runs one voucher transfer from the command line and turns its outcome into an exit status. main
// creates the Qt application and passes the arguments to run, which checks them, opens the
// database and starts the transfer. Failures travel as exceptions from run to main, which prints
// them to stderr and returns kFailed. Wrong arguments are answered before the database is opened.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

QString usage()
{
    return QStringLiteral(
        "usage: Tallowick BILL_NUMBER H\n"
        "       Tallowick --help\n"
        "\n"
        "Transfers the consignment-return bill BILL_NUMBER to accounting: writes its voucher (ACC_MAIN,\n"
        "SOURCE_ID = the bill number, SOURCE_FLAG H) and the voucher lines (ACC_MAST) in one transaction.\n"
        "A bill transferred before gets a new voucher in place of the old one.\n"
        "\n"
        "The database is the connection [Lumeko] in connections.ini in the program's directory.\n"
        "Exit status: 0 transferred (the voucher number is printed), 1 the bill does not exist or the\n"
        "database refused, 2 wrong arguments.\n");
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

int run(const QStringList &args)
{
    // Help is recognised only as the sole argument; "--help H" has two and would be taken as a
    // bill number.
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        print(stdout, usage());
        return 0;
    }
    // The flag is compared exactly, so a lower-case "h" ends with status 2.
    if (args.size() != 2 || args[1] != tallowick::VoucherTransfer::sourceFlag()) {
        print(stderr, QStringLiteral("Tallowick: expected a bill number and H\n\n") + usage());
        return kBadUsage;
    }
    // applicationDirPath() needs the QCoreApplication that main creates first. The attachment must
    // outlive the transfer object, which keeps a reference to it.
    data::Attachment attachment = companions::CompanionDatabase::open(QCoreApplication::applicationDirPath());
    tallowick::VoucherTransfer transfer(attachment);
    const QString number = transfer.transfer(args[0]);
    // Reached only after the transfer has committed, so a printed number belongs to a stored
    // voucher.
    print(stdout, QStringLiteral("%1 -> %2\n").arg(args[0], number));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        // mid(1) drops the program name, so args[0] is the bill number.
        return run(app.arguments().mid(1));
    } catch (const companions::UnknownBill &e) {
        print(stderr, QStringLiteral("Tallowick: %1\n").arg(companions::UnknownBill::message(e.billId())));
    } catch (const data::ConfigError &e) {
        print(stderr, QStringLiteral("Tallowick: %1\n").arg(e.message()));
    } catch (const data::FbError &e) {
        print(stderr, QStringLiteral("Tallowick: %1\n").arg(e.message()));
    }
    return kFailed;
}
