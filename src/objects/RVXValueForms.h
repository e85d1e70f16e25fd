#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// The written forms of values in object files.

// Shortest decimal form with at most 15 significant digits; exponent form ("1E-5", "1.5E20") when
// the decimal exponent is below -4 or 15 and above; no digit grouping.
QString FloatToFileText(double iValue, QChar iDecimalPoint);
// Reads a finite floating-point number written with "." or "," as the decimal separator.
bool FileTextToFloat(QByteArrayView iText, double& oValue);
bool FileTextToFloat(QStringView iText, double& oValue);
// Reads a decimal 32-bit integer with an optional sign.
bool FileTextToInteger(QByteArrayView iText, int& oValue);
bool FileTextToInteger(QStringView iText, int& oValue);

// A value runs to the end of its line, so a text holding line breaks is written on one line as
// MultiLinePrefix followed by the text with "\\" for a backslash, "\n" for LF and "\r" for CR.
// Texts without line breaks are written as they are (unless they begin with the prefix), so files
// of other programs read unchanged.
inline constexpr QStringView kMultiLinePrefix = u"\\ml:";
QString EncodeTextValue(const QString& iText);
QString DecodeTextValue(QStringView iValue);
QString DecodeTextValue(QString&& iValue); // hands a plain text back without copying it
