// The module's entry points as a host calls them: the library loaded from the build, a real main
// window with a multiple-document area, the demo database and settings files in a scratch host
// directory.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "module/DrovemarleExports.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/ini/IniFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Loads the built library, resolves its entry points by name and drives them as a host does,
// checking windows, callbacks, error texts and Bill.ini. The library, the host directory and the
// table of function pointers are shared by the suite, while each test gets a fresh main window and
// an empty call record. Showing a child form also stores the callback and value that later
// closings report to, so tests of the modal form first show and close a child. The test that
// unloads the library must stay last, because it empties the shared table.
struct Exports
{
    // Only the type is taken from the declaration, so the test needs no link to the module; the
    // address comes from the loaded library.
    decltype(&ActiveForm) activeForm = nullptr;
    decltype(&CloseForm) closeForm = nullptr;
    decltype(&ShowMdiForm) showMdiForm = nullptr;
    decltype(&ShowForm) showForm = nullptr;
    decltype(&LastErrorText) lastErrorText = nullptr;
};

std::vector<int32_t> g_calls; // values the callbacks received, with the callback's tag
// The tag shows which callback ran as well as its value: 42 is recorded here as 1042, while
// callbackB records 2 as 2002. Values have to stay below 1000 to keep the two apart.
void callbackA(int32_t v)
{
    g_calls.push_back(1000 + v);
}
void callbackB(int32_t v)
{
    g_calls.push_back(2000 + v);
}

// ShowForm does not hand out its form while it runs, so the form is looked up by object name. A
// form shown in the document area is not found here, since it sits inside a subwindow and is no
// top-level widget.
QWidget *modalBillForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormDrovemarle") && w->isVisible())
            return w;
    return nullptr;
}

// Gives an empty string when the label is not there, so a comparison fails instead of the test
// crashing.
QString statusOf(const QWidget *form)
{
    const auto *status = form->findChild<QLabel *>(QStringLiteral("bsSkinStatusPanel1"));
    return status ? status->text() : QString();
}

// Does nothing when no button has this name, so the caller needs another check that the click had
// its effect.
void clickButton(QWidget *form, const char *name)
{
    if (auto *button = form->findChild<QAbstractButton *>(QLatin1String(name)))
        button->click();
}

// Counts hidden and embedded forms too, not just top-level ones. A form waiting for its deferred
// deletion still counts, which is why tests deliver those deletions first.
int billForms()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("FormDrovemarle"))
            ++n;
    return n;
}

class ModuleExportsTest : public ::testing::Test
{
protected:
    // Runs once, as building the database and loading the library serve every test here. If
    // loading fails, the function returns early and the pointers in ex stay null, which SetUp
    // checks for.
    static void SetUpTestSuite()
    {
        hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("module-host")));
        suitedb::DemoBuilder::build({*hostDir, false});
        library = new QLibrary(testsupport::binDirectory() + QStringLiteral("/libDrovemarle.so"));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        // resolve() returns an untyped address, or null when the name is not exported. The cast
        // cannot check the signature, so the header and the library have to agree.
        ex.activeForm = reinterpret_cast<decltype(ex.activeForm)>(library->resolve("ActiveForm"));
        ex.closeForm = reinterpret_cast<decltype(ex.closeForm)>(library->resolve("CloseForm"));
        ex.showMdiForm = reinterpret_cast<decltype(ex.showMdiForm)>(library->resolve("ShowMdiForm"));
        ex.showForm = reinterpret_cast<decltype(ex.showForm)>(library->resolve("ShowForm"));
        ex.lastErrorText = reinterpret_cast<decltype(ex.lastErrorText)>(library->resolve("LastErrorText"));
    }
    // Deleting a QLibrary does not unload the library; only the explicit unload() in the last test
    // does. Deleting hostDir frees the string and leaves the directory on disk.
    static void TearDownTestSuite()
    {
        delete library;
        delete hostDir;
    }

    void SetUp() override
    {
        ASSERT_TRUE(ex.showMdiForm && ex.showForm && ex.closeForm && ex.activeForm && ex.lastErrorText);
        ASSERT_TRUE(library->isLoaded());
        platform::HostDirectory::setOverride(*hostDir);
        // A file left by an earlier test would make a missing close step look as if it had run.
        QFile::remove(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
        g_calls.clear();
        window = std::make_unique<QMainWindow>();
        // The main window takes ownership of the area as its central widget, so the area is never
        // deleted directly; the QPointer turns null once the window has destroyed it.
        area = new QMdiArea;
        window->setCentralWidget(area);
        window->resize(1200, 800);
        window->show();
    }
    void TearDown() override
    {
        // Forms still open go first, while the main window and the host directory override are in
        // place for whatever they do when destroyed. The list is a copy, so deleting its windows
        // does not disturb the loop.
        if (area)
            for (QMdiSubWindow *s : area->subWindowList())
                delete s;
        window.reset();
        QApplication::processEvents();
        platform::HostDirectory::setOverride(QString());
    }
    // True only when all three keys are present. The file is opened anew on each call, so the
    // answer reflects what is on disk now.
    bool billIniWritten() const
    {
        const platform::IniFile billIni(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
        for (const char *key : {"PID_CLASS", "SUBGRID_INDEX", "acc_check"})
            if (!billIni.hasValue(QStringLiteral("FormDrovemarleBk"), QLatin1String(key)))
                return false;
        return true;
    }
    // Returns the form, or null on failure, with the reason in ex.lastErrorText(). The callback
    // and value stay stored in the module after the form has closed.
    void *show(DrovemarleCloseCallback cb, int32_t value)
    {
        return ex.showMdiForm(qApp, "", "", cb, value, window.get(), 0);
    }

    static QString *hostDir;
    static QLibrary *library;
    // Emptied once the library is unloaded, so SetUp would fail for any test run after that.
    static Exports ex;
    std::unique_ptr<QMainWindow> window;
    QPointer<QMdiArea> area;
};
QString *ModuleExportsTest::hostDir = nullptr;
QLibrary *ModuleExportsTest::library = nullptr;
Exports ModuleExportsTest::ex;

// Stands first so that no form has been shown yet. Having nothing to close or activate is no
// error: both calls return 0 and leave the error text empty.
TEST_F(ModuleExportsTest, CloseAndActivateBeforeAnyShowDoNothing)
{
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_EQ(ex.activeForm(), 0);
    EXPECT_STREQ(ex.lastErrorText(), "");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ModuleExportsTest, ShowMdiFormOpensTheFormAsAChildAtTenTen)
{
    void *form = show(&callbackA, 7);
    ASSERT_NE(form, nullptr) << ex.lastErrorText();
    // A void pointer carries no type, so this cast relies on the module returning the address of a
    // QWidget. The object name and the subwindow's widget confirm it.
    auto *widget = static_cast<QWidget *>(form);
    EXPECT_EQ(widget->objectName(), QStringLiteral("FormDrovemarle"));
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow *sub = area->subWindowList().first();
    EXPECT_EQ(sub->widget(), widget);
    // The position is relative to the subwindow's parent in the document area, not to the screen.
    EXPECT_EQ(sub->pos(), QPoint(10, 10));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->windowTitle().endsWith(QStringLiteral("寄賣退貨作業")));
    EXPECT_EQ(ex.activeForm(), 0);
    EXPECT_EQ(area->activeSubWindow(), sub);
}

// The form's shortcuts (F5 for a new bill and the others) answer only while the focus is in it,
// so the child window must not keep the focus on its own frame.
TEST_F(ModuleExportsTest, ShowMdiFormLeavesTheKeyboardFocusInTheForm)
{
    auto *form = static_cast<QWidget *>(show(&callbackA, 1));
    ASSERT_NE(form, nullptr) << ex.lastErrorText();
    QApplication::processEvents();
    // Asks the window for the child that holds its focus, which works even when the window system
    // has not activated the window. QApplication::focusWidget() would be null in that case.
    const QWidget *focus = window->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == form || form->isAncestorOf(focus)) << focus->metaObject()->className();
}

TEST_F(ModuleExportsTest, CloseFormWritesBillIniDestroysAndNotifiesOnce)
{
    QPointer<QWidget> form = static_cast<QWidget *>(show(&callbackA, 42));
    ASSERT_TRUE(form) << ex.lastErrorText();
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_TRUE(form.isNull()) << "the form was not destroyed at once";
    EXPECT_EQ(g_calls, std::vector<int32_t>{1042});
    const platform::IniFile billIni(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
    for (const char *key : {"PID_CLASS", "SUBGRID_INDEX", "acc_check"})
        EXPECT_TRUE(billIni.hasValue(QStringLiteral("FormDrovemarleBk"), QLatin1String(key))) << key;
    // With the form gone, a second close succeeds but must not notify again.
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ModuleExportsTest, NullCallbackNotifiesNobody)
{
    ASSERT_NE(show(nullptr, 5), nullptr) << ex.lastErrorText();
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(billForms(), 0);
}

TEST_F(ModuleExportsTest, TheLatestContextNotifiesForEveryFormAndCloseFormClosesTheLatest)
{
    QPointer<QWidget> first = static_cast<QWidget *>(show(&callbackA, 1));
    QPointer<QWidget> second = static_cast<QWidget *>(show(&callbackB, 2));
    ASSERT_TRUE(first && second) << ex.lastErrorText();
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_TRUE(second.isNull());
    ASSERT_FALSE(first.isNull()) << "CloseForm closed the earlier form";
    EXPECT_EQ(g_calls, std::vector<int32_t>{2002});
    // The earlier form, closed by the user, also reports to the latest callback.
    qobject_cast<QMdiSubWindow *>(first->parentWidget())->close();
    // Closing this way deletes the form later, and no event loop is running here to do it, so the
    // deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(g_calls, (std::vector<int32_t>{2002, 2002}));
}

TEST_F(ModuleExportsTest, AFormTheUserClosedIsForgotten)
{
    QPointer<QWidget> form = static_cast<QWidget *>(show(&callbackA, 3));
    ASSERT_TRUE(form) << ex.lastErrorText();
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(g_calls, std::vector<int32_t>{1003});
    // The module must have dropped its pointer when the form went; otherwise this call would reach
    // a destroyed object or notify a second time.
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_EQ(ex.activeForm(), 0);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ModuleExportsTest, MainWindowWithoutMultipleDocumentAreaFailsAndLeavesNoForm)
{
    // Passed instead of the fixture's window, which does have a document area.
    QMainWindow plain;
    plain.setCentralWidget(new QWidget);
    void *form = ex.showMdiForm(qApp, "", "", &callbackA, 9, &plain, 0);
    EXPECT_EQ(form, nullptr);
    EXPECT_NE(QString::fromUtf8(ex.lastErrorText()).indexOf(QStringLiteral("multiple-document")), -1)
        << ex.lastErrorText();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(billForms(), 0);
    EXPECT_EQ(ex.closeForm(), 0);
    EXPECT_STREQ(ex.lastErrorText(), "") << "a later successful call must clear the error";
}

TEST_F(ModuleExportsTest, CreationErrorReachesTheHostAndLeavesNoForm)
{
    const QString emptyHost = testsupport::newTestDirectory(QStringLiteral("no-power"));
    // An empty directory has no Power.dat, so creating the form fails in both entry points.
    platform::HostDirectory::setOverride(emptyHost);
    EXPECT_EQ(show(&callbackA, 1), nullptr);
    EXPECT_NE(QString::fromUtf8(ex.lastErrorText()).indexOf(QStringLiteral("Power.dat")), -1)
        << ex.lastErrorText();
    EXPECT_EQ(billForms(), 0);
    // ShowForm also returns 0 after a normal close, so only the error text tells the two outcomes
    // apart.
    EXPECT_EQ(ex.showForm(), 0);
    EXPECT_NE(QString::fromUtf8(ex.lastErrorText()).indexOf(QStringLiteral("Power.dat")), -1)
        << ex.lastErrorText();
}

TEST_F(ModuleExportsTest, ShowFormClosedWithItsCloseButtonReturnsZero)
{
    // A known host context first; the modal form must leave it as it is.
    ASSERT_NE(show(&callbackB, 77), nullptr) << ex.lastErrorText();
    ex.closeForm();
    g_calls.clear();
    bool clicked = false;
    // ShowForm blocks until its form closes, so the click is scheduled beforehand and runs inside
    // the modal event loop.
    QTimer::singleShot(300, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FormDrovemarle") && w->isVisible())
                if (auto *close = w->findChild<QAbstractButton *>(QStringLiteral("SpeedButtonN"))) {
                    clicked = true;
                    close->click();
                }
    });
    EXPECT_EQ(ex.showForm(), 0) << ex.lastErrorText();
    EXPECT_TRUE(clicked) << "the modal form or its close button was not found";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(billForms(), 0);
    // Destroying the modal form notifies through the context ShowMdiForm stored.
    EXPECT_EQ(g_calls, std::vector<int32_t>{2077}) << "ShowForm must not change the host context";
}

// A window system hides a window it minimises; the modal form and the bill being entered in it
// must come back as they were, and only the form's own close ends ShowForm.
TEST_F(ModuleExportsTest, ShowFormKeepsItsFormAndNewBillThroughMinimizeAndRestore)
{
    ASSERT_NE(show(&callbackB, 8), nullptr) << ex.lastErrorText();
    ex.closeForm();
    // Closing the child has just written this file. Removing it makes the later check prove the
    // close step of the modal form.
    QFile::remove(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
    g_calls.clear();
    QPointer<QWidget> form;
    QString statusWhileEntering, statusAfterRestore;
    bool minimized = false, restored = false, closed = false;
    QTimer::singleShot(300, [&] {
        form = modalBillForm();
        if (!form)
            return;
        clickButton(form, "dbSBtnNew1");
        statusWhileEntering = statusOf(form);
        form->showMinimized();
        // Minimising could end ShowForm and destroy the form, so the pointer is tested again
        // before use.
        minimized = form && form->isMinimized();
        // The form is the timers' context: a form destroyed meanwhile cancels them.
        QTimer::singleShot(200, form, [&] {
            form->showNormal();
            restored = !form->isMinimized() && form->isVisible();
            QTimer::singleShot(200, form, [&] {
                // The status is read before the click, because the form may not outlive it.
                // Reaching this point at all shows that the form survived being restored.
                statusAfterRestore = statusOf(form);
                closed = true;
                clickButton(form, "SpeedButtonN");
            });
        });
    });
    EXPECT_EQ(ex.showForm(), 0) << ex.lastErrorText();
    ASSERT_TRUE(minimized) << "the modal form was not found or did not minimise";
    EXPECT_EQ(statusWhileEntering, QStringLiteral("資料新增狀態..."));
    EXPECT_TRUE(restored) << "ShowForm ended when the form was minimised";
    EXPECT_EQ(statusAfterRestore, QStringLiteral("資料新增狀態...")) << "the new bill did not survive";
    EXPECT_TRUE(closed);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(billForms(), 0);
    EXPECT_TRUE(billIniWritten());
    EXPECT_EQ(g_calls, std::vector<int32_t>{2008});
}

// An application that quits ends every event loop; a bill form still open, modal or child, runs
// its close step first and tells the host once.
TEST_F(ModuleExportsTest, QuittingTheApplicationRunsTheCloseStepOfAnOpenForm)
{
    struct Case
    {
        const char *name;
        bool modal;
    };
    // Both cases show a child first, since that stores callbackA and 5. The modal case closes it
    // again, so that the modal form is the only one open when the application quits.
    for (const Case &c : {Case{"child window", false}, Case{"modal", true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
        QPointer<QWidget> child = static_cast<QWidget *>(show(&callbackA, 5));
        ASSERT_TRUE(child) << ex.lastErrorText();
        if (c.modal) {
            ex.closeForm();
            QFile::remove(QDir(*hostDir).filePath(QStringLiteral("Bill.ini")));
        }
        g_calls.clear();
        // Starts at 1 so that a 0 proves ShowForm returned.
        int32_t result = 1;
        bool modalSeen = false;
        // An exit requested before exec() has no effect, so the work is queued to run once the
        // loop has started. For the modal form a second timer is set before ShowForm blocks, and
        // its exit ends the nested loop as well as the host's.
        QTimer::singleShot(0, [&] {
            if (!c.modal) {
                QCoreApplication::exit(0);
                return;
            }
            QTimer::singleShot(300, [&] {
                modalSeen = modalBillForm() != nullptr;
                QCoreApplication::exit(0);
            });
            result = ex.showForm();
        });
        // The host's own event loop, as a host runs it.
        QCoreApplication::exec();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.modal) {
            EXPECT_TRUE(modalSeen);
            EXPECT_EQ(result, 0) << ex.lastErrorText();
        }
        EXPECT_TRUE(billIniWritten()) << "the close step did not run";
        EXPECT_EQ(billForms(), 0);
        EXPECT_EQ(g_calls, std::vector<int32_t>{1005}) << "one close notification";
        EXPECT_EQ(ex.closeForm(), 0);
        EXPECT_EQ(g_calls.size(), 1u);
    }
}

TEST_F(ModuleExportsTest, UnloadingLeavesTheHostsObjectsUntouched)
{
    // Counts the events that reach it; installed before the module shows its form, it comes after
    // any filter the module installs on the same object.
    struct EventProbe : QObject
    {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Counts only the events the test sends itself, and returns false so that they travel
            // on to their target.
            seen += event->type() == QEvent::User;
            return false;
        }
    };
    // Collects bare addresses for comparison without regard to order; they are never dereferenced,
    // so a set stays usable after its objects are gone.
    auto pointers = [](const auto &objects) {
        QSet<const void *> set;
        for (const auto *object : objects)
            set.insert(object);
        return set;
    };
    QCoreApplication *const app = QCoreApplication::instance();
    const QSet<const void *> appChildren = pointers(app->children());
    const QSet<const void *> topLevels = pointers(QApplication::topLevelWidgets());
    QStyle *const style = QApplication::style();
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    EventProbe appProbe;
    EventProbe windowProbe;
    app->installEventFilter(&appProbe);
    window->installEventFilter(&windowProbe);

    ASSERT_NE(show(&callbackA, 1), nullptr) << ex.lastErrorText();
    EXPECT_EQ(ex.closeForm(), 0);
    // A form still waiting for deletion would run its destructor from the library, so deletions
    // have to finish before the unload.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The last test: the library really goes, and its unload step runs.
    ASSERT_TRUE(library->unload()) << library->errorString().toStdString();
    // These addresses now point into unloaded code.
    ex = Exports{};

    // Nothing of the module is left among the host's objects: an object of its own there, or a
    // filter it left installed, would run code that is gone.
    EXPECT_EQ(QCoreApplication::instance(), app);
    EXPECT_EQ(pointers(app->children()), appChildren) << "objects left as children of the application";
    EXPECT_EQ(pointers(QApplication::topLevelWidgets()), topLevels) << "windows left behind";
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(window.get(), &event);
    QCoreApplication::sendEvent(app, &event);
    // A filter on the application object also sees events for other objects, so it counts both the
    // window's event and its own. The filter on the window sees just the one sent there.
    EXPECT_EQ(appProbe.seen, 2) << "an event filter of the module is still in front of the host's";
    EXPECT_EQ(windowProbe.seen, 1) << "an event filter of the module is still on the main window";
    // The probes are locals of this test, while the application and the window live on after it.
    app->removeEventFilter(&appProbe);
    window->removeEventFilter(&windowProbe);
    // The application's look and state are the host's again.
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), quitOnLastWindowClosed);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is still shown";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->centralWidget(), area.data());
}

} // namespace
