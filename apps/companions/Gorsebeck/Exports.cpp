// The supplier-maintenance library's procedures, called by the bill form without arguments inside
// its own process. Vantrel shows the maintenance window modally, on the database of the host
// directory, and returns when it closes; Ombrace then gives the code of the last supplier that
// window added (UTF-8, valid until the next call; null when it added none).
#include "Common/ui/MaintenanceWindow.h"
#include "Gorsebeck/ui/SupplierDialog.h"

COMPANIONS_MAINTENANCE_PROCEDURES(gorsebeck::SupplierDialog, QStringLiteral("新增廠商"))
