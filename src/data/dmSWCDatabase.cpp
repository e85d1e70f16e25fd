// The analysis data module in database mode: reading a tenancy's transactions, analyses, events and
// estate row through the database module's providers, saving analyses back, the master analysis and
// the tenancy update prepared from an analysis.

#include "data/RVXDatabaseSchema.h"
#include "data/dmADOSWC.h"
#include "data/dmCDSUtils.h"
#include "data/dmSWC.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectCopier.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>

#include <cmath>

namespace {

// The shortest decimal form of a number ("3", "2.5").
QString ShortestNumber(double iValue)
{
    // Precision 15 with the 'g' format drops trailing zeros, so 3.0 gives "3" and 2.5 gives "2.5".
    // The only use here is the PO value in the transactions-table error message of ReadTenancy.
    return QString::number(iValue, 'g', 15);
}

} // namespace

// Delegates to the owner-only constructor, then switches to database mode. RefuseNewerSchema runs
// only on an open connection; a closed connection skips that check. The database module is created
// before BindToProviders, because the bound lambda dereferences fADOModule whenever a table asks
// for its provider by name.
TdmdSWC::TdmdSWC(QObject* AOwner, const QSqlDatabase& iConnection) : TdmdSWC(AOwner)
{
    fShopwiseMode = swcmDB;
    if (iConnection.isOpen())
        RefuseNewerSchema(iConnection);
    fADOModule = std::make_unique<TdmdADOSWC>(nullptr, iConnection);
    // Declares the parameters the tenancy read sets in ReadTenancy. The analysis table's
    // TransactionCode is declared here too, so it can select by transaction as well as by
    // AccomodationCode.
    cdAccTransactions.DeclareParam(QStringLiteral("TenancyCode"));
    cdAccTransactions.DeclareParam(QStringLiteral("EstateCode"));
    cdAccTransactions.DeclareParam(QStringLiteral("PrintOrder"));
    cdAccTransactions.DeclareParam(QStringLiteral("UnitName"));
    cdAccMaster.DeclareParam(QStringLiteral("TransactionCode"));
    BindToProviders([this](const QString& iName) { return fADOModule->Provider(iName); });
}

// Closes the table before changing the parameter, so the new value takes effect when the table
// reopens. Any parameter not named keeps its previous value.
void TdmdSWC::ReopenWithParam(TRVXDataTable& ioTable, const QString& iParam, const QVariant& iValue)
{
    ioTable.Close();
    ioTable.SetParam(iParam, iValue);
    ioTable.Open();
}

// ---------------------------------------------------------------------------------------------
// Reading a tenancy

void TdmdSWC::MoveToTenancyRecord(const QString& iEstateCode, const QString& iTenancyCode, const QString& iUnitName,
                                  double iPrintOrder, bool iConvertToTransactionManager)
{
    // Reads the estate row and the transactions inside one read-only database transaction. Commit
    // is reached only when both reads succeed. ReadingTenancy turns a failure into a message
    // naming the tenancy.
    ReadingTenancy(iTenancyCode, [&] {
        TRVXTransactionScope read(fADOModule.get(), false); // the tenancy as it was at one moment
        GetEstateData(iTenancyCode, false);
        ReadTenancy(iEstateCode, iTenancyCode, iUnitName, iPrintOrder, iConvertToTransactionManager);
        read.Commit();
    });
}

// Reads the estate row first, because the estate code, unit name and print order passed to
// ReadTenancy are taken from that row. Swapping the two calls would pass the previous tenancy's
// values.
void TdmdSWC::MoveToTenancyRecord(const QString& iTenancyCode, bool iConvertToTransactionManager)
{
    ReadingTenancy(iTenancyCode, [&] {
        TRVXTransactionScope read(fADOModule.get(), false);
        GetEstateData(iTenancyCode, false);
        ReadTenancy(cdEstateData.AsText("Estatecode"), iTenancyCode, cdEstateData.AsText("UnitName"),
                    cdEstateData.AsFloat("PrintOrder"), iConvertToTransactionManager);
        read.Commit();
    });
}

// A TRVXDatabaseRefusal passes through unchanged. Any other std::exception becomes a TRVXError
// carrying the tenancy code, the reason derived from the details, and the details themselves.
// Exceptions not derived from std::exception are not caught here.
void TdmdSWC::ReadingTenancy(const QString& iTenancyCode, const std::function<void()>& iRead)
{
    try {
        iRead();
    } catch (const TRVXDatabaseRefusal&) {
        throw;
    } catch (const std::exception& error) {
        const QString details = ErrorText(error);
        throw TRVXError(QStringLiteral("Reading the tenancy %1 failed: %2.\n\nDetails: %3")
                            .arg(iTenancyCode, DatabaseFailureReason(details), details));
    }
}

// Stores the estate code, tenancy code and print order for later saves. It clears filters and
// closes the transaction table before the parameters change. TransactionCode is emptied so that
// the tenancy, not one transaction, selects the rows.
void TdmdSWC::ReadTenancy(const QString& iEstateCode, const QString& iTenancyCode, const QString& iUnitName,
                          double iPrintOrder, bool iConvertToTransactionManager)
{
    fEstateCode = iEstateCode;
    fTenancyCode = iTenancyCode;
    fPrintOrder = iPrintOrder;
    ClearFilters();
    CloseRecord();
    // The tenancy's transactions are those of its code; the other values are kept for the new rows.
    // The unit name travels as a bound value, so no quoting is needed.
    cdAccTransactions.SetParam(QStringLiteral("TransactionCode"), QString());
    cdAccTransactions.SetParam(QStringLiteral("EstateCode"), iEstateCode);
    cdAccTransactions.SetParam(QStringLiteral("TenancyCode"), iTenancyCode);
    cdAccTransactions.SetParam(QStringLiteral("PrintOrder"), iPrintOrder);
    cdAccTransactions.SetParam(QStringLiteral("UnitName"), iUnitName);
    try {
        cdAccTransactions.Open();
    } catch (const std::exception& error) {
        // The open error is extended with every parameter value. For example, a print order of 2.5
        // appears as PO=2.5.
        throw TRVXError(ErrorText(error) +
                        QStringLiteral(" / Error opening transactions table: EC=%1,TC=%2,PO=%3,UN=%4")
                            .arg(iEstateCode, iTenancyCode, ShortestNumber(iPrintOrder), iUnitName));
    }
    // Event rows are read whether or not a transaction manager is built.
    GetEventData(iTenancyCode);
    // When conversion is not asked for, the method returns after the events are read. When
    // conversion is asked for but there is no module, the manager is built without
    // BeginTenancyRead. Only when both hold is the build bracketed by the tenancy read.
    if (!iConvertToTransactionManager || !fADOModule) {
        if (iConvertToTransactionManager)
            GetNewTransactionManager();
        return;
    }
    // every analysis of the tenancy and its rows: one statement a view, however many analyses
    fADOModule->BeginTenancyRead(iTenancyCode);
    // The guard calls EndTenancyRead even when GetNewTransactionManager throws, so
    // BeginTenancyRead is always paired.
    const auto endRead = qScopeGuard([this] { fADOModule->EndTenancyRead(); });
    GetNewTransactionManager();
}

// A reopen is skipped only when the current row already has this code. A table that holds the
// transaction on another row is still reopened. Only the TransactionCode parameter changes; the
// tenancy parameters stay as last set.
void TdmdSWC::MoveToTransaction(const QString& iTransActCode)
{
    if (cdAccTransactions.Active() && !cdAccTransactions.IsEmpty() &&
        cdAccTransactions.AsText("TransactionCode") == iTransActCode)
        return;
    ReopenWithParam(cdAccTransactions, QStringLiteral("TransactionCode"), iTransActCode);
}

void TdmdSWC::MoveToAnalysis(const QString& iAnalysisCode)
{
    // Empties TransactionCode so that the analysis code alone selects the row. Without this, a
    // code left by ConvertDatasetsToAnalysesOfTransaction would still apply.
    cdAccMaster.Close();
    cdAccMaster.SetParam(QStringLiteral("TransactionCode"), QString());
    cdAccMaster.SetParam(QStringLiteral("AccomodationCode"), iAnalysisCode);
    cdAccMaster.Open();
}

void TdmdSWC::GetEstateData(const QString& iTenancyCode, bool iSetTransManEstateData)
{
    // An empty code falls back to the tenancy last read. With the flag set, the estate fields are
    // copied into fTransactionManager, which must already exist.
    ReopenWithParam(cdEstateData, QStringLiteral("TenancyCode"), iTenancyCode.isEmpty() ? fTenancyCode : iTenancyCode);
    if (iSetTransManEstateData)
        SetTransManEstateData();
}

void TdmdSWC::GetEventData(const QString& iTenancyCode)
{
    ReopenWithParam(cdEventsForTenancy, QStringLiteral("TenancyCode"),
                    iTenancyCode.isEmpty() ? fTenancyCode : iTenancyCode);
}

QString TdmdSWC::GetCompanyName(const QString& iCompanyCode)
{
    ReopenWithParam(cdCompanyName, QStringLiteral("CompanyCode"), iCompanyCode);
    // An unknown company code gives an empty string rather than an error.
    return cdCompanyName.IsEmpty() ? QString() : cdCompanyName.AsText("CompanyName");
}

void TdmdSWC::CloseRecord()
{
    cdAccTransactions.Close();
}

// Dereferences fTransactionManager without a check, so a manager must already exist. Values come
// from the current row of cdEstateData.
void TdmdSWC::SetTransManEstateData()
{
    TRVXAccTransactionManager& manager = *fTransactionManager;
    manager.SetLandlordCode(cdEstateData.AsText("LandlordCode"));
    manager.SetLandlord(cdEstateData.AsText("LandlordName"));
    manager.SetTenantCode(cdEstateData.AsText("Tenant"));
    manager.SetTenant(cdEstateData.AsText("TenantName"));
    manager.SetAddress(cdEstateData.AsText("Address1"));
    manager.SetTown(cdEstateData.AsText("Town"));
}

// Replaces any earlier manager. Steps run in this order: tenancy code, estate fields, then every
// transaction and analysis, then the zone A rate once all analyses are present. The modified flag
// is cleared last, so loading does not count as an edit. The returned pointer stays owned by this
// module and is invalidated by the next rebuild.
TRVXAccTransactionManager* TdmdSWC::GetNewTransactionManager()
{
    fTransactionManager = std::make_unique<TRVXAccTransactionManager>();
    fTransactionManager->SetTenancyCode(fTenancyCode);
    SetTransManEstateData();
    ConvertDatasetsToTransactionManager();
    fTransactionManager->CalculateZoneARateFromERVSay();
    fTransactionManager->SetModifiedFlag(false);
    return fTransactionManager.get();
}

// Copies the current transaction row into the object. An empty EventType becomes "Not Set", so a
// transaction never carries an empty type.
void TdmdSWC::ReadTransactionRow(TRVXAccTransaction& ioTransaction)
{
    const TRVXDataTable& t = cdAccTransactions;
    ioTransaction.SetExternalReference(t.AsText("TransactionCode"));
    ioTransaction.SetIsBudgetRent(t.AsBoolean("IsBudgetRent"));
    ioTransaction.SetEventDate(t.AsDateTime("EventDate"));
    const QString eventType = t.AsText("EventType");
    ioTransaction.SetEventType(eventType.isEmpty() ? QStringLiteral("Not Set") : eventType);
    ioTransaction.SetNewRent(t.AsFloat("NewRent"));
    ioTransaction.SetOldRent(t.AsFloat("OldRent"));
    ioTransaction.SetRent(t.AsFloat("Rent"));
    ioTransaction.SetLandlordCode(t.AsText("LandlordAtThatTimeCode"));
    ioTransaction.SetTenantCode(t.AsText("TenantAtThatTimeCode"));
    ioTransaction.SetLandlordAgentCode(t.AsText("LandlordAgentCode"));
    ioTransaction.SetLandlordAgentName(t.AsText("LandlordAgentName"));
    ioTransaction.SetTenantAgentCode(t.AsText("TenantAgentCode"));
    ioTransaction.SetTenantAgentName(t.AsText("TenantAgentName"));
    ioTransaction.SetComments(t.AsText("Comments"));
    ioTransaction.SetPlanning(t.AsText("Planning"));
    ioTransaction.SetPremium(t.AsFloat("Premium"));
    ioTransaction.SetReversePremium(t.AsBoolean("ReversePremium"));
    ioTransaction.SetRentFree(t.AsText("RentFree"));
    ioTransaction.SetThirdPartyName(t.AsText("ThirdPartyName"));
    ioTransaction.SetThirdPartyCode(t.AsText("ThirdPartyCode"));
    ioTransaction.SetZoneA(t.AsFloat("ZoneA"));
    ioTransaction.SetIncentives(t.AsText("Incentives"));
    ioTransaction.SetIncentivesFlag(t.AsBoolean("IncentivesFlag"));
    ioTransaction.SetSource(t.AsText("Source"));
    ioTransaction.SetAccUser(t.AsText("AccUser"));
    ioTransaction.SetTenancyCode(t.AsText("TenancyCode"));
}

// When the transaction table is inactive, the manager is left with no transactions. Each row
// flagged IsBudgetRent fills the manager's single BudgetRent object. Every other row adds a new
// transaction at its event date.
void TdmdSWC::ConvertDatasetsToTransactionManager()
{
    if (!cdAccTransactions.Active())
        return;
    TRVXAccTransactionManager& manager = *fTransactionManager;
    // Reading the analyses leaves the transaction table where it is.
    for (cdAccTransactions.First(); !cdAccTransactions.Eof(); cdAccTransactions.Next()) {
        TRVXAccTransaction* transaction =
            cdAccTransactions.AsBoolean("IsBudgetRent")
                ? manager.BudgetRent()
                : manager.AddTransaction(false, cdAccTransactions.AsDateTime("EventDate"));
        ReadTransactionRow(*transaction);
        ConvertDatasetsToAnalysesOfTransaction(*transaction);
    }
}

// The analyses of a transaction are the analysis rows carrying its code; each one's child rows are
// those carrying the analysis's code.
void TdmdSWC::ConvertDatasetsToAnalysesOfTransaction(TRVXAccTransaction& ioTransaction)
{
    // Clears AccomodationCode so the transaction's code alone selects the analysis rows. The
    // transaction's ExternalReference is the TransactionCode read by ReadTransactionRow.
    cdAccMaster.Close();
    cdAccMaster.SetParam(QStringLiteral("AccomodationCode"), QString());
    cdAccMaster.SetParam(QStringLiteral("TransactionCode"), ioTransaction.ExternalReference());
    cdAccMaster.Open();
    for (cdAccMaster.First(); !cdAccMaster.Eof(); cdAccMaster.Next()) {
        // Held in a unique_ptr until AddAnalysis, so an exception while reading frees it. The
        // version is noted before release, while the object is still reachable here.
        auto analysis = std::make_unique<TRVXAccommodationList>();
        ConvertDatasetsToAnalysis(*analysis);
        analysis->SetTown(cdEstateData.AsText("Town"));
        analysis->SetAddress(cdEstateData.AsText("Address1"));
        analysis->SetTransaction(ioTransaction.EventType());
        analysis->SetTransactionDate(ioTransaction.EventDate());
        NoteAnalysisVersion(*analysis);
        ioTransaction.AddAnalysis(analysis.release(), false);
    }
}

// Keyed by the object's RVXID, it records the row code, the provider's row version for that code
// and the master flag. SaveSingleAnalysis later compares these. Without a provider nothing is
// noted, so no version check is made on saving. A later note for the same RVXID replaces the
// earlier one.
void TdmdSWC::NoteAnalysisVersion(const TRVXAccommodationList& iAnalysis)
{
    if (TRVXDataProvider* provider = cdAccMaster.Provider()) {
        const QString code = iAnalysis.ExternalReference();
        fAnalysisVersions.insert(iAnalysis.RVXID(), {code, provider->RowVersion(code), iAnalysis.IsMasterAnalysis()});
    }
}

// True only when both the transaction table and the analysis table are open and hold at least one
// row.
bool TdmdSWC::IsThereATransaction()
{
    cdAccTransactions.DisableControls();
    const bool found =
        cdAccTransactions.Active() && !cdAccTransactions.IsEmpty() && cdAccMaster.Active() && !cdAccMaster.IsEmpty();
    cdAccTransactions.EnableControls();
    return found;
}

// Checks the four party columns of every transaction row against this company's code. The cursor
// stays on the first matching row, or at Eof when none matches.
bool TdmdSWC::AreAnyTransactionsInHouse()
{
    if (!cdAccTransactions.Active())
        return false;
    for (cdAccTransactions.First(); !cdAccTransactions.Eof(); cdAccTransactions.Next()) {
        for (const char* column :
             {"LandlordAtThatTimeCode", "LandlordAgentCode", "TenantAtThatTimeCode", "TenantAgentCode"}) {
            if (cdAccTransactions.AsText(QString::fromLatin1(column)) == fThisCompanyCode)
                return true;
        }
    }
    return false;
}

// Leaves the cursor on the first event not marked completed, where callers read it. When every
// event is completed, the cursor ends at Eof and the result is false.
bool TdmdSWC::GetFirstUncompletedEvent()
{
    if (!cdEventsForTenancy.Active())
        return false;
    for (cdEventsForTenancy.First(); !cdEventsForTenancy.Eof(); cdEventsForTenancy.Next()) {
        if (!cdEventsForTenancy.AsBoolean("Completed"))
            return true;
    }
    return false;
}

// Walks backward from the last event and stops on the most recent completed one. The row is tested
// before Bof, so the first row is examined before giving up. The empty check keeps the loop from
// running on a table with no rows.
bool TdmdSWC::GetCurrentEvent()
{
    if (!cdEventsForTenancy.Active() || cdEventsForTenancy.IsEmpty())
        return false;
    for (cdEventsForTenancy.Last();; cdEventsForTenancy.Prior()) {
        if (cdEventsForTenancy.AsBoolean("Completed"))
            return true;
        if (cdEventsForTenancy.Bof())
            return false;
    }
}

bool TdmdSWC::GetEventForDate(TDateTime iDate)
{
    if (!cdEventsForTenancy.Active())
        return false;
    for (cdEventsForTenancy.First(); !cdEventsForTenancy.Eof(); cdEventsForTenancy.Next()) {
        if (std::floor(cdEventsForTenancy.AsDateTime("EventDate")) == std::floor(iDate))
            return true;
    }
    return false;
}

// Rebuilds the manager from the reread rows, so unsaved edits held in the manager are dropped too.
// With the table inactive, the rebuilt manager has no transactions.
void TdmdSWC::CancelChanges()
{
    ClearFilters();
    if (cdAccTransactions.Active()) { // read again: every unsaved change of the table goes
        cdAccTransactions.Close();
        cdAccTransactions.Open();
    }
    GetNewTransactionManager();
}

// ---------------------------------------------------------------------------------------------
// Analyses

std::unique_ptr<TRVXAccommodationList> TdmdSWC::GetAccListForAnalysisCode(const QString& iAnalysisCode,
                                                                          bool iGetKeyData)
{
    // Each read takes its key from the row the previous one left current. The analysis row gives
    // its transaction code, and that transaction row gives the tenancy for the estate read. All of
    // this happens in one read-only transaction. The version is noted after Commit, and key report
    // data is filled after that.
    auto list = std::make_unique<TRVXAccommodationList>();
    TRVXTransactionScope read(fADOModule.get(), false); // the analysis as one save left it
    MoveToAnalysis(iAnalysisCode);
    MoveToTransaction(cdAccMaster.AsText("TransactionCode"));
    GetEstateData(cdAccTransactions.AsText("TenancyCode"), false);
    ConvertDatasetsToAnalysis(*list);
    read.Commit();
    NoteAnalysisVersion(*list);
    if (iGetKeyData)
        PopulateKeyReportData(*list);
    return list;
}

// Refuses an analysis with no database row, such as one never saved. Landlord, tenant and address
// come from the current fTransactionManager, which must exist. The event date comes from the
// transaction row GetAccListForAnalysisCode left current. The remaining transaction fields are
// copied only when that table has a row.
std::unique_ptr<TRVXAccTransactionManager> TdmdSWC::GetSingleAnalysisToSend(const TRVXAccommodationList& iAnalysis)
{
    MoveToAnalysis(iAnalysis.ExternalReference());
    if (cdAccMaster.IsEmpty())
        throw TRVXError(QStringLiteral("The analysis is not in the database yet: save it there before sending it."));
    std::unique_ptr<TRVXAccommodationList> analysis = GetAccListForAnalysisCode(iAnalysis.ExternalReference(), false);
    auto manager = std::make_unique<TRVXAccTransactionManager>();
    manager->SetLandlord(fTransactionManager->Landlord());
    manager->SetLandlordCode(fTransactionManager->LandlordCode());
    manager->SetTenant(fTransactionManager->Tenant());
    manager->SetTenantCode(fTransactionManager->TenantCode());
    manager->SetAddress(fTransactionManager->Address());
    manager->SetTown(fTransactionManager->Town());
    manager->SetTenancyCode(fTransactionManager->TenancyCode());
    TRVXAccTransaction* transaction = manager->AddTransaction(true, cdAccTransactions.AsDateTime("EventDate"));
    if (cdAccTransactions.Active() && !cdAccTransactions.IsEmpty())
        ReadTransactionRow(*transaction);
    transaction->AddAnalysis(analysis.release(), false);
    return manager;
}

std::unique_ptr<TRVXAccommodationList> TdmdSWC::AddNewAnalysisForTransaction(const QString& iTransCode)
{
    // Closes the analysis tables so nothing of a previously open analysis stays in them. The new
    // zoned analysis, dated today as a day count, is not written here; the caller saves it.
    cdAccMaster.Close();
    CloseAnalysisDatasets();
    auto list = std::make_unique<TRVXAccommodationList>();
    list->SetTransactionCode(iTransCode);
    list->SetAccommodationType(accZoned);
    list->SetAnalysisDate(DateTimeToDayCount(QDateTime::currentDateTime()));
    return list;
}

std::unique_ptr<TRVXAccommodationList> TdmdSWC::AddAnalysisForTransactionFromMaster(const QString& iTransCode,
                                                                                    const QString& iTenancyCode)
{
    // When the tenancy has no master analysis, a blank analysis is returned instead. Otherwise the
    // master's content is copied and turned into a separate, non-master analysis of the given
    // transaction.
    TRVXTransactionScope read(fADOModule.get(), false);
    ReopenWithParam(cdMasterAnalysis, QStringLiteral("TenancyCode"), iTenancyCode);
    if (cdMasterAnalysis.IsEmpty())
        return AddNewAnalysisForTransaction(iTransCode);
    // The master's code is taken before the tables are closed, because closing discards the row it
    // is read from.
    const QString masterCode = cdMasterAnalysis.AsText("AccommodationCode");
    cdAccMaster.Close();
    CloseAnalysisDatasets();
    MoveToTransaction(iTransCode);
    MoveToAnalysis(masterCode);
    GetEstateData(iTenancyCode, false);
    auto list = std::make_unique<TRVXAccommodationList>();
    ConvertDatasetsToAnalysis(*list);
    read.Commit();
    // Clears the copy's master flag and external references, so it no longer carries the master's
    // role or row codes, and dates it today.
    list->SetIsMasterAnalysis(false);
    list->SetAnalysisDate(DateTimeToDayCount(QDateTime::currentDateTime()));
    list->ClearExternalReferences();
    list->SetTransactionCode(iTransCode);
    return list;
}

// ---------------------------------------------------------------------------------------------
// Saving

void TdmdSWC::SaveToDB()
{
    // Posts any pending edit on each table before its rows are merged and saved. The analysis row
    // comes first in the list, so it is saved before its child tables.
    ClearFilters();
    for (TRVXDataTable* table : {&cdAccMaster, &cdZones, &cdAncillary, &cdGFDisabilities, &cdOtherDisabilities,
                                 &cdSpecifications, &cdMiscIncome}) {
        if (table->Active() && (table->State() == tsEdit || table->State() == tsInsert))
            table->Post();
        // other income and the adjustments keep the order they were written in, their only position
        table->MergeReplacedRows(table == &cdMiscIncome || table == &cdGFDisabilities || table == &cdOtherDisabilities);
        TdmdCDSUtils::cp_SaveDataset(*table);
    }
}

void TdmdSWC::ClearMasterAnalysisForTenancy(const QString& iTenancyCode)
{
    // Does nothing for an empty tenancy code or without a database module.
    if (iTenancyCode.isEmpty() || !fADOModule)
        return;
    TRVXTransactionScope save(fADOModule.get(), true, QStringLiteral("tenancy ") + iTenancyCode);
    const QList<TdmdADOSWC::TClearedMaster> cleared = fADOModule->ClearMasterAnalysisForTenancy(iTenancyCode);
    save.Commit();
    // The cleared versions are noted only after Commit, so a clearing that rolled back never
    // advances the recorded versions.
    NoteClearedMasters(cleared);
}

// Advances a recorded version only when it still equals the version this module's clearing started
// from. For example, a copy read at v1 and cleared from v1 to v2 now holds v2 and saves normally.
// A copy that recorded v0 keeps v0 and still meets the conflict check.
void TdmdSWC::NoteClearedMasters(const QList<TdmdADOSWC::TClearedMaster>& iCleared)
{
    // This module's own clearing is no other user's change to the copies it read.
    for (const TdmdADOSWC::TClearedMaster& cleared : iCleared) {
        for (TReadVersion& read : fAnalysisVersions) {
            if (read.AnalysisCode == cleared.AnalysisCode && read.Version == cleared.OldVersion)
                read.Version = cleared.NewVersion;
        }
    }
}

void TdmdSWC::SaveSingleAnalysis(TRVXAccommodationList& iAccList, const QString& iTenancyCode)
{
    const QString code = iAccList.ExternalReference();
    // The name in messages is the description, or "(new)" when there is no row code yet, or else
    // the code.
    const QString name = !iAccList.Description().isEmpty() ? iAccList.Description()
                         : code.isEmpty()                  ? QStringLiteral("(new)")
                                                           : code;
    const QString tenancy = iTenancyCode.isEmpty() ? fTenancyCode : iTenancyCode;
    const QString ofTenancy = tenancy.isEmpty() ? QString() : QStringLiteral(" of tenancy %1").arg(tenancy);
    QList<TdmdADOSWC::TClearedMaster> cleared;
    // the row and version this copy was read with, when it was read from this analysis's row
    const auto read = fAnalysisVersions.constFind(iAccList.RVXID());
    // The version check applies only when this copy was noted and its code has not changed since.
    // A copy whose references were cleared, or that was never read, is saved without it.
    // versionBefore is kept for resolving a commit whose answer was lost.
    const bool readHere = read != fAnalysisVersions.cend() && read->AnalysisCode == code;
    const std::optional<QString> versionBefore = readHere ? std::optional<QString>(read->Version) : std::nullopt;
    try {
        // one transaction, and one save of the tenancy's analyses at a time, so its master is one
        TRVXTransactionScope save(fADOModule.get(), true, QStringLiteral("tenancy ") + tenancy);
        // The transaction's tenancy must match the tenancy being saved. The check is skipped when
        // either side is empty, including when the transaction row is not found.
        if (!iAccList.TransactionCode().isEmpty()) {
            MoveToTransaction(iAccList.TransactionCode()); // the analysis row takes the tenancy of its transaction
            const QString ownTenancy =
                cdAccTransactions.IsEmpty() ? QString() : cdAccTransactions.AsText("TenancyCode");
            if (!ownTenancy.isEmpty() && !tenancy.isEmpty() && ownTenancy != tenancy)
                throw TRVXDatabaseRefusal(
                    QStringLiteral("The analysis \"%1\" belongs to tenancy %2, not to tenancy %3; "
                                   "nothing was written.")
                        .arg(name, ownTenancy, tenancy));
        }
        // An empty code, as for a new analysis, leaves the analysis table without a row.
        MoveToAnalysis(code);
        // A copy read from the database is written only over the row it was read from.
        if (readHere && cdAccMaster.Provider()) {
            // A noted copy whose row is gone was deleted after it was read, so nothing is written.
            if (cdAccMaster.IsEmpty())
                throw TRVXSaveConflict(QStringLiteral("The analysis \"%1\"%2 was deleted by another user after you "
                                                      "opened it; your changes were not saved.")
                                           .arg(name, ofTenancy));
            // A different version means another save came after this copy was read. When this copy
            // was the master but the row no longer is, and the tenancy has masters, the message
            // names them. Every other mismatch gives the general message.
            if (cdAccMaster.Provider()->RowVersion(code) != read->Version) {
                const QStringList masters =
                    fADOModule && !tenancy.isEmpty() ? fADOModule->MasterAnalysesOfTenancy(tenancy) : QStringList();
                if (read->Master && !cdAccMaster.AsBoolean("MasterAnalysis") && !masters.isEmpty())
                    throw TRVXSaveConflict(
                        QStringLiteral("Another user made the analysis %1 the master analysis of tenancy %2 after "
                                       "you opened \"%3\"; your changes were not saved. Open the tenancy again, "
                                       "then save yours as the master if it should be.")
                            .arg(masters.join(QStringLiteral(", ")), tenancy, name));
                throw TRVXSaveConflict(QStringLiteral("The analysis \"%1\"%2 was saved by another user after you "
                                                      "opened it; your changes were not saved. Open the tenancy "
                                                      "again to see theirs.")
                                           .arg(name, ofTenancy));
            }
        }
        // Other masters of the tenancy are cleared inside the same transaction, before this
        // analysis is written, with its own code passed along. The cleared list is applied only
        // after Commit.
        if (iAccList.IsMasterAnalysis() && fADOModule && !tenancy.isEmpty())
            cleared = fADOModule->ClearMasterAnalysisForTenancy(tenancy, code);
        // The datasets are emptied and then refilled from the list, so the saved child rows are
        // exactly those the list holds.
        OpenAnalysisDatasets();
        EmptyAnalysisDatasets();
        ConvertAnalysisToDatasets(iAccList);
        // The analysis row is always written, so its new version tells any other copy that it is old.
        cdAccMaster.MarkCurrentRowModified();
        SaveToDB();
        save.Commit();
    } catch (const TRVXSaveConflict& conflict) {
        // Conflicts whose message starts with "Saving " come from a child row and are reworded to
        // name the analysis. The conflicts raised above are rethrown unchanged. The specific catch
        // clauses come before the std::exception one, so these types are matched first.
        if (conflict.Message().startsWith(QStringLiteral("Saving "))) // a row of the analysis, not the analysis
            throw TRVXSaveConflict(QStringLiteral("Another user changed the analysis \"%1\"%2 after you opened it; "
                                                  "your changes were not saved. Open the tenancy again to see "
                                                  "theirs.")
                                       .arg(name, ofTenancy));
        throw;
    } catch (const TRVXDatabaseRefusal&) {
        throw;
    } catch (const TRVXCommitUnknown& unknown) {
        // the answer to the commit was lost: the analysis row tells whether the database kept the save
        const std::optional<bool> kept =
            fADOModule ? fADOModule->ResolveUnconfirmedSave(iAccList.ExternalReference(), versionBefore) : std::nullopt;
        if (kept == false)
            throw TRVXError(QStringLiteral("Saving the analysis \"%1\"%2 failed: %3. Nothing of it was written.\n\n"
                                           "Details: %4")
                                .arg(name, ofTenancy, DatabaseFailureReason(unknown.Message()), unknown.Message()));
        if (kept == true) {
            NoteClearedMasters(cleared);
            NoteAnalysisVersion(iAccList);
            return;
        }
        throw TRVXError(QStringLiteral("Saving the analysis \"%1\"%2 was not confirmed: %3. It may or may not have "
                                       "been kept: open the tenancy again to see what the database holds.\n\n"
                                       "Details: %4")
                            .arg(name, ofTenancy, DatabaseFailureReason(unknown.Message()), unknown.Message()));
    } catch (const std::exception& error) {
        // The one-master refusal is recognised by text in the error. The master lookup may itself
        // fail, and then the message lists no names.
        const QString details = ErrorText(error);
        // the one-master index refused a second master (PostgreSQL names the index, SQLite the column)
        if (details.contains(QStringLiteral("onemaster"), Qt::CaseInsensitive) ||
            details.contains(QStringLiteral("AccMaster_v.TenancyCode"), Qt::CaseInsensitive)) {
            QStringList masters;
            try {
                masters = fADOModule ? fADOModule->MasterAnalysesOfTenancy(tenancy) : QStringList();
            } catch (const std::exception&) { // the refusal is told without the name
            }
            throw TRVXSaveConflict(QStringLiteral("Another analysis of tenancy %1 (%2) became its master while "
                                                  "\"%3\" was saved; nothing of it was written. Open the tenancy "
                                                  "again, then save it as the master if it should be.")
                                       .arg(tenancy, masters.join(QStringLiteral(", ")), name));
        }
        throw TRVXError(QStringLiteral("Saving the analysis \"%1\"%2 failed: %3. Nothing of it was written.\n\n"
                                       "Details: %4")
                            .arg(name, ofTenancy, DatabaseFailureReason(details), details));
    }
    // Reached only after Commit, so the recorded versions advance only for a save that completed.
    NoteClearedMasters(cleared);
    NoteAnalysisVersion(iAccList);
}

void TdmdSWC::WriteTransactionRow(const TRVXAccTransaction& iTransaction)
{
    // ConvertTransactionToDatasets takes a non-const reference, hence the cast. Only the
    // transactions table is saved here.
    ConvertTransactionToDatasets(const_cast<TRVXAccTransaction&>(iTransaction), false);
    TdmdCDSUtils::cp_SaveDataset(cdAccTransactions);
}

void TdmdSWC::SaveTransactionManagerToDB(bool iUpdateTenancyRecord)
{
    // The regular transactions are collected first. The budget rent is added only when it holds
    // analyses. Each analysis is saved in its own database transaction by SaveSingleAnalysis, so a
    // failure partway leaves the earlier ones saved. The modified flag is cleared only when every
    // save returns.
    Q_UNUSED(iUpdateTenancyRecord); // the tenancy record is written by the host's handler of OnUpdateFromAccom
    TRVXAccTransactionManager& manager = *fTransactionManager;
    manager.SetTenancyCode(fTenancyCode);
    QList<TRVXAccTransaction*> transactions;
    for (int i = 0; i < manager.NumberOfTransactions(); ++i)
        transactions.append(manager.Transaction(i));
    if (manager.BudgetRent()->NumberOfAnalyses() > 0)
        transactions.append(manager.BudgetRent());
    for (TRVXAccTransaction* transaction : transactions)
        SaveTransactionToDB(*transaction);
    manager.SetModifiedFlag(false);
}

void TdmdSWC::SaveTransactionToDB(TRVXAccTransaction& ioTransaction)
{
    // A transaction with a code whose row is not found is written as a new row, like one without a
    // code. The table is reopened first when it is closed.
    if (!ioTransaction.ExternalReference().isEmpty())
        MoveToTransaction(ioTransaction.ExternalReference());
    if (ioTransaction.ExternalReference().isEmpty() || cdAccTransactions.IsEmpty()) {
        if (!cdAccTransactions.Active())
            ReopenWithParam(cdAccTransactions, QStringLiteral("TransactionCode"), QString());
        WriteTransactionRow(ioTransaction); // a new row gives the transaction its code
    }
    for (int a = 0; a < ioTransaction.NumberOfAnalyses(); ++a) {
        TRVXAccommodationList& analysis = *ioTransaction.Analysis(a);
        // The transaction code is set after the row is written, so a new transaction's analyses
        // receive the code the write gave it.
        analysis.SetTransactionCode(ioTransaction.ExternalReference());
        SaveSingleAnalysis(analysis, fTenancyCode);
    }
}

void TdmdSWC::SaveTransactionsManagerToDBAndUpdateTenancy(const TUpdateFromAccomRecord& iRec)
{
    // The handler is not called when saving throws. When no handler is set, nothing beyond the
    // save happens.
    SaveTransactionManagerToDB(true);
    if (fOnUpdateFromAccom)
        fOnUpdateFromAccom(iRec);
}

void TdmdSWC::GetUpdateTenancyFromAccomRec(TUpdateFromAccomRecord& ioRec, const TRVXAccTransaction* iTrans,
                                           const TRVXAccommodationList* iAnalysis)
{
    // Successful stays false until the message is built. A null transaction or analysis leaves
    // every other field as it was.
    ioRec.Successful = false;
    if (!iTrans || !iAnalysis)
        return;
    ioRec.EventDate = iTrans->EventDate();
    ioRec.EventType = iTrans->EventType();
    ioRec.ZoneARate = iAnalysis->ZoneARate();
    ioRec.ERVSay = iAnalysis->ERVSay();
    ioRec.CurrentArea = iAnalysis->GetTotalArea();
    const QString upper = ioRec.EventType.toUpper();
    // The comparison is upper-cased, so "Letting" also becomes "Lease Start" before the event
    // search.
    if (upper == u"NEW LETTING" || upper == u"LETTING" || upper == u"LEASE RENEWAL")
        ioRec.EventType = QStringLiteral("Lease Start");

    bool found = false;
    if (cdEventsForTenancy.Active()) {
        // Unlike GetEventForDate, a match needs the exact date and time, and the type is compared
        // case-insensitively. The break leaves the cursor on the match, where EventCode is read.
        for (cdEventsForTenancy.First(); !cdEventsForTenancy.Eof(); cdEventsForTenancy.Next()) {
            if (cdEventsForTenancy.AsDateTime("EventDate") == ioRec.EventDate &&
                cdEventsForTenancy.AsText("EventType").compare(ioRec.EventType, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
        }
    }
    const QString quote = QStringLiteral("\"");
    const QString type = quote + ioRec.EventType + quote;
    // the short date and long time forms, no time at midnight: the rule of the files' FileCreated line
    const QString date = quote + FileCreatedText(DayCountToDateTime(ioRec.EventDate), QLocale()) + quote;
    // ERVSay is formatted with zero decimals and quoted like the type and date.
    const QString rent = quote + FormatCurrencyStyle(ioRec.ERVSay, 0) + quote;
    const QString closing = QStringLiteral(
        " and update the Tenancy Record with the most recently completed event. Do you wish to proceed?");
    if (found) {
        ioRec.EventCode = cdEventsForTenancy.AsText("EventCode");
        ioRec.Message = QStringLiteral("This will mark Event ") + type + QStringLiteral(" on Date ") + date +
                        QStringLiteral(" as completed with a New Rent of ") + rent + closing;
    } else {
        // An empty EventCode marks that a new event is to be added rather than an existing one
        // completed.
        ioRec.EventCode.clear();
        ioRec.Message = QStringLiteral("This will add a new Event ") + type + QStringLiteral(" on Date ") + date +
                        QStringLiteral(", marked completed with a New Rent of ") + rent + closing;
    }
    ioRec.Successful = true;
}

void TdmdSWC::CopyAccommodationToNewUnit(const QString& iSourceEstateCode, const QString& iSourceTenancyCode,
                                         const QString& iSourceUnitName, double iSourcePrintOrder,
                                         const QString& iDestEstateCode, const QString& iDestTenancyCode,
                                         const QString& iDestUnitName, double iDestPrintOrder)
{
    // The source tenancy is read with a manager, deep-copied, and its references cleared. The
    // destination is then read without a manager, which leaves the estate row and stored codes on
    // the destination. The copy is then given the destination's tenancy and estate fields and
    // saved there.
    MoveToTenancyRecord(iSourceEstateCode, iSourceTenancyCode, iSourceUnitName, iSourcePrintOrder, true);
    std::unique_ptr<TRVXAccTransactionManager> copy = TRVXObjectCopier::CopyObjectAs(fTransactionManager.get());
    copy->ClearExternalReferences();
    MoveToTenancyRecord(iDestEstateCode, iDestTenancyCode, iDestUnitName, iDestPrintOrder, false);
    // The copy replaces the source manager only after the destination read, because that read
    // builds no manager of its own.
    fTransactionManager = std::move(copy);
    fTransactionManager->SetTenancyCode(iDestTenancyCode);
    SetTransManEstateData();
    SaveTransactionManagerToDB(false);
}

void TdmdSWC::AddTransactionFromFileToCurrentManager(const QString& iFileName)
{
    // Fails unless the file holds a transaction manager with at least one transaction. Only the
    // first transaction is copied, with its references cleared. It is added to the current manager
    // and not saved. The loaded object is freed on return.
    std::unique_ptr<TRVXSaveableObject> loaded = TRVXObjectLoader::LoadObject(iFileName);
    auto* manager = dynamic_cast<TRVXAccTransactionManager*>(loaded.get());
    if (!manager || manager->NumberOfTransactions() == 0)
        throw TRVXError(QStringLiteral("%1 holds no transaction to add.").arg(iFileName));
    std::unique_ptr<TRVXAccTransaction> copy = TRVXObjectCopier::CopyObjectAs(manager->Transaction(0));
    copy->ClearExternalReferences();
    fTransactionManager->AddTransaction(copy.release(), false);
}
