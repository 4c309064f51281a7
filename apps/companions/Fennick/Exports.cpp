// The product-maintenance library's procedures, called by the bill form without arguments inside
// its own process. Vantrel shows the maintenance window modally, on the database of the host
// directory, and returns when it closes; Ombrace then gives the code of the last product that
// window added (UTF-8, valid until the next call; null when it added none).
#include "Common/ui/MaintenanceWindow.h"
#include "Fennick/ui/ProductDialog.h"

namespace {

QByteArray &createdCode()
{
    static QByteArray code;
    return code;
}

} // namespace

extern "C" Q_DECL_EXPORT void Vantrel(void)
{
    companions::runMaintenanceWindow<fennick::ProductDialog>(createdCode(), QStringLiteral("新增商品"));
}

extern "C" Q_DECL_EXPORT const char *Ombrace(void)
{
    return createdCode().isEmpty() ? nullptr : createdCode().constData();
}
