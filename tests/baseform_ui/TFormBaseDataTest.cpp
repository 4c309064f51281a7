// The base data form on screen (offscreen): the toolbar's captions, order, hints and enabled
// buttons, the shortcuts that click their buttons also while disabled, the permission gate in
// front of mouse clicks and keys, the status line, "關閉", the browse-right timer that closes the
// form (also in a child window), and the show step's error kept for whoever showed the form.
#include "baseform/ui/TFormBaseData.h"

#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using baseform::BaseDataFormLogic;
using Button = BaseDataFormLogic::Button;
using platform::CdsField;
using platform::CdsFieldType;
using platform::DataSetState;

namespace {

const QString kForm = QStringLiteral("FormDrovemarle");
const QString kRefused = QStringLiteral("權限不足...!");

struct Rights
{
    QString form = kForm;
    int insert = 1, remove = 1, edit = 1, post = 1, browse = 1, print = 1;
};

// Power.dat with one row of rights, without the column named missing (if any).
QString writePower(const Rights &r, const QString &missing = QString())
{
    const QString dir = testsupport::newTestDirectory(QStringLiteral("host"));
    QList<CdsField> fields = {{QStringLiteral("Form_name"), CdsFieldType::String, 50}};
    platform::CdsRow row = {r.form};
    const std::pair<const char *, int> rights[] = {{"S_INSERT", r.insert}, {"S_DELETE", r.remove},
                                                   {"S_EDIT", r.edit},     {"S_POST", r.post},
                                                   {"S_BROWSE", r.browse}, {"S_PRINT", r.print}};
    for (const auto &[name, value] : rights) {
        if (missing == QLatin1String(name))
            continue;
        fields.append({QString::fromLatin1(name), CdsFieldType::Integer, 0});
        row.append(value);
    }
    platform::CdsFile file(fields);
    file.appendRow(row);
    file.save(QDir(dir).filePath(baseform::PowerTable::fileName()));
    return dir;
}

// A logic whose show step fails, as a descendant's failing settings step would.
class FailingShowLogic : public BaseDataFormLogic
{
public:
    using BaseDataFormLogic::BaseDataFormLogic;
    void FormShow() override
    {
        BaseDataFormLogic::FormShow();
        throw std::runtime_error("Quarvix.dat: no such file");
    }
};

// The base form with its logic on a header list of three rows (kept by the test, outside the form).
class TestForm : public TFormBaseData
{
public:
    TestForm(std::unique_ptr<BaseDataFormLogic> logic, platform::ClientDataSet &headers,
             platform::Prompter &prompter)
        : TFormBaseData(prompter)
    {
        logic->DataSource1().setDataSet(&headers);
        attachLogic(std::move(logic));
        // Every real form has a control with the focus; the form's keys work from inside it.
        auto *layout = new QVBoxLayout(clientPanel());
        layout->addWidget(new QLineEdit(clientPanel()));
    }
};

class TFormBaseDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_headers.open(std::make_unique<platform::MemoryResult>(
            QList<platform::QueryColumn>{{QStringLiteral("ID"), platform::FieldType::String, 10}},
            QList<QVariantList>{{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}}));
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
    }

    template <typename Logic = BaseDataFormLogic>
    TFormBaseData *makeForm(const Rights &rights, const QString &missingColumn = QString())
    {
        const QString dir = writePower(rights, missingColumn);
        m_form = new TestForm(std::make_unique<Logic>(kForm, dir, m_prompter), m_headers, m_prompter);
        return m_form;
    }
    TFormBaseData *showForm(const Rights &rights = {})
    {
        TFormBaseData *form = makeForm(rights);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        form->clientPanel()->findChild<QLineEdit *>()->setFocus();
        return form;
    }
    QStringList messages() const { return m_prompter.texts(); }

    platform::ScriptedPrompter m_prompter;
    platform::ClientDataSet m_headers{QStringLiteral("CDS_Instorage")};
    QPointer<TFormBaseData> m_form;
};

TEST_F(TFormBaseDataTest, ToolbarShowsTheButtonsInOrderWithCaptionsHintsAndEnabledState)
{
    struct Expected
    {
        const char *name;
        const char16_t *caption;
        const char16_t *hint;
        bool enabledOnFirstRow;
    };
    const Expected expected[] = {
        {"dbSBtnNew1", u"新增F5", u"", true},         {"dbSBtnDelete1", u"刪除F6", u"", true},
        {"dbSBtnEdit", u"修改F7", u"", true},         {"dbSBtnSave", u"儲存F8", u"", false},
        {"dbSBtnCancel", u"還原F9", u"", false},      {"dbSBtnRefresh", u"更新", u"", true},
        {"dbSBtnFirst", u"首筆", u"首筆記錄", false}, {"dbSBtnPrior", u"前筆", u"前筆記錄", false},
        {"dbSBtnNext", u"次筆", u"次筆記錄", true},   {"dbSBtnLast", u"末筆", u"末筆記錄", true},
        {"SpeedButton1", u"查詢F1", u"", true},       {"SpeedButton2", u"列印F2", u"", true},
        {"SpeedButtonN", u"關閉", u"", true},
    };
    TFormBaseData *form = showForm();
    QLayout *toolbar = form->toolbarPanel()->layout();
    ASSERT_EQ(toolbar->count(), int(std::size(expected)));
    for (int i = 0; i < toolbar->count(); ++i) {
        auto *b = qobject_cast<QAbstractButton *>(toolbar->itemAt(i)->widget());
        ASSERT_NE(b, nullptr) << "toolbar item " << i;
        const Expected &e = expected[i];
        EXPECT_EQ(b->objectName(), QLatin1String(e.name)) << "item " << i;
        EXPECT_EQ(b->text(), QString::fromUtf16(e.caption)) << e.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf16(e.hint)) << e.name;
        EXPECT_EQ(b->isEnabled(), e.enabledOnFirstRow) << e.name;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << e.name;
    }
}

TEST_F(TFormBaseDataTest, SevenActionsCarryTheirShortcuts)
{
    const std::pair<const char *, Qt::Key> expected[] = {
        {"ActionNew", Qt::Key_F5},   {"ActionDelete", Qt::Key_F6}, {"ActionEdit", Qt::Key_F7},
        {"ActionPost", Qt::Key_F8},  {"ActionCancel", Qt::Key_F9}, {"ActionSearch", Qt::Key_F1},
        {"ActionPrint", Qt::Key_F2},
    };
    TFormBaseData *form = makeForm({});
    const QList<QAction *> actions = form->actions();
    ASSERT_EQ(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(expected[i].first));
        EXPECT_EQ(actions[i]->shortcut(), QKeySequence(expected[i].second)) << expected[i].first;
    }
}

// A key clicks its button whether or not it is enabled, so the gate runs as for a mouse click; the
// data set action follows only where the button could act.
TEST_F(TFormBaseDataTest, KeysRunTheGateOfTheirButtons)
{
    struct Case
    {
        const char *name;
        Rights rights;
        Qt::Key key;
        QStringList messages;
        DataSetState state;
    };
    Rights noPost;
    noPost.post = 0;
    Rights insertTwo;
    insertTwo.insert = 2;
    Rights nothing{kForm, 0, 0, 0, 0, 1, 0};
    const Case cases[] = {
        {"F8 browsing without S_POST", noPost, Qt::Key_F8, {kRefused}, DataSetState::Browse},
        {"F8 browsing with S_POST", Rights{}, Qt::Key_F8, {}, DataSetState::Browse},
        {"F5 with S_INSERT 2", insertTwo, Qt::Key_F5, {kRefused}, DataSetState::Browse},
        {"F5 with S_INSERT 1", Rights{}, Qt::Key_F5, {}, DataSetState::Insert},
        {"F7 without S_EDIT", nothing, Qt::Key_F7, {kRefused}, DataSetState::Browse},
        {"F2 without S_PRINT", nothing, Qt::Key_F2, {kRefused}, DataSetState::Browse},
        {"F9 is never refused", nothing, Qt::Key_F9, {}, DataSetState::Browse},
    };
    for (const Case &c : cases) {
        m_prompter.clear();
        m_headers.cancel();
        TFormBaseData *form = showForm(c.rights);
        QTest::keyClick(form, c.key);
        EXPECT_EQ(messages(), c.messages) << c.name;
        EXPECT_EQ(m_headers.state(), c.state) << c.name;
        delete form;
    }
}

TEST_F(TFormBaseDataTest, MouseClicksPassTheGateAndRunTheDataSetAction)
{
    Rights noBrowseMoves;
    noBrowseMoves.browse = 0;
    TFormBaseData *form = showForm(noBrowseMoves);
    QTest::mouseClick(form->button(Button::Next), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{kRefused});
    EXPECT_EQ(m_headers.recNo(), 1);

    delete form;
    m_prompter.clear();
    form = showForm();
    QTest::mouseClick(form->button(Button::Next), Qt::LeftButton);
    EXPECT_EQ(m_headers.recNo(), 2);
    EXPECT_TRUE(form->button(Button::First)->isEnabled());
    QTest::mouseClick(form->button(Button::Edit), Qt::LeftButton);
    EXPECT_EQ(m_headers.state(), DataSetState::Edit);
    EXPECT_FALSE(form->button(Button::Edit)->isEnabled());
    EXPECT_TRUE(form->button(Button::Save)->isEnabled());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TFormBaseDataTest, StatusLineNamesTheHeaderState)
{
    TFormBaseData *form = showForm();
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("資料新增狀態..."));
    QTest::keyClick(form, Qt::Key_F9);
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("資料檢視狀態..."));
    QTest::keyClick(form, Qt::Key_F7);
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("資料編輯狀態..."));
    // "更新" is never gated; while editing it is disabled and does nothing.
    QTest::mouseClick(form->button(Button::Refresh), Qt::LeftButton);
    EXPECT_EQ(m_headers.state(), DataSetState::Edit);
}

// A Power.dat without the column a command asks for is an error for a form that has a row: the
// command does not run and the layer's message is shown once, for a data button as for the others.
TEST_F(TFormBaseDataTest, MissingRightColumnShowsTheErrorOnce)
{
    const std::pair<const char *, Button> cases[] = {{"S_PRINT", Button::Print}, {"S_INSERT", Button::New}};
    for (const auto &[column, button] : cases) {
        m_prompter.clear();
        TFormBaseData *form = makeForm({}, QString::fromLatin1(column));
        form->show();
        QTest::mouseClick(form->button(button), Qt::LeftButton);
        ASSERT_EQ(m_prompter.messages().size(), 1) << column;
        EXPECT_EQ(m_prompter.messages()[0].kind, platform::ScriptedPrompter::Kind::Warning) << column;
        EXPECT_TRUE(m_prompter.last().contains(QLatin1String(column))) << m_prompter.last().toStdString();
        EXPECT_EQ(m_headers.state(), DataSetState::Browse) << column;
        delete form;
    }
}

TEST_F(TFormBaseDataTest, CloseButtonClosesTheForm)
{
    TFormBaseData *form = showForm();
    QTest::mouseClick(form->button(Button::Close), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->modalResult(), 0);
}

// Without the browse right the form opens, and one second later says so, minimises and closes:
// in a child window it is the child window that goes.
TEST_F(TFormBaseDataTest, FormWithoutBrowseRightClosesItselfAfterOneSecond)
{
    for (const char *formName : {"SomeOtherForm", "formdrovemarle"}) {
        m_prompter.clear();
        Rights rights;
        rights.form = QString::fromLatin1(formName);
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        TFormBaseData *form = makeForm(rights);
        // A child window of the area is deleted once closed.
        QPointer<QMdiSubWindow> sub = area.addSubWindow(form);
        sub->show();
        EXPECT_TRUE(form->isVisible()) << formName;
        QTest::qWait(600);
        EXPECT_TRUE(sub->isVisible()) << formName << ": closed before the second was up";
        bool minimized = false;
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged,
                         [&](Qt::WindowStates, Qt::WindowStates now) {
                             minimized = minimized || now.testFlag(Qt::WindowMinimized);
                         });
        EXPECT_TRUE(QTest::qWaitFor([&] { return sub.isNull() || !sub->isVisible(); }, 2000)) << formName;
        EXPECT_EQ(messages(), QStringList{QStringLiteral("權限不足")}) << formName;
        EXPECT_TRUE(minimized) << formName;
        delete sub.data();
    }
}

TEST_F(TFormBaseDataTest, ShowStepErrorIsKeptNotShown)
{
    TFormBaseData *form = makeForm<FailingShowLogic>({});
    EXPECT_TRUE(form->showStepError().isEmpty());
    form->show();
    EXPECT_EQ(form->showStepError(), QStringLiteral("Quarvix.dat: no such file"));
    EXPECT_FALSE(form->isShowStepDone());
    EXPECT_TRUE(messages().isEmpty());
    // Showing again (a restored window) does not run the step again.
    form->hide();
    form->show();
    EXPECT_EQ(form->showStepError(), QStringLiteral("Quarvix.dat: no such file"));
}

} // namespace
