// The columns the product search lists, in order: field, title and display width in characters.
// The first three are the product's codes PROD_ID, PROD_ID2 and PROD_BARCODE.
#pragma once

#include "dialogs/FieldChooser.h"

#include <QList>
#include <QString>

namespace dialogs {

struct ProductColumn
{
    QString fieldName;
    QString title;
    int displayWidth; // characters
};

class ProductColumns
{
public:
    static const QList<ProductColumn> &all();
    // The titles by field name, as a field chooser.
    static FieldChooser chooser();
};

} // namespace dialogs
