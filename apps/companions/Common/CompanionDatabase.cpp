// Opening a companion's attachment.
#include "Common/CompanionDatabase.h"

#include "data/ConnectionConfig.h"

namespace companions {

data::Attachment CompanionDatabase::open(const QString &directory)
{
    return data::Attachment::open(data::ConnectionConfig::read(directory).params);
}

} // namespace companions
