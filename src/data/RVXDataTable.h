#pragma once

// A small in-memory table: declared columns, rows, a current row, editing, locate, one filter form,
// calculated columns and a log of pending changes for a data provider. It is not a database.

#include "objects/RVXDateTime.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class TRVXDataTable;

// What a column holds. A flag is a one-character text column holding "T" or "F".
enum TRVXColumnType
{
    ctText,
    ctMemo,
    ctFloat,
    ctInteger,
    ctDateTime,
    ctFlag
};

// One declared column. Text keeps every character it is given (reports show what the user typed);
// a width counts characters.
struct TRVXColumnDef
{
    QString Name;
    TRVXColumnType Type = ctText;
    int Width = 20;          // text columns: longer text is cut to this many characters
    bool Calculated = false; // held in memory only, never written to a database
    QString Label;           // display label; the name when empty

    QString DisplayLabel() const { return Label.isEmpty() ? Name : Label; }
};

// Builders of column declarations.
TRVXColumnDef TextColumn(const QString& iName, int iWidth = 20);
TRVXColumnDef MemoColumn(const QString& iName);
TRVXColumnDef FloatColumn(const QString& iName);
TRVXColumnDef IntegerColumn(const QString& iName);
TRVXColumnDef DateTimeColumn(const QString& iName);
TRVXColumnDef FlagColumn(const QString& iName);
TRVXColumnDef Calculated(TRVXColumnDef iColumn);
TRVXColumnDef Labelled(TRVXColumnDef iColumn, const QString& iLabel);

enum TRVXTableState
{
    tsInactive, // closed
    tsBrowse,
    tsEdit,
    tsInsert
};

enum TRVXChangeKind
{
    ckInsert,
    ckModify,
    ckDelete
};

// One row change not yet sent to the provider. Original holds the row as it was before its first
// unsent change (empty for an insert); Values the row as it is now (empty for a delete). Both hold
// every declared column in order, calculated ones included: the provider skips those.
struct TRVXPendingChange
{
    TRVXChangeKind Kind = ckInsert;
    QVariantList Original;
    QVariantList Values;
};

// The source and destination of a table's rows in a database.
class TRVXDataProvider
{
public:
    virtual ~TRVXDataProvider() = default;
    // The rows for the table, read with its parameters; each row holds the declared columns in order.
    virtual QList<QVariantList> Fetch(const TRVXDataTable& iTable) = 0;
    // Writes one change; throws TRVXError when the database refuses it.
    virtual void ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange) = 0;
    // The version the row of this key had when last read or written (empty: the database keeps none).
    virtual QString RowVersion(const QString& iKey) const
    {
        Q_UNUSED(iKey);
        return QString();
    }
    // The changes of one table are written together: all of them, or none when one is refused.
    virtual void BeginChanges() {}
    virtual void CommitChanges() {}
    virtual void RollbackChanges() {}
};

class TRVXDataTable
{
public:
    using THandler = std::function<void(TRVXDataTable& iTable)>;

    TRVXDataTable(const QString& iName, const QList<TRVXColumnDef>& iColumns);
    TRVXDataTable(const TRVXDataTable&) = delete;
    TRVXDataTable& operator=(const TRVXDataTable&) = delete;

    QString Name() const { return fName; }
    const QList<TRVXColumnDef>& Columns() const { return fColumns; }
    int ColumnCount() const { return static_cast<int>(fColumns.size()); }
    bool HasColumn(const QString& iColumn) const;
    // Position of a declared column (names compare without regard to case); throws for an unknown one.
    int ColumnIndex(const QString& iColumn) const;
    QString KeyColumn() const { return fKeyColumn; }
    void SetKeyColumn(const QString& iColumn);

    // --- database binding: provider, its name and the query parameters ---
    QString ProviderName() const { return fProviderName; }
    void SetProviderName(const QString& Value) { fProviderName = Value; }
    TRVXDataProvider* Provider() const { return fProvider; }
    void SetProvider(TRVXDataProvider* Value) { fProvider = Value; }
    QStringList ParamNames() const { return fParamNames; }
    void DeclareParam(const QString& iName);
    QVariant Param(const QString& iName) const;
    void SetParam(const QString& iName, const QVariant& iValue);

    // --- handlers: new-row defaults, and the recalculation of calculated columns ---
    void SetOnNewRecord(THandler Handler) { fOnNewRecord = std::move(Handler); }
    void SetOnCalcFields(THandler Handler) { fOnCalcFields = std::move(Handler); }

    // --- opening and closing ---
    // Opens the table: its provider's rows, or empty without a provider.
    void Open();
    // Opens the table empty, whatever its provider.
    void CreateDataSet();
    // Closes the table, dropping its rows, an unposted row and its pending changes.
    void Close();
    bool Active() const { return fState != tsInactive; }
    TRVXTableState State() const { return fState; }

    // --- navigation over the rows the filter lets through ---
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    // Moves to the first row whose column equals the value, text compared without regard to case. On
    // the key column an index finds the row without searching the table.
    bool Locate(const QString& iColumn, const QVariant& iValue);

    // --- editing; moving, locating or appending first posts a row being edited or added ---
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Deletes from the last row until the table is empty.
    void DeleteAllRecords();
    // Records the current row as changed even when no value differs, so that saving writes it.
    void MarkCurrentRowModified();

    // --- values of the current row (the row being edited or added, when there is one) ---
    // A closed table, or one without a current row, gives empty text, zero or false.
    QVariant Value(const QString& iColumn) const;
    bool IsNull(const QString& iColumn) const;
    QString AsText(const QString& iColumn) const;
    double AsFloat(const QString& iColumn) const;
    int AsInteger(const QString& iColumn) const;
    bool AsBoolean(const QString& iColumn) const; // true for a first character T, t, Y or y
    TDateTime AsDateTime(const QString& iColumn) const;

    // Each stores the value converted to the column's type; only while a row is edited or added.
    void SetValue(const QString& iColumn, const QVariant& iValue);
    void SetText(const QString& iColumn, const QString& iValue) { SetValue(iColumn, iValue); }
    void SetFloat(const QString& iColumn, double iValue) { SetValue(iColumn, iValue); }
    void SetInteger(const QString& iColumn, int iValue) { SetValue(iColumn, iValue); }
    void SetBoolean(const QString& iColumn, bool iValue);
    void SetDateTime(const QString& iColumn, TDateTime iValue) { SetValue(iColumn, iValue); }
    void Clear(const QString& iColumn) { SetValue(iColumn, QVariant()); }

    // The whole current row, declared columns in order.
    QVariantList CurrentRow() const;
    // Every row the filter lets through, in order, as they read now (a row being edited or added with its
    // unposted values, the added one last), without moving the current row.
    QList<QVariantList> VisibleRows() const;

    // --- filter: "Column='value'" (quotes inside the value doubled) is the one form understood ---
    QString Filter() const { return fFilter; }
    void SetFilter(const QString& Value);
    bool Filtered() const { return fFiltered; }
    void SetFiltered(bool Value);

    // --- display updates (nested) ---
    void DisableControls() { ++fDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return fDisableCount > 0; }

    // --- pending changes ---
    int ChangeCount() const { return static_cast<int>(fChanges.size()); }
    // Pairs each pending removal of a row with a pending addition under the same key: an update of the
    // row, or no change at all when every value is as it was. Where the rows keep no position but the
    // order they were written in (iWrittenOrder), they are left alone unless every row comes back as it
    // was, in the same order: then nothing is written.
    void MergeReplacedRows(bool iWrittenOrder = false);
    QList<TRVXPendingChange> PendingChanges() const;
    // Sends the pending changes in order as one batch; the first error stops it, the batch is taken back
    // and every change stays pending.
    void SendPendingChanges(TRVXDataProvider& iProvider);

private:
    struct TRow
    {
        qint64 Id = 0;
        QVariantList Values;
    };
    struct TChange
    {
        qint64 RowId = 0;
        TRVXPendingChange Change;
    };

    [[noreturn]] void Fail(const QString& iWhat) const;
    void CheckActive(const char* iOperation) const;
    void CheckBrowseMode();
    bool Visible(int iRow) const;
    int FirstVisibleFrom(int iRow, int iStep) const;
    const QVariantList* CurrentValues() const;
    QVariant Converted(int iColumn, const QVariant& iValue) const;
    void LogPosted(const TRow& iRow, const QVariantList& iBefore, bool iInserted);
    void LogDeleted(const TRow& iRow);
    void ResetRows(const QList<QVariantList>& iRows);
    int KeyColumnIndex() const;
    // The first row of each key (lower-case text), rebuilt on the next look-up after rows were removed
    // or a key changed.
    int IndexedRow(const QString& iKey);
    void ForgetKeyIndex() { fKeyIndexValid = false; }

    QString fName;
    QList<TRVXColumnDef> fColumns;
    QHash<QString, int> fColumnByName; // lower-case name
    QHash<QString, int> fColumnByExactName;
    QString fKeyColumn;
    QHash<QString, int> fKeyIndex;
    bool fKeyIndexValid = false;
    QString fProviderName;
    TRVXDataProvider* fProvider = nullptr;
    QStringList fParamNames;
    QVariantList fParamValues;
    THandler fOnNewRecord;
    THandler fOnCalcFields;

    TRVXTableState fState = tsInactive;
    QList<TRow> fRows;
    qint64 fNextRowId = 1;
    int fCurrent = -1; // index in fRows, -1 without a current row
    bool fEof = true;
    bool fBof = true;
    QVariantList fBuffer;        // the row being edited or added
    bool fBufferChanged = false; // a stored column of it changed
    bool fCalculating = false;

    QString fFilter;
    bool fFiltered = false;
    int fFilterColumn = -1;
    QString fFilterValue;

    int fDisableCount = 0;
    QList<TChange> fChanges;
    QSet<qint64> fChangedRowIds; // the rows fChanges holds an entry for
    // Whether two rows hold the same stored values (calculated columns aside).
    bool SameRow(const QVariantList& iA, const QVariantList& iB) const;
};
