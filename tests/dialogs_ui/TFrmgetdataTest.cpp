// The single-pick lookup dialog on screen (offscreen) over a real database: its window and
// controls, confirming at once on the row moved to, a search typed and confirmed with Enter in
// the grid, cancelling, Esc in the field chooser after an earlier confirmed showing, the message
// for a search without a field, a database error shown once, and the search run on leaving the
// match-kind group.
#include "dialogs/ui/TFrmgetdata.h"

#include "LookupDatabase.h"
#include "ModalRun.h"
#include "dialogs/LookupQuery.h"
#include "dialogs/ui/SearchRowPanel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using dialogstest::LookupDatabase;
using dialogstest::runModal;

// Plays scripts against the modal dialog while a data source shared with the caller shows which
// list is current. That source starts on the caller's own provider list, a successful search
// points it at the dialog's query, and a reset points it back. Checks therefore compare the
// source's data set with one or the other to tell whether a search took effect. The fixture runs
// the caller's query first and hands the dialog its source, table and connection, and each test
// then calls execute() with a script that confirms or cancels.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The dialog is declared last and so destroyed first, before the data source, the query and the
// connection it points to.
class TFrmgetdataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the labels are set, because the fields they belong to come from the result.
        // The dialog offers these labels as its search fields and reuses them as column titles.
        m_source.run(m_db.browsing(),
                     QStringLiteral("SELECT PROVIDER_ID, PROVIDER_NAME FROM PROVIDER ORDER BY PROVIDER_ID"),
                     {});
        m_source.dataSet()
            .fieldByName(QStringLiteral("PROVIDER_ID"))
            ->setDisplayLabel(QStringLiteral("廠商代號"));
        m_source.dataSet()
            .fieldByName(QStringLiteral("PROVIDER_NAME"))
            ->setDisplayLabel(QStringLiteral("廠商名稱"));
        DS_Search.setDataSet(&m_source.dataSet());
        m_dialog = std::make_unique<dialogs::TFrmgetdata>(m_prompter);
        m_dialog->setSearchSource(&DS_Search);
        m_dialog->setTableName(QStringLiteral("PROVIDER"));
        m_dialog->setSourceDataSet(&m_source.dataSet());
        m_dialog->setConnection(&m_db.browsing());
    }

    // Passes on the answer of the dialog's execute(), which is true only for a confirmed showing.
    // It may be called several times in a test, always on the same dialog.
    bool execute(const std::function<void()> &script)
    {
        return runModal(
            *m_dialog, [this] { return m_dialog->execute(); }, script);
    }

    template <typename T> T *child(const char *name) const
    {
        T *w = m_dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Reads through the shared source, so it gives the current row of whichever list is showing,
    // the caller's or the search result.
    QString current(const QString &field) const
    {
        return DS_Search.dataSet()->fieldByName(field)->asString();
    }

    LookupDatabase m_db;
    platform::ScriptedPrompter m_prompter;
    dialogs::LookupQuery m_source{QStringLiteral("CDS_FAC2")};
    platform::DataSource DS_Search;
    std::unique_ptr<dialogs::TFrmgetdata> m_dialog;
};

} // namespace

TEST_F(TFrmgetdataTest, ConfirmingAtOnceYieldsTheRowMovedToInTheCallersList)
{
    const bool confirmed = execute([this] {
        EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("資料查詢擷取"));
        EXPECT_EQ(m_dialog->size(), QSize(543, 415));
        auto *chooser = child<QComboBox>("ComboBox1");
        EXPECT_EQ(chooser->count(), 2);
        EXPECT_EQ(chooser->itemText(1), QStringLiteral("廠商名稱"));
        // The hidden box holds the column names at the same indexes as the labels in the visible
        // one: index 1 is 廠商名稱 in one and PROVIDER_NAME in the other.
        EXPECT_EQ(child<QComboBox>("ComboBox2")->itemText(1), QStringLiteral("PROVIDER_NAME"));
        EXPECT_FALSE(child<QComboBox>("ComboBox2")->isVisible());
        EXPECT_TRUE(chooser->currentText().isEmpty());
        EXPECT_TRUE(child<QRadioButton>("RadioGroup1_0")->isChecked());
        EXPECT_EQ(child<QAbstractButton>("SpeedButton2")->toolTip(), QStringLiteral("重設條件"));
        EXPECT_FALSE(child<QAbstractButton>("DBSpeedButton1")->isEnabled()); // "首筆" at the first row
        EXPECT_TRUE(child<QAbstractButton>("DBSpeedButton4")->isEnabled());
        EXPECT_EQ(m_dialog->grid()->dataSource(), &DS_Search);
        m_dialog->grid()->setFocus();
        // Two steps down from the first row reach record 3, A1B. The grid moves the caller's own
        // data set, so the caller finds it on that row after the dialog closes.
        QTest::keyClick(m_dialog->grid(), Qt::Key_Down);
        QTest::keyClick(m_dialog->grid(), Qt::Key_Down);
        child<QPushButton>("BitBtn1")->click();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
    EXPECT_EQ(m_source.dataSet().recNo(), 3);
    EXPECT_EQ(m_dialog->getFieldValue(QStringLiteral("PROVIDER_ID")).toString(), QStringLiteral("A1B"));
    // Confirming without a search leaves the query text empty, which tells it apart from a
    // confirmed search.
    EXPECT_TRUE(m_dialog->getQueryText().isEmpty());
}

TEST_F(TFrmgetdataTest, ASearchTypedAndConfirmedWithEnterInTheGrid)
{
    // Lives outside the script so that it can be compared after the dialog has closed. The row is
    // noted rather than fixed in advance, since the order of the result is not assumed.
    QString chosen;
    const bool confirmed = execute([&] {
        auto *chooser = child<QComboBox>("ComboBox1");
        chooser->setFocus();
        chooser->setCurrentIndex(0);
        child<QRadioButton>("RadioGroup1_1")->click();
        QLineEdit *text = child<QLineEdit>("Edit1");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("A1"));
        QTest::keyClick(text, Qt::Key_Return);
        // The source now shows the dialog's own query instead of the caller's list. The script
        // stops here otherwise, because the checks that follow would read the wrong rows.
        ASSERT_EQ(DS_Search.dataSet(), &m_dialog->lookup().queryDataSet());
        QStringList found = LookupDatabase::column(*DS_Search.dataSet(), QStringLiteral("PROVIDER_ID"));
        found.sort();
        EXPECT_EQ(found, QStringList({QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1B")}));
        EXPECT_EQ(m_dialog->grid()->gridModel()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("廠商代號"));
        // Enter in the field chooser moves to the grid; Enter there confirms.
        QTest::keyClick(chooser, Qt::Key_Return);
        EXPECT_TRUE(m_dialog->grid()->hasFocus());
        QTest::keyClick(m_dialog->grid(), Qt::Key_Down);
        chosen = current(QStringLiteral("PROVIDER_ID"));
        QTest::keyClick(m_dialog->grid(), Qt::Key_Return);
    });
    EXPECT_TRUE(confirmed);
    // The lower-case name finds PROVIDER_ID, so field names are matched without regard to case.
    EXPECT_EQ(m_dialog->getFieldValue(QStringLiteral("provider_id")).toString(), chosen);
    // The second match kind appends the wildcard: "A1" becomes "A1%", which finds A1, A10 and A1B.
    EXPECT_EQ(m_dialog->getQueryText().pattern, QStringLiteral("A1%"));
    EXPECT_TRUE(m_prompter.messages().isEmpty());
}

TEST_F(TFrmgetdataTest, CancellingAndClosingDoNotConfirm)
{
    EXPECT_FALSE(execute([this] { child<QPushButton>("BitBtn2")->click(); }));
    EXPECT_FALSE(execute([this] { m_dialog->close(); }));
}

TEST_F(TFrmgetdataTest, EscInTheFieldChooserAfterAnEarlierConfirmedShowingReturnsFalse)
{
    // Leaves a confirmed result behind, so the second showing proves that the answer is reset and
    // not carried over.
    EXPECT_TRUE(execute([this] { child<QPushButton>("BitBtn1")->click(); }));
    EXPECT_FALSE(execute([this] {
        auto *chooser = child<QComboBox>("ComboBox1");
        chooser->setFocus();
        // The key goes to the line edit inside the editable combo box, the widget that has the
        // keyboard while a user types there.
        QTest::keyClick(chooser->lineEdit(), Qt::Key_Escape);
    }));
}

TEST_F(TFrmgetdataTest, SearchWithoutAFieldShowsItsMessageAndEnterWithoutTextRunsNothing)
{
    execute([this] {
        QLineEdit *text = child<QLineEdit>("Edit1");
        // With no text, Enter does nothing, so not even the missing field is reported. Once there
        // is text, the button below brings up the message, and the caller's list stays in place.
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_TRUE(m_prompter.messages().isEmpty());
        text->setText(QStringLiteral("A1"));
        child<QAbstractButton>("SpeedButton1")->click();
        EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("請選擇查詢條件!")});
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
        child<QPushButton>("BitBtn2")->click();
    });
}

TEST_F(TFrmgetdataTest, LeavingTheMatchKindGroupSearchesAndResetShowsTheCallersListAgain)
{
    execute([this] {
        child<QComboBox>("ComboBox1")->setCurrentIndex(1);
        QLineEdit *text = child<QLineEdit>("Edit1");
        text->setText(QStringLiteral("甲"));
        auto *contains = child<QRadioButton>("RadioGroup1_2");
        // Puts the focus into the group first, since the search is started by leaving it. Moving
        // the focus to the text box is what triggers it; no search button is pressed.
        contains->setFocus();
        contains->click();
        text->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(DS_Search.dataSet(), &m_dialog->lookup().queryDataSet());
        EXPECT_EQ(DS_Search.dataSet()->recordCount(), 5);
        // The third match kind puts a wildcard on both sides, so 甲 is found anywhere in the name.
        EXPECT_EQ(m_dialog->getQueryText().pattern, QStringLiteral("%甲%"));

        child<QAbstractButton>("SpeedButton2")->click();
        EXPECT_TRUE(text->text().isEmpty());
        EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
        // The grid must follow the source back, showing as many rows as the caller's list rather
        // than the 5 found.
        EXPECT_EQ(m_dialog->grid()->gridModel()->rowCount(), m_source.dataSet().recordCount());
        child<QPushButton>("BitBtn2")->click();
    });
}

TEST_F(TFrmgetdataTest, ADatabaseErrorOfASearchIsShownOnceAndTheDialogStays)
{
    // A calculated field of the caller's list is no column of the table.
    m_source.dataSet().close();
    // The field is added while the data set is closed, and the query is then run again to fill it.
    // Its value is worked out on the client from the record number, so the chooser can offer RECID
    // although the server does not know it.
    m_source.dataSet().addCalculatedField(QStringLiteral("RECID"), platform::FieldType::Integer);
    m_source.dataSet().setOnCalcFields([](platform::ClientDataSet &ds) {
        ds.fieldByName(QStringLiteral("RECID"))->setAsInteger(ds.recNo());
    });
    m_source.run(m_db.browsing(),
                 QStringLiteral("SELECT PROVIDER_ID, PROVIDER_NAME FROM PROVIDER ORDER BY PROVIDER_ID"), {});
    execute([this] {
        auto *chooser = child<QComboBox>("ComboBox1");
        ASSERT_EQ(child<QComboBox>("ComboBox2")->itemText(2), QStringLiteral("RECID"));
        // Index 2 is RECID, so the search names a column that PROVIDER lacks and the database
        // refuses it.
        chooser->setCurrentIndex(2);
        child<QLineEdit>("Edit1")->setText(QStringLiteral("1"));
        child<QAbstractButton>("SpeedButton1")->click();
        // Exactly one message is expected, a warning that names the column.
        ASSERT_EQ(m_prompter.messages().size(), 1);
        EXPECT_EQ(m_prompter.messages().first().kind, platform::ScriptedPrompter::Kind::Warning);
        EXPECT_TRUE(m_prompter.last().contains(QStringLiteral("RECID"))) << m_prompter.last().toStdString();
        EXPECT_TRUE(m_dialog->isVisible());
        // A failed search must change nothing: the source stays on the caller's list and no query
        // text is kept.
        EXPECT_EQ(DS_Search.dataSet(), &m_source.dataSet());
        EXPECT_TRUE(m_dialog->getQueryText().isEmpty());
        child<QPushButton>("BitBtn2")->click();
    });
}
