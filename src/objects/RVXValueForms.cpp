/*
 * Converts numbers and texts between values and their written forms in object files. Floats are
 * written with fifteen significant digits. They are read back through a fast path for short plain
 * decimals, or else through a stricter parser that normalises the text for std::from_chars. The
 * QStringView overloads reject non-ASCII text and reuse the byte versions. Texts with line breaks
 * are escaped behind kMultiLinePrefix and restored by DecodeTextValue.
 */
#include "objects/RVXValueForms.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// NaN, infinities and both zeros get fixed forms. Other values are formatted once by snprintf,
// split into digits and exponent, stripped of trailing zeros and then laid out. For -20.1235 the
// digits are 201235 with exponent 1, so whole is 2 and the result is -20.1235.
QString FloatToFileText(double iValue, QChar iDecimalPoint)
{
    if (std::isnan(iValue))
        return QStringLiteral("NAN");
    if (std::isinf(iValue))
        return iValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (iValue == 0)
        return QStringLiteral("0");

    // Fifteen significant digits, rounded once, e.g. "-2.01235000000000e+01".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", iValue);
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    digits[count++] = *p++;
    ++p; // the point
    while (*p != 'e')
        digits[count++] = *p++;
    const int exponent = std::atoi(p + 1);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString text;
    text.reserve(24);
    if (negative)
        text.append(u'-');
    // Tiny or huge magnitudes take exponent form: 0.00001 has exponent -5 and becomes 1E-5.
    // QString::number writes the exponent without padding or a plus sign.
    if (exponent < -4 || exponent >= 15) {
        text.append(QLatin1Char(digits[0]));
        if (count > 1) {
            text.append(iDecimalPoint);
            text.append(QLatin1String(digits + 1, count - 1));
        }
        text.append(u'E');
        text.append(QString::number(exponent));
    } else if (exponent < 0) {
        text.append(u'0');
        text.append(iDecimalPoint);
        text.append(QString(-exponent - 1, u'0'));
        text.append(QLatin1String(digits, count));
    } else {
        // Missing whole digits become zeros: 1.5e6 has digits 15 and whole 7, giving 1500000.
        const int whole = exponent + 1;
        text.append(QLatin1String(digits, qMin(count, whole)));
        if (count < whole)
            text.append(QString(whole - count, u'0'));
        if (count > whole) {
            text.append(iDecimalPoint);
            text.append(QLatin1String(digits + whole, count - whole));
        }
    }
    return text;
}

namespace {

// A plain decimal of at most 15 digits with no exponent ("46005.5123456019"): the digits and the power
// of ten are exact doubles, so one division gives the correctly rounded value, as from_chars would.
bool ShortDecimalToFloat(QByteArrayView iText, double& oValue)
{
    constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !iText.isEmpty() && iText[0] == '-';
    if (negative || (!iText.isEmpty() && iText[0] == '+'))
        ++i;
    qint64 digits = 0;
    int digitCount = 0;
    int decimals = -1;
    for (; i < iText.size(); ++i) {
        const char c = iText[i];
        if (c >= '0' && c <= '9') {
            // Past fifteen digits the integer may not convert to a double exactly, so the full
            // parser takes over.
            if (++digitCount > 15)
                return false;
            digits = digits * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
        } else {
            return false; // an exponent or anything else takes the full route
        }
    }
    if (digitCount == 0)
        return false;
    // decimals counts the digits after the separator. 46005.5123456019 has 15 digits and 10
    // decimals, giving 460055123456019 / 1e10. A text without a separator, or with a trailing one,
    // divides by 1.
    const double value = static_cast<double>(digits) / kPowers[decimals < 0 ? 0 : decimals];
    oValue = negative ? -value : value;
    return true;
}

} // namespace

// Text that the fast path declines is rebuilt in from_chars syntax. The sign is removed and
// reapplied afterwards, and a comma becomes a point. Texts of 64 bytes or more fail, as do a
// second separator, any other letter, and a result out of range such as 1e400.
bool FileTextToFloat(QByteArrayView iText, double& oValue)
{
    if (ShortDecimalToFloat(iText, oValue))
        return true;
    // Only a plain decimal or exponent form: sign, digits, one separator, digits, exponent.
    char buffer[64];
    if (iText.isEmpty() || iText.size() >= qsizetype(sizeof buffer))
        return false;
    int length = 0;
    qsizetype i = 0;
    bool negative = false;
    if (iText[0] == '+' || iText[0] == '-') {
        negative = iText[0] == '-';
        ++i;
    }
    bool digitsSeen = false;
    bool separatorSeen = false;
    for (; i < iText.size(); ++i) {
        const char c = iText[i];
        if (c >= '0' && c <= '9') {
            buffer[length++] = c;
            digitsSeen = true;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            buffer[length++] = '.';
            separatorSeen = true;
        } else if (c == 'e' || c == 'E') {
            break;
        } else {
            return false;
        }
    }
    if (!digitsSeen)
        return false;
    // Reached only through the break on e or E. A sign right after it is copied, and 1e or 1e+
    // fail for want of exponent digits.
    if (i < iText.size()) {
        buffer[length++] = 'e';
        ++i;
        if (i < iText.size() && (iText[i] == '+' || iText[i] == '-'))
            buffer[length++] = iText[i++];
        const qsizetype exponentStart = i;
        for (; i < iText.size(); ++i) {
            if (iText[i] < '0' || iText[i] > '9')
                return false;
            buffer[length++] = iText[i];
        }
        if (i == exponentStart)
            return false;
    }
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(value))
        return false;
    oValue = negative ? -value : value;
    return true;
}

// The empty text and a lone plus fail. Values outside int, such as 2147483648, fail through
// from_chars' range error.
bool FileTextToInteger(QByteArrayView iText, int& oValue)
{
    qsizetype start = 0;
    if (!iText.isEmpty() && iText[0] == '+')
        start = 1; // from_chars takes a minus sign only
    if (start == iText.size())
        return false;
    int value = 0;
    const char* end = iText.data() + iText.size();
    const auto result = std::from_chars(iText.data() + start, end, value, 10);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    oValue = value;
    return true;
}

namespace {

// The ASCII bytes of a text, or false when it holds anything else (no number does).
bool AsciiBytes(QStringView iText, QByteArray& oBytes)
{
    oBytes.resize(iText.size());
    for (qsizetype i = 0; i < iText.size(); ++i) {
        if (iText[i].unicode() >= 0x80)
            return false;
        oBytes[i] = static_cast<char>(iText[i].unicode());
    }
    return true;
}

} // namespace

bool FileTextToFloat(QStringView iText, double& oValue)
{
    QByteArray bytes;
    return AsciiBytes(iText, bytes) && FileTextToFloat(QByteArrayView(bytes), oValue);
}

bool FileTextToInteger(QStringView iText, int& oValue)
{
    QByteArray bytes;
    return AsciiBytes(iText, bytes) && FileTextToInteger(QByteArrayView(bytes), oValue);
}

// Text comes back unchanged unless it holds CR or LF or already begins with the prefix. In that
// case backslashes are doubled too, so \ml:a is written as \ml:\\ml:a and decodes back to itself.
QString EncodeTextValue(const QString& iText)
{
    const bool hasBreak = iText.contains(u'\n') || iText.contains(u'\r');
    if (!hasBreak && !iText.startsWith(kMultiLinePrefix))
        return iText;
    QString encoded;
    encoded.reserve(iText.size() + kMultiLinePrefix.size() + 8);
    encoded.append(kMultiLinePrefix);
    for (QChar c : iText) {
        if (c == u'\\')
            encoded.append(u"\\\\");
        else if (c == u'\n')
            encoded.append(u"\\n");
        else if (c == u'\r')
            encoded.append(u"\\r");
        else
            encoded.append(c);
    }
    return encoded;
}

QString DecodeTextValue(QString&& iValue)
{
    if (!iValue.startsWith(kMultiLinePrefix))
        return std::move(iValue);
    return DecodeTextValue(QStringView(iValue));
}

QString DecodeTextValue(QStringView iValue)
{
    if (!iValue.startsWith(kMultiLinePrefix))
        return iValue.toString();
    const QStringView body = iValue.mid(kMultiLinePrefix.size());
    QString text;
    text.reserve(body.size());
    // Each backslash consumes the next character: n, r and a backslash become LF, CR and one
    // backslash. Any other character stays as both characters, and a backslash that ends the text
    // is kept.
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c != u'\\' || i + 1 == body.size()) {
            text.append(c);
            continue;
        }
        const QChar next = body[++i];
        if (next == u'n')
            text.append(u'\n');
        else if (next == u'r')
            text.append(u'\r');
        else if (next == u'\\')
            text.append(u'\\');
        else
            text.append(c).append(next); // an unknown escape stays as written
    }
    return text;
}
