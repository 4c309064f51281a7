// The purchase-history dialog's widgets.
#include "dialogs/ui/TFormStoryIn.h"

#include "dialogs/ui/DialogPlacement.h"
#include "dialogs/ui/Tzebdbgrid.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogs {

// Shows a supplier's and product's purchase history in a striped grid, using values the caller
// puts in beforehand. The grid is bound once to the data source inside m_history, so a query only
// has to run on that object and then rebuild the columns. A connection must be set before
// runQuery(); without one the query ends in an error that goes to the prompter. The dialog owns
// the history object but merely borrows the connection and the prompter.
TFormStoryIn::TFormStoryIn(platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    platform::ControlErrors::setPrompter(this, &prompter);
    setObjectName(QStringLiteral("FormStoryIn"));
    setWindowTitle(QStringLiteral("FormStoryIn"));
    resize(797, 498);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(top);
    auto *codeLabel = new QLabel(QStringLiteral("廠商代號"), top);
    codeLabel->setObjectName(QStringLiteral("Label1"));
    m_supplierCode = new QLineEdit(top);
    m_supplierCode->setObjectName(QStringLiteral("Edit1"));
    // Read-only for the user, but its text still goes into the query; it changes only through
    // setSupplierCode().
    m_supplierCode->setReadOnly(true);
    m_supplierName = new QLineEdit(top);
    m_supplierName->setObjectName(QStringLiteral("Edit2"));
    m_supplierName->setReadOnly(true);
    // Works on a copy of the box's own palette, so that only the background role differs.
    QPalette tint = m_supplierName->palette();
    tint.setColor(QPalette::Base, QColor(182, 207, 190));
    m_supplierName->setPalette(tint);
    m_restricted = new QCheckBox(QStringLiteral("限定廠商"), top);
    m_restricted->setObjectName(QStringLiteral("CheckBox1"));
    // The state is read when the query runs, so toggling the box has no effect on rows already
    // shown.
    m_restricted->setChecked(true);
    auto *productLabel = new QLabel(QStringLiteral("品號條碼"), top);
    productLabel->setObjectName(QStringLiteral("Label2"));
    m_productCode = new QLineEdit(top);
    m_productCode->setObjectName(QStringLiteral("Edit3"));
    auto *query = new QToolButton(top);
    query->setObjectName(QStringLiteral("SpeedButton1"));
    query->setText(QStringLiteral("查詢"));
    auto *leave = new QToolButton(top);
    leave->setObjectName(QStringLiteral("SpeedButton2"));
    leave->setText(QStringLiteral("離開"));
    row->addWidget(codeLabel);
    row->addWidget(m_supplierCode);
    row->addWidget(m_supplierName, 1);
    row->addWidget(m_restricted);
    row->addWidget(productLabel);
    row->addWidget(m_productCode);
    row->addWidget(query);
    row->addWidget(leave);
    layout->addWidget(top);

    m_grid = new Tzebdbgrid(this);
    m_grid->setObjectName(QStringLiteral("zebdbgrid1"));
    m_grid->setZebra(true);
    m_grid->setZebraColor(QColor(255, 255, 128));
    // Striped rows use the dialog's normal text colour, so only their background sets them apart.
    m_grid->setZebraFontColor(palette().color(QPalette::WindowText));
    // The grid takes no focus by click or Tab, which leaves the keyboard with the input row.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setDataSource(&m_history.dataSource());
    layout->addWidget(m_grid, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setFixedHeight(24);
    layout->addWidget(bottom);

    connect(query, &QToolButton::clicked, this, &TFormStoryIn::runQuery);
    connect(leave, &QToolButton::clicked, this, &QDialog::reject);
}

TFormStoryIn::~TFormStoryIn()
{
    // m_history is a member and is destroyed before the QDialog base deletes its child widgets.
    // The grid must drop the source first, or it would outlive what it points to.
    m_grid->setDataSource(nullptr);
}

void TFormStoryIn::setSupplierCode(const QString &code)
{
    m_supplierCode->setText(code);
}

void TFormStoryIn::setSupplierName(const QString &name)
{
    m_supplierName->setText(name);
}

// Unlike the supplier boxes this one stays editable, so the user may replace the caller's code
// before querying.
void TFormStoryIn::setProductCode(const QString &code)
{
    m_productCode->setText(code);
}

void TFormStoryIn::runQuery()
{
    platform::ErrorBoundary::run(m_prompter, [this] {
        // The check sits inside the boundary so that a missing connection is reported in the same
        // way as a failing query.
        if (!m_connection)
            throw platform::DataSetError(
                QStringLiteral("The purchase history has no connection to read from"));
        // If the query throws, the lines below are skipped and the grid keeps the columns it had.
        m_history.query(*m_connection, m_productCode->text(), m_supplierCode->text(),
                        m_restricted->isChecked());
        QList<platform::DBGridColumn> columns;
        for (const HistoryColumn &c : PurchaseHistory::columns())
            columns.append({c.fieldName, c.title, c.width, true, false});
        m_grid->setColumns(columns);
    });
}

void TFormStoryIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // QDialog's own handler may place the window relative to its parent, so the centring has to
    // come after it. There is no first-time guard: each show event centres the dialog again.
    DialogPlacement::centreOnDesktop(this);
}

} // namespace dialogs
