// The bill form's widgets: creation, regions, grid, menus, keys and the logic's requests.
#include "billform/ui/TFormDrovemarle.h"

#include "billform/CompanionCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/LineGridColumns.h"
#include "billform/ui/BandMouseTracker.h"
#include "billform/ui/DialogQueryDialogs.h"
#include "billform/ui/DrovemarleFooterPanel.h"
#include "billform/ui/DrovemarleHeaderPanel.h"
#include "billform/ui/DrovemarleMenus.h"
#include "billform/ui/DrovemarleVoucherPage.h"
#include "billform/ui/FormFont.h"
#include "billform/ui/FormKeyRules.h"
#include "dialogs/ui/FocusReturn.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"
#include "platform/dbwidgets/DBLookupCombo.h"
#include "platform/dbwidgets/DBRadioGroup.h"
#include "platform/desktop/DetachedProgramStarter.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/QLibraryCaller.h"
#include "records/BillDataSets.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kClientWidth = 804;
constexpr int kClientHeight = 509;
constexpr int kQuickPage = 1;
constexpr int kGridHintMs = 5000;

using Logic = billform::DrovemarleFormLogic;

} // namespace

TFormDrovemarle::TFormDrovemarle(QWidget *parent) : TFormBaseData(parent)
{
    create();
}

TFormDrovemarle::TFormDrovemarle(platform::Prompter &prompter, QWidget *parent)
    : TFormBaseData(prompter, parent)
{
    create();
}

namespace {

// The companion libraries' windows open over the form's window; once one has closed, the keyboard
// is back in the form on the control that had it.
class FocusReturningLibraryCaller : public platform::LibraryCaller
{
public:
    explicit FocusReturningLibraryCaller(QWidget *form) : m_form(form) {}
    void call(const QString &libraryPath, const char *procedure) override
    {
        dialogs::FocusReturn back(m_form);
        m_libraries.call(libraryPath, procedure);
    }
    std::optional<QString> callMaintenance(const QString &libraryPath) override
    {
        dialogs::FocusReturn back(m_form);
        return m_libraries.callMaintenance(libraryPath);
    }

private:
    QWidget *m_form;
    platform::QLibraryCaller m_libraries;
};

// The report and send-check programs open windows of their own beside the form. Once such a
// program has ended, the keyboard comes back to the form on the control that had it when the
// program was started, unless a window of this program has it by then: on a display without a
// window manager nobody else would hand it back. The end is seen through a process file
// descriptor, which becomes readable when the process has exited.
class FocusReturningProgramStarter : public platform::ProgramStarter
{
public:
    FocusReturningProgramStarter(QWidget *form, const QString &hostDir) : m_form(form), m_starter(hostDir) {}
    void startProgram(const QString &program, const QStringList &arguments) override
    {
        QPointer<QWidget> window = m_form->window();
        QWidget *focused = QApplication::focusWidget();
        QPointer<QWidget> control = focused && window->isAncestorOf(focused) ? focused : window->focusWidget();
        const qint64 pid = m_starter.start(program, arguments);
        if (pid <= 0)
            return;
        const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        if (fd < 0)
            return;
        auto *ended = new QSocketNotifier(fd, QSocketNotifier::Read, m_form);
        QObject::connect(ended, &QObject::destroyed, [fd] { ::close(fd); });
        QObject::connect(ended, &QSocketNotifier::activated, ended, [ended, window, control] {
            ended->setEnabled(false);
            ended->deleteLater();
            if (QApplication::activeWindow() || QApplication::activeModalWidget() || !window ||
                !window->isVisible())
                return;
            window->activateWindow();
            if (control && control->isVisible() && control->isEnabled())
                control->setFocus(Qt::ActiveWindowFocusReason);
        });
    }

private:
    QWidget *m_form;
    platform::DetachedProgramStarter m_starter;
};

} // namespace

TFormDrovemarle::~TFormDrovemarle()
{
    delete m_keyRules;
    m_keyRules = nullptr;
    destroyContents();
}

void TFormDrovemarle::create()
{
    // The creation step first: when it throws, no widget has been bound to anything.
    auto logic = std::make_unique<Logic>(platform::HostDirectory::path(), prompter());
    m_logic = logic.get();
    attachLogic(std::move(logic));
    // The lookup dialogs of the query commands and the header rules, through the form's prompter.
    m_logic->setQueryDialogs(new billform::DialogQueryDialogs(prompter(), this));
    m_libraryCaller = std::make_unique<FocusReturningLibraryCaller>(this);
    m_logic->companions().setLibraryCaller(*m_libraryCaller);
    // An order by a grid title that must read the rest of the lines shows its progress here.
    m_progress = std::make_unique<baseform::QtProgressReport>(this);
    m_logic->setProgressReport(m_progress.get());
    m_programStarter = std::make_unique<FocusReturningProgramStarter>(this, platform::HostDirectory::path());
    m_logic->companions().setProgramStarter(*m_programStarter);

    setObjectName(Logic::componentName());
    setFont(FormFont::font());
    setWindowTitle(m_logic->viewState().caption());
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    m_menus = new DrovemarleMenus(*m_logic, *this, this);
    buildTopBand();
    buildPages();
    buildAction1();
    buildKeyRules();
    bindLogic();
}

// --- Top band -----------------------------------------------------------------------------------

void TFormDrovemarle::buildTopBand()
{
    QWidget *band = topBand();
    QHBoxLayout *layout = topBandLayout();

    // The query menu: a small button over the upper part of "查詢F1".
    QAbstractButton *search = button(Button::Search);
    auto *queryMenu = new QToolButton(search);
    queryMenu->setObjectName(QStringLiteral("bsSkinMenuSpeedButton2"));
    queryMenu->setArrowType(Qt::DownArrow);
    queryMenu->setAutoRaise(true);
    queryMenu->setFocusPolicy(Qt::NoFocus);
    queryMenu->setPopupMode(QToolButton::InstantPopup);
    queryMenu->setMenu(m_menus->queryMenu());
    m_queryMenuButton = queryMenu;
    search->installEventFilter(this);
    placeQueryMenuButton();

    auto *period = new QWidget(band);
    period->setObjectName(QStringLiteral("PeriodPanel"));
    auto *periodLayout = new QVBoxLayout(period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->setSpacing(0);
    auto *month = new QToolButton(period);
    month->setObjectName(QStringLiteral("bsSkinMenuSpeedButton1"));
    month->setText(QStringLiteral("年月選擇"));
    month->setFocusPolicy(Qt::NoFocus);
    month->setAutoRaise(true);
    month->setPopupMode(QToolButton::InstantPopup);
    month->setMenu(m_menus->monthMenu());
    auto *periodLabel = new QLabel(m_logic->viewState().periodText(), period);
    periodLabel->setObjectName(QStringLiteral("bsSkinStdLabel15"));
    periodLabel->setAlignment(Qt::AlignCenter);
    connect(&m_logic->viewState(), &billform::DrovemarleViewState::periodTextChanged, periodLabel,
            &QLabel::setText);
    periodLayout->addWidget(month);
    periodLayout->addWidget(periodLabel);
    layout->addWidget(period);

    auto *buyClass = new platform::DBRadioGroup(&m_logic->DataSource1(), QStringLiteral("BUY_CLASS"), band);
    buyClass->setObjectName(QStringLiteral("bsSkinDBRadioGroup4"));
    buyClass->setTitle(QStringLiteral("進退單別"));
    buyClass->setColumns(2);
    buyClass->setItems({QStringLiteral("聯採"), QStringLiteral("自進")},
                       {QStringLiteral("U"), QStringLiteral("S")});
    buyClass->setReadOnly(true);
    buyClass->layout()->setContentsMargins(6, 0, 6, 0);
    for (QRadioButton *b : buyClass->buttons())
        b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(buyClass);
    layout->addStretch(1);

    band->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(band, &QWidget::customContextMenuRequested, this,
            [this, band](const QPoint &pos) { m_menus->bandMenu()->popup(band->mapToGlobal(pos)); });
    // Every move over the band publishes, over its buttons, the period and the group too.
    new BandMouseTracker(band, [this] { runCommand([this] { m_logic->bandMouseMove(); }); });
    button(Button::Close)->installEventFilter(this);
}

void TFormDrovemarle::placeQueryMenuButton()
{
    const QWidget *search = m_queryMenuButton->parentWidget();
    m_queryMenuButton->setGeometry(search->width() - 14, 0, 14, 12);
    m_queryMenuButton->raise();
}

// --- Pages --------------------------------------------------------------------------------------

void TFormDrovemarle::buildPages()
{
    auto *layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 2, 0, 2);
    m_pages = new QTabWidget(clientPanel());
    m_pages->setObjectName(QStringLiteral("bsSkinPageControl1"));
    m_pages->setFocusPolicy(Qt::NoFocus);
    m_pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pages);

    m_pages->addTab(buildWorkingPage(), QStringLiteral("基本模式(&X)"));
    auto *quick = new QWidget(m_pages);
    quick->setObjectName(QStringLiteral("QuickPage"));
    m_pages->addTab(quick, QStringLiteral("便捷模式(&Y)"));
    m_pages->setTabVisible(kQuickPage, false);
    m_pages->addTab(new DrovemarleVoucherPage(m_logic->viewState(), m_pages), QStringLiteral("傳票資料"));
    m_pages->setCurrentIndex(0);

    // Clicking "傳票資料" hides the control that had the keyboard; coming back gives it back, so
    // the form's keys answer without a click into it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_pages->widget(0)->isAncestorOf(now))
            m_workingFocus = now;
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = m_pages->widget(index);
        if (!page)
            return;
        if (index == 0 && m_workingFocus && m_workingFocus->isVisible() && m_workingFocus->isEnabled()) {
            m_workingFocus->setFocus(Qt::OtherFocusReason);
            return;
        }
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !isAncestorOf(focus) || !focus->isVisible())
            page->setFocus(Qt::OtherFocusReason);
    });
}

QWidget *TFormDrovemarle::buildWorkingPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("WorkingPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The focus goes through the panels in the order they are made: header, grid, footer.
    m_header = new DrovemarleHeaderPanel(*m_logic, *this, page);
    buildLineGrid(page);
    m_footer = new DrovemarleFooterPanel(*m_logic, *this, page);
    layout->addWidget(m_header);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    return page;
}

void TFormDrovemarle::buildLineGrid(QWidget *page)
{
    m_grid = new platform::DBGrid(&m_logic->dataSets().DS_InstorageSub, page);
    m_grid->setObjectName(QStringLiteral("bsSkinDBGrid1"));
    QList<platform::DBGridColumn> columns;
    for (const billform::LineGridColumn &c : billform::LineGridColumns::columns())
        columns.append({c.fieldName, QString(), c.width, c.readOnly, c.ellipsis});
    m_grid->setColumns(columns);
    // Rows as high as a line of text needs, so that the lines of a bill show on a small form.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    // The hint's lines are separated by carriage returns; a tool tip breaks lines at line feeds.
    auto showHint = [this](QString hint) {
        m_grid->setHint(hint.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    };
    showHint(m_logic->viewState().gridHint());
    connect(&m_logic->viewState(), &billform::DrovemarleViewState::gridHintChanged, m_grid, showHint);
    m_grid->setHintDuration(kGridHintMs);
    connect(m_grid, &platform::DBGrid::mouseMoved, this, [this] {
        const platform::Field *current = m_grid->currentField();
        const QString field = current ? current->fieldName() : QString();
        runCommand([this, field] { m_logic->bsSkinDBGrid1MouseMove(field); });
    });
    connect(m_grid, &platform::DBGrid::keyPressed, this, [this](QKeyEvent *event) {
        if (gridKeyPressed(event))
            m_grid->dropKey();
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menus->lineMenu()->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(m_grid, &platform::DBGrid::editButtonClicked, this, &TFormDrovemarle::gridEditButtonClicked);
    connect(m_grid, &platform::DBGrid::titleClicked, this, [this](int column) {
        const QString field = m_grid->column(column).fieldName;
        runCommand([this, field] { m_logic->bsSkinDBGrid1TitleClick(field); });
    });
    buildReturnChecks();
}

QColor TFormDrovemarle::returnCheckTint()
{
    return QColor(255, 204, 204);
}

// The return checks' findings: the quantity cell of a line beyond a limit is tinted, and the
// status line says what the line posted last exceeds.
void TFormDrovemarle::buildReturnChecks()
{
    const billform::DrovemarleViewState &view = m_logic->viewState();
    platform::ClientDataSet &lines = m_logic->dataSets().CDS_InstorageSub;
    const platform::Field *qty = lines.fieldByName(QStringLiteral("V_QTY"));
    const platform::Field *prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
    const platform::Field *stockId = lines.fieldByName(QStringLiteral("STOCK_ID"));
    m_grid->gridModel()->setCellBackground([this, &view, &lines, qty, prodId, stockId](int row, int column) {
        if (m_grid->columnField(column) != qty)
            return QVariant();
        if (!view.quantityOverLimit(lines.viewValue(row, prodId).toString(),
                                    lines.viewValue(row, stockId).toString()))
            return QVariant();
        return QVariant(QBrush(returnCheckTint()));
    });
    auto *panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("ReturnCheckPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(4, 1, 4, 1);
    addStatusPanel(panel);
    connect(&view, &billform::DrovemarleViewState::returnFindingsChanged, this, [this, panel, &view] {
        panel->setText(view.returnCheckText());
        m_grid->viewport()->update();
    });
}

// The logic decides which menu the cell's button opens (popupRequested).
void TFormDrovemarle::gridEditButtonClicked(int column)
{
    const QString field = m_grid->column(column).fieldName;
    runCommand([this, field] { m_logic->bsSkinDBGrid1EditButtonClick(field); });
}

// The key handler the grid shares with six header boxes sees the keys that type a character, as
// Enter does; key strokes sent by the desktop carry no character and pass it by.
bool TFormDrovemarle::gridKeyPressed(QKeyEvent *event)
{
    QChar typed;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QLatin1Char('\r');
    else if (!event->text().isEmpty())
        typed = event->text().at(0);
    if (typed.isNull())
        return false;
    const int column = m_grid->currentColumn();
    bool held = false;
    runCommand([this, typed, column, &held] { held = m_logic->bsSkinDBGrid1KeyPress(typed, column); });
    return held;
}

// --- Keys ---------------------------------------------------------------------------------------

void TFormDrovemarle::buildAction1()
{
    auto *action1 = new QAction(this);
    action1->setObjectName(QStringLiteral("Action1"));
    action1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action1);
    connect(action1, &QAction::triggered, this, [this] {
        const QWidget *focus = focusWidget();
        auto within = [focus, this](const char *name) {
            const QWidget *control = findChild<QWidget *>(QString::fromLatin1(name));
            return control && focus && (control == focus || control->isAncestorOf(focus));
        };
        Logic::FocusedControl control = Logic::FocusedControl::Other;
        if (within("wwDBLookupCombo1"))
            control = Logic::FocusedControl::SupplierCombo;
        else if (within("wwDBLookupCombo3"))
            control = Logic::FocusedControl::EmployeeCombo;
        else if (within("wwDBLookupCombo2"))
            control = Logic::FocusedControl::DepartmentCombo;
        else if (focus == m_grid) // the grid itself, not a cell editor in it
            control = Logic::FocusedControl::LineGrid;
        runCommand([this, control] { m_logic->Action1Execute(control); });
    });
}

void TFormDrovemarle::buildKeyRules()
{
    // Ctrl+F4 closes the form as "關閉" does.
    auto *closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("ActionCloseForm"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    closeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, button(Button::Close), &QAbstractButton::click);

    m_keyRules = new FormKeyRules(this, [this](bool forward) { selectNext(forward); });
    m_keyRules->keepEnterIn(m_grid);
    for (QWidget *control : m_header->keyDownControls() + m_footer->keyDownControls())
        m_keyRules->addKeyDownControl(control);
    for (QWidget *control : m_header->gridKeyControls())
        control->installEventFilter(this);
    buildCommandKeys();
}

// The commands that have no key of their own in the toolbar: each key answers only where it is
// free, so the same key keeps its meaning in the line grid and in a bill being edited.
void TFormDrovemarle::buildCommandKeys()
{
    const auto within = [](const QWidget *control, const QWidget *focus) {
        return control && focus && (control == focus || control->isAncestorOf(focus));
    };

    // The record-moving buttons: outside the grid, while the buttons are enabled (browsing).
    struct Move
    {
        Button button;
        Qt::Key key;
        const char *keyText;
    };
    for (const Move &move :
         {Move{Button::First, Qt::Key_Home, "Ctrl+Home"}, Move{Button::Prior, Qt::Key_PageUp, "Ctrl+PgUp"},
          Move{Button::Next, Qt::Key_PageDown, "Ctrl+PgDown"}, Move{Button::Last, Qt::Key_End, "Ctrl+End"}}) {
        QAbstractButton *b = button(move.button);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->toolTip(), QLatin1String(move.keyText)));
        const Button which = move.button;
        m_keyRules->addCommandKey(QKeyCombination(Qt::ControlModifier, move.key),
                                  [this, which, within](QWidget *focus) {
                                      if (within(m_grid, focus) || !button(which)->isEnabled())
                                          return false;
                                      clickButton(which);
                                      return true;
                                  });
    }

    // The month menu "年月選擇": Alt+M, anywhere in the form; it opens under its button.
    auto *month = findChild<QToolButton *>(QStringLiteral("bsSkinMenuSpeedButton1"));
    month->setToolTip(QStringLiteral("年月選擇 (Alt+M)"));
    m_keyRules->addCommandKey(QKeyCombination(Qt::AltModifier, Qt::Key_M), [this, month](QWidget *) {
        if (!month->isVisible())
            return false;
        m_menus->monthMenu()->popup(month->mapToGlobal(QPoint(0, month->height())));
        return true;
    });

    // The header's searches that open on a double click or a box button: F3 in the box.
    QWidget *supplier = findChild<QWidget *>(QStringLiteral("wwDBLookupCombo1"));
    m_keyRules->addCommandKey(QKeyCombination(Qt::NoModifier, Qt::Key_F3),
                              [this, supplier, within](QWidget *focus) {
                                  if (!within(supplier, focus))
                                      return false;
                                  runCommand([this] { m_logic->headerRules().searchSupplier(); });
                                  return true;
                              });
    QWidget *project = findChild<QWidget *>(QStringLiteral("bsSkinDBEdit14"));
    m_keyRules->addCommandKey(QKeyCombination(Qt::NoModifier, Qt::Key_F3),
                              [this, project, within](QWidget *focus) {
                                  if (!within(project, focus))
                                      return false;
                                  runCommand([this] { m_logic->bsSkinDBEdit14ButtonClick(); });
                                  return true;
                              });
}

QSize TFormDrovemarle::sizeHint() const
{
    return QSize(kClientWidth, kClientHeight).expandedTo(minimumSizeHint());
}

void TFormDrovemarle::selectNext(bool forward)
{
    focusNextPrevChild(forward);
}

// --- The logic's requests -----------------------------------------------------------------------

void TFormDrovemarle::bindLogic()
{
    connect(&m_logic->viewState(), &billform::DrovemarleViewState::captionChanged, this,
            &QWidget::setWindowTitle);
    // A request made while a control is being left comes in the middle of a focus move, which
    // would win over it; it is carried out once that move is done.
    connect(m_logic, &Logic::focusRequested, this, [this](const QString &name) {
        QPointer<QWidget> control = findChild<QWidget *>(name);
        if (!control)
            return;
        if (!m_header->leavingControl())
            control->setFocus(Qt::OtherFocusReason);
        else
            QTimer::singleShot(0, control, [control] {
                if (control)
                    control->setFocus(Qt::OtherFocusReason);
            });
    });
    // Dropped down once the event that asked for it is done, since a popup opened from inside a
    // focus change would be closed again by it.
    connect(m_logic, &Logic::dropDownRequested, this, [this](const QString &name) {
        QPointer<QComboBox> box = findChild<QComboBox *>(name);
        if (box)
            QTimer::singleShot(0, box, [box] {
                if (box && box->isVisible())
                    box->showPopup();
            });
    });
    connect(m_logic, &Logic::freeRequested, this, &TFormDrovemarle::releaseForm);
    // A long import shows each line as it comes in, before control returns to the event loop.
    connect(m_logic, &Logic::repaintRequested, this, [this] { repaint(); });
    // A menu asked for from the keyboard opens under the grid's current cell, else at the mouse.
    connect(m_logic, &Logic::popupRequested, this, [this](const QString &name) {
        QMenu *menu = findChild<QMenu *>(name);
        if (!menu)
            return;
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == m_grid || m_grid->isAncestorOf(focus)) && m_grid->currentIndex().isValid()) {
            const QRect cell = m_grid->visualRect(m_grid->currentIndex());
            menu->popup(m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
        } else {
            menu->popup(QCursor::pos());
        }
    });
}

void TFormDrovemarle::closeStep()
{
    runCommand([this] { m_logic->FormClose(); });
}

bool TFormDrovemarle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button(Button::Close) && event->type() == QEvent::MouseButtonPress)
        runCommand([this] { m_logic->SpeedButtonNMouseDown(); });
    else if (watched == button(Button::Search) && event->type() == QEvent::Resize)
        placeQueryMenuButton();
    else if (event->type() == QEvent::KeyPress && m_header &&
             m_header->gridKeyControls().contains(qobject_cast<QWidget *>(watched)) &&
             gridKeyPressed(static_cast<QKeyEvent *>(event)))
        return true;
    return TFormBaseData::eventFilter(watched, event);
}
