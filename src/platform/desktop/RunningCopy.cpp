// The running-copy probe.
#include "platform/desktop/RunningCopy.h"

#include "platform/desktop/LocalServerNames.h"

namespace platform {

QString RunningCopy::serverName(const QString &windowName)
{
    // RunningCopyMarker listens under this same result, so a changed prefix reaches marker and
    // probe together: "TFormMorvane" goes in as "window-TFormMorvane".
    return LocalServerNames::forUser(QStringLiteral("window-") + windowName);
}

bool RunningCopy::exists(const QString &windowName)
{
    return LocalServerNames::answers(serverName(windowName));
}

} // namespace platform
