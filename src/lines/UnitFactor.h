// The factor of a line's chosen unit: how many base units one unit of it holds. In unit mode 0 the
// unit is found by its name among the product's base unit, inner pack and outer pack, in that
// order (so with two equal names the earlier wins, two empty names included); in unit mode 1 it is
// the sale package's PACK_QTY whatever the name; other modes have no unit arithmetic.
#pragma once

#include <QString>

namespace lines {

struct LineFields;

class UnitFactor
{
public:
    enum class Kind { Base, InnerPack, OuterPack, SalePackage, None };

    // The factor of unit on the current line, read from its stored pack fields (empty counts as 0).
    static UnitFactor of(const LineFields &line, int prodCode, const QString &unit);

    Kind kind() const { return m_kind; }
    bool matched() const { return m_kind != Kind::None; }
    double factor() const { return m_factor; } // 0 when not matched

private:
    UnitFactor(Kind kind, double factor) : m_kind(kind), m_factor(factor) {}

    Kind m_kind;
    double m_factor;
};

} // namespace lines
