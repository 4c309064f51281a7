// Parsing the report program's command line.
#include "Morvane/MorvaneArguments.h"

namespace morvane {

// parse() accepts exactly these names, case included. A name added here passes the check, but
// run() in main.cpp does not look at the report name and would print the same layout for it.
QStringList MorvaneArguments::reports()
{
    return {QStringLiteral("FormDrovemarlebk")};
}

QString MorvaneArguments::usage()
{
    return QStringLiteral(
        "usage: Morvane REPORT BILL_NUMBER [--pdf OUT.pdf]\n"
        "       Morvane --help\n"
        "\n"
        "Prints a bill. REPORT is FormDrovemarlebk (the consignment-return bill). Without --pdf the\n"
        "program shows a print preview, from which the bill is printed or saved as a PDF file; while\n"
        "the preview is open a second print request finds it running. With --pdf the bill is written\n"
        "to OUT.pdf without a window.\n"
        "\n"
        "The database is the connection [Lumeko] in connections.ini in the program's directory.\n"
        "Exit status: 0 printed or previewed, 1 the bill does not exist or cannot be read or written,\n"
        "2 wrong arguments.\n");
}

// Options may stand before, between or after the positional arguments. Problems are returned in
// error instead of being thrown, and main() tests help before error.
MorvaneArguments MorvaneArguments::parse(const QStringList &args)
{
    MorvaneArguments result;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
        } else if (arg == QLatin1String("--pdf")) {
            // An empty file name is refused because an empty pdfPath means the preview.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                result.error = QStringLiteral("--pdf needs the name of the PDF file");
                return result;
            }
            // Advancing i consumes the file name, so it is not counted as a positional argument;
            // if --pdf is repeated, the last one holds.
            result.pdfPath = args[++i];
        } else {
            positional.append(arg);
        }
    }
    // Help is settled before the positional arguments are counted, so "--help" alone is valid.
    if (result.help)
        return result;
    if (positional.isEmpty() || positional.size() > 2) {
        result.error = QStringLiteral("expected a report and a bill number");
        return result;
    }
    result.report = positional[0];
    result.billId = positional.value(1);
    if (!reports().contains(result.report))
        result.error = QStringLiteral("unknown report \"%1\"").arg(result.report);
    return result;
}

} // namespace morvane
