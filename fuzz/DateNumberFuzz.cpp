// Fuzz target: the parsing of what a clerk types: bill dates, numbers into number fields, texts
// into Big5 text fields, the display formats and RoundToInt. Any text must be taken or refused with
// a DataSetError, never crash, and what is taken must keep the promises of its reader: a parsed
// date formats and parses back to itself, a stored text fits its width, a truncated text is a
// prefix within the width, RoundToInt gives the rounded value whenever RoundsIntoInt says it can.
#include "ScratchDir.h"
#include "bill/BillDateText.h"
#include "lines/RoundToInt.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/text/Big5.h"

#include <cmath>

namespace {

std::unique_ptr<platform::ClientDataSet> typedFields()
{
    auto set = std::make_unique<platform::ClientDataSet>(QStringLiteral("CDS_Fuzz"));
    set->addField(QStringLiteral("F"), platform::FieldType::Float);
    set->addField(QStringLiteral("I"), platform::FieldType::Integer);
    set->addField(QStringLiteral("B"), platform::FieldType::Boolean);
    set->addField(QStringLiteral("S"), platform::FieldType::String, 8);
    set->open(std::make_unique<platform::MemoryResult>(
        QList<platform::QueryColumn>{{QStringLiteral("F"), platform::FieldType::Float, 0},
                                     {QStringLiteral("I"), platform::FieldType::Integer, 0},
                                     {QStringLiteral("B"), platform::FieldType::Boolean, 0},
                                     {QStringLiteral("S"), platform::FieldType::String, 8}}));
    set->append();
    return set;
}

void checkDate(const QString &text)
{
    const QDate date = bill::BillDateText::parse(text);
    try {
        const QString stored = bill::BillDateText::toBillDate(text);
        if (!date.isValid() || stored != bill::BillDateText::format(date))
            fuzz::finding("toBillDate took a text parse() refuses, or stored another date");
    } catch (const platform::DataSetError &) {
        if (date.isValid())
            fuzz::finding("toBillDate refused a text parse() takes");
    }
    if (date.isValid() && bill::BillDateText::parse(bill::BillDateText::format(date)) != date)
        fuzz::finding("a bill date does not parse back from its own text");
}

void checkField(platform::Field &field, const QString &text)
{
    try {
        field.setAsString(text);
    } catch (const platform::DataSetError &) {
        return;
    }
    (void)field.asString();
    (void)field.displayText();
    if (field.dataType() == platform::FieldType::String &&
        platform::Big5::byteWidth(field.asString()) > field.size())
        fuzz::finding("a stored text is wider than its field");
    if (field.dataType() == platform::FieldType::Float) {
        const double value = field.asFloat();
        for (const char *pattern : {"#,#0", "#,#0.0", "#,#0.00", "#,#0.000", ""})
            (void)platform::NumberFormat::format(value, QString::fromLatin1(pattern));
        (void)platform::NumberFormat::plain(value);
        if (lines::RoundsIntoInt(value) && double(lines::RoundToInt(value)) != std::round(value) &&
            !(std::round(value) == 0 && lines::RoundToInt(value) == 0))
            fuzz::finding("RoundToInt does not give the rounded value it can hold");
    }
}

void checkBig5(const QString &text)
{
    for (int width : {0, 1, 2, 5, 20}) {
        const QString cut = platform::Big5::truncateToWidth(text, width);
        if (!text.startsWith(cut) || platform::Big5::byteWidth(cut) > width)
            fuzz::finding("truncateToWidth gave no prefix within the width");
    }
    (void)platform::Big5::firstUnencodable(text);
    (void)platform::Big5::firstUnmappable(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::unique_ptr<platform::ClientDataSet> fields = typedFields();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // What is typed arrives as Unicode; files give Big5. Both readings of the bytes are tried.
    for (const QString &text : {QString::fromUtf8(bytes), platform::Big5::decode(bytes)}) {
        checkDate(text);
        for (const char *name : {"F", "I", "B", "S"})
            checkField(*fields->fieldByName(QString::fromLatin1(name)), text);
        checkBig5(text);
        if (platform::NumberFormat::isValid(text))
            (void)platform::NumberFormat::format(1234567.891, text);
    }
    return 0;
}
