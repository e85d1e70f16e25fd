#pragma once

#include <QtGlobal>

#include <compare>

// A money amount held exactly as a whole number of ten-thousandths (four fixed decimals).
class TRVXCurrency
{
public:
    constexpr TRVXCurrency() = default;

    static constexpr TRVXCurrency FromRaw(qint64 iTenThousandths)
    {
        TRVXCurrency c;
        c.fValue = iTenThousandths;
        return c;
    }

    // Rounds to the nearest ten-thousandth, ties to even; throws TRVXError when not representable.
    static TRVXCurrency FromDouble(double iValue);

    constexpr qint64 Raw() const { return fValue; }
    double ToDouble() const { return static_cast<double>(fValue) / 10000.0; }

    constexpr auto operator<=>(const TRVXCurrency&) const = default;

private:
    qint64 fValue = 0;
};
