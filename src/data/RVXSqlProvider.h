#pragma once

// A table's provider on a Qt SQL connection: reads the table's rows with a parameterised query and
// writes its pending changes back to one view, finding a changed or deleted row by its key column.
// Values only ever travel as bound parameters; the statements are made from the program's own names.
//
// Every row written gets a new ShopwiseRowVersion and a change is written only while the row still has
// the version it was read with (a row without one only while it still has none): a save made on a
// copy another user has since saved over is refused instead of silently overwriting theirs. A view
// without the column is never written.
//
// Statements are prepared once and kept for the provider's life, so each later use is one round trip.

#include "data/RVXDataTable.h"
#include "objects/RVXError.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// A refusal of the database mode whose message is ready for the user (a database without row
// versions, a newer schema): shown as it is, never wrapped.
class TRVXDatabaseRefusal : public TRVXError
{
public:
    using TRVXError::TRVXError;
};

// Another user changed a row after it was read: the save was refused and nothing of it written.
class TRVXSaveConflict : public TRVXDatabaseRefusal
{
public:
    using TRVXDatabaseRefusal::TRVXDatabaseRefusal;
};

// The database did not confirm a commit: the changes may or may not have been kept.
class TRVXCommitUnknown : public TRVXError
{
public:
    using TRVXError::TRVXError;
};

// The statement that reads a table, chosen from the table's parameters.
struct TRVXSqlSelect
{
    QString Sql;        // with :Name placeholders
    QStringList Params; // the table parameters bound to them, each as :Name
};

class TRVXSqlProvider : public TRVXDataProvider
{
public:
    using TSelectFor = std::function<TRVXSqlSelect(const TRVXDataTable& iTable)>;

    // iView: the view written to (empty: the table is read only); iKeyColumn: the column that finds a
    // row in it; iReadOnlyColumns: columns read but never written (besides the calculated ones).
    TRVXSqlProvider(const QString& iConnectionName, TSelectFor iSelectFor, const QString& iView,
                    const QString& iKeyColumn, const QStringList& iReadOnlyColumns = {});

    // Stops reading after this many rows (0: no limit; with a tenancy read, this many for each group).
    void SetRowLimit(int iRows) { fRowLimit = iRows; }

    // How the rows of a whole tenancy are read at once: iSql (with :TenancyCode) reads them ordered
    // by iGroupColumn; a read for the value of the table parameter iGroupParam is then served from
    // them, unless the table's parameter iUnlessParam is set.
    void SetTenancyRead(const QString& iSql, const QString& iGroupParam, const QString& iGroupColumn,
                        const QString& iUnlessParam = QString());
    // From now until EndTenancyRead, reads of the tenancy's groups come from one statement.
    void BeginTenancyRead(const QString& iTenancyCode);
    void EndTenancyRead();
    void SetConnectionName(const QString& iConnectionName)
    {
        fConnectionName = iConnectionName;
        fPrepared.clear();
        fHasRowVersion = -1;
    }

    QList<QVariantList> Fetch(const TRVXDataTable& iTable) override;
    void ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange) override;
    QString RowVersion(const QString& iKey) const override { return fVersions.value(iKey); }
    void BeginChanges() override;
    void CommitChanges() override;
    void RollbackChanges() override;
    // Records the version a row was given by a statement of this program outside the provider.
    void NoteRowVersion(const QString& iKey, const QString& iVersion);

    // While a transaction of the caller is open, the provider's batches join it: they neither begin nor
    // commit, and the versions they write count only once the caller's transaction is kept.
    void JoinTransaction();
    void LeaveTransaction(bool iCommitted);
    // The caller's commit was not confirmed: the versions written wait until it is known whether the
    // database kept them (ResolveUnconfirmed), the version of a row meanwhile told by UnconfirmedVersion.
    void LeaveTransactionUnconfirmed();
    void ResolveUnconfirmed(bool iKept);
    std::optional<QString> UnconfirmedVersion(const QString& iKey) const;
    // Drops the prepared statements (before the connection is closed or opened again).
    void ForgetPreparedStatements();

    // A connection closed after its server dropped it: every provider on it, of any module, prepares its
    // statements again. The count of such closings.
    static void ForgetConnectionStatements(const QString& iConnectionName);
    static int ConnectionGeneration(const QString& iConnectionName);

    // Whether the view written has the version column (asked of the database until it has).
    bool IsVersioned();

    // The name of the version column, and whether the view has it, whatever case the server gives names.
    static QString RowVersionColumn();
    static bool HasRowVersion(const QSqlDatabase& iDatabase, const QString& iView);

private:
    QSqlDatabase Connection() const;
    QStringList WrittenColumns(const TRVXDataTable& iTable) const;
    void BindValues(QSqlQuery& ioQuery, const TRVXDataTable& iTable, const QStringList& iColumns,
                    const QVariantList& iValues) const;
    QSqlQuery& Prepared(const QString& iSql, const QString& iWhat);
    // Runs the statement with the table's parameters (iTenancyCode for :TenancyCode when given) and
    // turns each result row into the table's columns, noting the row versions; iGroup, when given,
    // receives the rows by the value of iGroupColumn instead of the returned list.
    QList<QVariantList> ReadRows(const TRVXDataTable& iTable, const TRVXSqlSelect& iSelect,
                                 QHash<QString, QList<QVariantList>>* iGroups = nullptr,
                                 const QString& iGroupColumn = QString());
    void Execute(QSqlQuery& ioQuery, const QString& iWhat) const;
    QString KeyOf(const TRVXDataTable& iTable, const QVariantList& iValues) const;
    // The version the row had when read or last written (a null string: it had none); nothing when
    // the row was never read.
    std::optional<QString> CurrentVersion(const QString& iKey) const;
    void NoteWritten(const QString& iKey, const std::optional<QString>& iVersion);

    QString fConnectionName;
    TSelectFor fSelectFor;
    QString fView;
    QString fKeyColumn;
    QSet<QString> fReadOnly; // lower case
    int fRowLimit = 0;
    int fHasRowVersion = -1;           // unknown until asked
    QHash<QString, QString> fVersions; // key value -> version the row was read with or last written
    // versions written in the open batch or joined transaction (nothing: the row was removed)
    QList<std::pair<QString, std::optional<QString>>> fStaged;
    QList<std::pair<QString, std::optional<QString>>> fUnconfirmed; // written by a commit not confirmed
    bool fInBatch = false;
    bool fJoined = false;
    std::map<QString, QSqlQuery> fPrepared; // statement -> its prepared query (the node stays put)
    int fPreparedGeneration = 0;            // the connection's generation the statements were prepared in

    struct TTenancyRead
    {
        QString Sql;
        QString GroupParam;
        QString GroupColumn;
        QString UnlessParam;
        QString TenancyCode; // empty: no tenancy read under way
        bool Loaded = false;
        QHash<QString, QList<QVariantList>> Groups;
    };
    TTenancyRead fTenancyRead;
};

// Converts a value read from a database into the form the table holds for the column type (dates
// become day counts); and a table value into the form bound for the database.
QVariant DatabaseValueToTable(const QVariant& iValue, TRVXColumnType iType);
QVariant TableValueToDatabase(const QVariant& iValue, TRVXColumnType iType);
