// The key stroke of the running module reaches the focused control after the event in hand: the
// Left stroke that takes the line grid's cursor back to the code cell after an unknown code, even
// when the cell's editor that had the focus has closed meanwhile, or no window has the focus for a
// moment.
#include "platform/desktop/FocusKeyDesktop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class KeyRecorder : public QWidget
{
public:
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QList<std::pair<QEvent::Type, int>> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys.append({e->type(), e->key()}); }
    void keyReleaseEvent(QKeyEvent *e) override { keys.append({e->type(), e->key()}); }
};

TEST(FocusKeyDesktopTest, PostsTheStrokeToTheFocusedControl)
{
    QWidget window;
    KeyRecorder *control = new KeyRecorder;
    control->setParent(&window);
    window.show();
    window.activateWindow();
    control->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == control; }));

    platform::FocusKeyDesktop desktop;
    desktop.sendKey(Qt::Key_Left);
    EXPECT_TRUE(control->keys.isEmpty()) << "processed after the event in hand, not at once";
    QCoreApplication::processEvents();
    const QList<std::pair<QEvent::Type, int>> expected = {{QEvent::KeyPress, Qt::Key_Left},
                                                          {QEvent::KeyRelease, Qt::Key_Left}};
    EXPECT_EQ(control->keys, expected);
}

TEST(FocusKeyDesktopTest, StrokeGoesToTheControlFocusedWhenItIsProcessed)
{
    QWidget window;
    KeyRecorder *editor = new KeyRecorder;
    KeyRecorder *grid = new KeyRecorder;
    editor->setParent(&window);
    grid->setParent(&window);
    window.show();
    window.activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == editor; }));

    platform::FocusKeyDesktop desktop;
    desktop.sendKey(Qt::Key_Left);
    grid->setFocus();
    delete editor;
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->keys.size(), 2);
    EXPECT_EQ(grid->keys.first(), std::make_pair(QEvent::KeyPress, int(Qt::Key_Left)));
}

// A message box that closes while the key in hand is handled leaves no window focused until the
// window system gives the focus back to the form, and a display without a window manager never
// does: the strokes sent meanwhile go to the control focused in the form's window, in order.
TEST(FocusKeyDesktopTest, StrokesSentWhileNoWindowHasTheFocusGoToTheWindowFocusedBefore)
{
    QWidget window;
    KeyRecorder *grid = new KeyRecorder;
    grid->setParent(&window);
    window.show();
    window.activateWindow();
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == grid; }));
    platform::FocusKeyDesktop desktop;
    auto *box = new KeyRecorder;
    box->show();
    box->activateWindow();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == box; }));
    delete box;
    ASSERT_EQ(QGuiApplication::focusObject(), nullptr);

    desktop.sendKey(Qt::Key_Left);
    desktop.sendKey(Qt::Key_Tab);
    QCoreApplication::processEvents();
    const QList<std::pair<QEvent::Type, int>> expected = {{QEvent::KeyPress, Qt::Key_Left},
                                                          {QEvent::KeyRelease, Qt::Key_Left},
                                                          {QEvent::KeyPress, Qt::Key_Tab},
                                                          {QEvent::KeyRelease, Qt::Key_Tab}};
    EXPECT_EQ(grid->keys, expected);
}

} // namespace
