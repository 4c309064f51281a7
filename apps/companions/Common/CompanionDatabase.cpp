// Opening a companion's attachment.
#include "Common/CompanionDatabase.h"

#include "data/ConnectionConfig.h"
#include "platform/desktop/HostDirectory.h"

#include <QDir>

namespace companions {

// Opens the attachment with the settings of one directory: the one named in the environment if its
// path is absolute, otherwise (unset, empty or relative) the one passed in.
data::Attachment CompanionDatabase::open(const QString &directory)
{
    const QString hostDir = qEnvironmentVariable(qPrintable(platform::HostDirectory::environmentVariable()));
    const QString from = !hostDir.isEmpty() && QDir::isAbsolutePath(hostDir) ? hostDir : directory;
    return data::Attachment::open(data::ConnectionConfig::read(from).params);
}

} // namespace companions
