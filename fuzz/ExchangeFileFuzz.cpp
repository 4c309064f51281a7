// Fuzz target: the exchange files the companion libraries leave in the host directory, read as the
// bill form's imports read them: WENTLOW.CDS (picked rows "chk" = "Y" give a line with their
// TEMPPRODID) and temppdt.dat (each row a line with TEMPPRODID, P_QTY as the quantity and V_UNIT).
// The lines go into the bill's line list in memory. Any bytes must import or be refused with a
// FileError or a DataSetError naming the fault, never crash; a code or unit longer than its field
// is cut to the field's width in Big5 bytes.
#include "ScratchDir.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"
#include "records/BillRecords.h"

namespace {

constexpr int kMaxRows = 200; // a larger file only repeats what its first rows exercise

std::unique_ptr<platform::ClientDataSet> emptyLineList()
{
    auto lines = std::make_unique<platform::ClientDataSet>(QStringLiteral("CDS_InstorageSub"));
    data::BillRecords::defineLineFields(*lines);
    QList<platform::QueryColumn> columns;
    for (const data::RecordField &f : data::BillRecords::lineFields())
        if (!f.calculated)
            columns.append({f.name, f.type, f.width});
    lines->open(std::make_unique<platform::MemoryResult>(columns));
    return lines;
}

void setText(platform::Field &field, const QString &text)
{
    field.setAsString(text);
    if (field.size() > 0 && platform::Big5::byteWidth(field.asString()) > field.size())
        fuzz::finding("an imported text is wider than its field");
}

// One import; a refusal ends it as it ends the command, with the lines appended so far kept.
template <typename Import> void runImport(Import import)
{
    try {
        import();
    } catch (const platform::FileError &) {
    } catch (const platform::DataSetError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::ScratchDir dir;
    static const std::unique_ptr<platform::ClientDataSet> lines = emptyLineList();
    const QString picked = dir.write(QStringLiteral("WENTLOW.CDS"), data, size);
    const QString counted = dir.write(QStringLiteral("temppdt.dat"), data, size);

    runImport([&] {
        const platform::CdsFile file = platform::CdsFile::load(picked);
        file.requireField(QStringLiteral("chk"));
        file.requireField(QStringLiteral("TEMPPRODID"));
        for (int row = 0; row < file.rowCount() && row < kMaxRows; ++row) {
            if (file.text(row, QStringLiteral("chk")) != QLatin1String("Y"))
                continue;
            lines->append();
            setText(*lines->fieldByName(QStringLiteral("TEMPPRODID")),
                    file.text(row, QStringLiteral("TEMPPRODID")));
        }
    });
    if (lines->isEditing())
        lines->cancel();

    runImport([&] {
        const platform::CdsFile file = platform::CdsFile::load(counted);
        for (const char *name : {"TEMPPRODID", "P_QTY", "V_UNIT"})
            file.requireField(QString::fromLatin1(name));
        for (int row = 0; row < file.rowCount() && row < kMaxRows; ++row) {
            lines->append();
            setText(*lines->fieldByName(QStringLiteral("TEMPPRODID")),
                    file.text(row, QStringLiteral("TEMPPRODID")));
            lines->fieldByName(QStringLiteral("V_QTY"))->setAsFloat(file.real(row, QStringLiteral("P_QTY")));
            setText(*lines->fieldByName(QStringLiteral("V_UNIT")), file.text(row, QStringLiteral("V_UNIT")));
            lines->post();
        }
    });
    if (lines->isEditing())
        lines->cancel();
    // The list is emptied between inputs so that one input's lines do not slow the next.
    while (!lines->isEmpty())
        lines->deleteRecord();
    return 0;
}
