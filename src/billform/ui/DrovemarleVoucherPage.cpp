// The voucher page of the bill form.
#include "billform/ui/DrovemarleVoucherPage.h"

#include "billform/DrovemarleViewState.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using View = billform::DrovemarleViewState;

// Ties a box to one view state property: get supplies the first text and changed every later one,
// so both must belong to the same property.
QLineEdit *displayBox(QWidget *parent, const char *name, View &view, QString (View::*get)() const,
                      void (View::*changed)(const QString &))
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // Tab passes the box by, while a mouse click can still focus it to select and copy its text.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setText((view.*get)());
    // With the box as receiver, the connection ends when either the box or the view state is
    // destroyed.
    QObject::connect(&view, changed, box, &QLineEdit::setText);
    return box;
}

} // namespace

DrovemarleVoucherPage::DrovemarleVoucherPage(billform::DrovemarleViewState &view, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VoucherPage"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("VoucherGroup"));
    // Keeps the boxes from stretching across a wide form.
    group->setMaximumWidth(480);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("傳票編號"),
                 displayBox(group, "ED_SourceID", view, &View::voucherId, &View::voucherIdChanged));
    form->addRow(QStringLiteral("傳票摘要"),
                 displayBox(group, "ED_SourceMark", view, &View::voucherMark, &View::voucherMarkChanged));
    form->addRow(QStringLiteral("傳輸部門"),
                 displayBox(group, "ED_SourceDEPNO", view, &View::voucherDepNo, &View::voucherDepNoChanged));
    form->addRow(QStringLiteral("傳輸日期"),
                 displayBox(group, "ED_SourceDate", view, &View::voucherDate, &View::voucherDateChanged));
    layout->addWidget(group);
    // The stretch takes the spare height, so the group stays at the top of the page.
    layout->addStretch(1);
}
