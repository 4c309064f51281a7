// The bill form's header panel.
#include "billform/ui/DrovemarleHeaderPanel.h"

#include "baseform/ui/TFormBaseData.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/HeaderRules.h"
#include "billform/ui/ControlFactory.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBLookupCombo.h"
#include "platform/dbwidgets/DBRadioGroup.h"
#include "platform/dbwidgets/MaskEdit.h"
#include "records/BillDataSets.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>

namespace {

using Tab = ControlFactory::Tab;
using Column = platform::DBLookupCombo::Column;

// A radio group that lies in a row of the panel: no frame, no title of its own (its label is
// beside it), the buttons side by side.
void flatten(platform::DBRadioGroup *group)
{
    group->setFlat(true);
    group->setStyleSheet(
        QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; } QRadioButton { spacing: 2px; }"));
    // The style sheet covers the group's own box; the layout inside has separate margins, which
    // would push the buttons off the line of the label beside them.
    group->layout()->setContentsMargins(0, 0, 0, 0);
}

// Puts widgets side by side in one grid cell. stretchAfter is the zero-based place of the widget
// that takes the spare width: in the bill-number row, 1 gives it to billNo, since the label has
// place 0. The default -1 matches no place, so no widget is favoured.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int stretchAfter = -1)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    int i = 0;
    for (QWidget *w : widgets) {
        layout->addWidget(w, i == stretchAfter ? 1 : 0);
        ++i;
    }
    return layout;
}

} // namespace

// build makes the controls and joins them to the commands and header rules; bindViewState then
// ties the unbound ones, and the lists of two combo boxes, to the view state. The order is fixed,
// because bindViewState uses m_maskEdit and finds the others by the object names set in build,
// without testing for nullptr. Renaming a control means changing both places. The logic and the
// form are held by reference and must outlive the panel's use of them.
DrovemarleHeaderPanel::DrovemarleHeaderPanel(billform::DrovemarleFormLogic &logic, TFormBaseData &form,
                                             QWidget *parent)
    : QFrame(parent), m_logic(logic), m_form(form)
{
    setObjectName(QStringLiteral("HeaderPanel"));
    setFrameShape(QFrame::StyledPanel);
    build();
    bindViewState();
}

void DrovemarleHeaderPanel::build()
{
    data::BillDataSets &sets = m_logic.dataSets();
    const ControlFactory make(this, &m_logic.DataSource1());
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    // Controls are made in their tab order, which is the order Tab follows; those Tab passes over
    // have their places too, so that Enter and Esc move on from them where they should.

    // The bill date: typed into MaskEdit1, which lies over the date edit and leaves its calendar
    // button free.
    m_dateBox = new QWidget(this);
    m_dateBox->setObjectName(QStringLiteral("BillDateBox"));
    // Skip, because the mask edit lying over it is the tab stop for the same date; a click still
    // reaches the date edit.
    auto *dateEdit = make.dateEdit("bsSkinDBDateEdit1", "BILL_DATE", Tab::Skip);
    // The factory was given the panel as parent. Inside the box the date edit and the mask edit
    // are siblings in the same coordinates, which placeMaskOverDate and its raise call depend on.
    dateEdit->setParent(m_dateBox);
    auto *maskEdit = new platform::MaskEdit(QStringLiteral("!0000/99/99;1;_"), m_dateBox);
    maskEdit->setObjectName(QStringLiteral("MaskEdit1"));
    m_dateEdit = dateEdit;
    m_maskEdit = maskEdit;
    // No layout manages the two edits, so the box cannot learn its size from them. Without this
    // minimum the grid could squeeze it to nothing.
    m_dateBox->setMinimumSize(ControlFactory::dateWidth(dateEdit), dateEdit->sizeHint().height());
    // The edits are placed by hand whenever the box changes size, and the filter is how the panel
    // hears of it.
    m_dateBox->installEventFilter(this);

    auto *billNo = make.edit("bsSkinDBEdit1", "MASTERBILLID", Tab::Skip, true);
    // Wide enough for the day's 10000th bill and for a number with a four-character store code.
    billNo->setMinimumWidth(ControlFactory::textBoxWidth(billNo, QStringLiteral("261218TP010001")));
    auto *findBill = make.sideButton("SpeedButton3", QString(), QStyle::SP_FileDialogContentsView);
    auto *sendCheck =
        make.sideButton("SpeedButton4", QStringLiteral("單據回傳確認"), QStyle::SP_DialogApplyButton);
    auto *sourceOrder = make.comboBox("bsSkinDBComboBox2", "SOURCEID", platform::DBComboBox::Style::Typing);
    sourceOrder->setListCaption(QStringLiteral("單據編號"));

    auto *supplier = make.lookupCombo("wwDBLookupCombo1", "PROVIDER_ID", &sets.CDS_Provider,
                                      {{QStringLiteral("PROVIDER_ID"), 10, QStringLiteral("廠商代號")},
                                       {QStringLiteral("PROVIDER_NAME"), 50, QStringLiteral("廠商名稱")}});
    // Bound to the bill's own source rather than to the supplier list, so the name follows the
    // current bill and not the row the drop-down stands on.
    auto *supplierName = make.edit("bsSkinDBEdit4", "PROVIDER_NAME", Tab::Skip, true);
    auto *closingDay = make.label(QString(), QStringLiteral("Label2"));
    // The label starts empty. Room for two digits and six pixels is kept so that the supplier name
    // beside it does not change width as the day comes and goes.
    closingDay->setMinimumWidth(closingDay->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 6);
    auto *warehouse = make.comboBox("bsSkinDBComboBox1", "STOCK_ID", platform::DBComboBox::Style::PickOnly);

    auto *buyer = make.lookupCombo("wwDBLookupCombo3", "EMPLOYEE_ID", &sets.CDS_Employee,
                                   {{QStringLiteral("EMPLOYEE_ID"), 10, QStringLiteral("人員代號")},
                                    {QStringLiteral("EMPLOYEE_NAME"), 20, QStringLiteral("人員姓名")}});
    auto *buyerName = make.edit("bsSkinDBEdit7", "EMPLOYEE_NAME", Tab::Skip, true);
    // Stores the digit at the same position as the caption: 內含 is stored as 1.
    auto *taxKind = make.radioGroup("bsSkinDBRadioGroup2", "TAX_KIND",
                                    {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")},
                                    {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 3);
    flatten(taxKind);
    // The values list is empty, so the caption itself is stored: picking 宅配 puts that text into
    // FR_FLAG. Rewording a caption would therefore change the data, and bills saved with the old
    // text would match no button.
    auto *returnMode =
        make.radioGroup("bsSkinDBRadioGroup1", "FR_FLAG",
                        {QStringLiteral("自送"), QStringLiteral("宅配"), QStringLiteral("指寄")}, {}, 3);
    flatten(returnMode);

    auto *consignee = new QGroupBox(QStringLiteral("指定寄貨"), this);
    consignee->setObjectName(QStringLiteral("bsSkinGroupBox1"));
    // A checkable QGroupBox disables its children while it is unchecked, so the shipping boxes can
    // be filled in only when the group is ticked.
    consignee->setCheckable(true);
    // A second factory on the same source, with the group as parent: the boxes must be the group's
    // children for its check box to enable and disable them.
    const ControlFactory inGroup(consignee, &m_logic.DataSource1());
    auto *receiver = inGroup.edit("bsSkinDBEdit6", "REC_MEM", Tab::Stop);
    auto *phone = inGroup.edit("bsSkinDBEdit8", "REC_PHONE", Tab::Stop);
    auto *address = inGroup.edit("bsSkinDBEdit9", "REC_ADD", Tab::Stop);
    // One line under the group's caption: receiver, phone, address.
    auto *consigneeRow = new QHBoxLayout(consignee);
    consigneeRow->setContentsMargins(6, 0, 6, 2);
    consigneeRow->setSpacing(3);
    consigneeRow->addWidget(inGroup.label(QStringLiteral("收貨人")));
    consigneeRow->addWidget(receiver, 2);
    consigneeRow->addWidget(inGroup.label(QStringLiteral("電話")));
    consigneeRow->addWidget(phone, 2);
    consigneeRow->addWidget(inGroup.label(QStringLiteral("收貨地址")));
    consigneeRow->addWidget(address, 3);

    auto *project = make.edit("bsSkinDBEdit14", "PROJ_ID", Tab::Skip, true);
    project->setButtonVisible(true); // the only way to set the project
    // A plain line edit, not bound to a field: bindViewState fills it and takes back what is
    // typed.
    auto *projectName = new QLineEdit(this);
    projectName->setObjectName(QStringLiteral("bsSkinEdit1"));
    auto *department = make.lookupCombo("wwDBLookupCombo2", "DEP_NO", &sets.CDS_AccDep,
                                        {{QStringLiteral("DEP_NO"), 10, QStringLiteral("部門代號")},
                                         {QStringLiteral("DEP_NAME"), 20, QStringLiteral("部門名稱")}});
    auto *departmentName = new QLineEdit(this);
    departmentName->setObjectName(QStringLiteral("bsSkinEdit2"));
    // The department name is for display only; its text comes from the view state.
    departmentName->setReadOnly(true);
    ControlFactory::setTab(departmentName, Tab::Skip);

    // The two buttons come last in the tab order.
    auto *handheld = new QPushButton(QStringLiteral("盤點機讀取"), this);
    handheld->setObjectName(QStringLiteral("bsSkinButton1"));
    auto *billCopy = new QPushButton(QStringLiteral("單據覆製"), this);
    billCopy->setObjectName(QStringLiteral("bsSkinButton2"));

    auto *supplierLabel = make.label(QStringLiteral("廠商編號"), QStringLiteral("LabelProvider"));
    // QLabel has no signal for a double click, so eventFilter picks the event up and tells this
    // label from the date box by m_supplierLabel.
    supplierLabel->installEventFilter(this);
    m_supplierLabel = supplierLabel;

    // Rows of the panel; the two buttons end the first two rows, the designated-shipping group
    // takes the lower right.
    grid->addWidget(make.label(QStringLiteral("退貨日期")), 0, 0);
    grid->addWidget(m_dateBox, 0, 1);
    grid->addLayout(row({make.label(QStringLiteral("單據編號")), billNo, findBill, sendCheck}, 1), 0, 2);
    grid->addWidget(make.label(QStringLiteral("採購單號")), 0, 3);
    grid->addWidget(sourceOrder, 0, 4);
    grid->addWidget(billCopy, 0, 5, Qt::AlignLeft);

    grid->addWidget(supplierLabel, 1, 0);
    grid->addWidget(supplier, 1, 1);
    grid->addLayout(row({supplierName, closingDay}, 0), 1, 2);
    grid->addWidget(make.label(QStringLiteral("進貨倉庫")), 1, 3);
    grid->addWidget(warehouse, 1, 4);
    grid->addWidget(handheld, 1, 5, Qt::AlignLeft);

    grid->addWidget(make.label(QStringLiteral("採購人員")), 2, 0);
    grid->addWidget(buyer, 2, 1);
    grid->addWidget(buyerName, 2, 2);
    grid->addWidget(make.label(QStringLiteral("稅別")), 2, 3);
    grid->addWidget(taxKind, 2, 4);
    grid->addLayout(row({make.label(QStringLiteral("退貨方式")), returnMode}, 1), 2, 5);

    grid->addWidget(make.label(QStringLiteral("專案代號")), 3, 0);
    grid->addWidget(project, 3, 1);
    grid->addWidget(projectName, 3, 2);
    grid->addWidget(consignee, 3, 3, 2, 3);

    grid->addWidget(make.label(QStringLiteral("部門代號")), 4, 0);
    grid->addWidget(department, 4, 1);
    grid->addWidget(departmentName, 4, 2);
    // Columns 2 and 5 share the spare width equally; the others stay near the width their controls
    // ask for.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    // Commands.
    connect(findBill, &QToolButton::clicked, this,
            [this] { m_form.runCommand([this] { m_logic.SpeedButton3Click(); }); });
    connect(sendCheck, &QToolButton::clicked, this,
            [this] { m_form.runCommand([this] { m_logic.SpeedButton4Click(); }); });
    connect(billCopy, &QPushButton::clicked, this,
            [this] { m_form.runCommand([this] { m_logic.bsSkinButton2Click(); }); });
    connect(handheld, &QPushButton::clicked, this,
            [this] { m_form.runCommand([this] { m_logic.bsSkinButton1Click(); }); });
    connect(project, &platform::DBEdit::buttonClicked, this,
            [this] { m_form.runCommand([this] { m_logic.bsSkinDBEdit14ButtonClick(); }); });

    // The header rules, each through the form's one error path.
    billform::HeaderRules &rules = m_logic.headerRules();
    // Turns a handler into a slot that takes no arguments, so whatever the signal carries is
    // dropped. The handler is captured by copy because it is called long after build has returned.
    // Handlers may capture rules by reference, since it names an object that lives outside build.
    const auto run = [this](auto handler) { return [this, handler] { m_form.runCommand(handler); }; };
    // A control's exit rule runs while the focus moves on; the form defers its focus requests
    // until that move is done.
    const auto leave = [this](auto handler) {
        return [this, handler] {
            // m_leaving is true just while the exit rule runs, and it is put back on every way
            // out, an exception included. The former value is restored rather than plain false, so
            // if one exit sets off another, the inner one leaves the flag true for the outer.
            const QScopedValueRollback<bool> leaving(m_leaving, true);
            m_form.runCommand(handler);
        };
    };
    connect(maskEdit, &platform::MaskEdit::exited, this, leave([&rules] { rules.MaskEdit1Exit(); }));
    // The date is read when the signal comes, not when it is joined. An edit goes to the header
    // rules, while leaving the control goes to the logic itself.
    connect(dateEdit, &platform::DBDateEdit::edited, this,
            run([&rules, dateEdit] { rules.bsSkinDBDateEdit1Change(dateEdit->date()); }));
    connect(dateEdit, &platform::DBDateEdit::exited, this,
            leave([this, dateEdit] { m_logic.bsSkinDBDateEdit1Exit(dateEdit->date()); }));
    connect(supplier, &platform::DBLookupCombo::exited, this,
            leave([&rules] { rules.wwDBLookupCombo1Exit(); }));
    // Uses run and not leave: the focus is not moving away on a double click, so focus requests
    // need not wait.
    connect(supplier, &platform::DBLookupCombo::doubleClicked, this,
            run([&rules] { rules.wwDBLookupCombo1DblClick(); }));
    connect(supplier, &platform::DBLookupCombo::beforeDropDown, this,
            run([&rules] { rules.wwDBLookupCombo1BeforeDropDown(); }));
    connect(buyer, &platform::DBLookupCombo::beforeDropDown, this,
            run([&rules] { rules.wwDBLookupCombo3BeforeDropDown(); }));
    connect(department, &platform::DBLookupCombo::beforeDropDown, this,
            run([&rules] { rules.wwDBLookupCombo2BeforeDropDown(); }));
    connect(returnMode, &platform::DBRadioGroup::changed, this,
            run([&rules] { rules.bsSkinDBRadioGroup1Change(); }));

    // The two lists have no control in common. The tax and return groups, the department name and
    // the buttons are in neither, so a new control gets key handling from the lists only if it is
    // added to one of them.
    m_keyDownControls = {dateEdit, billNo,     supplier, supplierName, sourceOrder,
                         project,  department, maskEdit, projectName};
    m_gridKeyControls = {buyerName, buyer, warehouse, receiver, phone, address};
}

void DrovemarleHeaderPanel::bindViewState()
{
    billform::DrovemarleViewState &view = m_logic.viewState();
    // The cast is unchecked and holds because build stores a platform::MaskEdit in m_maskEdit.
    auto *maskEdit = static_cast<platform::MaskEdit *>(m_maskEdit);
    // The change signals report later changes only, so the present state is put in first, here and
    // in the bindings below.
    maskEdit->setValue(view.maskEdit1Text());
    connect(&view, &billform::DrovemarleViewState::maskEdit1TextChanged, maskEdit,
            [maskEdit](const QString &text) {
                // Typed text goes to the view state and can come back as a change while the user
                // is still typing. It then equals the box's value and is left alone.
                if (text != maskEdit->value())
                    maskEdit->setValue(text);
            });
    // textEdited follows the user's typing and not text set by code. The box's value is stored
    // rather than the signal's text, so that the comparison above sets like against like.
    connect(maskEdit, &QLineEdit::textEdited, &view,
            [&view, maskEdit] { view.setMaskEdit1Text(maskEdit->value()); });

    auto *warehouse = findChild<platform::DBComboBox *>(QStringLiteral("bsSkinDBComboBox1"));
    warehouse->setItems(view.warehouseItems());
    connect(&view, &billform::DrovemarleViewState::warehouseItemsChanged, warehouse,
            &platform::DBComboBox::setItems);

    auto *sourceOrder = findChild<platform::DBComboBox *>(QStringLiteral("bsSkinDBComboBox2"));
    sourceOrder->setItems(view.sourceOrderItems());
    connect(&view, &billform::DrovemarleViewState::sourceOrderItemsChanged, sourceOrder,
            &platform::DBComboBox::setItems);

    auto *closingDay = findChild<QLabel *>(QStringLiteral("Label2"));
    closingDay->setText(view.closingDayText());
    connect(&view, &billform::DrovemarleViewState::closingDayTextChanged, closingDay, &QLabel::setText);

    auto *projectName = findChild<QLineEdit *>(QStringLiteral("bsSkinEdit1"));
    projectName->setText(view.projectName());
    connect(&view, &billform::DrovemarleViewState::projectNameChanged, projectName,
            [projectName](const QString &t) {
                // setText moves the cursor to the end. Without the test, an X typed after the A of
                // ABC would give AXBC and throw the cursor behind the C.
                if (t != projectName->text())
                    projectName->setText(t);
            });
    connect(projectName, &QLineEdit::textEdited, &view, &billform::DrovemarleViewState::setProjectName);

    auto *departmentName = findChild<QLineEdit *>(QStringLiteral("bsSkinEdit2"));
    departmentName->setText(view.departmentName());
    // One way only: the box is read-only, so there is nothing to write back and no typing to
    // protect from setText.
    connect(&view, &billform::DrovemarleViewState::departmentNameChanged, departmentName,
            &QLineEdit::setText);

    auto *handheld = findChild<QPushButton *>(QStringLiteral("bsSkinButton1"));
    handheld->setEnabled(view.handheldEnabled());
    connect(&view, &billform::DrovemarleViewState::handheldEnabledChanged, handheld, &QWidget::setEnabled);
    auto *billCopy = findChild<QPushButton *>(QStringLiteral("bsSkinButton2"));
    billCopy->setEnabled(view.billCopyEnabled());
    connect(&view, &billform::DrovemarleViewState::billCopyEnabledChanged, billCopy, &QWidget::setEnabled);

    auto *consignee = findChild<QGroupBox *>(QStringLiteral("bsSkinGroupBox1"));
    consignee->setChecked(view.consigneeChecked());
    connect(&view, &billform::DrovemarleViewState::consigneeCheckedChanged, consignee,
            &QGroupBox::setChecked);
    // Joined after the first setChecked, so showing the initial state writes nothing. Later
    // toggled also fires for changes from the view state; the value written back is then the one
    // just received, and setChecked with an unchanged value emits nothing, which ends the round
    // trip.
    connect(consignee, &QGroupBox::toggled, &view, &billform::DrovemarleViewState::setConsigneeChecked);
}

// Lays the mask edit over the text part of the date edit. In a box of 120 by 24 the date edit gets
// all of it and the mask edit the left 96, which leaves a 24 by 24 square at the right for the
// calendar button.
void DrovemarleHeaderPanel::placeMaskOverDate()
{
    const QRect box = m_dateBox->rect();
    m_dateEdit->setGeometry(box);
    // The calendar button is square at the right end of the date edit.
    m_maskEdit->setGeometry(box.adjusted(0, 0, -box.height(), 0));
    // Where siblings overlap, the topmost gets the clicks. The mask edit must be above the date
    // edit, or a click on the date would land in the wrong one.
    m_maskEdit->raise();
}

// Sees the events of the date box and the supplier label before they do, and adds to their
// handling without replacing it.
bool DrovemarleHeaderPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The box already has its new size when the resize event arrives, so rect() in
    // placeMaskOverDate is up to date.
    if (watched == m_dateBox && event->type() == QEvent::Resize)
        placeMaskOverDate();
    if (watched == m_supplierLabel && event->type() == QEvent::MouseButtonDblClick)
        m_form.runCommand([this] { m_logic.supplierLabelDblClick(); });
    // The base filter returns false, so the event still reaches the box or the label. Returning
    // true would stop it there.
    return QFrame::eventFilter(watched, event);
}
