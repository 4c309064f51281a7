// The base data form's gate, toolbar actions, status text and browse-right timer.
#include "baseform/BaseDataFormLogic.h"

#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/Prompter.h"

#include <QDir>

namespace baseform {

namespace {

// This text answers a refused click; the next one is shown by the timer when the form was opened
// without the browse right.
const QString kRefused = QStringLiteral("權限不足...!");
const QString kNoBrowseRight = QStringLiteral("權限不足");

struct ButtonInfo
{
    const char16_t *caption;
    const char *component;
    const char16_t *hint;
    // The name handed to GetPower. It is empty for Cancel, Refresh and Close, whose clicks pass no
    // right check.
    const char *right;
};

// In toolbar order, as the Button enum.
const ButtonInfo kButtons[] = {
    {u"新增F5", "dbSBtnNew1", u"", "S_INSERT"},
    {u"刪除F6", "dbSBtnDelete1", u"", "S_DELETE"},
    {u"修改F7", "dbSBtnEdit", u"", "S_EDIT"},
    {u"儲存F8", "dbSBtnSave", u"", "S_POST"},
    {u"還原F9", "dbSBtnCancel", u"", ""},
    {u"更新", "dbSBtnRefresh", u"", ""},
    {u"首筆", "dbSBtnFirst", u"首筆記錄", "S_BROWSE"},
    {u"前筆", "dbSBtnPrior", u"前筆記錄", "S_BROWSE"},
    {u"次筆", "dbSBtnNext", u"次筆記錄", "S_BROWSE"},
    {u"末筆", "dbSBtnLast", u"末筆記錄", "S_BROWSE"},
    {u"查詢F1", "SpeedButton1", u"", "S_BROWSE"},
    {u"列印F2", "SpeedButton2", u"", "S_PRINT"},
    {u"關閉", "SpeedButtonN", u"", ""},
};

// The enum value is the row index and is not range-checked, so a button added to the enum needs
// its row at the same place in kButtons.
const ButtonInfo &infoOf(BaseDataFormLogic::Button button)
{
    return kButtons[int(button)];
}

// Relies on the enum order: New to Last (rows 0 to 9) act on the data set, while Search, Print and
// Close come after them.
bool isDataButton(BaseDataFormLogic::Button button)
{
    return int(button) <= int(BaseDataFormLogic::Button::Last);
}

} // namespace

BaseDataFormLogic::BaseDataFormLogic(const QString &formName, const QString &hostDir,
                                     platform::Prompter &prompter, QObject *parent)
    : QObject(parent), m_formName(formName), m_hostDir(hostDir), m_prompter(prompter)
{
    m_power.load(QDir(hostDir).filePath(PowerTable::fileName()));
    // The timer is only set up here; checkBrowseRight starts it, and its first tick comes a second
    // later.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &BaseDataFormLogic::Timer1Timer);
    // The status text is brought up to date before the buttons are announced.
    m_dataSource1.setOnStateChange([this](platform::DataSource &) {
        DataSource1StateChange();
        emit buttonsChanged();
    });
    // A change of a single field arrives with that field and is ignored, since isEnabled depends
    // on the state and position of the data set and not on field values.
    m_dataSource1.setOnDataChange([this](platform::DataSource &, platform::Field *field) {
        if (!field)
            emit buttonsChanged();
    });
}

BaseDataFormLogic::~BaseDataFormLogic() = default;

QString BaseDataFormLogic::caption(Button button)
{
    return QString::fromUtf16(infoOf(button).caption);
}

QString BaseDataFormLogic::componentName(Button button)
{
    return QString::fromLatin1(infoOf(button).component);
}

QString BaseDataFormLogic::hint(Button button)
{
    return QString::fromUtf16(infoOf(button).hint);
}

QString BaseDataFormLogic::rightOf(Button button)
{
    return QString::fromLatin1(infoOf(button).right);
}

// Rights play no part here: a button may be enabled and still be refused on click. For an open,
// modifiable, empty set in browse state, New and Refresh are enabled, while Delete, Edit, Save,
// Cancel and the four moves are not.
bool BaseDataFormLogic::isEnabled(Button button) const
{
    if (!isDataButton(button))
        return true;
    const platform::ClientDataSet *ds = m_dataSource1.dataSet();
    if (!ds || !ds->isActive())
        return false;
    const bool editing = ds->isEditing();
    const bool readOnly = !ds->canModify();
    const bool empty = ds->isEmpty();
    switch (button) {
    case Button::New:
        return !readOnly && !editing;
    case Button::Delete:
    case Button::Edit:
        return !readOnly && !editing && !empty;
    case Button::Save:
    case Button::Cancel:
        return editing;
    case Button::Refresh:
        return !editing;
    case Button::First:
    case Button::Prior:
        return !ds->bof() && !editing && !empty;
    case Button::Next:
    case Button::Last:
        return !ds->eof() && !editing && !empty;
    default:
        return true;
    }
}

// Returns false only when an Abort ended the click; other exceptions pass to the caller. True does
// not prove that the data set acted: Save by shortcut while browsing passes the S_POST check,
// finds the button disabled, posts nothing and returns true.
bool BaseDataFormLogic::click(Button button)
{
    try {
        runClickHandler(button);
        // The action follows the click event only where the button itself would act: a shortcut
        // reaches a disabled button's gate, but not its data set action.
        if (isDataButton(button) && isEnabled(button))
            runDataSetAction(button);
    } catch (const platform::Abort &) {
        // No message is needed here, because requireRight shows its own before it throws.
        return false;
    }
    return true;
}

// Runs before any data set action, so a handler that throws Abort leaves the data set untouched.
void BaseDataFormLogic::runClickHandler(Button button)
{
    switch (button) {
    case Button::New:
        dbSBtnNew1Click();
        break;
    case Button::Delete:
        dbSBtnDelete1Click();
        break;
    case Button::Edit:
        dbSBtnEditClick();
        break;
    case Button::Save:
        dbSBtnSaveClick();
        break;
    case Button::Cancel:
    case Button::Refresh:
        break;
    case Button::First:
        dbSBtnFirstClick();
        break;
    case Button::Prior:
        dbSBtnPriorClick();
        break;
    case Button::Next:
        dbSBtnNextClick();
        break;
    case Button::Last:
        dbSBtnLastClick();
        break;
    case Button::Search:
        SpeedButton1Click();
        break;
    case Button::Print:
        SpeedButton2Click();
        break;
    case Button::Close:
        SpeedButtonNClick();
        break;
    }
}

// Does not test rights or the enabled state itself; click has done both before calling it.
void BaseDataFormLogic::runDataSetAction(Button button)
{
    platform::ClientDataSet *ds = m_dataSource1.dataSet();
    if (!ds)
        return;
    switch (button) {
    case Button::New:
        ds->insert();
        break;
    case Button::Delete:
        ds->deleteRecord();
        break;
    case Button::Edit:
        ds->edit();
        break;
    case Button::Save:
        ds->post();
        break;
    case Button::Cancel:
        ds->cancel();
        break;
    case Button::Refresh:
        ds->refresh();
        break;
    case Button::First:
        ds->first();
        break;
    case Button::Prior:
        ds->prior();
        break;
    case Button::Next:
        ds->next();
        break;
    case Button::Last:
        ds->last();
        break;
    default:
        break;
    }
    // Reached only when the action did not throw. The data source callbacks may already have sent
    // the same signal, so listeners must bear it more than once per click.
    emit buttonsChanged();
}

// Only the value 1 grants a right; any other result is a refusal. Throwing, rather than returning
// a flag, lets the handlers stay one line long and still stop the action that click would run
// next.
void BaseDataFormLogic::requireRight(const QString &rightName)
{
    if (GetPower(m_formName, rightName) == 1)
        return;
    m_prompter.information(kRefused);
    throw platform::Abort();
}

// Only the gate: the insert itself follows in runDataSetAction. The other data button handlers
// work the same way.
void BaseDataFormLogic::dbSBtnNew1Click()
{
    requireRight(rightOf(Button::New));
}

void BaseDataFormLogic::dbSBtnDelete1Click()
{
    requireRight(rightOf(Button::Delete));
}

void BaseDataFormLogic::dbSBtnEditClick()
{
    requireRight(rightOf(Button::Edit));
}

void BaseDataFormLogic::dbSBtnSaveClick()
{
    requireRight(rightOf(Button::Save));
}

// The four moves and Search all ask for S_BROWSE, so they are granted or refused together.
void BaseDataFormLogic::dbSBtnFirstClick()
{
    requireRight(rightOf(Button::First));
}

void BaseDataFormLogic::dbSBtnPriorClick()
{
    requireRight(rightOf(Button::Prior));
}

void BaseDataFormLogic::dbSBtnNextClick()
{
    requireRight(rightOf(Button::Next));
}

void BaseDataFormLogic::dbSBtnLastClick()
{
    requireRight(rightOf(Button::Last));
}

// No data set action follows for Search or Print; the true result of click is what tells its
// caller that the right was there.
void BaseDataFormLogic::SpeedButton1Click()
{
    requireRight(rightOf(Button::Search));
}

void BaseDataFormLogic::SpeedButton2Click()
{
    requireRight(rightOf(Button::Print));
}

// Asks for no right and closes nothing itself; whoever listens to the signal does that.
void BaseDataFormLogic::SpeedButtonNClick()
{
    emit closeRequested();
}

void BaseDataFormLogic::FormShow()
{
    checkBrowseRight();
}

// Starts the timer instead of refusing at once, so FormShow returns first and the refusal comes
// about a second later from the event loop.
void BaseDataFormLogic::checkBrowseRight()
{
    if (GetPower(m_formName, QStringLiteral("S_BROWSE")) != 1)
        m_timer.start();
}

void BaseDataFormLogic::Timer1Timer()
{
    refuseBrowsing();
}

void BaseDataFormLogic::refuseBrowsing()
{
    // Stopped before the message: if the prompter runs an event loop while it waits, a further
    // tick would otherwise open a second message.
    m_timer.stop();
    m_prompter.information(kNoBrowseRight);
    emit minimizeRequested();
    emit closeRequested();
}

// States other than these three give an empty string, which showStateText takes as nothing to
// show.
QString BaseDataFormLogic::statusTextFor(platform::DataSetState state)
{
    switch (state) {
    case platform::DataSetState::Browse:
        return QStringLiteral("資料檢視狀態...");
    case platform::DataSetState::Edit:
        return QStringLiteral("資料編輯狀態...");
    case platform::DataSetState::Insert:
        return QStringLiteral("資料新增狀態...");
    default:
        return QString();
    }
}

void BaseDataFormLogic::DataSource1StateChange()
{
    showStateText();
}

void BaseDataFormLogic::showStateText()
{
    const QString text = statusTextFor(m_dataSource1.state());
    // An empty text keeps the last one, so closing the data set does not blank the status. An
    // unchanged text sends no signal: Browse, Insert, Insert, Browse gives three signals, not
    // four.
    if (text.isEmpty() || text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged(m_statusText);
}

} // namespace baseform
