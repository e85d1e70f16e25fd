#include "RVXSensitivity.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXObjectCopier.h"

#include <algorithm>
#include <functional>

namespace {

bool IsRemainder(const TRVXAccommodation& iRow)
{
    return iRow.AccUnitName().contains(QStringLiteral("remainder"), Qt::CaseInsensitive) &&
           (iRow.Denominator() == 8 || iRow.Denominator() == 16);
}

// The rate solved from the target rent on a copy of the analysis with one change made.
double SolvedWith(const TRVXAccommodationList& iAnalysis, const std::function<void(TRVXAccommodationList&)>& iChange)
{
    auto copy = TRVXObjectCopier::CopyObjectAs(const_cast<TRVXAccommodationList*>(&iAnalysis));
    iChange(*copy);
    return copy->CalculateZoneARateFromTargetRent(iAnalysis.TargetRentForDeductions().ToDouble(), false)
        .ZoneAWithDeductions;
}

} // namespace

bool HasRemainderToReweight(const TRVXAccommodationList& iAnalysis)
{
    for (int i = 0; i < iAnalysis.NumberOfGFAccommodations(); ++i)
        if (IsRemainder(*iAnalysis.GFAccommodation(i)))
            return true;
    return false;
}

QList<TRVXSensitivityRow> SensitivityRows(const TRVXAccommodationList& iAnalysis)
{
    QList<TRVXSensitivityRow> rows;
    const double rentFree = iAnalysis.RentFreePeriodInMonths();
    const int period = iAnalysis.AmortisationPeriodInMonths();
    rows.append({QStringLiteral("RentFree-1"), SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) {
                     a.SetRentFreePeriodInMonths(std::max(0.0, rentFree - 1));
                 })});
    rows.append({QStringLiteral("RentFree+1"),
                 SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) { a.SetRentFreePeriodInMonths(rentFree + 1); })});
    rows.append({QStringLiteral("Amortisation-12"), SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) {
                     a.SetAmortisationPeriodInMonths(std::max(0, period - 12));
                 })});
    rows.append({QStringLiteral("Amortisation+12"), SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) {
                     a.SetAmortisationPeriodInMonths(period + 12);
                 })});
    if (HasRemainderToReweight(iAnalysis)) {
        double from = 8;
        for (int i = 0; i < iAnalysis.NumberOfGFAccommodations(); ++i)
            if (IsRemainder(*iAnalysis.GFAccommodation(i))) {
                from = iAnalysis.GFAccommodation(i)->Denominator();
                break;
            }
        const double to = from == 8 ? 16 : 8;
        rows.append({QStringLiteral("Remainder%1").arg(to), SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) {
                         for (int i = 0; i < a.NumberOfGFAccommodations(); ++i)
                             if (IsRemainder(*a.GFAccommodation(i)) && a.GFAccommodation(i)->Denominator() == from)
                                 a.GFAccommodation(i)->SetDenominator(to);
                     })});
    }
    const bool rounding = iAnalysis.RoundITZAValue();
    rows.append({rounding ? QStringLiteral("ItzaRoundingOff") : QStringLiteral("ItzaRoundingOn"),
                 SolvedWith(iAnalysis, [&](TRVXAccommodationList& a) { a.SetRoundITZAValue(!rounding); })});
    return rows;
}
