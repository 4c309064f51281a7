// Where a data-aware control's message goes: the prompter of the nearest window that set one, with
// the application's name as caption; a control outside any such window shows a real box over its
// window, answered by a click as a user would.
#include "WidgetTestSupport.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/DBEdit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

using namespace platform;
using namespace platform::test;

namespace {

TEST(ControlErrorsTest, AControlTalksThroughTheNearestPrompterWithTheApplicationsCaption)
{
    TestWindow window;
    auto *panel = window.add(new QWidget);
    ScriptedPrompter panelPrompter;
    ControlErrors::setPrompter(panel, &panelPrompter);
    auto *inPanel = new QLineEdit(new QWidget(panel));
    auto *inWindow = window.add(new QLineEdit);
    ShownMessages boxes(window);

    ControlErrors::warn(inPanel, QStringLiteral("in the panel"));
    EXPECT_FALSE(ControlErrors::run(inWindow, [] { throw DataSetError(QStringLiteral("in the window")); }));
    EXPECT_EQ(panelPrompter.texts(), QStringList{QStringLiteral("in the panel")});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("in the window")});
    EXPECT_EQ(boxes.titles(), QStringList{QGuiApplication::applicationDisplayName()});
    EXPECT_EQ(panelPrompter.messages().value(0).title, QGuiApplication::applicationDisplayName());

    // A window that hands its controls no prompter of its own leaves them to the one above it.
    ControlErrors::setPrompter(panel, nullptr);
    ControlErrors::warn(inPanel, QStringLiteral("now in the window"));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("in the window"), QStringLiteral("now in the window")}));
}

TEST(ControlErrorsTest, ATypedValueARuleRefusesReachesTheWindowsPrompter)
{
    ClientDataSet ds;
    openHeaders(ds);
    DataSource source(&ds);
    TestWindow window;
    auto *note = window.add(new DBEdit(&source, "NOTE"));
    ASSERT_TRUE(window.showActive());
    ds.fieldByName("NOTE")->setOnValidate([](Field &) { throw DataSetError(QStringLiteral("no such note")); });
    ShownMessages boxes(window);
    TestWindow::focus(note);
    note->selectAll();
    QTest::keyClicks(note, "x");
    window.leave();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("no such note")});
}

TEST(ControlErrorsTest, AControlOutsideAnyPrompterShowsARealBoxOverItsWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("總部寄賣退貨作業"));
    auto *control = new QLineEdit(&window);
    QString title, text;
    QWidget *parent = nullptr;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no box is up";
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        box->buttons().first()->click();
    });
    ControlErrors::warn(control, QStringLiteral("「200_/__/__」輸入不完整"));
    EXPECT_EQ(text, QStringLiteral("「200_/__/__」輸入不完整"));
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(parent, &window);
}

} // namespace
