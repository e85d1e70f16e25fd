/*
 * Turns doubles, strings and Booleans into JSON text for the commands' --json output. Numbers keep
 * 17 significant digits so a value reads back as the same double, and non-finite ones become null.
 * Strings are quoted with JSON's escapes.
 */
#include "JsonText.h"

#include <cmath>
#include <cstdio>

QString JsonNumber(double iValue)
{
    if (!std::isfinite(iValue))
        return QStringLiteral("null");
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", iValue);
    return QString::fromLatin1(buffer);
}

QString JsonString(const QString& iText)
{
    QString out = QStringLiteral("\"");
    for (QChar c : iText) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

QString JsonBool(bool iValue)
{
    return iValue ? QStringLiteral("true") : QStringLiteral("false");
}
