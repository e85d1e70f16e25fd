/*
 * Builds an analysis's calculation report in two forms: JSON text and a plain table with aligned
 * columns. Both take their figures from the same helpers (totals, rows, adjustments and extra
 * figures), so they list the same values in the same order. The discount-rate figures and the
 * sensitivity list appear only when TCalcReportExtras asks for them. The back-solve section
 * appears only when a solved record is passed in.
 */
#include "CalcReport.h"

#include "JsonText.h"

#include "analytics/RVXAreaUnits.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "analytics/RVXSensitivity.h"
#include "analytics/RVXShopChecks.h"

#include <QStringList>

namespace {

// One total of the report: its key and value.
struct TTotal
{
    const char* Key;
    double Value;
};

// The order here is the order of the totals in both outputs. TotalWeightedGroundFloorArea and
// TotalGroundFloorArea come from the same getter, called with false and true.
QList<TTotal> Totals(const TRVXAccommodationList& a)
{
    return {{"ZoneARate", a.ZoneARate()},
            {"GFArea", a.GetGFArea()},
            {"GFWeightedArea", a.GetGFWeightedArea()},
            {"TotalWeightedGroundFloorArea", a.GetTotalWeightedGroundFloorArea(false)},
            {"TotalGroundFloorArea", a.GetTotalWeightedGroundFloorArea(true)},
            {"GFERV", a.GetGFERV()},
            {"AncillaryArea", a.GetAncillaryArea()},
            {"TotalUnweightedAncillaryArea", a.GetTotalUnweightedAncillaryArea()},
            {"AncillaryERV", a.GetAncillaryERV()},
            {"BasicAccommodationTotalArea", a.GetBasicAccommodationTotalArea()},
            {"BasicAccommodationTotalERV", a.GetBasicAccommodationTotalERV()},
            {"OtherIncomeTotal", a.GetOtherIncomeTotal()},
            {"TotalArea", a.GetTotalArea()},
            {"TotalERV", a.GetTotalERV()},
            {"GFAdjustmentsTotal", a.GetGFAdjustmentsTotal()},
            {"AncillaryAdjustmentsTotal", a.GetAncillaryAdjustmentsTotal()},
            {"TotalAdjustments", a.GetTotalAdjustments()},
            {"TotalERVAndAdjustments", a.GetTotalERVAndAdjustments()},
            {"TotalOfDeductions", a.GetTotalOfDeductions(a.TargetRentForDeductions().ToDouble())},
            {"TotalERVAndDeductions", a.GetTotalERVAndDeductions()},
            {"TotalERVDeductionsAndAdjustments", a.GetTotalERVDeductionsAndAdjustments()}};
}

// List names the list the row came from. Row is borrowed from the analysis and is valid only while
// the analysis lives.
struct TRowLine
{
    QString List;
    const TRVXAccommodation* Row;
};

// Rows are grouped by list in a fixed order: zones, ancillary, other income, then basic
// accommodation.
QList<TRowLine> Rows(const TRVXAccommodationList& a)
{
    QList<TRowLine> rows;
    for (int i = 0; i < a.NumberOfGFAccommodations(); ++i)
        rows.append({QStringLiteral("Zones"), a.GFAccommodation(i)});
    for (int i = 0; i < a.NumberOfAncillaryAccommodations(); ++i)
        rows.append({QStringLiteral("Ancillary"), a.AncillaryAccommodation(i)});
    for (int i = 0; i < a.NumberOfOtherIncomes(); ++i)
        rows.append({QStringLiteral("OtherIncome"), a.OtherIncome(i)});
    for (int i = 0; i < a.NumberOfBasicAccommodations(); ++i)
        rows.append({QStringLiteral("Basic"), a.BasicAcommodation(i)});
    return rows;
}

struct TAdjustmentLine
{
    QString List;
    const TRVXAccAdjustment* Adjustment;
    double Value;
};

QList<TAdjustmentLine> Adjustments(const TRVXAccommodationList& a)
{
    // The values of each list at once: one adjustment at a time would work the base rents out again each time.
    QList<TAdjustmentLine> adjustments;
    const QList<double> groundFloor = a.GroundFloorAdjustmentValues();
    // value(i) gives 0.0 for any adjustment beyond the end of the returned values, so a short list
    // cannot read out of range.
    for (int i = 0; i < a.NumberOfGFAdjustments(); ++i)
        adjustments.append({QStringLiteral("GF"), a.GFAdjustment(i), groundFloor.value(i)});
    const QList<double> other = a.OtherAdjustmentValues();
    for (int i = 0; i < a.NumberOfAncillaryAdjustments(); ++i)
        adjustments.append({QStringLiteral("Other"), a.AncillaryAdjustment(i), other.value(i)});
    return adjustments;
}

// Fixed-point text; for example 61.5 gives "61.50", or "61.5000" with four decimals.
QString Money(double iValue, int iDecimals = 2)
{
    return QString::number(iValue, 'f', iDecimals);
}

// The figures beyond the totals: both units always; the net effective rents at a discount rate when
// one is given.
QList<QPair<QString, double>> ExtraFigures(const TRVXAccommodationList& a, const TCalcReportExtras& iExtras)
{
    // The metric flag tells each converter which unit the analysis stores, so the figures come out
    // in both feet and metres whatever that unit is.
    const bool metric = a.DimensionsAreMetric();
    QList<QPair<QString, double>> figures{
        {QStringLiteral("ZoneARatePerSqFt"), RatePerSquareFoot(a.ZoneARate(), metric)},
        {QStringLiteral("ZoneARatePerSqM"), RatePerSquareMetre(a.ZoneARate(), metric)},
        {QStringLiteral("TotalAreaSqFt"), AreaInSquareFeet(a.GetAllAreasTotal(), metric)},
        {QStringLiteral("TotalAreaSqM"), AreaInSquareMetres(a.GetAllAreasTotal(), metric)}};
    // Any given rate counts, even 0, because presence is tested, not value. The percent is divided
    // by 100, so 7.5 becomes 0.075.
    if (iExtras.DiscountRatePercent) {
        // Worked out once and used both as a figure and as the input to the Zone A rate that gives
        // this rent.
        const double discounted = DiscountedNetEffectiveRent(a, *iExtras.DiscountRatePercent / 100);
        figures.append({QStringLiteral("DiscountRate"), *iExtras.DiscountRatePercent});
        figures.append({QStringLiteral("StraightLineNetEffectiveRent"), StraightLineNetEffectiveRent(a)});
        figures.append({QStringLiteral("DiscountedNetEffectiveRent"), discounted});
        figures.append({QStringLiteral("ZoneARateDiscounted"), ZoneARateForNetEffectiveRent(a, discounted)});
    }
    return figures;
}

} // namespace

// Each member is built as a `"key": value` text. The members are then joined with ",\n  " inside
// braces, and the nested arrays are joined with ",\n    ".
QString CalcReportJson(const TRVXAccommodationList& a, const std::optional<TShopwiseRec>& iSolved,
                       const TCalcReportExtras& iExtras)
{
    QStringList members;
    members << QStringLiteral("\"AccommodationType\": ") +
                   JsonString(AccommodationTypeIdentifiers().value(a.AccommodationType()));
    for (const TTotal& total : Totals(a))
        members << JsonString(QString::fromLatin1(total.Key)) + QStringLiteral(": ") + JsonNumber(total.Value);
    members << QStringLiteral("\"AreThereIncentives\": ") + JsonBool(a.AreThereIncentives());
    members << QStringLiteral("\"TargetRentForDeductions\": ") + JsonNumber(a.TargetRentForDeductions().ToDouble());
    members << QStringLiteral("\"ZoneARateNoIncentives\": ") + JsonNumber(a.ZoneARateNoIncentives());
    for (const auto& [key, value] : ExtraFigures(a, iExtras))
        members << JsonString(key) + QStringLiteral(": ") + JsonNumber(value);
    // The Sensitivity key is left out entirely unless the extras ask for it; it is never an empty
    // array.
    if (iExtras.Sensitivity) {
        QStringList changes;
        for (const TRVXSensitivityRow& row : SensitivityRows(a))
            changes << QStringLiteral("{\"Change\": %1, \"ZoneARate\": %2}")
                           .arg(JsonString(row.Change), JsonNumber(row.ZoneARate));
        members << QStringLiteral("\"Sensitivity\": [") + changes.join(QStringLiteral(",\n    ")) + u']';
    }
    // LargeShopNotice appears only when LargeShopReason returns text.
    if (const QString notice = LargeShopReason(a); !notice.isEmpty())
        members << QStringLiteral("\"LargeShopNotice\": ") + JsonString(notice);

    QStringList rows;
    for (const TRowLine& line : Rows(a))
        rows << QStringLiteral("{\"List\": %1, \"AccUnitName\": %2, \"WeightedArea\": %3, \"TotalERV\": %4}")
                    .arg(JsonString(line.List), JsonString(line.Row->AccUnitName()),
                         JsonNumber(line.Row->WeightedArea()), JsonNumber(line.Row->TotalERV()));
    // Unlike the optional keys, Rows and Adjustments are always present, written as "[]" when the
    // analysis has none.
    members << QStringLiteral("\"Rows\": [") + rows.join(QStringLiteral(",\n    ")) + u']';

    QStringList adjustments;
    for (const TAdjustmentLine& line : Adjustments(a))
        adjustments << QStringLiteral("{\"List\": %1, \"Description\": %2, \"Value\": %3}")
                           .arg(JsonString(line.List), JsonString(line.Adjustment->Description()),
                                JsonNumber(line.Value));
    members << QStringLiteral("\"Adjustments\": [") + adjustments.join(QStringLiteral(",\n    ")) + u']';

    // The Solve object appears only when a back-solve result is passed in.
    if (iSolved)
        members << QStringLiteral("\"Solve\": {\"ZoneAWithDeductions\": %1, \"ZoneAWithoutDeductions\": %2, "
                                  "\"AreDeductions\": %3}")
                       .arg(JsonNumber(iSolved->ZoneAWithDeductions), JsonNumber(iSolved->ZoneAWithoutDeductions),
                            JsonBool(iSolved->AreDeductions));
    return QStringLiteral("{\n  ") + members.join(QStringLiteral(",\n  ")) + QStringLiteral("\n}\n");
}

QString CalcReportTable(const TRVXAccommodationList& a, const std::optional<TShopwiseRec>& iSolved,
                        const TCalcReportExtras& iExtras)
{
    QString out;
    // A negative width in QString::arg pads on the right. Labels are therefore left-aligned in 36
    // characters and values right-aligned in 16. A longer label is not cut, and it pushes its
    // value to the right.
    const auto line = [&out](const QString& iLabel, const QString& iValue) {
        out += QStringLiteral("  %1 %2\n").arg(iLabel, -36).arg(iValue, 16);
    };
    out += a.Description() + u'\n';
    line(QStringLiteral("Model"), AccommodationTypeIdentifiers().value(a.AccommodationType()));
    for (const TTotal& total : Totals(a)) {
        const QString key = QString::fromLatin1(total.Key);
        // Four decimals go to any key containing "Rate", such as ZoneARate or DiscountRate. The
        // match is case-sensitive, so StraightLineNetEffectiveRent gets two.
        line(key, Money(total.Value, key.contains(u"Rate") ? 4 : 2));
    }
    line(QStringLiteral("AreThereIncentives"), a.AreThereIncentives() ? QStringLiteral("yes") : QStringLiteral("no"));
    line(QStringLiteral("TargetRentForDeductions"), Money(a.TargetRentForDeductions().ToDouble(), 4));
    line(QStringLiteral("ZoneARateNoIncentives"), Money(a.ZoneARateNoIncentives(), 4));
    for (const auto& [key, value] : ExtraFigures(a, iExtras))
        line(key, Money(value, key.contains(u"Rate") ? 4 : 2));
    if (iExtras.Sensitivity)
        for (const TRVXSensitivityRow& row : SensitivityRows(a))
            line(QStringLiteral("Zone A rate, ") + row.Change, Money(row.ZoneARate, 4));
    if (const QString notice = LargeShopReason(a); !notice.isEmpty())
        out += QStringLiteral("\n  Note: ") + notice + u'\n';

    const QList<TRowLine> rows = Rows(a);
    // The row and adjustment tables are printed only when they have entries, whereas the JSON
    // always has both arrays.
    if (!rows.isEmpty()) {
        out += QStringLiteral("\n  %1 %2 %3 %4\n")
                   .arg(QStringLiteral("List"), -12)
                   .arg(QStringLiteral("Row"), -24)
                   .arg(QStringLiteral("Weighted area"), 14)
                   .arg(QStringLiteral("Rent"), 14);
        // Unit names are cut to 24 characters so the columns stay aligned.
        for (const TRowLine& row : rows)
            out += QStringLiteral("  %1 %2 %3 %4\n")
                       .arg(row.List, -12)
                       .arg(row.Row->AccUnitName().left(24), -24)
                       .arg(Money(row.Row->WeightedArea()), 14)
                       .arg(Money(row.Row->TotalERV()), 14);
    }
    const QList<TAdjustmentLine> adjustments = Adjustments(a);
    if (!adjustments.isEmpty()) {
        out += QStringLiteral("\n  %1 %2 %3\n")
                   .arg(QStringLiteral("List"), -12)
                   .arg(QStringLiteral("Adjustment"), -39)
                   .arg(QStringLiteral("Value"), 14);
        // Descriptions are cut to 39 characters to fit their column.
        for (const TAdjustmentLine& adj : adjustments)
            out += QStringLiteral("  %1 %2 %3\n")
                       .arg(adj.List, -12)
                       .arg(adj.Adjustment->Description().left(39), -39)
                       .arg(Money(adj.Value), 14);
    }
    if (iSolved) {
        out += u'\n';
        line(QStringLiteral("Solved rate with incentives"), Money(iSolved->ZoneAWithDeductions, 4));
        line(QStringLiteral("Solved rate without incentives"), Money(iSolved->ZoneAWithoutDeductions, 4));
        line(QStringLiteral("Incentives taken off"),
             iSolved->AreDeductions ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    return out;
}
