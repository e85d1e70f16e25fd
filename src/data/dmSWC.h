#pragma once

// The analysis data module: in-memory tables that present an analysis (and, in database mode, the
// transactions of one tenancy) as flat rows for reports, the Excel export and the database, with
// the conversion between the model and the tables and the one-row key report table.

#include "analysis/RVXAccTransaction.h"
#include "data/RVXDataTable.h"
#include "data/dmADOSWC.h"

#include <QObject>
#include <QSqlDatabase>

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
    // Database mode: creates the owned database module on the connection and binds every table but the
    // key report table to its providers.
    TdmdSWC(QObject* AOwner, const QSqlDatabase& iConnection);
    ~TdmdSWC() override;

    // The database module (null in stand-alone mode).
    TdmdADOSWC* DatabaseModule() const { return fADOModule.get(); }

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

    // --- database mode: reading a tenancy ---
    // Remembers the tenancy, opens its transactions, events and estate row, and when asked builds the
    // transaction manager from them. A failing transaction query raises its message with the codes.
    void MoveToTenancyRecord(const QString& iEstateCode, const QString& iTenancyCode, const QString& iUnitName,
                             double iPrintOrder, bool iConvertToTransactionManager);
    // The same, the estate code, unit name and print order taken from the tenancy's estate row.
    void MoveToTenancyRecord(const QString& iTenancyCode, bool iConvertToTransactionManager);
    void MoveToTransaction(const QString& iTransActCode);
    void MoveToAnalysis(const QString& iAnalysisCode);
    void GetEstateData(const QString& iTenancyCode, bool iSetTransManEstateData);
    void GetEventData(const QString& iTenancyCode);
    // The company's name, empty when there is none.
    QString GetCompanyName(const QString& iCompanyCode);
    void CloseRecord();
    void SetTransManEstateData();
    // A new transaction manager of the tenancy's transactions and their analyses (owned by the module).
    TRVXAccTransactionManager* GetNewTransactionManager();
    void ConvertDatasetsToTransactionManager();
    bool IsThereATransaction();
    bool AreAnyTransactionsInHouse();
    bool GetFirstUncompletedEvent();
    bool GetCurrentEvent();
    bool GetEventForDate(TDateTime iDate);
    void CancelChanges();

    // --- database mode: analyses ---
    // A new analysis read from the database; the caller owns it.
    std::unique_ptr<TRVXAccommodationList> GetAccListForAnalysisCode(const QString& iAnalysisCode, bool iGetKeyData);
    // A new transaction manager holding one transaction with the analysis read afresh; the caller owns it.
    std::unique_ptr<TRVXAccTransactionManager> GetSingleAnalysisToSend(const TRVXAccommodationList& iAnalysis);
    std::unique_ptr<TRVXAccommodationList> AddNewAnalysisForTransaction(const QString& iTransCode);
    // A copy of the tenancy's master analysis for the transaction, to be saved as new rows; without a
    // master, a new empty zoned analysis.
    std::unique_ptr<TRVXAccommodationList> AddAnalysisForTransactionFromMaster(const QString& iTransCode,
                                                                               const QString& iTenancyCode);

    // --- database mode: saving ---
    // Sends the analysis tables' pending changes, table by table; a row removed and added again under
    // its code is written as an update, or not at all when nothing of it changed. Inside a save's
    // transaction, the first error leaves the whole save unwritten.
    void SaveToDB();
    // Writes the analysis over its rows in the database in one transaction (a master analysis clears the
    // others in it): all of it or nothing. Refused, with nothing written, when another user saved the
    // analysis after it was read here; a failure says what failed and why, in the user's words.
    void SaveSingleAnalysis(TRVXAccommodationList& iAccList, const QString& iTenancyCode);
    void ClearMasterAnalysisForTenancy(const QString& iTenancyCode);
    // Writes the manager's transactions that have no row yet, and every analysis of the manager.
    void SaveTransactionManagerToDB(bool iUpdateTenancyRecord);
    // Writes one transaction of the tenancy (its row when it has none yet) and each of its analyses.
    void SaveTransactionToDB(TRVXAccTransaction& ioTransaction);
    void SaveTransactionsManagerToDBAndUpdateTenancy(const TUpdateFromAccomRecord& iRec);
    void GetUpdateTenancyFromAccomRec(TUpdateFromAccomRecord& ioRec, const TRVXAccTransaction* iTrans,
                                      const TRVXAccommodationList* iAnalysis);
    void CopyAccommodationToNewUnit(const QString& iSourceEstateCode, const QString& iSourceTenancyCode,
                                    const QString& iSourceUnitName, double iSourcePrintOrder,
                                    const QString& iDestEstateCode, const QString& iDestTenancyCode,
                                    const QString& iDestUnitName, double iDestPrintOrder);
    void AddTransactionFromFileToCurrentManager(const QString& iFileName);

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
    void ConvertTransactionToDatasets(TRVXAccTransaction& transaction, bool iWithAnalyses = true);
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
    void ReopenWithParam(TRVXDataTable& ioTable, const QString& iParam, const QVariant& iValue);
    void ConvertDatasetsToAnalysesOfTransaction(TRVXAccTransaction& ioTransaction);
    // Runs a read of the tenancy; a failure says what failed and why, the database's words as details.
    void ReadingTenancy(const QString& iTenancyCode, const std::function<void()>& iRead);
    // Reads the tenancy's transactions and events (its estate row is read already), and converts them
    // with their analyses into a new transaction manager when asked.
    void ReadTenancy(const QString& iEstateCode, const QString& iTenancyCode, const QString& iUnitName,
                     double iPrintOrder, bool iConvertToTransactionManager);
    void ReadTransactionRow(TRVXAccTransaction& ioTransaction);
    void WriteTransactionRow(const TRVXAccTransaction& iTransaction);
    // The analysis's row version as read into (or saved from) this model object; a save checks the
    // database still has it.
    void NoteAnalysisVersion(const TRVXAccommodationList& iAnalysis);
    void NoteClearedMasters(const QList<TdmdADOSWC::TClearedMaster>& iCleared);

    std::unique_ptr<TdmdADOSWC> fADOModule;
    std::unique_ptr<TRVXAccTransactionManager> fTransactionManager;
    struct TReadVersion
    {
        QString AnalysisCode;
        QString Version;
        bool Master = false; // whether the copy was read (or saved) as the tenancy's master
    };
    QHash<QString, TReadVersion> fAnalysisVersions; // model object's RVXID -> its row and version as read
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
// The Rate column of a basic area (offices, industrial): its own rate ("£22.50").
QString BasicRateDisplay(const TRVXBasicAccommodation& iArea);
