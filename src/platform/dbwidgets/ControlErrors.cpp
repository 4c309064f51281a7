// How a data-aware control reaches the user.
#include "platform/dbwidgets/ControlErrors.h"

#include "platform/desktop/ErrorBoundary.h"
#include "platform/dbwidgets/QtPrompter.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// The property a window holds its controls' prompter in.
constexpr char kPrompterProperty[] = "platform_controlPrompter";

// Walks from the control itself up through its parents, across window borders too, so a dialog
// without a prompter of its own uses one set on a parent window. The property holds a plain
// pointer and owns nothing.
Prompter *prompterOf(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        const QVariant held = w->property(kPrompterProperty);
        if (held.isValid())
            return static_cast<Prompter *>(held.value<void *>());
    }
    return nullptr;
}

QString caption()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

void ControlErrors::setPrompter(QWidget *root, Prompter *prompter)
{
    // An invalid QVariant removes the dynamic property, so after a nullptr the search goes on to
    // the parents instead of stopping at a null pointer.
    root->setProperty(kPrompterProperty, prompter ? QVariant::fromValue<void *>(prompter) : QVariant());
}

void ControlErrors::withPrompter(QWidget *control, const std::function<void(Prompter &)> &use)
{
    if (Prompter *prompter = prompterOf(control)) {
        use(*prompter);
        return;
    }
    // Lives just for this call, so use must not keep the reference. A null control is accepted and
    // gives no parent window.
    QtPrompter boxes(control ? control->window() : nullptr);
    use(boxes);
}

bool ControlErrors::run(QWidget *control, const std::function<void()> &action)
{
    bool completed = false;
    withPrompter(control, [&](Prompter &prompter) { completed = ErrorBoundary::run(prompter, action, caption()); });
    return completed;
}

void ControlErrors::warn(QWidget *control, const QString &message)
{
    withPrompter(control, [&](Prompter &prompter) { prompter.warning(message, caption()); });
}

} // namespace platform
