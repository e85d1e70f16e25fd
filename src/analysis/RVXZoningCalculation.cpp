// The zoning calculation: areas, ITZA, rents and totals of an analysis, and the closed-form
// back-solve from a target rent to the Zone A rate. Nothing is cached.

#include "analysis/RVXAccommodation.h"

#include "objects/RVXRounding.h"

namespace {

template <class T, class F> double SumOver(const TRVXRowList<T>& iRows, F iValue)
{
    double sum = 0;
    for (const auto& entry : iRows)
        sum += iValue(*entry.Object);
    return sum;
}

// Per-row measures summed by the totals.
double IncludedArea(const TRVXAccommodation& iRow)
{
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

double AdjustmentValue(const TRVXAccAdjustment& iAdj)
{
    return iAdj.GetValue();
}

bool IsPercentage(const TRVXAccAdjustment& iAdj)
{
    return iAdj.AdjustmentModel() == amPercentage;
}

bool UsesBasicRows(TRVXAccommodationType iType)
{
    return iType == accOffices || iType == accIndustrial;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Totals

double TRVXAccommodationList::GetGFArea() const
{
    return SumOver(fGFAccom, IncludedArea);
}

double TRVXAccommodationList::GetGFWeightedArea() const
{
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
        total += GetUnweighted ? entry.Object->Area() : entry.Object->WeightedArea();
        if (fRoundITZAValue)
            total = RoundHalfEven(total);
    }
    if (fManualITZA && !GetUnweighted)
        return fManualITZAFigure;
    return total;
}

double TRVXAccommodationList::GetGFERV() const
{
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
    if (fAccommodationType == accZoned)
        return GetGFArea() + GetAncillaryArea();
    return GetAncillaryArea();
}

double TRVXAccommodationList::GetTotalERV() const
{
    double total = UsesBasicRows(fAccommodationType) ? GetBasicAccommodationTotalERV() : GetAncillaryERV();
    total += GetOtherIncomeTotal();
    if (fAccommodationType == accZoned)
        total += GetGFERV();
    return total;
}

double TRVXAccommodationList::GetGFAdjustmentsTotal() const
{
    // The same values as GetValue() with the ground-floor rent worked out once, not once per
    // adjustment: overall adjustments ask for this total, so it must stay linear.
    const double groundFloorRent = GetGFERV();
    return SumOver(fGFAdj,
                   [&](const TRVXAccAdjustment& iAdj) { return GroundFloorAdjustmentValue(iAdj, groundFloorRent); });
}

double TRVXAccommodationList::GroundFloorAdjustmentValue(const TRVXAccAdjustment& iAdj, double iGroundFloorRent) const
{
    if (!IsPercentage(iAdj))
        return iAdj.AmountAdjustment();
    double base = iGroundFloorRent;
    if (!iAdj.ParticularAccID().isEmpty()) {
        const TRVXZonedAccommodation* zone = GetGFAccomForID(iAdj.ParticularAccID());
        base = zone ? zone->TotalERV() : 0;
    }
    return base * iAdj.PercentageAdjustment();
}

double TRVXAccommodationList::GetAncillaryAdjustmentsTotal() const
{
    return SumOver(fAncillaryAdj, AdjustmentValue);
}

double TRVXAccommodationList::GetTotalAdjustments() const
{
    double total = GetAncillaryAdjustmentsTotal();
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
    SetTargetRentForDeductions(TRVXCurrency::FromDouble(iTargetRent));
    if (UsesBasicRows(fAccommodationType))
        return Result;

    const bool zoned = fAccommodationType == accZoned;

    // The total rent is linear in the rate: target = fixed rent + deductions + rate x W.
    double a = iTargetRent;
    a -= OwnRateAncillaryRent();
    a -= OtherAdjustmentSharesOfOwnRateAncillaryRent();
    a -= OtherAdjustmentAmounts();
    a -= GetOtherIncomeTotal();
    a -= OtherAdjustmentSharesOfOtherIncome();
    if (zoned)
        a -= GroundFloorFixedAmounts();

    const double deductions = GetTotalOfDeductions(iTargetRent);
    Result.AreDeductions = deductions != 0;
    const double c = Result.AreDeductions ? a - deductions : a;

    double w = LinkedAncillaryWeightedArea() + OtherAdjustmentSharesOfLinkedAncillaryArea();
    if (zoned) {
        w += GetTotalWeightedGroundFloorArea(false);
        w += GroundFloorPercentageAdjustmentAreas();
        w += OtherAdjustmentSharesOfGroundFloorArea();
    }

    if (w > 0) {
        Result.ZoneAWithDeductions = c / w;
        Result.ZoneAWithoutDeductions = a / w;
    }
    if (iSetZoneARate)
        SetZoneARate(Result.ZoneAWithDeductions);
    fZoneARateNoIncentives = Result.ZoneAWithoutDeductions;
    return Result;
}

void TRVXAccommodationList::CalculateZoneARateFromERVSay()
{
    CalculateZoneARateFromTargetRent(fERVSay, false);
}

double TRVXAccommodationList::OwnRateAncillaryRent() const
{
    return SumOver(fAncillaryAccom,
                   [](const TRVXAncillaryAccommodation& r) { return r.LinkedToZoneA() ? 0 : r.TotalERV(); });
}

double TRVXAccommodationList::OtherAdjustmentAmounts() const
{
    return SumOver(fAncillaryAdj, [](const TRVXAccAdjustment& a) { return IsPercentage(a) ? 0 : a.GetValue(); });
}

double TRVXAccommodationList::OtherAdjustmentSharesOfOtherIncome() const
{
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (!IsPercentage(adj))
            continue;
        const double pct = adj.PercentageAdjustment();
        switch (adj.AppliesTo()) {
        case atParticularOther:
            if (const TRVXOtherAccommodation* row = GetOtherIncomeForID(adj.ParticularAccID()))
                sum += row->Rent() * pct;
            break;
        case atOverall:
        case atOtherIncome:
        case atOverallAndGFAdj:
            sum += GetOtherIncomeTotal() * pct;
            break;
        default:
            break;
        }
    }
    return sum;
}

double TRVXAccommodationList::GroundFloorFixedAmounts() const
{
    double sum = 0;
    for (const auto& gf : fGFAdj) {
        if (IsPercentage(*gf.Object))
            continue;
        const double amount = gf.Object->AmountAdjustment();
        sum += amount;
        for (const auto& other : fAncillaryAdj) {
            if (IsPercentage(*other.Object) && other.Object->AppliesTo() == atOverallAndGFAdj)
                sum += amount * other.Object->PercentageAdjustment();
        }
    }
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
    const auto counts = [iLinked](const TRVXAncillaryAccommodation& iRow) { return iRow.LinkedToZoneA() == iLinked; };
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (!IsPercentage(adj))
            continue;
        const double pct = adj.PercentageAdjustment();
        switch (adj.AppliesTo()) {
        case atParticularAncillary:
            if (const TRVXAncillaryAccommodation* row = GetAncillaryAccomForID(adj.ParticularAccID());
                row && counts(*row))
                sum += iMeasure(*row) * pct;
            break;
        case atAncillary:
        case atOverall:
        case atOverallAndGFAdj:
            sum += SumOver(fAncillaryAccom, [&](const TRVXAncillaryAccommodation& iRow) {
                return counts(iRow) ? iMeasure(iRow) * pct : 0;
            });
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
    if (iAdj->ParticularAccID().isEmpty())
        return GetGFWeightedArea() * pct;
    if (fManualITZA)
        return 0;
    const TRVXZonedAccommodation* zone = GetGFAccomForID(iAdj->ParticularAccID());
    return zone ? zone->WeightedArea() * pct : 0;
}

double TRVXAccommodationList::GroundFloorPercentageAdjustmentAreas() const
{
    double sum = 0;
    for (const auto& gf : fGFAdj) {
        if (!IsPercentage(*gf.Object))
            continue;
        const double w = GroundFloorAdjustmentWeightedArea(gf.Object);
        sum += w;
        for (const auto& other : fAncillaryAdj) {
            if (IsPercentage(*other.Object) && other.Object->AppliesTo() == atOverallAndGFAdj)
                sum += w * other.Object->PercentageAdjustment();
        }
    }
    return sum;
}

double TRVXAccommodationList::OtherAdjustmentSharesOfGroundFloorArea() const
{
    double sum = 0;
    for (const auto& entry : fAncillaryAdj) {
        const TRVXAccAdjustment& adj = *entry.Object;
        if (IsPercentage(adj) && (adj.AppliesTo() == atOverall || adj.AppliesTo() == atOverallAndGFAdj))
            sum += GetGFWeightedArea() * adj.PercentageAdjustment();
    }
    return sum;
}
