// Writes CSV records in UTF-8.
#include "CsvWriter.h"

namespace cdstool {

// Turns texts into CSV lines that CsvReader splits back into the same fields: record() passes each
// text through field(), joins the results with commas and adds the line break.
QString CsvWriter::field(const QString &text)
{
    if (text.isNull())
        return {};
    const bool needsQuotes = text.isEmpty() || text.contains(QLatin1Char(',')) ||
                             text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
                             text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvWriter::record(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out.append(field(f));
    return (out.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

} // namespace cdstool
