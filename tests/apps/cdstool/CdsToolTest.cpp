// cdstool as the administrator runs it: CSV in, client-dataset file out, and back.
#include "platform/cdsfile/CdsFile.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CdsField;
using platform::CdsFieldType;
using platform::CdsFile;

namespace {

// Runs the cdstool program as a child process and judges it by its exit code, its output streams
// and the files it leaves. A typical test writes input with writeBytes(), calls run() and checks
// the Result; CdsFile::load() then reads a produced file without going through the tool's own
// dump. Standard output is kept as raw bytes for exact comparison, standard error as text to
// search for fragments. The tests expect exit code 0 for success, 1 for bad data and 2 for wrong
// arguments.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class CdsToolTest : public ::testing::Test
{
protected:
    // A timeout after 30 seconds is recorded as a failure but does not stop the test: ASSERT
    // macros return without a value, so a function that returns a Result has to use EXPECT.
    static Result run(const QStringList &args)
    {
        QProcess process;
        // CDSTOOL_PATH has to be a string literal defined by the build, since QStringLiteral does
        // not accept a variable.
        process.start(QStringLiteral(CDSTOOL_PATH), args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString pathOf(const QString &name) const { return dir.filePath(name); }

    // Writes without text translation, so a CR, a byte-order mark or invalid UTF-8 reaches the
    // tool unchanged. An existing file of that name is replaced. The QFile is closed on return, so
    // the content is on disk before the caller starts the tool.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // googletest makes a new fixture object for each test, so every test has its own directory,
    // removed with the object, and file names may repeat between tests.
    QTemporaryDir dir;
};

std::string show(const QString &s)
{
    return s.toStdString();
}

// A permission table with everything the quoting rules must carry: commas, quotes, line breaks,
// Chinese text, an empty text ("") and nulls (empty fields).
const QByteArray kPowerCsv =
    QStringLiteral("Form_name:string(30),S_INSERT:integer,S_BROWSE:integer,NOTE:string(40),"
                   "TAX_IN:float,ACTIVE:boolean,SINCE:date\n"
                   "FormDrovemarle,1,1,\"寄賣退貨, \"\"全部\"\"\n第二行\",0.05,true,2006-01-31\n"
                   "formdrovemarle,2,,\"\",-1.5,false,\n"
                   "FormOther,,0,單據，「覆製」,,,1999-12-31\n")
        .toUtf8();

} // namespace

// The dump must equal kPowerCsv byte for byte, header types included. A row added to that table
// must therefore be spelled as dump writes it, with quotes only where dump puts them.
TEST_F(CdsToolTest, FromCsvThenDumpRoundTrips)
{
    const QString csv = writeBytes(QStringLiteral("power.csv"), kPowerCsv);
    const QString dat = pathOf(QStringLiteral("Power.dat"));
    const Result made = run({QStringLiteral("from-csv"), csv, dat});
    ASSERT_EQ(made.exitCode, 0) << show(made.err);

    const Result dumped = run({QStringLiteral("dump"), dat});
    ASSERT_EQ(dumped.exitCode, 0) << show(dumped.err);
    EXPECT_EQ(dumped.out.toStdString(), kPowerCsv.toStdString());

    // The file is a Big5 data packet that the suite's reader takes as typed fields.
    const CdsFile file = CdsFile::load(dat);
    EXPECT_EQ(file.encoding(), CdsFile::Encoding::Big5);
    ASSERT_EQ(file.rowCount(), 3);
    EXPECT_EQ(file.fields()[0], (CdsField{QStringLiteral("Form_name"), CdsFieldType::String, 30}));
    EXPECT_EQ(file.fields()[1].type, CdsFieldType::Integer);
    EXPECT_EQ(file.integer(0, QStringLiteral("S_INSERT")), 1);
    EXPECT_EQ(show(file.text(0, QStringLiteral("NOTE"))), "寄賣退貨, \"全部\"\n第二行");
    // In the second row S_BROWSE is an empty field and NOTE is "", the pair that shows null and
    // empty text staying distinct through the file.
    EXPECT_TRUE(file.isNull(1, QStringLiteral("S_BROWSE")));
    EXPECT_FALSE(file.isNull(1, QStringLiteral("NOTE")));
    EXPECT_EQ(file.value(2, QStringLiteral("SINCE")).toDate(), QDate(1999, 12, 31));
}

TEST_F(CdsToolTest, ColumnsWithoutTypeAreTextAsWideAsTheirLongestValue)
{
    const QString csv = writeBytes(QStringLiteral("x.csv"), "\xEF\xBB\xBF"
                                                            "TEMPPRODID,chk\r\nP001,Y\r\n寄賣退貨作業,N\r\n");
    const QString dat = pathOf(QStringLiteral("WENTLOW.CDS"));
    ASSERT_EQ(run({QStringLiteral("from-csv"), csv, dat}).exitCode, 0);
    const CdsFile file = CdsFile::load(dat);
    ASSERT_EQ(file.fields().size(), 2);
    // 寄賣退貨作業 is six characters of two Big5 bytes each, so the width is 12, not 6 and not the 4 of
    // P001.
    EXPECT_EQ(file.fields()[0], (CdsField{QStringLiteral("TEMPPRODID"), CdsFieldType::String, 12}))
        << "the byte-order mark and the CR of the line ends are not part of the data";
    // A CR counted as data would make this width 2.
    EXPECT_EQ(file.fields()[1].width, 1);
    EXPECT_EQ(show(file.text(1, QStringLiteral("chk"))), "N");
}

TEST_F(CdsToolTest, EncodingUtf8HoldsWhatBig5CannotAndBig5RefusesIt)
{
    // Big5 holds 我 but not the simplified 们, so the refusal has to name the second character.
    const QString csv =
        writeBytes(QStringLiteral("s.csv"), QStringLiteral("NAME:string(10)\n我们\n").toUtf8());
    const QString big5 = pathOf(QStringLiteral("big5.dat"));
    const Result refused = run({QStringLiteral("from-csv"), csv, big5});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("们"))) << show(refused.err);
    EXPECT_FALSE(QFile::exists(big5));

    const QString utf8 = pathOf(QStringLiteral("utf8.dat"));
    ASSERT_EQ(
        run({QStringLiteral("from-csv"), QStringLiteral("--encoding"), QStringLiteral("utf-8"), csv, utf8})
            .exitCode,
        0);
    const CdsFile file = CdsFile::load(utf8);
    EXPECT_EQ(file.encoding(), CdsFile::Encoding::Utf8);
    EXPECT_EQ(show(file.text(0, QStringLiteral("NAME"))), "我们");
}

// Cases share in.csv and out.dat. The input is rewritten for each one, but out.dat is not removed
// in between, so a file wrongly left by one case also fails those after it.
TEST_F(CdsToolTest, BadInputIsReportedWithItsPlaceAndWritesNothing)
{
    const struct
    {
        const char *name;
        QByteArray csv; // null: no input file
        const char *inMessage;
    } cases[] = {
        {"missing input", QByteArray(), "does not exist"},
        {"empty input", QByteArray(""), "no header row"},
        {"column without a name", ",B\n1,2\n", "column 1 has no name"},
        {"unknown type", "N:number\n1\n", "number"},
        {"width on a number", "N:integer(4)\n1\n", "width"},
        {"value of the wrong type", "N:integer,S\n1,a\nx,b\n", "line 3, column N"},
        {"boolean that is none", "B:boolean\nyes\n", "yes"},
        {"too wide for its field", "S:string(4)\n寄賣退\n", "line 2, column S"},
        {"too few fields", "A,B\n1,2\n3\n", "line 3"},
        {"quote never closed", "A,B\n1,\"open\n2,3\n", "line 2"},
        {"quote inside a field", "A\nab\"c\n", "line 2"},
        {"text after a closing quote", "A\n\"ab\"c\n", "line 2"},
        {"not UTF-8", "A\n\xb1\x48\n", "UTF-8"},
        {"column twice", "A,a\n1,2\n", "twice"},
        {"name that is no XML name", "USER ID\nx\n", "USER ID"},
    };
    for (const auto &c : cases) {
        // QByteArray("") is empty but not null, so the empty-input case still writes a file; only
        // the default-constructed array selects the path that does not exist.
        const QString csv = c.csv.isNull() ? pathOf(QStringLiteral("absent.csv"))
                                           : writeBytes(QStringLiteral("in.csv"), c.csv);
        const QString out = pathOf(QStringLiteral("out.dat"));
        const Result result = run({QStringLiteral("from-csv"), csv, out});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.inMessage)))
            << c.name << ": " << show(result.err);
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

// Requested help goes to standard output with exit code 0, whereas the usage after wrong arguments
// goes to standard error with 2, which keeps it apart from the 1 of bad data.
TEST_F(CdsToolTest, UsageIsShownOnRequestAndForWrongArguments)
{
    const Result help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("from-csv") && help.out.contains("dump") && help.out.contains("string(N)"));

    const QStringList wrong[] = {
        {},
        {QStringLiteral("convert")},
        {QStringLiteral("from-csv"), QStringLiteral("only.csv")},
        {QStringLiteral("from-csv"), QStringLiteral("--encoding"), QStringLiteral("latin1"),
         QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("dump")},
    };
    for (const QStringList &args : wrong) {
        const Result result = run(args);
        EXPECT_EQ(result.exitCode, 2) << show(args.join(QLatin1Char(' ')));
        EXPECT_TRUE(result.err.contains(QStringLiteral("Usage"))) << show(args.join(QLatin1Char(' ')));
    }
}

TEST_F(CdsToolTest, DumpsAFileOfAnotherProgram)
{
    // The packet is spelled by hand so that dump is tested on input from-csv did not write. Its r8
    // field must come out as float, the two Big5 bytes of V_UNIT as 寄 in UTF-8, and the attribute
    // missing from the second row as an empty field after the last comma.
    const QString path = writeBytes(
        QStringLiteral("temppdt.dat"),
        "<?xml version=\"1.0\" encoding=\"big5\"?><DATAPACKET><METADATA><FIELDS>"
        "<FIELD attrname=\"TEMPPRODID\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"P_QTY\" "
        "fieldtype=\"r8\"/>"
        "<FIELD attrname=\"V_UNIT\" fieldtype=\"string\" WIDTH=\"8\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW TEMPPRODID=\"4710001\" P_QTY=\"12\" V_UNIT=\"\xb1\x48\"/><ROW TEMPPRODID=\"4710002\" "
        "P_QTY=\"2.5\"/>"
        "</ROWDATA></DATAPACKET>");
    const Result result = run({QStringLiteral("dump"), path});
    ASSERT_EQ(result.exitCode, 0) << show(result.err);
    EXPECT_EQ(QString::fromUtf8(result.out).toStdString(),
              "TEMPPRODID:string(20),P_QTY:float,V_UNIT:string(8)\n4710001,12,寄\n4710002,2.5,\n");

    // A packet cut off inside a tag must name the file on standard error and print nothing, not
    // even a header row.
    const Result broken =
        run({QStringLiteral("dump"), writeBytes(QStringLiteral("cut.dat"), "<DATAPACKET><META")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("cut.dat"))) << show(broken.err);
    EXPECT_TRUE(broken.out.isEmpty());
}
