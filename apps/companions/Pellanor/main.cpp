// Pellanor: the send-check program. Started without arguments it shows the bills of this month
// with their voucher state; "--month YYYY/MM" picks another month and "--list" prints the list
// instead of showing a window. The database is the named connection "Lumeko" of connections.ini
// beside the program.
#include "Common/CompanionDatabase.h"
#include "Pellanor/SendCheckList.h"
#include "Pellanor/ui/PellanorWindow.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "platform/desktop/ProgramStart.h"
#include "platform/desktop/StopSignals.h"

#include <QApplication>
#include <QDate>
#include <QIcon>
#include <cstdio>

namespace {

// These values are promised in the usage text below, so the two must change together.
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

// Writes UTF-8 whatever the locale is. The flush hands the text over at once instead of leaving it
// in the stream's buffer.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Opens a new attachment for each call, so every query from the window connects afresh. The
// directory comes from applicationDirPath(), which needs the application object, so this may run
// only after main() has created it.
QList<pellanor::SentBill> readMonth(const QString &month)
{
    data::Attachment attachment = companions::CompanionDatabase::open(QCoreApplication::applicationDirPath());
    return pellanor::SendCheckList::read(attachment, month);
}

struct Arguments
{
    // The current month applies unless parseArguments() replaces it with a checked one, so this
    // field has the form that SendCheckList::read() demands.
    QString month = QDate::currentDate().toString(QStringLiteral("yyyy/MM"));
    bool list = false;
    bool help = false;
    bool bad = false;
    QString wrong; // the argument that cannot be used
};

// Works from left to right and stops at the first help request or unusable argument, so the order
// matters: "--list --help" shows the help, but "--bogus --help" is an error. When --month is given
// twice, the later one counts.
Arguments parseArguments(QStringList args)
{
    Arguments result;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
            return result;
        }
        if (arg == QLatin1String("--list")) {
            result.list = true;
        } else if (arg == QLatin1String("--month") && !args.isEmpty() &&
                   pellanor::SendCheckList::isMonth(args.first())) {
            // The value was only looked at in the condition and is removed here. When it is
            // missing or not a month, the condition fails and "--month" itself is reported as the
            // argument that cannot be used, not the value after it.
            result.month = args.takeFirst();
        } else {
            result.bad = true;
            result.wrong = arg;
            return result;
        }
    }
    return result;
}

// The whole list is read and formatted before anything is printed, so after a database or
// configuration error standard output stays empty and the message goes to standard error.
int printList(const QString &month)
{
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

int showWindow(const QString &month)
{
    // The window shows a database error in its status line and can be asked again.
    pellanor::PellanorWindow window(
        [](const QString &m) {
            // The window catches std::exception and shows what(), so both error types are turned
            // into one whose what() is their message text. It is UTF-8 here and is read back as
            // UTF-8 there.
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
    // The window is a local object and must outlive the event loop, so the loop runs inside this
    // function.
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are judged before the application object exists, so help and usage errors are
    // answered without a screen.
    const Arguments args = parseArguments(platform::ProgramStart::arguments(argc, argv));
    if (args.help) {
        print(stdout, usage());
        return 0;
    }
    if (args.bad) {
        // Both values go into one arg() call, so a "%2" typed by the user is printed as it is and
        // not replaced by the usage text.
        print(stderr, QStringLiteral("Pellanor: cannot use \"%1\"\n\n%2").arg(args.wrong, usage()));
        return kBadUsage;
    }
    // Listing needs no screen.
    const auto app = platform::ProgramStart::application<QApplication>(
        argv, QStringLiteral("Pellanor"),
        args.list ? platform::ProgramStart::Screen::NotNeeded : platform::ProgramStart::Screen::Needed);
    // Without an application object neither the list nor the window can run, so the program ends
    // with the same status as a failed read.
    if (!app)
        return kFailed;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/suite.png")));
    platform::StopSignals::install();
    return platform::StopSignals::exitCode(args.list ? printList(args.month) : showWindow(args.month));
}
