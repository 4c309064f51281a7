// Checks of typed texts.
#include "Common/TextFieldCheck.h"

#include "platform/text/Big5.h"

namespace companions {

// Runs its checks in a fixed order and gives the message of the first that fails, so the clerk
// sees one reason per field; numberProblem() does the same for whole numbers.
QString TextFieldCheck::problem(const QString &label, const QString &value, int maxBytes, bool required)
{
    if (value.trimmed().isEmpty())
        return required ? QStringLiteral("請輸入%1").arg(label) : QString();
    const QString bad = platform::Big5::firstUnencodable(value);
    if (!bad.isEmpty())
        return QStringLiteral("%1含有無法儲存的字元「%2」").arg(label, bad);
    // Measures the untrimmed value, so outer blanks count: with maxBytes 4, "中文" fits but "中文 "
    // takes 5.
    if (platform::Big5::byteWidth(value) > maxBytes)
        return QStringLiteral("%1最多 %2 個位元組 (中文字算 2 個)").arg(label, QString::number(maxBytes));
    return QString();
}

QString TextFieldCheck::numberProblem(const QString &label, const QString &value, int low, int high,
                                      bool required)
{
    if (value.trimmed().isEmpty())
        return required ? QStringLiteral("請輸入%1").arg(label) : QString();
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // Digits beyond the int range make toInt() fail, so they get the same message as a number
    // outside low to high.
    if (!ok || number < low || number > high)
        return QStringLiteral("%1須為 %2 到 %3 的整數")
            .arg(label, QString::number(low), QString::number(high));
    return QString();
}

} // namespace companions
