#pragma once

#include <QString>

// JSON forms of the command line's values: numbers with 17 significant digits (null when not
// finite), escaped strings and Booleans.
QString JsonNumber(double iValue);
QString JsonString(const QString& iText);
QString JsonBool(bool iValue);
