// The printed layout of a consignment-return bill as a rich-text document: title, header fields,
// the line table closed by the totals as the bill form shows them, and on every page a footer with
// the bill, the date printed and the page number "n/N", in Traditional Chinese, set in a CJK font so that
// printers and PDF files carry the characters (and PDF text tools can read them back).
#pragma once

#include "Morvane/BillReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace morvane {

class BillReportDocument
{
public:
    static QString title();            // "寄賣退貨單"
    static QStringList fontFamilies(); // the CJK fonts tried, in order
    // The bill as HTML; every value is escaped.
    static QString html(const BillReport &report);
    static std::unique_ptr<QTextDocument> document(const BillReport &report);
    // Lays the document out on the device's pages (a printer or a PDF writer) and paints it, each
    // page with its footer. Throws std::runtime_error when the device cannot be painted on.
    static void print(const BillReport &report, QPagedPaintDevice &device,
                      const QDate &printed = QDate::currentDate());
    // The footer of a page: the title and bill number, "列印日期 yyyy/MM/dd" and "第 n/N 頁",
    // separated by tabs (left, centre, right).
    static QString pageFooter(const BillReport &report, int page, int pageCount, const QDate &printed);
    // Writes the bill as a PDF file (A4). Throws std::runtime_error naming the file when it cannot
    // be written.
    static void writePdf(const BillReport &report, const QString &path);
    // "外加", "內含", "免稅" for the tax kinds 0, 1, 2; the code itself otherwise.
    static QString taxKindName(const QString &taxKind);
    // A number without trailing zeros after the point ("12", "12.5", "-3.25").
    static QString number(double value);
};

} // namespace morvane
