// A new product as the maintenance window enters it: the PRODUCT columns the bill lines read
// (codes and barcodes, name, size, units and packs, cost, list price, main supplier, class, tax
// kind, whether stock is moved, goods or raw material).
#pragma once

#include <QString>

namespace fennick {

struct ProductRecord
{
    QString prodId;
    QString prodId2;
    QString barcode;
    QString name;
    QString scale;
    QString unit;
    QString pack1Name;
    double pack1Qty = 0; // base units per inner pack; 0 without an inner pack
    QString pack1Barcode;
    QString pack2Name;
    double pack2Qty = 0; // inner packs per outer pack; 0 without an outer pack
    QString pack2Barcode;
    double stdCost = 0;
    double salePrice = 0;
    QString providerId;
    QString pdItemId;
    bool taxFree = false;     // TAX_KIND "免稅", its FREE_TAX the whole cost; else "應稅"
    bool movesStock = true;   // STOCK_QTY "Y"
    bool rawMaterial = false; // FLAG "原料"; else "商品"
};

} // namespace fennick
