// cdstool: make and read client-dataset files (permission table, parameter table, exchange files)
// from and to CSV, for the administrator.
#include "CdsTool.h"
#include "platform/text/FileError.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

// Runs one command and turns its outcome into the exit code. main() passes the arguments after the
// program name to run(), which takes the command off the front, checks what is left and calls
// CdsTool. Wrong arguments print the reason and the usage on standard error and give 2. A
// FileError from a command passes through run() and is reported in main(), giving 1.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int badUsage(const QString &why)
{
    std::fputs(qPrintable(QStringLiteral("cdstool: %1\n\n%2").arg(why, cdstool::CdsTool::usage())), stderr);
    return kBadUsage;
}

// Standard output is buffered, so a full disk may show only at the flush; both results have to be
// checked.
bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

int run(QStringList args)
{
    if (args.isEmpty())
        return badUsage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        writeOut(cdstool::CdsTool::usage().toUtf8());
        return 0;
    }
    if (command == QLatin1String("from-csv")) {
        platform::CdsFile::Encoding encoding = platform::CdsFile::Encoding::Big5;
        // The option is recognised only directly after the command, before the file names.
        if (!args.isEmpty() && args.first() == QLatin1String("--encoding")) {
            args.removeFirst();
            // A missing name becomes a null string, which matches no encoding and so ends in the
            // usage message.
            const QString name = args.isEmpty() ? QString() : args.takeFirst().toLower();
            if (name == QLatin1String("big5"))
                encoding = platform::CdsFile::Encoding::Big5;
            else if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
                encoding = platform::CdsFile::Encoding::Utf8;
            else
                return badUsage(QStringLiteral("--encoding takes big5 or utf-8"));
        }
        if (args.size() != 2)
            return badUsage(QStringLiteral("from-csv takes IN.csv and OUT.dat"));
        cdstool::CdsTool::fromCsv(args[0], args[1], encoding);
        return 0;
    }
    if (command == QLatin1String("dump")) {
        if (args.size() != 1)
            return badUsage(QStringLiteral("dump takes one FILE.dat"));
        // dump() returns the whole text before anything is written, so a file that cannot be
        // loaded leaves standard output empty.
        if (!writeOut(cdstool::CdsTool::dump(args[0]))) {
            std::fputs("cdstool: cannot write to standard output\n", stderr);
            return kFailed;
        }
        return 0;
    }
    return badUsage(QStringLiteral("unknown command \"%1\"").arg(command));
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before arguments() is called.
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const platform::FileError &e) {
        std::fprintf(stderr, "cdstool: %s\n", e.what());
        return kFailed;
    }
}
