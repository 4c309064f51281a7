// The in-memory bill header and line list of the line-arithmetic tests.
#include "LineListFixture.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "records/BillRecords.h"

#include <cmath>

namespace testlines {

namespace {

// Gives the list a result with columns but no rows. Calculated fields get no column, since their
// values are computed by the list itself, as RECID is below.
std::unique_ptr<platform::MemoryResult> emptyResult(const QList<data::RecordField> &fields)
{
    QList<platform::QueryColumn> columns;
    for (const data::RecordField &f : fields)
        if (!f.calculated)
            columns.append({f.name, f.type, f.width});
    return std::make_unique<platform::MemoryResult>(columns);
}

// Null matches only null, so an expected 0 does not pass for an empty field.
bool sameValue(const platform::Field &field, const QVariant &actual, const QVariant &expected)
{
    if (expected.isNull() || actual.isNull())
        return expected.isNull() == actual.isNull();
    // Computed amounts such as 3.35 x 3 can differ in the last bits, hence the tolerance for
    // floats; other types compare by their text.
    if (field.dataType() == platform::FieldType::Float)
        return std::abs(actual.toDouble() - expected.toDouble()) < 1e-9;
    return field.textOf(actual) == expected.toString();
}

} // namespace

LineListFixture::LineListFixture()
{
    // The fields come before the aggregates, whose expressions name AMT and FREE_AMT, and before
    // the lists are opened.
    data::BillRecords::defineHeaderFields(headerList);
    data::BillRecords::defineLineFields(lineList);
    subTotal = lineList.addAggregate(QStringLiteral("SUB_Total"), QStringLiteral("sum(AMT)"));
    subTfree = lineList.addAggregate(QStringLiteral("SUB_TFREE"), QStringLiteral("sum(FREE_AMT)"));
    lineList.setOnCalcFields([](platform::ClientDataSet &ds) {
        ds.fieldByName(QStringLiteral("RECID"))->setAsInteger(ds.recNo());
    });
    headerList.open(emptyResult(data::BillRecords::headerFields()));
    lineList.open(emptyResult(data::BillRecords::lineFields()));
    // The header stays in insertion, unposted; new lines copy their bill, store, warehouse and
    // source values from it.
    headerList.insert();
    header("MASTERBILLID")->setAsString(QStringLiteral("WAIT"));
    header("STORE_ID")->setAsString(QStringLiteral("TP01"));
    header("STOCK_ID")->setAsString(QStringLiteral("W01"));
    header("SOURCEID")->setAsString(QStringLiteral("PO-7"));
    header("TAX_KIND")->setAsString(QStringLiteral("0"));
    header("IDISCOUNT")->setAsFloat(100);
    settings.userid = QStringLiteral("E001");
    settings.TAX_IN = 0.05;
}

LineListFixture::~LineListFixture() = default;

// The callbacks capture this fixture and read warehouses, now and listLoaded when called, so a
// test can still change those three after binding.
void LineListFixture::bind()
{
    rules = std::make_unique<lines::LineRules>(
        headerList, lineList, settings, prompter,
        [this](const QString &code) { return warehouses.contains(code); }, [this] { return now; });
    totals = std::make_unique<lines::BillTotals>(
        headerList, lineList, *subTotal, *subTfree, settings, [this] { return listLoaded; }, prompter);
    rules->install();
    totals->install();
}

platform::Field *LineListFixture::line(const char *name) const
{
    return lineList.fieldByName(QString::fromLatin1(name));
}

platform::Field *LineListFixture::header(const char *name) const
{
    return headerList.fieldByName(QString::fromLatin1(name));
}

// Writes in list order, which matters: setting a field runs its rule on what the line holds at
// that moment.
void LineListFixture::assign(const QList<FieldValue> &values)
{
    for (const FieldValue &v : values)
        line(v.first)->setValue(v.second);
}

// At the default discount of 100 the amount given as B_PRICE becomes V_PRICE. For (100, 20) the
// post stores AMT 100 and FREE_AMT 20.
void LineListFixture::addStoredLine(double amt, double freeAmt)
{
    lineList.append();
    assign({{"B_PRICE", amt}, {"V_QTY", 1.0}, {"QTY", 1.0}, {"FREE_TAX", freeAmt}});
    lineList.post();
}

// Collects texts instead of asserting, so one failed comparison shows all differing fields. An
// empty list means agreement.
QStringList LineListFixture::mismatches(bool ofHeader, const QList<FieldValue> &expected) const
{
    QStringList out;
    for (const FieldValue &e : expected) {
        const platform::Field *f = ofHeader ? header(e.first) : line(e.first);
        if (!sameValue(*f, f->value(), e.second))
            out.append(QStringLiteral("%1 is %2, expected %3")
                           .arg(QString::fromLatin1(e.first),
                                f->value().isNull() ? QStringLiteral("empty") : f->asString(),
                                e.second.isNull() ? QStringLiteral("empty") : e.second.toString()));
    }
    return out;
}

} // namespace testlines
