// The zoning calculation: areas, ITZA, rents and totals of an analysis, and the closed-form
// back-solve from a target rent to the Zone A rate. Nothing is cached.

#include "analysis/RVXAccommodation.h"

#include "objects/RVXRounding.h"

#include <QHash>

#include <functional>

namespace {

template <class T, class F> double SumOver(const TRVXRowList<T>& iRows, F iValue)
{
    // Adds a per-row measure over every row; each entry's Object is dereferenced, so every entry
    // must hold one. An empty list gives 0.
    double sum = 0;
    for (const auto& entry : iRows)
        sum += iValue(*entry.Object);
    return sum;
}

// Per-row measures summed by the totals.
double IncludedArea(const TRVXAccommodation& iRow)
{
    // Excluded rows count as zero here, whereas RowArea ignores the flag and feeds the unweighted
    // totals.
    return iRow.ExcludeAreaFromTotal() ? 0 : iRow.Area();
}

double RowArea(const TRVXAccommodation& iRow)
{
    return iRow.Area();
}

double RowRent(const TRVXAccommodation& iRow)
{
    return iRow.TotalERV();
}

bool IsPercentage(const TRVXAccAdjustment& iAdj)
{
    return iAdj.AdjustmentModel() == amPercentage;
}

bool UsesBasicRows(TRVXAccommodationType iType)
{
    // Offices and industrial price the basic rows instead of zones, and the back-solve returns
    // early for them.
    return iType == accOffices || iType == accIndustrial;
}

// The rents of a list's rows by their external reference, made the first time a particular adjustment
// asks, so that naming a row costs a look-up instead of a search. The first row with a reference counts.
class TRentsByReference
{
public:
    // The lambda captures the row list by reference, so this object must not outlive that list;
    // nothing is read from it until the first Rent call.
    template <class T>
    TRentsByReference(const TRVXRowList<T>& iRows, double (*iRent)(const TRVXAccommodation&))
        : fMake([&iRows, iRent](QHash<QString, double>& oRents) {
              // A duplicate reference keeps its first row: rows "A" at 100 and "A" at 200 map "A"
              // to 100.
              for (const auto& entry : iRows)
                  if (!oRents.contains(entry.Object->ExternalReference()))
                      oRents.insert(entry.Object->ExternalReference(), iRent(*entry.Object));
          })
    {
    }

    double Rent(const QString& iReference) const
    {
        if (!fMade) {
            fMake(fRents);
            fMade = true;
        }
        // A reference that no row carries gives a rent of 0.
        return fRents.value(iReference, 0);
    }

private:
    std::function<void(QHash<QString, double>&)> fMake;
    // Mutable so that the const Rent can fill the cache on first use.
    mutable QHash<QString, double> fRents;
    mutable bool fMade = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Totals

double TRVXAccommodationList::GetGFArea() const
{
    return SumOver(fGFAccom, IncludedArea);
}

double TRVXAccommodationList::GetGFWeightedArea() const
{
    // A manual figure replaces the computed ITZA entirely, so neither the rows nor rounding apply.
    if (fManualITZA)
        return fManualITZAFigure;
    const double itza = SumOver(
        fGFAccom, [](const TRVXZonedAccommodation& z) { return z.ExcludeAreaFromTotal() ? 0 : z.WeightedArea(); });
    // Only the final sum is rounded here; GetTotalWeightedGroundFloorArea rounds every running total.
    return fRoundITZAValue ? RoundHalfEven(itza) : itza;
}

double TRVXAccommodationList::GetTotalWeightedGroundFloorArea(bool GetUnweighted) const
{
    double total = 0;
    for (const auto& entry : fGFAccom) {
        // Unlike GetGFWeightedArea, excluded rows are included here.
        total += GetUnweighted ? entry.Object->Area() : entry.Object->WeightedArea();
        if (fRoundITZAValue)
            total = RoundHalfEven(total);
    }
    // The manual figure only replaces the weighted total; asking for the unweighted one still sums
    // the rows' areas.
    if (fManualITZA && !GetUnweighted)
        return fManualITZAFigure;
    return total;
}

double TRVXAccommodationList::GetGFERV() const
{
    // An ITZA of 80 at a Zone A rate of 500 gives 40,000.
    return GetGFWeightedArea() * fZoneARate;
}

double TRVXAccommodationList::GetAncillaryArea() const
{
    return SumOver(fAncillaryAccom, IncludedArea);
}

double TRVXAccommodationList::GetTotalUnweightedAncillaryArea() const
{
    return SumOver(fAncillaryAccom, RowArea);
}

double TRVXAccommodationList::GetAncillaryERV() const
{
    return SumOver(fAncillaryAccom, RowRent);
}

double TRVXAccommodationList::GetBasicAccommodationTotalArea() const
{
    return SumOver(fBasicAccom, IncludedArea);
}

double TRVXAccommodationList::GetBasicAccommodationTotalERV() const
{
    return SumOver(fBasicAccom, RowRent);
}

double TRVXAccommodationList::GetOtherIncomeTotal() const
{
    return SumOver(fOtherIncome, [](const TRVXOtherAccommodation& r) { return r.Rent(); });
}

double TRVXAccommodationList::GetTotalArea() const
{
    // Non-zoned types ignore ground-floor rows and report only the ancillary area.
    if (fAccommodationType == accZoned)
        return GetGFArea() + GetAncillaryArea();
    return GetAncillaryArea();
}

double TRVXAccommodationList::GetAllAreasTotal() const
{
    return GetTotalArea() + (UsesBasicRows(fAccommodationType) ? GetBasicAccommodationTotalArea() : 0);
}

double TRVXAccommodationList::GetTotalERV() const
{
    // Offices and industrial take their rent from the basic rows in place of the ancillary ones.
    // Other income always counts, and zoned lists add the ground-floor rent.
    double total = UsesBasicRows(fAccommodationType) ? GetBasicAccommodationTotalERV() : GetAncillaryERV();
    total += GetOtherIncomeTotal();
    if (fAccommodationType == accZoned)
        total += GetGFERV();
    return total;
}

double TRVXAccommodationList::GetGFAdjustmentsTotal() const
{
    // Overall adjustments ask for this total: it must stay linear in the rows.
    double total = 0;
    for (double value : GroundFloorAdjustmentValues())
        total += value;
    return total;
}

double TRVXAccommodationList::GetAncillaryAdjustmentsTotal() const
{
    double total = 0;
    for (double value : OtherAdjustmentValues())
        total += value;
    return total;
}

QList<double> TRVXAccommodationList::GroundFloorAdjustmentValues() const
{
    const double groundFloorRent = GetGFERV();
    // The whole-floor base is worked out once; the zone index is only built if some percentage
    // adjustment names a zone.
    const TRentsByReference zones(fGFAccom, RowRent);
    QList<double> values;
    values.reserve(static_cast<qsizetype>(fGFAdj.size()));
    for (const auto& entry : fGFAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        // Amount adjustments go in unchanged, whatever they apply to.
        if (!IsPercentage(adj)) {
            values.append(adj.AmountAdjustment());
            continue;
        }
        // No zone named means the whole ground-floor rent, and a named zone that is not found
        // gives a base of 0. A value of 0.1 on 40,000 gives 4,000.
        const double base = adj.ParticularAccID().isEmpty() ? groundFloorRent : zones.Rent(adj.ParticularAccID());
        values.append(base * adj.PercentageAdjustment());
    }
    return values;
}

QList<double> TRVXAccommodationList::OtherAdjustmentValues() const
{
    // Each base rent once; the rows named by particular adjustments found through one index each.
    const double totalRent = GetTotalERV();
    const double ancillaryRent = GetAncillaryERV();
    const double otherIncome = GetOtherIncomeTotal();
    const double basicRent = GetBasicAccommodationTotalERV();
    // The ground-floor adjustment total walks every ground-floor adjustment, so it is worked out
    // only when an overall-and-ground-floor adjustment first needs it, then reused.
    double groundFloorAdjustments = 0;
    bool groundFloorAdjustmentsKnown = false;
    const TRentsByReference areas(fAncillaryAccom, RowRent);
    const TRentsByReference income(fOtherIncome, RowRent);
    const TRentsByReference basic(fBasicAccom, RowRent);
    QList<double> values;
    values.reserve(static_cast<qsizetype>(fAncillaryAdj.size()));
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (!IsPercentage(adj)) {
            values.append(adj.AmountAdjustment());
            continue;
        }
        double base = 0;
        switch (adj.AppliesTo()) {
        case atOverall:
            base = totalRent;
            break;
        case atOverallAndGFAdj:
            if (!groundFloorAdjustmentsKnown) {
                groundFloorAdjustments = GetGFAdjustmentsTotal();
                groundFloorAdjustmentsKnown = true;
            }
            base = totalRent + groundFloorAdjustments;
            break;
        case atAncillary:
            base = ancillaryRent;
            break;
        case atOtherIncome:
            base = otherIncome;
            break;
        case atBasicIncome:
            base = basicRent;
            break;
        case atParticularAncillary:
            base = areas.Rent(adj.ParticularAccID());
            break;
        case atParticularOther:
            base = income.Rent(adj.ParticularAccID());
            break;
        case atParticularBasic:
            base = basic.Rent(adj.ParticularAccID());
            break;
        // An unrecognised target leaves the base at 0, so the adjustment adds nothing.
        default:
            break;
        }
        values.append(base * adj.PercentageAdjustment());
    }
    return values;
}

double TRVXAccommodationList::GetTotalAdjustments() const
{
    double total = GetAncillaryAdjustmentsTotal();
    // Ground-floor adjustments count only for zoned lists.
    if (fAccommodationType == accZoned)
        total += GetGFAdjustmentsTotal();
    return total;
}

double TRVXAccommodationList::GetTotalERVAndAdjustments() const
{
    return GetTotalERV() + GetTotalAdjustments();
}

double TRVXAccommodationList::GetTotalERVAndDeductions() const
{
    // Deductions use the stored target rent, set by the back-solve, not the rent at the current
    // Zone A rate.
    return GetTotalERV() + GetTotalOfDeductions(fTargetRent.ToDouble());
}

double TRVXAccommodationList::GetTotalERVDeductionsAndAdjustments() const
{
    return GetTotalERVAndDeductions() + GetTotalAdjustments();
}

// ---------------------------------------------------------------------------------------------
// Back-solve

TShopwiseRec TRVXAccommodationList::CalculateZoneARateFromTargetRent(double iTargetRent, bool iSetZoneARate)
{
    TShopwiseRec Result;
    // Stored before the early return, so offices and industrial keep the target rent for later
    // deduction totals while their result rates stay as constructed.
    SetTargetRentForDeductions(TRVXCurrency::FromDouble(iTargetRent));
    if (UsesBasicRows(fAccommodationType))
        return Result;

    // The total rent is linear in the rate: target = fixed rent + deductions + rate x W.
    const double a = TargetRentAtZoneARate(iTargetRent);

    // Deductions are evaluated at the target rent, so they are constants in the equation rather
    // than terms in the rate.
    const double deductions = GetTotalOfDeductions(iTargetRent);
    Result.AreDeductions = deductions != 0;
    const double c = Result.AreDeductions ? a - deductions : a;

    const double w = RateLinkedWeightedArea();
    // A weighted area of zero or less would divide by zero, so both rates are left as constructed.
    if (w > 0) {
        // A target of 100,000 with 20,000 of fixed rent gives a = 80,000, and deductions of 5,000
        // give c = 75,000. With w = 150, the rates are 500 with deductions and about 533.33
        // without.
        Result.ZoneAWithDeductions = c / w;
        Result.ZoneAWithoutDeductions = a / w;
    }
    if (iSetZoneARate)
        SetZoneARate(Result.ZoneAWithDeductions);
    // The rate without deductions is stored whatever iSetZoneARate says.
    fZoneARateNoIncentives = Result.ZoneAWithoutDeductions;
    return Result;
}

double TRVXAccommodationList::TargetRentAtZoneARate(double iTargetRent) const
{
    if (UsesBasicRows(fAccommodationType))
        return 0;
    // Starts from the target and subtracts every part of the total rent that does not move with
    // the Zone A rate, including the adjustments tied to those parts.
    double a = iTargetRent;
    a -= OwnRateAncillaryRent();
    a -= OtherAdjustmentSharesOfOwnRateAncillaryRent();
    a -= OtherAdjustmentAmounts();
    a -= GetOtherIncomeTotal();
    a -= OtherAdjustmentSharesOfOtherIncome();
    // The fixed ground-floor amounts, with their overall-and-ground-floor shares, count only for
    // zoned lists.
    if (fAccommodationType == accZoned)
        a -= GroundFloorFixedAmounts();
    return a;
}

double TRVXAccommodationList::RateLinkedWeightedArea() const
{
    if (UsesBasicRows(fAccommodationType))
        return 0;
    // Sums every area whose rent is the Zone A rate times that area, together with the shares of
    // it that percentage adjustments add, so each unit of rate adds w to the total.
    double w = LinkedAncillaryWeightedArea() + OtherAdjustmentSharesOfLinkedAncillaryArea();
    if (fAccommodationType == accZoned) {
        w += GetTotalWeightedGroundFloorArea(false);
        w += GroundFloorPercentageAdjustmentAreas();
        w += OtherAdjustmentSharesOfGroundFloorArea();
    }
    return w;
}

void TRVXAccommodationList::CalculateZoneARateFromERVSay()
{
    // The ERV say is used as the target, and the Zone A rate is left unchanged; only the target
    // rent and the rate without incentives are stored.
    CalculateZoneARateFromTargetRent(fERVSay, false);
}

double TRVXAccommodationList::OwnRateAncillaryRent() const
{
    // Rows linked to Zone A are left out here; their rent moves with the rate, so their area goes
    // into the weighted area instead.
    return SumOver(fAncillaryAccom,
                   [](const TRVXAncillaryAccommodation& r) { return r.LinkedToZoneA() ? 0 : r.TotalERV(); });
}

double TRVXAccommodationList::OtherAdjustmentAmounts() const
{
    // Percentage adjustments are skipped; their shares are taken separately.
    return SumOver(fAncillaryAdj, [](const TRVXAccAdjustment& a) { return IsPercentage(a) ? 0 : a.GetValue(); });
}

double TRVXAccommodationList::OtherAdjustmentSharesOfOtherIncome() const
{
    const double otherIncome = GetOtherIncomeTotal();
    const TRentsByReference rows(fOtherIncome, RowRent);
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (!IsPercentage(adj))
            continue;
        const double pct = adj.PercentageAdjustment();
        // Overall, other-income and overall-and-ground-floor adjustments each include all other
        // income in their base, so each takes its percentage of it. A particular-other adjustment
        // takes only its named row's rent.
        switch (adj.AppliesTo()) {
        case atParticularOther:
            sum += rows.Rent(adj.ParticularAccID()) * pct;
            break;
        case atOverall:
        case atOtherIncome:
        case atOverallAndGFAdj:
            sum += otherIncome * pct;
            break;
        default:
            break;
        }
    }
    return sum;
}

double TRVXAccommodationList::OverallAndGroundFloorShare() const
{
    double share = 0;
    // Two such adjustments at 0.05 and 0.1 give a share of 0.15.
    for (const auto& other : fAncillaryAdj)
        if (IsPercentage(*other.Object) && other.Object->AppliesTo() == atOverallAndGFAdj)
            share += other.Object->PercentageAdjustment();
    return share;
}

double TRVXAccommodationList::GroundFloorFixedAmounts() const
{
    // Each fixed ground-floor amount counts once, and once more through every overall-and-ground-floor share.
    const double share = OverallAndGroundFloorShare();
    double sum = 0;
    // An amount of 1,000 with a share of 0.15 adds 1,150.
    for (const auto& gf : fGFAdj)
        if (!IsPercentage(*gf.Object))
            sum += gf.Object->AmountAdjustment() * (1 + share);
    return sum;
}

double TRVXAccommodationList::LinkedAncillaryWeightedArea() const
{
    return SumOver(fAncillaryAccom,
                   [](const TRVXAncillaryAccommodation& r) { return r.LinkedToZoneA() ? r.WeightedArea() : 0; });
}

double TRVXAccommodationList::OtherAdjustmentSharesOfOwnRateAncillaryRent() const
{
    return OtherAdjustmentSharesOfAncillary(false, RowRent);
}

double TRVXAccommodationList::OtherAdjustmentSharesOfLinkedAncillaryArea() const
{
    return OtherAdjustmentSharesOfAncillary(true, [](const TRVXAccommodation& iRow) { return iRow.WeightedArea(); });
}

double TRVXAccommodationList::OtherAdjustmentSharesOfAncillary(bool iLinked,
                                                               double (*iMeasure)(const TRVXAccommodation&)) const
{
    // The measure of the rows that count, summed once for all the adjustments on every area.
    const auto counts = [iLinked](const TRVXAncillaryAccommodation& iRow) { return iRow.LinkedToZoneA() == iLinked; };
    const double allRows = SumOver(
        fAncillaryAccom, [&](const TRVXAncillaryAccommodation& iRow) { return counts(iRow) ? iMeasure(iRow) : 0; });
    QHash<QString, double> byReference; // made the first time a particular adjustment asks
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (!IsPercentage(adj))
            continue;
        const double pct = adj.PercentageAdjustment();
        switch (adj.AppliesTo()) {
        case atParticularAncillary:
            // Built on the first particular adjustment. Rows of the other kind map to 0, so naming
            // one adds nothing, and as in TRentsByReference, the first row with a reference
            // counts.
            if (byReference.isEmpty())
                for (const auto& row : fAncillaryAccom)
                    if (!byReference.contains(row.Object->ExternalReference()))
                        byReference.insert(row.Object->ExternalReference(),
                                           counts(*row.Object) ? iMeasure(*row.Object) : 0);
            sum += byReference.value(adj.ParticularAccID(), 0) * pct;
            break;
        // These three include every ancillary row in their base, so each takes its percentage of
        // the whole counted measure.
        case atAncillary:
        case atOverall:
        case atOverallAndGFAdj:
            sum += allRows * pct;
            break;
        default:
            break;
        }
    }
    return sum;
}

double TRVXAccommodationList::GroundFloorAdjustmentWeightedArea(const TRVXAccAdjustment* iAdj) const
{
    // Mirrors the ground-floor base rent: no row named means the whole ground floor, whatever the
    // type, so free-text ground-floor adjustments are solved for as they are totalled.
    const double pct = iAdj->PercentageAdjustment();
    // Uses GetGFWeightedArea, so a manual ITZA figure and excluded zones are honoured as they are
    // in the ground-floor rent.
    if (iAdj->ParticularAccID().isEmpty())
        return GetGFWeightedArea() * pct;
    // With a manual ITZA figure, an adjustment naming a zone adds no area.
    if (fManualITZA)
        return 0;
    const TRVXZonedAccommodation* zone = GetGFAccomForID(iAdj->ParticularAccID());
    // An unknown zone adds no area.
    return zone ? zone->WeightedArea() * pct : 0;
}

double TRVXAccommodationList::GroundFloorPercentageAdjustmentAreas() const
{
    const double share = OverallAndGroundFloorShare();
    double sum = 0;
    // Each percentage ground-floor adjustment's area also feeds every overall-and-ground-floor
    // adjustment, hence the factor 1 + share.
    for (const auto& gf : fGFAdj)
        if (IsPercentage(*gf.Object))
            sum += GroundFloorAdjustmentWeightedArea(gf.Object) * (1 + share);
    return sum;
}

double TRVXAccommodationList::OtherAdjustmentSharesOfGroundFloorArea() const
{
    const double groundFloorArea = GetGFWeightedArea();
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        // Only overall and overall-and-ground-floor adjustments have ground-floor rent in their
        // base; ancillary ones do not.
        if (IsPercentage(adj) && (adj.AppliesTo() == atOverall || adj.AppliesTo() == atOverallAndGFAdj))
            sum += groundFloorArea * adj.PercentageAdjustment();
    }
    return sum;
}
