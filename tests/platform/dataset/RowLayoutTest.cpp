// The packed rows of a data set: every value type, nulls, texts of every width, read back as
// they were stored.
#include "platform/dataset/RowLayout.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>

using namespace platform;

namespace {

// Each case below lists its values in this slot order. The types repeat so that texts stand beside
// each other (slots 4 and 5) as well as between numbers; a type changed here needs every case's
// values changed with it.
const std::vector<FieldType> kTypes = {FieldType::String, FieldType::Float,   FieldType::Integer,
                                       FieldType::Boolean, FieldType::String, FieldType::String,
                                       FieldType::Float,   FieldType::String, FieldType::Integer};

// Decodes UTF-8 into a QString held by the variant, so a case can give a text as a literal or as
// byte escapes.
QVariant text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(RowLayoutTest, EveryValueReadsBackAsStoredWithItsSlotsType)
{
    // Both lengths exceed 65535, the most a 16-bit length could hold: 70000 characters here, and 4
    // * 20000 = 80000 in longHan.
    const QString longLatin(70000, QLatin1Char('x'));
    const QString longHan = QString::fromUtf8("蘋果香蕉").repeated(20000);
    const struct
    {
        const char *what;
        QVariantList values;
    } cases[] = {
        {"all null", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), QVariant()}},
        {"every slot set",
         {text("P0001"), 12.5, 42, true, text("蘋果"), text("café"), -0.25, text("Apple 蘋果"), -7}},
        {"empty texts are texts, not null", {QString(""), 0.0, 0, false, QString(""), QVariant(), 0.0,
                                             QString(""), 0}},
        {"null texts between set ones",
         {text("a"), QVariant(), QVariant(), QVariant(), QVariant(), text("bc"), QVariant(), QVariant(),
          QVariant()}},
        {"extremes", {text("z"), std::numeric_limits<double>::max(), std::numeric_limits<int>::min(), false,
                      text("\xf0\xa0\x80\x80"), text("\xc3\xbf"), std::numeric_limits<double>::lowest(),
                      text("\xe2\x82\xac"), std::numeric_limits<int>::max()}},
        {"long texts", {longLatin, 1.0, 1, true, longHan, longLatin, 2.0, longHan, 2}},
        {"fewer values than slots", {text("only the first")}},
    };
    const RowLayout layout(kTypes);
    for (const auto &c : cases) {
        const PackedRow row = layout.pack(c.values);
        const QVariantList read = layout.unpack(row);
        // Fatal on a mismatch, because the loop below indexes read by every slot.
        ASSERT_EQ(read.size(), qsizetype(kTypes.size())) << c.what;
        for (int s = 0; s < int(kTypes.size()); ++s) {
            // A slot past the end of the given values counts as null: the last case gives one
            // value, so slots 1 to 8 are expected null.
            const QVariant expected = s < c.values.size() ? c.values[s] : QVariant();
            EXPECT_EQ(layout.isNull(row, s), expected.isNull()) << c.what << " slot " << s;
            EXPECT_EQ(read[s].isNull(), expected.isNull()) << c.what << " slot " << s;
            if (expected.isNull())
                continue;
            EXPECT_EQ(read[s], expected) << c.what << " slot " << s;
            // QVariant compares numbers across types, so an Integer slot read back as 42.0 would
            // still equal 42; only the type id tells them apart.
            const int typeId = kTypes[s] == FieldType::String  ? QMetaType::QString
                               : kTypes[s] == FieldType::Float  ? QMetaType::Double
                               : kTypes[s] == FieldType::Integer ? QMetaType::Int
                                                                 : QMetaType::Bool;
            EXPECT_EQ(read[s].typeId(), typeId) << c.what << " slot " << s;
        }
    }
}

// A text whose characters all fit in Latin-1 takes a byte a character, any other two; numbers and
// flags take their fixed places whatever their value.
TEST(RowLayoutTest, TextsTakeOneByteACharacterWhereLatin1HoldsThemAndTwoElsewhere)
{
    const RowLayout layout({FieldType::String, FieldType::Float});
    // The size with both slots null is the baseline: what a row adds to it is the bytes of its
    // text alone, since 1.5 and a null float take the same place.
    const quint32 empty = layout.pack({QVariant(), QVariant()}).size();
    EXPECT_EQ(layout.pack({text("P0001"), 1.5}).size(), empty + 5);
    // Four characters give 4 bytes, though the same text is 5 bytes in UTF-8.
    EXPECT_EQ(layout.pack({text("café"), 1.5}).size(), empty + 4);
    EXPECT_EQ(layout.pack({text("蘋果"), QVariant()}).size(), empty + 4);
    // One character outside Latin-1 widens the whole text: 2 characters * 2 bytes = 4, not 1 + 2 =
    // 3.
    EXPECT_EQ(layout.pack({text("P蘋"), QVariant()}).size(), empty + 4);
}

TEST(RowLayoutTest, ANullRowReadsAsNullsAndLayoutsCompareByTheirTypes)
{
    const RowLayout layout(kTypes);
    // A default-made row was never packed, yet each slot must still read as null.
    const PackedRow none;
    for (int s = 0; s < layout.slotCount(); ++s)
        EXPECT_TRUE(layout.value(none, s).isNull());
    EXPECT_TRUE(layout == RowLayout(kTypes));
    EXPECT_FALSE(layout == RowLayout({FieldType::String}));
    // Equal slot counts are not enough; the types must match too.
    EXPECT_FALSE(RowLayout({FieldType::Float}) == RowLayout({FieldType::Integer}));
}

TEST(RowLayoutTest, CopiesOfAPackedRowShareOneBlockThatOutlivesTheFirstHandle)
{
    const RowLayout layout({FieldType::String});
    // Declared outside the inner scope so that it outlives the handle it is copied from.
    PackedRow copy;
    {
        const PackedRow row = layout.pack({text("蘋果")});
        copy = row;
        EXPECT_TRUE(copy.sharesBlockWith(row));
    }
    // The first handle is gone here, so the copy alone keeps the block alive.
    EXPECT_EQ(layout.value(copy, 0), text("蘋果"));
    PackedRow moved = std::move(copy);
    // A move hands the block over and leaves its source null.
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(layout.value(moved, 0), text("蘋果"));
}

} // namespace
