// Fields: lookup by name, conversions of values, Big5 widths, display formats, read-only.
#include "platform/dataset/Field.h"

#include "TestData.h"
#include "platform/dataset/DataSetError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row with a text field of 10 Big5 bytes, a number, an integer and a boolean.
class FieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fields are declared before the open and match its columns in name and type. The row
        // starts out null, and the edit at the end lets the tests assign values.
        ds.addField("S", FieldType::String, 10);
        ds.addField("F", FieldType::Float);
        ds.addField("I", FieldType::Integer);
        ds.addField("B", FieldType::Boolean);
        ds.open(std::make_unique<MemoryResult>(
            QList<QueryColumn>{{"S", FieldType::String, 10},
                               {"F", FieldType::Float, 0},
                               {"I", FieldType::Integer, 0},
                               {"B", FieldType::Boolean, 0}},
            QList<QVariantList>{{QVariant(), QVariant(), QVariant(), QVariant()}}));
        ds.edit();
    }

    Field &f(const char *name) { return *ds.fieldByName(QString::fromLatin1(name)); }

    ClientDataSet ds{"CDS_Test"};
};

// The message of the DataSetError the action throws, or "" when it throws none.
QString errorOf(const std::function<void()> &action)
{
    // Another kind of exception is not caught here and fails the calling test.
    try {
        action();
    } catch (const DataSetError &e) {
        return e.message();
    }
    return {};
}

TEST_F(FieldTest, FieldsAreFoundWithoutRegardToCaseAndUnknownNamesAreReported)
{
    EXPECT_EQ(ds.fieldByName("s"), &f("S"));
    // For an unknown name findField returns nullptr, where fieldByName throws.
    EXPECT_EQ(ds.findField("nope"), nullptr);
    EXPECT_EQ(errorOf([&] { ds.fieldByName("PROD_X"); }), "Field 'PROD_X' not found");
}

// These reads cannot tell a null from an empty text, 0 or false; that takes isNull.
TEST_F(FieldTest, NullReadsAsEmptyTextZeroAndFalse)
{
    for (const char *name : {"S", "F", "I", "B"}) {
        EXPECT_TRUE(f(name).isNull()) << name;
        EXPECT_EQ(f(name).asString(), "") << name;
        EXPECT_EQ(f(name).asFloat(), 0) << name;
        EXPECT_EQ(f(name).asInteger(), 0) << name;
        EXPECT_FALSE(f(name).asBoolean()) << name;
    }
}

struct ReadCase
{
    const char *field;
    QVariant value;
    const char *asString;
    double asFloat; // NAN: the read must fail
    int asInteger;  // INT_MIN: the read must fail
};

TEST_F(FieldTest, ValuesReadAsTextNumberAndInteger)
{
    // Blanks around a number in a text are ignored when it is read as a number, but asString keeps
    // them. A number read as an integer rounds halves away from zero: 1234.5 gives 1235 and -2.5
    // gives -3. The text "12.5" is refused as an integer. The sum 0.1 + 0.2 shows as "0.3", though
    // asFloat returns it unrounded.
    const ReadCase cases[] = {
        {"S", "12.5", "12.5", 12.5, INT_MIN},
        {"S", " 42 ", " 42 ", 42, 42},
        {"S", "abc", "abc", NAN, INT_MIN},
        {"F", 1234.5, "1234.5", 1234.5, 1235},
        {"F", -2.5, "-2.5", -2.5, -3},
        {"F", 0.1 + 0.2, "0.3", 0.1 + 0.2, 0},
        {"I", 7, "7", 7, 7},
        {"B", true, "True", 1, 1},
    };
    for (const ReadCase &c : cases) {
        f(c.field).setValue(c.value);
        const std::string label = std::string(c.field) + " = " + c.value.toString().toStdString();
        EXPECT_EQ(f(c.field).asString().toStdString(), c.asString) << label;
        // NAN compares unequal even to itself, so the marker has to be recognised with isnan.
        if (std::isnan(c.asFloat))
            EXPECT_EQ(
                errorOf([&] { f(c.field).asFloat(); }),
                QStringLiteral("'%1' is not a valid number (field '%2')").arg(c.value.toString(), c.field))
                << label;
        else
            EXPECT_EQ(f(c.field).asFloat(), c.asFloat) << label;
        // For integers the test asks only that the read fails with some message, not for its
        // wording.
        if (c.asInteger == INT_MIN)
            EXPECT_FALSE(errorOf([&] { f(c.field).asInteger(); }).isEmpty()) << label;
        else
            EXPECT_EQ(f(c.field).asInteger(), c.asInteger) << label;
    }
}

struct AssignCase
{
    const char *field;
    QVariant assigned;
    QVariant stored;   // invalid: null
    const char *error; // part of the message, or nullptr
};

TEST_F(FieldTest, AssignedValuesAreConvertedToTheFieldType)
{
    // Blanks around a number are dropped, and an empty text is stored as null, in a text field
    // too. A thousands separator is not accepted. In an integer field the number 2.5 rounds to 3,
    // but the text "3.5" is refused, and 3e10 lies beyond the 32-bit limit of 2147483647.
    const AssignCase cases[] = {
        {"F", "12.5", 12.5, nullptr},
        {"F", " -3 ", -3.0, nullptr},
        {"F", "", QVariant(), nullptr},
        {"F", "abc", QVariant(), "'abc' is not a valid number for field 'F'"},
        {"F", "1,234", QVariant(), "'1,234' is not a valid number for field 'F'"},
        {"I", "3", 3, nullptr},
        {"I", 2.5, 3, nullptr},
        {"I", "3.5", QVariant(), "'3.5' is not a valid integer for field 'I'"},
        {"I", 3e10, QVariant(), "is not a valid integer for field 'I'"},
        {"S", 12.5, "12.5", nullptr},
        {"S", "", QVariant(), nullptr},
        {"B", "true", true, nullptr},
        {"B", "F", false, nullptr},
        {"B", "maybe", QVariant(), "'maybe' is not a valid boolean for field 'B'"},
    };
    for (const AssignCase &c : cases) {
        // Starting from null lets a refused case prove that nothing was stored; a value left by
        // the case before would hide it.
        f(c.field).clear();
        const QString error = errorOf([&] { f(c.field).setValue(c.assigned); });
        const std::string label = std::string(c.field) + " := " + c.assigned.toString().toStdString();
        if (c.error) {
            // Compared in part, because the 3e10 case leaves out how the number is written in the
            // message.
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << label << ": " << error.toStdString();
            EXPECT_TRUE(f(c.field).isNull()) << label;
        } else {
            EXPECT_EQ(error, "") << label;
            EXPECT_EQ(f(c.field).value(), c.stored) << label;
        }
    }
}

// Big5 takes one byte for an ASCII letter and two for a Chinese character. "ABC" and three
// characters make 3 + 6 = 9 bytes; a fourth would need 11, so the tenth byte stays unused rather
// than holding half a character. Text that is too long is cut without an error.
TEST_F(FieldTest, LongTextIsCutToTheBig5WidthAtACharacterBoundary)
{
    const struct
    {
        const char *text;
        const char *stored;
    } cases[] = {
        {"蘋果香蕉葡萄柚", "蘋果香蕉葡"}, // 14 bytes, cut after five characters
        {"ABC蘋果香蕉葡萄", "ABC蘋果香"}, // 9 bytes: the next character would take 11
        {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
        {"蘋果香蕉葡", "蘋果香蕉葡"}, // exactly 10 bytes
    };
    for (const auto &c : cases) {
        f("S").setAsString(QString::fromUtf8(c.text));
        EXPECT_EQ(f("S").asString(), QString::fromUtf8(c.stored)) << c.text;
    }
}

TEST_F(FieldTest, TextBig5CannotHoldIsRefusedAndTheFieldKeepsItsValue)
{
    f("S").setAsString("old");
    // One character that cannot be held is enough to refuse the whole text: it is neither dropped
    // nor replaced, although the character before it would fit.
    for (const char *text : {"我们", "5€"}) {
        const QString error = errorOf([&] { f("S").setAsString(QString::fromUtf8(text)); });
        EXPECT_TRUE(error.startsWith("Field 'S' cannot hold the character"))
            << text << ": " << error.toStdString();
        EXPECT_EQ(f("S").asString(), "old") << text;
    }
}

TEST_F(FieldTest, DisplayFormatChangesOnlyTheShownText)
{
    f("F").setDisplayFormat("#,#0.00");
    f("F").setAsFloat(1234.5678);
    EXPECT_EQ(f("F").displayText(), "1,234.57");
    EXPECT_EQ(f("F").asString(), "1234.5678");
    EXPECT_EQ(f("F").asFloat(), 1234.5678);
    // A format that is not for numbers is refused as it is set, and the field keeps the one it
    // had.
    EXPECT_EQ(errorOf([&] { f("F").setDisplayFormat("yyyy"); }),
              "Display format 'yyyy' of field 'F' is not a number format");
    EXPECT_EQ(f("F").displayFormat(), "#,#0.00");
}

TEST_F(FieldTest, ReadOnlyFieldsAndBrowseStateRefuseAssignments)
{
    // The row is in Edit state here, so the refusal comes from the read-only flag alone.
    f("I").setReadOnly(true);
    EXPECT_EQ(errorOf([&] { f("I").setAsInteger(1); }), "Field 'I' cannot be modified");
    // Cancel returns to Browse, where even a writable field refuses a value.
    ds.cancel();
    EXPECT_EQ(errorOf([&] { f("F").setAsFloat(1); }), "Data set 'CDS_Test' is not in edit or insert state");
    // The field can still be looked up after the close. The message now names the closed data set
    // instead of the missing edit state.
    ds.close();
    EXPECT_EQ(errorOf([&] { f("F").setAsFloat(1); }), "Data set 'CDS_Test' is closed");
    EXPECT_TRUE(f("F").isNull()); // a closed data set has no current row
}

TEST_F(FieldTest, LabelsDefaultToTheName)
{
    EXPECT_EQ(f("S").displayLabel(), "S");
    // The label affects only what is shown; the field is still found by its name, as the next line
    // does.
    f("S").setDisplayLabel(QString::fromUtf8("商品名稱"));
    EXPECT_EQ(f("S").displayLabel(), QString::fromUtf8("商品名稱"));
}

} // namespace
