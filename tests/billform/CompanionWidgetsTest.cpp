// The bill form's controls that reach the companions, on screen (offscreen) over the demo: the
// mouse over the top band, a press on "關閉", a double click on "廠商編號" and Ctrl+F1 by the
// focused control; a library that cannot be loaded shows its message once.
#include "DemoBuilder.h"
#include "PrivateRuntimeDirectory.h"
#include "TestPaths.h"
#include "billform/CompanionCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderRules.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/LibraryCaller.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/PublishedItemListener.h"
#include "platform/desktop/RunningCopyMarker.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using billform::CompanionCommands;

namespace {

// Records the maintenance libraries called; shows no window.
class RecordingLibraryCaller : public platform::LibraryCaller
{
public:
    // Both overrides append to the one list, so a test sees the library paths in call order but
    // not which of the two methods was used; the second argument is dropped.
    void call(const QString &libraryPath, const char *) override { libraries.append(libraryPath); }
    std::optional<QString> callMaintenance(const QString &libraryPath) override
    {
        libraries.append(libraryPath);
        return std::nullopt;
    }
    QStringList libraries;
};

// The demo directory is built once for the whole suite, while each test gets a form of its own.
// What a test saves to the demo therefore stays there for the tests after it.
class CompanionWidgetsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the string exists only between suite setup and teardown.
        // library() dereferences it and can be called only in that span.
        s_hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("companion-widgets")));
        suitedb::DemoBuilder::build({*s_hostDir, false});
        // The form's constructor takes only a prompter, so the directory has to be set here,
        // before the first form is made.
        platform::HostDirectory::setOverride(*s_hostDir);
        // The maintenance libraries are there, as files that are no libraries: found, not loadable.
        for (const char *baseName : {"Gorsebeck", "Fennick"}) {
            QFile file(platform::ProgramNames::libraryFile(*s_hostDir, QString::fromLatin1(baseName)));
            if (file.open(QIODevice::WriteOnly))
                file.write("not a library");
        }
    }
    static void TearDownTestSuite()
    {
        platform::HostDirectory::setOverride(QString());
        delete s_hostDir;
        s_hostDir = nullptr;
    }
    void SetUp() override
    {
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        // Qt has a focus widget only while one of the program's windows is active, so the Ctrl+F1
        // test depends on this wait. A fatal failure in SetUp skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
        ASSERT_FALSE(headers().isEmpty());
    }
    void TearDown() override
    {
        // The QPointer turns null if the form has already been destroyed, and deleting null does
        // nothing.
        delete m_form.data();
        QApplication::processEvents();
    }

    platform::ClientDataSet &headers() const { return m_form->formLogic().dataSets().CDS_Instorage; }
    QString supplier() const { return headers().fieldByName(QStringLiteral("PROVIDER_ID"))->asString(); }
    static QString library(const char *baseName)
    {
        return platform::ProgramNames::libraryFile(*s_hostDir, QString::fromLatin1(baseName));
    }
    QWidget *control(const char *name) const
    {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns
        // void. A name not found is reported and null goes back to the caller.
        QWidget *w = m_form->findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Moves to a bill whose supplier has no open purchase orders, so that leaving the supplier box
    // keeps the focus where it is sent (otherwise it goes on to the source-order box).
    void toBillWithoutOpenOrders() const
    {
        billform::DrovemarleFormLogic &logic = m_form->formLogic();
        for (headers().first(); !headers().eof(); headers().next()) {
            // Runs the supplier box's exit step for the current bill, after which
            // sourceOrderItems() is looked at. The search stops with the cursor still on the bill
            // it found.
            logic.headerRules().wwDBLookupCombo1Exit();
            if (logic.viewState().sourceOrderItems().isEmpty()) {
                QApplication::processEvents();
                // A list left dropped down would take the keys meant for the control under test.
                m_form->findChild<QComboBox *>(QStringLiteral("bsSkinDBComboBox2"))->hidePopup();
                return;
            }
        }
        FAIL() << "no demo bill without open purchase orders";
    }
    void ctrlF1In(QWidget *w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // The focus may land on a child of the control, such as an inner editor, so either is
        // accepted. The key then goes to the widget that really has the focus.
        ASSERT_TRUE(w == QApplication::focusWidget() || w->isAncestorOf(QApplication::focusWidget()))
            << w->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ControlModifier);
        QApplication::processEvents();
    }

    static QString *s_hostDir;
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
};

QString *CompanionWidgetsTest::s_hostDir = nullptr;

TEST_F(CompanionWidgetsTest, MouseOverTheTopBandPutsTheSupplierOnTheClipboard)
{
    ASSERT_FALSE(supplier().isEmpty());
    // A known text goes in first, so the supplier found afterwards can only have come from the
    // mouse move.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget *band = m_form->topBand();
    const QPointF at(band->width() / 2.0, band->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, band->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(band, &move);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), supplier());
    EXPECT_TRUE(data->formats().contains(QStringLiteral("Link")));
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
}

TEST_F(CompanionWidgetsTest, PressOnCloseTellsTheRunningHistoryWindow)
{
    // Stands in for the open history window, so that the form finds one running when the button is
    // pressed.
    platform::RunningCopyMarker window(CompanionCommands::purchaseHistoryWindow());
    ASSERT_TRUE(window.isListening());
    platform::PublishedItemListener listener(CompanionCommands::publishedService(),
                                             QStringLiteral("DdeServerInst"),
                                             QStringLiteral("DdeServerInstItem1"));
    QSignalSpy received(&listener, &platform::PublishedItemListener::textReceived);
    ASSERT_TRUE(listener.connectToItem());
    for (int round = 0; round < 20 && received.isEmpty(); ++round)
        received.wait(50); // the current supplier, published by the display refresh
    // Dropped so that what arrives from here on belongs to the press. Each of the two loops waits
    // at most 20 times 50 ms, about a second, and ends as soon as a text has come.
    received.clear();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Only the press is sent, with no release, so the button is never clicked and the text must
    // come from the press alone.
    QApplication::sendEvent(m_form->button(TFormBaseData::Button::Close), &press);
    for (int round = 0; round < 20 && received.isEmpty(); ++round)
        received.wait(50);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.last().at(0).toString(), QStringLiteral("Close"));
}

TEST_F(CompanionWidgetsTest, CtrlF1AndTheSupplierLabelCallTheMaintenanceLibraries)
{
    // Has to come before the focus moves below: on a bill with open orders, leaving the supplier
    // box would carry the focus away from the control being tested.
    toBillWithoutOpenOrders();
    RecordingLibraryCaller caller;
    m_form->formLogic().companions().setLibraryCaller(caller);
    const struct
    {
        const char *control;
        QString library; // empty: none
    } cases[] = {
        {"wwDBLookupCombo1", library("Gorsebeck")},
        {"wwDBLookupCombo3", library("Gorsebeck")},
        {"wwDBLookupCombo2", library("Gorsebeck")},
        {"MaskEdit1", QString()},
    };
    for (const auto &c : cases) {
        // Emptied on each round because the whole list is compared: one entry means exactly one
        // call, and for MaskEdit1 the list must stay empty.
        caller.libraries.clear();
        ctrlF1In(control(c.control));
        EXPECT_EQ(caller.libraries, c.library.isEmpty() ? QStringList() : QStringList{c.library})
            << c.control;
    }
    caller.libraries.clear();
    ctrlF1In(m_form->lineGrid());
    EXPECT_EQ(caller.libraries, QStringList{library("Fennick")});

    caller.libraries.clear();
    QTest::mouseDClick(control("LabelProvider"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(caller.libraries, QStringList{library("Gorsebeck")});
}

TEST_F(CompanionWidgetsTest, LibraryThatCannotBeLoadedShowsItsMessageOnce)
{
    // No recording caller is set here, so the form's own caller meets the text file that suite
    // setup wrote under the library's name. Comparing the whole list also proves that the message
    // came once.
    QTest::mouseDClick(control("LabelProvider"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("Unable to Load DLL")});
}

} // namespace
