// The database module: the queries over the property database's views and their providers.

#include "data/dmADOSWC.h"

#include "data/RVXDatabaseSchema.h"
#include "data/dmSWCEstateColumns.h"
#include "objects/RVXError.h"
#include "objects/rvxsaveableobject.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A select that does not depend on the parameters' values.
TRVXSqlProvider::TSelectFor Fixed(const QString& iSql, const QStringList& iParams)
{
    // The table is ignored: every read runs the same statement with the same parameter list.
    return [iSql, iParams](const TRVXDataTable&) { return TRVXSqlSelect{iSql, iParams}; };
}

// The rows of one analysis's child view, in the view's order.
TRVXSqlProvider::TSelectFor ChildRows(const QString& iView, const QString& iOrder, const QString& iCondition = {})
{
    // ChildRows("AccZones_v", "ZoneIndex, ZoneName") gives "SELECT * FROM AccZones_v WHERE
    // AccommodationCode = :AccommodationCode ORDER BY ZoneIndex, ZoneName". An empty condition or
    // order adds nothing.
    return Fixed(QStringLiteral("SELECT * FROM %1 WHERE AccommodationCode = :AccommodationCode%2%3")
                     .arg(iView, iCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + iCondition,
                          iOrder.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + iOrder),
                 {QStringLiteral("AccommodationCode")});
}

bool ParamIsSet(const TRVXDataTable& iTable, const QString& iName)
{
    // A null parameter and an empty one both count as not set.
    return !iTable.Param(iName).toString().isEmpty();
}

// The analyses of a tenancy, for reading all their rows at once.
const QString kTenancyAnalyses =
    QStringLiteral("SELECT A.AccommodationCode FROM AccMaster_v A JOIN AccTransactions_v X ON A.TransactionCode = "
                   "X.TransactionCode WHERE X.TenancyCode = :TenancyCode");

// The rows of every analysis of a tenancy in one child view: each analysis's rows in the view's order.
QString TenancyChildRows(const QString& iView, const QString& iOrder, const QString& iCondition = {})
{
    // Sorting on AccommodationCode first keeps each analysis's rows together and in the view's
    // order within it. With an empty order there is no ORDER BY at all.
    return QStringLiteral("SELECT * FROM %1 WHERE AccommodationCode IN (%2)%3%4")
        .arg(iView, kTenancyAnalyses, iCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + iCondition,
             iOrder.isEmpty() ? QString() : QStringLiteral(" ORDER BY AccommodationCode, ") + iOrder);
}

// The ground-floor adjustment codes of the adjustment view.
const QString kGroundFloorCodes = QStringLiteral("('A','B','G','H','P')");

} // namespace

// The providers are made before SetConnection, so its loop hands every one of them the real
// connection name.
TdmdADOSWC::TdmdADOSWC(QObject* AOwner, const QSqlDatabase& AnADOConnection) : QObject(AOwner)
{
    CreateProviders();
    SetConnection(AnADOConnection);
}

TdmdADOSWC::~TdmdADOSWC() = default;

QSqlDatabase TdmdADOSWC::Connection() const
{
    // Fetches the named connection without opening it; the callers open it where they need it.
    return QSqlDatabase::database(fConnectionName, false);
}

void TdmdADOSWC::SetConnection(const QSqlDatabase& AnADOConnection)
{
    fConnectionName = AnADOConnection.connectionName();
    // The lock statement was prepared on the old connection; BeginTransaction prepares it again on
    // first use.
    fLock = QSqlQuery();
    fLockPrepared = false;
    for (auto& [name, provider] : fProviders)
        provider->SetConnectionName(fConnectionName);
}

TRVXDataProvider* TdmdADOSWC::Provider(const QString& iProviderName) const
{
    // An unknown name gives nullptr.
    const auto found = fProviders.find(iProviderName);
    return found == fProviders.end() ? nullptr : found->second.get();
}

QStringList TdmdADOSWC::ProviderNames() const
{
    QStringList names;
    for (const auto& [name, provider] : fProviders)
        names.append(name);
    return names;
}

QString TdmdADOSWC::EstateDataSelect()
{
    // The town's name, every column of the estate view, every column of the tenancy view; a tenancy
    // column whose name the estate view already has is read under that name with "_1".
    QStringList estate;
    QStringList fields;
    bool inTenancy = false;
    const QList<TRVXColumnDef> columns = EstateDataColumns();
    // Starts at 1: the first listed column is not taken from the two views, and Tn.Town leads the
    // select in its place.
    for (int c = 1; c < columns.size(); ++c) {
        const QString name = columns.at(c).Name;
        // Relies on the column order: every column from EstateCode_1 onwards comes from the
        // tenancy view.
        if (name == u"EstateCode_1")
            inTenancy = true;
        if (!inTenancy) {
            estate.append(name.toLower());
            fields.append(QStringLiteral("E.") + name);
            continue;
        }
        // Tenancy column EstateCode_1, with EstateCode already in the estate list, becomes
        // "T.EstateCode AS EstateCode_1". Rent becomes "T.Rent". A name ending in _1 whose base
        // the estate view lacks is read as it stands. The estate names are compared in lower case.
        const QString base = name.endsWith(u"_1") ? name.chopped(2) : name;
        fields.append(base == name || !estate.contains(base.toLower()) ? QStringLiteral("T.") + name
                                                                       : QStringLiteral("T.%1 AS %2").arg(base, name));
    }
    return QStringLiteral("SELECT Tn.Town, %1 FROM Estates_v E, Tenancy_v T, Towns_v Tn WHERE T.TenancyCode = "
                          ":TenancyCode AND E.EstateCode = T.EstateCode AND Tn.TownCode = E.TownCode")
        .arg(fields.join(u", "));
}

void TdmdADOSWC::BeginTenancyRead(const QString& iTenancyCode)
{
    // Every provider is told. A read is served from the tenancy statement only by the providers
    // given one with SetTenancyRead.
    for (auto& [name, provider] : fProviders)
        provider->BeginTenancyRead(iTenancyCode);
}

void TdmdADOSWC::EndTenancyRead()
{
    for (auto& [name, provider] : fProviders)
        provider->EndTenancyRead();
}

void TdmdADOSWC::CreateProviders()
{
    // Stores the provider under its name, replacing any earlier one of that name. The raw pointer
    // stays valid while fProviders owns the provider.
    const auto add = [this](const QString& iName, TRVXSqlProvider::TSelectFor iSelect, const QString& iView,
                            const QString& iKey, const QStringList& iReadOnly = {}) {
        auto provider = std::make_unique<TRVXSqlProvider>(fConnectionName, std::move(iSelect), iView, iKey, iReadOnly);
        TRVXSqlProvider* raw = provider.get();
        fProviders[iName] = std::move(provider);
        return raw;
    };
    // A child view's provider: one analysis's rows, or while a tenancy is read, all its analyses' rows.
    const auto addChild = [&add](const QString& iName, const QString& iView, const QString& iOrder, const QString& iKey,
                                 const QString& iCondition = {}) {
        // Both statements bind the analysis code. In a tenancy read, a read for one analysis is
        // served from the group whose AccommodationCode equals that analysis's parameter.
        TRVXSqlProvider* provider = add(iName, ChildRows(iView, iOrder, iCondition), iView, iKey);
        provider->SetTenancyRead(TenancyChildRows(iView, iOrder, iCondition), QStringLiteral("AccommodationCode"),
                                 QStringLiteral("AccommodationCode"));
        return provider;
    };

    // A tenancy's transactions, or one transaction when its code is given.
    add(
        QStringLiteral("prAccTransactions"),
        [](const TRVXDataTable& iTable) {
            // A set TransactionCode takes precedence over TenancyCode.
            if (ParamIsSet(iTable, QStringLiteral("TransactionCode")))
                return TRVXSqlSelect{QStringLiteral("SELECT * FROM AccTransactions_v WHERE TransactionCode = "
                                                    ":TransactionCode ORDER BY EventDate DESC"),
                                     {QStringLiteral("TransactionCode")}};
            return TRVXSqlSelect{
                QStringLiteral(
                    "SELECT * FROM AccTransactions_v WHERE TenancyCode = :TenancyCode ORDER BY EventDate DESC"),
                {QStringLiteral("TenancyCode")}};
        },
        QStringLiteral("AccTransactions_v"), QStringLiteral("TransactionCode"));

    // One analysis by its code, or every analysis of a transaction; the agents' names come from the
    // company view.
    const QString analyses = QStringLiteral(
        "SELECT A.*, L.CompanyName AS LandlordAgentName, T.CompanyName AS TenantAgentName FROM AccMaster_v A "
        "LEFT OUTER JOIN Company_v L ON A.LandlordAgentCode = L.CompanyCode "
        "LEFT OUTER JOIN Company_v T ON A.TenantAgentCode = T.CompanyCode WHERE %1 "
        "ORDER BY A.AccommodationDate DESC, A.AccommodationCode");
    TRVXSqlProvider* analysesProvider =
        add(QStringLiteral("prAccMaster"),
            [analyses](const TRVXDataTable& iTable) {
                // The transaction form is used only when AccomodationCode is unset and
                // TransactionCode is set. Every other case, including neither being set, reads by
                // AccomodationCode.
                if (!ParamIsSet(iTable, QStringLiteral("AccomodationCode")) &&
                    ParamIsSet(iTable, QStringLiteral("TransactionCode")))
                    return TRVXSqlSelect{analyses.arg(QStringLiteral("A.TransactionCode = :TransactionCode")),
                                         {QStringLiteral("TransactionCode")}};
                return TRVXSqlSelect{analyses.arg(QStringLiteral("A.AccommodationCode = :AccomodationCode")),
                                     {QStringLiteral("AccomodationCode")}};
            },
            QStringLiteral("AccMaster_v"), QStringLiteral("AccommodationCode"),
            {QStringLiteral("LandlordAgentName"), QStringLiteral("TenantAgentName")});
    // Groups the tenancy's analyses by TransactionCode. A table whose AccomodationCode is set
    // still reads by its own statement.
    analysesProvider->SetTenancyRead(
        analyses.arg(QStringLiteral("A.TransactionCode IN (SELECT TransactionCode FROM AccTransactions_v WHERE "
                                    "TenancyCode = :TenancyCode)")),
        QStringLiteral("TransactionCode"), QStringLiteral("TransactionCode"), QStringLiteral("AccomodationCode"));

    addChild(QStringLiteral("prZones"), QStringLiteral("AccZones_v"), QStringLiteral("ZoneIndex, ZoneName"),
             QStringLiteral("ZoneCode"));
    addChild(QStringLiteral("prAncillary"), QStringLiteral("AccAncillary_v"),
             QStringLiteral("AncillaryIndex, AncillaryName"), QStringLiteral("AncillaryCode"));
    addChild(QStringLiteral("prSpec"), QStringLiteral("AccSpecifications_v"),
             QStringLiteral("SortIndex, Specification"), QStringLiteral("SpecCode"));
    // At most 100 other-income rows an analysis: the reader stops there.
    // Other income and the adjustments come in the order they were written (the views keep no position).
    addChild(QStringLiteral("prMisc"), QStringLiteral("AccMisc_v"), QString(), QStringLiteral("AccMiscCode"))
        ->SetRowLimit(100);
    // Both ground-floor providers read one view with opposite conditions on the same code list. A
    // row whose DisabilityType is NULL matches neither, because SQL's IN and NOT IN are both
    // unknown on NULL.
    addChild(QStringLiteral("prGFDis"), QStringLiteral("AccDisab_v"), QString(), QStringLiteral("DisabilityCode"),
             QStringLiteral("DisabilityType IN ") + kGroundFloorCodes);
    addChild(QStringLiteral("prOtherDis"), QStringLiteral("AccDisab_v"), QString(), QStringLiteral("DisabilityCode"),
             QStringLiteral("DisabilityType NOT IN ") + kGroundFloorCodes);

    add(QStringLiteral("prEvents"),
        Fixed(QStringLiteral("SELECT * FROM Events_v WHERE TenancyCode = :TenancyCode ORDER BY EventDate, EventCode"),
              {QStringLiteral("TenancyCode")}),
        QStringLiteral("Events_v"), QStringLiteral("EventCode"));
    // No view and no key: the estate data, company name and master providers below only read.
    add(QStringLiteral("prEstateData"), Fixed(EstateDataSelect(), {QStringLiteral("TenancyCode")}), QString(),
        QString());
    add(QStringLiteral("prCompanyName"),
        Fixed(QStringLiteral("SELECT CompanyName FROM Company_v WHERE CompanyCode = :CompanyCode"),
              {QStringLiteral("CompanyCode")}),
        QString(), QString());
    add(QStringLiteral("prMasterAnalysis"),
        Fixed(QStringLiteral("SELECT AccommodationCode FROM AccMaster_v WHERE TransactionCode IN (SELECT "
                             "TransactionCode FROM AccTransactions_v AccT WHERE AccT.TenancyCode = :TenancyCode) AND "
                             "MasterAnalysis = 'T'"),
              {QStringLiteral("TenancyCode")}),
        QString(), QString());
}

namespace {

// Which analyses of a tenancy are its masters (the tenancy bound as :TenancyCode).
// Both the analysis row's own tenancy (which the one-master index keys on) and its transaction's count.
const QString kTenancyMasters = QStringLiteral(
    "(TenancyCode = :TenancyCode OR TransactionCode IN (SELECT TransactionCode FROM AccTransactions_v AccT WHERE "
    "AccT.TenancyCode = :TenancyCode)) AND MasterAnalysis = 'T'");

} // namespace

QStringList TdmdADOSWC::MasterAnalysesOfTenancy(const QString& iTenancyCode)
{
    // The same prepared :TenancyCode fills both places where kTenancyMasters uses it. The codes
    // come back sorted, and the list is empty when the tenancy has no master.
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT AccommodationCode FROM AccMaster_v WHERE ") + kTenancyMasters +
                  QStringLiteral(" ORDER BY AccommodationCode"));
    query.bindValue(QStringLiteral(":TenancyCode"), iTenancyCode);
    if (!query.exec())
        throw TRVXError(QStringLiteral("Reading the master analysis: %1").arg(query.lastError().text().trimmed()));
    QStringList codes;
    while (query.next())
        codes.append(query.value(0).toString());
    return codes;
}

QList<TdmdADOSWC::TClearedMaster> TdmdADOSWC::ClearMasterAnalysisForTenancy(const QString& iTenancyCode,
                                                                            const QString& iExceptAnalysisCode)
{
    QSqlDatabase db = Connection();
    // Opens the connection when it is closed; failing that, throws before anything is read.
    if (!db.isValid() || (!db.isOpen() && !db.open()))
        throw TRVXError(QStringLiteral("The database cannot be opened: %1").arg(db.lastError().text()));
    const QString version = TRVXSqlProvider::RowVersionColumn();
    // CreateProviders always adds prAccMaster, so the lookup here finds it.
    auto* provider = static_cast<TRVXSqlProvider*>(Provider(QStringLiteral("prAccMaster")));
    // Without the version column a cleared master could overwrite another user's choice unnoticed,
    // so the call is refused before any statement runs.
    if (!provider->IsVersioned())
        throw TRVXDatabaseRefusal(
            QStringLiteral("The database's view AccMaster_v has no %1 column, so choosing the master "
                           "could undo another user's choice without warning; nothing was written. "
                           "Upgrade the database (shopwise-host --upgrade) to add it.")
                .arg(version));
    const QString tenancyAnalyses =
        kTenancyMasters +
        (iExceptAnalysisCode.isEmpty() ? QString() : QStringLiteral(" AND AccommodationCode <> :Except"));
    // Each master found is cleared only while it has the version it was found with, and gets a new one.
    QSqlQuery masters(db);
    masters.setForwardOnly(true);
    masters.prepare(QStringLiteral("SELECT AccommodationCode, %1 FROM AccMaster_v WHERE ").arg(version) +
                    tenancyAnalyses);
    masters.bindValue(QStringLiteral(":TenancyCode"), iTenancyCode);
    if (!iExceptAnalysisCode.isEmpty())
        masters.bindValue(QStringLiteral(":Except"), iExceptAnalysisCode);
    if (!masters.exec())
        throw TRVXError(QStringLiteral("Clearing the master analysis: %1").arg(masters.lastError().text().trimmed()));
    QList<TClearedMaster> cleared;
    // A NULL version is kept as a null QString, which the update below turns into IS NULL. Each
    // master gets its new version before any update runs.
    while (masters.next())
        cleared.append({masters.value(0).toString(), masters.isNull(1) ? QString() : masters.value(1).toString(),
                        MakeTimeStampedID(8)});
    // Releases the select's result before the updates run on the same connection.
    masters.finish();
    for (const TClearedMaster& entry : std::as_const(cleared)) {
        QSqlQuery clear(db);
        // Entry {A1, "v1", "v2"} gives "SET MasterAnalysis = 'F', <col> = ? WHERE
        // AccommodationCode = ? AND <col> = ?", bound v2, A1, v1. With no old version the last
        // test is "<col> IS NULL", with two values bound.
        clear.prepare(
            QStringLiteral("UPDATE AccMaster_v SET MasterAnalysis = 'F', %1 = ? WHERE AccommodationCode = ? AND %1 %2")
                .arg(version, entry.OldVersion.isNull() ? QStringLiteral("IS NULL") : QStringLiteral("= ?")));
        clear.addBindValue(entry.NewVersion);
        clear.addBindValue(entry.AnalysisCode);
        if (!entry.OldVersion.isNull())
            clear.addBindValue(entry.OldVersion);
        if (!clear.exec())
            throw TRVXError(QStringLiteral("Clearing the master analysis: %1").arg(clear.lastError().text().trimmed()));
        // No row updated means the analysis's version no longer matched, or the row has gone,
        // since the select read it.
        if (clear.numRowsAffected() == 0)
            throw TRVXSaveConflict(
                QStringLiteral("Another user changed the analysis %1 of tenancy %2 while its master was "
                               "being chosen; nothing was written. Open the tenancy again.")
                    .arg(entry.AnalysisCode, iTenancyCode));
        // prAccMaster now checks a later save of this analysis against the new version, not the
        // one it read.
        provider->NoteRowVersion(entry.AnalysisCode, entry.NewVersion);
    }
    return cleared;
}

// ---------------------------------------------------------------------------------------------
// Transactions

void TdmdADOSWC::Exec(const QString& iSql, const QString& iWhat, const QVariantList& iValues)
{
    QSqlDatabase db = Connection();
    ExecSql(db, iSql, iWhat, iValues);
}

void TdmdADOSWC::BeginTransaction(bool iWrite, const QString& iLockName)
{
    // Only the outermost begin reaches the database; inner ones only deepen the count.
    if (fTransactionDepth > 0) {
        ++fTransactionDepth;
        return;
    }
    QSqlDatabase db = Connection();
    if (!db.isValid())
        throw TRVXError(QStringLiteral("There is no database connection named \"%1\".").arg(fConnectionName));
    const bool postgres = IsPostgreSQL(db);
    const QString what = iWrite ? QStringLiteral("Starting the save") : QStringLiteral("Starting the reading");
    // SQLite: a save takes the write lock at once, so two saves never both read and then both write
    const QString begin = postgres ? (iWrite ? QStringLiteral("BEGIN")
                                             : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))
                                   : (iWrite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    // PostgreSQL gets at most two tries, the second on a fresh connection; SQLite gets one.
    for (int attempt = 0;; ++attempt) {
        if (!db.isOpen() && !db.open())
            throw TRVXError(QStringLiteral("%1: %2").arg(what, db.lastError().text().trimmed()));
        try {
            Exec(begin, what);
            break;
        } catch (const TRVXError&) {
            if (!postgres || attempt > 0)
                throw;
            // Closes the connection, so the next pass of the loop opens it again.
            ForgetLostConnection(); // a server restarted since the last statement: one new connection
            db = Connection();
        }
    }
    // The advisory lock holds until this transaction commits or rolls back, so saves with the same
    // lock name run one after another. hashtext turns the name into the lock's second key.
    if (iWrite && postgres && !iLockName.isEmpty()) {
        try {
            // prepared once for the connection's life: one round trip a save
            const int generation = TRVXSqlProvider::ConnectionGeneration(fConnectionName);
            // A changed generation means some module closed the connection, taking this prepared
            // statement with it.
            if (!fLockPrepared || fLockGeneration != generation) {
                fLockGeneration = generation;
                fLock = QSqlQuery(db);
                if (!fLock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(21335, hashtext(?))")))
                    throw TRVXError(QStringLiteral("%1: %2").arg(what, fLock.lastError().text().trimmed()));
                fLockPrepared = true;
            }
            fLock.addBindValue(iLockName);
            if (!fLock.exec())
                throw TRVXError(QStringLiteral("%1: %2").arg(what, fLock.lastError().text().trimmed()));
            // Releases the result, so the same prepared query can run on the next save.
            fLock.finish();
        } catch (...) {
            // A failed lock must not leave the transaction open. fTransactionDepth is still 0
            // here, so no later commit expects it.
            Exec(QStringLiteral("ROLLBACK"), what);
            throw;
        }
    }
    // The depth and flag are set only once the begin, and any lock, succeeded.
    fTransactionDepth = 1;
    fRollbackOnly = false;
    for (auto& [name, provider] : fProviders)
        provider->JoinTransaction();
}

void TdmdADOSWC::CommitTransaction()
{
    // A commit without an open transaction does nothing.
    if (fTransactionDepth == 0)
        return;
    if (--fTransactionDepth > 0)
        return;
    // An inner rollback has marked the whole transaction. The outermost commit therefore rolls
    // back and reports the failure.
    if (fRollbackOnly) {
        EndTransaction(false);
        throw TRVXError(QStringLiteral("A part of the save failed, so nothing of it was written."));
    }
    EndTransaction(true);
}

void TdmdADOSWC::RollbackTransaction()
{
    if (fTransactionDepth == 0)
        return;
    if (--fTransactionDepth > 0) {
        // An inner rollback cannot undo just its own part, so it only marks the transaction to
        // roll back at the end.
        fRollbackOnly = true;
        return;
    }
    EndTransaction(false);
}

void TdmdADOSWC::EndTransaction(bool iCommit)
{
    // The depth is reset before anything can fail, so the next BeginTransaction starts afresh.
    fTransactionDepth = 0;
    QSqlQuery query(Connection());
    const bool done = query.exec(iCommit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    // The error is taken before any rollback query can replace it.
    const QString message = query.lastError().text().trimmed();
    if (!done) {
        // SQLite may have rolled back by itself (a full disk); a server that refuses even a rollback no
        // longer answers on this connection
        QSqlQuery rollback(Connection());
        // A rollback is tried only after a failed commit. A failed rollback is not tried again,
        // and on PostgreSQL the connection is then dropped.
        const bool rolledBack = iCommit && rollback.exec(QStringLiteral("ROLLBACK"));
        if (!rolledBack && IsPostgreSQL(Connection()))
            ForgetLostConnection();
    }
    for (auto& [name, provider] : fProviders) {
        // After an unconfirmed commit the providers hold the written versions as pending;
        // otherwise they keep them on a confirmed commit and drop them on a rollback.
        if (iCommit && !done)
            provider->LeaveTransactionUnconfirmed();
        else
            provider->LeaveTransaction(iCommit && done);
    }
    // Throws only once every provider has been told.
    if (iCommit && !done)
        throw TRVXCommitUnknown(message); // the server may have kept them before the answer was lost
}

std::optional<bool> TdmdADOSWC::ResolveUnconfirmedSave(const QString& iAnalysisCode,
                                                       const std::optional<QString>& iVersionBefore)
{
    auto* analyses = static_cast<TRVXSqlProvider*>(Provider(QStringLiteral("prAccMaster")));
    // Without a version written for this analysis nothing can be compared, and the outcome stays
    // unknown.
    const std::optional<QString> written = analyses ? analyses->UnconfirmedVersion(iAnalysisCode) : std::nullopt;
    std::optional<bool> kept;
    try {
        QSqlDatabase db = Connection();
        if (written && db.isValid() && (db.isOpen() || db.open())) {
            QSqlQuery query(db);
            // on PostgreSQL the dropped session may still be committing: its row lock then says "not known yet"
            query.prepare(QStringLiteral("SELECT %1 FROM AccMaster_v WHERE AccommodationCode = ?%2")
                              .arg(TRVXSqlProvider::RowVersionColumn(),
                                   IsPostgreSQL(db) ? QStringLiteral(" FOR SHARE NOWAIT") : QString()));
            query.addBindValue(iAnalysisCode);
            if (query.exec()) {
                const bool found = query.next();
                const QString now = found ? query.value(0).toString() : QString();
                // The written version found means kept. No row, and none before, means the new row
                // was not kept. The old version found means not kept. Any other version, perhaps
                // another user's, leaves it unknown.
                if (found && now == *written)
                    kept = true;
                else if (!found ? !iVersionBefore : iVersionBefore && now == *iVersionBefore)
                    kept = false;
            }
        }
    } catch (const std::exception&) { // still out of reach: not known
    }
    // The providers treat an unknown outcome as not kept; the caller still receives nullopt and
    // can tell the difference.
    for (auto& [name, provider] : fProviders)
        provider->ResolveUnconfirmed(kept.value_or(false));
    return kept;
}

void TdmdADOSWC::ForgetLostConnection()
{
    // The lock query belongs to the connection being closed; BeginTransaction prepares it again.
    fLock = QSqlQuery();
    fLockPrepared = false;
    for (auto& [name, provider] : fProviders)
        provider->ForgetPreparedStatements();
    // Reaches the providers of other modules on the same connection name, and advances the
    // generation that BeginTransaction checks.
    TRVXSqlProvider::ForgetConnectionStatements(fConnectionName); // other modules on the connection too
    QSqlDatabase db = Connection();
    // Closing the connection makes the next use open a new one.
    if (db.isValid())
        db.close();
}

TRVXTransactionScope::TRVXTransactionScope(TdmdADOSWC* iModule, bool iWrite, const QString& iLockName)
    : fModule(iModule)
{
    // A null module makes the scope do nothing. fOpen is set only after the begin succeeded, so a
    // failed begin is never rolled back by the destructor.
    if (fModule) {
        fModule->BeginTransaction(iWrite, iLockName);
        fOpen = true;
    }
}

TRVXTransactionScope::~TRVXTransactionScope()
{
    // A scope left without Commit, an exception included, rolls back its level.
    if (fOpen)
        fModule->RollbackTransaction();
}

void TRVXTransactionScope::Commit()
{
    if (!fOpen)
        return;
    // fOpen is cleared first: if CommitTransaction throws, it has already ended this level, and
    // the destructor must not roll back a second time.
    fOpen = false;
    fModule->CommitTransaction();
}
