// Incentives of an analysis turned into annual deductions, spread straight-line over the
// amortisation period (no discounting).

#include "analysis/RVXAccommodation.h"

double TRVXAccommodationList::GetRentFreeFraction() const
{
    // Months of rent free over the amortisation period, which is also in months: 6 over 60 gives
    // 0.1. A period of zero or less gives 0.
    return fAmortisationPeriod > 0 ? fRentFreeInMonths / fAmortisationPeriod : 0;
}

double TRVXAccommodationList::GetFitOutFraction() const
{
    // Negative, and zero unless the fit-out period is explicit: 3 months over 60 gives -0.05.
    return (fAmortisationPeriod > 0 && fFitOutPeriodExplicit) ? -fFitOutPeriodInMonths / fAmortisationPeriod : 0;
}

double TRVXAccommodationList::GetValueOfRentFreeDeductionFromRent(double TargetRent) const
{
    return GetRentFreeFraction() * TargetRent;
}

double TRVXAccommodationList::GetValueOfFitOutRentFreeDeductionFromRent(double TargetRent) const
{
    return GetFitOutFraction() * TargetRent;
}

double TRVXAccommodationList::GetValueOfCapitalContribution() const
{
    const double years = fAmortisationPeriod / 12.0;
    // Spread straight-line per year: 50,000 over 60 months is 5 years, so 10,000 a year.
    return years > 0 ? fCapitalContributionCurrency / years : 0;
}

double TRVXAccommodationList::GetValueOfFitOutAllowance() const
{
    const double years = fAmortisationPeriod / 12.0;
    // Works like the capital contribution, but only when the fit-out period is explicit.
    return (years > 0 && fFitOutPeriodExplicit) ? fFitOutAllowanceCurrency / years : 0;
}

double TRVXAccommodationList::GetTotalOfDeductions(double iTargetRent) const
{
    // The two rent-free parts scale with the target rent; the two cash parts do not.
    return GetValueOfFitOutRentFreeDeductionFromRent(iTargetRent) + GetValueOfRentFreeDeductionFromRent(iTargetRent) +
           GetValueOfCapitalContribution() + GetValueOfFitOutAllowance();
}

// Can be true while GetTotalOfDeductions is zero, as with an allowance whose fit-out period is
// implicit.
bool TRVXAccommodationList::AreThereIncentives() const
{
    // The fit-out allowance counts here even when the fit-out period is implicit.
    return fCapitalContributionCurrency != 0 || fFitOutAllowanceCurrency != 0 || fRentFreeInMonths != 0 ||
           (fFitOutPeriodInMonths != 0 && fFitOutPeriodExplicit);
}
