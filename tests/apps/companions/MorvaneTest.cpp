// The report program on the demo: the PDF of a bill holds its number, the supplier's Chinese name,
// its lines and its total as text; an unknown bill fails clearly and writes nothing; the preview
// window answers the running-copy probe while it is open. The layout escapes what it prints.
#include "CompanionHost.h"
#include "Morvane/BillReportDocument.h"
#include "Morvane/MorvaneArguments.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "TestRows.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/RunningCopy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using companiontest::CompanionHost;
using companiontest::ProgramRun;

namespace {

const QString kBill = QStringLiteral("202612180002"); // the demo's newest bill, supplier F001

// The "-" makes pdftotext write to its standard output. With -layout the words of one printed line
// stay on one line, which the patterns for a label followed by its amount rely on. A failure comes
// back as text and not as an error: the caller's contains() check then fails and prints the
// reason.
QString pdfText(const QString &path, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    // waitForFinished() is also false when the tool could not be started at all, so a machine
    // without pdftotext ends up here too.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)")
            .arg(QString::fromUtf8(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Waits for either state, answering or silent. It needs no event loop, because the windows that
// are probed belong to child processes and not to this one.
bool waitForProbe(bool answering, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(timeoutMs)) {
        if (platform::RunningCopy::exists(QStringLiteral("TFormMorvane")) == answering)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The demo installation is built once and shared by all tests of this suite. They write into the
// same directory, so each uses a PDF name of its own; a check that no file was written would
// otherwise trip over another test's output.
class MorvaneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        host = new CompanionHost(CompanionHost::demo());
        host->addProgram(QStringLiteral("Morvane"));
    }
    static void TearDownTestSuite() { delete host; }

    static ProgramRun morvane(const QStringList &args) { return host->run(QStringLiteral("Morvane"), args); }
    static inline CompanionHost *host = nullptr;
};

TEST_F(MorvaneTest, PdfHoldsTheBillNumberSupplierNameLinesAndTotal)
{
    QStringList products;
    QString total;
    {
        // The expected lines and total are read from the demo database itself, so the test follows
        // the demo data when it changes. The block ends the life of this reader before the report
        // program is started on the same database.
        companiontest::TestRows rows(testsupport::embeddedParams(host->filePath(QStringLiteral("demo.fdb"))));
        for (const QVariantMap &line :
             rows.rows(QStringLiteral("SELECT PROD_NAME FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :ID"),
                       {{QStringLiteral("ID"), kBill}}))
            products << line.value(QStringLiteral("PROD_NAME")).toString();
        // The total goes through the report's own number format, so it is compared in the form in
        // which it is printed.
        total = morvane::BillReportDocument::number(
            rows.value(QStringLiteral("SELECT TOTAL_MONEY FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"),
                       {{QStringLiteral("ID"), kBill}})
                .toDouble());
    }
    // Without this, a bill with no lines would let the loop over the products pass without
    // checking anything.
    ASSERT_FALSE(products.isEmpty());

    const QString pdf = host->filePath(QStringLiteral("bill.pdf"));
    const ProgramRun run = morvane({QStringLiteral("FormDrovemarlebk"), kBill, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(kBill)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("大華食品股份有限公司"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("寄賣退貨單"))) << text.toStdString();
    for (const QString &product : products)
        EXPECT_TRUE(text.contains(product)) << product.toStdString() << "\n" << text.toStdString();
    // The word boundary makes the total match as a whole: 2645 must not be found at the start of a
    // longer number such as 26450.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("總計\\s+") + total + QStringLiteral("\\b"))))
        << total.toStdString() << "\n"
        << text.toStdString();
}

// The demo's bill of 2,645 with a discount of 92 % (212) and nothing paid: the printout shows what
// the bill form's footer shows, under the same labels.
TEST_F(MorvaneTest, PdfShowsTheDiscountAllowanceAndAmountDueAsTheFormDoes)
{
    const QString bill = QStringLiteral("202610310002");
    const QString pdf = host->filePath(QStringLiteral("discounted.pdf"));
    const ProgramRun run = morvane({QStringLiteral("FormDrovemarlebk"), bill, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = pdfText(pdf);
    // The figures belong together: 2519 plus 126 tax is 2645; 92 % of that is 2433.4, which takes
    // off 211.6, rounded to 212; 2645 less 212 leaves 2433, printed with a minus sign on this
    // return bill. Each pattern ties the amount to its label, so a right number under a wrong
    // label fails.
    for (const char *shown : {"小計\\s+2519\\b", "稅額\\s+126\\b", "免稅額\\s+0\\b", "總計\\s+2645\\b",
                              "\\b92%", "折扣\\s+212\\b", "折讓\\s+0\\b", "應付\\s+-2433\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(shown)))) << shown << "\n"
                                                                                 << text.toStdString();
}

// The report program installed beside the host program, started by the bill form of a host whose
// host directory is another one: told that directory in its environment, it prints from its
// database.
TEST_F(MorvaneTest, ProgramBesideTheHostPrintsFromTheHostDirectoryItIsTold)
{
    const QString pdf = host->filePath(QStringLiteral("beside.pdf"));
    QProcess morvane;
    // Starts from the full system environment, because the program still needs the search paths in
    // it; only two variables are set on top. The offscreen platform lets it run without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(platform::HostDirectory::environmentVariable(), host->dir());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    morvane.setProcessEnvironment(environment);
    morvane.start(testsupport::binDirectory() + QStringLiteral("/Morvane"),
                  {QStringLiteral("FormDrovemarlebk"), kBill, QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(morvane.waitForFinished(60000));
    EXPECT_EQ(morvane.exitCode(), 0) << morvane.readAllStandardError().toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(kBill));
}

TEST_F(MorvaneTest, UnknownBillFailsWithAClearMessageAndWritesNoPdf)
{
    // The first number has the usual form but is not in the demo, the second is empty. Both must
    // end with code 1, which stands for a bill not found, as opposed to the 2 given for wrong
    // arguments.
    const QString pdf = host->filePath(QStringLiteral("none.pdf"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("FormDrovemarlebk"), QStringLiteral("209901019999"),
                      QStringLiteral("--pdf"), pdf},
          QStringList{QStringLiteral("FormDrovemarlebk"), QString(), QStringLiteral("--pdf"), pdf}}) {
        const ProgramRun run = morvane(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("找不到單據"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(MorvaneTest, ANumberNoBillCanHaveIsAnUnknownBill)
{
    // None of these may surface as a database or conversion error. Each has to end in the ordinary
    // message for an unknown bill, with the number repeated exactly as it was passed.
    const QString pdf = host->filePath(QStringLiteral("impossible.pdf"));
    // Longer than a bill number, characters the database's Big5 cannot hold, quote marks.
    for (const QString &number :
         {QString(21, u'2'), QStringLiteral("2026们0001"), QStringLiteral("2026€0001"),
          QStringLiteral("2026😀01"), QStringLiteral("20'26\"0001")}) {
        const ProgramRun run =
            morvane({QStringLiteral("FormDrovemarlebk"), number, QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(run.exitCode, 1) << number.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("找不到單據 ") + number)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(MorvaneTest, WrongArgumentsAreRefusedAndHelpIsShown)
{
    // In turn: no arguments, an unknown report name, --pdf without its path, and one argument too
    // many. All are refused with code 2 and the usage text before any bill is looked up.
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("FormOtherbk"), kBill},
          QStringList{QStringLiteral("FormDrovemarlebk"), kBill, QStringLiteral("--pdf")},
          QStringList{QStringLiteral("FormDrovemarlebk"), kBill, QStringLiteral("extra")}}) {
        const ProgramRun run = morvane(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage"))) << run.err.toStdString();
    }
    const ProgramRun help = morvane({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("FormDrovemarlebk")));
}

TEST_F(MorvaneTest, PreviewAnswersTheProbeWhileItIsOpen)
{
    // The probe reacts to any copy on the desktop, so it has to be silent first; otherwise a
    // report window left open elsewhere would pass for the one started here.
    ASSERT_TRUE(waitForProbe(false, 5000)) << "another report program is open";
    // Without --pdf the program opens its preview and stays, so it is started in the background
    // and not run to its end.
    std::unique_ptr<QProcess> preview(
        host->start(QStringLiteral("Morvane"), {QStringLiteral("FormDrovemarlebk"), kBill}));
    ASSERT_TRUE(preview->waitForStarted(10000));
    EXPECT_TRUE(waitForProbe(true, 20000)) << "the open preview does not answer";
    EXPECT_EQ(preview->state(), QProcess::Running);
    // The process is killed, so it gets no chance to sign off. The probe must fall silent all the
    // same, or a crashed preview would count as a running copy.
    preview->kill();
    preview->waitForFinished(10000);
    EXPECT_TRUE(waitForProbe(false, 5000)) << "a closed preview still answers";
}

TEST(MorvaneArgumentsTest, ReadsReportBillAndPdf)
{
    struct Case
    {
        QStringList args;
        QString billId;
        QString pdf;
        // Says only whether an error is expected. Where it is true, the bill and path of the case
        // are not compared.
        bool error;
    };
    // Options may stand before the report name. The name alone is accepted with an empty bill
    // number, which the program later reports as not found. An empty path after --pdf counts as an
    // error, and the report name is compared with regard to case.
    const QList<Case> cases{
        {{QStringLiteral("FormDrovemarlebk"), QStringLiteral("B1")}, QStringLiteral("B1"), QString(), false},
        {{QStringLiteral("--pdf"), QStringLiteral("o.pdf"), QStringLiteral("FormDrovemarlebk"),
          QStringLiteral("B1")},
         QStringLiteral("B1"),
         QStringLiteral("o.pdf"),
         false},
        // The form passes an empty number after the blank when its list is empty.
        {{QStringLiteral("FormDrovemarlebk")}, QString(), QString(), false},
        {{QStringLiteral("FormDrovemarlebk"), QStringLiteral("B1"), QStringLiteral("--pdf"), QString()},
         QString(),
         QString(),
         true},
        {{QStringLiteral("formdrovemarlebk"), QStringLiteral("B1")}, QString(), QString(), true},
    };
    for (const Case &c : cases) {
        const morvane::MorvaneArguments parsed = morvane::MorvaneArguments::parse(c.args);
        const std::string name = c.args.join(u' ').toStdString();
        EXPECT_EQ(!parsed.error.isEmpty(), c.error) << name;
        if (!c.error) {
            EXPECT_EQ(parsed.billId, c.billId) << name;
            EXPECT_EQ(parsed.pdfPath, c.pdf) << name;
        }
    }
}

// The words of a PDF page as pdftotext -bbox gives them, with the page's width.
struct PdfWord
{
    QString text;
    double xMin = 0;
    double xMax = 0;
};
struct PdfPage
{
    double width = 0;
    QList<PdfWord> words;
};

// If pdftotext fails, the text is not XML; the reader then stops with an error and the list is
// empty or short, which the caller's check on the page count catches.
QList<PdfPage> pdfPages(const QString &path)
{
    QXmlStreamReader xml(pdfText(path, {QStringLiteral("-bbox")}));
    QList<PdfPage> pages;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            // The -bbox output gives page sizes and word positions in points, so both can be
            // compared directly.
            pages.append(PdfPage{xml.attributes().value(QLatin1String("width")).toDouble(), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            PdfWord word;
            word.xMin = xml.attributes().value(QLatin1String("xMin")).toDouble();
            word.xMax = xml.attributes().value(QLatin1String("xMax")).toDouble();
            // Reading the text moves the reader on to the closing tag, where the attributes are
            // gone, so the positions have to be taken before this.
            word.text = xml.readElementText();
            pages.last().words.append(word);
        }
    }
    return pages;
}

// A bill of many lines runs over several pages: each page carries the page number as "n/N" and
// the date it was printed, and the totals on the last page stay within the line table, which spans
// the page between its margins (15 mm each side).
TEST(BillReportDocumentTest, LongBillNumbersItsPagesDatesThemAndKeepsTheTotalsInsideTheTable)
{
    // The amounts are long so that the totals need as much room as possible. The amount due fits
    // the others: 9999999 less 749999 less 1234 is 9248766, shown as negative.
    morvane::BillReport report;
    report.billId = QStringLiteral("202612180009");
    report.totalAmt = 9999999;
    report.totalTax = 499999;
    report.taxFree = 1234567;
    report.totalMoney = 9999999;
    report.discountPercent = 92.5;
    report.discount = 749999;
    report.allowance = 1234;
    report.amountDue = -9248766;
    for (int i = 0; i < 160; ++i) {
        morvane::BillReportLine line;
        line.prodId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        line.prodName = QStringLiteral("大華洋芋片(海苔) %1").arg(i);
        line.qty = 9999;
        line.unit = QStringLiteral("打");
        line.price = 9999.99;
        line.amount = 99989900.01;
        line.remark = QStringLiteral("效期剩三十天");
        report.lines.append(line);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    // The date is taken before and after the PDF is written, and either is accepted below, so a
    // run across midnight does not fail.
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    morvane::BillReportDocument::writePdf(report, pdf);
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));

    const QList<PdfPage> pages = pdfPages(pdf);
    // Three pages at least give a first, a last and one in between, so page numbers and titles are
    // checked on each kind.
    ASSERT_GE(pages.size(), 3);
    const int count = int(pages.size());
    for (int n = 1; n <= count; ++n) {
        // The same page number as first and last page limits the text to that one page; a number
        // or date from another page cannot make the check pass.
        const QString page = pdfText(pdf, {QStringLiteral("-layout"), QStringLiteral("-f"),
                                           QString::number(n), QStringLiteral("-l"), QString::number(n)});
        EXPECT_TRUE(page.contains(QStringLiteral("%1/%2").arg(n).arg(count))) << "page " << n;
        EXPECT_TRUE(page.contains(QStringLiteral("列印日期 ") + before) ||
                    page.contains(QStringLiteral("列印日期 ") + after))
            << "page " << n;
        EXPECT_TRUE(page.contains(QStringLiteral("商品名稱"))) << "page " << n << ": the column titles";
    }

    const PdfPage &last = pages.last();
    // Converts 15 mm to points: 15 / 25.4 * 72 is about 42.5. On a page 595 points wide the right
    // edge would then lie at about 552.5.
    const double margin = 15 / 25.4 * 72;
    const double rightEdge = last.width - margin;
    const QStringList totals{QStringLiteral("小計"),    QStringLiteral("稅額"),    QStringLiteral("免稅額"),
                             QStringLiteral("總計"),    QStringLiteral("折扣"),    QStringLiteral("折讓"),
                             QStringLiteral("應付"),    QStringLiteral("9999999"), QStringLiteral("499999"),
                             QStringLiteral("1234567"), QStringLiteral("92.5%"),   QStringLiteral("749999"),
                             QStringLiteral("1234"),    QStringLiteral("-9248766")};
    for (const QString &total : totals) {
        // Whole words are compared, so 1234 is not found inside 1234567.
        const auto word = std::find_if(last.words.cbegin(), last.words.cend(),
                                       [&](const PdfWord &w) { return w.text == total; });
        // Must stay fatal: the lines below read through the iterator, which points at no word when
        // the search has failed.
        ASSERT_NE(word, last.words.cend()) << total.toStdString() << " is not on the last page";
        EXPECT_LE(word->xMax, rightEdge) << total.toStdString() << " beyond the table's edge";
        EXPECT_GE(word->xMin, margin) << total.toStdString();
    }
}

TEST(BillReportDocumentTest, PrintsWhatTheBillHoldsAsText)
{
    // The texts hold HTML marks as well as %1 and %2. If the layout put them into a template and
    // then filled in further arguments, such a mark within the data would be replaced by another
    // value.
    morvane::BillReport report;
    report.billId = QStringLiteral("B<1>");
    report.providerName = QStringLiteral("A&B <商行>");
    report.note = QStringLiteral("<b>%1</b>");
    morvane::BillReportLine line;
    line.prodId = QStringLiteral("P1");
    line.prodName = QStringLiteral("名稱%2");
    line.qty = 2;
    line.price = 12.5;
    line.amount = 25;
    report.lines.append(line);
    const QString html = morvane::BillReportDocument::html(report);
    EXPECT_TRUE(html.contains(QStringLiteral("A&amp;B &lt;商行&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;%1&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("名稱%2")));
    // This holds for the whole page, so the layout's own markup must not use a plain <b> tag
    // either.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    // The document is built from the same report, and here the escaped marks have to turn back
    // into the characters of the bill: the reader sees B<1>, not its entities.
    const auto document = morvane::BillReportDocument::document(report);
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("B<1>")));
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("12.5")));
}

} // namespace
