// The product-maintenance library's procedures, called by the bill form without arguments inside
// its own process. Vantrel shows the maintenance window modally, on the database of the host
// directory, and returns when it closes; Ombrace then gives the code of the last product that
// window added (UTF-8, valid until the next call; null when it added none).
#include "Common/ui/MaintenanceWindow.h"
#include "Fennick/ui/ProductDialog.h"

COMPANIONS_MAINTENANCE_PROCEDURES(fennick::ProductDialog, QStringLiteral("新增商品"))
