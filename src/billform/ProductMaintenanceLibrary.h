// Product creation for product resolution through the product-maintenance library of the host
// directory: its window is shown, and the code it reports (kept module-wide) becomes the line's.
#pragma once

#include "lines/ProductMaintenance.h"

namespace billform {

class CompanionCommands;

class ProductMaintenanceLibrary : public lines::ProductMaintenance
{
public:
    explicit ProductMaintenanceLibrary(CompanionCommands &commands) : m_commands(commands) {}

    QString createProduct() override;

private:
    CompanionCommands &m_commands;
};

} // namespace billform
