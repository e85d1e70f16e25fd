#pragma once

#include <QLocale>
#include <QString>

// Reads a number back from display or edit text: keeps only digits and the decimal separator, a leading
// "-" or "(" makes it negative, and anything unreadable gives 0. Never throws.
double StrToFloatLenient(const QString& Text);
double StrToFloatLenient(const QString& Text, const QLocale& iLocale);
