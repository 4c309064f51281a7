// Message boxes and the input box of the production prompter.
#include "platform/dbwidgets/QtPrompter.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QInputDialog>

namespace platform {

namespace {

// A closed box hands the keyboard back to the window it came from. A window manager would do it
// a moment later; without one (a bare X display) nobody does, and the form's shortcuts would not
// answer until the user clicked into it.
void giveFocusBack(const QWidget *parent)
{
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
}

} // namespace

QString QtPrompter::captionFor(const QString &title) const
{
    if (!title.isEmpty())
        return title;
    // The form's own caption (a child window's form is not a window of its own), else its window's.
    for (const QWidget *w : {m_parent.data(), m_parent ? m_parent->window() : nullptr})
        if (w && !w->windowTitle().isEmpty())
            return w->windowTitle();
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::StandardButton QtPrompter::show(QMessageBox::Icon icon, const QString &text,
                                             const QString &title, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, captionFor(title), text, buttons, m_parent);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("確定"));
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("是"));
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("否"));
    const int answer = box.exec();
    giveFocusBack(m_parent);
    return QMessageBox::StandardButton(answer);
}

void QtPrompter::warning(const QString &text, const QString &title)
{
    show(QMessageBox::Warning, text, title, QMessageBox::Ok);
}

void QtPrompter::information(const QString &text, const QString &title)
{
    show(QMessageBox::Information, text, title, QMessageBox::Ok);
}

bool QtPrompter::confirm(const QString &text, const QString &title)
{
    return show(QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompter::input(const QString &title, const QString &prompt, const QString &preset, bool *accepted)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(captionFor(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(preset);
    dialog.setOkButtonText(QStringLiteral("確定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    const bool ok = dialog.exec() == QDialog::Accepted;
    giveFocusBack(m_parent);
    if (accepted)
        *accepted = ok;
    // A cancelled input box gives its preset answer back, as the classic one does.
    return ok ? dialog.textValue() : preset;
}

} // namespace platform
