/*
 * Converts areas and per-area rates between square feet and square metres, returning the value
 * unchanged when it is already in the unit asked for.
 */
#include "RVXAreaUnits.h"

double AreaInSquareFeet(double iArea, bool iMetric)
{
    return iMetric ? iArea / kExactSquareMetresPerSquareFoot : iArea;
}

double AreaInSquareMetres(double iArea, bool iMetric)
{
    return iMetric ? iArea : iArea * kExactSquareMetresPerSquareFoot;
}

double RatePerSquareFoot(double iRate, bool iMetric)
{
    // A square foot is 0.09290304 of a square metre, so a rate per square metre times that factor
    // gives the rate per square foot.
    return iMetric ? iRate * kExactSquareMetresPerSquareFoot : iRate;
}

double RatePerSquareMetre(double iRate, bool iMetric)
{
    return iMetric ? iRate : iRate / kExactSquareMetresPerSquareFoot;
}
