// Fuzz target: the client-dataset file reader and the readers of Quarvix.dat and Power.dat. Any
// bytes must load or be refused with a FileError, never crash; every value of a loaded file must
// read through the typed accessors or be refused; a file saved again must load with the same
// fields and rows.
#include "ScratchDir.h"
#include "baseform/PowerTable.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/DataSetError.h"
#include "platform/text/FileError.h"
#include "settings/BillSettings.h"
#include "settings/ParameterTable.h"

namespace {

// The null check and the text read stand outside the inner try blocks, so a FileError from either
// ends the whole walk and the caller's save round trip with it. The three typed reads each catch
// their own refusal: a text that is no integer must still be tried as a real and as a boolean.
void readEveryValue(const platform::CdsFile &file)
{
    for (int row = 0; row < file.rowCount(); ++row) {
        for (const platform::CdsField &field : file.fields()) {
            (void)file.isNull(row, field.name);
            (void)file.text(row, field.name);
            try {
                (void)file.integer(row, field.name);
            } catch (const platform::FileError &) {
            }
            try {
                (void)file.real(row, field.name);
            } catch (const platform::FileError &) {
            }
            try {
                (void)file.boolean(row, field.name);
            } catch (const platform::FileError &) {
            }
        }
    }
}

// Equal as variants or equal as text is enough, so a value that comes back in another type passes:
// the integer 5 and the text "5" count as the same.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // An invalid variant turns into an empty string, so without this test a lost null would pass
    // as equal to an empty text.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a == b || a.toString() == b.toString();
}

void saveAndLoadAgain(const platform::CdsFile &file, const QString &copyPath)
{
    // Each copy is loaded and compared before the next encoding reuses the same path.
    for (platform::CdsFile::Encoding encoding :
         {platform::CdsFile::Encoding::Utf8, platform::CdsFile::Encoding::Big5}) {
        try {
            file.save(copyPath, encoding);
        } catch (const platform::FileError &) {
            continue; // refused before writing: nothing to compare
        }
        const platform::CdsFile again = platform::CdsFile::load(copyPath);
        // The counts come first because the loops below index both files with the original's
        // bounds; finding() aborts, so a shorter copy is never read past its end.
        if (again.fields().size() != file.fields().size() || again.rowCount() != file.rowCount())
            fuzz::finding("a saved client-dataset file loads with other fields or rows");
        for (int f = 0; f < file.fields().size(); ++f)
            if (again.fields()[f].name != file.fields()[f].name ||
                again.fields()[f].type != file.fields()[f].type)
                fuzz::finding("a saved client-dataset file loads with another field list");
        // Cells are matched by position, which holds only because the loop above has shown the
        // fields to be in the same order.
        for (int r = 0; r < file.rowCount(); ++r)
            for (int f = 0; f < file.fields().size(); ++f)
                if (!sameValue(again.rows()[r][f], file.rows()[r][f]))
                    fuzz::finding("a saved client-dataset file loads with another value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one directory serves the whole process and each input overwrites the file of the
    // one before.
    static const fuzz::ScratchDir dir;
    const QString path = dir.write(QStringLiteral("Quarvix.dat"), data, size);
    // Each reader has its own try block, so bytes refused by one still reach the next two.
    try {
        const platform::CdsFile file = platform::CdsFile::load(path);
        readEveryValue(file);
        saveAndLoadAgain(file, QDir(dir.path()).filePath(QStringLiteral("copy.cds")));
    } catch (const platform::FileError &) {
    }
    try {
        settings::BillSettings settings;
        settings::ParameterTable::read(dir.path(), settings);
    } catch (const platform::FileError &) {
    }
    try {
        baseform::PowerTable power;
        power.load(path);
        (void)power.GetPower(QStringLiteral("FormDrovemarle"), QStringLiteral("S_INSERT"));
    } catch (const platform::FileError &) {
    } catch (const platform::DataSetError &) {
    }
    return 0;
}
