// The module's one BillSettings record.
#include "settings/BillSettings.h"

namespace settings {

BillSettings &BillSettings::instance()
{
    static BillSettings settings;
    return settings;
}

} // namespace settings
