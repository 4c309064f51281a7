// Pellanor: the send-check program. Started without arguments it shows the bills of this month
// with their voucher state; "--month YYYY/MM" picks another month and "--list" prints the list
// instead of showing a window. The database is the named connection "Lumeko" of connections.ini
// beside the program.
#include "Common/CompanionDatabase.h"
#include "Pellanor/SendCheckList.h"
#include "Pellanor/ui/PellanorWindow.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"

#include <QApplication>
#include <QDate>
#include <cstdio>

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

QString usage()
{
    return QStringLiteral(
        "usage: Pellanor [--month YYYY/MM] [--list]\n"
        "       Pellanor --help\n"
        "\n"
        "Lists the consignment-return bills of a month (this month unless --month is given) with their\n"
        "voucher state, so that a clerk can confirm which bills accounting has received. Without --list\n"
        "it shows a window; while the window is open the bill form finds it running. With --list it prints\n"
        "one tab-separated line per bill (number, date, supplier code and name, total, voucher or -).\n"
        "\n"
        "The database is the connection [Lumeko] in connections.ini in the program's directory.\n"
        "Exit status: 0 done, 1 the database cannot be read, 2 wrong arguments.\n");
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

QList<pellanor::SentBill> readMonth(const QString &month)
{
    data::Attachment attachment = companions::CompanionDatabase::open(QCoreApplication::applicationDirPath());
    return pellanor::SendCheckList::read(attachment, month);
}

int run(QStringList args)
{
    QString month = QDate::currentDate().toString(QStringLiteral("yyyy/MM"));
    bool list = false;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            print(stdout, usage());
            return 0;
        }
        if (arg == QLatin1String("--list")) {
            list = true;
        } else if (arg == QLatin1String("--month") && !args.isEmpty() &&
                   pellanor::SendCheckList::isMonth(args.first())) {
            month = args.takeFirst();
        } else {
            print(stderr, QStringLiteral("Pellanor: cannot use \"%1\"\n\n%2").arg(arg, usage()));
            return kBadUsage;
        }
    }
    if (list) {
        try {
            print(stdout, pellanor::SendCheckList::listing(readMonth(month)));
        } catch (const data::FbError &e) {
            print(stderr, QStringLiteral("Pellanor: %1\n").arg(e.message()));
            return kFailed;
        } catch (const data::ConfigError &e) {
            print(stderr, QStringLiteral("Pellanor: %1\n").arg(e.message()));
            return kFailed;
        }
        return 0;
    }
    // The window shows a database error in its status line and can be asked again.
    pellanor::PellanorWindow window(
        [](const QString &m) {
            try {
                return readMonth(m);
            } catch (const data::FbError &e) {
                throw std::runtime_error(e.message().toStdString());
            } catch (const data::ConfigError &e) {
                throw std::runtime_error(e.message().toStdString());
            }
        },
        month);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Listing needs no screen.
    bool noWindow = false;
    for (int i = 1; i < argc; ++i)
        noWindow = noWindow || qstrcmp(argv[i], "--list") == 0 || qstrcmp(argv[i], "--help") == 0;
    if (noWindow && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run(app.arguments().mid(1));
}
