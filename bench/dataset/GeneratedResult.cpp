// A query result that makes bill-line-shaped rows as it goes.
#include "GeneratedResult.h"

using platform::FieldType;
using platform::QueryColumn;

namespace bench {

namespace {

// Column kinds in the order of the columns() list.
enum Kind { Code, Date, Name, Empty, Number };

struct ColumnShape
{
    const char *name;
    Kind kind;
    int width;
};

// An entry's position is its column index throughout the class, so inserting or moving entries
// also shifts what amountColumn() and nameColumn() must return as fixed numbers.
const ColumnShape kShapes[] = {
    {"MASTERBILLID", Code, 20}, {"KEYINTIME", Code, 20},   {"PROD_ID", Code, 20},    {"PROD_NAME", Name, 50},
    {"PROD_SCALE", Name, 30},   {"QTY", Number, 0},        {"UNITNAME", Name, 10},   {"STD_COST", Number, 0},
    {"AMT", Number, 0},         {"BILL_DATE", Date, 10},   {"STORE_ID", Code, 10},   {"STOCK_ID", Code, 10},
    {"PROD_BARCODE", Code, 20}, {"SOURCEID", Empty, 20},   {"TEMPPRODID", Code, 20}, {"V_QTY", Number, 0},
    {"V_UNIT", Name, 10},       {"V_PRICE", Number, 0},    {"PACK1_QTY", Number, 0}, {"PACK1_NAME", Name, 10},
    {"PACK2_QTY", Number, 0},   {"PACK2_NAME", Empty, 10}, {"STOCK_QTY", Code, 5},   {"PD_ITEMID", Code, 10},
    {"ORDER_QTY", Number, 0},   {"ORDER_UNIT", Empty, 10}, {"DISCOUNT", Code, 10},   {"REMARK", Empty, 50},
    {"SALE_PRICE", Number, 0},  {"CHG_DATE", Date, 10},    {"CHG_USER", Code, 10},   {"FLAG", Name, 10},
    {"PROVIDER_ID", Code, 10},  {"PACK_QTY", Number, 0},   {"GIVE", Code, 5},        {"GIVE_QTY", Number, 0},
    {"NET_COST", Number, 0},    {"BILL_KIND", Code, 4},    {"B_PRICE", Number, 0},   {"U_DIS", Number, 0},
    {"ACC_DATE", Date, 10},     {"V_GIVE_QTY", Number, 0}, {"O_STD", Number, 0},     {"N_STD", Number, 0},
    {"O_AVG", Number, 0},       {"N_AVG", Number, 0},      {"OLD_QTY", Number, 0},   {"NEW_QTY", Number, 0},
    {"FREE_TAX", Number, 0},    {"FREE_AMT", Number, 0},   {"TAX_KIND", Empty, 10},
};

const char16_t kHan[] = u"蘋果香蕉葡萄橘子鳳梨西瓜芒果檸檬草莓櫻桃奇異水蜜桃荔枝龍眼";

QString name(int row, int column)
{
    QString s;
    // Two to five characters, taken 5 apart from kHan and wrapping at its end; the array's closing
    // null is left out of the count. Row 0, column 3 gives length 5 and starts at index 9.
    const int length = 2 + (row + column) % 4;
    const int han = int(std::size(kHan)) - 1;
    for (int i = 0; i < length; ++i)
        s += QChar(kHan[(row * 7 + column * 3 + i * 5) % han]);
    return s;
}

} // namespace

GeneratedResult::GeneratedResult(int rows) : m_columns(columns()), m_rows(rows) {}

QList<QueryColumn> GeneratedResult::columns()
{
    QList<QueryColumn> out;
    for (const ColumnShape &c : kShapes)
        out.append({c.name, c.kind == Number ? FieldType::Float : FieldType::String, c.width});
    return out;
}

int GeneratedResult::amountColumn()
{
    return 8;
}

int GeneratedResult::nameColumn()
{
    return 3;
}

int GeneratedResult::columnCount() const
{
    return int(m_columns.size());
}

QueryColumn GeneratedResult::column(int index) const
{
    return m_columns.at(index);
}

bool GeneratedResult::next()
{
    // Without this first check, calls after the end would keep raising m_current. With 2 rows the
    // calls give true, true, false, false; with 0 rows the first call already gives false.
    if (m_current >= m_rows)
        return false;
    if (++m_current >= m_rows)
        return false;
    const int r = m_current;
    m_values.clear();
    for (int c = 0; c < int(std::size(kShapes)); ++c) {
        switch (kShapes[c].kind) {
        case Code:
            // Row 42 of column 0 gives C0000042-0. The cut to the width can shorten the suffix:
            // column 10, 10 wide, keeps C0000042-1 of C0000042-10.
            m_values.append(
                QStringLiteral("C%1-%2").arg(r, 7, 10, QLatin1Char('0')).arg(c).left(kShapes[c].width));
            break;
        case Date:
            // The day stops at 28, so each month gives a real date: row 30 becomes 2024/07/03.
            m_values.append(QStringLiteral("2024/%1/%2")
                                .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + r % 28, 2, 10, QLatin1Char('0')));
            break;
        case Name:
            m_values.append(name(r, c));
            break;
        case Empty:
            // The null must still take its place, or later values would slip into the wrong
            // columns.
            m_values.append(QVariant());
            break;
        case Number:
            // Quarters are exact in a double: row 1, column 8 gives 167 / 4 = 41.75.
            m_values.append(double((r * 31 + c * 17) % 10007) / 4);
            break;
        }
    }
    return true;
}

QVariant GeneratedResult::value(int column) const
{
    // An index out of range, or a call before the first next(), gives an invalid QVariant;
    // column() has no such fallback.
    return m_values.value(column);
}

} // namespace bench
