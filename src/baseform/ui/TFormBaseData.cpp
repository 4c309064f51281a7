// The base data form's widgets: regions, toolbar, actions, status line, show and close.
#include "baseform/ui/TFormBaseData.h"

#include "platform/core/Abort.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBSpeedButton.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Button = TFormBaseData::Button;
using platform::DBSpeedButton;

constexpr int kMarginWidth = 11;

struct ActionInfo
{
    const char *name;
    Button button;
    Qt::Key key;
};

// The buttons missing here (Refresh, the four navigation buttons and Close) have no shortcut.
const ActionInfo kActions[] = {
    {"ActionNew", Button::New, Qt::Key_F5},       {"ActionDelete", Button::Delete, Qt::Key_F6},
    {"ActionEdit", Button::Edit, Qt::Key_F7},     {"ActionPost", Button::Save, Qt::Key_F8},
    {"ActionCancel", Button::Cancel, Qt::Key_F9}, {"ActionSearch", Button::Search, Qt::Key_F1},
    {"ActionPrint", Button::Print, Qt::Key_F2},
};

// Relies on the order of the Button enum: the data buttons are New (0) to Last (9), with Search,
// Print and Close after them.
bool isDataButton(Button button)
{
    return int(button) <= int(Button::Last);
}

// Indexed by the Button value, so the table must keep the enum's order: Save is 3 and gives Post.
// Call it only when isDataButton holds; Search (10) would read past the end.
DBSpeedButton::Action dataActionOf(Button button)
{
    static const DBSpeedButton::Action actions[] = {
        DBSpeedButton::Action::Insert, DBSpeedButton::Action::Delete, DBSpeedButton::Action::Edit,
        DBSpeedButton::Action::Post,   DBSpeedButton::Action::Cancel, DBSpeedButton::Action::Refresh,
        DBSpeedButton::Action::First,  DBSpeedButton::Action::Prior,  DBSpeedButton::Action::Next,
        DBSpeedButton::Action::Last,
    };
    return actions[int(button)];
}

} // namespace

// Only the regions are built here. The toolbar panel stays empty until attachLogic, because the
// data buttons need the logic's DataSource1.
TFormBaseData::TFormBaseData(QWidget *parent)
    : QWidget(parent), m_ownPrompter(this), m_prompter(&m_ownPrompter)
{
    platform::ControlErrors::setPrompter(this, m_prompter);
    buildRegions();
}

TFormBaseData::TFormBaseData(platform::Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_ownPrompter(this), m_prompter(&prompter)
{
    platform::ControlErrors::setPrompter(this, m_prompter);
    buildRegions();
}

TFormBaseData::~TFormBaseData()
{
    // Without this call m_logic, a member, would be destroyed before the QWidget base deletes the
    // children bound to its data source. When a descendant's destructor has already made the call,
    // this one finds nothing left to delete.
    destroyContents();
}

void TFormBaseData::destroyContents()
{
    // Cuts only the connections that end at the form; the status text connection ends at
    // m_statusPanel and goes with that label.
    if (m_logic)
        m_logic->disconnect(this);
    // Children first: the controls are bound to data sources that live in the logic.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Direct children only, since each deletes its own descendants; a recursive list would delete
    // those twice.
    qDeleteAll(children);
    m_topBand = m_toolbarPanel = m_clientPanel = nullptr;
    m_topBandLayout = nullptr;
    m_statusPanel = nullptr;
    m_buttons.fill(nullptr);
    // Actions are QObjects but not widgets, so the search for child widgets did not include them.
    qDeleteAll(m_actions);
    m_actions.clear();
    m_logic.reset();
}

// --- Regions ------------------------------------------------------------------------------------

void TFormBaseData::buildRegions()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("TopBand"));
    band->setFrameShape(QFrame::StyledPanel);
    m_topBand = band;
    m_topBandLayout = new QHBoxLayout(band);
    m_topBandLayout->setContentsMargins(4, 2, 4, 2);
    m_topBandLayout->setSpacing(6);
    m_toolbarPanel = new QWidget(band);
    m_toolbarPanel->setObjectName(QStringLiteral("ToolbarPanel"));
    m_topBandLayout->addWidget(m_toolbarPanel);
    layout->addWidget(band);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftMargin"));
    left->setFixedWidth(kMarginWidth);
    m_clientPanel = new QWidget(this);
    m_clientPanel->setObjectName(QStringLiteral("ClientPanel"));
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("RightMargin"));
    right->setFixedWidth(kMarginWidth);
    middle->addWidget(left);
    // The client panel takes all the spare width, as the margins are fixed; stretch 1 on the
    // middle row does the same for the height.
    middle->addWidget(m_clientPanel, 1);
    middle->addWidget(right);
    layout->addLayout(middle, 1);

    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName(QStringLiteral("bsSkinStatusPanel1"));
    m_statusPanel->setFrameShape(QFrame::StyledPanel);
    m_statusPanel->setFrameShadow(QFrame::Sunken);
    m_statusPanel->setContentsMargins(4, 1, 4, 1);
    m_statusLine = new QHBoxLayout;
    m_statusLine->setContentsMargins(0, 0, 0, 0);
    m_statusLine->setSpacing(0);
    m_statusLine->addWidget(m_statusPanel, 1);
    layout->addLayout(m_statusLine);
}

void TFormBaseData::addStatusPanel(QWidget *panel)
{
    // Stretch 2 against the status text's 1: with one added panel, a 900 pixel line splits into
    // about 300 and 600, as far as the size limits of both allow.
    m_statusLine->addWidget(panel, 2);
}

void TFormBaseData::buildToolbar()
{
    auto *layout = new QHBoxLayout(m_toolbarPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The loop follows the enum, so its order is the toolbar's order and m_buttons can be indexed
    // by the Button value.
    for (int i = 0; i < ButtonCount; ++i) {
        const auto which = Button(i);
        QToolButton *b = nullptr;
        if (isDataButton(which)) {
            auto *data = new DBSpeedButton(dataActionOf(which), &m_logic->DataSource1(), m_toolbarPanel);
            // Cancel and Refresh are never gated, so they get no handler and go straight to their
            // data set action.
            if (which != Button::Cancel && which != Button::Refresh)
                data->setOnClick([this, which](DBSpeedButton &) { runGate(which); });
            b = data;
        } else {
            b = new QToolButton(m_toolbarPanel);
            // Clicking such a button leaves the keyboard focus in the control the user was working
            // in.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QToolButton::clicked, this, [this, which] { clickButton(which); });
        }
        b->setObjectName(baseform::BaseDataFormLogic::componentName(which));
        b->setText(baseform::BaseDataFormLogic::caption(which));
        b->setToolTip(baseform::BaseDataFormLogic::hint(which));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        // As wide as the caption needs: the whole toolbar fits the form's 804 pixels.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
        b->setMinimumHeight(34);
        layout->addWidget(b);
        m_buttons[i] = b;
    }
}

void TFormBaseData::buildActions()
{
    for (const ActionInfo &info : kActions) {
        auto *action = new QAction(baseform::BaseDataFormLogic::caption(info.button), this);
        action->setObjectName(QString::fromLatin1(info.name));
        action->setShortcut(QKeySequence(info.key));
        // The form's keys, wherever the focus is inside it; another child window keeps its own.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const Button which = info.button;
        connect(action, &QAction::triggered, this, [this, which] { clickButton(which); });
        // A shortcut works only for an action added to a widget; being the action's parent is not
        // enough.
        addAction(action);
        m_actions.append(action);
    }
}

// --- Logic --------------------------------------------------------------------------------------

void TFormBaseData::attachLogic(std::unique_ptr<baseform::BaseDataFormLogic> logic)
{
    // The logic must be stored first, because buildToolbar takes DataSource1 from it. Call this
    // once per form: an earlier toolbar or earlier actions are not removed.
    m_logic = std::move(logic);
    buildToolbar();
    buildActions();
    bindLogic();
}

void TFormBaseData::bindLogic()
{
    baseform::BaseDataFormLogic *logic = m_logic.get();
    // The signal reports only later changes, so the current text is copied once by hand.
    m_statusPanel->setText(logic->statusText());
    connect(logic, &baseform::BaseDataFormLogic::statusTextChanged, m_statusPanel, &QLabel::setText);
    connect(logic, &baseform::BaseDataFormLogic::closeRequested, this, &TFormBaseData::closeForm);
    // The window is looked up when the request arrives, so a form put into a child window after
    // attachLogic still minimises that window.
    connect(logic, &baseform::BaseDataFormLogic::minimizeRequested, this,
            [this] { enclosingWindow()->showMinimized(); });
}

void TFormBaseData::runGate(Button button)
{
    baseform::BaseDataFormLogic &logic = *m_logic;
    const bool passed = platform::ErrorBoundary::run(prompter(), [&] {
        switch (button) {
        case Button::New:
            logic.dbSBtnNew1Click();
            break;
        case Button::Delete:
            logic.dbSBtnDelete1Click();
            break;
        case Button::Edit:
            logic.dbSBtnEditClick();
            break;
        case Button::Save:
            logic.dbSBtnSaveClick();
            break;
        case Button::First:
            logic.dbSBtnFirstClick();
            break;
        case Button::Prior:
            logic.dbSBtnPriorClick();
            break;
        case Button::Next:
            logic.dbSBtnNextClick();
            break;
        case Button::Last:
            logic.dbSBtnLastClick();
            break;
        default:
            break;
        }
    });
    // run() has already dealt with the error and reports it only as false, so Abort is thrown anew
    // to stop the button. A refused Delete goes this way: dbSBtnDelete1Click throws, run() returns
    // false, and the Abort from here keeps the delete from running.
    if (!passed)
        throw platform::Abort();
}

void TFormBaseData::clickButton(Button button)
{
    // There is no logic before attachLogic or after destroyContents; a click then does nothing.
    if (!m_logic)
        return;
    // A data button is clicked itself instead of calling the logic's click(): it runs runGate and
    // then its own action, so going through click() as well would ask for the right and act twice.
    if (auto *data = qobject_cast<DBSpeedButton *>(m_buttons[int(button)])) {
        data->performClick();
        return;
    }
    runCommand([this, button] { m_logic->click(button); });
}

bool TFormBaseData::runCommand(const std::function<void()> &command)
{
    return platform::ErrorBoundary::run(prompter(), command);
}

// --- Showing and closing ----------------------------------------------------------------------

QWidget *TFormBaseData::enclosingWindow() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<TFormBaseData *>(this);
}

void TFormBaseData::closeForm()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFormBaseData::releaseForm()
{
    // Deletion is deferred because the caller may still be inside an event handler of this window.
    // Deleting the child window takes the form, its child, with it.
    enclosingWindow()->deleteLater();
}

void TFormBaseData::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not showing the form again.
    if (m_showStepRan || !m_logic)
        return;
    // Set before FormShow runs, so neither a show event arriving during the step nor a later one
    // after a failure starts it again.
    m_showStepRan = true;
    try {
        m_logic->FormShow();
    } catch (const platform::Abort &) {
        // The rule has told the user why; whoever showed the form learns only that it did not open.
        m_showStepError = QString::fromLatin1(platform::Abort::text());
    } catch (const std::exception &e) {
        m_showStepError = platform::ErrorBoundary::messageOf(e);
        if (m_showStepError.isEmpty())
            m_showStepError = QStringLiteral("FormShow");
    }
}

void TFormBaseData::closeEvent(QCloseEvent *event)
{
    if (!m_closeStepRan) {
        // Set before the step, so that a close event raised from within closeStep does not enter
        // it again. Later close events skip the step and are just accepted.
        m_closeStepRan = true;
        closeStep();
    }
    event->accept();
}
