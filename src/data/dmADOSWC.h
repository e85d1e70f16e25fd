#pragma once

// The database module: one query and one data provider per table of the analysis data module, on a
// Qt SQL connection owned by the host (SQLite or PostgreSQL, one code path). Providers are matched to
// the tables by name ("prAccMaster" feeds cdAccMaster, ...).

#include "data/RVXSqlProvider.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <map>
#include <memory>

class TdmdADOSWC : public QObject
{
    Q_OBJECT

public:
    // Attaches every query to the connection (none: the providers fail until SetConnection).
    explicit TdmdADOSWC(QObject* AOwner = nullptr, const QSqlDatabase& AnADOConnection = QSqlDatabase());
    ~TdmdADOSWC() override;

    QSqlDatabase Connection() const;
    void SetConnection(const QSqlDatabase& AnADOConnection);

    // The provider of this name, or null.
    TRVXDataProvider* Provider(const QString& iProviderName) const;
    QStringList ProviderNames() const;

    // One analysis the clearing of the master changed: its code and its row version before and after.
    struct TClearedMaster
    {
        QString AnalysisCode;
        QString OldVersion;
        QString NewVersion;
    };
    // Marks every analysis of the tenancy as not the master one, except iExceptAnalysisCode (the one
    // about to be saved as master); each analysis changed gets a new row version, and is listed.
    QList<TClearedMaster> ClearMasterAnalysisForTenancy(const QString& iTenancyCode,
                                                        const QString& iExceptAnalysisCode = QString());

    // The analyses of the tenancy marked as its master, by code.
    QStringList MasterAnalysesOfTenancy(const QString& iTenancyCode);

    // While a tenancy is read, each view is read once for all of the tenancy's analyses (one statement
    // a view, however many analyses), and the reads of one analysis's rows served from that.
    void BeginTenancyRead(const QString& iTenancyCode);
    void EndTenancyRead();

    // One database transaction for a whole save (iWrite) or a consistent read; a transaction begun
    // while one is open joins it. A save of a tenancy waits for any other save of the same tenancy
    // (iLockName) so that its master is chosen by one user at a time. A read sees the database as it
    // was at its first statement.
    void BeginTransaction(bool iWrite, const QString& iLockName = QString());
    void CommitTransaction();
    void RollbackTransaction();
    bool InTransaction() const { return fTransactionDepth > 0; }
    // After a commit that was not confirmed (TRVXCommitUnknown): whether the database kept the save,
    // told by the version the analysis row now has: true when it is the one the save wrote, false when
    // the row still has iVersionBefore (or, new, is not there), nothing when that cannot be told (another
    // save came since, or the database is still out of reach). The versions the save wrote count from
    // then on only when it was kept.
    std::optional<bool> ResolveUnconfirmedSave(const QString& iAnalysisCode,
                                               const std::optional<QString>& iVersionBefore);

    // The statements of the queries, for a reader of this module.
    static QString EstateDataSelect();

private:
    void CreateProviders();
    void Exec(const QString& iSql, const QString& iWhat, const QVariantList& iValues = {});
    void EndTransaction(bool iCommit);
    // Closes a connection the server dropped, so that the next statement opens it again.
    void ForgetLostConnection();

    QString fConnectionName;
    std::map<QString, std::unique_ptr<TRVXSqlProvider>> fProviders;
    int fTransactionDepth = 0;
    bool fRollbackOnly = false; // a joined part failed: the whole is rolled back
    QSqlQuery fLock;            // the prepared lock of a tenancy's saves (PostgreSQL)
    bool fLockPrepared = false;
    int fLockGeneration = 0; // the connection's generation the lock was prepared in
};

// Holds a transaction of the database module for one scope: rolled back unless committed.
class TRVXTransactionScope
{
public:
    TRVXTransactionScope(TdmdADOSWC* iModule, bool iWrite, const QString& iLockName = QString());
    ~TRVXTransactionScope();
    TRVXTransactionScope(const TRVXTransactionScope&) = delete;
    TRVXTransactionScope& operator=(const TRVXTransactionScope&) = delete;
    void Commit();

private:
    TdmdADOSWC* fModule;
    bool fOpen = false;
};
