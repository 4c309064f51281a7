// Client-dataset files: round trips, files of other programs, typed access and the errors.
#include "platform/cdsfile/CdsFile.h"

#include "platform/text/FileError.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

using platform::CdsField;
using platform::CdsFieldType;
using platform::CdsFile;
using platform::CdsRow;
using platform::FileError;

namespace {

// Gives UTF-8 text, so gtest can print both sides of a failed comparison and Chinese text can be
// compared with a plain literal.
std::string show(const QString &s)
{
    return s.toStdString();
}

// Puts the type name first, because values of different types can have the same text: an int 1
// shows as "int 1", a string 1 as "QString 1". An invalid variant shows as "null", which sets it
// apart from an empty string.
std::string show(const QVariant &v)
{
    return v.isValid() ? std::string(v.typeName()) + " " + v.toString().toStdString() : "null";
}

// Gives each test its own temporary directory, as gtest builds a new fixture object for every
// test. Names such as Power.dat can therefore recur in several tests without one seeing the
// other's file. The helpers work on raw bytes, so a test can feed the loader content that save
// would not write, or check what save wrote without going through load.
class CdsFileTest : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return dir.filePath(name); }

    // WriteOnly empties an existing file first, so a name can be used again within one test. The
    // file is closed when the local QFile goes out of scope, which puts the buffered bytes on disk
    // before the caller loads the path.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A file that cannot be opened gives an empty array, so comparing it with real content fails
    // instead of stopping the test.
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The message of the FileError that `action` throws; fails the test when it throws none.
    static QString errorOf(const std::function<void()> &action, const QString &expectedPath)
    {
        // Only FileError is caught. An exception of another type leaves the helper and gtest
        // reports it as a failure of the test.
        try {
            action();
        } catch (const FileError &e) {
            // The path is checked here for all callers, so a caller that ignores the returned
            // message still tests something.
            EXPECT_EQ(show(e.path()), show(expectedPath));
            return e.message();
        }
        // This failure does not end the test. The caller goes on with an empty message, and its
        // own checks for a piece of text then fail too.
        ADD_FAILURE() << "no FileError";
        return {};
    }

    // Every type, with the values that are easy to get wrong.
    static CdsFile sampleFile()
    {
        // The third value of a field is its width, which matters for strings; the other types
        // carry 0 and must come back with 0.
        CdsFile file({{QStringLiteral("USER_ID"), CdsFieldType::String, 10},
                      {QStringLiteral("NAME"), CdsFieldType::String, 40},
                      {QStringLiteral("S_INSERT"), CdsFieldType::Integer, 0},
                      {QStringLiteral("BIG"), CdsFieldType::LargeInt, 0},
                      {QStringLiteral("TAX_IN"), CdsFieldType::Float, 0},
                      {QStringLiteral("ACTIVE"), CdsFieldType::Boolean, 0},
                      {QStringLiteral("DAY"), CdsFieldType::Date, 0},
                      {QStringLiteral("AT"), CdsFieldType::Time, 0},
                      {QStringLiteral("STAMP"), CdsFieldType::DateTime, 0}});
        // 9000000000 is above 2147483647, so it is lost if LargeInt passes through 32 bits. The
        // time has milliseconds, which must survive as well.
        file.appendRow({QStringLiteral("A001"), QStringLiteral("寄賣退貨作業"), 1, qlonglong(9000000000LL),
                        0.05, true, QDate(2006, 1, 31), QTime(23, 59, 58, 123),
                        QDateTime(QDate(2006, 3, 31), QTime(8, 0))});
        // Markup characters must be escaped. The line break and tab need character references,
        // because an XML parser turns such raw characters in an attribute into spaces. Midnight is
        // a valid time, not a null one, and 29 February 2000 exists only if the leap year rule for
        // centuries is right.
        file.appendRow({QStringLiteral(""), QStringLiteral("a&b <c> \"d\" 'e'\r\nline\ttab，「」€"), -2,
                        qlonglong(-1), -1234.5678, false, QDate(1999, 12, 31), QTime(0, 0),
                        QDateTime(QDate(2000, 2, 29), QTime(12, 30, 15, 5))});
        // One invalid variant per field: each type must be able to hold a null.
        file.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant()});
        return file;
    }

    // Removes the directory with its content when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

// Saves the same data once per encoding and compares the reloaded file cell by cell. The raw bytes
// are checked afterwards, since a mistake made alike in save and load would cancel out in a round
// trip.
TEST_F(CdsFileTest, RoundTripsEveryTypeWithChineseTextInBothEncodings)
{
    const CdsFile original = sampleFile();
    for (const auto encoding : {CdsFile::Encoding::Big5, CdsFile::Encoding::Utf8}) {
        const char *name = encoding == CdsFile::Encoding::Big5 ? "Big5" : "UTF-8";
        const QString path = pathOf(QString::fromLatin1(name) + QStringLiteral(".dat"));
        original.save(path, encoding);
        const CdsFile loaded = CdsFile::load(path);
        EXPECT_EQ(loaded.encoding(), encoding) << name;
        EXPECT_EQ(loaded.path(), path) << name;
        // The field and row counts must match before the loops start, because they index the
        // loaded rows with the bounds of the original; hence ASSERT, which ends the test.
        ASSERT_EQ(loaded.fields(), original.fields()) << name;
        ASSERT_EQ(loaded.rowCount(), original.rowCount()) << name;
        for (int r = 0; r < original.rowCount(); ++r) {
            for (int f = 0; f < original.fields().size(); ++f) {
                const QVariant &want = original.rows()[r][f];
                const QVariant &got = loaded.rows()[r][f];
                // Compared on its own, so that a null that turned into an empty value, or the
                // reverse, is reported as such.
                EXPECT_EQ(got.isValid(), want.isValid()) << name << " row " << r << " field " << f;
                EXPECT_EQ(got, want) << name << " row " << r << " field " << f << ": " << show(got) << " vs "
                                     << show(want);
            }
        }
        // The empty text of row 2 is still an empty text, not a null.
        EXPECT_FALSE(loaded.isNull(1, QStringLiteral("USER_ID"))) << name;
        EXPECT_TRUE(loaded.isNull(2, QStringLiteral("USER_ID"))) << name;
    }
    const QByteArray big5 = readBytes(pathOf(QStringLiteral("Big5.dat")));
    EXPECT_TRUE(big5.startsWith("<?xml version=\"1.0\" encoding=\"Big5\"")) << big5.left(60).data();
    // Four characters, two bytes each. A hex escape swallows every hex digit that follows it, so
    // take care when adding plain text after one.
    EXPECT_TRUE(big5.contains("\xb1\x48\xbd\xe6\xb0\x68\xb3\x66")) << "寄賣退貨 in Big5 bytes";
    EXPECT_TRUE(readBytes(pathOf(QStringLiteral("UTF-8.dat"))).contains(QStringLiteral("寄賣退貨").toUtf8()));
}

// The packet holds things the loader has to accept or pass over: an encoding name in lower case, a
// PARAM inside a field, packet parameters, a RowState on one row only, and the types i2 and fixed.
TEST_F(CdsFileTest, ReadsAPacketOfAnotherProgramWithTypedAccessByAnyCase)
{
    // The literal becomes a QByteArray up to its first zero byte, so the packet must not contain
    // one.
    const QString path =
        writeBytes(QStringLiteral("Power.dat"),
                   "<?xml version=\"1.0\" encoding=\"big5\" standalone=\"yes\"?>\r\n"
                   "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                   "<FIELD attrname=\"Form_name\" fieldtype=\"string\" WIDTH=\"30\"/>"
                   "<FIELD attrname=\"S_INSERT\" fieldtype=\"i2\"/>"
                   "<FIELD attrname=\"CAPTION\" fieldtype=\"string\" WIDTH=\"20\"><PARAM Name=\"ORIGIN\" "
                   "Value=\"x\"/></FIELD>"
                   "<FIELD attrname=\"TAX_IN\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"18\"/>"
                   "<FIELD attrname=\"DONE\" fieldtype=\"boolean\"/>"
                   "</FIELDS><PARAMS LCID=\"1028\"/></METADATA><ROWDATA>"
                   "<ROW RowState=\"4\" Form_name=\"FormDrovemarle\" S_INSERT=\"1\" "
                   "CAPTION=\"\xb1\x48\xbd\xe6\" TAX_IN=\"0.05\" "
                   "DONE=\"TRUE\"/>"
                   "<ROW Form_name=\"formdrovemarle\" S_INSERT=\"2\"/>"
                   "</ROWDATA></DATAPACKET>\r\n");
    const CdsFile file = CdsFile::load(path);
    EXPECT_EQ(file.encoding(), CdsFile::Encoding::Big5);
    ASSERT_EQ(file.rowCount(), 2);
    ASSERT_EQ(file.fields().size(), 5);
    // The type i2 is read as a plain Integer, and without a WIDTH attribute the width is 0.
    EXPECT_EQ(file.fields()[1], (CdsField{QStringLiteral("S_INSERT"), CdsFieldType::Integer, 0}));
    EXPECT_EQ(file.fields()[3].type, CdsFieldType::Float);
    EXPECT_EQ(file.fieldIndex(QStringLiteral("form_NAME")), 0);
    // Only names declared under FIELDS count, although RowState stands in the row beside the
    // values. An unknown name gives -1 here, whereas requireField throws.
    EXPECT_EQ(file.fieldIndex(QStringLiteral("RowState")), -1) << "a row's state is not a field";

    EXPECT_EQ(show(file.text(0, QStringLiteral("FORM_NAME"))), "FormDrovemarle");
    EXPECT_EQ(file.integer(0, QStringLiteral("s_insert")), 1);
    EXPECT_EQ(show(file.text(0, QStringLiteral("caption"))), "寄賣");
    EXPECT_DOUBLE_EQ(file.real(0, QStringLiteral("Tax_In")), 0.05);
    EXPECT_TRUE(file.boolean(0, QStringLiteral("done")));
    // The file says TRUE but the text is "True": it is made from the converted value, not copied
    // from the attribute.
    EXPECT_EQ(show(file.text(0, QStringLiteral("done"))), "True");
    // Absent attributes are nulls.
    EXPECT_TRUE(file.isNull(1, QStringLiteral("CAPTION")));
    // Typed access to a null does not throw but gives the empty value of the type: "", 0.0 or
    // false. Only isNull tells such a null from a stored zero.
    EXPECT_EQ(show(file.text(1, QStringLiteral("CAPTION"))), "");
    EXPECT_EQ(file.real(1, QStringLiteral("TAX_IN")), 0.0);
    EXPECT_FALSE(file.boolean(1, QStringLiteral("DONE")));
    EXPECT_EQ(file.integer(1, QStringLiteral("S_INSERT")), 2);
}

// A variant that holds QDate() is itself valid, so save has to look at the date inside; testing
// the variant alone would miss these nulls.
TEST_F(CdsFileTest, NullDatesAndTimesAreWrittenAsNulls)
{
    CdsFile file({{QStringLiteral("DAY"), CdsFieldType::Date, 0},
                  {QStringLiteral("AT"), CdsFieldType::Time, 0},
                  {QStringLiteral("STAMP"), CdsFieldType::DateTime, 0}});
    file.appendRow({QDate(), QTime(), QDateTime()});
    const QString path = pathOf(QStringLiteral("dates.dat"));
    file.save(path);
    const CdsFile loaded = CdsFile::load(path);
    for (const QString &name : {QStringLiteral("DAY"), QStringLiteral("AT"), QStringLiteral("STAMP")})
        EXPECT_TRUE(loaded.isNull(0, name)) << show(name);
}

TEST_F(CdsFileTest, TypedAccessConvertsTextAndRefusesWhatIsNoNumber)
{
    CdsFile file({{QStringLiteral("Qty_Dot"), CdsFieldType::String, 10},
                  {QStringLiteral("TAX_IN"), CdsFieldType::String, 10},
                  {QStringLiteral("FLAG"), CdsFieldType::Integer, 0}});
    // The blanks around 2 are deliberate: integer() must ignore them and return 2.
    file.appendRow({QStringLiteral(" 2 "), QStringLiteral("0.05"), 1});
    file.appendRow({QStringLiteral("abc"), QStringLiteral("x"), 7});
    const QString path = pathOf(QStringLiteral("Quarvix.dat"));
    file.save(path);
    const CdsFile loaded = CdsFile::load(path);
    EXPECT_EQ(loaded.integer(0, QStringLiteral("qty_dot")), 2);
    EXPECT_DOUBLE_EQ(loaded.real(0, QStringLiteral("tax_in")), 0.05);
    EXPECT_TRUE(loaded.boolean(0, QStringLiteral("flag")));
    EXPECT_EQ(show(loaded.text(0, QStringLiteral("flag"))), "1");

    // Rows are counted from 1 in messages, so index 1 is reported as row 2.
    const QString integerError = errorOf([&] { loaded.integer(1, QStringLiteral("Qty_Dot")); }, path);
    EXPECT_TRUE(integerError.contains(QStringLiteral("row 2, field Qty_Dot"))) << show(integerError);
    EXPECT_TRUE(integerError.contains(QStringLiteral("\"abc\""))) << show(integerError);
    errorOf([&] { loaded.real(1, QStringLiteral("TAX_IN")); }, path);
    errorOf([&] { loaded.boolean(1, QStringLiteral("FLAG")); }, path); // 7 is neither 0 nor 1
}

// Every way to reach a field must refuse an unknown name. Row 0 exists, so the field is the only
// thing that can be at fault.
TEST_F(CdsFileTest, AMissingFieldIsAnErrorNamingTheFileAndTheField)
{
    const QString path = pathOf(QStringLiteral("Power.dat"));
    CdsFile file({{QStringLiteral("Form_name"), CdsFieldType::String, 30},
                  {QStringLiteral("S_INSERT"), CdsFieldType::Integer, 0}});
    file.appendRow({QStringLiteral("FormDrovemarle"), 1});
    file.save(path);
    // Loading gives the object its path, which the errors have to name.
    const CdsFile loaded = CdsFile::load(path);
    const std::function<void()> accesses[] = {
        [&] { loaded.value(0, QStringLiteral("S_PRINT")); },
        [&] { loaded.text(0, QStringLiteral("S_PRINT")); },
        [&] { loaded.integer(0, QStringLiteral("S_PRINT")); },
        [&] { loaded.isNull(0, QStringLiteral("S_PRINT")); },
        [&] { loaded.requireField(QStringLiteral("S_PRINT")); },
    };
    for (const auto &access : accesses) {
        const QString message = errorOf(access, path);
        EXPECT_TRUE(message.contains(path)) << show(message);
        EXPECT_TRUE(message.contains(QStringLiteral("S_PRINT"))) << show(message);
    }
}

TEST_F(CdsFileTest, EveryTruncationOfAFileIsAnErrorNotACrash)
{
    const QString whole = pathOf(QStringLiteral("whole.dat"));
    sampleFile().save(whole);
    const QByteArray bytes = readBytes(whole);
    // The end is just past the closing tag. What follows it is not needed for a complete document,
    // so a cut there could load without error and must stay out of the loop.
    const qsizetype end = bytes.lastIndexOf("</DATAPACKET>") + qsizetype(strlen("</DATAPACKET>"));
    // Runs from an empty file to one that lacks only the last ">". On the way the cuts fall inside
    // tags, values and multi-byte characters.
    for (qsizetype length = 0; length < end; ++length) {
        const QString path = writeBytes(QStringLiteral("cut.dat"), bytes.left(length));
        try {
            CdsFile::load(path);
            ADD_FAILURE() << "a file cut after " << length << " bytes was accepted";
        } catch (const FileError &e) {
            EXPECT_EQ(e.path(), path) << length;
            EXPECT_FALSE(e.cause().isEmpty()) << length;
        }
    }
}

TEST_F(CdsFileTest, LoadErrorsNameTheFileAndTheFault)
{
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"4\"/>"
        "</FIELDS></METADATA><ROWDATA>";
    const struct
    {
        const char *name;
        QByteArray bytes; // empty: no file at all
        const char *inMessage;
    } cases[] = {
        {"missing file", QByteArray(), "does not exist"},
        {"empty file", QByteArray(" "), "line"},
        {"truncated XML", head + "<ROW N=\"1\"", "line 1"},
        {"not XML", QByteArray("N,S\n1,a\n"), "line"},
        {"not a data packet", QByteArray("<?xml version=\"1.0\"?><ROOT/>"), "ROOT"},
        {"no field list", QByteArray("<DATAPACKET><ROWDATA/></DATAPACKET>"), "field list"},
        {"integer that is not one", head + "<ROW N=\"12x\"/></ROWDATA></DATAPACKET>", "row 1, field N"},
        {"unsupported type",
         QByteArray(
             "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"bin.hex\"/></FIELDS></METADATA>"
             "</DATAPACKET>"),
         "bin.hex"},
        {"field without a name",
         QByteArray(
             "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>"),
         "attrname"},
        {"field twice",
         QByteArray(
             "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"a\" "
             "fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>"),
         "twice"},
        {"unsupported encoding", QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><DATAPACKET/>"),
         "GB2312"},
        {"bytes that are not Big5",
         QByteArray("<?xml version=\"1.0\" encoding=\"Big5\"?>\n<DATAPACKET>\n\xff</DATAPACKET>"), "line 3"},
        {"bytes that are not UTF-8", head + "<ROW S=\"\xb1\x48\"/></ROWDATA></DATAPACKET>", "line 1"},
    };
    for (const auto &c : cases) {
        const QString path = c.bytes.isEmpty()
                                 ? pathOf(QStringLiteral("absent.dat"))
                                 : writeBytes(QString::fromLatin1(c.name) + QStringLiteral(".dat"), c.bytes);
        const QString message = errorOf([&] { CdsFile::load(path); }, path);
        EXPECT_TRUE(message.startsWith(path)) << c.name << ": " << show(message);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.inMessage))) << c.name << ": " << show(message);
    }
}

// A refused save must leave the file already at that path byte for byte as it was, whichever check
// fails.
TEST_F(CdsFileTest, SaveRefusesWhatTheFileCannotHoldAndKeepsTheOldFile)
{
    const QString path = pathOf(QStringLiteral("Power.dat"));
    sampleFile().save(path);
    const QByteArray before = readBytes(path);

    // Width counts encoded bytes, not characters: 寄賣退貨 has 4 characters but 8 bytes in Big5, too
    // many for 6. The integer 1 shifted by 40 is 1099511627776, beyond 32 bits. XML 1.0 has no way
    // to hold U+0001, not even as a reference; that case uses UTF-8, so the encoding cannot be the
    // reason for the refusal.
    const struct
    {
        const char *name;
        QList<CdsField> fields;
        CdsRow row;
        const char *inMessage;
        CdsFile::Encoding encoding = CdsFile::Encoding::Big5;
    } cases[] = {
        {"text wider than its field",
         {{QStringLiteral("USER_ID"), CdsFieldType::String, 6}},
         {QStringLiteral("寄賣退貨")},
         "row 1, field USER_ID"},
        {"character without a Big5 form",
         {{QStringLiteral("NAME"), CdsFieldType::String, 10}},
         {QStringLiteral("我们")},
         "们"},
        {"control character",
         {{QStringLiteral("NAME"), CdsFieldType::String, 10}},
         {QStringLiteral("a\x01")},
         "U+0001",
         CdsFile::Encoding::Utf8},
        {"integer that is not one",
         {{QStringLiteral("N"), CdsFieldType::Integer, 0}},
         {QStringLiteral("12x")},
         "12x"},
        {"integer out of range",
         {{QStringLiteral("N"), CdsFieldType::Integer, 0}},
         {qlonglong(1) << 40},
         "row 1, field N"},
        {"name that is no XML name", {{QStringLiteral("USER ID"), CdsFieldType::Integer, 0}}, {1}, "USER ID"},
        {"name twice",
         {{QStringLiteral("N"), CdsFieldType::Integer, 0}, {QStringLiteral("n"), CdsFieldType::Integer, 0}},
         {1, 2},
         "twice"},
        {"text field without width",
         {{QStringLiteral("S"), CdsFieldType::String, 0}},
         {QStringLiteral("x")},
         "width"},
    };
    for (const auto &c : cases) {
        // Building the file and adding the row stand outside errorOf: both accept bad data, and
        // the checks come with save.
        CdsFile file(c.fields);
        file.appendRow(c.row);
        const QString message = errorOf([&] { file.save(path, c.encoding); }, path);
        // Uses fromUtf8, as one expected text is a Chinese character.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.inMessage))) << c.name << ": " << show(message);
        EXPECT_EQ(readBytes(path), before) << c.name;
    }
    // A simplified character that Big5 lacks is fine in UTF-8.
    CdsFile file({{QStringLiteral("NAME"), CdsFieldType::String, 10}});
    // The same text and width as in the refused Big5 case, so the encoding alone decides.
    file.appendRow({QStringLiteral("我们")});
    file.save(path, CdsFile::Encoding::Utf8);
    EXPECT_EQ(show(CdsFile::load(path).text(0, QStringLiteral("NAME"))), "我们");
}
