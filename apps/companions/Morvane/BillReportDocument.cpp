// The bill's printed layout.
#include "Morvane/BillReportDocument.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextDocument>
#include <stdexcept>

namespace morvane {

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString field(const QString &label, const QString &value)
{
    return QStringLiteral("<td class=\"label\">%1</td><td>%2</td>").arg(esc(label), esc(value));
}

QString cell(const QString &html, bool right = false)
{
    return (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + html +
           QStringLiteral("</td>");
}

QString headerTable(const BillReport &r)
{
    QString rows;
    rows +=
        QStringLiteral("<tr>%1%2</tr>")
            .arg(field(QStringLiteral("退貨單號"), r.billId), field(QStringLiteral("單據日期"), r.billDate));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("廠商代號"), r.providerId),
                     field(QStringLiteral("廠商名稱"), r.providerName));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("廠商地址"), r.providerAddress),
                     field(QStringLiteral("廠商電話"), r.providerTel));
    rows +=
        QStringLiteral("<tr>%1%2</tr>")
            .arg(field(QStringLiteral("採購人員"), r.employeeName),
                 field(QStringLiteral("退貨倉別"), QStringList{r.stockId, r.stockName}.join(u' ').trimmed()));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("稅別"), BillReportDocument::taxKindName(r.taxKind)),
                     field(QStringLiteral("帳款日期"), r.accDate));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("來源單號"), r.sourceId),
                     field(QStringLiteral("進貨方式"), r.returnMode));
    rows += QStringLiteral("<tr>%1<td colspan=\"2\"></td></tr>").arg(field(QStringLiteral("備註"), r.note));
    return QStringLiteral(
               "<table class=\"header\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">%1</table>")
        .arg(rows);
}

QString linesTable(const BillReport &r)
{
    QString rows = QStringLiteral(
        "<tr><th>序</th><th>商品編號</th><th>商品名稱</th><th>規格</th><th>數量</th><th>單位</th>"
        "<th>單價</th><th>金額</th><th>贈量</th><th>備註</th></tr>");
    int seq = 0;
    for (const BillReportLine &l : r.lines) {
        // One cell at a time: a value holding "%2" must stay as it is.
        const QString giftQty = l.giftQty == 0 ? QString() : BillReportDocument::number(l.giftQty);
        rows += QStringLiteral("<tr>") + cell(QString::number(++seq), true) + cell(esc(l.prodId)) +
                cell(esc(l.prodName)) + cell(esc(l.prodScale)) +
                cell(BillReportDocument::number(l.qty), true) + cell(esc(l.unit)) +
                cell(BillReportDocument::number(l.price), true) +
                cell(BillReportDocument::number(l.amount), true) + cell(giftQty, true) + cell(esc(l.remark)) +
                QStringLiteral("</tr>");
    }
    return QStringLiteral("<table class=\"lines\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                          "cellpadding=\"3\">%1</table>")
        .arg(rows);
}

QString totalsTable(const BillReport &r)
{
    QString rows;
    const auto row = [&rows](const QString &label, double value) {
        rows += QStringLiteral("<tr><td class=\"label\">%1</td><td align=\"right\">%2</td></tr>")
                    .arg(esc(label), BillReportDocument::number(value));
    };
    row(QStringLiteral("小計"), r.totalAmt);
    row(QStringLiteral("稅額"), r.totalTax);
    if (r.taxFree != 0)
        row(QStringLiteral("免稅金額"), r.taxFree);
    row(QStringLiteral("總計"), r.totalMoney);
    return QStringLiteral(
               "<table class=\"totals\" align=\"right\" cellspacing=\"0\" cellpadding=\"3\">%1</table>")
        .arg(rows);
}

} // namespace

QString BillReportDocument::title()
{
    return QStringLiteral("寄賣退貨單");
}

QStringList BillReportDocument::fontFamilies()
{
    // WenQuanYi Micro Hei first: its character map holds each ideograph once, so PDF text tools
    // read back the characters that were printed (a font that also maps the Kangxi radicals to
    // the same glyphs makes them read 大 as the radical ⼤).
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK TC")};
}

QString BillReportDocument::taxKindName(const QString &taxKind)
{
    if (taxKind == QLatin1String("0"))
        return QStringLiteral("外加");
    if (taxKind == QLatin1String("1"))
        return QStringLiteral("內含");
    if (taxKind == QLatin1String("2"))
        return QStringLiteral("免稅");
    return taxKind;
}

QString BillReportDocument::number(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString BillReportDocument::html(const BillReport &report)
{
    return QStringLiteral("<html><head><style>"
                          "h1 { text-align: center; font-size: 16pt; }"
                          "td.label { font-weight: bold; white-space: nowrap; }"
                          "table.lines th { background-color: #e8e8e8; }"
                          "</style></head><body>"
                          "<h1>%1</h1>%2<p></p>%3<p></p>%4</body></html>")
        .arg(esc(title()), headerTable(report), linesTable(report), totalsTable(report));
}

std::unique_ptr<QTextDocument> BillReportDocument::document(const BillReport &report)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font;
    font.setFamilies(fontFamilies());
    font.setPointSize(9);
    document->setDefaultFont(font);
    document->setHtml(html(report));
    document->setMetaInformation(QTextDocument::DocumentTitle, title() + u' ' + report.billId);
    return document;
}

void BillReportDocument::print(const BillReport &report, QPagedPaintDevice &device)
{
    document(report)->print(&device);
}

void BillReportDocument::writePdf(const BillReport &report, const QString &path)
{
    // Replaced whole; QPdfWriter reports no failure of its own, so a missing file afterwards is one.
    QFile::remove(path);
    {
        QPdfWriter writer(path);
        writer.setTitle(title() + u' ' + report.billId);
        writer.setCreator(QStringLiteral("Morvane"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        print(report, writer);
    }
    QFile written(path);
    if (!written.exists() || written.size() == 0)
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
}

} // namespace morvane
