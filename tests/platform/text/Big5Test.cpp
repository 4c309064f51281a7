// Big5 conversion, widths, representability and truncation.
#include "platform/text/Big5.h"

#include <gtest/gtest.h>

using platform::Big5;

namespace {

struct TextCase
{
    const char *name;
    QString text;
};

// GoogleTest prints UTF-8 strings readably when a comparison fails, so texts are compared in this
// form.
std::string show(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(Big5Test, RoundTripsTextsThatBig5Holds)
{
    const TextCase cases[] = {
        {"empty", QString()},
        {"ascii", QStringLiteral("ABC abc 123 ~!@#$%^&*()_+{}|:\"<>?\\'")},
        {"form caption", QStringLiteral("寄賣退貨作業")},
        {"full-width punctuation", QStringLiteral("，。、；：？！「」『』（）　＋－＝")},
        {"mixed", QStringLiteral("A寄賣1退貨 B")},
        {"control characters", QStringLiteral("a\tb\r\nc")},
        // Code page 950 holds these even though the database refuses them; files keep them.
        {"euro sign", QStringLiteral("€100")},
        {"extension row", QStringLiteral("碁銹裏恒")},
    };
    for (const TextCase &c : cases) {
        const QByteArray bytes = Big5::encode(c.text);
        EXPECT_EQ(show(Big5::decode(bytes)), show(c.text)) << c.name;
        // For text without unmappable characters the width equals the encoded size. This does not
        // hold for others, as they count 2 but encode to one question mark.
        EXPECT_EQ(bytes.size(), Big5::byteWidth(c.text)) << c.name;
        EXPECT_TRUE(Big5::firstUnmappable(c.text).isEmpty()) << c.name;
    }
}

TEST(Big5Test, EncodesToTheBytesOtherProgramsWrite)
{
    // Two bytes per character, as with b1 48 for 寄. The second byte may lie in the ASCII range: 48
    // is also the letter H.
    EXPECT_EQ(Big5::encode(QStringLiteral("寄賣退貨")).toHex(), "b148bde6b068b366");
    EXPECT_EQ(Big5::encode(QStringLiteral("，　")).toHex(), "a141a140");
    EXPECT_EQ(show(Big5::decode(QByteArray::fromHex("b148bde6b068b366"))), "寄賣退貨");
}

TEST(Big5Test, EncodeReplacesEachUnmappableCharacterWithOneQuestionMark)
{
    EXPECT_EQ(Big5::encode(QStringLiteral("a们b")), "a?b");
    EXPECT_EQ(Big5::encode(QStringLiteral("x😀y")), "x?y"); // a surrogate pair is one character
    EXPECT_EQ(Big5::encode(QString(QChar(0xD800))), "?");  // a lone surrogate too
    EXPECT_EQ(show(Big5::firstUnmappable(QStringLiteral("ab们😀"))), "们");
    // The whole surrogate pair is returned, not just its first half.
    EXPECT_EQ(show(Big5::firstUnmappable(QStringLiteral("ab😀们"))), "😀");
}

TEST(Big5Test, DecodeReplacesInvalidBytesAndKeepsTheRest)
{
    // An error costs one U+FFFD and decoding resumes: fa 40 is consumed as a pair, while after a4
    // the line break is kept as a character of its own. The literals are split before B because a
    // hex escape would otherwise take that letter as another digit.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"byte that is never valid",
         QByteArray("A\xff"
                    "B"),
         QStringLiteral("A\uFFFDB")},
        {"lead byte at the end", QByteArray("AB\xa4"), QStringLiteral("AB\uFFFD")},
        {"unassigned double-byte code is one character",
         QByteArray("A\xfa\x40"
                    "B"),
         QStringLiteral("A\uFFFDB")},
        {"lead byte before a line break", QByteArray("\xa4\nX"), QStringLiteral("\uFFFD\nX")},
        {"valid text after an error", QByteArray("\xff\xb1\x48"), QStringLiteral("\uFFFD寄")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(Big5::decode(c.bytes)), show(c.expected)) << c.name;
}

TEST(Big5Test, CanEncodeAcceptsOnlyWhatTheDatabaseHolds)
{
    // firstRefused is empty when the database holds the whole text, and canEncode() has to be true
    // in just those rows. This is stricter than encode(): the euro sign and 碁 have bytes in code
    // page 950 but are refused here.
    const struct
    {
        const char *name;
        QString text;
        QString firstRefused;
    } cases[] = {
        {"traditional characters", QStringLiteral("寄賣退貨"), QString()},
        {"full-width punctuation", QStringLiteral("，。「」（）　"), QString()},
        {"ascii", QStringLiteral("PROD-001 x"), QString()},
        {"empty", QString(), QString()},
        {"euro sign", QStringLiteral("價格€"), QStringLiteral("€")},
        {"simplified character", QStringLiteral("我们"), QStringLiteral("们")},
        {"extension row", QStringLiteral("圍碁"), QStringLiteral("碁")},
        {"full-width tilde", QStringLiteral("1～2"), QStringLiteral("～")},
        {"user-defined area", QStringLiteral("a\uF6B1"), QStringLiteral("\uF6B1")},
        {"outside the basic plane", QStringLiteral("a😀"), QStringLiteral("😀")},
        {"first of several", QStringLiteral("€们"), QStringLiteral("€")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Big5::canEncode(c.text), c.firstRefused.isEmpty()) << c.name;
        EXPECT_EQ(show(Big5::firstUnencodable(c.text)), show(c.firstRefused)) << c.name;
    }
}

TEST(Big5Test, ByteWidthCountsDoubleByteCharacters)
{
    EXPECT_EQ(Big5::byteWidth(QString()), 0);
    EXPECT_EQ(Big5::byteWidth(QStringLiteral("abc")), 3);
    EXPECT_EQ(Big5::byteWidth(QStringLiteral("寄賣退貨")), 8);
    // 1 for the letter plus 2 for each of the other two characters.
    EXPECT_EQ(Big5::byteWidth(QStringLiteral("A寄，")), 5);
    // A character with no Big5 form counts 2 although encode() writes a single question mark for
    // it; a surrogate pair also counts 2 as a whole, not 2 for each half.
    EXPECT_EQ(Big5::byteWidth(QStringLiteral("们")), 2);
    EXPECT_EQ(Big5::byteWidth(QStringLiteral("😀")), 2);
}

TEST(Big5Test, TruncationKeepsTheLongestPrefixThatFits)
{
    // Limits count Big5 bytes. With 7, three characters take 6 and a fourth would need 8, so one
    // byte stays unused. A pair such as 😀 is kept or dropped whole and needs 2: after the letter a
    // it fits into 3 but not into 2. Zero and negative limits give an empty text.
    const struct
    {
        QString text;
        int maxBytes;
        QString expected;
    } cases[] = {
        {QStringLiteral("寄賣退貨"), 8, QStringLiteral("寄賣退貨")},
        {QStringLiteral("寄賣退貨"), 7, QStringLiteral("寄賣退")},
        {QStringLiteral("寄賣退貨"), 1, QString()},
        {QStringLiteral("A寄賣"), 2, QStringLiteral("A")},
        {QStringLiteral("A寄賣"), 3, QStringLiteral("A寄")},
        {QStringLiteral("a😀b"), 2, QStringLiteral("a")},
        {QStringLiteral("a😀b"), 3, QStringLiteral("a😀")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), -1, QString()},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(Big5::truncateToWidth(c.text, c.maxBytes)), show(c.expected))
            << show(c.text) << " to " << c.maxBytes;
}

TEST(Big5Test, TruncationNeverSplitsADoubleByteCharacter)
{
    const QString text = QStringLiteral("A寄B賣😀退，貨C們€");
    const QByteArray whole = Big5::encode(text);
    for (int max = 0; max <= whole.size() + 1; ++max) {
        const QString cut = Big5::truncateToWidth(text, max);
        // A fatal check, since the steps below take the cut to be a prefix of text when they index
        // text at its length.
        ASSERT_TRUE(text.startsWith(cut)) << max;
        EXPECT_LE(Big5::byteWidth(cut), max) << max;
        // The cut ends on a character boundary of both encodings.
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << max;
        const QByteArray bytes = Big5::encode(cut);
        EXPECT_TRUE(whole.startsWith(bytes)) << max;
        EXPECT_EQ(show(Big5::decode(bytes)),
                  show(QString(cut).replace(QStringLiteral("😀"), QStringLiteral("?"))))
            << max;
        // Nothing longer would have fitted.
        if (cut.size() < text.size()) {
            // Steps over a surrogate pair as one character. For max 2 the cut is A with width 1,
            // and adding 寄 makes 3, which is over the limit.
            const int next = text[cut.size()].isHighSurrogate() ? 2 : 1;
            EXPECT_GT(Big5::byteWidth(text.left(cut.size() + next)), max) << max;
        }
    }
}
