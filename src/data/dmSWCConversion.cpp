// Conversion between the analysis model and the tables of the analysis data module, and the key
// report row.

#include "data/dmCDSUtils.h"
#include "data/dmSWC.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "objects/RVXRounding.h"

namespace {

// The common first step of every model-to-table converter: edit the object's row, or append one
// and give the object its new code, so the object keeps its row code from one conversion to the next.
void LocateOrAppend(TRVXDataTable& ioTable, TRVXObject& ioObject)
{
    // The key column name comes from the table, so one helper serves every table. The object's
    // external reference is the row code it was last written under, and it is empty when it has
    // none.
    const QString key = ioTable.KeyColumn();
    const QString reference = ioObject.ExternalReference();
    // An empty reference never searches. A reference that is not found, for example after the
    // child tables were emptied for a reprint, still gets a new row, and the next step gives that
    // row the object's own code, so the code survives the emptying.
    if (!reference.isEmpty() && ioTable.Locate(key, reference))
        ioTable.Edit();
    else
        ioTable.Append();
    // On an edited row this rewrites the same code, and on an appended row it replaces whatever
    // key the new row received. Only an object without a reference takes the new row's key, and
    // from then on it locates that row on later conversions.
    if (!reference.isEmpty())
        ioTable.SetText(key, reference);
    else
        ioObject.SetExternalReference(ioTable.AsText(key));
}

// Basis and value of an adjustment: "1" and the amount, or "0" and the percentage x 100.
void WriteAdjustmentBasis(TRVXDataTable& ioTable, const TRVXAccAdjustment& iAdj)
{
    // The workbook shows a percentage as a fraction in a percent cell and an amount in a money cell; the
    // other of the two stays empty.
    if (iAdj.AdjustmentModel() == amAmount) {
        // Amount basis: an adjustment of 500 writes 500 to both DisabilityActualValue and
        // AdjustmentAmount, and empties AdjustmentFraction.
        ioTable.SetText("AdjustmentBasis", QStringLiteral("1"));
        ioTable.SetFloat("DisabilityActualValue", iAdj.AmountAdjustment());
        ioTable.SetFloat("AdjustmentAmount", iAdj.AmountAdjustment());
        ioTable.Clear("AdjustmentFraction");
    } else {
        // Percentage basis: a stored fraction of 0.15 writes 15 to DisabilityActualValue and 0.15
        // to AdjustmentFraction, and empties AdjustmentAmount.
        ioTable.SetText("AdjustmentBasis", QStringLiteral("0"));
        ioTable.SetFloat("DisabilityActualValue", iAdj.PercentageAdjustment() * 100);
        ioTable.SetFloat("AdjustmentFraction", iAdj.PercentageAdjustment());
        ioTable.Clear("AdjustmentAmount");
    }
}

void ReadAdjustmentBasis(const TRVXDataTable& iTable, TRVXAccAdjustment& ioAdj)
{
    // Only DisabilityActualValue is read back, so AdjustmentAmount and AdjustmentFraction matter
    // to the workbook alone. Any basis other than exactly "0", an empty one included, reads as an
    // amount. A basis of "0" with a value of 15 gives back a fraction of 0.15.
    if (iTable.AsText("AdjustmentBasis") != u"0") {
        ioAdj.SetAdjustmentModel(amAmount);
        ioAdj.SetAmountAdjustment(iTable.AsFloat("DisabilityActualValue"));
    } else {
        ioAdj.SetAdjustmentModel(amPercentage);
        ioAdj.SetPercentageAdjustment(iTable.AsFloat("DisabilityActualValue") / 100);
    }
}

// Offices and industrial analyses keep basic areas in the ancillary table in place of ancillary
// areas. The writer and both readers choose with this one test, so the two kinds are never mixed
// in one analysis's rows.
bool UsesBasicAreas(TRVXAccommodationType iType)
{
    return iType == accOffices || iType == accIndustrial;
}

// A percentage read back from a weighting: binary noise (28.999999999999996) is rounded away,
// while a fractional percentage such as 12.5 is kept.
double PercentageFromWeighting(double iWeighting)
{
    // Nine decimal places are kept. A weighting of 0.29 gives 28.999999999999996, which is scaled
    // to 28999999999.999996, rounded to 29000000000 and divided back to 29. A weighting of 0.125
    // gives 12.5 unchanged.
    constexpr double kPlaces = 1e9;
    return RoundHalfEven(iWeighting * 100 * kPlaces) / kPlaces;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Model to tables

void TdmdSWC::PopulateDatasetsWithAnalysisForPrinting(TRVXAccommodationList* iAccList)
{
    // A null analysis returns before any table is closed, emptied or written.
    if (!iAccList)
        return;
    // In stand-alone mode the analysis tables are simply created empty. In database mode without a
    // module the call throws before any table is touched.
    if (fShopwiseMode == swcmStandAlone) {
        CreateEmptyAnalysisDatasets();
    } else if (!fADOModule) {
        throw TRVXError(QStringLiteral("The analysis tables cannot be filled from the property database: there is no "
                                       "database connection. Use the stand-alone mode."));
    } else {
        // the analysis's rows in the database, emptied and written afresh from the analysis (not saved)
        MoveToTransaction(iAccList->TransactionCode());
        GetEstateData(cdAccTransactions.AsText("TenancyCode"), false);
        GetEventData(cdAccTransactions.AsText("TenancyCode"));
        // The module moves to the analysis, opens its child rows and then deletes them, so the
        // conversion below writes fresh child rows, each under its object's existing code when it
        // has one.
        MoveToAnalysis(iAccList->ExternalReference());
        OpenAnalysisDatasets();
        EmptyAnalysisDatasets();
    }
    // The analysis is converted before the key report, because in database mode the key report
    // reads PreviousRent from the analysis row just written.
    ConvertAnalysisToDatasets(*iAccList);
    PopulateKeyReportData(*iAccList);
}

// The codes are those of the tenancy the module remembered when it moved to a tenancy record. Only
// the zone, ground-floor adjustment, area and other adjustment rows carry them.
void TdmdSWC::WriteEstateAndTenancyCodes(TRVXDataTable& ioTable)
{
    ioTable.SetText("EstateCode", fEstateCode);
    ioTable.SetText("TenancyCode", fTenancyCode);
}

void TdmdSWC::ConvertAnalysisToDatasets(TRVXAccommodationList& list)
{
    // This runs before any row is written, since every child converter writes its item's
    // AccommodationIndex as the row's sort index.
    list.SortOutIndexes();
    TRVXDataTable& t = cdAccMaster;
    // The analysis row is found by the list's own reference or appended. The transaction code is
    // written only when the list has one, so otherwise an edited row keeps the transaction code it
    // already had.
    LocateOrAppend(t, list);
    if (!list.TransactionCode().isEmpty())
        t.SetText("TransactionCode", list.TransactionCode());
    // The tenancy comes from the current transaction row rather than from the module's remembered
    // tenancy, so the caller must have the analysis's transaction current.
    t.SetText("TenancyCode", cdAccTransactions.AsText("TenancyCode"));
    t.SetDateTime("AccommodationDate", list.AnalysisDate());
    t.SetText("AccType", TRVXAccommodationList::GetEDCodeFromAccType(list.AccommodationType()));
    t.SetText("Description", list.Description());
    t.SetBoolean("MasterAnalysis", list.IsMasterAnalysis());
    t.SetFloat("ZoneARate", list.ZoneARate());
    // The flag is stored inverted: a manual ITZA writes LockITZA as false, and the reader inverts
    // it back.
    t.SetBoolean("LockITZA", !list.ManualITZA());
    t.SetFloat("AdjITZA", list.ManualITZAFigure());
    t.SetBoolean("RoundITZA", list.RoundITZAValue());
    t.SetInteger("AmortisationPeriodInMonths", list.AmortisationPeriodInMonths());
    // The period is written twice: rounded to whole months for the reports, and exact in
    // RentFreeMonthsFloat. For example, 2.5 months gives 2 (half to even) and 2.5, and the reader
    // prefers the exact column.
    t.SetFloat("RentFreeInMonths", RoundHalfEven(list.RentFreePeriodInMonths()));
    t.SetFloat("RentFreeMonthsFloat", list.RentFreePeriodInMonths());
    t.SetBoolean("FitOutPeriodExplicit", list.FitOutPeriodExplicit());
    t.SetFloat("FitOutMonths", list.FitOutPeriodInMonths());
    t.SetFloat("FitOutAllowance", list.FitOutAllowanceCurrency());
    t.SetFloat("CapitalContribution", list.CapitalContributionCurrency());
    t.SetFloat("ERVSay", list.ERVSay());
    t.SetText("Notes", list.Notes());
    t.SetText("TemplateCode", list.TemplateCode());
    t.SetFloat("ShopDepthFeet", list.ShopDepthFeet());
    t.SetFloat("ShopDepthInches", list.ShopDepthInches());
    t.SetFloat("IntWidthFeet", list.ShopIntWidthFeet());
    t.SetFloat("IntWidthInches", list.ShopIntWidthInches());
    t.SetText("SurveyorCode", list.SurveyorCode());
    t.SetFloat("PreviousRent", list.PreviousRent());
    t.SetBoolean("AreasAgreed", list.AreasAgreed());
    t.SetBoolean("AreasLocked", list.AreasLocked());
    t.SetBoolean("AnalysisAgreed", list.AnalysisAgreed());
    // The budget-rent flag is taken from the transaction row, not from the analysis.
    t.SetBoolean("IsBudgetRent", cdAccTransactions.AsBoolean("IsBudgetRent"));
    t.SetInteger("CarParkingSpaces", list.ParkingSpaces());
    t.SetText("CarParkingNotes", list.ParkingNotes());
    t.SetText("FloorType", GetEDCodeFromFloorType(list.FloorType()));
    t.SetText("ReviewClause", GetEDCodeFromReviewClause(list.ReviewClause()));
    // This is read back only when the column holds "M" or "I" after trimming and upper-casing.
    t.SetText("ImperialOrMetric", list.DimensionsAreMetric() ? QStringLiteral("M") : QStringLiteral("I"));
    t.SetFloat("cTotalGFArea", list.GetGFArea());

    // The analysis row stays open while its child rows are written.
    ConvertZonesToDataset(list);
    ConvertGFAdjustmentsToDataset(list);
    // Only one of the two area kinds is written. For offices and industrial the basic areas fill
    // the ancillary table, and any ancillary areas the list holds are not written.
    if (UsesBasicAreas(list.AccommodationType()))
        ConvertBasicToDataset(list);
    else
        ConvertAncillaryToDataset(list);
    ConvertOtherAdjustmentsToDataset(list);
    ConvertOtherIncomeToDataset(list);
    ConvertSpecificationsToDataset(list);
}

void TdmdSWC::ConvertZonesToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdZones;
    // Each zone is located or appended, filled and posted on its own, so a zone with an existing
    // code overwrites its row instead of adding one.
    for (int i = 0; i < list.NumberOfGFAccommodations(); ++i) {
        TRVXZonedAccommodation& zone = *list.GFAccommodation(i);
        LocateOrAppend(t, zone);
        WriteEstateAndTenancyCodes(t);
        t.SetText("ZoneName", zone.AccUnitName());
        t.SetFloat("ZoneSize", zone.Area());
        t.SetInteger("ZoneIndex", zone.AccommodationIndex());
        t.SetFloat("ZoneWeighting", zone.Weighting());
        // This column is not read back: the reader rebuilds the denominator from ZoneWeighting.
        t.SetFloat("DenominatorStandaloneOnly", zone.Denominator());
        // A zone left out of the totals adds nothing to the ITZA or the rent, and its line says so.
        t.SetFloat("WeightedArea", zone.ExcludeAreaFromTotal() ? 0 : zone.WeightedArea());
        t.SetFloat("ZoneValue", zone.ExcludeAreaFromTotal() ? 0 : zone.TotalERV());
        t.Post();
    }
}

void TdmdSWC::ConvertGFAdjustmentsToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdGFDisabilities;
    const QList<double> values = list.GroundFloorAdjustmentValues(); // every value at the cost of one
    for (int i = 0; i < list.NumberOfGFAdjustments(); ++i) {
        TRVXAccAdjustment& adj = *list.GFAdjustment(i);
        LocateOrAppend(t, adj);
        WriteEstateAndTenancyCodes(t);
        t.SetText("DisabilityDescription", adj.Description());
        t.SetText("AppliesToLabelStandalone", adj.AppliesToDisplayLabel());
        // This is written for every adjustment, amount-based ones included; for those it is
        // whatever percentage the object holds.
        t.SetFloat("AdjustmentPercentStandalone", adj.PercentageAdjustment() * 100);
        // values.value(i) gives 0 when the list of values is shorter than the list of adjustments,
        // instead of reading past its end.
        t.SetFloat("ValueStandalone", values.value(i));
        // The ID is filled only for an adjustment on a particular zone. The reader takes any
        // non-empty ID here as meaning exactly that.
        t.SetText("IndividualAdjustmentID", adj.AppliesTo() == atParticularZone ? adj.ParticularAccID() : QString());
        // The reader uses this code to tell a ground-floor adjustment with user text ("P") from
        // one on the whole ground floor.
        t.SetText("DisabilityType", adj.GetEDAdjustmentType());
        WriteAdjustmentBasis(t, adj);
        t.Post(); // the calculation handler settles the applies-to label
    }
}

void TdmdSWC::ConvertAncillaryToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdAncillary;
    const TRVXAccommodationType model = list.AccommodationType();
    for (int i = 0; i < list.NumberOfAncillaryAccommodations(); ++i) {
        TRVXAncillaryAccommodation& area = *list.AncillaryAccommodation(i);
        LocateOrAppend(t, area);
        WriteEstateAndTenancyCodes(t);
        t.SetInteger("AncillaryIndex", area.AccommodationIndex());
        t.SetText("AncillaryName", area.AccUnitName());
        t.SetFloat("AncillaryArea", area.Area());
        t.SetText("Usage", area.Use());
        t.SetFloat("WeightingZoneA", area.Weighting());
        t.SetFloat("WeightingPercentage", area.PercentageWeighting());
        t.SetFloat("StandaloneValue", area.TotalERV());
        t.SetFloat("FloorValue", area.TotalERV());
        // The Weighting column carries this choice back. A value of 0 marks an area on its own
        // rate, which the reader then takes from AncillaryPSF. AncillaryPSF is written only on
        // this branch, so an edited row of a weighted area keeps its old rate there.
        if (area.UseOtherRate()) {
            t.SetFloat("Weighting", 0);
            t.SetFloat("AncillaryPSF", area.OtherRate());
        } else if (model == accZoned) {
            // Zoned analyses store the Zone A weighting as it is, and the reader turns it into a
            // denominator: 0.5 gives 2.
            t.SetFloat("Weighting", area.Weighting());
        } else {
            // Other types store the percentage as a fraction. For example, 50% gives 0.5, which
            // the reader turns back into a denominator of 2 and a percentage of 50.
            t.SetFloat("Weighting", area.PercentageWeighting() / 100);
        }
        t.SetText("RateOrWeightingDisplay", RateOrWeightingDisplay(area, model));
        t.Post();
    }
}

void TdmdSWC::ConvertBasicToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdAncillary;
    for (int i = 0; i < list.NumberOfBasicAccommodations(); ++i) {
        // Basic areas write no Weighting or Usage. For offices and industrial the reader reads
        // back only the name, rate, area, index and code.
        TRVXBasicAccommodation& area = *list.BasicAcommodation(i);
        LocateOrAppend(t, area);
        WriteEstateAndTenancyCodes(t);
        t.SetText("AncillaryName", area.AccUnitName());
        t.SetFloat("AncillaryPSF", area.OtherRate());
        t.SetFloat("AncillaryArea", area.Area());
        t.SetInteger("AncillaryIndex", area.AccommodationIndex());
        t.SetFloat("StandaloneValue", area.TotalERV());
        t.SetFloat("FloorValue", area.TotalERV());
        t.SetText("RateOrWeightingDisplay", BasicRateDisplay(area));
        t.Post();
    }
}

void TdmdSWC::ConvertOtherAdjustmentsToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdOtherDisabilities;
    const QList<double> values = list.OtherAdjustmentValues(); // every value at the cost of one
    for (int i = 0; i < list.NumberOfAncillaryAdjustments(); ++i) {
        TRVXAccAdjustment& adj = *list.AncillaryAdjustment(i);
        LocateOrAppend(t, adj);
        WriteEstateAndTenancyCodes(t);
        // On reading, the letter written here decides what the adjustment applies to and whether
        // IndividualAdjustmentID is read back.
        t.SetText("DisabilityType", adj.GetEDAdjustmentType());
        t.SetText("DisabilityDescription", adj.Description());
        t.SetText("AppliesToLabelStandalone", adj.AppliesToDisplayLabel());
        t.SetFloat("AdjustmentPercentStandalone", adj.PercentageAdjustment() * 100);
        // As with the ground-floor values, a missing entry gives 0.
        t.SetFloat("ValueStandalone", values.value(i));
        const TRVXAccAdjustmentType type = adj.AppliesTo();
        // These three kinds are the ones whose target item is named by ID. The reader reads the ID
        // back only for the letters it maps to them.
        const bool particular = type == atParticularAncillary || type == atParticularOther || type == atParticularBasic;
        t.SetText("IndividualAdjustmentID", particular ? adj.ParticularAccID() : QString());
        WriteAdjustmentBasis(t, adj);
        t.Post(); // the calculation handler settles the applies-to label
    }
}

void TdmdSWC::ConvertOtherIncomeToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdMiscIncome;
    for (int i = 0; i < list.NumberOfOtherIncomes(); ++i) {
        TRVXOtherAccommodation& income = *list.OtherIncome(i);
        LocateOrAppend(t, income);
        // Other income rows get only a description and a rent, with no estate or tenancy codes.
        // The reader takes back the same two together with the row code.
        t.SetText("Description", income.AccUnitName());
        t.SetFloat("Rent", income.Rent());
        t.Post();
    }
}

void TdmdSWC::ConvertSpecificationsToDataset(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdSpecifications;
    for (int i = 0; i < list.NumberOfSpecifications(); ++i) {
        TRVXAccSpecification& spec = *list.Specification(i);
        LocateOrAppend(t, spec);
        // Specification rows likewise carry no estate or tenancy codes.
        t.SetInteger("SortIndex", spec.AccommodationIndex());
        t.SetText("Specification", spec.Specification());
        t.SetText("Description", spec.AccUnitName());
        t.Post();
    }
}

// ---------------------------------------------------------------------------------------------
// The key report row

void TdmdSWC::PopulateKeyReportData(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdKeyReportData;
    // The table is closed and created anew on each call, so after the append it holds exactly one
    // row, the one the reports read.
    TdmdCDSUtils::cp_CloseAndCreateDataset(t);
    t.Append();
    t.SetText("ID", list.ExternalReference());
    t.SetText("Town", list.Town());
    t.SetText("Address", list.Address());
    // A date of zero or less leaves AnalysisDate empty.
    if (list.AnalysisDate() > 0)
        t.SetDateTime("AnalysisDate", list.AnalysisDate());

    // For a budget rent the transaction date is the analysis date. Otherwise the transaction row's
    // event date is written first, and the list's own transaction date overwrites it when
    // positive. For example, a set event date with a list date of 0 keeps the event date.
    if (cdAccTransactions.AsBoolean("IsBudgetRent")) {
        if (list.AnalysisDate() != 0)
            t.SetDateTime("TransactionDate", list.AnalysisDate());
    } else {
        if (cdAccTransactions.AsDateTime("EventDate") > 0)
            t.SetDateTime("TransactionDate", cdAccTransactions.AsDateTime("EventDate"));
        if (list.TransactionDate() > 0)
            t.SetDateTime("TransactionDate", list.TransactionDate());
    }

    t.SetText("TransactionType", list.Transaction());
    t.SetText("Comments", list.Notes());
    t.SetFloat("ZoneARate", list.ZoneARate());
    t.SetFloat("AmortisationPeriodInMonths", list.AmortisationPeriodInMonths());
    t.SetFloat("RentFreeInMonths", list.RentFreePeriodInMonths());
    // Each incentive value is worked out against the rent say, the same figure that is written as
    // RentSay.
    t.SetFloat("RentFreeInMonthsValue", list.GetValueOfRentFreeDeductionFromRent(list.ERVSay()));
    // FitOutInMonths is rounded for display. FitOutMonthsActual holds the exact months only when
    // the period was entered explicitly, and 0 otherwise.
    t.SetFloat("FitOutInMonths", RoundHalfEven(list.FitOutPeriodInMonths()));
    t.SetFloat("FitOutMonthsActual", list.FitOutPeriodExplicit() ? list.FitOutPeriodInMonths() : 0);
    t.SetFloat("FitOutInMonthsValue", list.GetValueOfFitOutRentFreeDeductionFromRent(list.ERVSay()));
    t.SetFloat("FitOutAllowance", list.FitOutAllowanceCurrency());
    t.SetFloat("FitOutAllowanceValue", list.GetValueOfFitOutAllowance());
    t.SetFloat("CapitalContributionValue", list.GetValueOfCapitalContribution());
    t.SetFloat("CapitalContribution", list.CapitalContributionCurrency());
    // Each value is read back from the row, as the reports see it.
    t.SetFloat("TotalOfIncentives", t.AsFloat("FitOutAllowanceValue") + t.AsFloat("RentFreeInMonthsValue") +
                                        t.AsFloat("CapitalContributionValue") + t.AsFloat("FitOutInMonthsValue"));
    t.SetFloat("ZoneARateNoIncentives", list.ZoneARateNoIncentives());
    t.SetFloat("TotalRent", list.GetTotalERVDeductionsAndAdjustments());
    t.SetFloat("RentSay", list.ERVSay());
    // The ITZA and the ground-floor rent the total rent is made of: zones left out of the totals count
    // for nothing, and a manual ITZA figure stands for the zones.
    t.SetFloat("TotalITZAFigure", list.GetGFWeightedArea());
    t.SetFloat("TotalGroundFloorValue", list.GetGFERV());
    t.SetFloat("TotalRentBeforeIncentives", list.GetTotalERVAndAdjustments());
    // The straight-line net effective rent is the target rent less the deductions worked out at
    // that target. For example, a target of 100000 with deductions of 8000 gives 92000.
    const double target = list.TargetRentForDeductions().ToDouble();
    t.SetFloat("StraightLineNER", target - list.GetTotalOfDeductions(target));
    t.SetText("AreaUnit", list.DimensionsAreMetric() ? QStringLiteral("m²") : QStringLiteral("sq ft"));

    // These texts are emptied first, so a zoned analysis reports no floor type or review clause.
    t.SetText("FloorType", QString());
    t.SetText("FloorTypeShortForm", QString());
    t.SetText("ReviewClause", QString());
    if (list.AccommodationType() != accZoned) {
        const QString floorType = FloorTypeReportText(list.FloorType());
        t.SetText("FloorType", floorType);
        // The short form drops the last six characters, so "Net Internal Areas" gives "Net
        // Internal".
        t.SetText("FloorTypeShortForm", floorType.left(floorType.size() - 6));
        t.SetText("ReviewClause", ReviewClauseReportText(list.ReviewClause()));
    }

    // Only database mode adds lease, event, party and disclaimer data, read from the current
    // estate, event, transaction and analysis rows.
    if (fShopwiseMode == swcmDB)
        WriteKeyReportDatabaseData(list);
    t.Post(); // the calculation handler sets the display form of the transaction type
}

void TdmdSWC::WriteKeyReportDatabaseData(TRVXAccommodationList& list)
{
    TRVXDataTable& t = cdKeyReportData;
    const TRVXDataTable& estate = cdEstateData;
    const TRVXDataTable& transaction = cdAccTransactions;
    t.SetDateTime("LeaseStart", estate.AsDateTime("LeaseStart"));
    t.SetDateTime("LeaseEnd", estate.AsDateTime("LeaseEnd"));
    // A kind with no later event, or an event table that is not open, gives 0.
    t.SetDateTime("NextReviewAfterEvent", GetNextEventDateAfter(QStringLiteral("Review"), list.TransactionDate()));
    const TDateTime nextBreak = GetNextEventDateAfter(QStringLiteral("Break"), list.TransactionDate());
    t.SetDateTime("NextBreakAfterEvent", nextBreak);
    // BreakWithOwnerName is written only when a later break exists. An owner other than tenant,
    // landlord or mutual, in any letter case, adds no letter.
    if (nextBreak != 0) {
        QString breakText = FormatDayCount(kDateFormDayMonthName, nextBreak);
        const QString owner = estate.AsText("BreakOwner");
        if (owner.compare(u"Tenant", Qt::CaseInsensitive) == 0)
            breakText += QStringLiteral(" (T)");
        else if (owner.compare(u"Landlord", Qt::CaseInsensitive) == 0)
            breakText += QStringLiteral(" (L)");
        else if (owner.compare(u"Mutual", Qt::CaseInsensitive) == 0)
            breakText += QStringLiteral(" (M)");
        t.SetText("BreakWithOwnerName", breakText);
    }

    t.SetFloat("ReviewPatternYearly", estate.AsFloat("RR_period"));
    t.SetFloat("LeaseLengthYears", estate.AsFloat("LeaseLength"));
    t.SetText("NameOfCompany", fCompanyName);
    t.SetText("LandT1954", estate.AsText("LandT1954"));
    t.SetText("RepairTerms", estate.AsText("FRI"));
    t.SetText("ReviewTerms", estate.AsText("ReviewNotes"));
    t.SetText("BreakTerms", estate.AsText("BreakTerms"));
    t.SetText("UserClause", estate.AsText("UserClause"));
    t.SetFloat("InitialRentFree", estate.AsFloat("InitialRentFreeInMonths"));
    t.SetFloat("BreakNotice", estate.AsFloat("BreakNoticeInMonths"));
    t.SetText("Specification", estate.AsText("Specification"));
    t.SetText("UserPlanning", estate.AsText("Planning_1"));
    t.SetText("Assignment", estate.AsText("Assignment"));
    t.SetText("Underletting", estate.AsText("Underletting"));
    t.SetFloat("Premium", estate.AsFloat("Premium"));
    t.SetText("TenantType", estate.AsText("TenantUsage"));
    t.SetFloat("RPICap", estate.AsFloat("RPICap"));
    t.SetFloat("RPICollar", estate.AsFloat("RPICollar"));
    t.SetText("PrimaryUse", estate.AsText("Primaryuse"));

    t.SetText("LandlordAtThatTime", transaction.AsText("LandlordAtTimeName"));
    t.SetText("LandlordAgent", transaction.AsText("LandlordAgentName"));
    t.SetText("TenantAtThatTime", transaction.AsText("TenantAtTimeName"));
    t.SetText("TenantAgent", transaction.AsText("TenantAgentName"));
    t.SetFloat("NewRent", transaction.AsFloat("NewRent"));
    // This is read from the analysis row, so ConvertAnalysisToDatasets must have run first, as
    // PopulateDatasetsWithAnalysisForPrinting arranges.
    t.SetFloat("PreviousRent", cdAccMaster.AsFloat("PreviousRent"));

    // Both agent codes are checked in turn, so when this company acted for both sides the tenant
    // wording wins. When it acted for neither, the fixed no-representation text is written.
    QString party;
    if (fThisCompanyCode == transaction.AsText("LandlordAgentCode"))
        party = QStringLiteral("Landlord");
    if (fThisCompanyCode == transaction.AsText("TenantAgentCode"))
        party = QStringLiteral("Tenant");
    if (party.isEmpty())
        t.SetText("DisclaimerText", QStringLiteral("We did not represent either party in this transaction"));
    else
        t.SetText("DisclaimerText", QStringLiteral("I confirm that I represented the ") + party +
                                        QStringLiteral(" in respect of the above mentioned transaction and I verify "
                                                       "that, to the best of my knowledge, the above particulars are "
                                                       "true and accurate."));
}

TDateTime TdmdSWC::GetNextEventDateAfter(const QString& iKind, TDateTime iDate)
{
    TDateTime result = 0;
    TRVXDataTable& events = cdEventsForTenancy;
    // An event table that is not open gives 0 without moving any row.
    if (!events.Active())
        return result;
    // Walked from the last row back, so the earliest matching date is the one kept.
    for (events.Last(); !events.Bof(); events.Prior()) {
        // The kind is matched as a case-sensitive substring of the event type, so "Rent Review"
        // counts as "Review". An event on the given date itself does not count. The walk moves the
        // event table's current row.
        if (events.AsText("EventType").contains(iKind) && events.AsDateTime("EventDate") > iDate)
            result = events.AsDateTime("EventDate");
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Transactions

void TdmdSWC::ConvertTransactionToDatasets(TRVXAccTransaction& transaction, bool iWithAnalyses)
{
    TRVXDataTable& t = cdAccTransactions;
    LocateOrAppend(t, transaction);
    t.SetBoolean("IsBudgetRent", transaction.IsBudgetRent());
    t.SetDateTime("EventDate", transaction.EventDate());
    // The budget-rent transaction is recognised by being the manager's own budget object, and it
    // always gets the type "Budget Rents". Any other transaction with no type gets "Not Set".
    QString eventType =
        &transaction == fTransactionManager->BudgetRent() ? QStringLiteral("Budget Rents") : transaction.EventType();
    if (eventType.isEmpty())
        eventType = QStringLiteral("Not Set");
    t.SetText("EventType", eventType);
    t.SetFloat("NewRent", transaction.NewRent());
    t.SetFloat("OldRent", transaction.OldRent());
    t.SetFloat("Rent", transaction.Rent());
    t.SetText("LandlordAtThatTimeCode", transaction.LandlordCode());
    t.SetText("TenantAtThatTimeCode", transaction.TenantCode());
    t.SetText("LandlordAgentCode", transaction.LandlordAgentCode());
    t.SetText("LandlordAgentName", transaction.LandlordAgentName());
    t.SetText("TenantAgentCode", transaction.TenantAgentCode());
    t.SetText("TenantAgentName", transaction.TenantAgentName());
    t.SetText("Comments", transaction.Comments());
    t.SetText("Planning", transaction.Planning());
    t.SetFloat("Premium", transaction.Premium());
    t.SetBoolean("ReversePremium", transaction.ReversePremium());
    t.SetText("RentFree", transaction.RentFree());
    t.SetText("ThirdPartyName", transaction.ThirdPartyName());
    t.SetText("ThirdPartyCode", transaction.ThirdPartyCode());
    t.SetFloat("ZoneA", transaction.ZoneA());
    t.SetText("Incentives", transaction.Incentives());
    t.SetBoolean("IncentivesFlag", transaction.IncentivesFlag());
    t.SetText("Source", transaction.Source());
    t.SetText("AccUser", transaction.AccUser());
    // The transaction row stays open while its analyses are written.
    for (int i = 0; iWithAnalyses && i < transaction.NumberOfAnalyses(); ++i)
        ConvertAnalysisToDatasets(*transaction.Analysis(i));
}

void TdmdSWC::ConvertTransactionManagerToDatasets(bool iGetKeyData, bool /*iSaveToDB*/)
{
    // Filters are cleared first, so the tables show the rows of every transaction rather than only
    // those of one analysis chosen earlier by MoveToAnalysisRecord.
    ClearFilters();
    fGetKeyData = iGetKeyData;
    // The key report table is emptied only when key data is asked for. The choice is kept for
    // later calls through GetKeyData.
    if (iGetKeyData)
        TdmdCDSUtils::cp_CloseAndCreateDataset(cdKeyReportData);
    // The manager must exist, because it is dereferenced without a check.
    TRVXAccTransactionManager& manager = *fTransactionManager;
    TRVXAccTransaction& budget = *manager.BudgetRent();
    // When the manager counts exactly one analysis and the budget rent has none, that analysis is
    // made the master before it is written, so its MasterAnalysis column is true. For example, one
    // transaction with one analysis and an empty budget rent gives a master.
    const bool singleAnalysis = manager.NumberOfAnalyses() == 1 && budget.NumberOfAnalyses() == 0;
    for (int i = 0; i < manager.NumberOfTransactions(); ++i) {
        TRVXAccTransaction& transaction = *manager.Transaction(i);
        if (singleAnalysis && transaction.NumberOfAnalyses() == 1)
            transaction.Analysis(0)->SetIsMasterAnalysis(true);
        ConvertTransactionToDatasets(transaction);
    }
    // Likewise, the budget rent's only analysis is made the master when the manager counts none.
    // The budget rent is written after every other transaction.
    if (manager.NumberOfAnalyses() == 0 && budget.NumberOfAnalyses() == 1)
        budget.Analysis(0)->SetIsMasterAnalysis(true);
    ConvertTransactionToDatasets(budget);
}

// ---------------------------------------------------------------------------------------------
// Tables to model

void TdmdSWC::ConvertDatasetsToAnalysis(TRVXAccommodationList& list)
{
    // When the analysis table is not open, the list is left unchanged.
    if (!cdAccMaster.Active())
        return;
    const TRVXDataTable& t = cdAccMaster;
    // Every field comes from the analysis table's current row, which the caller positions.
    list.SetExternalReference(t.AsText("AccommodationCode"));
    list.SetTransactionCode(t.AsText("TransactionCode"));
    list.SetAnalysisDate(t.AsDateTime("AccommodationDate"));
    list.SetAccommodationType(TRVXAccommodationList::GetAccTypeFromEDCode(t.AsText("AccType")));
    list.SetDescription(t.AsText("Description"));
    list.SetIsMasterAnalysis(t.AsBoolean("MasterAnalysis"));
    list.SetZoneARate(t.AsFloat("ZoneARate"));
    list.SetManualITZA(!t.AsBoolean("LockITZA"));
    list.SetManualITZAFigure(t.AsFloat("AdjITZA"));
    list.SetRoundITZAValue(t.AsBoolean("RoundITZA"));
    list.SetAmortisationPeriodInMonths(t.AsInteger("AmortisationPeriodInMonths"));
    const double rentFree = t.AsFloat("RentFreeMonthsFloat");
    // The exact months are preferred. A value of 0 there falls back to the rounded column, so a
    // row holding 0 and 3 gives 3.
    list.SetRentFreePeriodInMonths(rentFree != 0 ? rentFree : t.AsFloat("RentFreeInMonths"));
    list.SetFitOutPeriodExplicit(t.AsBoolean("FitOutPeriodExplicit"));
    list.SetFitOutPeriodInMonths(t.AsFloat("FitOutMonths"));
    list.SetFitOutAllowanceCurrency(t.AsFloat("FitOutAllowance"));
    list.SetCapitalContributionCurrency(t.AsFloat("CapitalContribution"));
    list.SetERVSay(t.AsFloat("ERVSay"));
    list.SetNotes(t.AsText("Notes"));
    list.SetTemplateCode(t.AsText("TemplateCode"));
    list.SetShopDepthFeet(t.AsFloat("ShopDepthFeet"));
    list.SetShopDepthInches(t.AsFloat("ShopDepthInches"));
    list.SetShopIntWidthFeet(t.AsFloat("IntWidthFeet"));
    list.SetShopIntWidthInches(t.AsFloat("IntWidthInches"));
    list.SetSurveyorCode(t.AsText("SurveyorCode"));
    list.SetPreviousRent(t.AsFloat("PreviousRent"));
    list.SetAreasAgreed(t.AsBoolean("AreasAgreed"));
    list.SetAreasLocked(t.AsBoolean("AreasLocked"));
    list.SetAnalysisAgreed(t.AsBoolean("AnalysisAgreed"));
    list.SetParkingNotes(t.AsText("CarParkingNotes"));
    list.SetParkingSpaces(t.AsInteger("CarParkingSpaces"));
    // An unknown review clause code has no fallback, while an unknown floor type code keeps the
    // floor type the list already had.
    list.SetReviewClause(GetReviewClauseFromEDCode(t.AsText("ReviewClause")));
    list.SetFloorType(GetFloorTypeFromEDCode(t.AsText("FloorType"), list.FloorType()));
    // "M" is measured in metres, "I" in feet; a row that says neither keeps the analysis's unit.
    const QString unit = t.AsText("ImperialOrMetric").trimmed().toUpper();
    if (unit == u"M" || unit == u"I")
        list.SetDimensionsAreMetric(unit == u"M");

    // Stand-alone, the child tables already hold the rows the analysis was written to.
    if (fShopwiseMode == swcmDB)
        OpenAnalysisDatasets();
    // Each child reader adds items to the list's collections, reading only the rows whose analysis
    // code matches the current analysis row.
    ConvertDatasetToZones(list);
    ConvertDatasetToGFAdjustments(list);
    ConvertDatasetToAncillary(list);
    ConvertDatasetToOtherAdjustments(list);
    ConvertDatasetToOtherIncome(list);
    ConvertDatasetToSpecifications(list);

    // Town and address are read only from an open estate table, and the address from its first
    // address line.
    if (cdEstateData.Active()) {
        list.SetTown(cdEstateData.AsText("Town"));
        list.SetAddress(cdEstateData.AsText("Address1"));
    }
    // The transaction name and date are those of the current transaction row, and they are read
    // only when that table is open.
    if (cdAccTransactions.Active()) {
        list.SetTransaction(cdAccTransactions.AsText("EventType"));
        list.SetTransactionDate(cdAccTransactions.AsDateTime("EventDate"));
    }
}

void TdmdSWC::ForEachRowOfAnalysis(TRVXDataTable& ioTable, const std::function<void()>& iRead)
{
    // A child table that is not open adds nothing.
    if (!ioTable.Active())
        return;
    const QString analysisCode = cdAccMaster.AsText("AccommodationCode");
    // Every row is visited and matched on the analysis code, ignoring case, without relying on any
    // filter. iRead reads the table's current row, and the table is left at its end.
    for (ioTable.First(); !ioTable.Eof(); ioTable.Next()) {
        if (ioTable.AsText("AccommodationCode").compare(analysisCode, Qt::CaseInsensitive) == 0)
            iRead();
    }
}

void TdmdSWC::ConvertDatasetToZones(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdZones;
    ForEachRowOfAnalysis(cdZones, [&] {
        TRVXZonedAccommodation* zone = list.AddGFAccommodation();
        zone->SetExternalReference(t.AsText("ZoneCode"));
        zone->SetAccommodationIndex(t.AsInteger("ZoneIndex"));
        zone->SetAccUnitName(t.AsText("ZoneName"));
        zone->SetArea(t.AsFloat("ZoneSize"));
        // A weighting of 0 gives a denominator of 0, which the zone reads as it was written.
        const double weighting = t.AsFloat("ZoneWeighting");
        // A weighting of 0.5 gives a denominator of 2. WeightedArea, ZoneValue and the stored
        // denominator column are not read.
        zone->SetDenominator(weighting != 0 ? 1 / weighting : 0);
    });
}

void TdmdSWC::ConvertDatasetToGFAdjustments(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdGFDisabilities;
    ForEachRowOfAnalysis(cdGFDisabilities, [&] {
        TRVXAccAdjustment* adj = list.AddGFAdjustment();
        adj->SetExternalReference(t.AsText("DisabilityCode"));
        adj->SetDescription(t.AsText("DisabilityDescription"));
        adj->SetAppliesToDisplayLabel(t.AsText("AppliesToLabelStandalone"));
        // A non-empty individual ID means an adjustment on a particular zone, whatever the type
        // code says. Otherwise "P" means user-specified text, and any other code means the whole
        // ground floor.
        const QString individual = t.AsText("IndividualAdjustmentID");
        if (!individual.isEmpty()) {
            adj->SetAppliesTo(atParticularZone);
            adj->SetParticularAccID(individual);
        } else {
            adj->SetAppliesTo(t.AsText("DisabilityType") == u"P" ? atGFUserSpecifiedText : atGroundFloor);
        }
        ReadAdjustmentBasis(t, *adj);
    });
}

void TdmdSWC::ConvertDatasetToAncillary(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdAncillary;
    const bool basicAreas = UsesBasicAreas(list.AccommodationType());
    ForEachRowOfAnalysis(cdAncillary, [&] {
        // For offices and industrial the row becomes a basic area and the lambda returns, so
        // weighting and usage are never read.
        if (basicAreas) {
            TRVXBasicAccommodation* area = list.AddBasicAccommodation();
            area->SetExternalReference(t.AsText("AncillaryCode"));
            area->SetAccommodationIndex(t.AsInteger("AncillaryIndex"));
            area->SetAccUnitName(t.AsText("AncillaryName"));
            area->SetOtherRate(t.AsFloat("AncillaryPSF"));
            area->SetArea(t.AsFloat("AncillaryArea"));
            return;
        }
        TRVXAncillaryAccommodation* area = list.AddAncillaryAccommodation();
        area->SetExternalReference(t.AsText("AncillaryCode"));
        area->SetAccommodationIndex(t.AsInteger("AncillaryIndex"));
        area->SetAccUnitName(t.AsText("AncillaryName"));
        area->SetArea(t.AsFloat("AncillaryArea"));
        area->SetUse(t.AsText("Usage"));
        const double weighting = t.AsFloat("Weighting");
        // A non-zero weighting marks a weighted area: 0.5 gives a denominator of 2 and a
        // percentage of 50. A weighting of 0 marks an area on its own rate, which is read from
        // AncillaryPSF.
        if (weighting != 0) {
            area->SetDenominator(1 / weighting);
            area->SetPercentageWeighting(PercentageFromWeighting(weighting));
        } else {
            area->SetUseOtherRate(true);
            area->SetOtherRate(t.AsFloat("AncillaryPSF"));
        }
    });
}

void TdmdSWC::ConvertDatasetToOtherAdjustments(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdOtherDisabilities;
    const bool basicAreas = UsesBasicAreas(list.AccommodationType());
    ForEachRowOfAnalysis(cdOtherDisabilities, [&] {
        TRVXAccAdjustment* adj = list.AddAncillaryAdjustment();
        adj->SetExternalReference(t.AsText("DisabilityCode"));
        adj->SetDescription(t.AsText("DisabilityDescription"));
        adj->SetAppliesToDisplayLabel(t.AsText("AppliesToLabelStandalone"));
        const QString type = t.AsText("DisabilityType");
        bool particular = false;
        if (type == u"M" || type == u"N") {
            adj->SetAppliesTo(atParticularOther);
            particular = true;
        } else if (type == u"I" || type == u"J") {
            adj->SetAppliesTo(basicAreas ? atParticularBasic : atParticularAncillary);
            particular = true;
        } else if (type == u"K" || type == u"L") {
            adj->SetAppliesTo(atOtherIncome);
        } else if (type == u"C" || type == u"D") {
            adj->SetAppliesTo(basicAreas ? atBasicIncome : atAncillary);
        } else if (type == u"E" || type == u"F") {
            adj->SetAppliesTo(atOverall);
        } else if (type == u"O") {
            adj->SetAppliesTo(atOverallAndGFAdj);
        } else if (type == u"Q") {
            adj->SetAppliesTo(atUserSpecifiedText);
        }
        if (particular)
            adj->SetParticularAccID(t.AsText("IndividualAdjustmentID"));
        ReadAdjustmentBasis(t, *adj);
    });
}

void TdmdSWC::ConvertDatasetToOtherIncome(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdMiscIncome;
    ForEachRowOfAnalysis(cdMiscIncome, [&] {
        TRVXOtherAccommodation* income = list.AddOtherIncome();
        // The row code is read from AccMiscCode, so the next conversion locates this same row.
        income->SetExternalReference(t.AsText("AccMiscCode"));
        income->SetAccUnitName(t.AsText("Description"));
        income->SetRent(t.AsFloat("Rent"));
    });
}

void TdmdSWC::ConvertDatasetToSpecifications(TRVXAccommodationList& list)
{
    const TRVXDataTable& t = cdSpecifications;
    ForEachRowOfAnalysis(cdSpecifications, [&] {
        TRVXAccSpecification* spec = list.AddSpecification();
        // The row code is read from SpecCode, so the next conversion locates this same row.
        spec->SetExternalReference(t.AsText("SpecCode"));
        spec->SetAccommodationIndex(t.AsInteger("SortIndex"));
        spec->SetSpecification(t.AsText("Specification"));
        spec->SetAccUnitName(t.AsText("Description"));
    });
}
