// suite-db: the administrator's tool for the suite's database: create, demo, generate, check.
#include "DatabaseCheck.h"
#include "DemoBuilder.h"
#include "Generator.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "data/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

void out(const QString &text)
{
    // The text goes out as UTF-8 whatever the locale. The temporary byte array lives until the end
    // of the statement, long enough for fputs.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void err(const QString &text)
{
    // Errors go to stderr, so redirected standard output holds only results.
    std::fputs(("suite-db: " + text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// A database given as a file path (embedded) or host/port:path; the user from --user, the password
// from LUMEKO_PASSWORD, never from the command line where other users could see it.
data::AttachParams paramsFor(const QString &database, const QString &user)
{
    data::AttachParams p;
    // A colon marks a server path, which is passed on unchanged. Any other text is a local file,
    // and a relative name such as bench.fdb is resolved against the current directory.
    p.database = database.contains(u':') ? database : QDir().absoluteFilePath(database);
    // Without --user the option's value is empty, and the user that AttachParams starts with
    // stays.
    if (!user.isEmpty())
        p.user = user;
    // An unset variable gives an empty password, not an error at this point.
    p.password = QString::fromUtf8(
        qgetenv(data::ConnectionConfig::passwordVariable(QStringLiteral("Lumeko")).toLatin1()));
    return p;
}

// The commands listed here are matched by name in runCommand(), so a new command needs both an
// entry here and a branch there.
const char *kUsage =
    "Usage: suite-db COMMAND [options]\n"
    "\n"
    "Commands:\n"
    "  create PATH        a new database with the suite's schema\n"
    "  demo HOSTDIR       the demo database (HOSTDIR/demo.fdb) with store data, and the demo\n"
    "                     settings files BillKind.ini, Quarvix.ini, Quarvix.dat, Power.dat and\n"
    "                     connections.ini in HOSTDIR\n"
    "  generate PATH      a new database with large deterministic data for benchmarks\n"
    "  check PATH         compare a database with the schema and count its rows\n"
    "\n"
    "PATH is a database file (embedded) or host/port:path on a Firebird server; the password\n"
    "for a server comes from the environment variable LUMEKO_PASSWORD.\n"
    "Run 'suite-db COMMAND --help' for a command's options.\n";

// Exit code for a wrong command line. A failed command, or a check that finds problems, exits with
// 1.
constexpr int kBadUsage = 2;

// The parser's help names the program file; the usage line names the command too.
QString commandHelp(const QCommandLineParser &parser, const QString &command, const QString &argument)
{
    // Only the text before the first line break is replaced; the break itself stays, so the
    // description and options follow as Qt laid them out.
    QString text = parser.helpText();
    text.replace(0, text.indexOf(u'\n'),
                 QStringLiteral("Usage: suite-db %1 [options] %2").arg(command, argument));
    return text;
}

// Returns the exit code of the program. Every option is declared up front, but each command adds
// only its own to the parser, so an option of another command is refused as unknown. Failures of
// the database work are not handled here; they reach main() as exceptions.
int runCommand(const QString &command, const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user (default SYSDBA)."),
                            QStringLiteral("name"));
    QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("Replace an existing demo."));
    QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Products to make."),
                                QStringLiteral("n"), QStringLiteral("1000"));
    // No default value is given, because the default depends on --products and is worked out after
    // parsing. The same goes for --quotations.
    QCommandLineOption suppliers(QStringLiteral("suppliers"),
                                 QStringLiteral("Suppliers to make (default products/50)."),
                                 QStringLiteral("n"));
    QCommandLineOption bills(QStringLiteral("bills"), QStringLiteral("Consignment-return bills to make."),
                             QStringLiteral("n"), QStringLiteral("1000"));
    QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines per bill."), QStringLiteral("n"),
                             QStringLiteral("10"));
    QCommandLineOption history(QStringLiteral("history"), QStringLiteral("Purchase-history rows to make."),
                               QStringLiteral("n"), QStringLiteral("10000"));
    QCommandLineOption quotes(QStringLiteral("quotations"),
                              QStringLiteral("Quotations and promotions to make (default products/2)."),
                              QStringLiteral("n"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generator."),
                            QStringLiteral("s"), QStringLiteral("1"));
    QCommandLineOption store(QStringLiteral("store"),
                             QStringLiteral("The size of a store with years of bills: 100000 products, 2000 "
                                            "suppliers, 1000000 purchase-history rows, 50000 quotations and "
                                            "promotions, 200000 bills of 10 lines (the other options change "
                                            "single numbers)."));
    QString argument = QStringLiteral("PATH");
    if (command == QLatin1String("create") || command == QLatin1String("check")) {
        parser.setApplicationDescription(
            command == QLatin1String("create")
                ? QStringLiteral("suite-db create PATH: a new database with the schema.")
                : QStringLiteral("suite-db check PATH: compare a database with the schema."));
        parser.addOption(user);
        parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The database."));
    } else if (command == QLatin1String("demo")) {
        parser.setApplicationDescription(
            QStringLiteral("suite-db demo HOSTDIR: the demo database and settings files."));
        parser.addOption(replace);
        argument = QStringLiteral("HOSTDIR");
        parser.addPositionalArgument(QStringLiteral("HOSTDIR"),
                                     QStringLiteral("The host program's directory."));
    } else if (command == QLatin1String("generate")) {
        parser.setApplicationDescription(QStringLiteral("suite-db generate PATH: large deterministic data."));
        parser.addOptions({user, products, suppliers, bills, lines, history, quotes, seed, store});
        parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The new database."));
    } else {
        // An unknown command is refused before parsing, since there is no option set to parse it
        // with.
        err(QStringLiteral("unknown command '%1'").arg(command));
        std::fputs(kUsage, stderr);
        return kBadUsage;
    }
    // parse() reports failure by its result, where process() would print its own message and exit.
    // The parser skips the first entry as the program name, so one is put in front of the
    // arguments.
    const bool parsed = parser.parse(QStringList{QStringLiteral("suite-db")} + args);
    // Help is tested before the argument count, so "suite-db create --help" works without a PATH.
    // It needs a successful parse, so an unknown option beside it is still an error.
    if (parsed && (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))) {
        std::fputs(commandHelp(parser, command, argument).toUtf8().constData(), stdout);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    if (!parsed || pos.size() != 1) {
        err(parsed ? QStringLiteral("%1 takes one argument").arg(command) : parser.errorText());
        std::fputs(commandHelp(parser, command, argument).toUtf8().constData(), stderr);
        return kBadUsage;
    }
    if (command == QLatin1String("create")) {
        data::Schema::create(paramsFor(pos[0], parser.value(user)));
        out(QStringLiteral("created %1").arg(pos[0]));
    } else if (command == QLatin1String("demo")) {
        suitedb::DemoBuilder::build({QDir(pos[0]).absolutePath(), parser.isSet(replace)});
        out(QStringLiteral("demo ready in %1").arg(QDir(pos[0]).absolutePath()));
    } else if (command == QLatin1String("check")) {
        data::Attachment db = data::Attachment::open(paramsFor(pos[0], parser.value(user)));
        // Table lines and the closing summary go to stdout, problems to stderr. The exit code is 1
        // when there are problems, so a script can test the result without reading the text.
        const suitedb::CheckReport report = suitedb::checkDatabase(db);
        for (const QString &t : report.tables)
            out(t);
        for (const QString &p : report.problems)
            err(p);
        out(report.ok() ? QStringLiteral("ok") : QStringLiteral("%1 problems").arg(report.problems.size()));
        return report.ok() ? 0 : 1;
    } else {
        const bool storeSize = parser.isSet(store);
        const suitedb::GeneratorOptions preset = suitedb::Generator::storeOptions();
        // A number option that is no whole number is a wrong argument like any other.
        QString badNumber;
        // Reads one number option. A bad value, such as "12x" or a negative number, is noted in
        // badNumber and a number is still returned, so badNumber must be tested before the options
        // are used. Only the first bad option is kept for the message.
        auto number = [&](const QCommandLineOption &o, long long fallback) {
            // isSet() is false for an option that only has its default, so with --store the
            // default of 1000 products does not hide the preset. The seed is excepted and stays at
            // 1 unless given.
            if (storeSize && !parser.isSet(o) && o.names().first() != QLatin1String("seed"))
                return fallback;
            bool ok = true;
            const long long v =
                parser.isSet(o) || !o.defaultValues().isEmpty() ? parser.value(o).toLongLong(&ok) : fallback;
            if ((!ok || v < 0) && badNumber.isEmpty())
                badNumber = QStringLiteral("--%1 needs a whole number").arg(o.names().first());
            return v;
        };
        suitedb::GeneratorOptions g;
        // Products are read first because the supplier and quotation defaults are derived from
        // them.
        g.products = number(products, preset.products);
        // Without --store, 1000 products give 1000 / 50 = 20 suppliers, and 30 products give 0,
        // raised to 1. With --store the preset's count holds even when --products is changed.
        g.suppliers = parser.isSet(suppliers) || storeSize ? number(suppliers, preset.suppliers)
                                                           : std::max<long long>(1, g.products / 50);
        g.bills = number(bills, preset.bills);
        g.linesPerBill = number(lines, preset.linesPerBill);
        g.history = number(history, preset.history);
        g.quotations = parser.isSet(quotes) || storeSize ? number(quotes, preset.quotations) : g.products / 2;
        // number() has flagged a negative seed by now, so the cast to unsigned keeps any seed that
        // is accepted.
        g.seed = quint64(number(seed, 0));
        // This test comes before generate(), so a mistyped number is refused before any database
        // work starts.
        if (!badNumber.isEmpty()) {
            err(badNumber);
            std::fputs(commandHelp(parser, command, argument).toUtf8().constData(), stderr);
            return kBadUsage;
        }
        suitedb::Generator::generate(paramsFor(pos[0], parser.value(user)), g,
                                     [](const QString &step) { out(step); });
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // General help is recognised only as the first argument; after a command, --help belongs to
    // that command's parser. The emptiness test must come first, as it guards args[0].
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        // Usage that was asked for goes to stdout with exit code 0; usage shown because nothing
        // was given goes to stderr as an error.
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? kBadUsage : 0;
    }
    // The command is taken out of the list, or the parser would count it as a positional argument
    // beside PATH.
    const QString command = args.takeFirst();
    try {
        return runCommand(command, args);
    } catch (const data::FbError &e) {
        err(e.message());
    } catch (const data::ConfigError &e) {
        err(e.message());
    } catch (const std::exception &e) {
        err(QString::fromUtf8(e.what()));
    }
    // Reached only after one of the handlers above has printed its message; a normal run returns
    // from inside the try block.
    return 1;
}
