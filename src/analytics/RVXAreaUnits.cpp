#include "RVXAreaUnits.h"

double AreaInSquareFeet(double iArea, bool iMetric)
{
    return iMetric ? iArea / kSquareMetresPerSquareFoot : iArea;
}

double AreaInSquareMetres(double iArea, bool iMetric)
{
    return iMetric ? iArea : iArea * kSquareMetresPerSquareFoot;
}

double RatePerSquareFoot(double iRate, bool iMetric)
{
    return iMetric ? iRate * kSquareMetresPerSquareFoot : iRate;
}

double RatePerSquareMetre(double iRate, bool iMetric)
{
    return iMetric ? iRate : iRate / kSquareMetresPerSquareFoot;
}
