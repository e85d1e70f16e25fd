/*
 * Holds a named in-memory table of typed columns, with a cursor, an edit buffer, an optional
 * one-column filter and a log of pending changes. Open fetches raw rows from a provider, and
 * ResetRows converts each value to its column's type. Edit or Append copies a row into fBuffer,
 * SetValue converts values into the buffer, and Post writes it back and logs the insert or modify;
 * Delete logs a removal. Navigation and Locate post any open edit first. MergeReplacedRows can
 * collapse removals that re-insertions match, and SendPendingChanges applies the log to a provider
 * as one batch, clearing it only on success; errors throw TRVXError through Fail.
 */
#include "data/RVXDataTable.h"

#include "objects/RVXError.h"
#include "objects/RVXNumberText.h"
#include "objects/RVXRounding.h"

#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// Column builders. Converted cuts values to the width only for text and flag columns; every other
// kind takes width 0.
TRVXColumnDef TextColumn(const QString& iName, int iWidth)
{
    return {iName, ctText, iWidth, false, QString()};
}

TRVXColumnDef MemoColumn(const QString& iName)
{
    return {iName, ctMemo, 0, false, QString()};
}

TRVXColumnDef FloatColumn(const QString& iName)
{
    return {iName, ctFloat, 0, false, QString()};
}

TRVXColumnDef IntegerColumn(const QString& iName)
{
    return {iName, ctInteger, 0, false, QString()};
}

TRVXColumnDef DateTimeColumn(const QString& iName)
{
    return {iName, ctDateTime, 0, false, QString()};
}

TRVXColumnDef FlagColumn(const QString& iName)
{
    // A flag holds a single character, and the constructor forces width 1 on any flag column
    // anyway.
    return {iName, ctFlag, 1, false, QString()};
}

// Calculated columns never mark the edit buffer changed, and they are ignored when rows are
// compared.
TRVXColumnDef Calculated(TRVXColumnDef iColumn)
{
    iColumn.Calculated = true;
    return iColumn;
}

TRVXColumnDef Labelled(TRVXColumnDef iColumn, const QString& iLabel)
{
    iColumn.Label = iLabel;
    return iColumn;
}

namespace {

// Flags count as text because they are stored as one-character strings such as "T".
bool IsTextType(TRVXColumnType iType)
{
    return iType == ctText || iType == ctMemo || iType == ctFlag;
}

// The general number form: shortest text, no grouping, the user's decimal separator.
QString GeneralNumber(double iValue)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Uses fifteen significant digits in 'g' form, so 0.1 gives "0.1" and 1500 gives "1500", with
    // the locale's decimal separator.
    return locale.toString(iValue, 'g', 15);
}

double NumberOf(const QVariant& iValue)
{
    if (iValue.metaType().id() == QMetaType::QString)
        return StrToFloatLenient(iValue.toString());
    if (iValue.metaType().id() == QMetaType::Bool)
        return iValue.toBool() ? 1 : 0;
    return iValue.toDouble();
}

QString TextOf(const QVariant& iValue)
{
    switch (iValue.metaType().id()) {
    case QMetaType::Double:
        return GeneralNumber(iValue.toDouble());
    case QMetaType::Bool:
        // Booleans become "T" or "F", the same letters SetBoolean writes and FlagTrue reads.
        return iValue.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return iValue.toString();
    }
}

// Cuts text to a width in characters without splitting a surrogate pair.
QString CutToWidth(const QString& iText, int iWidth)
{
    if (iText.size() <= iWidth)
        return iText;
    qsizetype keep = iWidth;
    // Drops the high half of a pair cut at the edge: cutting to 3 characters where the third
    // starts a pair keeps 2. The keep > 0 test covers a width of 0.
    if (keep > 0 && iText.at(keep - 1).isHighSurrogate())
        --keep;
    return iText.left(keep);
}

// The text of a text column's value without a copy (empty for a null value).
QStringView TextView(const QVariant& iValue)
{
    // The view points into the variant's own string and stays valid only while that variant lives
    // unchanged; any non-string value, null included, gives an empty view.
    if (iValue.metaType().id() == QMetaType::QString)
        return *static_cast<const QString*>(iValue.constData());
    return {};
}

bool FlagTrue(const QString& iText)
{
    if (iText.isEmpty())
        return false;
    const QChar c = iText.at(0);
    // Only the first character counts: "Yes" and "true" are true, while "No", "F" and an empty
    // string are false.
    return c == u'T' || c == u't' || c == u'Y' || c == u'y';
}

// Parses "Column='value'" (blanks allowed around the parts, quotes in the value doubled).
bool ParseFilter(const QString& iFilter, QString& oColumn, QString& oValue)
{
    const qsizetype equals = iFilter.indexOf(u'=');
    // The first '=' splits the column from the value, so the value may contain '=' but the column
    // may not; a leading '=' is rejected.
    if (equals <= 0)
        return false;
    oColumn = iFilter.left(equals).trimmed();
    const QString quoted = iFilter.mid(equals + 1).trimmed();
    if (oColumn.isEmpty() || quoted.size() < 2 || !quoted.startsWith(u'\'') || !quoted.endsWith(u'\''))
        return false;
    oValue.clear();
    // Walks between the outer quotes: Name='O''Brien' gives column Name and value O'Brien, while a
    // lone quote inside fails the parse.
    for (qsizetype i = 1; i < quoted.size() - 1; ++i) {
        const QChar c = quoted.at(i);
        if (c == u'\'') {
            if (i + 1 >= quoted.size() - 1 || quoted.at(i + 1) != u'\'')
                return false;
            ++i;
        }
        oValue += c;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Structure and binding

TRVXDataTable::TRVXDataTable(const QString& iName, const QList<TRVXColumnDef>& iColumns)
    : fName(iName), fColumns(iColumns)
{
    for (int i = 0; i < fColumns.size(); ++i) {
        TRVXColumnDef& column = fColumns[i];
        // Flag width is forced to 1 whatever the caller declared.
        if (column.Type == ctFlag)
            column.Width = 1;
        const QString key = column.Name.toLower();
        // Names must differ case-insensitively; a duplicate throws before it is entered.
        if (fColumnByName.contains(key))
            Fail(QStringLiteral("declares column %1 twice").arg(column.Name));
        fColumnByName.insert(key, i);
        fColumnByExactName.insert(column.Name, i);
    }
}

void TRVXDataTable::Fail(const QString& iWhat) const
{
    // Always throws; callers such as Param rely on it never returning.
    throw TRVXError(QStringLiteral("Table %1 %2").arg(fName, iWhat));
}

bool TRVXDataTable::HasColumn(const QString& iColumn) const
{
    return fColumnByName.contains(iColumn.toLower());
}

int TRVXDataTable::ColumnIndex(const QString& iColumn) const
{
    // Names come mostly as declared; only another spelling pays for the lower-casing.
    const auto exact = fColumnByExactName.constFind(iColumn);
    if (exact != fColumnByExactName.cend())
        return exact.value();
    const auto found = fColumnByName.constFind(iColumn.toLower());
    // An unknown name throws instead of returning -1.
    if (found == fColumnByName.cend())
        Fail(QStringLiteral("has no column named \"%1\"").arg(iColumn));
    return found.value();
}

void TRVXDataTable::SetKeyColumn(const QString& iColumn)
{
    // Stores the declared spelling so KeyColumnIndex can find it by exact name.
    fKeyColumn = fColumns.at(ColumnIndex(iColumn)).Name;
    // Any key index already built belongs to the old column.
    ForgetKeyIndex();
}

int TRVXDataTable::KeyColumnIndex() const
{
    return fKeyColumn.isEmpty() ? -1 : fColumnByExactName.value(fKeyColumn, -1);
}

int TRVXDataTable::IndexedRow(const QString& iKey)
{
    const int key = KeyColumnIndex();
    // Rebuilt lazily on the first lookup after ForgetKeyIndex. It needs a key column to be set,
    // and Locate calls it only for that column.
    if (!fKeyIndexValid) {
        fKeyIndex.clear();
        fKeyIndex.reserve(fRows.size());
        for (int i = 0; i < fRows.size(); ++i) {
            // Keys are lower-cased so lookups ignore case; a non-text value keys as the empty
            // string.
            const QString text = TextView(fRows.at(i).Values.at(key)).toString().toLower();
            if (!fKeyIndex.contains(text)) // the first row of a key is the one Locate finds
                fKeyIndex.insert(text, i);
        }
        fKeyIndexValid = true;
    }
    return fKeyIndex.value(iKey.toLower(), -1);
}

void TRVXDataTable::DeclareParam(const QString& iName)
{
    fParamNames.append(iName);
    fParamValues.append(QVariant());
}

QVariant TRVXDataTable::Param(const QString& iName) const
{
    // Matched case-insensitively in declaration order, so of two names that differ only in case
    // the first wins; SetParam matches the same way.
    for (int i = 0; i < fParamNames.size(); ++i) {
        if (fParamNames.at(i).compare(iName, Qt::CaseInsensitive) == 0)
            return fParamValues.at(i);
    }
    Fail(QStringLiteral("has no parameter named \"%1\"").arg(iName));
}

void TRVXDataTable::SetParam(const QString& iName, const QVariant& iValue)
{
    for (int i = 0; i < fParamNames.size(); ++i) {
        if (fParamNames.at(i).compare(iName, Qt::CaseInsensitive) == 0) {
            fParamValues[i] = iValue;
            return;
        }
    }
    Fail(QStringLiteral("has no parameter named \"%1\"").arg(iName));
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TRVXDataTable::ResetRows(const QList<QVariantList>& iRows)
{
    ForgetKeyIndex();
    fRows.clear();
    fRows.reserve(iRows.size());
    for (const QVariantList& source : iRows) {
        // Row ids come from fNextRowId, which keeps counting across reloads, so ids stay unique
        // for the table's life.
        TRow row{fNextRowId++, {}};
        row.Values.reserve(fColumns.size());
        for (int c = 0; c < fColumns.size(); ++c)
            row.Values.append(Converted(c, source.value(c)));
        fRows.append(row);
    }
    // Freshly loaded rows are not pending changes.
    fChanges.clear();
    fChangedRowIds.clear();
    fBuffer.clear();
    fState = tsBrowse;
    First();
}

void TRVXDataTable::Open()
{
    // Already open: the rows are kept, not fetched again.
    if (Active())
        return;
    // With no provider the table opens empty.
    ResetRows(fProvider ? fProvider->Fetch(*this) : QList<QVariantList>());
}

void TRVXDataTable::CreateDataSet()
{
    // Leaves the table active, with no rows and an empty change log.
    Close();
    ResetRows({});
}

void TRVXDataTable::Close()
{
    ForgetKeyIndex();
    fState = tsInactive;
    fRows.clear();
    fBuffer.clear();
    fChanges.clear();
    fChangedRowIds.clear();
    fCurrent = -1;
    fEof = fBof = true;
}

void TRVXDataTable::CheckActive(const char* iOperation) const
{
    if (!Active())
        Fail(QStringLiteral("is closed: cannot %1").arg(QString::fromLatin1(iOperation)));
}

void TRVXDataTable::CheckBrowseMode()
{
    // Any open edit or insert is posted, never discarded, before the cursor moves.
    if (fState == tsEdit || fState == tsInsert)
        Post();
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool TRVXDataTable::Visible(int iRow) const
{
    // Filtering applies only while fFiltered is set and a filter column was parsed; the match is
    // exact, case-sensitive text.
    if (!fFiltered || fFilterColumn < 0)
        return true;
    return TextOf(fRows.at(iRow).Values.at(fFilterColumn)) == fFilterValue;
}

int TRVXDataTable::FirstVisibleFrom(int iRow, int iStep) const
{
    // iStep is 1 or -1. A start outside the rows, such as -1 on an empty table, returns -1 at
    // once.
    for (int i = iRow; i >= 0 && i < fRows.size(); i += iStep) {
        if (Visible(i))
            return i;
    }
    return -1;
}

int TRVXDataTable::RecordCount() const
{
    if (!Active())
        return 0;
    // Counts visible stored rows only; an unposted insert is not included.
    if (!fFiltered || fFilterColumn < 0)
        return static_cast<int>(fRows.size());
    int count = 0;
    for (int i = 0; i < fRows.size(); ++i)
        count += Visible(i) ? 1 : 0;
    return count;
}

void TRVXDataTable::First()
{
    CheckBrowseMode();
    fCurrent = FirstVisibleFrom(0, 1);
    // Bof is raised even when rows exist, and Eof is raised too when no row shows.
    fBof = true;
    fEof = fCurrent < 0;
}

void TRVXDataTable::Last()
{
    CheckBrowseMode();
    fCurrent = FirstVisibleFrom(static_cast<int>(fRows.size()) - 1, -1);
    fEof = true;
    fBof = fCurrent < 0;
}

void TRVXDataTable::Next()
{
    CheckBrowseMode();
    const int next = fCurrent < 0 ? -1 : FirstVisibleFrom(fCurrent + 1, 1);
    // At the end the cursor stays on the last visible row and only Eof is raised.
    if (next < 0) {
        fEof = true;
        return;
    }
    fCurrent = next;
    fBof = false;
    fEof = false;
}

void TRVXDataTable::Prior()
{
    CheckBrowseMode();
    const int prior = fCurrent < 0 ? -1 : FirstVisibleFrom(fCurrent - 1, -1);
    // At the start the cursor stays on the first visible row and only Bof is raised.
    if (prior < 0) {
        fBof = true;
        return;
    }
    fCurrent = prior;
    fBof = false;
    fEof = false;
}

bool TRVXDataTable::Eof() const
{
    // With no current row, both Eof and Bof report true.
    return fEof || fCurrent < 0;
}

bool TRVXDataTable::Bof() const
{
    return fBof || fCurrent < 0;
}

bool TRVXDataTable::Locate(const QString& iColumn, const QVariant& iValue)
{
    // The column lookup comes before the active check, so an unknown name throws even on a closed
    // table.
    const int column = ColumnIndex(iColumn);
    CheckActive("locate a row");
    CheckBrowseMode();
    const bool text = IsTextType(fColumns.at(column).Type);
    const QString wantedText = text ? TextOf(iValue) : QString();
    const double wantedNumber = text ? 0 : NumberOf(iValue);
    // Text values on the key column try the index first, and the index holds each key's first row.
    if (text && column == KeyColumnIndex()) {
        const int row = IndexedRow(wantedText);
        if (row < 0)
            return false;
        // A row hidden by the filter may share its key with one that shows: those are searched for.
        if (Visible(row)) {
            fCurrent = row;
            fEof = fBof = false;
            return true;
        }
    }
    for (int i = 0; i < fRows.size(); ++i) {
        const QVariant& value = fRows.at(i).Values.at(column);
        // Text compares case-insensitively. Numbers compare by value and by null-ness, so a null
        // cell does not match 0.
        const bool match = text ? TextView(value).compare(wantedText, Qt::CaseInsensitive) == 0
                                : NumberOf(value) == wantedNumber && value.isNull() == iValue.isNull();
        if (match && Visible(i)) {
            fCurrent = i;
            fEof = fBof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TRVXDataTable::Append()
{
    CheckActive("append a row");
    CheckBrowseMode();
    // The buffer starts as all nulls and the cursor does not move. fBufferChanged is set so Post
    // runs the calculated fields even if nothing is assigned, and fOnNewRecord can fill in
    // defaults.
    fBuffer = QVariantList(fColumns.size());
    fState = tsInsert;
    fBufferChanged = true;
    if (fOnNewRecord)
        fOnNewRecord(*this);
}

void TRVXDataTable::Edit()
{
    CheckActive("edit a row");
    // An edit is already open, so its buffer is kept.
    if (fState == tsEdit || fState == tsInsert)
        return;
    if (fCurrent < 0)
        Fail(QStringLiteral("is empty: there is no row to edit"));
    fBuffer = fRows.at(fCurrent).Values;
    fState = tsEdit;
    fBufferChanged = false;
}

void TRVXDataTable::Post()
{
    CheckActive("post a row");
    if (fState != tsEdit && fState != tsInsert)
        return;
    // Calculated fields run only when something changed, and fCalculating stops a Post from inside
    // the handler from running them again.
    if (fBufferChanged && fOnCalcFields && !fCalculating) {
        const QScopedValueRollback calculating(fCalculating, true);
        fOnCalcFields(*this);
    }
    const int key = KeyColumnIndex();
    if (fState == tsInsert) {
        // Inserts always go to the end, whatever row was current, and the new row becomes current.
        fRows.append({fNextRowId++, fBuffer});
        fCurrent = static_cast<int>(fRows.size()) - 1;
        LogPosted(fRows.last(), {}, true);
        // A built index is extended, not rebuilt, and an existing key keeps its earlier row.
        if (fKeyIndexValid && key >= 0) {
            const QString text = TextView(fRows.last().Values.at(key)).toString().toLower();
            if (!fKeyIndex.contains(text))
                fKeyIndex.insert(text, fCurrent);
        }
    } else {
        TRow& row = fRows[fCurrent];
        const QVariantList before = row.Values;
        row.Values = fBuffer;
        // An edit that changed nothing is not logged.
        if (before != row.Values)
            LogPosted(row, before, false);
        // Changing the key value makes the index stale.
        if (key >= 0 && before.value(key) != row.Values.value(key))
            ForgetKeyIndex();
    }
    fBuffer.clear();
    fState = tsBrowse;
    fEof = fBof = false;
}

void TRVXDataTable::MarkCurrentRowModified()
{
    if (fState == tsEdit || fState == tsInsert)
        Post();
    if (fCurrent < 0 || fCurrent >= fRows.size())
        return;
    // Logs a modify whose before and after values are equal, so the row is sent even without a
    // change; a row already logged is left as it is.
    if (!fChangedRowIds.contains(fRows.at(fCurrent).Id))
        LogPosted(fRows.at(fCurrent), fRows.at(fCurrent).Values, false);
}

void TRVXDataTable::Cancel()
{
    if (fState != tsEdit && fState != tsInsert)
        return;
    fBuffer.clear();
    // The cursor stays where it was; for an insert, nothing was ever added to the rows.
    fState = tsBrowse;
}

void TRVXDataTable::Delete()
{
    CheckActive("delete a row");
    // During an insert, Delete only drops the unposted row; during an edit, the edit is discarded
    // and the stored row is deleted.
    if (fState == tsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (fCurrent < 0)
        Fail(QStringLiteral("is empty: there is no row to delete"));
    LogDeleted(fRows.at(fCurrent));
    fRows.removeAt(fCurrent);
    ForgetKeyIndex();
    // After the removal, index fCurrent holds the following row, so the cursor moves forward, or
    // back to the prior visible row when the removed row was last.
    int next = FirstVisibleFrom(fCurrent, 1);
    if (next < 0)
        next = FirstVisibleFrom(fCurrent - 1, -1);
    fCurrent = next;
    fEof = fBof = fCurrent < 0;
}

void TRVXDataTable::DeleteAllRecords()
{
    // Starting from the last row, each Delete falls back to the prior row, so rows are removed
    // from the end.
    Last();
    while (!IsEmpty())
        Delete();
}

// ---------------------------------------------------------------------------------------------
// Values

const QVariantList* TRVXDataTable::CurrentValues() const
{
    // During an edit or insert, values come from the buffer, not from the stored row.
    if (fState == tsEdit || fState == tsInsert)
        return &fBuffer;
    if (fState == tsBrowse && fCurrent >= 0)
        return &fRows.at(fCurrent).Values;
    return nullptr;
}

QVariant TRVXDataTable::Value(const QString& iColumn) const
{
    const int column = ColumnIndex(iColumn);
    const QVariantList* values = CurrentValues();
    // No current row gives a null value, but an unknown column still throws.
    return values ? values->at(column) : QVariant();
}

QVariantList TRVXDataTable::CurrentRow() const
{
    const QVariantList* values = CurrentValues();
    // With no row, returns a list of nulls as long as the columns.
    return values ? *values : QVariantList(fColumns.size());
}

QList<QVariantList> TRVXDataTable::VisibleRows() const
{
    QList<QVariantList> rows;
    if (!Active())
        return rows;
    for (int i = 0; i < fRows.size(); ++i)
        if (Visible(i))
            rows.append(fState == tsEdit && i == fCurrent ? fBuffer : fRows.at(i).Values);
    if (fState == tsInsert && (!fFiltered || fFilterColumn < 0 || TextOf(fBuffer.at(fFilterColumn)) == fFilterValue))
        rows.append(fBuffer);
    return rows;
}

bool TRVXDataTable::IsNull(const QString& iColumn) const
{
    return Value(iColumn).isNull();
}

QString TRVXDataTable::AsText(const QString& iColumn) const
{
    return TextOf(Value(iColumn));
}

double TRVXDataTable::AsFloat(const QString& iColumn) const
{
    return NumberOf(Value(iColumn));
}

int TRVXDataTable::AsInteger(const QString& iColumn) const
{
    // Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. The negated test also catches NaN, so
    // out-of-range values and NaN both give 0.
    const double value = RoundHalfEven(AsFloat(iColumn));
    if (!(std::fabs(value) <= std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(value);
}

bool TRVXDataTable::AsBoolean(const QString& iColumn) const
{
    const QVariant value = Value(iColumn);
    // Text goes through FlagTrue's first-letter rule; numbers are true when non-zero.
    if (value.metaType().id() == QMetaType::QString)
        return FlagTrue(value.toString());
    return NumberOf(value) != 0;
}

TDateTime TRVXDataTable::AsDateTime(const QString& iColumn) const
{
    return AsFloat(iColumn);
}

QVariant TRVXDataTable::Converted(int iColumn, const QVariant& iValue) const
{
    // Null stays null in every column type.
    if (iValue.isNull())
        return QVariant();
    const TRVXColumnDef& column = fColumns.at(iColumn);
    switch (column.Type) {
    case ctText:
    case ctFlag:
        // Text and flag values are cut to the column width; memos are kept whole.
        return CutToWidth(TextOf(iValue), column.Width);
    case ctMemo:
        return TextOf(iValue);
    case ctInteger: {
        const double value = RoundHalfEven(NumberOf(iValue));
        // Rounded half to even like AsInteger; a value outside int range is stored as 0.
        return std::fabs(value) <= std::numeric_limits<int>::max() ? QVariant(static_cast<int>(value)) : QVariant(0);
    }
    case ctFloat:
    case ctDateTime:
        return NumberOf(iValue);
    }
    return QVariant();
}

void TRVXDataTable::SetValue(const QString& iColumn, const QVariant& iValue)
{
    const int column = ColumnIndex(iColumn);
    // Values can be set only while an edit or insert is open.
    if (fState != tsEdit && fState != tsInsert)
        Fail(QStringLiteral("is not editing a row: cannot set %1").arg(fColumns.at(column).Name));
    QVariant value = Converted(column, iValue);
    QVariant& stored = fBuffer[column];
    // A null replacing a value, or the reverse, counts as a change even where the two compare
    // equal. Calculated columns never count, so the handler's own assignments do not mark the
    // buffer changed.
    if (!fColumns.at(column).Calculated && (stored != value || stored.isNull() != value.isNull()))
        fBufferChanged = true;
    stored = std::move(value);
}

void TRVXDataTable::SetBoolean(const QString& iColumn, bool iValue)
{
    const int column = ColumnIndex(iColumn);
    // Text columns, flags among them, get "T" or "F"; all other columns get 1 or 0.
    if (fColumns.at(column).Type == ctFlag || IsTextType(fColumns.at(column).Type))
        SetValue(iColumn, iValue ? QStringLiteral("T") : QStringLiteral("F"));
    else
        SetValue(iColumn, iValue ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Filter and display updates

void TRVXDataTable::SetFilter(const QString& Value)
{
    int column = -1;
    QString filterValue;
    // A blank filter clears the column, which turns filtering off even while fFiltered is set.
    if (!Value.trimmed().isEmpty()) {
        QString columnName;
        // A malformed filter or an unknown column throws before any state changes.
        if (!ParseFilter(Value, columnName, filterValue))
            Fail(QStringLiteral("cannot use the filter \"%1\": the form is Column='value'").arg(Value));
        column = ColumnIndex(columnName);
    }
    fFilter = Value;
    fFilterColumn = column;
    fFilterValue = filterValue;
    // The cursor goes back to the first visible row only when the filter is in force.
    if (Active() && fFiltered)
        First();
}

void TRVXDataTable::SetFiltered(bool Value)
{
    if (Value == fFiltered)
        return;
    fFiltered = Value;
    if (Active())
        First();
}

void TRVXDataTable::EnableControls()
{
    // The count stops at zero, so extra calls leave it there.
    if (fDisableCount > 0)
        --fDisableCount;
}

// ---------------------------------------------------------------------------------------------
// Pending changes

void TRVXDataTable::LogPosted(const TRow& iRow, const QVariantList& iBefore, bool iInserted)
{
    if (!fChangedRowIds.contains(iRow.Id)) { // the usual case: filling a table row by row stays linear
        fChangedRowIds.insert(iRow.Id);
        fChanges.append({iRow.Id, {iInserted ? ckInsert : ckModify, iBefore, iRow.Values}});
        return;
    }
    // A row already logged keeps its first kind and its original values; only its new values
    // replace the old.
    for (TChange& entry : fChanges) {
        if (entry.RowId == iRow.Id) {
            entry.Change.Values = iRow.Values; // an insert stays an insert, a modify a modify
            return;
        }
    }
    fChanges.append({iRow.Id, {iInserted ? ckInsert : ckModify, iBefore, iRow.Values}});
}

void TRVXDataTable::LogDeleted(const TRow& iRow)
{
    // The fChangedRowIds test skips the scan for a row that was never logged.
    for (int i = 0; fChangedRowIds.contains(iRow.Id) && i < fChanges.size(); ++i) {
        TChange& entry = fChanges[i];
        if (entry.RowId != iRow.Id)
            continue;
        if (entry.Change.Kind == ckInsert) {
            fChanges.removeAt(i); // never sent, so nothing to delete
            fChangedRowIds.remove(iRow.Id);
        } else {
            // A logged modify becomes a delete that keeps the values from before its first change.
            entry.Change.Kind = ckDelete;
            entry.Change.Values.clear();
        }
        return;
    }
    // The row was not logged yet, so its current values become the delete's original.
    fChangedRowIds.insert(iRow.Id);
    fChanges.append({iRow.Id, {ckDelete, iRow.Values, {}}});
}

QList<TRVXPendingChange> TRVXDataTable::PendingChanges() const
{
    QList<TRVXPendingChange> changes;
    changes.reserve(fChanges.size());
    // Copies the changes in log order, the order SendPendingChanges applies them in.
    for (const TChange& entry : fChanges)
        changes.append(entry.Change);
    return changes;
}

namespace {

// Whether two values of a column say the same (a number in any type, no text and empty text alike).
bool SameValue(const QVariant& iA, const QVariant& iB)
{
    // Null and empty text count as the same empty value.
    const bool aEmpty = iA.isNull() || (iA.metaType().id() == QMetaType::QString && iA.toString().isEmpty());
    const bool bEmpty = iB.isNull() || (iB.metaType().id() == QMetaType::QString && iB.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    bool aNumber = false;
    bool bNumber = false;
    const double a = iA.toDouble(&aNumber);
    const double b = iB.toDouble(&bNumber);
    // Compares as numbers only when neither side is text, so int 5 and double 5.0 match. Otherwise
    // the text is compared, so "5" matches 5 but "5.0" does not.
    if (aNumber && bNumber && iA.metaType().id() != QMetaType::QString && iB.metaType().id() != QMetaType::QString)
        return a == b;
    return iA.toString() == iB.toString();
}

} // namespace

bool TRVXDataTable::SameRow(const QVariantList& iA, const QVariantList& iB) const
{
    // Rows of different lengths never match, and calculated columns are skipped.
    bool same = iA.size() == iB.size();
    for (qsizetype c = 0; same && c < iA.size(); ++c) {
        if (!fColumns.at(c).Calculated)
            same = SameValue(iA.at(c), iB.at(c));
    }
    return same;
}

void TRVXDataTable::MergeReplacedRows(bool iWrittenOrder)
{
    // Without a key column, or with nothing logged, nothing is merged.
    if (fKeyColumn.isEmpty() || fChanges.isEmpty())
        return;
    // Written-order mode treats the log as the whole table removed and written again: removals
    // sorted by row id are paired in turn with additions in log order.
    if (iWrittenOrder) {
        QList<const TChange*> removals;
        QList<const TChange*> additions;
        for (const TChange& entry : std::as_const(fChanges))
            (entry.Change.Kind == ckDelete ? removals : additions).append(&entry);
        // the rows' ids follow the order they were read in, whatever order they were removed in
        std::sort(removals.begin(), removals.end(),
                  [](const TChange* iA, const TChange* iB) { return iA->RowId < iB->RowId; });
        bool unchanged = removals.size() == additions.size();
        for (qsizetype i = 0; unchanged && i < removals.size(); ++i)
            unchanged = additions.at(i)->Change.Kind == ckInsert &&
                        SameRow(removals.at(i)->Change.Original, additions.at(i)->Change.Values);
        // The whole log is dropped only when every pair is an insert with the same values; any
        // mismatch leaves every entry pending. For example, three rows deleted in reverse and
        // re-inserted unchanged leave no changes.
        if (unchanged) {
            fChanges.clear();
            fChangedRowIds.clear();
        }
        return;
    }
    const int key = ColumnIndex(fKeyColumn);
    // A removal with an empty key is never matched; of two removals of one key, the later one in
    // the log is kept.
    QHash<QString, qsizetype> removed; // key -> position of its removal
    for (qsizetype i = 0; i < fChanges.size(); ++i) {
        const TRVXPendingChange& change = fChanges.at(i).Change;
        const QString code = change.Original.value(key).toString();
        if (change.Kind == ckDelete && !code.isEmpty())
            removed.insert(code, i);
    }
    QList<qsizetype> dropped;
    for (qsizetype i = 0; i < fChanges.size() && !removed.isEmpty(); ++i) {
        TChange& entry = fChanges[i];
        if (entry.Change.Kind != ckInsert)
            continue;
        // Each insert takes the removal of its key, and each removal is used at most once because
        // it is erased.
        const auto found = removed.constFind(entry.Change.Values.value(key).toString());
        if (found == removed.cend())
            continue;
        const TChange& removal = fChanges.at(*found);
        fChangedRowIds.remove(removal.RowId);
        dropped.append(*found);
        // An identical re-insert cancels both entries. A different one becomes a modify that
        // carries the removed row's original values and keeps the insert's row id.
        if (SameRow(removal.Change.Original, entry.Change.Values)) {
            fChangedRowIds.remove(entry.RowId);
            dropped.append(i);
        } else {
            entry.Change.Kind = ckModify;
            entry.Change.Original = removal.Change.Original;
        }
        removed.erase(found);
    }
    // Removed from the highest position down so earlier positions stay valid.
    std::sort(dropped.begin(), dropped.end(), std::greater<>());
    for (const qsizetype i : std::as_const(dropped))
        fChanges.removeAt(i);
}

void TRVXDataTable::SendPendingChanges(TRVXDataProvider& iProvider)
{
    // With nothing logged, no batch is begun.
    if (fChanges.isEmpty())
        return;
    // One batch: when any change is refused none is kept, and every change stays pending.
    iProvider.BeginChanges();
    try {
        for (const TChange& entry : std::as_const(fChanges))
            iProvider.ApplyChange(*this, entry.Change);
        iProvider.CommitChanges();
    } catch (...) {
        // The batch is rolled back and the error rethrown, with the log untouched.
        iProvider.RollbackChanges();
        throw;
    }
    // Cleared only after the commit succeeds.
    fChanges.clear();
    fChangedRowIds.clear();
}
