// Writing and reading temppdt.dat.
#include "PT600Dll/CountFile.h"

#include "PT600Dll/TerminalExport.h"
#include "platform/cdsfile/CdsFile.h"

namespace pt600 {

QString CountFile::fileName()
{
    return QStringLiteral("temppdt.dat");
}

void CountFile::write(const QString &path, const QList<CountedProduct> &products)
{
    using platform::CdsField;
    using platform::CdsFieldType;
    // The order of the fields here must match the order of the values passed to appendRow() below:
    // code, quantity, unit. An empty list still saves a file with its fields and no rows.
    platform::CdsFile file(
        {CdsField{QStringLiteral("TEMPPRODID"), CdsFieldType::String, TerminalExport::kCodeBytes},
         CdsField{QStringLiteral("P_QTY"), CdsFieldType::Float, 0},
         CdsField{QStringLiteral("V_UNIT"), CdsFieldType::String, TerminalExport::kUnitBytes}});
    for (const CountedProduct &p : products)
        file.appendRow({p.code, p.qty, p.unit});
    file.save(path);
}

QList<CountedProduct> CountFile::read(const QString &path)
{
    const platform::CdsFile file = platform::CdsFile::load(path);
    QList<CountedProduct> products;
    // Rows keep their order from the file. Values are fetched by field name, so the names must
    // stay equal to those in write(), while the column order does not matter here.
    for (int row = 0; row < file.rowCount(); ++row)
        products.append({file.text(row, QStringLiteral("TEMPPRODID")),
                         file.real(row, QStringLiteral("P_QTY")), file.text(row, QStringLiteral("V_UNIT"))});
    return products;
}

} // namespace pt600
