/*
 * Builds zone rows for a shop from its width and depth. It first checks every input, then cuts the
 * depth into equal zones from the front, doubling the divisor for each zone. Any depth left behind
 * the last zone becomes a remainder row.
 */
#include "RVXAutoZoning.h"

#include <algorithm>
#include <cmath>

double DefaultZoneDepth(bool iMetric)
{
    return iMetric ? 6.1 : 20;
}

double ThirtyFootZoneDepth(bool iMetric)
{
    return iMetric ? 9.14 : 30;
}

std::optional<QList<TRVXAutoZoneRow>> AutoZoneRows(double iWidth, double iDepth,
                                                   const TRVXZoningConvention& iConvention, QString& oError)
{
    // Written so that a NaN fails each test.
    if (!(iWidth > 0) || !std::isfinite(iWidth)) {
        oError = QStringLiteral("The width must be a number above 0.");
        return std::nullopt;
    }
    if (!(iDepth > 0) || !std::isfinite(iDepth)) {
        oError = QStringLiteral("The depth must be a number above 0.");
        return std::nullopt;
    }
    if (!(iConvention.ZoneDepth > 0) || !std::isfinite(iConvention.ZoneDepth)) {
        oError = QStringLiteral("The zone depth must be a number above 0.");
        return std::nullopt;
    }
    // The limit of 26 keeps the zone letters, made as 'A' + k, within A to Z.
    if (iConvention.Zones < 1 || iConvention.Zones > 26) {
        oError = QStringLiteral("The number of zones must be from 1 to 26.");
        return std::nullopt;
    }
    if (!(iConvention.RemainderDivisor >= 0) || !std::isfinite(iConvention.RemainderDivisor)) {
        oError = QStringLiteral("The remainder's divisor must be a number above 0.");
        return std::nullopt;
    }
    QList<TRVXAutoZoneRow> rows;
    double denominator = 1;
    for (int k = 0; k < iConvention.Zones; ++k, denominator *= 2) {
        // Each zone takes at most one zone depth of what is left. For example, a depth of 70 with
        // 20-ft zones gives 20, 20 and 20 at divisors 1, 2 and 4, and leaves 10 for the remainder.
        const double depth = std::clamp(iDepth - k * iConvention.ZoneDepth, 0.0, iConvention.ZoneDepth);
        if (depth > 0)
            rows.append({QStringLiteral("Zone ") + QChar(u'A' + k), iWidth * depth, denominator});
    }
    const double remainder = std::max(0.0, iDepth - iConvention.Zones * iConvention.ZoneDepth);
    if (remainder > 0)
        rows.append({QStringLiteral("Remainder"), iWidth * remainder,
                     iConvention.RemainderDivisor > 0 ? iConvention.RemainderDivisor : denominator});
    return rows;
}
