#pragma once

// A table's provider on a Qt SQL connection: reads the table's rows with a parameterised query and
// writes its pending changes back to one view, finding a changed or deleted row by its key column.
// Values only ever travel as bound parameters; the statements are made from the program's own names.
//
// Where the view has a ShopwiseRowVersion column, every row written gets a new version and a change is
// written only while the row still has the version it was read with: a save made on a copy another
// user has since saved over is refused instead of silently overwriting theirs.

#include "data/RVXDataTable.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class QSqlQuery;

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

    // Stops reading after this many rows (0: no limit).
    void SetRowLimit(int iRows) { fRowLimit = iRows; }
    void SetConnectionName(const QString& iConnectionName) { fConnectionName = iConnectionName; }

    QList<QVariantList> Fetch(const TRVXDataTable& iTable) override;
    void ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange) override;
    QString RowVersion(const QString& iKey) const override { return fVersions.value(iKey); }
    void BeginChanges() override;
    void CommitChanges() override;
    void RollbackChanges() override;
    // Records the version a row was given by a statement of this program outside the provider.
    void NoteRowVersion(const QString& iKey, const QString& iVersion) { fVersions.insert(iKey, iVersion); }

    // The name of the optional version column, and whether the view has it.
    static QString RowVersionColumn();
    static bool HasRowVersion(const QSqlDatabase& iDatabase, const QString& iView);

private:
    QSqlDatabase Connection() const;
    QStringList WrittenColumns(const TRVXDataTable& iTable) const;
    void BindValues(QSqlQuery& ioQuery, const TRVXDataTable& iTable, const QStringList& iColumns,
                    const QVariantList& iValues) const;
    void Execute(QSqlQuery& ioQuery, const QString& iWhat) const;
    QString KeyOf(const TRVXDataTable& iTable, const QVariantList& iValues) const;
    bool ViewHasRowVersion();
    QString CurrentVersion(const QString& iKey) const;
    void NoteWritten(const QString& iKey, const QString& iVersion);

    QString fConnectionName;
    TSelectFor fSelectFor;
    QString fView;
    QString fKeyColumn;
    QSet<QString> fReadOnly; // lower case
    int fRowLimit = 0;
    int fHasRowVersion = -1;                    // unknown until asked
    QHash<QString, QString> fVersions;          // key value -> version the row was read with or last written
    QList<std::pair<QString, QString>> fStaged; // versions written in the open batch (empty version: removed)
    bool fInBatch = false;
};

// Converts a value read from a database into the form the table holds for the column type (dates
// become day counts); and a table value into the form bound for the database.
QVariant DatabaseValueToTable(const QVariant& iValue, TRVXColumnType iType);
QVariant TableValueToDatabase(const QVariant& iValue, TRVXColumnType iType);
