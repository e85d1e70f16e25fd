#pragma once

// The analysis data module: in-memory tables that present an analysis (and, in database mode, the
// transactions of one tenancy) as flat rows for reports, the Excel export and the database, with
// the conversion between the model and the tables and the one-row key report table.

#include "analysis/RVXAccTransaction.h"
#include "data/RVXDataTable.h"

#include <QObject>

#include <functional>
#include <memory>

// Where the tables come from: the property database, or an analysis held by the caller.
enum TShopwiseMode
{
    swcmDB,
    swcmStandAlone
};

// A proposed update of the tenancy from an analysis.
struct TUpdateFromAccomRecord
{
    bool Successful = false;  // the record was filled
    bool UpdateEvent = false; // the caller chose to update or add the tenancy event
    QString EventCode;        // the matching existing event, empty when a new one is to be added
    QString EventType;
    TDateTime EventDate = 0;
    bool UpdateRate = false;
    double ZoneARate = 0;
    QString RateLabel;
    bool UpdateRent = false;
    double ERVSay = 0;
    bool UpdateArea = false;
    double CurrentArea = 0;
    QString Message; // the confirmation question shown to the user
};

using TUpdateFromAccomEvent = std::function<void(TUpdateFromAccomRecord iRec)>;
using TAccHasAnalysisEvent = std::function<void(bool iHasAnalysis)>;

// A report pipeline or an Excel range, and the table it reads.
struct TSWCTableRole
{
    QString Name;
    TRVXDataTable* Table = nullptr;
};

class TdmdSWC : public QObject
{
    Q_OBJECT

public:
    explicit TdmdSWC(QObject* AOwner = nullptr);
    ~TdmdSWC() override;

    // The tables, in the order they are listed and printed.
    TRVXDataTable cdKeyReportData;
    TRVXDataTable cdAccTransactions;
    TRVXDataTable cdAccMaster;
    TRVXDataTable cdZones;
    TRVXDataTable cdAncillary;
    TRVXDataTable cdGFDisabilities;
    TRVXDataTable cdSpecifications;
    TRVXDataTable cdOtherDisabilities;
    TRVXDataTable cdMiscIncome;
    TRVXDataTable cdEventsForTenancy;
    TRVXDataTable cdEstateData;
    TRVXDataTable cdCompanyName;
    TRVXDataTable cdMasterAnalysis;

    QList<TRVXDataTable*> AllTables();
    QList<TSWCTableRole> ReportPipelines();
    QList<TSWCTableRole> ExcelRanges();

    // Binds every table but the key report table to the provider of its provider name (null for
    // none), and closes the transaction and event tables; database mode uses it once at creation.
    void BindToProviders(const std::function<TRVXDataProvider*(const QString& iProviderName)>& iProviderFor);

    // --- mode and state ---
    TShopwiseMode ShopwiseMode() const { return fShopwiseMode; }
    void SetShopwiseMode(TShopwiseMode Value) { fShopwiseMode = Value; }
    QString InstanceID() const { return fInstanceID; }
    void SetInstanceID(const QString& Value) { fInstanceID = Value; }
    QString CompanyName() const { return fCompanyName; }
    void SetCompanyName(const QString& Value) { fCompanyName = Value; }
    QString ThisCompanyCode() const { return fThisCompanyCode; }
    void SetThisCompanyCode(const QString& Value) { fThisCompanyCode = Value; }
    TRVXAccTransactionManager* TransactionManager() const { return fTransactionManager.get(); }
    QString EstateCode() const { return fEstateCode; }
    QString TenancyCode() const { return fTenancyCode; }
    double PrintOrder() const { return fPrintOrder; }
    bool GetKeyData() const { return fGetKeyData; }
    const TUpdateFromAccomEvent& OnUpdateFromAccom() const { return fOnUpdateFromAccom; }
    void SetOnUpdateFromAccom(TUpdateFromAccomEvent Handler) { fOnUpdateFromAccom = std::move(Handler); }
    const TAccHasAnalysisEvent& OnHasAnalysis() const { return fOnHasAnalysis; }
    void SetOnHasAnalysis(TAccHasAnalysisEvent Handler) { fOnHasAnalysis = std::move(Handler); }

    // --- housekeeping ---
    void ClearFilters();
    // Filters the transaction, analysis and key report tables to one transaction and analysis.
    void MoveToAnalysisRecord(const QString& iTransactionCode, const QString& iAnalysisCode);
    void DisableAllDatasetControls();
    void EnableAllDatasetControls();
    void CreateEmptyAnalysisDatasets();
    // Deletes every child row, or creates the analysis tables empty when they were never opened;
    // then closes the key report table.
    void EmptyAnalysisDatasets();
    void CloseAnalysisDatasets();
    // Reopens the six child tables for the current analysis row (tables bound to a database).
    void OpenAnalysisDatasets();

    // --- model to tables ---
    // Fills the analysis tables and the key report row from one analysis; null changes nothing.
    void PopulateDatasetsWithAnalysisForPrinting(TRVXAccommodationList* iAccList);
    // Writes every transaction of the transaction manager, with its analyses, into the tables.
    void ConvertTransactionManagerToDatasets(bool iGetKeyData, bool iSaveToDB);
    // Writes the analysis row (left open) and its child rows.
    void ConvertAnalysisToDatasets(TRVXAccommodationList& list);
    // Builds the one-row key report table: totals, incentive values and display texts.
    void PopulateKeyReportData(TRVXAccommodationList& list);

    // --- tables to model ---
    // Reads the current analysis row and its child rows into the analysis.
    void ConvertDatasetsToAnalysis(TRVXAccommodationList& list);

private:
    void DeclareTables();
    void SetNewRowDefaults();
    void SetCalculationHandlers();

    void CalcKeyReportData();
    void CalcAccTransactions();
    void CalcGFDisabilities();
    void CalcOtherDisabilities();

    void ConvertZonesToDataset(TRVXAccommodationList& list);
    void ConvertGFAdjustmentsToDataset(TRVXAccommodationList& list);
    void ConvertAncillaryToDataset(TRVXAccommodationList& list);
    void ConvertBasicToDataset(TRVXAccommodationList& list);
    void ConvertOtherAdjustmentsToDataset(TRVXAccommodationList& list);
    void ConvertOtherIncomeToDataset(TRVXAccommodationList& list);
    void ConvertSpecificationsToDataset(TRVXAccommodationList& list);
    void ConvertTransactionToDatasets(TRVXAccTransaction& transaction);
    void WriteEstateAndTenancyCodes(TRVXDataTable& ioTable);
    void WriteKeyReportDatabaseData(TRVXAccommodationList& list);

    void ConvertDatasetToZones(TRVXAccommodationList& list);
    void ConvertDatasetToGFAdjustments(TRVXAccommodationList& list);
    void ConvertDatasetToAncillary(TRVXAccommodationList& list);
    void ConvertDatasetToOtherAdjustments(TRVXAccommodationList& list);
    void ConvertDatasetToOtherIncome(TRVXAccommodationList& list);
    void ConvertDatasetToSpecifications(TRVXAccommodationList& list);
    // Calls iRead on each row of a child table that belongs to the current analysis row.
    void ForEachRowOfAnalysis(TRVXDataTable& ioTable, const std::function<void()>& iRead);

    TDateTime GetNextEventDateAfter(const QString& iKind, TDateTime iDate);
    QString GetCompanyName(const QString& iCompanyCode);

    std::unique_ptr<TRVXAccTransactionManager> fTransactionManager;
    QString fEstateCode;
    QString fTenancyCode;
    double fPrintOrder = 0;
    bool fGetKeyData = false;
    QString fCompanyName;
    QString fInstanceID;
    TUpdateFromAccomEvent fOnUpdateFromAccom;
    TAccHasAnalysisEvent fOnHasAnalysis;
    TShopwiseMode fShopwiseMode = swcmDB;
    QString fThisCompanyCode;
};

// --- code tables of the property database ---
QString GetEDCodeFromFloorType(TRVXAccFloorType iFloorType);
// "N", "G" or "E" (any case); any other code gives iUnchanged.
TRVXAccFloorType GetFloorTypeFromEDCode(const QString& iCode, TRVXAccFloorType iUnchanged);
QString GetEDCodeFromReviewClause(TRVXAccReviewClause iReviewClause);
TRVXAccReviewClause GetReviewClauseFromEDCode(const QString& iCode);
// The adjustment codes kept in the ground-floor adjustment table.
bool IsGroundFloorEDAdjustmentCode(const QString& iCode);
// The texts of the key report: "Net Internal Areas" ...; "Shell", "Fitted", "Unknown".
QString FloorTypeReportText(TRVXAccFloorType iFloorType);
QString ReviewClauseReportText(TRVXAccReviewClause iReviewClause);

// The Rate column of an area in the reports: its own rate in the currency format ("£12.50"),
// "A/" and its denominator in a zoned analysis ("A/3.333"), or its percentage ("50%").
QString RateOrWeightingDisplay(const TRVXAncillaryAccommodation& iArea, TRVXAccommodationType iModel);
