// "日期異動" on a paid bill in the bill form shown in a real window on the test command's display,
// with the form's own message boxes: typing a date into the accounting-date picker shows no box,
// the command shows its one question, and answering "是" in that box writes the date while the
// same bill stays on the form showing it.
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
#include "platform/desktop/HostDirectory.h"
#include "records/BillDataSets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Every modal box that comes up while it lives: its text is recorded and the box answered, "是"
// for a question, its only button otherwise.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    QStringList texts;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts.append(box->text());
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons)
            if (b->text() == QStringLiteral("是")) {
                b->click();
                return;
            }
        if (!buttons.isEmpty())
            buttons.first()->click();
    }
    QTimer m_timer;
};

TEST(AccountingDateXvfbTest, DateChangeOnAPaidBillAsksOnceInARealBoxAndWritesThePickersDate)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "needs the display";
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
    suitedb::DemoBuilder::build({hostDir, false});
    platform::HostDirectory::setOverride(hostDir);
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());

    QPointer<TFormDrovemarle> form = new TFormDrovemarle(); // with the form's own message boxes
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ASSERT_EQ(form->showStepError(), QString());
    platform::ClientDataSet &headers = form->formLogic().dataSets().CDS_Instorage;
    const QString paid = QStringLiteral("202610010001");
    ASSERT_TRUE(headers.locate(QStringLiteral("MASTERBILLID"), paid));
    auto *picker = form->findChild<platform::DBDateEdit *>(QStringLiteral("bsSkinDBDateEdit2"));
    auto *dateChange = form->findChild<QToolButton *>(QStringLiteral("SpeedButton5"));
    ASSERT_TRUE(picker && dateChange);

    BoxAnswerer boxes;
    picker->setFocus(Qt::MouseFocusReason);
    picker->selectAll();
    QTest::keyClicks(picker, QStringLiteral("20261231"));
    QTest::qWait(100); // a box the keys brought up would be answered and recorded by now
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_EQ(headers.state(), platform::DataSetState::Browse);

    QTest::mouseClick(dateChange, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{bill::BillCommands::accountingDateQuestion()});
    {
        data::Attachment db = data::Attachment::open(params);
        data::Transaction t(db);
        data::Statement s(t,
                          QStringLiteral("SELECT ACC_DATE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"));
        s.bind(QStringLiteral("B"), paid);
        s.open(t);
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.text(QStringLiteral("ACC_DATE")), QStringLiteral("2026/12/31"));
        s.close();
    }
    EXPECT_EQ(headers.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), paid);
    EXPECT_EQ(picker->text(), QStringLiteral("2026/12/31"));
    delete form.data();
    QApplication::processEvents();
    platform::HostDirectory::setOverride(QString());
}

} // namespace
