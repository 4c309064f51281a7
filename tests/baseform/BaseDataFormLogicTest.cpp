// The permission gate and the base form's commands: rights from Power.dat, refused commands that
// leave the data set alone, the commands never gated, shortcuts on disabled buttons, the status
// text and the timer that closes a form the user may not browse.
#include "baseform/BaseDataFormLogic.h"

#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/text/FileError.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using baseform::BaseDataFormLogic;
using baseform::PowerTable;
using Button = BaseDataFormLogic::Button;
using platform::CdsField;
using platform::CdsFieldType;
using platform::DataSetState;

namespace {

// Doubles as the form's name and its key in Power.dat.
const QString kForm = QStringLiteral("FormDrovemarle");
// The text for a refused command. The timer that closes a form uses a shorter one without the
// punctuation.
const QString kRefused = QStringLiteral("權限不足...!");

// Power.dat with the given rows of (Form_name, S_INSERT, S_DELETE, S_EDIT, S_POST, S_BROWSE, S_PRINT).
QString writePower(const QList<QVariantList> &rows, bool withPrint = true)
{
    // A new directory for each call keeps the permission files of different forms apart, even
    // within one test.
    const QString dir = testsupport::newTestDirectory(QStringLiteral("host"));
    QList<CdsField> fields = {{QStringLiteral("USER_ID"), CdsFieldType::String, 10},
                              {QStringLiteral("Form_name"), CdsFieldType::String, 50}};
    for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"}) {
        // Without S_PRINT the file has one column less, which the missing-column test needs.
        if (withPrint || qstrcmp(right, "S_PRINT") != 0)
            fields.append({QString::fromLatin1(right), CdsFieldType::Integer, 0});
    }
    platform::CdsFile file(fields);
    for (const QVariantList &r : rows) {
        platform::CdsRow row = {QStringLiteral("E001")};
        // Cuts the row to the columns that exist, less USER_ID, which is already in. With 8 fields
        // 7 values are taken; without S_PRINT there are 7 fields and the print value falls away.
        row.append(r.mid(0, fields.size() - 1));
        file.appendRow(row);
    }
    file.save(QDir(dir).filePath(PowerTable::fileName()));
    return dir;
}

// The positions matter, because tests overwrite single rights by index: 0 is the form name, then 1
// S_INSERT, 2 S_DELETE, 3 S_EDIT, 4 S_POST, 5 S_BROWSE and 6 S_PRINT.
QVariantList allRights(const QString &form, int value = 1)
{
    return {form, value, value, value, value, value, value};
}

// A small header list of three rows.
std::unique_ptr<platform::QueryResult> threeRows()
{
    // Builds a new result at each call, as the data set's provider has to: a refresh asks for the
    // rows again.
    auto r = std::make_unique<platform::MemoryResult>(
        QList<platform::QueryColumn>{{QStringLiteral("ID"), platform::FieldType::String, 10}});
    for (const char *id : {"A", "B", "C"})
        r->addRow({QString::fromLatin1(id)});
    return r;
}

// A form logic with an open data set behind it. The prompter is declared before the logic because
// the logic's constructor takes it, and members are built in declaration order. The directory must
// already hold Power.dat, or the constructor throws.
struct Form
{
    explicit Form(const QString &hostDir) : logic(kForm, hostDir, prompter)
    {
        // The provider has to be set before open(), which takes its rows from there.
        headers.setProvider(threeRows);
        headers.open();
        logic.DataSource1().setDataSet(&headers);
    }
    platform::ScriptedPrompter prompter;
    BaseDataFormLogic logic;
    platform::ClientDataSet headers{QStringLiteral("CDS_Instorage")};
};

} // namespace

TEST(PowerTableTest, RightsMatchTheExactFormNameAndOnlyOneGrants)
{
    // Two rows whose names differ only in case, with different values, show which row was matched.
    // The second one mixes 2, 0, 1, null and -1 to test what counts as granted.
    const QString dir = writePower(
        {{QStringLiteral("formdrovemarle"), 1, 1, 1, 1, 1, 1}, {kForm, 2, 0, 1, QVariant(), 1, -1}});
    PowerTable power;
    power.load(QDir(dir).filePath(PowerTable::fileName()));
    struct Case
    {
        QString form;
        const char *right;
        int value;
        bool granted;
    };
    const QList<Case> cases = {
        {kForm, "S_INSERT", 2, false},
        {kForm, "S_DELETE", 0, false},
        {kForm, "S_EDIT", 1, true},
        {kForm, "S_POST", 0, false}, // null
        {kForm, "S_PRINT", -1, false},
        {QStringLiteral("formdrovemarle"), "S_INSERT", 1, true},
        {QStringLiteral("FORMDROVEMARLE"), "S_EDIT", 0, false},
        {QStringLiteral("FormOther"), "S_BROWSE", 0, false},
    };
    for (const Case &c : cases) {
        const QString right = QString::fromLatin1(c.right);
        // GetPower passes on the stored number, even 2 or -1, and gives 0 for a null or for a form
        // without a row; granted accepts nothing but 1.
        EXPECT_EQ(power.GetPower(c.form, right), c.value) << c.form.toStdString() << " " << c.right;
        EXPECT_EQ(power.granted(c.form, right), c.granted) << c.form.toStdString() << " " << c.right;
    }
}

TEST(PowerTableTest, MissingColumnIsAnErrorOnlyForAFormWithARow)
{
    const QString dir = writePower({allRights(kForm)}, false);
    PowerTable power;
    power.load(QDir(dir).filePath(PowerTable::fileName()));
    // The form has a row, so the column is really looked up and its absence is an error. Without a
    // row the answer is 0 before the column matters.
    EXPECT_THROW(power.GetPower(kForm, QStringLiteral("S_PRINT")), platform::DataSetError);
    EXPECT_EQ(power.GetPower(QStringLiteral("FormOther"), QStringLiteral("S_PRINT")), 0);
}

TEST(PowerTableTest, MissingFileFailsTheLoadAndTheFormsCreation)
{
    PowerTable power;
    EXPECT_THROW(power.load(testsupport::newTestDirectory() + QStringLiteral("/Power.dat")),
                 platform::FileError);
    platform::ScriptedPrompter prompter;
    // The form loads the table in its constructor, so a missing file prevents the form from being
    // created at all, instead of leaving one without rights.
    EXPECT_THROW(BaseDataFormLogic(kForm, testsupport::newTestDirectory(), prompter), platform::FileError);
}

TEST(BaseDataFormLogicTest, RefusedCommandsShowTheMessageAndLeaveTheDataSetAlone)
{
    struct Case
    {
        Button button;
        int rightIndex; // position of the right in allRights()
    };
    // These buttons are enabled on the first row of a browsed data set, so the gate alone can stop
    // them. Save, First and Prior are disabled there and are left to other tests.
    const QList<Case> cases = {{Button::New, 1},  {Button::Delete, 2}, {Button::Edit, 3}, {Button::Last, 5},
                               {Button::Next, 5}, {Button::Search, 5}, {Button::Print, 6}};
    for (const Case &c : cases) {
        // Besides 0, a value of 2 has to be refused too, since any test for non-zero would let it
        // through.
        for (const int value : {0, 2}) {
            QVariantList rights = allRights(kForm);
            rights[c.rightIndex] = value;
            Form form(writePower({rights}));
            const std::string name =
                BaseDataFormLogic::caption(c.button).toStdString() + " at " + std::to_string(value);
            EXPECT_FALSE(form.logic.click(c.button)) << name;
            EXPECT_EQ(form.prompter.texts(), QStringList({kRefused})) << name;
            // State, row count and position together show that nothing ran: New or Edit would
            // change the state, Delete the count, Last and Next the position.
            EXPECT_EQ(form.headers.state(), DataSetState::Browse) << name;
            EXPECT_EQ(form.headers.recordCount(), 3) << name;
            EXPECT_EQ(form.headers.recNo(), 1) << name;
        }
    }
}

TEST(BaseDataFormLogicTest, GrantedCommandsRunTheirDataSetAction)
{
    // The steps build on each other. Last goes to row 3 and Prior to row 2, which is then edited,
    // saved and deleted, leaving two rows. Save needs the edit that the step before it opened.
    Form form(writePower({allRights(kForm)}));
    EXPECT_TRUE(form.logic.click(Button::Last));
    EXPECT_EQ(form.headers.recNo(), 3);
    EXPECT_TRUE(form.logic.click(Button::Prior));
    EXPECT_EQ(form.headers.recNo(), 2);
    EXPECT_TRUE(form.logic.click(Button::Edit));
    EXPECT_EQ(form.headers.state(), DataSetState::Edit);
    form.headers.fieldByName(QStringLiteral("ID"))->setAsString(QStringLiteral("B2"));
    EXPECT_TRUE(form.logic.click(Button::Save));
    EXPECT_EQ(form.headers.state(), DataSetState::Browse);
    EXPECT_EQ(form.headers.fieldByName(QStringLiteral("ID"))->asString(), QStringLiteral("B2"));
    EXPECT_TRUE(form.logic.click(Button::Delete)); // no question asked
    EXPECT_EQ(form.headers.recordCount(), 2);
    EXPECT_TRUE(form.logic.click(Button::New));
    EXPECT_EQ(form.headers.state(), DataSetState::Insert);
    EXPECT_TRUE(form.prompter.messages().isEmpty());
}

TEST(BaseDataFormLogicTest, ShortcutOnADisabledButtonRunsTheGateButNotTheAction)
{
    // F8 while browsing: "儲存F8" is disabled, the S_POST check still runs.
    QVariantList noPost = allRights(kForm);
    // Index 4 is S_POST.
    noPost[4] = 0;
    Form refused(writePower({noPost}));
    ASSERT_FALSE(refused.logic.isEnabled(Button::Save));
    EXPECT_FALSE(refused.logic.click(Button::Save));
    EXPECT_EQ(refused.prompter.texts(), QStringList({kRefused}));

    Form granted(writePower({allRights(kForm)}));
    // The click returns true although nothing was saved. The result tells that the gate let the
    // command pass, not that its action ran.
    EXPECT_TRUE(granted.logic.click(Button::Save));
    EXPECT_TRUE(granted.prompter.messages().isEmpty());
    EXPECT_EQ(granted.headers.state(), DataSetState::Browse);
    // F5 while editing: the insert is disabled, nothing happens to the edit in progress.
    granted.headers.edit();
    EXPECT_TRUE(granted.logic.click(Button::New));
    EXPECT_EQ(granted.headers.state(), DataSetState::Edit);
}

TEST(BaseDataFormLogicTest, CancelAndRefreshAreNeverRefused)
{
    // A form absent from Power.dat has no right at all.
    Form form(writePower({allRights(QStringLiteral("FormOther"))}));
    // The edit starts on the data set itself, because the form has no right to its Edit button.
    form.headers.edit();
    form.headers.fieldByName(QStringLiteral("ID"))->setAsString(QStringLiteral("X"));
    EXPECT_TRUE(form.logic.click(Button::Cancel));
    EXPECT_EQ(form.headers.state(), DataSetState::Browse);
    EXPECT_EQ(form.headers.fieldByName(QStringLiteral("ID"))->asString(), QStringLiteral("A"));
    form.headers.last();
    EXPECT_TRUE(form.logic.click(Button::Refresh));
    EXPECT_EQ(form.headers.recordCount(), 3);
    EXPECT_TRUE(form.prompter.messages().isEmpty());
    // The ten gated commands. Some of them are disabled at this point, but the gate runs first, so
    // each one brings its own message and the count below is exactly 10.
    for (Button b : {Button::New, Button::Delete, Button::Edit, Button::Save, Button::First, Button::Prior,
                     Button::Next, Button::Last, Button::Search, Button::Print})
        EXPECT_FALSE(form.logic.click(b)) << BaseDataFormLogic::caption(b).toStdString();
    EXPECT_EQ(form.prompter.texts().size(), 10);
}

TEST(BaseDataFormLogicTest, ButtonsEnableByTheDataSetsState)
{
    Form form(writePower({allRights(kForm)}));
    // Writes the 13 buttons as a row of ones and zeros in toolbar order. The loop relies on the
    // Button values running without gaps from New to Close.
    auto enabled = [&] {
        QString s;
        for (int b = int(Button::New); b <= int(Button::Close); ++b)
            s += form.logic.isEnabled(Button(b)) ? u'1' : u'0';
        return s;
    };
    //                New Del Edit Save Cancel Refresh First Prior Next Last Search Print Close
    EXPECT_EQ(enabled(), QStringLiteral("1110010011111")) << "browsing at the first row";
    form.headers.last();
    // First and Prior come on and Next and Last go off, the reverse of the first row.
    EXPECT_EQ(enabled(), QStringLiteral("1110011100111")) << "at the last row";
    form.headers.edit();
    // During an edit Save and Cancel are on, while Refresh and the moves are off, so nothing can
    // leave the open record. Search, Print and Close stay on in each state tested here.
    EXPECT_EQ(enabled(), QStringLiteral("0001100000111")) << "editing";
    form.headers.cancel();
    form.headers.setReadOnly(true);
    // New, Delete and Edit go off, while Refresh and the four moves read as enabled.
    EXPECT_EQ(enabled(), QStringLiteral("0000011111111")) << "read-only keeps the moves";
    platform::ClientDataSet empty;
    empty.open(std::make_unique<platform::MemoryResult>(
        QList<platform::QueryColumn>{{QStringLiteral("ID"), platform::FieldType::String, 10}}));
    form.logic.DataSource1().setDataSet(&empty);
    // Without rows there is nothing to delete, edit or move to, but New and Refresh still work.
    EXPECT_EQ(enabled(), QStringLiteral("1000010000111")) << "empty";
}

TEST(BaseDataFormLogicTest, StatusTextFollowsTheState)
{
    Form form(writePower({allRights(kForm)}));
    // The spy starts after the form has opened its data set, so the changes counted below are
    // those made by this test.
    QSignalSpy spy(&form.logic, &BaseDataFormLogic::statusTextChanged);
    form.headers.edit();
    EXPECT_EQ(form.logic.statusText(), QStringLiteral("資料編輯狀態..."));
    form.headers.cancel();
    EXPECT_EQ(form.logic.statusText(), QStringLiteral("資料檢視狀態..."));
    form.headers.insert();
    EXPECT_EQ(form.logic.statusText(), QStringLiteral("資料新增狀態..."));
    form.headers.cancel();
    form.headers.close(); // another state leaves the text as it was
    EXPECT_EQ(form.logic.statusText(), QStringLiteral("資料檢視狀態..."));
    // One signal each for the edit, the first cancel, the insert and the second cancel; closing
    // adds none.
    EXPECT_EQ(spy.count(), 4);
}

TEST(BaseDataFormLogicTest, DescendantsPartDoesNotRunWhenTheBaseRefuses)
{
    // Stands for a derived form that adds its own work after the base command. It has no check of
    // its own, so on a refusal control must not come back to the increment.
    struct Descendant : BaseDataFormLogic
    {
        using BaseDataFormLogic::BaseDataFormLogic;
        void SpeedButton1Click() override
        {
            BaseDataFormLogic::SpeedButton1Click();
            ++searches;
        }
        int searches = 0;
    };
    QVariantList noBrowse = allRights(kForm);
    // Index 5 is S_BROWSE, which Search needs.
    noBrowse[5] = 0;
    platform::ScriptedPrompter prompter;
    Descendant refused(kForm, writePower({noBrowse}), prompter);
    EXPECT_FALSE(refused.click(Button::Search));
    EXPECT_EQ(refused.searches, 0);
    Descendant granted(kForm, writePower({allRights(kForm)}), prompter);
    EXPECT_TRUE(granted.click(Button::Search));
    EXPECT_EQ(granted.searches, 1);
}

TEST(BaseDataFormLogicTest, FormWithoutBrowseRightClosesItselfOneSecondAfterShowing)
{
    Form allowed(writePower({allRights(kForm)}));
    allowed.logic.FormShow();
    EXPECT_FALSE(allowed.logic.isTimerArmed());

    Form absent(writePower({allRights(QStringLiteral("FormOther"))}));
    QStringList requests;
    // Both signals write into one list, which keeps the order in which they came.
    QObject::connect(&absent.logic, &BaseDataFormLogic::minimizeRequested,
                     [&] { requests << QStringLiteral("minimize"); });
    QObject::connect(&absent.logic, &BaseDataFormLogic::closeRequested,
                     [&] { requests << QStringLiteral("close"); });
    absent.logic.FormShow();
    ASSERT_TRUE(absent.logic.isTimerArmed());
    EXPECT_EQ(absent.logic.Timer1().interval(), 1000);
    // Showing the form only arms the timer; nothing is requested until it fires.
    EXPECT_TRUE(requests.isEmpty());
    // Connected after the lambda above. Slots run in the order of connection, so the list already
    // holds "close" when the wait ends.
    QSignalSpy closed(&absent.logic, &BaseDataFormLogic::closeRequested);
    // The wait runs the event loop, without which the timer could not fire. It returns as soon as
    // the signal comes, and the five seconds are only the limit.
    ASSERT_TRUE(closed.wait(5000));
    // The timer has to be off after firing, or the message and the requests would come again each
    // second.
    EXPECT_FALSE(absent.logic.isTimerArmed());
    EXPECT_EQ(absent.prompter.texts(), QStringList({QStringLiteral("權限不足")}));
    EXPECT_EQ(requests, QStringList({QStringLiteral("minimize"), QStringLiteral("close")}));
}

TEST(BaseDataFormLogicTest, CloseButtonAsksToCloseWithoutAGate)
{
    // The form has no row in Power.dat, so a gate on Close would refuse and show a message. The
    // logic itself only asks, by the signal, to be closed.
    Form form(writePower({allRights(QStringLiteral("FormOther"))}));
    QSignalSpy closed(&form.logic, &BaseDataFormLogic::closeRequested);
    EXPECT_TRUE(form.logic.click(Button::Close));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(form.prompter.messages().isEmpty());
}

TEST(BaseDataFormLogicTest, ToolbarCaptionsAndHintsInOrder)
{
    QStringList captions, hints;
    for (int b = int(Button::New); b <= int(Button::Close); ++b) {
        captions << BaseDataFormLogic::caption(Button(b));
        hints << BaseDataFormLogic::hint(Button(b));
    }
    EXPECT_EQ(
        captions.join(u' '),
        QStringLiteral("新增F5 刪除F6 修改F7 儲存F8 還原F9 更新 首筆 前筆 次筆 末筆 查詢F1 列印F2 關閉"));
    // Positions 6 to 9 are the four moves, whose captions are shortened and whose hints give the
    // full wording.
    EXPECT_EQ(hints.mid(6, 4), QStringList({QStringLiteral("首筆記錄"), QStringLiteral("前筆記錄"),
                                            QStringLiteral("次筆記錄"), QStringLiteral("末筆記錄")}));
}
