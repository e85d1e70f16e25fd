#pragma once

#include <QString>

class TRVXAccommodationList;

// Net effective rent two ways: straight-line (the incentives spread evenly over the amortisation period,
// as the analysis takes them) and discounted (their value at a discount rate, rent paid monthly in
// advance), with the Zone A rate each implies.

// The discounted net effective rent of target rent T over an amortisation period of P months, with R
// rent-free months (net of explicit fit-out months) and L paid at the start, at annual rate i (0.07 for
// 7 %): 12 × [ (T/12) × (a(P) − a(R)) − L ] / a(P), where v = (1 + i)^(−1/12) and
// a(x) = (1 − v^x) / (1 − v) (a(x) = x when i is 0). T itself when P is 0 or less.
double DiscountedNetEffectiveRent(double iTargetRent, int iPeriodMonths, double iRentFreeMonths, double iPaidAtStart,
                                  double iAnnualRate);

// The same for an analysis, from its target rent and incentives.
double DiscountedNetEffectiveRent(const TRVXAccommodationList& iAnalysis, double iAnnualRate);
// The target rent less the analysis's annual deductions.
double StraightLineNetEffectiveRent(const TRVXAccommodationList& iAnalysis);
// The Zone A rate at which the analysis's rent, less (target rent − iNetEffectiveRent), meets the target
// rent; 0 when no weighted area is valued at the Zone A rate.
double ZoneARateForNetEffectiveRent(const TRVXAccommodationList& iAnalysis, double iNetEffectiveRent);

// The discount rate a user typed, in percent ("7", "7.5 %"); false with a message for a text that is not
// a number, a rate below 0 or one above 100.
bool ParseDiscountRatePercent(const QString& iText, double& oPercent, QString& oError);

// The discount rate the user keeps (the settings' text of it), in percent: 7 when there is none or no rate
// in it.
double DiscountRatePercentFromSetting(const QString& iStored);
