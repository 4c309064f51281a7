// Two workstations on one demo database, one of them the real bill form on the X display (no
// window manager) with its own message boxes: the clerk puts a stored bill into edit state and
// types a note while another workstation saves the same bill. F8 then brings up the real
// question "此單據已被其他工作站修改,是否覆蓋?" with the keyboard in it. No (Esc) keeps the
// form in edit state with the typed note and leaves the other workstation's version stored; F8
// again and Yes (Enter) stores the clerk's version whole, header and lines, and the keyboard is
// back with the form: its next F-key answers. Every key goes through the X server.
#include "BillStation.h"
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBMemo.h"
#include "platform/desktop/HostDirectory.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using billtest::BillStation;
using platform::DataSetState;

namespace {

using namespace e2e;

// What the clerk saw in the message box that came up, and the key that answered it.
struct SeenBox
{
    QString text;
    bool keyboardInBox = false;
    bool answered = false;
};

// Keys as the keyboard sends them: through the X server to the window with the input focus.
void press(const QString &key)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), key});
}

// Answers the next message box by the key once the box holds the keyboard (a box opens its own
// event loop, so this runs from a timer inside it). Gives up after about ten seconds without a
// box holding the keyboard; the key then goes wherever the focus is, as a clerk's would.
void answerNextBoxWith(const QString &key, SeenBox &seen)
{
    auto *poll = new QTimer;
    auto rounds = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, key, &seen, rounds] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QWidget *focus = QApplication::focusWidget();
        seen.keyboardInBox = QApplication::activeWindow() == box && focus && box->isAncestorOf(focus);
        if (!seen.keyboardInBox && ++*rounds < 500)
            return;
        seen.text = box->text();
        poll->stop();
        poll->deleteLater();
        press(key);
        seen.answered = true;
    });
    poll->start(20);
}

struct StoredBill
{
    QString note;
    QStringList lines; // PROD_ID and V_QTY of each line, in the order they were keyed in
};

StoredBill storedBill(const QString &hostDir, const QString &billId)
{
    data::Attachment db = data::Attachment::open(
        testsupport::embeddedParams(QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName())));
    data::Transaction t(db, data::TransactionKind::ReadOnly);
    StoredBill bill;
    data::Statement header(t, QStringLiteral("SELECT NOTE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"));
    header.bind(QStringLiteral("ID"), billId);
    header.open(t);
    bill.note = header.next() ? header.value(0).toString() : QStringLiteral("(no bill)");
    data::Statement lines(t, QStringLiteral("SELECT PROD_ID, V_QTY FROM INSTORAGEBK_SUB "
                                            "WHERE MASTERBILLID = :ID ORDER BY KEYINTIME, ROW_ID"));
    lines.bind(QStringLiteral("ID"), billId);
    lines.open(t);
    while (lines.next())
        bill.lines.append(
            QStringLiteral("%1 x%2").arg(lines.value(0).toString().trimmed()).arg(lines.value(1).toDouble()));
    return bill;
}

TEST(ConcurrentSaveE2ETest, TheRealBoxAsksBeforeReplacingABillSavedMeanwhileAndTheKeyboardComesBack)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X display of the test command";
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-concurrent-save"));
    suitedb::DemoBuilder::build({hostDir, false});
    platform::HostDirectory::setOverride(hostDir);
    struct ResetHostDir
    {
        ~ResetHostDir() { platform::HostDirectory::setOverride(QString()); }
    } resetHostDir;

    // Workstation B: the bill form with its own message boxes, holding the keyboard.
    std::unique_ptr<TFormDrovemarle> form = std::make_unique<TFormDrovemarle>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->showStepError(), QString());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(form->winId())});
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    platform::ClientDataSet &header = form->formLogic().dataSets().CDS_Instorage;
    const QString billId = header.fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    const StoredBill asLoaded = storedBill(hostDir, billId);
    ASSERT_FALSE(asLoaded.lines.isEmpty()) << billId.toStdString();

    // B puts the bill into edit state and types a note.
    press(QStringLiteral("F7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return header.state() == DataSetState::Edit; }))
        << "F7 did not put the bill into edit state";
    auto *memo = form->findChild<platform::DBMemo *>(QStringLiteral("bsSkinDBMemo1"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }));
    const QString typed = QStringLiteral("Bnote");
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed});
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText() == typed; }))
        << memo->toPlainText().toStdString();

    // Meanwhile workstation A saves its own version of the bill: a note and two other lines.
    {
        BillStation a(hostDir);
        ASSERT_TRUE(a.editBill(billId));
        a.setHeader(QStringLiteral("NOTE"), QStringLiteral("A"));
        while (!a.lines().isEmpty())
            a.lines().deleteRecord();
        a.addLine({QStringLiteral("A1"), 7});
        a.addLine({QStringLiteral("A2"), 8});
        ASSERT_TRUE(a.post());
        ASSERT_TRUE(a.prompter.messages().isEmpty()) << a.prompter.last().toStdString();
    }
    const StoredBill aVersion = storedBill(hostDir, billId);
    ASSERT_EQ(aVersion.lines, (QStringList{QStringLiteral("A1 x7"), QStringLiteral("A2 x8")}));

    // F8: the real question, with the keyboard in it; No by Esc.
    SeenBox first;
    answerNextBoxWith(QStringLiteral("Escape"), first);
    press(QStringLiteral("F8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.answered && !QApplication::activeModalWidget(); }))
        << "no message box came up on F8";
    EXPECT_EQ(first.text, bill::BillSaving::changedElsewhereQuestion());
    EXPECT_TRUE(first.keyboardInBox) << "the box did not get the keyboard";
    // The form stays in edit state with the typed note; A's version stays stored.
    EXPECT_EQ(header.state(), DataSetState::Edit);
    EXPECT_EQ(memo->toPlainText(), typed);
    EXPECT_EQ(header.fieldByName(QStringLiteral("NOTE"))->asString(), typed);
    EXPECT_EQ(storedBill(hostDir, billId).note, QStringLiteral("A"));
    EXPECT_EQ(storedBill(hostDir, billId).lines, aVersion.lines);

    // F8 again, from the keyboard that came back to the form; Yes by Enter.
    SeenBox second;
    answerNextBoxWith(QStringLiteral("Return"), second);
    press(QStringLiteral("F8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.answered && !QApplication::activeModalWidget(); }))
        << "no message box came up on the second F8 (the keyboard did not come back after No)";
    EXPECT_EQ(second.text, bill::BillSaving::changedElsewhereQuestion());
    EXPECT_TRUE(second.keyboardInBox);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header.state() == DataSetState::Browse; }))
        << "the bill was not posted after Yes";
    // B's version, whole: its note and the lines it had loaded, none of A's.
    const StoredBill bVersion = storedBill(hostDir, billId);
    EXPECT_EQ(bVersion.note, typed);
    EXPECT_EQ(bVersion.lines, asLoaded.lines);
    EXPECT_EQ(header.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), billId);

    // The keyboard is with the form again: F7 puts the bill into edit state, and F9 cancels.
    press(QStringLiteral("F7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return header.state() == DataSetState::Edit; }))
        << "F7 did not answer after the box closed";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    press(QStringLiteral("F9"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return header.state() == DataSetState::Browse; }));
}

} // namespace
