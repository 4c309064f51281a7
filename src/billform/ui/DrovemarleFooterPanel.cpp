// The bill form's footer panel.
#include "billform/ui/DrovemarleFooterPanel.h"

#include "baseform/ui/TFormBaseData.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/ControlFactory.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBMemo.h"
#include "platform/dbwidgets/DBRadioGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace {

using Tab = ControlFactory::Tab;

// Builds the footer's controls and ties them to two sources: the factory binds the field controls
// to DataSource1, while the product-code buttons, the accounting-link box and the last-input list
// are joined by hand to the view state. The accounting date belongs to both, with ACC_DATE as its
// field and its own picker text in the view state. Control passes from build, which makes and
// names the controls, to bindViewState, which finds them again, shows the present state and joins
// the signals. The captions here stand in the order of the button ids, 0 to 3.
const char16_t *const kProductCodeItems[] = {u"商品編號", u"第二代碼", u"國際條碼", u"不分碼"};

// Puts widgets side by side in one grid cell, without margins so that they line up with the
// neighbouring cells. The layout has no parent yet; the grid takes it over in addLayout.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return layout;
}

void compact(QGroupBox *group)
{
    // The cast is unchecked, so pass only groups whose layout is a QGridLayout, as the
    // product-code group's is.
    auto *layout = static_cast<QGridLayout *>(group->layout());
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
}

} // namespace

DrovemarleFooterPanel::DrovemarleFooterPanel(billform::DrovemarleFormLogic &logic, TFormBaseData &form,
                                             QWidget *parent)
    : QFrame(parent), m_logic(logic), m_form(form)
{
    setObjectName(QStringLiteral("FooterPanel"));
    setFrameShape(QFrame::StyledPanel);
    // build has to come first: bindViewState uses m_productCode and looks the other controls up by
    // the object names given in build, without testing for nullptr.
    build();
    bindViewState();
}

QWidget *DrovemarleFooterPanel::buildProductCodeGroup()
{
    auto *group = new QGroupBox(QStringLiteral("商品選擇"), this);
    group->setObjectName(QStringLiteral("bsSkinRadioGroup1"));
    auto *layout = new QGridLayout(group);
    m_productCode = new QButtonGroup(group);
    // For i = 0, 1, 2, 3 the cells (row, column) are (0,0), (1,0), (0,1), (1,1).
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromUtf16(kProductCodeItems[i]), group);
        // The id is the product-code index of the view state; without an explicit id the group
        // would hand out negative ones.
        m_productCode->addButton(button, i);
        // Two columns, filled top to bottom.
        layout->addWidget(button, i % 2, i / 2);
    }
    // Focus requested for the group goes to its first button, whichever button is checked.
    group->setFocusProxy(m_productCode->button(0));
    ControlFactory::compactButtons(group);
    compact(group);
    return group;
}

void DrovemarleFooterPanel::build()
{
    const ControlFactory make(this, &m_logic.DataSource1());
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);

    QWidget *productCode = buildProductCodeGroup();
    // Items and values pair by position: picking 參考折扣 stores 2 in PRICE_FLAG. Reordering one list
    // without the other would change what stored bills mean.
    auto *priceSource = make.radioGroup(
        "bsSkinDBRadioGroup3", "PRICE_FLAG",
        {QStringLiteral("標準成本"), QStringLiteral("歷史進價"), QStringLiteral("參考折扣"),
         QStringLiteral("最高進價")},
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 2);
    priceSource->setTitle(QStringLiteral("價格取用"));
    compact(priceSource);

    // Made in tab order, those Tab passes over in their places (see the header panel).
    auto *note = make.memo("bsSkinDBMemo1", "NOTE");
    // Tab moves on from the note instead of being typed into it.
    note->setTabChangesFocus(true);
    note->setMinimumSize(60, 40);
    auto *subtotal = make.edit("bsSkinDBEdit5", "TOTAL_AMT", Tab::Skip, true);
    auto *tax = make.edit("bsSkinDBEdit10", "TOTAL_TAX", Tab::Skip, true);
    auto *taxFree = make.edit("bsSkinDBEdit16", "TFREE_AMT", Tab::Skip, true);
    auto *invoice = make.edit("bsSkinDBEdit2", "INVOICE_NUM", Tab::Stop);
    auto *total = make.edit("bsSkinDBEdit11", "TOTAL_MONEY", Tab::Skip, true);
    auto *discount = make.edit("bsSkinDBEdit3", "TOTAL_DISCOUNT", Tab::Skip, true);
    // The one amount that can be typed: it is not read-only, though Tab passes over it.
    auto *allowance = make.edit("bsSkinDBEdit15", "TOTAL_DISCOUNT2", Tab::Skip);
    auto *percentage = make.edit("bsSkinDBEdit13", "IDISCOUNT", Tab::Stop);
    auto *accDate = make.dateEdit("bsSkinDBDateEdit2", "ACC_DATE", Tab::Stop);
    // "日期異動" writes the date the picker shows, also on a bill that cannot be edited.
    accDate->setOwnDateWhileBrowsing(true);
    auto *dateChange = make.sideButton("SpeedButton5", QStringLiteral("日期異動"), QStyle::SP_BrowserReload);
    auto *accLink = new QCheckBox(QStringLiteral("會計系統連結"), this);
    accLink->setObjectName(QStringLiteral("CheckBox1"));
    auto *payable = make.edit("bsSkinDBEdit12", "SURPLUS", Tab::Skip, true);
    // It has no command: it names the box beside it, so it shows a word rather than a glyph.
    auto *lastInputMark =
        make.sideButton("SpeedButton6", QStringLiteral("終止輸入欄"), QStyle::SP_CustomBase);
    lastInputMark->setIcon(QIcon());
    lastInputMark->setText(QStringLiteral("終止"));
    lastInputMark->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *lastInput = new QComboBox(this);
    lastInput->setObjectName(QStringLiteral("bsSkinComboBox1"));
    lastInput->setEditable(false);

    // The totals are whole numbers; the amount due and the allowance may be negative.
    for (QLineEdit *amount : {subtotal, tax, taxFree, total, discount, allowance, payable})
        amount->setMinimumWidth(ControlFactory::textBoxWidth(amount, QStringLiteral("-9,999,999")));
    percentage->setMinimumWidth(ControlFactory::textBoxWidth(percentage, QStringLiteral("100.00")));
    // Minimum and maximum are equal, so the percentage box keeps the width of 100.00 however wide
    // the panel gets.
    percentage->setMaximumWidth(percentage->minimumWidth());

    // Four rows: the two groups, the note with the invoice number and the accounting date under
    // it, the accounting link and the last-input column, and the totals in two columns.
    grid->addWidget(productCode, 0, 0, 4, 1);
    grid->addWidget(priceSource, 0, 1, 4, 1);

    grid->addWidget(make.label(QStringLiteral("備註")), 0, 2, Qt::AlignTop);
    // The note spans rows 0 and 1, so the invoice number and the date follow in rows 2 and 3.
    grid->addWidget(note, 0, 3, 2, 1);
    grid->addWidget(make.label(QStringLiteral("發票號碼")), 2, 2);
    grid->addWidget(invoice, 2, 3);
    grid->addWidget(make.label(QStringLiteral("帳款日期")), 3, 2);
    grid->addWidget(accDate, 3, 3);
    grid->addWidget(dateChange, 3, 4, Qt::AlignLeft);

    grid->addWidget(accLink, 0, 4);
    grid->addLayout(row({lastInputMark, lastInput}), 1, 4);

    grid->addWidget(make.label(QStringLiteral("小計")), 0, 5, Qt::AlignRight);
    grid->addWidget(subtotal, 0, 6);
    grid->addWidget(make.label(QStringLiteral("稅額")), 0, 7, Qt::AlignRight);
    grid->addWidget(tax, 0, 8);
    grid->addWidget(make.label(QStringLiteral("免稅額")), 1, 5, Qt::AlignRight);
    grid->addWidget(taxFree, 1, 6);
    grid->addWidget(make.label(QStringLiteral("總計")), 1, 7, Qt::AlignRight);
    grid->addWidget(total, 1, 8);
    grid->addLayout(row({percentage, make.label(QStringLiteral("%"))}), 2, 5, 1, 2, Qt::AlignRight);
    grid->addWidget(make.label(QStringLiteral("折扣")), 2, 7, Qt::AlignRight);
    grid->addWidget(discount, 2, 8);
    grid->addWidget(make.label(QStringLiteral("折讓")), 3, 5, Qt::AlignRight);
    grid->addWidget(allowance, 3, 6);
    grid->addWidget(make.label(QStringLiteral("應付")), 3, 7, Qt::AlignRight);
    grid->addWidget(payable, 3, 8);
    // The only column with a stretch: spare width goes to the note, the invoice number and the
    // date, and the totals stay compact.
    grid->setColumnStretch(3, 1);

    // The form runs the command, so that a failure takes the form's error path instead of leaving
    // the slot.
    connect(dateChange, &QToolButton::clicked, this,
            [this] { m_form.runCommand([this] { m_logic.SpeedButton5Click(); }); });

    m_keyDownControls = {invoice, accDate, allowance};
}

void DrovemarleFooterPanel::bindViewState()
{
    billform::DrovemarleViewState &view = m_logic.viewState();
    auto showProductCode = [this](int index) {
        // An index from 0 to 3 finds its button, and checking that one unchecks the others. Any
        // other index, such as -1, finds none and falls through to clearing the whole group.
        if (QAbstractButton *b = m_productCode->button(index)) {
            b->setChecked(true);
            return;
        }
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for the loop. It must be set again afterwards, or several codes could be chosen at once.
        m_productCode->setExclusive(false);
        for (QAbstractButton *b : m_productCode->buttons())
            b->setChecked(false);
        m_productCode->setExclusive(true);
    };
    // The signals report later changes only, so the present state is shown by hand first, here and
    // for each control below.
    showProductCode(view.productCodeIndex());
    connect(&view, &billform::DrovemarleViewState::productCodeIndexChanged, this, showProductCode);
    // idClicked follows clicks and not setChecked, so showing an index does not write it back.
    connect(m_productCode, &QButtonGroup::idClicked, &view,
            &billform::DrovemarleViewState::setProductCodeIndex);

    auto *accDate = findChild<platform::DBDateEdit *>(QStringLiteral("bsSkinDBDateEdit2"));
    accDate->setOwnDateText(view.accDatePickerText());
    connect(&view, &billform::DrovemarleViewState::accDatePickerTextChanged, accDate,
            &platform::DBDateEdit::setOwnDateText);
    connect(accDate, &platform::DBDateEdit::ownDateEdited, &view,
            &billform::DrovemarleViewState::setAccDatePickerText);

    auto *accLink = findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    accLink->setChecked(view.accLinkChecked());
    accLink->setEnabled(view.accLinkEnabled());
    connect(&view, &billform::DrovemarleViewState::accLinkCheckedChanged, accLink, &QCheckBox::setChecked);
    connect(&view, &billform::DrovemarleViewState::accLinkEnabledChanged, accLink, &QWidget::setEnabled);
    // toggled also fires when the view state sets the box. The value then written back is the one
    // just received, and setChecked with an unchanged value emits nothing, so the round trip ends
    // there.
    connect(accLink, &QCheckBox::toggled, &view, &billform::DrovemarleViewState::setAccLinkChecked);

    auto *lastInput = findChild<QComboBox *>(QStringLiteral("bsSkinComboBox1"));
    auto showItems = [lastInput, &view](const QStringList &items) {
        // Refilling moves the current index: from 2, clear makes it -1 and addItems makes it 0.
        // Unblocked, both would be written to the view state, and the index read back from it
        // below would be 0 instead of 2.
        const QSignalBlocker quiet(lastInput);
        lastInput->clear();
        lastInput->addItems(items);
        lastInput->setCurrentIndex(view.lastInputColumnIndex());
    };
    showItems(view.lastInputColumnItems());
    connect(&view, &billform::DrovemarleViewState::lastInputColumnItemsChanged, lastInput, showItems);
    connect(&view, &billform::DrovemarleViewState::lastInputColumnIndexChanged, lastInput,
            [lastInput](int index) {
                // Blocked so that an index coming from the view state is not reported back as a
                // choice made in the box.
                const QSignalBlocker quiet(lastInput);
                lastInput->setCurrentIndex(index);
            });
    // Both updates above are silent, so what arrives here is a change made in the box itself.
    connect(lastInput, &QComboBox::currentIndexChanged, &view,
            &billform::DrovemarleViewState::setLastInputColumnIndex);
}
