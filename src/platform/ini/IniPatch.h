// Key assignments applied to the bytes of an INI file that other programs share: only the value of
// each assigned key changes, every other byte (other sections, comments, lines the reader skips,
// repeated keys, line breaks, bytes that are not Big5) stays as it was.
//
// SimpleIni reads the file, but it cannot write it back so: it keeps no skipped line, no repeated
// key and no line break style, and it holds decoded text, so bytes that are not Big5 come back as
// replacement characters. Hence this small line scanner, which finds the lines the reader takes
// and replaces or inserts bytes there. It follows the reader's rules exactly (platform::IniFile
// with SimpleIni as configured there), so that what it changes is what the next read sees:
//   - a line break is "\r\n", "\n" or a lone "\r"; the text ends at the first NUL byte;
//   - leading blanks are skipped; ';' or '#' starts a comment line;
//   - "[name]" starts a section (blanks around the name dropped, blank lines between '[' and the
//     name too; text after ']' ignored); lines before the first section belong to section "";
//     a '[' without its ']' on the name's line starts a section that no name matches;
//   - "key=value" is an entry (key and value trimmed of blanks; the value is the rest of the line,
//     a ';' in it included); a line without '=' or with an empty key is skipped;
//   - names compare with ASCII letters folded, after Big5 decoding;
//   - a section that appears twice is one section, and of a key that appears twice in it the
//     last occurrence is the one read.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

struct IniAssignment
{
    QString section;
    QString key;
    QString value;
};

class IniPatch
{
public:
    // The file's bytes with each assignment applied, in order (a later assignment of the same key
    // wins). A key the reader finds gets its value replaced in place, blanks and the rest of the
    // line around it kept; a missing key is added after the last entry of the last occurrence of its
    // section; a missing section is appended at the end of the text. Added lines take the line break
    // of the file's first line ("\n" for a file without one); a last line without a line break
    // keeps having none. Names and values are written in Big5; they must be able to stand on one
    // line (IniFile checks that before it records an assignment).
    static QByteArray apply(const QByteArray &bytes, const QList<IniAssignment> &assignments);
};

} // namespace platform
