// Big5 (code page 950 flavour) text: conversion to and from Unicode, widths in Big5 bytes,
// representability and truncation that never splits a character. Built on iconv.
#include "platform/text/Big5.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// The files of the suite are written by programs using code page 950, so that is the mapping used
// for bytes on disk. glibc's "BIG5" gives the same bytes for every character.
constexpr const char *kCodePage = "CP950";

constexpr char32_t kReplacement = 0xFFFD;

// An iconv conversion descriptor, closed when it goes out of scope.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~IconvHandle() { iconv_close(m_cd); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    iconv_t get() const { return m_cd; }
    void reset() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

// Characters that code page 950 maps but the database's BIG_5 character set refuses with
// "Cannot transliterate character between character sets". That character set follows the
// original Big5 table, which lacks the euro sign, the user-defined area, the extension row at
// F9D6-F9FE, and maps these symbols to other code points. Checked against Firebird 3 for every
// character code page 950 maps.
constexpr std::array<char16_t, 14> kMappedDifferentlyByDatabase = {
    0x00AF, 0x02CD, 0x2027, 0x2215, 0x2295, 0x2299, 0x2574,
    0xFE51, 0xFE68, 0xFF5E, 0xFFE0, 0xFFE1, 0xFFE3, 0xFFE5,
};

bool databaseRefuses(char32_t codePoint, const QByteArray &bytes)
{
    if (bytes.size() == 1)
        return codePoint >= 0x80; // U+0080 passes through code page 950 as a single byte
    const int code = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    if (code >= 0xC6A1 && code <= 0xC8FE) // user-defined area
        return true;
    if (code >= 0xF9D6 && code <= 0xF9FE) // extension characters and box drawing
        return true;
    if (code == 0xA3E1) // euro sign
        return true;
    return std::binary_search(kMappedDifferentlyByDatabase.begin(), kMappedDifferentlyByDatabase.end(),
                              static_cast<char16_t>(codePoint));
}

// The Big5 form of every code point of the Basic Multilingual Plane (code page 950 has none
// outside it), looked up once from iconv so that widths and checks need no conversion.
struct CodePointTable
{
    std::array<quint8, 0x10000> length{}; // 0: no Big5 form
    std::array<std::array<char, 2>, 0x10000> bytes{};
    std::bitset<0x10000> refusedByDatabase;
};

std::unique_ptr<CodePointTable> buildTable()
{
    auto table = std::make_unique<CodePointTable>();
    const IconvHandle cd(kCodePage, "UTF-32LE");
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (cp < 0x80) {
            table->length[cp] = 1;
            table->bytes[cp][0] = static_cast<char>(cp);
            continue;
        }
        char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
        char out[8];
        char *inPtr = in;
        char *outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        cd.reset();
        if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            continue;
        const QByteArray encoded(out, int(outPtr - out));
        if (encoded.isEmpty() || encoded.size() > 2)
            continue;
        table->length[cp] = quint8(encoded.size());
        std::copy(encoded.begin(), encoded.end(), table->bytes[cp].begin());
        table->refusedByDatabase[cp] = databaseRefuses(cp, encoded);
    }
    return table;
}

const CodePointTable &table()
{
    static const std::unique_ptr<CodePointTable> instance = buildTable();
    return *instance;
}

// One code point of a text and the UTF-16 units it takes; a lone surrogate is its own unit.
struct CodePoint
{
    char32_t value;
    int units;
};

CodePoint codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// Big5 bytes of a code point, 0 when it has none (outside the plane or a lone surrogate).
int lengthOf(char32_t cp)
{
    return cp < 0x10000 ? table().length[cp] : 0;
}

bool acceptedByDatabase(char32_t cp)
{
    return lengthOf(cp) > 0 && !table().refusedByDatabase[cp];
}

bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}

bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

QByteArray Big5::encode(const QString &text)
{
    const CodePointTable &t = table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        const int length = lengthOf(cp.value);
        if (length == 0)
            out.append('?');
        else
            out.append(t.bytes[cp.value].data(), length);
        i += cp.units;
    }
    return out;
}

QString Big5::decode(const QByteArray &bytes)
{
    thread_local const IconvHandle cd("UTF-8", kCodePage);
    cd.reset();
    static const QByteArray replacement = QString(QChar(char16_t(kReplacement))).toUtf8();

    // Every Big5 byte becomes at most three UTF-8 bytes (an invalid single byte becomes U+FFFD).
    std::string out(size_t(bytes.size()) * 3 + 4, '\0');
    char *inPtr = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) // cannot happen with the size above; kept so a wrong guess never loops
            break;
        // EILSEQ or EINVAL: one unmappable character. A lead byte with a valid trail byte is one
        // (unassigned) double-byte character; anything else is a stray byte.
        const auto lead = static_cast<unsigned char>(inPtr[0]);
        const size_t skip =
            (isLeadByte(lead) && inLeft >= 2 && isTrailByte(static_cast<unsigned char>(inPtr[1]))) ? 2 : 1;
        std::copy(replacement.begin(), replacement.end(), outPtr);
        outPtr += replacement.size();
        outLeft -= size_t(replacement.size());
        inPtr += skip;
        inLeft -= skip;
        cd.reset();
    }
    return QString::fromUtf8(out.data(), qsizetype(outPtr - out.data()));
}

int Big5::byteWidth(const QString &text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        const int length = lengthOf(cp.value);
        width += length == 0 ? 2 : length;
        i += cp.units;
    }
    return width;
}

bool Big5::canEncode(const QString &text)
{
    return firstUnencodable(text).isEmpty();
}

QString Big5::firstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        if (!acceptedByDatabase(cp.value))
            return text.mid(i, cp.units);
        i += cp.units;
    }
    return {};
}

QString Big5::firstUnmappable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        if (lengthOf(cp.value) == 0)
            return text.mid(i, cp.units);
        i += cp.units;
    }
    return {};
}

QString Big5::truncateToWidth(const QString &text, int maxBytes)
{
    int width = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const CodePoint cp = codePointAt(text, i);
        const int length = lengthOf(cp.value);
        width += length == 0 ? 2 : length;
        if (width > maxBytes)
            break;
        i += cp.units;
    }
    return text.left(i);
}

} // namespace platform
