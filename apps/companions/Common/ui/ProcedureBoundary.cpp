// The one error boundary, with a message box over the window that called the library.
#include "Common/ui/ProcedureBoundary.h"

#include "platform/dbwidgets/QtPrompter.h"
#include "platform/desktop/ErrorBoundary.h"

#include <QApplication>

namespace companions {

bool runProcedure(const QString &caption, const std::function<void()> &body)
{
    platform::QtPrompter prompter(QApplication::activeWindow());
    return platform::ErrorBoundary::runProcedure(prompter, body, caption);
}

} // namespace companions
