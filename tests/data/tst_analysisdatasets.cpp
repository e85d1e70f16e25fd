// The analysis data module: its tables as declared, new-row defaults, calculation handlers and
// housekeeping.

#include "data/dmCDSUtils.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"

#include <QTest>

namespace {

// Tests the analysis data module TdmdSWC without a database, by building a module per test
// function and driving its tables directly. Some tests pin the declared shape of each table:
// column names and order, widths, types, keys, provider names and parameters, report pipelines and
// Excel ranges. Others append and post rows to check the module's handlers: codes copied from
// parent rows, display labels settled on post, company names looked up through a provider,
// emptying, closing, filtering and nested control disabling. The helpers in the anonymous
// namespace collect column names, list the per-analysis child tables and open every table, and
// TCompanyProvider answers lookups from two fixed codes.
QStringList ColumnNames(const TRVXDataTable& iTable)
{
    QStringList names;
    for (const TRVXColumnDef& column : iTable.Columns())
        names << column.Name;
    return names;
}

// A provider standing in for the company view: the name of a code, or no row.
class TCompanyProvider : public TRVXDataProvider
{
public:
    // Answers a lookup from the table's CompanyCode parameter alone, whatever the table. A known
    // code yields one row of one column holding the company name, and any other code, empty
    // included, yields no rows, which the test expects to leave the looked-up name empty.
    QList<QVariantList> Fetch(const TRVXDataTable& iTable) override
    {
        const QString code = iTable.Param("CompanyCode").toString();
        if (code == u"LL01")
            return {{QStringLiteral("Northgate Estates")}};
        if (code == u"TT01")
            return {{QStringLiteral("Bright Fashions Ltd")}};
        return {};
    }
    // Writes are accepted and dropped, so posting rows against this provider changes nothing
    // outside the table.
    void ApplyChange(const TRVXDataTable&, const TRVXPendingChange&) override {}
};

// The six tables whose rows belong to an analysis row.
QList<TRVXDataTable*> ChildTables(TdmdSWC& ioModule)
{
    // The order matches the child section of the module's report pipelines, and the tests rely
    // only on every table here having an AccommodationCode column linking it to the analysis row.
    return {&ioModule.cdZones,          &ioModule.cdAncillary,
            &ioModule.cdGFDisabilities, &ioModule.cdOtherDisabilities,
            &ioModule.cdSpecifications, &ioModule.cdMiscIncome};
}

// Runs cp_CloseAndCreateDataset on each table in AllTables, not only the analysis ones, so the
// transaction and key report tables also end open and empty, as the filter test needs.
void OpenAllAnalysisTables(TdmdSWC& ioModule)
{
    for (TRVXDataTable* table : ioModule.AllTables())
        TdmdCDSUtils::cp_CloseAndCreateDataset(*table);
}

} // namespace

// Each slot builds its own TdmdSWC, so no table state carries from one test function to the next.
class TestAnalysisDatasets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdClosedInDatabaseMode()
    {
        TdmdSWC module;
        // A new module starts in database mode and owns a transaction manager, while every one of
        // its tables is still closed.
        QCOMPARE(module.ShopwiseMode(), swcmDB);
        // The instance ID has the 15-character length of a generated code, and a second module
        // must get a different one.
        QCOMPARE(module.InstanceID().size(), 15);
        QVERIFY(module.TransactionManager());
        for (TRVXDataTable* table : module.AllTables())
            QVERIFY2(!table->Active(), qPrintable(table->Name()));
        // The key report table comes first in AllTables, ahead of the transaction and analysis
        // tables.
        QCOMPARE(module.AllTables().first(), &module.cdKeyReportData);
        TdmdSWC second;
        QVERIFY(second.InstanceID() != module.InstanceID());
    }

    void keyReportColumnsInDeclaredOrder()
    {
        TdmdSWC module;
        const QStringList expected{"ID",
                                   "Town",
                                   "Address",
                                   "TransactionType",
                                   "TransactionDate",
                                   "Comments",
                                   "ZoneARate",
                                   "RentSay",
                                   "TotalITZAFigure",
                                   "ZoneARateNoIncentives",
                                   "RentFreeInMonths",
                                   "FitOutInMonths",
                                   "CapitalContribution",
                                   "FitOutAllowance",
                                   "AmortisationPeriodInMonths",
                                   "RentFreeInMonthsValue",
                                   "FitOutInMonthsValue",
                                   "CapitalContributionValue",
                                   "FitOutAllowanceValue",
                                   "LeaseStart",
                                   "LeaseEnd",
                                   "NextReviewAfterEvent",
                                   "NextBreakAfterEvent",
                                   "NameOfCompany",
                                   "LandT1954",
                                   "RepairTerms",
                                   "ReviewTerms",
                                   "BreakTerms",
                                   "UserClause",
                                   "InitialRentFree",
                                   "BreakNotice",
                                   "Specification",
                                   "UserPlanning",
                                   "Assignment",
                                   "Underletting",
                                   "Premium",
                                   "TenantType",
                                   "RPICap",
                                   "RPICollar",
                                   "LandlordAtThatTime",
                                   "TenantAtThatTime",
                                   "LandlordAgent",
                                   "TenantAgent",
                                   "PrimaryUse",
                                   "NewRent",
                                   "PreviousRent",
                                   "ReviewPatternYearly",
                                   "LeaseLengthYears",
                                   "TotalGroundFloorValue",
                                   "AnalysisDate",
                                   "TotalRent",
                                   "TransactionTypeDisplay",
                                   "FloorType",
                                   "ReviewClause",
                                   "DisclaimerText",
                                   "FloorTypeShortForm",
                                   "FitOutMonthsActual",
                                   "TotalRentBeforeIncentives",
                                   "TotalOfIncentives",
                                   "BreakWithOwnerName",
                                   "AreaUnit",
                                   "StraightLineNER"};
        // QCOMPARE on the whole list fails on any added, dropped or reordered column, so a change
        // to the table's declaration must be matched here.
        QCOMPARE(ColumnNames(module.cdKeyReportData), expected);
        const TRVXDataTable& key = module.cdKeyReportData;
        // Each column is fetched by name through ColumnIndex, so these checks hold wherever the
        // column sits in the declared order.
        QCOMPARE(key.Columns().at(key.ColumnIndex("FitOutInMonths")).Type, ctInteger);
        QCOMPARE(key.Columns().at(key.ColumnIndex("DisclaimerText")).Width, 300);
        QCOMPARE(key.Columns().at(key.ColumnIndex("TotalRent")).DisplayLabel(), QStringLiteral("Total Rent"));
        QCOMPARE(key.Columns().at(key.ColumnIndex("AnalysisDate")).DisplayLabel(), QStringLiteral("Analysis Date"));
        // TransactionTypeDisplay is calculated, filled from TransactionType when a row is posted,
        // as keyReportShowsLettingForALeaseStart checks.
        QVERIFY(key.Columns().at(key.ColumnIndex("TransactionTypeDisplay")).Calculated);
        QCOMPARE(key.KeyColumn(), QStringLiteral("ID"));
        QCOMPARE(key.ProviderName(), QString()); // never written to the database
    }

    void childTablesInDeclaredOrder()
    {
        TdmdSWC module;
        QCOMPARE(ColumnNames(module.cdZones),
                 QStringList({"AccommodationCode", "TenancyCode", "EstateCode", "ZoneName", "ZoneSize", "ZoneWeighting",
                              "Notes", "ZoneIndex", "ZoneCode", "Adjustment", "AdjustmentBasis",
                              "AdjustmentDescription", "DenominatorStandaloneOnly", "WeightedArea", "ZoneValue"}));
        QCOMPARE(ColumnNames(module.cdAncillary), QStringList({"AccommodationCode",
                                                               "TenancyCode",
                                                               "EstateCode",
                                                               "AncillaryName",
                                                               "AncillaryArea",
                                                               "AncillaryPSF",
                                                               "Notes",
                                                               "AncillaryIndex",
                                                               "AncillaryCode",
                                                               "CapitalRate",
                                                               "CapitalValue",
                                                               "Weighting",
                                                               "Adjustment",
                                                               "AdjustmentBasis",
                                                               "AdjustmentDescription",
                                                               "Usage",
                                                               "StandaloneValue",
                                                               "FloorValue",
                                                               "WeightingZoneA",
                                                               "WeightingPercentage",
                                                               "RateOrWeightingDisplay"}));
        // The thirteen columns shared by both adjustment tables, which differ only in their last
        // two.
        const QStringList disabilities{"EstateCode",
                                       "TenancyCode",
                                       "AccommodationCode",
                                       "DisabilityCode",
                                       "DisabilityType",
                                       "DisabilityDescription",
                                       "DisabilityPercentage",
                                       "AdjustmentBasis",
                                       "IndividualAdjustmentID",
                                       "DisabilityActualValue",
                                       "AppliesToLabelStandalone",
                                       "AdjustmentFraction",
                                       "AdjustmentAmount"};
        QCOMPARE(ColumnNames(module.cdGFDisabilities),
                 disabilities + QStringList({"ValueStandalone", "AdjustmentPercentStandalone"}));
        QCOMPARE(ColumnNames(module.cdOtherDisabilities),
                 disabilities + QStringList({"AdjustmentPercentStandalone", "ValueStandalone"}));
        QCOMPARE(ColumnNames(module.cdSpecifications), QStringList({"SpecCode", "AccommodationCode", "SpecTypeCode",
                                                                    "Specification", "Description", "SortIndex"}));
        QCOMPARE(ColumnNames(module.cdMiscIncome),
                 QStringList({"AccMiscCode", "AccommodationCode", "Description", "Rent"}));
        QCOMPARE(ColumnNames(module.cdCompanyName), QStringList({"CompanyName"}));
        QCOMPARE(ColumnNames(module.cdMasterAnalysis), QStringList({"AccommodationCode"}));
    }

    void tableSizesKeysAndBindings_data()
    {
        // One row per table: its name in the module, column count, key column (empty where the
        // table has none), provider name and the single parameter the provider is bound by.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("param");
        // The transaction table is bound by its own key, so it selects one transaction, while the
        // child tables are bound by the analysis code they share.
        QTest::newRow("transactions") << "cdAccTransactions" << 31 << "TransactionCode"
                                      << "prAccTransactions"
                                      << "TransactionCode";
        QTest::newRow("analyses") << "cdAccMaster" << 72 << "AccommodationCode"
                                  << "prAccMaster"
                                  << "AccomodationCode";
        QTest::newRow("zones") << "cdZones" << 15 << "ZoneCode"
                               << "prZones"
                               << "AccommodationCode";
        QTest::newRow("areas") << "cdAncillary" << 21 << "AncillaryCode"
                               << "prAncillary"
                               << "AccommodationCode";
        QTest::newRow("gf") << "cdGFDisabilities" << 15 << "DisabilityCode"
                            << "prGFDis"
                            << "AccommodationCode";
        QTest::newRow("specs") << "cdSpecifications" << 6 << "SpecCode"
                               << "prSpec"
                               << "AccommodationCode";
        QTest::newRow("other") << "cdOtherDisabilities" << 15 << "DisabilityCode"
                               << "prOtherDis"
                               << "AccommodationCode";
        QTest::newRow("income") << "cdMiscIncome" << 4 << "AccMiscCode"
                                << "prMisc"
                                << "AccommodationCode";
        // The events, estate, company and master tables are read-only lookups with no key column.
        QTest::newRow("events") << "cdEventsForTenancy" << 36 << ""
                                << "prEvents"
                                << "TenancyCode";
        QTest::newRow("estate") << "cdEstateData" << 366 << ""
                                << "prEstateData"
                                << "TenancyCode";
        QTest::newRow("company") << "cdCompanyName" << 1 << ""
                                 << "prCompanyName"
                                 << "CompanyCode";
        QTest::newRow("master") << "cdMasterAnalysis" << 1 << ""
                                << "prMasterAnalysis"
                                << "TenancyCode";
    }
    void tableSizesKeysAndBindings()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        QFETCH(QString, key);
        QFETCH(QString, provider);
        QFETCH(QString, param);
        TdmdSWC module;
        TRVXDataTable* found = nullptr;
        // Keeps the last table whose name matches; when none matches, found stays null and the
        // QVERIFY below fails the row.
        for (TRVXDataTable* t : module.AllTables())
            found = t->Name() == table ? t : found;
        QVERIFY(found);
        QCOMPARE(found->ColumnCount(), columns);
        QCOMPARE(found->KeyColumn(), key);
        QCOMPARE(found->ProviderName(), provider);
        // Each table is expected to take exactly one parameter, so a second parameter fails this
        // comparison.
        QCOMPARE(found->ParamNames(), QStringList{param});
        // Every key and linking code column is as wide as a generated code.
        for (const TRVXColumnDef& column : found->Columns()) {
            // Only text columns count; a code stored as another type is not checked. For the
            // analyses row, the width of AccommodationCode and TransactionCode must be 15, and
            // only TemplateCode may differ.
            if (column.Name.endsWith(u"Code") && column.Type == ctText)
                QVERIFY2(column.Width == 15 || column.Name == u"TemplateCode", qPrintable(column.Name));
        }
    }

    void analysisTableWidthsAndKinds()
    {
        TdmdSWC module;
        const TRVXDataTable& master = module.cdAccMaster;
        // Looks a column of the analysis table up by its name, so the checks below name columns
        // rather than positions.
        const auto column = [&master](const char* iName) { return master.Columns().at(master.ColumnIndex(iName)); };
        QCOMPARE(column("Description").Width, 50);
        // ReviewClause is a one-character column, unlike the descriptive text columns such as
        // Description at 50.
        QCOMPARE(column("ReviewClause").Width, 1);
        QCOMPARE(column("RentFreeInMonths").Type, ctInteger);
        QCOMPARE(column("RentFreeMonthsFloat").Type, ctFloat);
        QCOMPARE(column("LockITZA").Type, ctFlag);
        QCOMPARE(column("Notes").Type, ctMemo);
        QCOMPARE(column("AccommodationDate").Type, ctDateTime);
        QVERIFY(column("cTotalGFArea").Calculated);
        QCOMPARE(column("FitOutMonths").DisplayLabel(), QStringLiteral("Fit Out Months"));
        // Index 5 is DisabilityDescription, the sixth of the shared adjustment columns listed in
        // childTablesInDeclaredOrder.
        QCOMPARE(module.cdGFDisabilities.Columns().at(5).Width, 30);
        QCOMPARE(module.cdEventsForTenancy.Columns().at(0).DisplayLabel(), QStringLiteral("Date"));
        QCOMPARE(module.cdEstateData.Columns().first().Name, QStringLiteral("Town"));
        // The estate table's 366 columns are checked only at the ends and by the presence of
        // Planning_1.
        QCOMPARE(module.cdEstateData.Columns().last().Name, QStringLiteral("TenantName"));
        QVERIFY(module.cdEstateData.HasColumn("Planning_1"));
    }

    void pipelinesAndRanges()
    {
        TdmdSWC module;
        QStringList pipelines;
        // Each role is written as its name and table name, so both the role names and which table
        // fills each are pinned in order.
        for (const TSWCTableRole& role : module.ReportPipelines())
            pipelines << role.Name + u':' + role.Table->Name();
        QCOMPARE(pipelines,
                 QStringList({"KeyData:cdKeyReportData", "Transaction:cdAccTransactions", "Analysis:cdAccMaster",
                              "Zones:cdZones", "Ancillary:cdAncillary", "GroundFloorAdjustments:cdGFDisabilities",
                              "Specifications:cdSpecifications", "OtherAdjustments:cdOtherDisabilities",
                              "OtherIncome:cdMiscIncome", "EstateData:cdEstateData"}));
        QStringList ranges;
        for (const TSWCTableRole& role : module.ExcelRanges())
            ranges << role.Name + u':' + role.Table->Name();
        // The Excel ranges are a subset of the pipelines in the same order, without the
        // transaction, analysis, specification and estate tables, and the ground-floor role is
        // named GFAdjustments instead of GroundFloorAdjustments.
        QCOMPARE(ranges, QStringList({"KeyData:cdKeyReportData", "Zones:cdZones", "Ancillary:cdAncillary",
                                      "GFAdjustments:cdGFDisabilities", "OtherAdjustments:cdOtherDisabilities",
                                      "OtherIncome:cdMiscIncome"}));
    }

    void newRowsTakeCodesOfTheirParents()
    {
        TdmdSWC module;
        OpenAllAnalysisTables(module);
        // Appending a transaction row gives it a generated 15-character code, which the analysis
        // row appended next copies as its TransactionCode.
        module.cdAccTransactions.Append();
        const QString transactionCode = module.cdAccTransactions.AsText("TransactionCode");
        QCOMPARE(transactionCode.size(), 15);
        module.cdAccMaster.Append(); // still being added while its children are written
        QCOMPARE(module.cdAccMaster.AsText("TransactionCode"), transactionCode);
        const QString analysisCode = module.cdAccMaster.AsText("AccommodationCode");
        QCOMPARE(analysisCode.size(), 15);
        QVERIFY(analysisCode != transactionCode);
        // Each child row takes the AccommodationCode of the analysis row being appended and a
        // generated key of its own, and is posted so the next table's append starts cleanly.
        for (TRVXDataTable* child : ChildTables(module)) {
            child->Append();
            QCOMPARE(child->AsText("AccommodationCode"), analysisCode);
            QCOMPARE(child->AsText(child->KeyColumn()).size(), 15);
            child->Post();
        }
        // Without an open transaction table the analysis row has no transaction code.
        module.cdAccTransactions.Close();
        // With the transaction table closed, no transaction code is copied and TransactionCode
        // stays empty rather than keeping the earlier one.
        module.cdAccMaster.Append();
        QCOMPARE(module.cdAccMaster.AsText("TransactionCode"), QString());
    }

    void keyReportShowsLettingForALeaseStart_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("display");
        // The display reads Letting only when the type begins with lease start in any letter case,
        // as the upper-case row with a suffix shows; a row where the words come later, or an empty
        // type, keeps the type as it is.
        QTest::newRow("lease start") << "Lease Start"
                                     << "Letting";
        QTest::newRow("upper case") << "LEASE START (new)"
                                    << "Letting";
        QTest::newRow("lower case") << "lease start"
                                    << "Letting";
        QTest::newRow("renewal") << "Lease Renewal"
                                 << "Lease Renewal";
        QTest::newRow("not at the start") << "New Lease Start"
                                          << "New Lease Start";
        QTest::newRow("empty") << ""
                               << "";
    }
    void keyReportShowsLettingForALeaseStart()
    {
        QFETCH(QString, type);
        QFETCH(QString, display);
        TdmdSWC module;
        TRVXDataTable& key = module.cdKeyReportData;
        // The key report table has no provider, so CreateDataSet alone opens it in memory.
        key.CreateDataSet();
        key.Append();
        // ID is the key column, set so the row can be posted.
        key.SetText("ID", "X");
        key.SetText("TransactionType", type);
        key.Post();
        QCOMPARE(key.AsText("TransactionTypeDisplay"), display);
    }

    void groundFloorLabelsSettledOnPost_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("individual");
        QTest::addColumn<QString>("label");
        // Type codes A and B get All Ground Floor, and P keeps the label the user wrote. G takes
        // the name of the zone whose code it names, and H naming no zone keeps the written label.
        QTest::newRow("all ground floor") << "A"
                                          << ""
                                          << "All Ground Floor";
        QTest::newRow("positive all") << "B"
                                      << ""
                                      << "All Ground Floor";
        QTest::newRow("user worded keeps its label") << "P"
                                                     << ""
                                                     << "As written";
        QTest::newRow("one zone") << "G"
                                  << "zone-b-code"
                                  << "Zone B";
        QTest::newRow("unknown zone keeps its label") << "H"
                                                      << "NOSUCHZONE"
                                                      << "As written";
    }
    void groundFloorLabelsSettledOnPost()
    {
        QFETCH(QString, type);
        QFETCH(QString, individual);
        QFETCH(QString, label);
        TdmdSWC module;
        // Opens the analysis tables empty so zone rows can be added for the label lookup.
        module.CreateEmptyAnalysisDatasets();
        module.cdZones.Append();
        // The zone code is stored in upper case while the G row refers to it in lower case, so the
        // test expects the zone lookup to match regardless of letter case.
        module.cdZones.SetText("ZoneCode", "ZONE-B-CODE");
        module.cdZones.SetText("ZoneName", "Zone B");
        module.cdZones.Post();
        TRVXDataTable& gf = module.cdGFDisabilities;
        gf.Append();
        gf.SetText("AppliesToLabelStandalone", "As written");
        gf.SetText("IndividualAdjustmentID", individual);
        gf.SetText("DisabilityType", type);
        // The type is set after the label and individual ID, and the label is checked only after
        // Post, where the module settles it.
        gf.Post();
        QCOMPARE(gf.AsText("AppliesToLabelStandalone"), label);
    }

    void otherLabelsSettledOnPost_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("individual");
        QTest::addColumn<QString>("accType");
        QTest::addColumn<QString>("label");
        QTest::newRow("one income item") << "M"
                                         << "misc1"
                                         << "Z"
                                         << "Hoarding";
        QTest::newRow("income item not there") << "N"
                                               << "other"
                                               << "Z"
                                               << "As written";
        QTest::newRow("one area") << "J"
                                  << "ANC1"
                                  << "S"
                                  << "Basement";
        QTest::newRow("area not there") << "I"
                                        << "none"
                                        << "Z"
                                        << "As written";
        QTest::newRow("all other income") << "K"
                                          << ""
                                          << "Z"
                                          << "All Other Income";
        // The same code C reads All Ancillary for an analysis of AccType Z but All Areas for
        // AccType F, and D reads All Areas for AccType S, so the label depends on the analysis
        // row's type.
        QTest::newRow("all ancillary, zoned") << "C"
                                              << ""
                                              << "Z"
                                              << "All Ancillary";
        QTest::newRow("all areas, overall") << "D"
                                            << ""
                                            << "S"
                                            << "All Areas";
        QTest::newRow("all areas, offices") << "C"
                                            << ""
                                            << "F"
                                            << "All Areas";
        QTest::newRow("overall") << "E"
                                 << ""
                                 << "Z"
                                 << "Overall excl. GF Adj";
        QTest::newRow("overall positive") << "F"
                                          << ""
                                          << "A"
                                          << "Overall excl. GF Adj";
        QTest::newRow("overall and ground floor") << "O"
                                                  << ""
                                                  << "Z"
                                                  << "As written";
        QTest::newRow("user worded") << "Q"
                                     << ""
                                     << "Z"
                                     << "As written";
    }
    void otherLabelsSettledOnPost()
    {
        QFETCH(QString, type);
        QFETCH(QString, individual);
        QFETCH(QString, accType);
        QFETCH(QString, label);
        TdmdSWC module;
        module.CreateEmptyAnalysisDatasets();
        module.cdAccMaster.Append();
        // The analysis row is left unposted; its AccType is still read while the adjustment label
        // is settled.
        module.cdAccMaster.SetText("AccType", accType);
        module.cdMiscIncome.Append();
        module.cdMiscIncome.SetText("AccMiscCode", "MISC1");
        module.cdMiscIncome.SetText("Description", "Hoarding");
        module.cdMiscIncome.Post();
        module.cdAncillary.Append();
        module.cdAncillary.SetText("AncillaryCode", "ANC1");
        module.cdAncillary.SetText("AncillaryName", "Basement");
        module.cdAncillary.Post();
        TRVXDataTable& other = module.cdOtherDisabilities;
        other.Append();
        other.SetText("AppliesToLabelStandalone", "As written");
        other.SetText("IndividualAdjustmentID", individual);
        other.SetText("DisabilityType", type);
        other.Post();
        QCOMPARE(other.AsText("AppliesToLabelStandalone"), label);
    }

    void areaLookupOnlyWhileTheAreaTableIsOpen()
    {
        TdmdSWC module;
        module.CreateEmptyAnalysisDatasets();
        module.cdAncillary.Close();
        TRVXDataTable& other = module.cdOtherDisabilities;
        other.Append();
        other.SetText("AppliesToLabelStandalone", "As written");
        other.SetText("IndividualAdjustmentID", "ANC1");
        other.SetText("DisabilityType", "I");
        other.Post();
        QCOMPARE(other.AsText("AppliesToLabelStandalone"), QStringLiteral("As written"));
    }

    void transactionCompanyNamesOnlyInDatabaseMode()
    {
        TdmdSWC module;
        TCompanyProvider companies;
        // Only the company lookup gets a provider, and every other table is bound to none.
        module.BindToProviders([&companies](const QString& iName) -> TRVXDataProvider* {
            return iName == u"prCompanyName" ? &companies : nullptr;
        });
        QCOMPARE(module.cdCompanyName.Provider(), &companies);
        // The key report table has no provider name, so it stays unbound even though the factory
        // is called.
        QCOMPARE(module.cdKeyReportData.Provider(), nullptr);
        TRVXDataTable& t = module.cdAccTransactions;
        t.CreateDataSet();
        t.Append();
        t.SetText("LandlordAtThatTimeCode", "LL01");
        t.SetText("TenantAtThatTimeCode", "TT01");
        t.Post();
        // Posting a transaction looks up both codes through the company table's provider and
        // stores the names in the row.
        QCOMPARE(t.AsText("LandlordAtTimeName"), QStringLiteral("Northgate Estates"));
        QCOMPARE(t.AsText("TenantAtTimeName"), QStringLiteral("Bright Fashions Ltd"));
        // Editing to an unknown code and posting clears the tenant name to empty text, replacing
        // the earlier name.
        t.Edit();
        t.SetText("TenantAtThatTimeCode", "NOBODY");
        t.Post();
        QCOMPARE(t.AsText("TenantAtTimeName"), QString());

        // In stand-alone mode no lookup runs, so the name column is left null rather than set to
        // empty text.
        module.SetShopwiseMode(swcmStandAlone);
        t.Append();
        t.SetText("LandlordAtThatTimeCode", "LL01");
        t.Post();
        QVERIFY(t.IsNull("LandlordAtTimeName"));
    }

    void emptyingTablesThatWereNeverOpened()
    {
        TdmdSWC module;
        // The key report table is the only one open before emptying.
        module.cdKeyReportData.CreateDataSet();
        module.EmptyAnalysisDatasets();
        for (TRVXDataTable* table :
             {&module.cdAccMaster, &module.cdZones, &module.cdAncillary, &module.cdGFDisabilities,
              &module.cdOtherDisabilities, &module.cdSpecifications, &module.cdMiscIncome}) {
            // Emptying opens each of the seven analysis tables with no rows, whether or not it was
            // open before.
            QVERIFY2(table->Active(), qPrintable(table->Name()));
            QCOMPARE(table->RecordCount(), 0);
        }
        // The key report table, open beforehand, ends closed, and the transaction table is not
        // opened.
        QVERIFY(!module.cdKeyReportData.Active());
        QVERIFY(!module.cdAccTransactions.Active());
    }

    void emptyingOpenTablesDeletesTheirRows()
    {
        TdmdSWC module;
        module.CreateEmptyAnalysisDatasets();
        module.cdAccMaster.Append();
        // Each child gets two posted rows and one still being appended, so emptying must deal with
        // pending as well as posted rows.
        for (TRVXDataTable* child : ChildTables(module)) {
            child->Append();
            child->Post();
            child->Append();
            child->Post();
            child->Append(); // one still being added
        }
        // The analysis row is posted only after its children, so they took its code while it was
        // being added.
        module.cdAccMaster.Post();
        module.EmptyAnalysisDatasets();
        for (TRVXDataTable* child : ChildTables(module)) {
            QVERIFY2(child->Active() && child->IsEmpty(), qPrintable(child->Name()));
            QCOMPARE(child->ChangeCount(), 0); // rows never sent need no delete
        }
        // Emptying removes the child rows but keeps the analysis row itself.
        QCOMPARE(module.cdAccMaster.RecordCount(), 1);

        // Closing closes the child tables while the analysis table stays open.
        module.CloseAnalysisDatasets();
        QVERIFY(!module.cdZones.Active());
        QVERIFY(!module.cdMiscIncome.Active());
        QVERIFY(module.cdAccMaster.Active());
    }

    void filtersToOneAnalysisAndClears()
    {
        TdmdSWC module;
        OpenAllAnalysisTables(module);
        // The second code contains an apostrophe, to check that the filters quote it by doubling
        // it.
        for (const char* code : {"T1", "O'Brien"}) {
            module.cdAccTransactions.Append();
            module.cdAccTransactions.SetText("TransactionCode", code);
            module.cdAccTransactions.Post();
            module.cdAccMaster.Append();
            // Each analysis and key report row gets its transaction code with -A appended, so each
            // of the three tables holds one row per code.
            module.cdAccMaster.SetText("AccommodationCode", QString::fromLatin1(code) + "-A");
            module.cdAccMaster.Post();
            module.cdKeyReportData.Append();
            module.cdKeyReportData.SetText("ID", QString::fromLatin1(code) + "-A");
            module.cdKeyReportData.Post();
        }
        // Filters the transaction table by transaction code, and the analysis and key report
        // tables by analysis code, which leaves one row in each.
        module.MoveToAnalysisRecord("O'Brien", "O'Brien-A");
        QCOMPARE(module.cdAccTransactions.Filter(), QStringLiteral("TransactionCode='O''Brien'"));
        QCOMPARE(module.cdAccMaster.Filter(), QStringLiteral("AccommodationCode='O''Brien-A'"));
        QCOMPARE(module.cdKeyReportData.Filter(), QStringLiteral("ID='O''Brien-A'"));
        for (TRVXDataTable* table : {&module.cdAccTransactions, &module.cdAccMaster, &module.cdKeyReportData}) {
            QVERIFY(table->Filtered());
            QCOMPARE(table->RecordCount(), 1);
            QVERIFY(table->AsText(table->KeyColumn()).startsWith(u"O'Brien"));
        }
        // Clearing empties each filter string and brings back both rows of each table.
        module.ClearFilters();
        for (TRVXDataTable* table : {&module.cdAccTransactions, &module.cdAccMaster, &module.cdKeyReportData}) {
            QVERIFY(!table->Filtered());
            QCOMPARE(table->Filter(), QString());
            QCOMPARE(table->RecordCount(), 2);
        }
    }

    void datasetControlsNest()
    {
        TdmdSWC module;
        // Disabling twice and enabling once leaves the eight analysis and transaction tables
        // disabled, so the calls nest like a counter.
        module.DisableAllDatasetControls();
        module.DisableAllDatasetControls();
        module.EnableAllDatasetControls();
        for (TRVXDataTable* table :
             {&module.cdAccTransactions, &module.cdAccMaster, &module.cdZones, &module.cdAncillary,
              &module.cdMiscIncome, &module.cdSpecifications, &module.cdOtherDisabilities, &module.cdGFDisabilities})
            QVERIFY(table->ControlsDisabled());
        // The key report table is not among those affected by these calls.
        QVERIFY(!module.cdKeyReportData.ControlsDisabled());
        // The second enable balances the second disable and re-enables the tables.
        module.EnableAllDatasetControls();
        QVERIFY(!module.cdZones.ControlsDisabled());
    }

    void bindingClosesTransactionsAndEvents()
    {
        TdmdSWC module;
        module.cdAccTransactions.CreateDataSet();
        module.cdEventsForTenancy.CreateDataSet();
        module.cdZones.CreateDataSet();
        // Binding closes the open transaction and events tables even when every provider is null,
        // while the zone table stays open with its data.
        module.BindToProviders([](const QString&) -> TRVXDataProvider* { return nullptr; });
        QVERIFY(!module.cdAccTransactions.Active());
        QVERIFY(!module.cdEventsForTenancy.Active());
        QVERIFY(module.cdZones.Active());
    }
};

// QTEST_APPLESS_MAIN runs the slots without constructing an application object, so none of these
// tests may rely on one.
QTEST_APPLESS_MAIN(TestAnalysisDatasets)
#include "tst_analysisdatasets.moc"
