// The production prompter: the rules' messages and questions as Qt message boxes and the input
// box as a QInputDialog, over the form that owns it, with Traditional Chinese buttons. A box
// without a title of its own carries the caption of the form it belongs to.
#pragma once

#include "platform/desktop/Prompter.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace platform {

class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}

    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

    void warning(const QString &text, const QString &title = QString()) override;
    void information(const QString &text, const QString &title = QString()) override;
    bool confirm(const QString &text, const QString &title = QString()) override;
    QString input(const QString &title, const QString &prompt, const QString &preset,
                  bool *accepted = nullptr) override;

    // The caption a box gets: its own title, else the parent's caption, else its window's, else the
    // application's name.
    QString captionFor(const QString &title) const;

private:
    QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString &text, const QString &title,
                                     QMessageBox::StandardButtons buttons);

    QPointer<QWidget> m_parent;
};

} // namespace platform
