#pragma once

#include <cmath>

// Rounds to a whole number, ties to even (the model's rounding everywhere it rounds).
inline double RoundHalfEven(double iValue)
{
    return std::nearbyint(iValue);
}
