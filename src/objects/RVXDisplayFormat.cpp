/*
 * Formats numbers and dates as text in the manner of spreadsheet format codes. FormatFloat splits
 * a format into positive, negative and zero sections and parses the chosen one into digit
 * placeholders and literals. It then rounds the absolute value to decimal digit strings with
 * RoundDigits and lays them out with RenderSection. The number and currency styles reuse
 * RoundDigits with fixed grouping, and FormatDate reads runs of d, m and y.
 */
#include "objects/RVXDisplayFormat.h"

#include <QList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A non-negative value as decimal digits, rounded to a number of places after the point.
struct RoundedDigits
{
    QString whole;    // no leading zeros; empty when the whole part is 0
    QString fraction; // exactly the number of places asked for
    // True when every kept digit is 0, as for 0.004 at two places. An empty whole part counts as
    // zero.
    bool IsZero() const
    {
        for (QChar c : whole + fraction)
            if (c != u'0')
                return false;
        return true;
    }
};

// Rounds the value to its significant digits first (as spreadsheets take 15), so 2.675 shows 2.68 and
// not the 2.67 its binary form would give, then half away from zero to the places wanted.
RoundedDigits RoundDigits(double iAbsValue, int iPlaces, int iSignificant)
{
    char buffer[64];
    // With iSignificant-1 decimals, "%.*e" prints one leading digit, a point and the rest. At 15
    // significant digits, 2.675 becomes "2.67500000000000e+00".
    std::snprintf(buffer, sizeof buffer, "%.*e", iSignificant - 1, iAbsValue);
    // The leading digit is joined to the digits after the '.' at position 1, giving
    // "267500000000000" here.
    QString mantissa = QString::fromLatin1(buffer, 1);
    if (iSignificant > 1)
        mantissa += QString::fromLatin1(buffer + 2, iSignificant - 1);
    // An exponent e puts e+1 digits before the point: 1 for 2.675, -1 for 0.05.
    int pointAt = std::atoi(std::strchr(buffer, 'e') + 1) + 1; // digits before the decimal point

    const int keep = pointAt + iPlaces;
    QString digits;
    if (keep >= mantissa.size()) {
        // Places past the end of the mantissa are padded with zeros, and nothing needs rounding.
        digits = mantissa + QString(keep - mantissa.size(), u'0');
    } else if (keep >= 0) {
        digits = mantissa.left(keep);
        // Rounds half away from zero on the first dropped digit. For 2.675 at two places keep is
        // 3, and "267" followed by '5' becomes "268": whole "2", fraction "68".
        if (mantissa.at(keep) >= u'5') {
            qsizetype i = digits.size() - 1;
            // Trailing nines carry. 9.996 at two places keeps "999", all three turn to 0, and a
            // leading 1 gives "1000" with the point one place further right: whole "10", fraction
            // "00".
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                digits.prepend(u'1');
                ++pointAt;
            }
        }
    } else {
        // Every kept digit lies below the last place asked for, as for 0.0004 at two places (keep
        // -1), so the result is zero.
        return {QString(), QString(iPlaces, u'0')};
    }
    // A value below 0.1 starts past the point. 0.05 at two places keeps "5", gains one leading
    // zero, and ends as whole "" and fraction "05".
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    RoundedDigits result{digits.left(pointAt), digits.mid(pointAt)};
    while (result.whole.startsWith(u'0'))
        result.whole.remove(0, 1);
    // Pads or cuts the fraction to exactly iPlaces digits. With keep 0, 0.6 at no places rounds up
    // to whole "1" and an empty fraction.
    result.fraction = result.fraction.leftJustified(iPlaces, u'0', true);
    return result;
}

// Whole digits with the locale's grouping every three digits from the right.
QString GroupedWhole(const QString& iDigits, const QLocale& iLocale)
{
    QString out;
    for (qsizetype i = 0; i < iDigits.size(); ++i) {
        out += iDigits.at(i);
        const qsizetype fromRight = iDigits.size() - 1 - i;
        // The separator goes after digits that have a multiple of three digits to their right.
        // "1234567" becomes "1,234,567" where the locale's separator is ",".
        if (fromRight > 0 && fromRight % 3 == 0)
            out += iLocale.groupSeparator();
    }
    return out;
}

struct Token
{
    enum Kind
    {
        Required,
        Optional,
        Point,
        Literal
    } kind;
    QString text; // literal text
};

// places counts the placeholders after the point, which is how many fraction digits RoundDigits is
// asked for. grouping is set by any comma before the point.
struct Section
{
    QList<Token> whole;    // placeholders and literals before the decimal point
    QList<Token> fraction; // after it (the point itself is not kept)
    bool hasPoint = false;
    bool grouping = false;
    int places = 0;
};

QList<QString> SplitSections(const QString& iFormat)
{
    // Starts with one empty section, so an empty format yields a single empty section, which
    // FormatFloat reads as the general form.
    QList<QString> sections{QString()};
    QChar quote;
    for (qsizetype i = 0; i < iFormat.size(); ++i) {
        const QChar c = iFormat.at(i);
        // Inside quotes every character stays in the current section, ';' included. The quotes
        // themselves are kept for ParseSection.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'\\' && i + 1 < iFormat.size()) {
            // A backslash and the character after it are copied together, so an escaped ';' does
            // not split.
            sections.last() += c;
            sections.last() += iFormat.at(++i);
            continue;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

Section ParseSection(const QString& iText)
{
    Section section;
    auto addLiteral = [&section](const QString& iLiteral) {
        QList<Token>& tokens = section.hasPoint ? section.fraction : section.whole;
        // Adjacent literals merge into one token.
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
            tokens.last().text += iLiteral;
        else
            tokens.append({Token::Literal, iLiteral});
    };
    for (qsizetype i = 0; i < iText.size(); ++i) {
        const QChar c = iText.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = iText.indexOf(c, i + 1);
            addLiteral(iText.mid(i + 1, (end < 0 ? iText.size() : end) - i - 1));
            // A quote with no closing partner takes the rest of the section as literal text.
            i = end < 0 ? iText.size() : end;
        } else if (c == u'\\' && i + 1 < iText.size()) {
            addLiteral(iText.at(++i));
        } else if (c == u'0' || c == u'#') {
            (section.hasPoint ? section.fraction : section.whole)
                .append({c == u'0' ? Token::Required : Token::Optional, QString()});
            if (section.hasPoint)
                ++section.places;
        } else if (c == u'.' && !section.hasPoint) {
            section.hasPoint = true;
        } else if (c == u',' && !section.hasPoint) {
            section.grouping = true;
        } else {
            addLiteral(c);
        }
    }
    return section;
}

QString RenderSection(const Section& iSection, const RoundedDigits& iDigits, const QLocale& iLocale)
{
    QString out;

    int placeholders = 0;
    int firstRequired = -1;
    for (const Token& token : iSection.whole) {
        if (token.kind == Token::Literal)
            continue;
        if (token.kind == Token::Required && firstRequired < 0)
            firstRequired = placeholders;
        ++placeholders;
    }
    // Digits from the first required placeholder rightwards always show. "#,##0" has four
    // placeholders with the first 0 at index 3, so at least one digit shows and zero prints "0".
    // "000" pads 7 to "007".
    const int minimumDigits = firstRequired < 0 ? 0 : placeholders - firstRequired;
    const QString whole = iDigits.whole.rightJustified(minimumDigits, u'0');
    const qsizetype count = whole.size();

    // Separators go by the digit's position in the whole number, not by where the comma stood in
    // the format.
    auto emitDigit = [&](qsizetype iIndex) {
        out += whole.at(iIndex);
        const qsizetype fromRight = count - 1 - iIndex;
        if (iSection.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += iLocale.groupSeparator();
    };
    int placeholder = 0;
    for (const Token& token : iSection.whole) {
        if (token.kind == Token::Literal) {
            out += token.text;
            continue;
        }
        const int fromRight = placeholders - 1 - placeholder;
        // For whole "12345" and format "#0", the first placeholder emits "1234" and the second
        // emits "5". A placeholder left of all the digits shows nothing.
        if (placeholder == 0) {
            // The leftmost placeholder takes every digit the format has no room for.
            for (qsizetype i = 0; i < count - fromRight; ++i)
                emitDigit(i);
        } else if (fromRight < count) {
            emitDigit(count - 1 - fromRight);
        }
        ++placeholder;
    }

    // lastShown is the rightmost fraction place that is required or holds a nonzero digit.
    // Optional places after it are dropped, and the point appears only if some place shows. Under
    // "0.##", 1.5 shows "1.5" and 1 shows "1".
    int lastShown = -1;
    for (int i = 0, place = 0; i < iSection.fraction.size(); ++i) {
        const Token& token = iSection.fraction.at(i);
        if (token.kind == Token::Literal)
            continue;
        // iDigits.fraction has exactly one character per fraction placeholder of this section, so
        // at(place) stays in range.
        if (token.kind == Token::Required || iDigits.fraction.at(place) != u'0')
            lastShown = place;
        ++place;
    }
    if (lastShown >= 0)
        out += iLocale.decimalPoint();
    for (int i = 0, place = 0; i < iSection.fraction.size(); ++i) {
        const Token& token = iSection.fraction.at(i);
        // Fraction literals are written even when no digit or point is shown.
        if (token.kind == Token::Literal) {
            out += token.text;
            continue;
        }
        if (place <= lastShown)
            out += iDigits.fraction.at(place);
        ++place;
    }
    return out;
}

QString GeneralForm(double iValue, const QLocale& iLocale)
{
    // Fifteen significant digits, with grouping turned off.
    QLocale plain = iLocale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(iValue, 'g', 15);
}

} // namespace

QString FormatFloat(const QString& iFormat, double iValue)
{
    return FormatFloat(iFormat, iValue, QLocale());
}

QString FormatFloat(const QString& iFormat, double iValue, const QLocale& iLocale)
{
    // Not-a-number and the infinities skip every format and print fixed text.
    if (std::isnan(iValue))
        return QStringLiteral("NAN");
    if (std::isinf(iValue))
        return iValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const QList<QString> sections = SplitSections(iFormat);
    // An empty first section, an empty format included, means the general form, whatever the other
    // sections hold.
    if (sections.first().isEmpty())
        return GeneralForm(iValue, iLocale);
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();

    const Section positive = ParseSection(sections.first());
    // The negative section is used only when it has text. Its placeholders decide the rounding and
    // no minus sign is added for it, so "0;(0)" shows -5 as "(5)".
    const Section chosen = iValue < 0 && hasNegative ? ParseSection(sections.at(1)) : positive;
    const RoundedDigits digits = RoundDigits(std::fabs(iValue), chosen.places, 15);
    // Zero is judged after rounding with the chosen section. -0.001 under "0.00" becomes zero and
    // is drawn by the zero section, or by the positive one with no sign.
    if (digits.IsZero()) {
        if (hasZero) {
            const Section zero = ParseSection(sections.at(2));
            return RenderSection(zero, RoundDigits(0, zero.places, 15), iLocale);
        }
        return RenderSection(positive, RoundDigits(0, positive.places, 15), iLocale);
    }
    const QString text = RenderSection(chosen, digits, iLocale);
    // Without a negative section the locale's minus sign goes in front, so -5 under "0" gives
    // "-5".
    return iValue < 0 && !hasNegative ? iLocale.negativeSign() + text : text;
}

QString FormatNumberStyle(double iValue, int iDigits)
{
    return FormatNumberStyle(iValue, iDigits, QLocale());
}

QString FormatNumberStyle(double iValue, int iDigits, const QLocale& iLocale)
{
    // NaN and the infinities go through FormatFloat's general path, giving "NAN", "INF" or "-INF".
    if (!std::isfinite(iValue))
        return FormatFloat(QString(), iValue, iLocale);
    // Twelve significant digits here, and a negative digit count acts as zero.
    const RoundedDigits digits = RoundDigits(std::fabs(iValue), qMax(iDigits, 0), 12);
    // Grouping is always on, and an empty whole part shows as "0".
    QString text = GroupedWhole(digits.whole.isEmpty() ? QStringLiteral("0") : digits.whole, iLocale);
    if (!digits.fraction.isEmpty())
        text += iLocale.decimalPoint() + digits.fraction;
    // A value that rounds to zero loses its sign: -0.004 at two digits gives "0.00".
    return iValue < 0 && !digits.IsZero() ? iLocale.negativeSign() + text : text;
}

QString FormatCurrencyStyle(double iValue, int iDigits)
{
    return FormatCurrencyStyle(iValue, iDigits, QLocale());
}

QString FormatCurrencyStyle(double iValue, int iDigits, const QLocale& iLocale)
{
    const QString amount = FormatNumberStyle(std::fabs(iValue), iDigits, iLocale);
    // Qt gives no currency pattern, only a formatted amount: place ours where the locale puts a 1.
    QString text = iLocale.toCurrencyString(1.0, iLocale.currencySymbol(), 0);
    text.replace(iLocale.toString(1), amount);
    // The sign goes in front of the whole currency text, and only when the amount differs from
    // zero at the same digits, so -0.001 at two digits has no sign.
    const bool negative = iValue < 0 && amount != FormatNumberStyle(0, iDigits, iLocale);
    return negative ? iLocale.negativeSign() + text : text;
}

QString FormatDate(const QString& iFormat, QDate iDate)
{
    return FormatDate(iFormat, iDate, QLocale());
}

QString FormatDate(const QString& iFormat, QDate iDate, const QLocale& iLocale)
{
    // Current locale data abbreviates September as "Sept" in English; dates here use three letters.
    const QLocale monthNames = iLocale.language() == QLocale::English ? QLocale::c() : iLocale;
    QString out;
    for (qsizetype i = 0; i < iFormat.size();) {
        // Codes are case-insensitive and are read as runs of one letter.
        const QChar c = iFormat.at(i).toLower();
        qsizetype run = 1;
        while (i + run < iFormat.size() && iFormat.at(i + run).toLower() == c)
            ++run;
        if (c == u'd') {
            // "d" gives the day as it is; "dd" or longer gives two digits with a leading zero.
            out += run >= 2 ? QStringLiteral("%1").arg(iDate.day(), 2, 10, QChar(u'0')) : QString::number(iDate.day());
        } else if (c == u'm') {
            // Here 'm' always means the month: one m as is, two zero-padded, three a short name,
            // four or more the long name from iLocale.
            if (run >= 4)
                out += iLocale.monthName(iDate.month(), QLocale::LongFormat);
            else if (run == 3)
                out += monthNames.monthName(iDate.month(), QLocale::ShortFormat);
            else if (run == 2)
                out += QStringLiteral("%1").arg(iDate.month(), 2, 10, QChar(u'0'));
            else
                out += QString::number(iDate.month());
        } else if (c == u'y') {
            // Three or more y's give a four-digit year; one or two give its last two digits,
            // zero-padded.
            out += run >= 3 ? QStringLiteral("%1").arg(iDate.year(), 4, 10, QChar(u'0'))
                            : QStringLiteral("%1").arg(iDate.year() % 100, 2, 10, QChar(u'0'));
        } else {
            // Any other run is copied unchanged, quote characters included.
            out += iFormat.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString FormatDayCount(const QString& iFormat, TDateTime iDayCount)
{
    // Uses the default locale, and DayCountToDate drops the time of day in the count.
    return FormatDate(iFormat, DayCountToDate(iDayCount));
}
