// The report program on the demo: the PDF of a bill holds its number, the supplier's Chinese name,
// its lines and its total as text; an unknown bill fails clearly and writes nothing; the preview
// window answers the running-copy probe while it is open. The layout escapes what it prints.
#include "CompanionHost.h"
#include "Morvane/BillReportDocument.h"
#include "Morvane/MorvaneArguments.h"
#include "TestDatabase.h"
#include "TestRows.h"
#include "platform/desktop/RunningCopy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using companiontest::CompanionHost;
using companiontest::ProgramRun;

namespace {

const QString kBill = QStringLiteral("202612180002"); // the demo's newest bill, supplier F001

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)")
            .arg(QString::fromUtf8(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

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
        companiontest::TestRows rows(testsupport::embeddedParams(host->filePath(QStringLiteral("demo.fdb"))));
        for (const QVariantMap &line :
             rows.rows(QStringLiteral("SELECT PROD_NAME FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :ID"),
                       {{QStringLiteral("ID"), kBill}}))
            products << line.value(QStringLiteral("PROD_NAME")).toString();
        total = morvane::BillReportDocument::number(
            rows.value(QStringLiteral("SELECT TOTAL_MONEY FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"),
                       {{QStringLiteral("ID"), kBill}})
                .toDouble());
    }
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
    EXPECT_TRUE(text.contains(QStringLiteral("總計 ") + total)) << total.toStdString() << "\n"
                                                                << text.toStdString();
}

TEST_F(MorvaneTest, UnknownBillFailsWithAClearMessageAndWritesNoPdf)
{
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
    ASSERT_TRUE(waitForProbe(false, 5000)) << "another report program is open";
    std::unique_ptr<QProcess> preview(
        host->start(QStringLiteral("Morvane"), {QStringLiteral("FormDrovemarlebk"), kBill}));
    ASSERT_TRUE(preview->waitForStarted(10000));
    EXPECT_TRUE(waitForProbe(true, 20000)) << "the open preview does not answer";
    EXPECT_EQ(preview->state(), QProcess::Running);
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
        bool error;
    };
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

TEST(BillReportDocumentTest, PrintsWhatTheBillHoldsAsText)
{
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
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    const auto document = morvane::BillReportDocument::document(report);
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("B<1>")));
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("12.5")));
}

} // namespace
