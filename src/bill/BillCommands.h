// The commands of the bill form that work on whole bills outside the edit cycle: copying the
// current bill into a new one ("單據覆製"), changing only the accounting date of a stored bill
// ("日期異動") and jumping to a bill by its number ("單號搜尋"). None of them runs a change guard.
#pragma once

#include <QString>
#include <functional>

namespace data {
class BillDataSets;
}

namespace platform {
class Prompter;
}

namespace bill {

class BillCommands
{
public:
    // Every reference must outlive this object.
    BillCommands(data::BillDataSets &sets, platform::Prompter &prompter);

    static QString accountingDateQuestion(); // "確定異動帳款日期.  Exit now?"
    static QString jumpCaption();            // "單號搜尋"
    static QString jumpPrompt();             // "輸入單號後按Enter確定."
    static QString billNotFoundMessage();    // "單據資料不存在..!"
    static QString accountingDateSql();
    static QString billByNumberSql();

    // The copy: remembers every header field's text and the whole line list, inserts a new
    // header (its defaults and the bill date's numbering rule run), assigns the texts field by
    // field in order (each assignment runs its field's rules; an empty text leaves the field
    // empty), sets SURPLUS to TOTAL_MONEY and PAYED_AMT to 0, and puts the copied lines in the
    // line list. The copy stays in insert state. Nothing happens on an empty list.
    void copyBill();

    // After a Yes to the question, sets ACC_DATE of the stored bill with the current number to
    // the date the accounting-date picker shows (pickerText as typed, written "YYYY/MM/DD") and
    // commits at once on the browsing connection; then the pending change of the header list is
    // discarded and the list re-read with its statement: the same bill stays current, showing
    // its new date and its lines. No guard runs (paid bills and closed periods included). A text
    // that is no date throws platform::DataSetError with the conversion message before the
    // question; a failed update propagates with the layer's message, the list not reloaded.
    void changeAccountingDate(const QString &pickerText);

    // Asks for a number (a cancel gives the empty text, still searched), replaces the header list
    // with the bill of that number whatever its bill kind; when there is none, warns and runs
    // periodQuery. A text longer than a bill number or with a character Big5 cannot hold is
    // searched for no further: there is no such bill.
    void jumpToBill(const std::function<void()> &periodQuery);

private:
    data::BillDataSets &m_sets;
    platform::Prompter &m_prompter;
};

} // namespace bill
