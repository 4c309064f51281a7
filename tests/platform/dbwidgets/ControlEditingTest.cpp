// The editing cycle every data-aware control shares, run against each kind of control: typing while
// the data set browses puts it into Edit, a refused Edit reverts the control, the value is written
// when the control is left or the record posted, and a value a field rule refuses is reported at
// most once and leaves the field's value shown, with the focus kept.
#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dbwidgets/DBComboBox.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBLookupCombo.h"
#include "platform/dbwidgets/DBMemo.h"

#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

// Runs the same editing checks against five kinds of data-aware control. Each kind is a row of
// functions that build a control on a field, type into it, read its text and hook its exit signal,
// with the texts expected before and after typing. The fixture opens the data set, adds the
// control to a window and focuses it, so a test starts on the first row in Browse. The tests then
// type, leave, post or cancel and compare the control's text, the field's value and the data set's
// state, since typed text and field differ until the value is written.
struct ControlKind
{
    const char *name;
    const char *fieldName;
    std::function<QWidget *(DataSource *, const QString &)> make;
    // Replaces what the control holds by typing.
    std::function<void(QWidget *)> type;
    std::function<QString(QWidget *)> shown;
    QString old;   // what the control shows for the first row
    QString typed; // what the field gets from type()
    // Connects to the control's exited() signal.
    std::function<void(QWidget *, std::function<void()>)> onExit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ControlKind. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ControlKind &kind, std::ostream *os)
{
    *os << kind.name;
}

template <typename W> auto exits()
{
    // The cast is unchecked, so W must be the class that make() builds in the same row. The
    // connection has no context object and lasts as long as the widget does.
    return [](QWidget *w, std::function<void()> f) { QObject::connect(static_cast<W *>(w), &W::exited, f); };
}

template <typename W> W *as(QWidget *w)
{
    return static_cast<W *>(w);
}

// The old texts must match the first row that openHeaders() supplies for the named field.
const ControlKind Kinds[] = {
    {"DBEdit", "NOTE", [](DataSource *s, const QString &f) -> QWidget * { return new DBEdit(s, f); },
     [](QWidget *w) {
         as<DBEdit>(w)->selectAll();
         QTest::keyClicks(w, "new");
     },
     [](QWidget *w) { return as<DBEdit>(w)->text(); }, "first", "new", exits<DBEdit>()},
    {"DBMemo", "NOTE", [](DataSource *s, const QString &f) -> QWidget * { return new DBMemo(s, f); },
     [](QWidget *w) {
         as<DBMemo>(w)->selectAll();
         QTest::keyClicks(w, "new");
     },
     [](QWidget *w) { return as<DBMemo>(w)->toPlainText(); }, "first", "new", exits<DBMemo>()},
    {"DBComboBox", "NOTE",
     [](DataSource *s, const QString &f) -> QWidget * {
         // Typing style, because the tests enter "new", which is not among the items.
         auto *box = new DBComboBox(s, f, DBComboBox::Style::Typing);
         box->setItems({"first", "other"});
         return box;
     },
     [](QWidget *w) {
         // The selection is made in the inner line edit but the keys go to the box, so the first
         // key replaces the whole text.
         as<DBComboBox>(w)->lineEdit()->selectAll();
         QTest::keyClicks(w, "new");
     },
     [](QWidget *w) { return as<DBComboBox>(w)->currentText(); }, "first", "new", exits<DBComboBox>()},
    {"DBLookupCombo", "PROVIDER_ID",
     [](DataSource *s, const QString &f) -> QWidget * { return new DBLookupCombo(s, f); },
     [](QWidget *w) {
         // The combo is given no lookup list here, so "P9" has to be taken as plain text.
         as<DBLookupCombo>(w)->lineEdit()->selectAll();
         QTest::keyClicks(w, "P9");
     },
     [](QWidget *w) { return as<DBLookupCombo>(w)->currentText(); }, "P1", "P9", exits<DBLookupCombo>()},
    {"DBDateEdit", "BILL_DATE",
     [](DataSource *s, const QString &f) -> QWidget * { return new DBDateEdit(s, f); },
     [](QWidget *w) {
         // No selection is needed: under an input mask typing overwrites from the cursor. The
         // eight digits fill the digit positions and pass over the slashes, so 20060405 becomes
         // 2006/04/05.
         as<DBDateEdit>(w)->setCursorPosition(0);
         QTest::keyClicks(w, "20060405");
     },
     [](QWidget *w) { return as<DBDateEdit>(w)->displayText(); }, "2006/03/27", "2006/04/05",
     exits<DBDateEdit>()},
};

class ControlEditingTest : public ::testing::TestWithParam<ControlKind>
{
protected:
    void SetUp() override
    {
        // The data set is opened before the control is made, and the window is active before the
        // control gets the focus. If showActive() fails, the fatal assertion in SetUp keeps the
        // test body from running.
        openHeaders(ds);
        control = window.add(GetParam().make(&source, GetParam().fieldName));
        ASSERT_TRUE(window.showActive());
        field = ds.fieldByName(GetParam().fieldName);
        TestWindow::focus(control);
    }

    QString shown() const { return GetParam().shown(control); }
    void type() { GetParam().type(control); }
    // This also holds for an editable combo box, whose line edit hands its focus to the box
    // itself.
    bool hasFocus() const { return QApplication::focusWidget() == control; }

    // Members are destroyed in reverse order: the window goes before the data source, and the
    // source before the data set it points to.
    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
    QWidget *control = nullptr;
    Field *field = nullptr;
};

TEST_P(ControlEditingTest, ShowsTheFieldOfTheCurrentRow)
{
    EXPECT_EQ(shown(), GetParam().old);
    ds.setRecNo(2);
    // A kind lists no text for row 2, so the control is compared with the field itself.
    EXPECT_EQ(shown(), field->asString()) << "row 2";
}

TEST_P(ControlEditingTest, TypingWhileBrowsingPutsTheDataSetIntoEditWithoutWritingYet)
{
    // The control is known here only as a QWidget, so the signal is named by string and looked up
    // at run time.
    QSignalSpy edited(control, SIGNAL(edited()));
    type();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(field->asString(), GetParam().old) << "written before the control was left";
    // Entering Edit alone does not count as a modification; only a written value does.
    EXPECT_FALSE(ds.isModified());
    EXPECT_GE(edited.count(), 1);
}

TEST_P(ControlEditingTest, TheValueIsWrittenWhenTheControlIsLeft)
{
    type();
    window.leave();
    EXPECT_EQ(field->asString(), GetParam().typed);
    // Leaving writes the field but posts nothing, so the record can still be cancelled.
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_TRUE(ds.isModified());
}

TEST_P(ControlEditingTest, LeavingIsReportedOnceTheValueIsWrittenAndNotWhenItIsRefused)
{
    QStringList seen;
    // The field is read while the signal is being delivered, so a signal sent before the write
    // would record the old value.
    GetParam().onExit(control, [&] { seen << field->asString(); });
    type();
    window.leave();
    EXPECT_EQ(seen, QStringList{GetParam().typed});

    // Cancelling brings back the old value, so the second pass begins like the first. The rule is
    // set only now, as the first pass has to be accepted.
    ds.cancel();
    field->setOnValidate([](Field &) { throw Abort(); });
    TestWindow::focus(control);
    type();
    window.leave();
    EXPECT_EQ(seen.size(), 1) << "a refused value is no exit";
}

TEST_P(ControlEditingTest, TheValueIsWrittenWhenTheRecordIsPosted)
{
    type();
    // The control is not left first, so post() itself has to fetch the pending text.
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(field->asString(), GetParam().typed);
    EXPECT_EQ(shown().trimmed(), GetParam().typed);
}

TEST_P(ControlEditingTest, ARefusedEditRevertsTheControlWithoutAMessage)
{
    ShownMessages boxes(window);
    int asked = 0;
    ds.setBeforeEdit([&](ClientDataSet &) {
        ++asked;
        throw Abort();
    });
    type();
    // The count is a lower bound: each key typed after a refusal may ask again, and "new" alone is
    // three keys.
    EXPECT_GE(asked, 1);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(shown(), GetParam().old);
    // Leaving afterwards must not write any remainder of the refused typing.
    window.leave();
    EXPECT_EQ(field->asString(), GetParam().old);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_P(ControlEditingTest, AnEditRefusedWithAnErrorIsShownOnceAndReverts)
{
    ShownMessages boxes(window);
    ds.setBeforeEdit([](ClientDataSet &) { throw DataSetError("the bill is closed"); });
    // One keystroke, so that one refusal is expected.
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setCursorPosition(0);
    // A digit is used because the date mask accepts nothing else.
    QTest::keyClick(control, Qt::Key_1);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(shown(), GetParam().old);
    EXPECT_EQ(boxes.texts(), QStringList{"the bill is closed"});
}

TEST_P(ControlEditingTest, AbortFromAFieldRuleKeepsTheOldValueShownAndTheFocus)
{
    ShownMessages boxes(window);
    int ruled = 0;
    field->setOnValidate([&](Field &) {
        ++ruled;
        throw Abort();
    });
    type();
    window.leave();
    // Exactly one call: reverting the text and taking the focus back must not run the rule again.
    EXPECT_EQ(ruled, 1);
    EXPECT_EQ(field->asString(), GetParam().old);
    EXPECT_EQ(shown(), GetParam().old);
    EXPECT_TRUE(hasFocus()) << "focus is on " << qPrintable(QApplication::focusWidget()->objectName());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_P(ControlEditingTest, AnotherErrorFromAFieldRuleIsShownOnceAndReverts)
{
    ShownMessages boxes(window);
    // Unlike Abort, which refuses silently, this error carries a text that has to reach the user.
    field->setOnValidate([](Field &) { throw DataSetError("no such code"); });
    type();
    window.leave();
    EXPECT_EQ(boxes.texts(), QStringList{"no such code"});
    EXPECT_EQ(field->asString(), GetParam().old);
    EXPECT_EQ(shown(), GetParam().old);
    EXPECT_TRUE(hasFocus());
}

TEST_P(ControlEditingTest, ARuleRefusingAtThePostStopsThePostAndShowsTheKeptValue)
{
    field->setOnValidate([](Field &) { throw Abort(); });
    type();
    // The rule's exception passes out through post(), so the caller learns that nothing was
    // posted, and the record stays in Edit.
    EXPECT_THROW(ds.post(), Abort);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(shown(), GetParam().old);
    EXPECT_EQ(field->asString(), GetParam().old);
}

TEST_P(ControlEditingTest, EscDropsAChangeNotYetWritten)
{
    int ruled = 0;
    field->setOnValidate([&](Field &) { ++ruled; });
    type();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(shown(), GetParam().old);
    window.leave();
    // Esc leaves nothing pending, so leaving the control does not even run the rule.
    EXPECT_EQ(ruled, 0);
    EXPECT_EQ(field->asString(), GetParam().old);
}

TEST_P(ControlEditingTest, ACharacterWithoutABig5FormIsRefusedAsItIsTyped)
{
    // The class is tested as well as the field type, so the date control is skipped even if its
    // field holds strings.
    if (field->dataType() != FieldType::String || qobject_cast<DBDateEdit *>(control))
        GTEST_SKIP() << "the mask takes digits only";
    ShownMessages boxes(window);
    type();
    typeText(control, QString::fromUtf8("€"));
    window.reactivate();
    typeText(control, "!");
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8("字元「€」無法以 Big5 儲存")))
        << boxes.texts()[0].toStdString();
    // Only the refused character is lost: "new", then the euro sign, then "!" gives "new!".
    EXPECT_EQ(shown(), GetParam().typed + "!") << "what was typed before stays, and typing goes on";
    window.leave();
    EXPECT_EQ(field->asString(), GetParam().typed + "!");
}

TEST_P(ControlEditingTest, ARowChangedByCodeReplacesTheShownValue)
{
    ds.edit();
    // The field is set directly, without the control, which has to follow the change and later the
    // cancel.
    field->setAsString(GetParam().typed);
    EXPECT_EQ(shown().trimmed(), GetParam().typed);
    ds.cancel();
    EXPECT_EQ(shown(), GetParam().old);
}

TEST_P(ControlEditingTest, AReadOnlyDataSetTakesNoTyping)
{
    ds.setReadOnly(true);
    type();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(shown(), GetParam().old);
}

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Controls, ControlEditingTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<ControlKind> &info) { return info.param.name; });

} // namespace
