#pragma once

#include "objects/RVXDateTime.h"

#include <QLocale>
#include <QString>

// Display formats of the screens, reports and exports.
//
// FormatFloat takes a format string of up to three sections, positive;negative;zero. In a section
// "0" is a digit that is always shown, "#" a digit shown only when significant, "." the decimal point
// and "," anywhere before it switches on digit grouping; text in quotes and any other character
// ("£", "%", "(", "+", "-") is shown as it stands. "%" does not scale: the values are percentages
// already. The negative section shows the value without its sign; without one, the positive section is
// used with a leading "-". An empty negative or zero section falls back to the positive one, and an
// empty positive section (or format) gives the general form with 15 significant digits.
//
// Values are rounded half away from zero on their decimal digits, as a spreadsheet shows them, and a
// value that rounds to zero shows the zero section (never "-£0").
QString FormatFloat(const QString& iFormat, double iValue);
QString FormatFloat(const QString& iFormat, double iValue, const QLocale& iLocale);

// The calculator's two styles: 12 significant digits, the given digits after the decimal point, with
// the locale's grouping; the currency style adds the locale's currency symbol and puts "-" in front
// of a negative amount ("-£5,000").
QString FormatNumberStyle(double iValue, int iDigits);
QString FormatNumberStyle(double iValue, int iDigits, const QLocale& iLocale);
QString FormatCurrencyStyle(double iValue, int iDigits);
QString FormatCurrencyStyle(double iValue, int iDigits, const QLocale& iLocale);

// Dates in forms such as "dd-mmm-yyyy" and "dd/mm/yyyy": d, dd, m, mm, mmm (abbreviated month name),
// mmmm (month name), yy, yyyy; every other character is shown as it stands.
inline const QString kDateFormDayMonthName = QStringLiteral("dd-mmm-yyyy");
inline const QString kDateFormNumeric = QStringLiteral("dd/mm/yyyy");
QString FormatDate(const QString& iFormat, QDate iDate);
QString FormatDate(const QString& iFormat, QDate iDate, const QLocale& iLocale);
QString FormatDayCount(const QString& iFormat, TDateTime iDayCount);
