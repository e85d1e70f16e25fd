/*
 * Re-solves the Zone A rate from the analysis's target rent with one assumption changed at a time.
 * The changes are rent-free months ±1, amortisation ±12 months, a remainder's A/8 or A/16
 * weighting swapped, and ITZA rounding flipped. Each change goes through SolvedWith on a single
 * working copy: apply the change, solve, then undo it. As a result, each row differs from the
 * original analysis in that one respect only.
 */
#include "RVXSensitivity.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXObjectCopier.h"

#include <algorithm>
#include <functional>

namespace {

bool IsRemainder(const TRVXAccommodation& iRow)
{
    // A row counts only when its name holds "remainder" in any case and it is weighted exactly A/8
    // or A/16. A remainder at A/4, for example, is not reweighted.
    return iRow.AccUnitName().contains(QStringLiteral("remainder"), Qt::CaseInsensitive) &&
           (iRow.Denominator() == 8 || iRow.Denominator() == 16);
}

// The rate solved from the target rent with one change made to the working copy, then undone.
double SolvedWith(TRVXAccommodationList& ioCopy, double iTargetRent, const std::function<void()>& iChange,
                  const std::function<void()>& iUndo)
{
    iChange();
    const double rate = ioCopy.CalculateZoneARateFromTargetRent(iTargetRent, false).ZoneAWithDeductions;
    // The undo must run before the next change, because every row is solved on the same copy.
    iUndo();
    return rate;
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
    // The back-solve sets values on the analysis it runs on: every change is made on one working copy
    // and undone before the next.
    auto copy = TRVXObjectCopier::CopyObjectAs(const_cast<TRVXAccommodationList*>(&iAnalysis));
    TRVXAccommodationList& a = *copy;
    const double target = iAnalysis.TargetRentForDeductions().ToDouble();
    const double rentFree = iAnalysis.RentFreePeriodInMonths();
    const int period = iAnalysis.AmortisationPeriodInMonths();
    // Each helper returns a closure that holds the months by value, so one helper builds both the
    // change and its undo. The closures refer to the copy, which must outlive them.
    const auto setRentFree = [&](double iMonths) { return [&a, iMonths] { a.SetRentFreePeriodInMonths(iMonths); }; };
    const auto setPeriod = [&](int iMonths) { return [&a, iMonths] { a.SetAmortisationPeriodInMonths(iMonths); }; };
    QList<TRVXSensitivityRow> rows;
    // The lowered values are clamped at 0. A rent-free period of 0, or an amortisation period
    // under 12 months, therefore gives a row solved at 0.
    rows.append({QStringLiteral("RentFree-1"),
                 SolvedWith(a, target, setRentFree(std::max(0.0, rentFree - 1)), setRentFree(rentFree))});
    rows.append(
        {QStringLiteral("RentFree+1"), SolvedWith(a, target, setRentFree(rentFree + 1), setRentFree(rentFree))});
    rows.append({QStringLiteral("Amortisation-12"),
                 SolvedWith(a, target, setPeriod(std::max(0, period - 12)), setPeriod(period))});
    rows.append({QStringLiteral("Amortisation+12"), SolvedWith(a, target, setPeriod(period + 12), setPeriod(period))});
    if (HasRemainderToReweight(a)) {
        // The default of 8 is always overwritten, since HasRemainderToReweight has just found a
        // matching row.
        double from = 8;
        for (int i = 0; i < a.NumberOfGFAccommodations(); ++i)
            if (IsRemainder(*a.GFAccommodation(i))) {
                from = a.GFAccommodation(i)->Denominator();
                break;
            }
        // The weighting toggles: 8 becomes 16 and 16 becomes 8, and the row is then named
        // "Remainder16" or "Remainder8".
        const double to = from == 8 ? 16 : 8;
        // The rows weighted as the first remainder, so that the undo touches only those.
        QList<int> reweighted;
        // Remainders at the other divisor are left alone. The undo then restores the first divisor
        // on exactly these rows.
        for (int i = 0; i < a.NumberOfGFAccommodations(); ++i)
            if (IsRemainder(*a.GFAccommodation(i)) && a.GFAccommodation(i)->Denominator() == from)
                reweighted.append(i);
        const auto reweight = [&a, &reweighted](double iDenominator) {
            return [&a, &reweighted, iDenominator] {
                for (int i : reweighted)
                    a.GFAccommodation(i)->SetDenominator(iDenominator);
            };
        };
        rows.append({QStringLiteral("Remainder%1").arg(to), SolvedWith(a, target, reweight(to), reweight(from))});
    }
    // The state is read from the original analysis, and the row is named after the state it
    // switches to.
    const bool rounding = iAnalysis.RoundITZAValue();
    rows.append({rounding ? QStringLiteral("ItzaRoundingOff") : QStringLiteral("ItzaRoundingOn"),
                 SolvedWith(
                     a, target, [&a, rounding] { a.SetRoundITZAValue(!rounding); },
                     [&a, rounding] { a.SetRoundITZAValue(rounding); })});
    return rows;
}
