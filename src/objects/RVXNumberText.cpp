/*
 * Reads display text back as a number by copying only its digits and the locale's decimal
 * separator into a new string, reading that with the locale, and applying a sign taken from the
 * first non-blank character.
 */
#include "objects/RVXNumberText.h"

#include <cmath>

double StrToFloatLenient(const QString& Text)
{
    return StrToFloatLenient(Text, QLocale());
}

double StrToFloatLenient(const QString& Text, const QLocale& iLocale)
{
    const QString decimalPoint = iLocale.decimalPoint();
    qsizetype start = 0;
    while (start < Text.size() && Text.at(start).isSpace())
        ++start;
    // Only the first non-blank character sets the sign, so "(1,234.50)" keeps "1234.50" and gives
    // -1234.5, while "5-" gives 5.
    const bool negative = start < Text.size() && (Text.at(start) == u'-' || Text.at(start) == u'(');

    QString kept;
    for (qsizetype i = start; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c >= u'0' && c <= u'9') {
            kept += c;
        } else if (QStringView(Text).sliced(i).startsWith(decimalPoint)) {
            kept += decimalPoint;
            i += decimalPoint.size() - 1;
        }
    }
    if (kept.isEmpty())
        return 0;

    bool ok = false;
    // Text with more than one separator, such as "1.2.3", fails to read and gives 0.
    const double value = iLocale.toDouble(kept, &ok);
    if (!ok || !std::isfinite(value) || value == 0)
        return 0; // also turns "-0" into a plain 0
    return negative ? -value : value;
}
