// The bill form (offscreen, on the demo database) with its real lookup dialogs: a header search
// typed into the single-pick dialog moves the form to the bill confirmed there, and a filter
// search replaces the bill list with the bills that search found.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/HeaderRules.h"
#include "billform/QueryCommands.h"
#include "billform/ui/DialogQueryDialogs.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "dialogs/ui/TFrmgetdata.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class BillFormLookupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("demo")));
        suitedb::DemoBuilder::build({*s_hostDir, false});
        platform::HostDirectory::setOverride(*s_hostDir);
        QList<platform::CdsField> fields = {
            {QStringLiteral("Form_name"), platform::CdsFieldType::String, 50}};
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
            fields.append({QString::fromLatin1(right), platform::CdsFieldType::Integer, 0});
        platform::CdsFile file(fields);
        file.appendRow({QStringLiteral("FormDrovemarle"), 1, 1, 1, 1, 1, 1});
        file.save(QDir(*s_hostDir).filePath(baseform::PowerTable::fileName()));
    }
    static void TearDownTestSuite()
    {
        platform::HostDirectory::setOverride(QString());
        delete s_hostDir;
        s_hostDir = nullptr;
    }

    void SetUp() override
    {
        QFile::remove(QDir(*s_hostDir).filePath(QStringLiteral("Bill.ini")));
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
    }

    enum class Match { Exact, Prefix };
    // Once the single-pick dialog shows: a search of the field for text (for a prefix search the
    // kind is clicked first), typed into the dialog, and Enter in the grid on the first row found.
    static void searchAndConfirm(const QString &fieldName, const QString &text, Match match = Match::Exact)
    {
        QTimer::singleShot(0, [fieldName, text, match] {
            auto *dialog = qobject_cast<dialogs::TFrmgetdata *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            const int position =
                dialog->findChild<QComboBox *>(QStringLiteral("ComboBox2"))->findText(fieldName);
            ASSERT_GE(position, 0);
            auto *chooser = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            chooser->setCurrentIndex(position);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            if (match == Match::Prefix) {
                auto *prefix = dialog->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_1"));
                ASSERT_NE(prefix, nullptr);
                QTest::mouseClick(prefix, Qt::LeftButton);
                edit->setFocus();
            }
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(chooser, Qt::Key_Return);
            QTest::keyClick(dialog->grid(), Qt::Key_Return);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
    }

    // The first column of a query's rows on the form's own connection.
    QStringList column(const QString &sql) const
    {
        data::BrowsingConnection &connection = m_form->formLogic().browsingConnection();
        std::unique_ptr<data::Statement> statement = connection.prepare(sql);
        statement->open(connection.readTransaction());
        QStringList values;
        while (statement->next())
            values.append(statement->value(0).toString());
        return values;
    }

    platform::ClientDataSet &headers() const { return m_form->formLogic().dataSets().CDS_Instorage; }

    static QString *s_hostDir;
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
};

QString *BillFormLookupTest::s_hostDir = nullptr;

} // namespace

TEST_F(BillFormLookupTest, HeaderSearchTypedInTheDialogMovesTheFormToTheConfirmedBill)
{
    ASSERT_NE(dynamic_cast<billform::DialogQueryDialogs *>(m_form->formLogic().queryDialogs()), nullptr);
    ASSERT_GE(headers().recordCount(), 2);
    headers().first();
    const platform::Field *id = headers().fieldByName(QStringLiteral("MASTERBILLID"));
    headers().last();
    const QString target = id->asString();
    headers().first();
    ASSERT_NE(id->asString(), target);

    searchAndConfirm(QStringLiteral("MASTERBILLID"), target);
    m_form->formLogic().N9Click();
    EXPECT_EQ(id->asString(), target);
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

TEST_F(BillFormLookupTest, FilterSearchInTheDialogReplacesTheBillListWithTheBillsFound)
{
    ASSERT_GE(headers().recordCount(), 2);
    headers().last();
    const QString target = headers().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    headers().first();
    searchAndConfirm(QStringLiteral("MASTERBILLID"), target);
    m_form->formLogic().N12Click();
    ASSERT_EQ(headers().recordCount(), 1);
    EXPECT_EQ(headers().fieldByName(QStringLiteral("MASTERBILLID"))->asString(), target);
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

// The filter by a prefix typed into the real dialog lists the bills found newest number first,
// like the bill list, and the form shows the bill confirmed there.
TEST_F(BillFormLookupTest, FilterSearchByAPrefixInTheDialogListsTheBillsFoundNewestFirst)
{
    const QStringList october = column(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE "
                                                      "BILL_DATE STARTING WITH '2026/10' ORDER BY MASTERBILLID DESC"));
    ASSERT_GE(october.size(), 3);
    searchAndConfirm(QStringLiteral("BILL_DATE"), QStringLiteral("2026/10"), Match::Prefix);
    m_form->formLogic().N12Click();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    const QString shown = headers().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    EXPECT_TRUE(october.contains(shown)) << shown.toStdString();
    EXPECT_EQ(headers().recordCount(), october.size());
    QStringList listed;
    for (headers().first(); !headers().eof(); headers().next())
        listed.append(headers().fieldByName(QStringLiteral("MASTERBILLID"))->asString());
    EXPECT_EQ(listed, october);
}

namespace {

// The titles of a grid's visible columns that are their field's name.
QStringList untitledColumns(const platform::DBGrid *grid)
{
    QStringList untitled;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const platform::Field *field = grid->columnField(c);
        if (!field || grid->isColumnHidden(c))
            continue;
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == field->fieldName())
            untitled.append(field->fieldName());
    }
    return untitled;
}

// The entries of a dialog's field chooser that are the name of their field (the hidden list).
QStringList untitledChoices(const QDialog *dialog)
{
    const auto *labels = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    const auto *names = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    if (!labels || !names)
        return {QStringLiteral("no field chooser")};
    QStringList untitled;
    for (int i = 0; i < labels->count(); ++i)
        if (labels->itemText(i) == names->itemText(i))
            untitled.append(names->itemText(i));
    return untitled;
}

} // namespace

// Every list the form shows, and every lookup dialog it opens, before and after a search, titles its
// columns and field choices with labels, never with a column name.
TEST_F(BillFormLookupTest, EveryListTheFormAndItsDialogsShowIsTitledWithLabels)
{
    EXPECT_EQ(untitledColumns(m_form->lineGrid()), QStringList());
    billform::DrovemarleFormLogic &logic = m_form->formLogic();
    const QList<std::pair<const char *, std::function<void()>>> openers = {
        {"主檔查詢", [&logic] { logic.queryCommands().searchByMaster(); }},
        {"子檔查詢", [&logic] { logic.queryCommands().searchByLine(); }},
        {"包裝查詢", [&logic] { logic.queryCommands().pickPackage(); }},
        {"單品查詢", [&logic] { logic.queryCommands().pickProducts(); }},
        {"supplier search", [&logic] { logic.headerRules().searchSupplier(); }},
        {"project picker", [&logic] { logic.headerRules().pickProject(); }},
    };
    for (const auto &[name, open] : openers) {
        SCOPED_TRACE(name);
        bool inspected = false;
        QTimer::singleShot(0, [&inspected] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const auto closeDialog = qScopeGuard([dialog] { dialog->reject(); });
            auto *grid = dialog->findChild<platform::DBGrid *>(QStringLiteral("DBGrid1"));
            ASSERT_NE(grid, nullptr);
            ASSERT_GT(grid->columnCount(), 0);
            EXPECT_EQ(untitledColumns(grid), QStringList()) << "as opened";
            EXPECT_EQ(untitledChoices(dialog), QStringList()) << "as opened";
            // A search that finds every row with a value in the first field: the result's own
            // columns are shown.
            dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            edit->setText(QStringLiteral("%"));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(untitledColumns(grid), QStringList()) << "after a search";
            EXPECT_EQ(untitledChoices(dialog), QStringList()) << "after a search";
            inspected = true;
        });
        open();
        EXPECT_TRUE(inspected);
    }
}
