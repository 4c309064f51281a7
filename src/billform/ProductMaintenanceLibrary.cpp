// Product creation through the product-maintenance library.
#include "billform/ProductMaintenanceLibrary.h"

#include "billform/CompanionCommands.h"

namespace billform {

QString ProductMaintenanceLibrary::createProduct()
{
    return m_commands.createProduct();
}

} // namespace billform
