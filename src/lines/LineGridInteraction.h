// The work in the line grid bsSkinDBGrid1 that is not line arithmetic: the line menu (insert a
// line before the current one, delete it after a question, drop its pending changes), the menus
// behind the cells' ellipsis buttons, the unit chosen from the unit menu, the Enter key and the
// wrap to the next line after the last input column, the stock and price hints of the current
// line, and sorting the lines by a column title.
//
// The lines are those of the form's line list; the changes it makes pass the line change guards
// bound to that list. Key strokes go to the desktop, processed after the key in hand. The hint
// statements are prepared once on the browsing connection and run with bound parameters.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace data {
class BillDataSets;
}

namespace platform {
class Desktop;
class ProgressReport;
class Prompter;
} // namespace platform

namespace lines {

class LineGridInteraction
{
public:
    // The menu an ellipsis button opens.
    enum class Menu { None, ProductCode, Unit };

    // Every reference must outlive this object.
    LineGridInteraction(data::BillDataSets &sets, platform::Prompter &prompter, platform::Desktop &desktop);
    LineGridInteraction(const LineGridInteraction &) = delete;
    LineGridInteraction &operator=(const LineGridInteraction &) = delete;

    void setDesktop(platform::Desktop &desktop) { m_desktop = &desktop; }

    static QString deleteQuestion(); // "確定刪除該筆資料.  Exit now?"

    // --- Line menu ------------------------------------------------------------------------------
    // "新增明細": a new line in front of the current one, with the new-line defaults.
    void insertLine();
    // "刪除明細": after Yes to the question, the current line goes (the totals follow it); No
    // keeps it. Without a line there is nothing to ask about.
    void deleteLine();
    // "取消編輯": the current line's pending insert or edit is dropped.
    void cancelLine();

    // --- Ellipsis buttons and the unit menu ------------------------------------------------------
    // The menu of the current cell's field (compared without regard to case): TEMPPRODID the
    // product-code menu, V_UNIT the unit menu, any other field none.
    static Menu menuForField(const QString &fieldName);
    // The unit menu's captions for the current line: UNITNAME, PACK1_NAME, PACK2_NAME.
    QStringList unitCaptions() const;
    // A unit menu entry: the current line is put into editing and V_UNIT takes the caption (its
    // rule runs).
    void chooseUnit(const QString &caption);

    // --- Keys ---------------------------------------------------------------------------------
    // A key typed in the grid or in one of the header boxes that share its key handler, with the
    // grid's current column (from 0) and the last-input column (-1: none selected, no wrap). Enter
    // ('\r') sends Tab; then, when the current column lies past the last-input column, Down, Home
    // and Tab follow: the next line (a new one at the end), its first column, the product code.
    // A printable character that wraps is sent again after them, into the product code; true
    // then: the key in hand is to be dropped.
    bool keyPress(QChar key, int currentColumn, int lastInputColumn);

    // --- Hints --------------------------------------------------------------------------------
    // The grid's hint for the current line with the cell cursor in currentField: the product's
    // and the line warehouse's stock for V_QTY, four price lines for V_PRICE (lines separated by
    // carriage returns), empty (no hint) for any other field. Absent rows give empty values.
    QString hint(const QString &currentField);

    // --- Sorting --------------------------------------------------------------------------------
    // Orders the lines ascending by the field of the clicked title through the one index
    // "idIndex"; the sequence column RECID (序) orders by KEYINTIME, the entry order. Where the
    // lines are not all read yet the order reads the rest, shown by the progress report (when
    // one is set); stopped there, the lines keep the order and the line they had.
    void sortByTitle(const QString &fieldName);
    void setProgressReport(platform::ProgressReport *report) { m_progress = report; }

    static QString productQtySql();
    static QString storeQtySql();
    static QString pricesSql();

private:
    QString stockHint(const QString &productId, const QString &stockId);
    QString priceHint(const QString &productId);

    data::BillDataSets &m_sets;
    platform::Prompter &m_prompter;
    platform::Desktop *m_desktop;
    platform::ProgressReport *m_progress = nullptr;
    QString m_sortedBy; // the field of "idIndex" as last taken
};

} // namespace lines
