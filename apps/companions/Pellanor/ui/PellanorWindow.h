// The send-check window: the bills of a chosen month with their voucher state, optionally only
// those accounting has not received yet. While it is open the program answers the running-copy
// probe as "TFormDunmarrow", so that the bill form starts no second copy.
#pragma once

#include "Pellanor/SentBill.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace platform {
class RunningCopyMarker;
}

namespace pellanor {

class PellanorWindow : public QWidget
{
public:
    using Reader = std::function<QList<SentBill>(const QString &month)>;

    static QString windowName(); // "TFormDunmarrow"

    // reader lists a month's bills (throwing on a database error); month is "YYYY/MM".
    PellanorWindow(Reader reader, const QString &month, QWidget *parent = nullptr);
    ~PellanorWindow() override;

    void refresh();
    QString month() const;
    void setMonth(const QString &month);
    bool answersProbe() const;

private:
    void showBills();

    Reader m_reader;
    QList<SentBill> m_bills;
    QDateEdit *m_month;
    QCheckBox *m_pendingOnly;
    QTableWidget *m_table;
    QLabel *m_summary;
    std::unique_ptr<platform::RunningCopyMarker> m_marker;
};

} // namespace pellanor
