/*
 * Runs the zone command. It parses the shop's width, depth and zoning options and builds a
 * TRVXZoningConvention from them. It asks AutoZoneRows for the zone rows and splits any masked
 * areas off their zones in the order given. It then prints the rows as JSON or as an aligned
 * table. Numbers are read in the C locale, and every usage or zoning error returns 2.
 */
#include "ZoneCommand.h"

#include "JsonText.h"
#include "StderrMessage.h"

#include "analytics/RVXAutoZoning.h"
#include "analytics/RVXShopChecks.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

bool NumberOf(const QString& iOption, const QString& iText, double& oValue)
{
    bool ok = false;
    // The C locale reads "12.5" but not "12,5", whatever the system's locale.
    oValue = QLocale::c().toDouble(iText, &ok);
    if (!ok)
        PrintToStderr(QStringLiteral("%1 needs a number, not \"%2\"").arg(iOption, iText));
    return ok;
}

} // namespace

int RunZoneCommand(const QStringList& iArgs)
{
    // The number of zones defaults to 3, and a divisor of 0 means no --remainder was given.
    double width = 0, depth = 0, zoneDepth = 0, zones = 3, divisor = 0;
    bool metric = false, json = false, haveWidth = false, haveDepth = false, haveZoneDepth = false;
    QList<QPair<QString, double>> masked; // zone name, area split off it
    for (qsizetype i = 0; i < iArgs.size(); ++i) {
        const QString& arg = iArgs[i];
        if (arg == u"--metric") {
            metric = true;
            continue;
        }
        if (arg == u"--json") {
            json = true;
            continue;
        }
        // Every option other than the two flags takes a value, so a trailing option without one
        // stops here.
        if (i + 1 >= iArgs.size()) {
            PrintToStderr(QStringLiteral("%1 needs a value").arg(arg));
            return 2;
        }
        const QString value = iArgs[++i];
        bool ok = true;
        // The have flags record that a valid number was given; a failed one also ends the run
        // through ok.
        if (arg == u"--width")
            ok = haveWidth = NumberOf(arg, value, width);
        else if (arg == u"--depth")
            ok = haveDepth = NumberOf(arg, value, depth);
        else if (arg == u"--zone-depth")
            ok = haveZoneDepth = NumberOf(arg, value, zoneDepth);
        else if (arg == u"--zones")
            ok = NumberOf(arg, value, zones);
        else if (arg == u"--remainder")
            ok = NumberOf(arg, value, divisor);
        else if (arg == u"--masked") {
            // ZONE=AREA, such as "Zone B=150"
            const qsizetype equals = value.lastIndexOf(u'=');
            double area = 0;
            // equals is the last "=", so a zone name may itself hold "="; no "=" at all, or one at
            // position 0 (no name), is refused.
            if (equals <= 0) {
                PrintToStderr(QStringLiteral("--masked needs ZONE=AREA, not \"%1\"").arg(value));
                return 2;
            }
            ok = NumberOf(arg, value.mid(equals + 1).trimmed(), area);
            // The pair is kept even when the area failed to parse, but ok then ends the run before
            // it is used.
            masked.append({value.left(equals).trimmed(), area});
        } else {
            PrintToStderr(QStringLiteral("unknown option %1").arg(arg));
            return 2;
        }
        if (!ok)
            return 2;
    }
    if (!haveWidth || !haveDepth) {
        PrintToStderr(QStringLiteral("zone needs --width and --depth"));
        return 2;
    }
    // A fractional --zones is refused here; a whole number outside 1 to 26 passes and becomes 0 in
    // the convention below.
    if (zones != std::floor(zones)) {
        PrintToStderr(QStringLiteral("--zones needs a whole number"));
        return 2;
    }
    // The divisor starts at 0, so this applies only when --remainder was given; !(divisor > 0)
    // also catches NaN.
    if (iArgs.contains(QStringLiteral("--remainder")) && !(divisor > 0)) {
        PrintToStderr(QStringLiteral("The remainder's divisor must be a number above 0."));
        return 2;
    }
    TRVXZoningConvention convention;
    convention.ZoneDepth = haveZoneDepth ? zoneDepth : DefaultZoneDepth(metric);
    // --zones 4 gives 4, while 0 or 27 give 0.
    convention.Zones = zones >= 1 && zones <= 26 ? int(zones) : 0;
    convention.RemainderDivisor = divisor;
    QString error;
    auto rows = AutoZoneRows(width, depth, convention, error);
    if (!rows) {
        PrintToStderr(error);
        return 2;
    }
    // Each split works on the rows the previous ones left, in the order the --masked options were
    // given.
    for (const auto& [zone, area] : std::as_const(masked))
        if (!SplitMaskedArea(*rows, zone, area, error)) {
            PrintToStderr(error);
            return 2;
        }
    if (json) {
        QStringList items;
        for (const TRVXAutoZoneRow& row : *rows)
            items << QStringLiteral("{\"Name\": %1, \"Area\": %2, \"Denominator\": %3}")
                         .arg(JsonString(row.Name), JsonNumber(row.Area), JsonNumber(row.Denominator));
        std::printf("{\"Zones\": [%s]}\n", qPrintable(items.join(QStringLiteral(", "))));
        return 0;
    }
    const QString unit = metric ? QStringLiteral("m²") : QStringLiteral("sq ft");
    // The names' column is as wide as the longest name ("Zone A masked"), so the areas line up.
    qsizetype nameWidth = 12;
    for (const TRVXAutoZoneRow& row : *rows)
        nameWidth = std::max(nameWidth, row.Name.size());
    // Each row prints its padded name, its area with two decimals right-aligned in 14 characters,
    // the unit and its weighting as A/denominator, such as "A/2".
    for (const TRVXAutoZoneRow& row : *rows)
        std::printf("  %s %14s %s  A/%s\n", qPrintable(row.Name.leftJustified(nameWidth)),
                    qPrintable(QString::number(row.Area, 'f', 2)), qPrintable(unit),
                    qPrintable(QString::number(row.Denominator)));
    return 0;
}
