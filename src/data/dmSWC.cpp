// The analysis data module: its tables, new-row defaults, calculation handlers, housekeeping and
// the code tables of the property database.

#include "data/dmSWC.h"

#include "data/dmADOSWC.h"
#include "data/dmCDSUtils.h"
#include "data/dmSWCEstateColumns.h"
#include "objects/RVXDisplayFormat.h"

#include <QLocale>

namespace {

// Columns of the key report table. DeclareTables keys it on ID and gives it no provider name or
// query parameter, and BindToProviders gives it no provider. TransactionTypeDisplay is computed by
// CalcKeyReportData from TransactionType.
QList<TRVXColumnDef> KeyReportColumns()
{
    return {TextColumn("ID", 15),
            TextColumn("Town", 50),
            TextColumn("Address", 100),
            TextColumn("TransactionType", 30),
            DateTimeColumn("TransactionDate"),
            MemoColumn("Comments"),
            FloatColumn("ZoneARate"),
            FloatColumn("RentSay"),
            FloatColumn("TotalITZAFigure"),
            FloatColumn("ZoneARateNoIncentives"),
            FloatColumn("RentFreeInMonths"),
            IntegerColumn("FitOutInMonths"),
            FloatColumn("CapitalContribution"),
            FloatColumn("FitOutAllowance"),
            FloatColumn("AmortisationPeriodInMonths"),
            FloatColumn("RentFreeInMonthsValue"),
            FloatColumn("FitOutInMonthsValue"),
            FloatColumn("CapitalContributionValue"),
            FloatColumn("FitOutAllowanceValue"),
            DateTimeColumn("LeaseStart"),
            DateTimeColumn("LeaseEnd"),
            DateTimeColumn("NextReviewAfterEvent"),
            DateTimeColumn("NextBreakAfterEvent"),
            TextColumn("NameOfCompany", 100),
            TextColumn("LandT1954", 10),
            TextColumn("RepairTerms", 50),
            MemoColumn("ReviewTerms"),
            MemoColumn("BreakTerms"),
            MemoColumn("UserClause"),
            FloatColumn("InitialRentFree"),
            FloatColumn("BreakNotice"),
            TextColumn("Specification", 50),
            TextColumn("UserPlanning", 50),
            TextColumn("Assignment", 50),
            TextColumn("Underletting", 50),
            FloatColumn("Premium"),
            TextColumn("TenantType", 50),
            FloatColumn("RPICap"),
            FloatColumn("RPICollar"),
            TextColumn("LandlordAtThatTime", 100),
            TextColumn("TenantAtThatTime", 100),
            TextColumn("LandlordAgent", 100),
            TextColumn("TenantAgent", 100),
            TextColumn("PrimaryUse", 50),
            FloatColumn("NewRent"),
            FloatColumn("PreviousRent"),
            FloatColumn("ReviewPatternYearly"),
            FloatColumn("LeaseLengthYears"),
            FloatColumn("TotalGroundFloorValue"),
            Labelled(DateTimeColumn("AnalysisDate"), "Analysis Date"),
            Labelled(FloatColumn("TotalRent"), "Total Rent"),
            Calculated(TextColumn("TransactionTypeDisplay", 30)),
            TextColumn("FloorType", 50),
            TextColumn("ReviewClause", 50),
            TextColumn("DisclaimerText", 300),
            TextColumn("FloorTypeShortForm", 50),
            FloatColumn("FitOutMonthsActual"),
            FloatColumn("TotalRentBeforeIncentives"),
            FloatColumn("TotalOfIncentives"),
            TextColumn("BreakWithOwnerName", 20),
            TextColumn("AreaUnit", 10),
            FloatColumn("StraightLineNER")};
}

// Columns of the transaction table. The two calculated name columns are filled by
// CalcAccTransactions from the at-that-time company codes, and SetNewRowDefaults sets
// TransactionCode, EstateCode, TenancyCode and PrintOrder for a new row.
QList<TRVXColumnDef> AccTransactionsColumns()
{
    return {TextColumn("TransactionCode", 15),
            TextColumn("EventType", 50),
            DateTimeColumn("EventDate"),
            FloatColumn("NewRent"),
            FloatColumn("OldRent"),
            MemoColumn("Comments"),
            TextColumn("LandlordAgentName", 100),
            TextColumn("LandlordAgentCode", 15),
            TextColumn("TenantAgentName", 100),
            TextColumn("TenantAgentCode", 15),
            TextColumn("ThirdPartyName", 100),
            TextColumn("ThirdPartyCode", 15),
            TextColumn("TenancyCode", 15),
            FlagColumn("IsBudgetRent"),
            IntegerColumn("AnalysisCount"),
            FloatColumn("Rent"),
            FloatColumn("ZoneA"),
            FloatColumn("Premium"),
            FlagColumn("ReversePremium"),
            TextColumn("RentFree", 100),
            TextColumn("Incentives", 100),
            FlagColumn("IncentivesFlag"),
            TextColumn("Source", 100),
            TextColumn("AccUser", 300),
            TextColumn("Planning", 100),
            TextColumn("TenantAtThatTimeCode", 15),
            TextColumn("LandlordAtThatTimeCode", 15),
            Calculated(TextColumn("LandlordAtTimeName", 100)),
            Calculated(TextColumn("TenantAtTimeName", 100)),
            TextColumn("EstateCode", 15),
            FloatColumn("PrintOrder")};
}

// Columns of the analysis table, keyed on AccommodationCode. Its TransactionCode ties each
// analysis to the transaction row that was current when the analysis was added, and
// CalcOtherDisabilities reads its AccType to label adjustments of types C and D. The length-1
// FloorType and ReviewClause columns are as wide as the one-letter codes of the code-table
// functions at the end of this file.
QList<TRVXColumnDef> AccMasterColumns()
{
    return {TextColumn("AccommodationCode", 15),
            FloatColumn("IntWidthFeet"),
            FloatColumn("IntWidthInches"),
            FloatColumn("ShopDepthFeet"),
            FloatColumn("ShopDepthInches"),
            TextColumn("ReviewClause", 1),
            TextColumn("FloorType", 1),
            IntegerColumn("CarParkingSpaces"),
            TextColumn("CarParkingNotes", 50),
            TextColumn("TenancyCode", 15),
            FloatColumn("TotalArea"),
            FloatColumn("AdjITZA"),
            FloatColumn("AdjustedRate"),
            FloatColumn("ShellRate"),
            FloatColumn("ZoneARate"),
            TextColumn("EventCode", 15),
            TextColumn("OpenOrRestricted", 1),
            TextColumn("Planning", 255),
            TextColumn("UseCode", 15),
            TextColumn("ImperialOrMetric", 1),
            FloatColumn("ERVSay"),
            TextColumn("Alienation", 255),
            TextColumn("AccUser", 255),
            FloatColumn("Yield"),
            FloatColumn("Costs"),
            FloatColumn("CapitalValue"),
            DateTimeColumn("AccommodationDate"),
            TextColumn("LandlordAgentCode", 15),
            TextColumn("TenantAgentCode", 15),
            TextColumn("LandlordInHouse", 15),
            TextColumn("TenantInHouse", 15),
            TextColumn("EventType", 30),
            TextColumn("LandlordAgentName", 50),
            TextColumn("TenantAgentName", 50),
            MemoColumn("Notes"),
            FloatColumn("GrossInternalArea"),
            FloatColumn("NetInternalArea"),
            TextColumn("GIANotes", 255),
            TextColumn("NIANotes", 255),
            FloatColumn("PreviousRent"),
            FlagColumn("AreasAgreed"),
            FlagColumn("AnalysisAgreed"),
            TextColumn("SurveyorCode", 15),
            TextColumn("Description", 50),
            FloatColumn("FitOutAllowance"),
            FloatColumn("CapitalContribution"),
            IntegerColumn("RentFreeInMonths"),
            IntegerColumn("AmortisationPeriodInMonths"),
            IntegerColumn("AssumedRentFreeInMonths"),
            FloatColumn("EffectiveRent"),
            FlagColumn("MasterAnalysis"),
            FlagColumn("AreasLocked"),
            TextColumn("NetOrGross", 1),
            TextColumn("Source", 100),
            TextColumn("TransactionCode", 15),
            FlagColumn("IsBudgetRent"),
            FlagColumn("ShowRetailZones"),
            FlagColumn("ShowZoneAdjustments"),
            FlagColumn("ShowAncillary"),
            FlagColumn("ShowMiscIncome"),
            FlagColumn("ShowOverallAdjustments"),
            FlagColumn("ShowSpecification"),
            FlagColumn("LockITZA"),
            TextColumn("AccType", 15),
            Calculated(FloatColumn("cTotalGFArea")),
            TextColumn("PassingOrERV", 1),
            TextColumn("PropertyType", 50),
            TextColumn("TemplateCode", 30),
            Labelled(FloatColumn("FitOutMonths"), "Fit Out Months"),
            FlagColumn("FitOutPeriodExplicit"),
            FloatColumn("RentFreeMonthsFloat"),
            FlagColumn("RoundITZA")};
}

QList<TRVXColumnDef> ZonesColumns()
{
    // Columns of the zones table, read by AccommodationCode and keyed on ZoneCode.
    // CalcGFDisabilities looks zones up by ZoneCode to name the zone that an individual
    // ground-floor adjustment applies to.
    return {TextColumn("AccommodationCode", 15),
            TextColumn("TenancyCode", 15),
            TextColumn("EstateCode", 15),
            TextColumn("ZoneName", 50),
            FloatColumn("ZoneSize"),
            FloatColumn("ZoneWeighting"),
            MemoColumn("Notes"),
            IntegerColumn("ZoneIndex"),
            TextColumn("ZoneCode", 15),
            FloatColumn("Adjustment"),
            TextColumn("AdjustmentBasis", 1),
            TextColumn("AdjustmentDescription", 100),
            Calculated(FloatColumn("DenominatorStandaloneOnly")),
            Calculated(FloatColumn("WeightedArea")),
            Calculated(FloatColumn("ZoneValue"))};
}

QList<TRVXColumnDef> AncillaryColumns()
{
    return {TextColumn("AccommodationCode", 15),
            TextColumn("TenancyCode", 15),
            TextColumn("EstateCode", 15),
            TextColumn("AncillaryName", 50),
            FloatColumn("AncillaryArea"),
            FloatColumn("AncillaryPSF"),
            MemoColumn("Notes"),
            IntegerColumn("AncillaryIndex"),
            TextColumn("AncillaryCode", 15),
            FloatColumn("CapitalRate"),
            FloatColumn("CapitalValue"),
            FloatColumn("Weighting"),
            FloatColumn("Adjustment"),
            TextColumn("AdjustmentBasis", 1),
            TextColumn("AdjustmentDescription", 100),
            TextColumn("Usage", 50),
            Calculated(FloatColumn("StandaloneValue")),
            Calculated(FloatColumn("FloorValue")),
            Calculated(FloatColumn("WeightingZoneA")),
            Calculated(FloatColumn("WeightingPercentage")),
            Calculated(TextColumn("RateOrWeightingDisplay", 15))};
}

// The ground-floor and other adjustment tables differ only in the order of their last two columns.
QList<TRVXColumnDef> DisabilitiesColumns(bool iGroundFloor)
{
    // Both adjustment tables share these first thirteen columns. AppliesToLabelStandalone is set
    // by CalcGFDisabilities or CalcOtherDisabilities when a row is posted, and DisabilityType
    // picks which label applies.
    QList<TRVXColumnDef> columns{TextColumn("EstateCode", 15),
                                 TextColumn("TenancyCode", 15),
                                 TextColumn("AccommodationCode", 15),
                                 TextColumn("DisabilityCode", 15),
                                 TextColumn("DisabilityType", 1),
                                 TextColumn("DisabilityDescription", 30),
                                 FloatColumn("DisabilityPercentage"),
                                 TextColumn("AdjustmentBasis", 1),
                                 TextColumn("IndividualAdjustmentID", 15),
                                 FloatColumn("DisabilityActualValue"),
                                 Calculated(TextColumn("AppliesToLabelStandalone", 30)),
                                 Calculated(FloatColumn("AdjustmentFraction")),
                                 Calculated(FloatColumn("AdjustmentAmount"))};
    const TRVXColumnDef value = Calculated(FloatColumn("ValueStandalone"));
    const TRVXColumnDef percent = Calculated(FloatColumn("AdjustmentPercentStandalone"));
    // The ground-floor list ends with ValueStandalone then AdjustmentPercentStandalone, and the
    // other list ends the opposite way, so the two tables hold these columns at swapped positions
    // 13 and 14, counting from zero.
    if (iGroundFloor)
        columns << value << percent;
    else
        columns << percent << value;
    return columns;
}

// Columns of the specifications table, read by AccommodationCode and keyed on SpecCode.
QList<TRVXColumnDef> SpecificationsColumns()
{
    return {TextColumn("SpecCode", 15),       TextColumn("AccommodationCode", 15), TextColumn("SpecTypeCode", 15),
            TextColumn("Specification", 100), TextColumn("Description", 500),      IntegerColumn("SortIndex")};
}

QList<TRVXColumnDef> MiscIncomeColumns()
{
    // Columns of the other-income table, keyed on AccMiscCode. CalcOtherDisabilities finds a row
    // here by AccMiscCode and uses its Description to label adjustments of types M and N.
    return {TextColumn("AccMiscCode", 15), TextColumn("AccommodationCode", 15), TextColumn("Description", 100),
            FloatColumn("Rent")};
}

QList<TRVXColumnDef> EventsForTenancyColumns()
{
    // Columns of the tenancy events table, read by TenancyCode and declared with no key column.
    // The Labelled columns carry captions, and names such as Estatecode and Newrent keep their
    // spelling as they stand.
    return {Labelled(DateTimeColumn("EventDate"), "Date"),
            Labelled(TextColumn("EventType", 15), "Type"),
            TextColumn("EventCode", 15),
            TextColumn("Estatecode", 15),
            TextColumn("Tenancycode", 15),
            FloatColumn("Newrent"),
            MemoColumn("Notes"),
            FlagColumn("Completed"),
            DateTimeColumn("DateCompleted"),
            TextColumn("LandlordAgentCode", 15),
            TextColumn("TenantAgentCode", 15),
            FlagColumn("TenantInHouse"),
            FlagColumn("LandlordInHouse"),
            TextColumn("FutureBusinessStatus", 30),
            TextColumn("FutureBusinessAssignedTo", 15),
            MemoColumn("FutureBusinessNotes"),
            FlagColumn("ClientAware"),
            IntegerColumn("JobCount"),
            TextColumn("PredictedStatusCode", 15),
            DateTimeColumn("InstructionDate"),
            DateTimeColumn("EstimatedVoid"),
            DateTimeColumn("S25Instructed"),
            DateTimeColumn("S25NoticeServed"),
            DateTimeColumn("NoticeServedExpiry"),
            FlagColumn("ReportRequired"),
            FlagColumn("NoticeToBreak"),
            DateTimeColumn("SubmittedDate"),
            FloatColumn("TargetRent"),
            DateTimeColumn("AgreedDate"),
            DateTimeColumn("S25Extension"),
            TextColumn("ReportCategory", 50),
            TextColumn("EventExternalReference", 50),
            TextColumn("ExternalStatus", 50),
            TextColumn("ExternalNotes", 100),
            DateTimeColumn("AuthorisationDate"),
            Labelled(FloatColumn("ZoneARate"), "Zone A Rate")};
}

// Declares the key column, the provider name and the query parameter of a table.
void Bind(TRVXDataTable& ioTable, const QString& iKey, const QString& iProviderName, const QString& iParam)
{
    // An empty key, as given for the events, estate data, company name and master analysis tables,
    // leaves the table with no key column declared.
    if (!iKey.isEmpty())
        ioTable.SetKeyColumn(iKey);
    // The provider name is set even when it is empty, as it is for the key report table.
    // BindToProviders later asks for a provider by this name.
    ioTable.SetProviderName(iProviderName);
    // Only the key report table passes no parameter. Every other table declares the one its query
    // is run with.
    if (!iParam.isEmpty())
        ioTable.DeclareParam(iParam);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TdmdSWC::TdmdSWC(QObject* AOwner)
    : QObject(AOwner), cdKeyReportData("cdKeyReportData", KeyReportColumns()),
      cdAccTransactions("cdAccTransactions", AccTransactionsColumns()), cdAccMaster("cdAccMaster", AccMasterColumns()),
      cdZones("cdZones", ZonesColumns()), cdAncillary("cdAncillary", AncillaryColumns()),
      cdGFDisabilities("cdGFDisabilities", DisabilitiesColumns(true)),
      cdSpecifications("cdSpecifications", SpecificationsColumns()),
      cdOtherDisabilities("cdOtherDisabilities", DisabilitiesColumns(false)),
      cdMiscIncome("cdMiscIncome", MiscIncomeColumns()),
      cdEventsForTenancy("cdEventsForTenancy", EventsForTenancyColumns()),
      cdEstateData("cdEstateData", EstateDataColumns()),
      cdCompanyName("cdCompanyName", {TextColumn("CompanyName", 100)}),
      cdMasterAnalysis("cdMasterAnalysis", {TextColumn("AccommodationCode", 15)}),
      fTransactionManager(std::make_unique<TRVXAccTransactionManager>()), fInstanceID(MakeTimeStampedID(4))
{
    // Tables are bound before the defaults are registered. The child-row default reads each
    // table's key column, which DeclareTables declares, to know which column receives the new ID.
    DeclareTables();
    SetNewRowDefaults();
    SetCalculationHandlers();
}

TdmdSWC::~TdmdSWC()
{
    // Destroys the transaction manager in the destructor body, which runs before any of the member
    // tables are destroyed.
    fTransactionManager.reset();
}

void TdmdSWC::DeclareTables()
{
    // The key report table gets only its key. MoveToAnalysisRecord later filters it by ID to an
    // analysis code.
    Bind(cdKeyReportData, "ID", QString(), QString());
    // The transaction table's query parameter has the same name as its key column.
    Bind(cdAccTransactions, "TransactionCode", "prAccTransactions", "TransactionCode");
    // The database's parameter of the analysis query is spelled without the second m.
    Bind(cdAccMaster, "AccommodationCode", "prAccMaster", "AccomodationCode");
    // All six child tables of an analysis take AccommodationCode as their parameter.
    // OpenAnalysisDatasets sets it to the current analysis code before opening them.
    Bind(cdZones, "ZoneCode", "prZones", "AccommodationCode");
    Bind(cdAncillary, "AncillaryCode", "prAncillary", "AccommodationCode");
    Bind(cdGFDisabilities, "DisabilityCode", "prGFDis", "AccommodationCode");
    Bind(cdSpecifications, "SpecCode", "prSpec", "AccommodationCode");
    Bind(cdOtherDisabilities, "DisabilityCode", "prOtherDis", "AccommodationCode");
    Bind(cdMiscIncome, "AccMiscCode", "prMisc", "AccommodationCode");
    // These four tables have no key. They take TenancyCode as their parameter, or CompanyCode for
    // the company name table.
    Bind(cdEventsForTenancy, QString(), "prEvents", "TenancyCode");
    Bind(cdEstateData, QString(), "prEstateData", "TenancyCode");
    Bind(cdCompanyName, QString(), "prCompanyName", "CompanyCode");
    Bind(cdMasterAnalysis, QString(), "prMasterAnalysis", "TenancyCode");
}

// All thirteen tables in one list, with the key report first. BindToProviders walks this list.
QList<TRVXDataTable*> TdmdSWC::AllTables()
{
    return {&cdKeyReportData,  &cdAccTransactions, &cdAccMaster,         &cdZones,      &cdAncillary,
            &cdGFDisabilities, &cdSpecifications,  &cdOtherDisabilities, &cdMiscIncome, &cdEventsForTenancy,
            &cdEstateData,     &cdCompanyName,     &cdMasterAnalysis};
}

// Pairs a role name with its table for report output. It covers ten of the tables; the events,
// company name and master analysis tables are left out.
QList<TSWCTableRole> TdmdSWC::ReportPipelines()
{
    return {{"KeyData", &cdKeyReportData},
            {"Transaction", &cdAccTransactions},
            {"Analysis", &cdAccMaster},
            {"Zones", &cdZones},
            {"Ancillary", &cdAncillary},
            {"GroundFloorAdjustments", &cdGFDisabilities},
            {"Specifications", &cdSpecifications},
            {"OtherAdjustments", &cdOtherDisabilities},
            {"OtherIncome", &cdMiscIncome},
            {"EstateData", &cdEstateData}};
}

// The six tables used for Excel ranges. Some role names differ from ReportPipelines, for example
// GFAdjustments against GroundFloorAdjustments.
QList<TSWCTableRole> TdmdSWC::ExcelRanges()
{
    return {{"KeyData", &cdKeyReportData},
            {"Zones", &cdZones},
            {"Ancillary", &cdAncillary},
            {"GFAdjustments", &cdGFDisabilities},
            {"OtherAdjustments", &cdOtherDisabilities},
            {"OtherIncome", &cdMiscIncome}};
}

// Gives every table except the key report whatever iProviderFor returns for the table's
// ProviderName. A null return is stored as it is, so that table has no provider and cp_SaveDataset
// then sends nothing for it.
void TdmdSWC::BindToProviders(const std::function<TRVXDataProvider*(const QString& iProviderName)>& iProviderFor)
{
    // Only the transaction and events tables are closed before the swap. The other tables keep
    // whatever open state they had while their provider changes.
    cdAccTransactions.Close();
    cdEventsForTenancy.Close();
    for (TRVXDataTable* table : AllTables()) {
        if (table != &cdKeyReportData)
            table->SetProvider(iProviderFor(table->ProviderName()));
    }
}

// ---------------------------------------------------------------------------------------------
// New-row defaults: the codes of a new row are filled before any other column

void TdmdSWC::SetNewRowDefaults()
{
    // A new transaction row gets a fresh time-stamped code plus the module's current estate,
    // tenancy and print order. So fEstateCode, fTenancyCode and fPrintOrder must be set before a
    // transaction row is appended.
    cdAccTransactions.SetOnNewRecord([this](TRVXDataTable& t) {
        t.SetText("TransactionCode", MakeTimeStampedID(4));
        t.SetText("EstateCode", fEstateCode);
        t.SetText("TenancyCode", fTenancyCode);
        t.SetFloat("PrintOrder", fPrintOrder);
    });
    cdAccMaster.SetOnNewRecord([this](TRVXDataTable& t) {
        // The new analysis takes the code of whichever transaction row is current, so
        // cdAccTransactions has to be positioned on the parent transaction before an analysis row
        // is added.
        t.SetText("TransactionCode", cdAccTransactions.AsText("TransactionCode"));
        t.SetText("AccommodationCode", MakeTimeStampedID(4));
    });
    // A child row belongs to the current analysis row, which may itself still be being added.
    const auto childDefaults = [this](TRVXDataTable& t) {
        // The parent code is set first, from the current analysis row. Then the table's own
        // declared key column (ZoneCode, AncillaryCode, DisabilityCode, SpecCode or AccMiscCode)
        // gets a fresh time-stamped ID.
        t.SetText("AccommodationCode", cdAccMaster.AsText("AccommodationCode"));
        t.SetText(t.KeyColumn(), MakeTimeStampedID(4));
    };
    // One lambda serves all six child tables, because between them only the key column name
    // differs, and it is read from the table.
    for (TRVXDataTable* table :
         {&cdZones, &cdAncillary, &cdGFDisabilities, &cdOtherDisabilities, &cdSpecifications, &cdMiscIncome})
        table->SetOnNewRecord(childDefaults);
}

// ---------------------------------------------------------------------------------------------
// Calculation handlers: run when a row whose stored columns changed is posted

void TdmdSWC::SetCalculationHandlers()
{
    // Only these four tables get calculation handlers. Each lambda ignores its table argument and
    // calls a member method that works on the named member table.
    cdKeyReportData.SetOnCalcFields([this](TRVXDataTable&) { CalcKeyReportData(); });
    cdAccTransactions.SetOnCalcFields([this](TRVXDataTable&) { CalcAccTransactions(); });
    cdGFDisabilities.SetOnCalcFields([this](TRVXDataTable&) { CalcGFDisabilities(); });
    cdOtherDisabilities.SetOnCalcFields([this](TRVXDataTable&) { CalcOtherDisabilities(); });
}

void TdmdSWC::CalcKeyReportData()
{
    // TransactionTypeDisplay starts as a copy of TransactionType. Only a type beginning with LEASE
    // START, in any letter case, is shown as Letting: "Lease start (new)" becomes Letting, while
    // "Rent Review" is shown unchanged.
    const QString type = cdKeyReportData.AsText("TransactionType");
    cdKeyReportData.SetText("TransactionTypeDisplay", type);
    if (type.toUpper().startsWith(u"LEASE START"))
        cdKeyReportData.SetText("TransactionTypeDisplay", QStringLiteral("Letting"));
}

void TdmdSWC::CalcAccTransactions()
{
    // Outside database mode the two name columns are not touched, so they keep whatever they
    // already held.
    if (fShopwiseMode != swcmDB)
        return;
    // Each posted row costs two GetCompanyName lookups, one per at-that-time company code.
    cdAccTransactions.SetText("LandlordAtTimeName", GetCompanyName(cdAccTransactions.AsText("LandlordAtThatTimeCode")));
    cdAccTransactions.SetText("TenantAtTimeName", GetCompanyName(cdAccTransactions.AsText("TenantAtThatTimeCode")));
}

void TdmdSWC::CalcGFDisabilities()
{
    TRVXDataTable& t = cdGFDisabilities;
    // With an individual adjustment ID, the label is the ZoneName of the zone found by that
    // ZoneCode. If the zones table is closed or no zone matches, the label is left as it was.
    const QString individual = t.AsText("IndividualAdjustmentID");
    if (!individual.isEmpty()) {
        if (cdZones.Active() && cdZones.Locate("ZoneCode", individual))
            t.SetText("AppliesToLabelStandalone", cdZones.AsText("ZoneName"));
    } else if (t.AsText("DisabilityType") != u"P") {
        // This is reached only for rows with no individual ID and a type other than P. A type-P
        // row with no ID keeps its label unchanged.
        t.SetText("AppliesToLabelStandalone", QStringLiteral("All Ground Floor"));
    }
}

void TdmdSWC::CalcOtherDisabilities()
{
    TRVXDataTable& t = cdOtherDisabilities;
    const QString type = t.AsText("DisabilityType");
    const QString individual = t.AsText("IndividualAdjustmentID");
    if (type == u"M" || type == u"N") {
        if (cdMiscIncome.Active() && cdMiscIncome.Locate("AccMiscCode", individual))
            t.SetText("AppliesToLabelStandalone", cdMiscIncome.AsText("Description"));
    }
    if ((type == u"I" || type == u"J") && cdAncillary.Active()) {
        if (cdAncillary.Locate("AncillaryCode", individual))
            t.SetText("AppliesToLabelStandalone", cdAncillary.AsText("AncillaryName"));
    }
    if (type == u"K" || type == u"L")
        t.SetText("AppliesToLabelStandalone", QStringLiteral("All Other Income"));
    // C and D read AccType from the current analysis row: Z gives All Ancillary, and any other
    // value gives All Areas.
    if (type == u"C" || type == u"D")
        t.SetText("AppliesToLabelStandalone", cdAccMaster.AsText("AccType") == u"Z" ? QStringLiteral("All Ancillary")
                                                                                    : QStringLiteral("All Areas"));
    if (type == u"E" || type == u"F")
        t.SetText("AppliesToLabelStandalone", QStringLiteral("Overall excl. GF Adj"));
}

// ---------------------------------------------------------------------------------------------
// Housekeeping

void TdmdSWC::ClearFilters()
{
    // Only the transaction, analysis and key report tables are unfiltered here, clearing both the
    // flag and the filter text. The child tables are not touched.
    for (TRVXDataTable* table : {&cdAccTransactions, &cdAccMaster, &cdKeyReportData}) {
        table->SetFiltered(false);
        table->SetFilter(QString());
    }
}

namespace {

// A value in single quotes, each quote inside it doubled.
QString Quoted(const QString& iValue)
{
    // Doubling each quote keeps a value such as O'Neil from ending the literal early: it becomes
    // 'O''Neil'.
    QString inner = iValue;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

void FilterTo(TRVXDataTable& ioTable, const QString& iColumn, const QString& iValue)
{
    // The filter text has the form column=value, for example TransactionCode='T1'. It is set
    // before filtering is switched on.
    ioTable.SetFilter(iColumn + u'=' + Quoted(iValue));
    ioTable.SetFiltered(true);
}

} // namespace

void TdmdSWC::MoveToAnalysisRecord(const QString& iTransactionCode, const QString& iAnalysisCode)
{
    // Filters left by an earlier move are cleared first, then each of the three tables is narrowed
    // to one code. The key report is matched by its ID column against the analysis code.
    ClearFilters();
    FilterTo(cdAccTransactions, QStringLiteral("TransactionCode"), iTransactionCode);
    FilterTo(cdAccMaster, QStringLiteral("AccommodationCode"), iAnalysisCode);
    FilterTo(cdKeyReportData, QStringLiteral("ID"), iAnalysisCode);
}

void TdmdSWC::DisableAllDatasetControls()
{
    // Covers eight tables: the transaction, analysis and six child tables. The key report and the
    // tenancy-level tables are left as they are, and EnableAllDatasetControls walks the same
    // eight.
    for (TRVXDataTable* table : {&cdAccTransactions, &cdAccMaster, &cdZones, &cdAncillary, &cdMiscIncome,
                                 &cdSpecifications, &cdOtherDisabilities, &cdGFDisabilities})
        table->DisableControls();
}

void TdmdSWC::EnableAllDatasetControls()
{
    for (TRVXDataTable* table : {&cdAccTransactions, &cdAccMaster, &cdZones, &cdAncillary, &cdMiscIncome,
                                 &cdSpecifications, &cdOtherDisabilities, &cdGFDisabilities})
        table->EnableControls();
}

void TdmdSWC::CreateEmptyAnalysisDatasets()
{
    // The analysis table and its six children are each closed and reopened empty with their
    // declared columns. The transaction and key report tables are left alone.
    for (TRVXDataTable* table : {&cdAccMaster, &cdZones, &cdAncillary, &cdGFDisabilities, &cdOtherDisabilities,
                                 &cdSpecifications, &cdMiscIncome})
        TdmdCDSUtils::cp_CloseAndCreateDataset(*table);
}

void TdmdSWC::EmptyAnalysisDatasets()
{
    // An open zones table is taken to mean the child tables are open, so their rows are deleted in
    // place; otherwise all seven analysis tables are recreated empty. The analysis table keeps its
    // rows in the first branch but is emptied in the second.
    if (cdZones.Active()) {
        for (TRVXDataTable* table :
             {&cdZones, &cdGFDisabilities, &cdAncillary, &cdOtherDisabilities, &cdMiscIncome, &cdSpecifications})
            table->DeleteAllRecords();
    } else {
        CreateEmptyAnalysisDatasets();
    }
    // The key report table is closed in both branches.
    cdKeyReportData.Close();
}

void TdmdSWC::CloseAnalysisDatasets()
{
    // Closes only the six child tables; the analysis table stays open.
    for (TRVXDataTable* table :
         {&cdZones, &cdAncillary, &cdGFDisabilities, &cdSpecifications, &cdOtherDisabilities, &cdMiscIncome})
        table->Close();
}

void TdmdSWC::OpenAnalysisDatasets()
{
    // Closing first means that when no analysis is open, or its code is empty, the children stay
    // closed instead of still showing the previous analysis's rows.
    CloseAnalysisDatasets();
    if (!cdAccMaster.Active())
        return;
    const QString code = cdAccMaster.AsText("AccommodationCode");
    if (code.isEmpty())
        return;
    for (TRVXDataTable* table :
         {&cdZones, &cdAncillary, &cdGFDisabilities, &cdSpecifications, &cdOtherDisabilities, &cdMiscIncome}) {
        // Each child is read for the current analysis row's code, so cdAccMaster must be
        // positioned on that row before this call.
        table->SetParam("AccommodationCode", code);
        table->Open();
    }
}

// ---------------------------------------------------------------------------------------------
// Code tables

QString GetEDCodeFromFloorType(TRVXAccFloorType iFloorType)
{
    // Maps the floor type to its one-letter code: net internal gives N, gross internal G and gross
    // external E. A value outside these three gives an empty string.
    switch (iFloorType) {
    case aftNetInt:
        return QStringLiteral("N");
    case aftGrossInt:
        return QStringLiteral("G");
    case aftGrossExt:
        return QStringLiteral("E");
    }
    return QString();
}

TRVXAccFloorType GetFloorTypeFromEDCode(const QString& iCode, TRVXAccFloorType iUnchanged)
{
    // The code is compared in upper case, so g and G both give aftGrossInt. Any other code,
    // including an empty one, returns iUnchanged, so the caller's current type stands.
    const QString code = iCode.toUpper();
    if (code == u"G")
        return aftGrossInt;
    if (code == u"N")
        return aftNetInt;
    if (code == u"E")
        return aftGrossExt;
    return iUnchanged;
}

QString GetEDCodeFromReviewClause(TRVXAccReviewClause iReviewClause)
{
    // Shell gives S and fitted gives F. arcUnknown, like any other value, gives an empty string.
    switch (iReviewClause) {
    case arcShell:
        return QStringLiteral("S");
    case arcFitted:
        return QStringLiteral("F");
    case arcUnknown:
        break;
    }
    return QString();
}

TRVXAccReviewClause GetReviewClauseFromEDCode(const QString& iCode)
{
    // This is case-insensitive like the floor-type mapping, but it has no fallback argument: any
    // code other than F or S gives arcUnknown.
    const QString code = iCode.toUpper();
    if (code == u"F")
        return arcFitted;
    if (code == u"S")
        return arcShell;
    return arcUnknown;
}

bool IsGroundFloorEDAdjustmentCode(const QString& iCode)
{
    // Unlike the From mappings, this test is case-sensitive: A gives true but a gives false.
    return iCode == u"A" || iCode == u"B" || iCode == u"G" || iCode == u"H" || iCode == u"P";
}

QString FloorTypeReportText(TRVXAccFloorType iFloorType)
{
    // A value outside the three floor types gives an empty string.
    switch (iFloorType) {
    case aftNetInt:
        return QStringLiteral("Net Internal Areas");
    case aftGrossInt:
        return QStringLiteral("Gross Internal Areas");
    case aftGrossExt:
        return QStringLiteral("Gross External Areas");
    }
    return QString();
}

QString ReviewClauseReportText(TRVXAccReviewClause iReviewClause)
{
    switch (iReviewClause) {
    case arcShell:
        return QStringLiteral("Shell");
    case arcFitted:
        return QStringLiteral("Fitted");
    case arcUnknown:
        break;
    }
    // Unlike FloorTypeReportText, an unknown clause prints as Unknown rather than as an empty
    // string.
    return QStringLiteral("Unknown");
}

namespace {

// Two sections separated by a semicolon, the second used for negative values. Both carry a pound
// sign, grouping and two decimals.
const QString kReportRateFormat = QStringLiteral("£###,##0.00;-£###,##0.00");

// The general number form with at most 12 significant digits, in the user's locale.
QString GeneralNumber12(double iValue)
{
    // The default QLocale supplies the decimal separator and grouping is turned off. In a locale
    // with a decimal point, 1234.5 prints as 1234.5 with no group separator, and one third prints
    // to 12 significant digits as 0.333333333333.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(iValue, 'g', 12);
}

} // namespace

QString RateOrWeightingDisplay(const TRVXAncillaryAccommodation& iArea, TRVXAccommodationType iModel)
{
    // Pounds as the reports print rates, whatever the user's own currency symbol.
    if (iArea.UseOtherRate())
        return FormatFloat(kReportRateFormat, iArea.OtherRate());
    // For a zoned model the text is A/ followed by the denominator, cut to seven characters: 2
    // gives A/2, while 3.14159 gives A/3.141.
    if (iModel == accZoned)
        return (QStringLiteral("A/") + GeneralNumber12(iArea.Denominator())).left(7);
    // Otherwise the text is the percentage weighting with a percent sign, so 25 gives 25%.
    return GeneralNumber12(iArea.PercentageWeighting()) + u'%';
}

QString BasicRateDisplay(const TRVXBasicAccommodation& iArea)
{
    // Always shows the other rate, in the same pound format that RateOrWeightingDisplay uses for
    // an area with its own rate.
    return FormatFloat(kReportRateFormat, iArea.OtherRate());
}
