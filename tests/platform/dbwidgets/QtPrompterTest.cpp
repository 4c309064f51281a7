// The production prompter with real Qt message boxes and the input box: the kind of box, its
// caption (its own title, else its window's caption), the Traditional Chinese buttons, and what
// each answer returns. The boxes are answered by a click as a user would.
#include "platform/dbwidgets/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives QtPrompter through real modal boxes, whose calls do not return until the box is closed. A
// test therefore arms answerNextBox first and calls the prompter second: the zero timer fires
// inside the box's own event loop, notes what is on screen in a Seen, and clicks the wanted
// button. The blocked call then returns, and the test compares its result and the Seen. The Seen
// is held by reference, so it must outlive the call.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the next modal box once it is up: records it, then clicks the button captioned answer.
void answerNextBox(Seen &seen, const QString &answer, const std::function<void(QWidget *)> &before = {})
{
    QTimer::singleShot(0, [&seen, answer, before] {
        QWidget *modal = QApplication::activeModalWidget();
        // The assertion leaves only this lambda, not the test that armed it, so the test goes on
        // to its own checks.
        ASSERT_NE(modal, nullptr) << "no box is up";
        seen.title = modal->windowTitle();
        // An input dialog has no icon, so its Seen keeps NoIcon.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.text = box->text();
            seen.icon = box->icon();
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            seen.text = input->labelText();
        }
        // Runs ahead of the click, while the dialog is still open, so that a test can fill in the
        // line edit first.
        if (before)
            before(modal);
        // All captions are gathered before any click, since the click ends the box. Buttons
        // without a caption are left out, which lets a test compare the whole list.
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (!b->text().isEmpty())
                seen.buttons.append(b->text());
        }
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (b->text() == answer) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << answer.toStdString();
        // Without this the box would stay open and the prompter's call would never return, hanging
        // the run instead of failing it.
        modal->close();
    });
}

class QtPrompterTest : public ::testing::Test
{
protected:
    // The two captions differ so that a title taken from the outer window instead of the form
    // would show up in a check.
    QtPrompterTest() : form(&window), prompter(&form)
    {
        window.setWindowTitle(QStringLiteral("零售後台系統"));
        form.setWindowTitle(QStringLiteral("總部寄賣退貨作業"));
    }

    // The form lies inside another window, as a child window's form does.
    QWidget window;
    // Declared after the window that is its parent, so it is destroyed first and takes itself off
    // the parent's child list; the other order would have the window delete a member.
    QWidget form;
    platform::QtPrompter prompter;
};

TEST_F(QtPrompterTest, ConfirmIsTrueOnlyForYes)
{
    for (const auto &[answer, expected] :
         {std::pair{QStringLiteral("是"), true}, std::pair{QStringLiteral("否"), false}}) {
        // Fresh in each pass, because button captions are appended and would pile up.
        Seen seen;
        answerNextBox(seen, answer);
        EXPECT_EQ(prompter.confirm(QStringLiteral("確定刪除?"), QStringLiteral("刪除")), expected)
            << answer.toStdString();
        EXPECT_EQ(seen.title, QStringLiteral("刪除"));
        EXPECT_EQ(seen.text, QStringLiteral("確定刪除?"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("是")) &&
                    seen.buttons.contains(QStringLiteral("否")));
    }
}

TEST_F(QtPrompterTest, BoxesWithoutTitleCarryTheFormsCaption)
{
    Seen warning;
    answerNextBox(warning, QStringLiteral("確定"));
    prompter.warning(QStringLiteral("單據日期以關帳"));
    EXPECT_EQ(warning.title, QStringLiteral("總部寄賣退貨作業"));
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    // Compares the complete list, so a further captioned button would fail here.
    EXPECT_EQ(warning.buttons, QStringList{QStringLiteral("確定")});

    Seen information;
    answerNextBox(information, QStringLiteral("確定"));
    prompter.information(QStringLiteral("權限不足...!"));
    EXPECT_EQ(information.title, QStringLiteral("總部寄賣退貨作業"));
    EXPECT_EQ(information.text, QStringLiteral("權限不足...!"));
    EXPECT_EQ(information.icon, QMessageBox::Information);
}

TEST_F(QtPrompterTest, InputGivesTheAnswerOrThePresetWhenCancelled)
{
    Seen typed;
    answerNextBox(typed, QStringLiteral("確定"),
                  [](QWidget *dialog) { dialog->findChild<QLineEdit *>()->setText(QStringLiteral("0")); });
    // Starts as the opposite of what the first call must set; the true left by that call then
    // shows that the cancelled one really writes false.
    bool accepted = false;
    EXPECT_EQ(prompter.input(QStringLiteral("進貨單別"), QStringLiteral("0:聯採,1:自進"), QStringLiteral("1"),
                             &accepted),
              QStringLiteral("0"));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(typed.title, QStringLiteral("進貨單別"));
    EXPECT_EQ(typed.text, QStringLiteral("0:聯採,1:自進"));

    Seen cancelled;
    answerNextBox(cancelled, QStringLiteral("取消"),
                  [](QWidget *dialog) { dialog->findChild<QLineEdit *>()->setText(QStringLiteral("5")); });
    // The field held 5 when it was cancelled, yet the result is the preset 1: typed text is
    // dropped, not returned.
    EXPECT_EQ(prompter.input(QStringLiteral("進貨單別"), QStringLiteral("0:聯採,1:自進"), QStringLiteral("1"),
                             &accepted),
              QStringLiteral("1"));
    EXPECT_FALSE(accepted);
}

} // namespace
