// "日期異動" through the bill form on screen (offscreen) over the demo: the accounting-date picker
// takes a typed or picked date while the bill browses without editing it and without a guard, on
// a paid bill and on bills of closed periods; the command writes that date, the same bill stays
// current and shows it, and the command works again on the same bill. The picker follows the
// current bill and is a plain data-aware edit while the bill is edited. "更新" while another
// attachment inserts and deletes bills keeps the bill on the form with its own lines in the grid.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "bill/BillCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "records/BillRecords.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using Button = TFormBaseData::Button;
using platform::DataSetState;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class AccountingDateWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        platform::HostDirectory::setOverride(m_hostDir);
        m_params.database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
        m_picker = m_form->findChild<platform::DBDateEdit *>(QStringLiteral("bsSkinDBDateEdit2"));
        m_dateChange = m_form->findChild<QToolButton *>(QStringLiteral("SpeedButton5"));
        ASSERT_TRUE(m_picker && m_dateChange);
        m_prompter.clear();
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
        platform::HostDirectory::setOverride(QString());
    }

    platform::ClientDataSet &headers() const { return m_form->formLogic().dataSets().CDS_Instorage; }
    QString field(const char *name) const { return headers().fieldByName(QLatin1String(name))->asString(); }
    void select(const QString &billId)
    {
        ASSERT_TRUE(headers().locate(QStringLiteral("MASTERBILLID"), billId)) << billId.toStdString();
        QApplication::processEvents();
    }
    // The clerk clicks into the picker, selects what it shows and types the digits of a date.
    void typeIntoPicker(const QString &digits)
    {
        m_picker->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        m_picker->selectAll();
        QTest::keyClicks(m_picker, digits);
        QApplication::processEvents();
    }
    QString storedAccDate(const QString &billId)
    {
        data::Attachment db = data::Attachment::open(m_params);
        data::Transaction t(db);
        data::Statement s(t,
                          QStringLiteral("SELECT ACC_DATE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"));
        s.bind(QStringLiteral("B"), billId);
        s.open(t);
        const QString value = s.next() ? s.text(QStringLiteral("ACC_DATE")) : QStringLiteral("(no bill)");
        s.close();
        return value;
    }
    // The products of a bill's stored lines, in entry order.
    QStringList storedLines(const QString &billId)
    {
        data::Attachment db = data::Attachment::open(m_params);
        data::Transaction t(db);
        data::Statement s(t, QStringLiteral("SELECT PROD_ID FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :B "
                                            "ORDER BY KEYINTIME, PROD_ID"));
        s.bind(QStringLiteral("B"), billId);
        s.open(t);
        QStringList products;
        while (s.next())
            products.append(s.text(QStringLiteral("PROD_ID")));
        s.close();
        return products;
    }
    // The products of the lines the form shows, each checked to belong to the bill shown.
    QStringList shownLines() const
    {
        platform::ClientDataSet &lines = m_form->formLogic().dataSets().CDS_InstorageSub;
        const platform::Field *prodId = lines.fieldByName(QStringLiteral("PROD_ID"));
        const platform::Field *billId = lines.fieldByName(QStringLiteral("MASTERBILLID"));
        QStringList products;
        for (int row = 0; row < lines.viewRowCount(); ++row) {
            EXPECT_EQ(billId->textOf(lines.viewValue(row, billId)), field("MASTERBILLID")) << row;
            products.append(prodId->textOf(lines.viewValue(row, prodId)));
        }
        return products;
    }
    void exec(const QString &sql)
    {
        data::Attachment db = data::Attachment::open(m_params);
        db.executeImmediate(sql);
        db.detach();
    }

    QString m_hostDir;
    data::AttachParams m_params;
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
    platform::DBDateEdit *m_picker = nullptr;
    QToolButton *m_dateChange = nullptr;
};

TEST_F(AccountingDateWidgetsTest, DateChangeWorksOnPaidAndClosedBillsWithoutAGuard)
{
    // The demo's bill 202610010001 is paid; 202609010001 lies in the cost-closed days; a period
    // closing made while the form is open closes 202610170001.
    for (const char *bill : {"202610010001", "202609010001", "202610170001"}) {
        const QString billId = QString::fromLatin1(bill);
        SCOPED_TRACE(bill);
        if (billId == QLatin1String("202610170001"))
            exec(QStringLiteral("CREATE TABLE BKDEP20261101 (X INTEGER)"));
        select(billId);
        m_prompter.clear();

        typeIntoPicker(QStringLiteral("20261231"));
        EXPECT_TRUE(m_prompter.messages().isEmpty()) << m_prompter.last().toStdString();
        EXPECT_EQ(headers().state(), DataSetState::Browse);
        EXPECT_EQ(m_picker->text(), QStringLiteral("2026/12/31"));
        EXPECT_EQ(field("ACC_DATE"), storedAccDate(billId)); // the bill itself is untouched

        m_prompter.queueConfirm(true);
        QTest::mouseClick(m_dateChange, Qt::LeftButton);
        EXPECT_EQ(m_prompter.texts(), QStringList{bill::BillCommands::accountingDateQuestion()});
        EXPECT_EQ(storedAccDate(billId), QStringLiteral("2026/12/31"));
        EXPECT_EQ(field("MASTERBILLID"), billId);
        EXPECT_EQ(field("ACC_DATE"), QStringLiteral("2026/12/31"));
        EXPECT_EQ(m_picker->text(), QStringLiteral("2026/12/31"));

        // Again on the same bill, the date picked in the calendar this time.
        m_prompter.clear();
        m_picker->showCalendar();
        ASSERT_NE(m_picker->calendar(), nullptr);
        m_picker->calendar()->setSelectedDate(QDate(2027, 1, 15));
        QTest::keyClick(m_picker->calendar()->focusWidget() ? m_picker->calendar()->focusWidget()
                                                            : m_picker->calendar(),
                        Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(m_picker->text(), QStringLiteral("2027/01/15"));
        EXPECT_EQ(headers().state(), DataSetState::Browse);
        m_prompter.queueConfirm(true);
        QTest::mouseClick(m_dateChange, Qt::LeftButton);
        EXPECT_EQ(m_prompter.texts(), QStringList{bill::BillCommands::accountingDateQuestion()});
        EXPECT_EQ(storedAccDate(billId), QStringLiteral("2027/01/15"));
        EXPECT_EQ(field("MASTERBILLID"), billId);
        EXPECT_EQ(m_picker->text(), QStringLiteral("2027/01/15"));
    }
}

TEST_F(AccountingDateWidgetsTest, PickerFollowsTheBillAndIsDataAwareWhileEditing)
{
    select(QStringLiteral("202610010001"));
    typeIntoPicker(QStringLiteral("20261231"));
    // No: nothing is written, and the next bill shows its own date.
    m_prompter.queueConfirm(false);
    QTest::mouseClick(m_dateChange, Qt::LeftButton);
    EXPECT_EQ(storedAccDate(QStringLiteral("202610010001")), field("ACC_DATE"));
    m_form->clickButton(Button::Next);
    QApplication::processEvents();
    ASSERT_NE(field("MASTERBILLID"), QStringLiteral("202610010001"));
    EXPECT_EQ(m_picker->text(), field("ACC_DATE"));
    m_form->clickButton(Button::Prior);
    QApplication::processEvents();
    EXPECT_EQ(m_picker->text(), storedAccDate(QStringLiteral("202610010001")));

    // A half typed date is refused by the command, before its question.
    typeIntoPicker(QStringLiteral("2026"));
    m_prompter.clear();
    QTest::mouseClick(m_dateChange, Qt::LeftButton);
    ASSERT_EQ(m_prompter.texts().size(), 1);
    EXPECT_TRUE(m_prompter.texts().first().contains(QLatin1String("2026")))
        << m_prompter.last().toStdString();
    EXPECT_EQ(storedAccDate(QStringLiteral("202610010001")), field("ACC_DATE"));

    // An open bill in edit state: the typed date goes into the header's field.
    select(QStringLiteral("202611260001"));
    m_form->clickButton(Button::Edit);
    ASSERT_EQ(headers().state(), DataSetState::Edit);
    typeIntoPicker(QStringLiteral("20270228"));
    m_form->findChild<QWidget *>(QStringLiteral("bsSkinDBEdit13"))->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(field("ACC_DATE"), QStringLiteral("2027/02/28"));
    EXPECT_EQ(m_form->formLogic().viewState().accDatePickerText(), QStringLiteral("2027/02/28"));
    m_form->clickButton(Button::Cancel);
    QApplication::processEvents();
    EXPECT_EQ(m_picker->text(), storedAccDate(QStringLiteral("202611260001")));
}

} // namespace

namespace {

// Copies the stored bill from under a new number, lines included, and deletes another bill, as a
// second workstation would meanwhile.
void copyBill(data::Attachment &db, const QString &from, const QString &to)
{
    for (const auto &[table, columns] :
         {std::pair{QStringLiteral("INSTORAGEBK_MASTER"), data::BillRecords::headerColumnList()},
          std::pair{QStringLiteral("INSTORAGEBK_SUB"), data::BillRecords::lineColumnList()}}) {
        QStringList selected = columns.split(QLatin1Char(','));
        for (QString &c : selected)
            if (c.trimmed() == QLatin1String("MASTERBILLID"))
                c = QStringLiteral("'%1'").arg(to);
        db.executeImmediate(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE MASTERBILLID = '%4'")
                                .arg(table, columns, selected.join(QLatin1Char(',')), from));
    }
}

TEST_F(AccountingDateWidgetsTest, RefreshKeepsTheBillWithItsOwnLinesInTheGridAndSavingKeepsEveryBillWhole)
{
    headers().first();
    const QString newest = field("MASTERBILLID");
    headers().next();
    headers().next();
    const QString current = field("MASTERBILLID");
    headers().next();
    const QString behind = field("MASTERBILLID");
    headers().prior();
    QApplication::processEvents();
    const QStringList ownLines = storedLines(current);
    const QStringList newestLines = storedLines(newest);
    ASSERT_FALSE(ownLines.isEmpty());

    // Another workstation: a newer bill ahead of the current one, the bill behind it deleted.
    const QString added = QStringLiteral("209912310001");
    {
        data::Attachment db = data::Attachment::open(m_params);
        copyBill(db, newest, added);
        db.executeImmediate(
            QStringLiteral("DELETE FROM INSTORAGEBK_SUB WHERE MASTERBILLID = '%1'").arg(behind));
        db.executeImmediate(
            QStringLiteral("DELETE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = '%1'").arg(behind));
        db.detach();
    }
    QTest::mouseClick(m_form->button(Button::Refresh), Qt::LeftButton); // "更新"
    QApplication::processEvents();
    ASSERT_EQ(field("MASTERBILLID"), current);
    EXPECT_EQ(m_form->lineGrid()->model()->rowCount(), ownLines.size());
    EXPECT_EQ(shownLines(), ownLines);

    // "修改F7", a changed note, "儲存F8": every bill keeps its own lines.
    m_form->clickButton(Button::Edit);
    ASSERT_EQ(headers().state(), DataSetState::Edit);
    headers().fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("after 更新"));
    m_form->clickButton(Button::Save);
    EXPECT_EQ(headers().state(), DataSetState::Browse) << m_prompter.last().toStdString();
    EXPECT_EQ(field("MASTERBILLID"), current);
    EXPECT_EQ(storedLines(current), ownLines);
    EXPECT_EQ(storedLines(added), newestLines);
    EXPECT_EQ(storedLines(newest), newestLines);
}

} // namespace
