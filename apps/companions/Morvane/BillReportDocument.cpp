// The bill's printed layout.
#include "Morvane/BillReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextDocument>
#include <stdexcept>

namespace morvane {

namespace {

// Turns angle brackets, ampersands and double quotes into entities, so that a name such as A&B
// prints as typed. A value must pass through here once: field() and totalsRow() do it themselves,
// cell() leaves it to its caller.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString field(const QString &label, const QString &value)
{
    return QStringLiteral("<td class=\"label\">%1</td><td>%2</td>").arg(esc(label), esc(value));
}

// Takes HTML and escapes nothing, so database text must go through esc() first; the digits from
// number() need no escaping.
QString cell(const QString &html, bool right = false)
{
    return (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + html +
           QStringLiteral("</td>");
}

QString headerTable(const BillReport &r)
{
    QString rows;
    // Each field is a label cell and a value cell, so a row is four cells wide. Both fields go in
    // through one arg() call; with chained calls a "%2" inside the first value would be taken for
    // a place marker.
    rows +=
        QStringLiteral("<tr>%1%2</tr>")
            .arg(field(QStringLiteral("退貨單號"), r.billId), field(QStringLiteral("單據日期"), r.billDate));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("廠商代號"), r.providerId),
                     field(QStringLiteral("廠商名稱"), r.providerName));
    rows += QStringLiteral("<tr>%1%2</tr>")
                .arg(field(QStringLiteral("廠商地址"), r.providerAddress),
                     field(QStringLiteral("廠商電話"), r.providerTel));
    // Trimming covers a missing half: a warehouse "W1" without a name gives "W1" with no trailing
    // space.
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
    // The note stands alone in its row, so an empty cell spanning two columns fills the row up to
    // four.
    rows += QStringLiteral("<tr>%1<td colspan=\"2\"></td></tr>").arg(field(QStringLiteral("備註"), r.note));
    return QStringLiteral(
               "<table class=\"header\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">%1</table>")
        .arg(rows);
}

// The totals close the line table, under its price and amount columns, as the form's footer shows
// them: 小計 and 稅額, 免稅額 and 總計, the percentage and 折扣, 折讓 and 應付 (the unpaid amount with
// its stored sign). Inside the table they can never stand beyond its edge; held in one row, one
// line per total, they move to the next page together rather than split.
QString totalsRow(const BillReport &r)
{
    const auto amount = [](double value) { return BillReportDocument::number(value); };
    // Builds one cell out of several texts, one per line. Label and amount cells stand side by
    // side, so their lists need the same length and order, or an amount would end up beside the
    // wrong label.
    const auto column = [](const QStringList &texts, const char *cssClass) {
        QStringList escaped;
        // The percentage has no label of its own; the non-breaking space keeps that third line, so
        // that 折讓 stays level with the allowance.
        for (const QString &text : texts)
            escaped << (text.isEmpty() ? QStringLiteral("&nbsp;") : esc(text));
        return QStringLiteral("<td class=\"%1\" align=\"right\">%2</td>")
            .arg(QLatin1String(cssClass), escaped.join(QStringLiteral("<br>")));
    };
    // The six spanned columns and the four cells after them match the ten columns of linesTable();
    // a column added there changes this span too.
    return QStringLiteral("<tr><td colspan=\"6\"></td>") +
           column({QStringLiteral("小計"), QStringLiteral("免稅額"), QString(), QStringLiteral("折讓")},
                  "label") +
           column({amount(r.totalAmt), amount(r.taxFree), amount(r.discountPercent) + QStringLiteral("%"),
                   amount(r.allowance)},
                  "total") +
           column({QStringLiteral("稅額"), QStringLiteral("總計"), QStringLiteral("折扣"),
                   QStringLiteral("應付")},
                  "label") +
           column({amount(r.totalTax), amount(r.totalMoney), amount(r.discount), amount(r.amountDue)},
                  "total") +
           QStringLiteral("</tr>");
}

QString linesTable(const BillReport &r)
{
    // The column titles are the table's header row, repeated on every page.
    QString rows = QStringLiteral(
        "<thead><tr><th>序</th><th>商品編號</th><th>商品名稱</th><th>規格</th><th>數量</th><th>單位</th>"
        "<th>單價</th><th>金額</th><th>贈量</th><th>備註</th></tr></thead>");
    // The printed number is the position in the list, counted from 1, not a stored value. A bill
    // without lines still gets the titles and the totals.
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
    rows += totalsRow(r);
    return QStringLiteral("<table class=\"lines\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                          "cellpadding=\"3\">%1</table>")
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

// An unknown code comes back unchanged, so the bill shows what is stored instead of a blank.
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

// Formats with four decimals, then cuts from the right: 12.5 goes from "12.5000" to "12.5", and
// 100 from "100.0000" through "100." to "100". The point stops the loop, so zeros before it stay.
QString BillReportDocument::number(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is cut down to "-0", which is shown
    // without its sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString BillReportDocument::html(const BillReport &report)
{
    return QStringLiteral("<html><head><style>"
                          "h1 { text-align: center; font-size: 16pt; }"
                          "td.label { font-weight: bold; white-space: nowrap; }"
                          "table.lines th { background-color: #e8e8e8; }"
                          "</style></head><body>"
                          "<h1>%1</h1>%2<p></p>%3</body></html>")
        .arg(esc(title()), headerTable(report), linesTable(report));
}

// The caller owns the document. The default font applies where the style sheet sets no size; the
// heading has its own 16pt.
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

// Pages count from 1 here. The tabs are separators at which print() splits the text, so the three
// parts must keep their order.
QString BillReportDocument::pageFooter(const BillReport &report, int page, int pageCount,
                                       const QDate &printed)
{
    return QStringLiteral("%1 %2\t列印日期 %3\t第 %4/%5 頁")
        .arg(title(), report.billId, printed.toString(QStringLiteral("yyyy/MM/dd")))
        .arg(page)
        .arg(pageCount);
}

// Lays the bill out once and then paints it in slices, one body height per page. The page total is
// needed before the first page is painted, because each footer shows it.
void BillReportDocument::print(const BillReport &report, QPagedPaintDevice &device, const QDate &printed)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("cannot print on this device");
    const std::unique_ptr<QTextDocument> doc = document(report);
    // Laid out in the device's own units, so that the pages are the device's pages.
    doc->documentLayout()->setPaintDevice(&device);
    QFont footerFont = doc->defaultFont();
    footerFont.setPointSize(8);
    // Measured for the device, not the screen: 8 points are about 133 units at 1200 dots per inch
    // but only about 11 at 96.
    const QFontMetricsF footerMetrics(footerFont, &device);
    const qreal width = device.width();
    // Counted up from the bottom: with a height of 1000 and a footer line of 30, the footer starts
    // at 970 and the body ends at 940.
    const qreal footerTop = device.height() - footerMetrics.height();
    // The body ends a line above the footer.
    const qreal bodyHeight = footerTop - footerMetrics.height();
    // The page size is what divides the document into pages, so it must be set before pageCount()
    // is asked.
    doc->setPageSize(QSizeF(width, bodyHeight));
    const int pageCount = doc->pageCount();
    for (int page = 0; page < pageCount; ++page) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (page > 0 && !device.newPage())
            throw std::runtime_error("cannot start a new page");
        painter.save();
        // Brings the page's slice to the top: with a body height of 940, page index 2 shifts the
        // document up by 1880, and the clip lets only 1880 to 2820 through.
        painter.translate(0, -page * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * bodyHeight, width, bodyHeight);
        // Otherwise the text would take its colour from the application's palette, which is light
        // on a dark desktop.
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        // Drops the shift and the clip, since the footer is placed in page coordinates and lies
        // below the clipped body.
        painter.restore();

        const QStringList footer = pageFooter(report, page + 1, pageCount, printed).split(u'\t');
        const QRectF footerRect(0, footerTop, width, footerMetrics.height());
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignVCenter, footer.value(0));
        painter.drawText(footerRect, Qt::AlignHCenter | Qt::AlignVCenter, footer.value(1));
        painter.drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter, footer.value(2));
    }
    painter.end();
}

void BillReportDocument::writePdf(const BillReport &report, const QString &path)
{
    // Replaced whole; QPdfWriter reports no failure of its own, so a missing file afterwards is one.
    QFile::remove(path);
    {
        // The inner block destroys the writer before the file is checked below, so that its output
        // is finished by then.
        QPdfWriter writer(path);
        writer.setTitle(title() + u' ' + report.billId);
        writer.setCreator(QStringLiteral("Morvane"));
        // A4 less 15 mm on each side leaves 180 by 267 mm, which print() sees as the device's
        // width and height.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        print(report, writer);
    }
    // An empty file counts as a failure too: it may have been created without its content reaching
    // the disk.
    QFile written(path);
    if (!written.exists() || written.size() == 0)
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
}

} // namespace morvane
