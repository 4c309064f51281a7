// The factor of a line's chosen unit.
#include "lines/UnitFactor.h"

#include "lines/LineFields.h"
#include "platform/dataset/Field.h"

namespace lines {

// Tests the mode, then the names, returning at the first match; a matched pack with an empty
// quantity keeps its kind, so matched() can be true with factor 0.
UnitFactor UnitFactor::of(const LineFields &line, int prodCode, const QString &unit)
{
    if (prodCode == 1)
        return {Kind::SalePackage, line.PACK_QTY->asFloat()};
    if (prodCode != 0)
        return {Kind::None, 0};
    if (unit == line.UNITNAME->asString())
        return {Kind::Base, 1};
    if (unit == line.PACK1_NAME->asString())
        return {Kind::InnerPack, line.PACK1_QTY->asFloat()};
    // PACK2_QTY counts inner packs, hence the product: PACK1_QTY 12 and PACK2_QTY 10 give 120 base
    // units.
    if (unit == line.PACK2_NAME->asString())
        return {Kind::OuterPack, line.PACK1_QTY->asFloat() * line.PACK2_QTY->asFloat()};
    return {Kind::None, 0};
}

} // namespace lines
