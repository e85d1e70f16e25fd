#include "objects/RVXCurrency.h"

#include "objects/RVXError.h"

#include <cmath>

TRVXCurrency TRVXCurrency::FromDouble(double iValue)
{
    // 2^63 / 10,000, the largest magnitude the ten-thousandths can hold.
    constexpr double kLimit = 922337203685477.0;
    if (!std::isfinite(iValue) || std::fabs(iValue) > kLimit)
        throw TRVXError(QStringLiteral("%1 is not a valid currency value").arg(iValue));
    // nearbyint rounds ties to even under the default floating-point rounding mode.
    return FromRaw(static_cast<qint64>(std::nearbyint(iValue * 10000.0)));
}
