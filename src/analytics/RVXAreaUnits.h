#pragma once

// Areas and rates in both units: 1 sq ft = 0.09290304 m² exactly.

constexpr double kExactSquareMetresPerSquareFoot = 0.09290304;

// An area given in the analysis's unit, in square feet and in square metres.
double AreaInSquareFeet(double iArea, bool iMetric);
double AreaInSquareMetres(double iArea, bool iMetric);
// A rate per unit of area given in the analysis's unit, per square foot and per square metre.
double RatePerSquareFoot(double iRate, bool iMetric);
double RatePerSquareMetre(double iRate, bool iMetric);
