// The key stroke of the running module reaches the focused control after the event in hand: the
// Left stroke that takes the line grid's cursor back to the code cell after an unknown code.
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

} // namespace
