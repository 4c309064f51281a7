// Display formats of number fields.
#include "platform/dataset/NumberFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

namespace {

// What a pattern asks for, as digit counts: "#,#0.0#" gives grouping, at least one integer digit,
// and one to two decimals.
struct Pattern
{
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern parse(const QString &pattern)
{
    Pattern p;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fractionPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    p.grouping = integerPart.contains(QLatin1Char(','));
    p.minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    p.minDecimals = int(fractionPart.count(QLatin1Char('0')));
    p.maxDecimals = int(fractionPart.size());
    return p;
}

// Adds one to a string of decimal digits; false when it overflowed (all nines became zeros).
bool increment(QString &digits)
{
    // Carries from the right: "199" becomes "200". "99" becomes "00" and an empty string stays
    // empty; both return false, and the caller puts the leading 1 in front.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return true;
        }
        digits[i] = QLatin1Char('0');
    }
    return false;
}

QString grouped(const QString &integerDigits)
{
    QString out;
    const qsizetype n = integerDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets them before
        // 2 and 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += integerDigits[i];
    }
    return out;
}

} // namespace

bool NumberFormat::isValid(const QString &pattern)
{
    static const QRegularExpression re(QStringLiteral("^[#,0]*(\\.0*#*)?$"));
    return re.match(pattern).hasMatch();
}

QString NumberFormat::plain(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    return QString::number(value, 'g', 15);
}

QString NumberFormat::format(double value, const QString &pattern)
{
    // Infinity and NaN have no decimal digits for the steps below to cut and round.
    if (pattern.isEmpty() || !std::isfinite(value))
        return plain(value);
    const Pattern p = parse(pattern);

    // 18 significant digits d1.d2...d18 times 10^exponent.
    const QString scientific = QString::number(std::fabs(value), 'e', 17);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    // The position of the decimal point within digits: 1234.5 has exponent 3 and gives 4, while
    // 0.05 has exponent -2 and gives -1, meaning one zero between the point and the first digit.
    int integerDigits = scientific.mid(e + 1).toInt() + 1;
    if (value == 0)
        digits = QStringLiteral("0"), integerDigits = 1;

    // How many significant digits the pattern can show. Below zero, even the rounding digit is a
    // leading zero, so the value shows as zero: 0.0009 with two decimals gives -1.
    const int keep = integerDigits + p.maxDecimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up && !increment(digits)) {
            // The carry ran out at the left, so the number gains an integer digit: 9.99 with one
            // decimal goes from "99" to "100" and shows as 10.0.
            digits.prepend(QLatin1Char('1'));
            ++integerDigits;
        }
    }
    // Computed again because the carry may have moved the point. Padding is needed when the
    // pattern reaches past the 18 digits, as for 1e20.
    const int wanted = std::max(integerDigits + p.maxDecimals, 0);
    while (digits.size() < wanted)
        digits += QLatin1Char('0');

    QString integerText = integerDigits > 0 ? digits.left(integerDigits) : QString();
    // A negative position puts back the zeros after the point: 0.05 becomes "05".
    QString fraction =
        integerDigits >= 0 ? digits.mid(integerDigits) : QString(-integerDigits, QLatin1Char('0')) + digits;
    fraction.truncate(p.maxDecimals);
    while (fraction.size() < p.maxDecimals)
        fraction += QLatin1Char('0');

    // Leading zeros come only from the pattern, so zero shows as "0" with "#,#0" but as empty text
    // with "#".
    while (integerText.size() > 0 && integerText[0] == QLatin1Char('0'))
        integerText.remove(0, 1);
    while (integerText.size() < p.minIntegerDigits)
        integerText.prepend(QLatin1Char('0'));
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    // The sign depends on the rounded digits, so -0.001 with "0.00" shows as 0.00 without a minus.
    const bool nonZero = integerText.contains(QRegularExpression(QStringLiteral("[1-9]"))) ||
                         fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = value < 0 && nonZero ? QStringLiteral("-") : QString();
    out += p.grouping ? grouped(integerText) : integerText;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

} // namespace platform
