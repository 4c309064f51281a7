// The product-maintenance library as product resolution sees it: when a typed code matches no
// product and the user agrees to create one, the library's window is shown and the code of the
// product it created last is taken as the line's code.
#pragma once

#include <QString>

namespace lines {

class ProductMaintenance
{
public:
    virtual ~ProductMaintenance() = default;

    // Shows the maintenance window modally and returns, once it has closed, the code of the
    // product created last (empty when none was ever created). Throws when the library cannot be
    // loaded, with its message.
    virtual QString createProduct() = 0;
};

} // namespace lines
