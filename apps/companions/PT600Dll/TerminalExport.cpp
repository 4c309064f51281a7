// Reading the terminal's export file.
#include "PT600Dll/TerminalExport.h"

#include "PT600Dll/TerminalExportError.h"
#include "platform/text/Big5.h"

#include <QFile>
#include <QStringConverter>
#include <cmath>

namespace pt600 {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes.mid(kUtf8Bom.size()));
        // The decoder works lazily: building the QString above is what runs it, so hasError()
        // means something only after that line.
        if (utf8.hasError())
            throw TerminalExportError(QStringLiteral("檔案標示為 UTF-8, 內容卻不是 UTF-8"));
        return text;
    }
    return platform::Big5::decode(bytes);
}

// All three values go into one arg() call, which fills the places in a single pass, so a "%3"
// inside the offending text is shown as it stands.
[[noreturn]] void refuse(int line, const QString &why, const QString &text)
{
    throw TerminalExportError(QStringLiteral("第 %1 行%2: %3").arg(QString::number(line), why, text), line);
}

CountedProduct parseLine(const QString &text, int line)
{
    // Empty parts are kept: "A,12," still has three fields and is refused for its missing unit,
    // while a decimal comma as in "A,1,5,包" gives four fields and is refused here.
    const QStringList fields = text.split(u',');
    if (fields.size() != 3)
        refuse(line, QStringLiteral("應為「商品編號,數量,單位」三欄"), text);
    CountedProduct product{fields[0].trimmed(), 0, fields[2].trimmed()};
    if (product.code.isEmpty())
        refuse(line, QStringLiteral("沒有商品編號"), text);
    if (product.code.contains(QChar::ReplacementCharacter) ||
        product.unit.contains(QChar::ReplacementCharacter))
        refuse(line, QStringLiteral("有無法辨識的字元"), text);
    if (platform::Big5::byteWidth(product.code) > TerminalExport::kCodeBytes)
        refuse(line, QStringLiteral("商品編號超過 %1 碼").arg(TerminalExport::kCodeBytes), text);
    bool ok = false;
    product.qty = fields[1].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(product.qty) || product.qty <= 0)
        refuse(line, QStringLiteral("數量須為大於 0 的數字"), text);
    if (product.unit.isEmpty())
        refuse(line, QStringLiteral("沒有單位"), text);
    if (platform::Big5::byteWidth(product.unit) > TerminalExport::kUnitBytes)
        refuse(line, QStringLiteral("單位超過 %1 碼").arg(TerminalExport::kUnitBytes), text);
    return product;
}

} // namespace

QList<CountedProduct> TerminalExport::parse(const QByteArray &bytes)
{
    const QStringList lines = decode(bytes).split(u'\n');
    QList<CountedProduct> products;
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        if (text.endsWith(u'\r'))
            text.chop(1);
        // A final line break leaves an empty last piece after the split, which is skipped here
        // like an empty line in the middle.
        if (text.trimmed().isEmpty())
            continue;
        // Skipped lines are counted too, so the number is the one an editor shows: after an empty
        // first line, a bad second line is reported as 2.
        products.append(parseLine(text, i + 1));
    }
    if (products.isEmpty())
        throw TerminalExportError(QStringLiteral("檔案中沒有盤點資料"));
    return products;
}

QList<CountedProduct> TerminalExport::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TerminalExportError(QStringLiteral("無法讀取 %1: %2").arg(path, file.errorString()));
    try {
        return parse(file.readAll());
    } catch (const TerminalExportError &e) {
        // parse() sees only bytes and cannot name the file, so the path is put in front here and
        // the line number is carried over.
        throw TerminalExportError(QStringLiteral("%1: %2").arg(path, e.message()), e.line());
    }
}

} // namespace pt600
