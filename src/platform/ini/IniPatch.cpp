// Key assignments applied to the bytes of a shared INI file; see IniPatch.h for the reader's rules
// this scanner follows.
#include "platform/ini/IniPatch.h"

#include "platform/text/Big5.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// One line of the file, as byte offsets. Line breaks, '=', ';', '#' and blanks are never the trail
// byte of a Big5 character, and a line's first byte after blanks starts a character, so all of
// them are found in the bytes. ']' can be a trail byte: a section's name is read after decoding.
struct Line
{
    enum class Kind { Skipped, Section, Entry };
    qsizetype begin = 0;
    qsizetype end = 0;  // end of the text, before the line break
    qsizetype next = 0; // start of the next line
    Kind kind = Kind::Skipped;
    bool content = false;     // neither blank nor a comment
    bool dangling = false;    // Section: a '[' with nothing but blanks after it to the end of the text
    QByteArray name;          // the section's or key's name, folded
    qsizetype valueBegin = 0; // Entry: the value without its surrounding blanks
    qsizetype valueEnd = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Names compare as the reader compares them: UTF-8 with the ASCII letters folded.
QByteArray folded(const QString &name)
{
    return name.toUtf8().toLower();
}

// Only the blanks the reader trims; QString::trimmed() would take the ideographic space too.
QString trimmedBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return text.mid(from, to - from);
}

// A name no written section has: the reader gives a '[' without its ']' a name that holds the
// line break ending the line, so the entries after it belong to no section that can be written.
const QByteArray kUnnamedSection = QByteArrayLiteral("\n");

// Classifies the section header whose '[' stands at `bracket` of lines[i]; returns the index of its
// last line. Like the reader, it looks for the name past blanks and blank lines after the '['.
size_t classifySection(const QByteArray &bytes, std::vector<Line> &lines, size_t i, qsizetype bracket)
{
    size_t last = i;
    qsizetype p = bracket + 1;
    for (;;) {
        while (p < lines[last].end && isBlank(bytes[p]))
            ++p;
        if (p < lines[last].end || last + 1 == lines.size())
            break;
        ++last;
        p = lines[last].begin;
    }
    lines[i].dangling = p == lines[last].end;
    const QString text = Big5::decode(bytes.mid(p, lines[last].end - p));
    const qsizetype close = text.indexOf(u']');
    lines[i].kind = Line::Kind::Section;
    lines[i].name = close < 0 ? kUnnamedSection : folded(trimmedBlanks(text.left(close)));
    for (size_t k = i + 1; k <= last; ++k)
        lines[k].content = true; // part of the header
    return last;
}

// Classifies lines[i]; returns the index of the last line it takes.
size_t classify(const QByteArray &bytes, std::vector<Line> &lines, size_t i)
{
    Line &line = lines[i];
    qsizetype p = line.begin;
    while (p < line.end && isBlank(bytes[p]))
        ++p;
    if (p == line.end || bytes[p] == ';' || bytes[p] == '#')
        return i;
    line.content = true;
    if (bytes[p] == '[')
        return classifySection(bytes, lines, i, p);
    const qsizetype equals = bytes.indexOf('=', p);
    if (equals < 0 || equals >= line.end || equals == p)
        return i;
    line.kind = Line::Kind::Entry;
    line.name = folded(trimmedBlanks(Big5::decode(bytes.mid(p, equals - p))));
    line.valueBegin = equals + 1;
    while (line.valueBegin < line.end && isBlank(bytes[line.valueBegin]))
        ++line.valueBegin;
    line.valueEnd = line.end;
    while (line.valueEnd > line.valueBegin && isBlank(bytes[line.valueEnd - 1]))
        --line.valueEnd;
    return i;
}

std::vector<Line> scan(const QByteArray &bytes, qsizetype textEnd)
{
    std::vector<Line> lines;
    for (qsizetype pos = 0; pos < textEnd;) {
        Line line;
        line.begin = pos;
        line.end = pos;
        while (line.end < textEnd && bytes[line.end] != '\n' && bytes[line.end] != '\r')
            ++line.end;
        line.next = line.end;
        if (line.next < textEnd)
            line.next +=
                (bytes[line.next] == '\r' && line.next + 1 < textEnd && bytes[line.next + 1] == '\n') ? 2 : 1;
        lines.push_back(line);
        pos = line.next;
    }
    for (size_t i = 0; i < lines.size(); i = classify(bytes, lines, i) + 1) {
    }
    return lines;
}

QByteArray lineBreakOf(const std::vector<Line> &lines, const QByteArray &bytes)
{
    for (const Line &line : lines)
        if (line.next > line.end)
            return bytes.mid(line.end, line.next - line.end);
    return QByteArrayLiteral("\n");
}

// A change of the bytes: `remove` bytes at `at` replaced by `insert`. Edits at the same offset
// land in the order of `rank`.
struct Edit
{
    qsizetype at;
    qsizetype remove;
    QByteArray insert;
    int rank;
};

} // namespace

QByteArray IniPatch::apply(const QByteArray &bytes, const QList<IniAssignment> &assignments)
{
    // The last assignment of a key gives its value; the first gives its place among new keys.
    QList<IniAssignment> wanted;
    for (const IniAssignment &a : assignments) {
        auto same = std::find_if(wanted.begin(), wanted.end(), [&](const IniAssignment &w) {
            return folded(w.section) == folded(a.section) && folded(w.key) == folded(a.key);
        });
        if (same == wanted.end())
            wanted.append(a);
        else
            same->value = a.value;
    }

    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype textEnd = nul < 0 ? bytes.size() : nul;
    const std::vector<Line> lines = scan(bytes, textEnd);
    const QByteArray lineBreak = lineBreakOf(lines, bytes);

    std::vector<Edit> edits;
    QList<QString> newSections;             // in the order first assigned
    QList<QList<IniAssignment>> newEntries; // per new section
    int rank = 1;
    for (const IniAssignment &a : wanted) {
        const QByteArray section = folded(a.section);
        const QByteArray key = folded(a.key);
        const QByteArray entry = Big5::encode(a.key + u'=' + a.value);
        const Line *found = nullptr;
        const Line *lastOfSection = nullptr; // the last line with content of the section's last block
        bool inSection = section.isEmpty();
        for (const Line &line : lines) {
            if (line.kind == Line::Kind::Section)
                inSection = line.name == section;
            if (!inSection)
                continue;
            if (line.kind == Line::Kind::Entry && line.name == key)
                found = &line;
            if (line.content)
                lastOfSection = &line;
        }
        if (found) {
            edits.push_back(
                {found->valueBegin, found->valueEnd - found->valueBegin, Big5::encode(a.value), 0});
        } else if (lastOfSection) {
            const bool hasBreak = lastOfSection->next > lastOfSection->end;
            edits.push_back(
                {lastOfSection->next, 0, hasBreak ? entry + lineBreak : lineBreak + entry, rank++});
        } else {
            const qsizetype i = std::find_if(newSections.begin(), newSections.end(),
                                             [&](const QString &s) { return folded(s) == section; }) -
                                newSections.begin();
            if (i == newSections.size()) {
                newSections.append(a.section);
                newEntries.append(QList<IniAssignment>());
            }
            newEntries[i].append(a);
        }
    }

    if (!newSections.isEmpty()) {
        // Appended where the text ends: before a NUL byte the reader would stop at.
        QByteArray tail;
        if (textEnd > 0 && bytes[textEnd - 1] != '\n' && bytes[textEnd - 1] != '\r')
            tail += lineBreak;
        // The reader would take the next line's text for the name of a '[' that ends the text;
        // a comment line ends its search.
        if (std::any_of(lines.begin(), lines.end(), [](const Line &l) { return l.dangling; }))
            tail += ';' + lineBreak;
        for (qsizetype i = 0; i < newSections.size(); ++i) {
            if (textEnd > 0 || i > 0)
                tail += lineBreak; // a blank line between sections
            tail += '[' + Big5::encode(newSections[i]) + ']' + lineBreak;
            for (const IniAssignment &a : newEntries[i])
                tail += Big5::encode(a.key + u'=' + a.value) + lineBreak;
        }
        edits.push_back({textEnd, 0, tail, rank++});
    }

    // From the end backwards, so that every offset still points where it was found.
    std::sort(edits.begin(), edits.end(),
              [](const Edit &x, const Edit &y) { return x.at != y.at ? x.at > y.at : x.rank > y.rank; });
    QByteArray result = bytes;
    for (const Edit &e : edits)
        result.replace(e.at, e.remove, e.insert);
    return result;
}

} // namespace platform
