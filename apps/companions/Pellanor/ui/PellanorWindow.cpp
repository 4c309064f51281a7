// The send-check window.
#include "Pellanor/ui/PellanorWindow.h"

#include "platform/desktop/RunningCopyMarker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace pellanor {

namespace {

// The flags leave out ItemIsEditable, so cells can be selected but not typed into. The caller
// passes the item to the table, which then owns it.
QTableWidgetItem *cell(const QString &text, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

QString PellanorWindow::windowName()
{
    return QStringLiteral("TFormDunmarrow");
}

// Sets up the widgets, the connections and the marker, then reads the first month at once.
// refresh() comes last because it uses the month field, the check box, the table and the summary
// label.
PellanorWindow::PellanorWindow(Reader reader, const QString &month, QWidget *parent)
    : QWidget(parent), m_reader(std::move(reader))
{
    setObjectName(windowName());
    setWindowTitle(QStringLiteral("單據回傳確認"));
    m_month = new QDateEdit(this);
    m_month->setObjectName(QStringLiteral("MonthEdit"));
    m_month->setDisplayFormat(QStringLiteral("yyyy/MM"));
    // The field holds a full date, so the first day is added: "2024/05" becomes 2024/05/01.
    // month() drops the day again through its format.
    m_month->setDate(QDate::fromString(month + QStringLiteral("/01"), QStringLiteral("yyyy/MM/dd")));
    m_pendingOnly = new QCheckBox(QStringLiteral("只顯示未拋轉"), this);
    m_pendingOnly->setObjectName(QStringLiteral("PendingOnly"));
    auto *query = new QPushButton(QStringLiteral("查詢"), this);
    query->setObjectName(QStringLiteral("QueryButton"));
    m_table = new QTableWidget(0, 7, this);
    m_table->setObjectName(QStringLiteral("BillTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("退貨單號"), QStringLiteral("單據日期"),
                                        QStringLiteral("廠商代號"), QStringLiteral("廠商名稱"),
                                        QStringLiteral("總計"), QStringLiteral("傳票編號"),
                                        QStringLiteral("狀態")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("SummaryLabel"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("月份"), this));
    top->addWidget(m_month);
    top->addWidget(query);
    top->addWidget(m_pendingOnly);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    resize(860, 520);

    // Only the button is connected to a read; changing the month field alone does not ask the
    // database.
    connect(query, &QPushButton::clicked, this, [this] { refresh(); });
    // The filter works on the bills already held in m_bills, so toggling it does no new read.
    connect(m_pendingOnly, &QCheckBox::toggled, this, [this] { showBills(); });
    // answersProbe() uses the marker without a null check, so it has to be created here. The
    // window owns it, and it goes away with the window.
    m_marker = std::make_unique<platform::RunningCopyMarker>(windowName());
    refresh();
}

// Defined here because the header only declares RunningCopyMarker, and unique_ptr needs the
// complete type to delete it.
PellanorWindow::~PellanorWindow() = default;

QString PellanorWindow::month() const
{
    return m_month->date().toString(QStringLiteral("yyyy/MM"));
}

// Changes the field only; call refresh() afterwards to load that month's bills.
void PellanorWindow::setMonth(const QString &month)
{
    m_month->setDate(QDate::fromString(month + QStringLiteral("/01"), QStringLiteral("yyyy/MM/dd")));
}

bool PellanorWindow::answersProbe() const
{
    return m_marker->isListening();
}

// Replaces the bills with those of the month in the field. On a failure the old ones are dropped
// too, so that they are not taken for the result of this query.
void PellanorWindow::refresh()
{
    try {
        m_bills = m_reader(month());
    } catch (const std::exception &e) {
        m_bills.clear();
        showBills();
        // showBills() writes its own summary, so the error text must be set after it or it would
        // be overwritten with zero counts.
        m_summary->setText(QString::fromStdString(e.what()));
        return;
    }
    showBills();
}

// Fills the table from m_bills, leaving out transferred bills when the box is ticked, and then
// writes the summary.
void PellanorWindow::showBills()
{
    const bool pendingOnly = m_pendingOnly->isChecked();
    // Removing all rows first deletes the old items and lets the row number grow only with the
    // bills really shown.
    m_table->setRowCount(0);
    int transferred = 0;
    for (const SentBill &b : m_bills) {
        // Counted before the filter, so the summary covers the whole month: with five bills, two
        // of them transferred, the filter shows three rows but the summary still says 5, 2 and 3.
        transferred += b.transferred() ? 1 : 0;
        if (pendingOnly && b.transferred())
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, cell(b.billId));
        m_table->setItem(row, 1, cell(b.billDate));
        m_table->setItem(row, 2, cell(b.providerId));
        m_table->setItem(row, 3, cell(b.providerName));
        m_table->setItem(row, 4, cell(QString::number(b.totalMoney, 'f', 0), true));
        m_table->setItem(row, 5, cell(b.voucherId));
        m_table->setItem(row, 6, cell(b.transferred() ? QStringLiteral("已拋轉") : QStringLiteral("未拋轉")));
    }
    m_table->resizeColumnsToContents();
    m_summary->setText(QStringLiteral("%1 共 %2 張, 已拋轉 %3 張, 未拋轉 %4 張")
                           .arg(month(), QString::number(m_bills.size()), QString::number(transferred),
                                QString::number(m_bills.size() - transferred)));
}

} // namespace pellanor
