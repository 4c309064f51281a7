// Shared by the data-aware control tests: a shown, active window to host controls (so that the
// focus moves as it does for a user) whose controls talk to the user through a scripted prompter,
// the messages they showed, and a small header data set.
#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/dbwidgets/ControlErrors.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Readable failure messages for Qt text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace platform::test {

// A top-level window with the controls under test and one plain line edit to move the focus to.
// Its controls show their messages through the window's scripted prompter; a message shown while
// no ShownMessages of the window was looking fails the test.
class TestWindow : public QWidget
{
public:
    TestWindow() : m_layout(new QVBoxLayout(this)), m_elsewhere(new QLineEdit(this))
    {
        m_elsewhere->setObjectName("elsewhere");
        m_layout->addWidget(m_elsewhere);
        ControlErrors::setPrompter(this, &m_prompter);
    }
    // The controls go while the prompter they talk through is still there.
    ~TestWindow() override
    {
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        const QList<ScriptedPrompter::Message> &shown = m_prompter.messages();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (!m_expected.contains(i))
                ADD_FAILURE() << "a message no test expected: " << shown[i].text.toStdString();
    }

    ScriptedPrompter &prompter() { return m_prompter; }

    template <typename W> W *add(W *widget)
    {
        m_layout->addWidget(widget);
        return widget;
    }

    // Shows the window and waits until it is active; false if it never becomes active.
    bool showActive()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

    QLineEdit *elsewhere() const { return m_elsewhere; }

    // Gives a control the focus as a click would.
    static void focus(QWidget *w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Moves the focus away from the control under test, and lets it take it back if it wants to.
    void leave()
    {
        m_elsewhere->setFocus(Qt::TabFocusReason);
        settle();
        reactivate();
    }
    // A window that lost the activation (a popup, another window) is activated again, as a
    // desktop would do; the offscreen platform does not.
    void reactivate()
    {
        if (!isActiveWindow()) {
            activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(this)) << "the test window did not become active again";
            settle();
        }
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

private:
    friend class ShownMessages;
    // The messages from index from up to index to were looked for.
    void expected(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i)
            m_expected.insert(i);
    }

    ScriptedPrompter m_prompter;
    QSet<qsizetype> m_expected;
    QVBoxLayout *m_layout;
    QLineEdit *m_elsewhere;
};

// The messages a window's controls show while it lives, with their captions.
class ShownMessages
{
public:
    explicit ShownMessages(TestWindow &window)
        : m_window(window), m_prompter(window.prompter()), m_from(window.prompter().messages().size())
    {
    }
    ~ShownMessages() { m_window.expected(m_from, m_prompter.messages().size()); }
    ShownMessages(const ShownMessages &) = delete;
    ShownMessages &operator=(const ShownMessages &) = delete;

    QStringList texts() const { return m_prompter.texts().mid(m_from); }
    QStringList titles() const
    {
        QStringList titles;
        for (const auto &message : m_prompter.messages().mid(m_from))
            titles << message.title;
        return titles;
    }

private:
    TestWindow &m_window;
    const ScriptedPrompter &m_prompter;
    qsizetype m_from;
};

// Types ASCII keys as a keyboard does: each to the widget that has the focus at that moment (a grid
// hands the keys after the first to the cell editor the first one opened).
inline void typeKeys(const char *keys)
{
    for (const char *k = keys; *k; ++k)
        QTest::keyClick(QApplication::focusWidget(), *k);
}
inline void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Types text that QTest::keyClicks cannot (it knows ASCII only): one key event per character, as an
// input method without composition would deliver them.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Three bill headers: MASTERBILLID, PROVIDER_ID (10), NOTE (20), TAX_KIND (1), FR_FLAG, BILL_DATE
// (10), AMT with the format "#,#0.00".
inline void openHeaders(ClientDataSet &ds)
{
    ds.open(std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"MASTERBILLID", FieldType::String, 20},
                           {"PROVIDER_ID", FieldType::String, 10},
                           {"NOTE", FieldType::String, 20},
                           {"TAX_KIND", FieldType::String, 1},
                           {"FR_FLAG", FieldType::String, 10},
                           {"BILL_DATE", FieldType::String, 10},
                           {"AMT", FieldType::Float, 0}},
        QList<QVariantList>{
            {"B001", "P1", "first", "0", QString::fromUtf8("自送"), "2006/03/27", 1234.5},
            {"B002", "P2", "second", "1", QString::fromUtf8("宅配"), "2006/03/28", 20.0},
            {"B003", "P3", QVariant(), "2", QString::fromUtf8("指寄"), QVariant(), QVariant()}}));
    ds.fieldByName("AMT")->setDisplayFormat("#,#0.00");
}

} // namespace platform::test
