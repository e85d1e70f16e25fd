// A table's provider on a Qt SQL connection: parameterised reads, write-back to one view by key, and
// the optional row versions that keep one user's save from overwriting another's.

#include "data/RVXSqlProvider.h"

#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/rvxsaveableobject.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <mutex>
#include <utility>

QString TRVXSqlProvider::RowVersionColumn()
{
    // The row version column that an upgrade adds; it is compared without regard to case, because
    // PostgreSQL returns it in lower case.
    return QStringLiteral("ShopwiseRowVersion");
}

bool TRVXSqlProvider::HasRowVersion(const QSqlDatabase& iDatabase, const QString& iView)
{
    // The columns as the server names them in a result (PostgreSQL folds unquoted names to lower case,
    // and the driver's own list of a view's columns looks the view up by the name as written).
    QSqlQuery query(iDatabase);
    query.setForwardOnly(true);
    // WHERE 1 = 0 returns no rows but still describes the result's columns; the view's name goes
    // into the text as written, not as a bound value.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(iView)))
        throw TRVXError(
            QStringLiteral("The database has no view %1: %2").arg(iView, query.lastError().text().trimmed()));
    const QSqlRecord record = query.record();
    for (int f = 0; f < record.count(); ++f) {
        if (record.fieldName(f).compare(RowVersionColumn(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant DatabaseValueToTable(const QVariant& iValue, TRVXColumnType iType)
{
    if (iValue.isNull())
        return QVariant();
    if (iType != ctDateTime)
        return iValue;
    if (iValue.metaType().id() == QMetaType::QDateTime) // the wall-clock time as stored, whatever zone Qt gives it
        return DateTimeToDayCount(QDateTime(iValue.toDateTime().date(), iValue.toDateTime().time()));
    if (iValue.metaType().id() == QMetaType::QDate)
        return DateToDayCount(iValue.toDate());
    // SQLite keeps a date as the text Qt wrote for it
    const QString text = iValue.toString();
    // Three forms are tried in turn: ISO with milliseconds, plain ISO, then a space between date
    // and time. Text that matches none of them reads as null, not as an error.
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? QVariant(DateTimeToDayCount(when)) : QVariant();
}

QVariant TableValueToDatabase(const QVariant& iValue, TRVXColumnType iType)
{
    if (iValue.isNull())
        return QVariant();
    switch (iType) {
    case ctDateTime:
        // as text: each driver's own conversion of a date-time may move it to UTC
        return iValue.toDouble() == 0
                   ? QVariant(QMetaType(QMetaType::QString))
                   : QVariant(
                         DayCountToDateTime(iValue.toDouble()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    case ctFloat:
        return iValue.toDouble();
    case ctInteger:
        return iValue.toInt();
    case ctText:
    case ctMemo:
    case ctFlag:
        return iValue.toString();
    }
    // A type the switch does not name passes unchanged.
    return iValue;
}

TRVXSqlProvider::TRVXSqlProvider(const QString& iConnectionName, TSelectFor iSelectFor, const QString& iView,
                                 const QString& iKeyColumn, const QStringList& iReadOnlyColumns)
    : fConnectionName(iConnectionName), fSelectFor(std::move(iSelectFor)), fView(iView), fKeyColumn(iKeyColumn)
{
    for (const QString& column : iReadOnlyColumns)
        fReadOnly.insert(column.toLower());
}

QSqlDatabase TRVXSqlProvider::Connection() const
{
    // Passing false stops Qt from opening the connection itself, so that a failure to open is
    // reported here with the driver's message.
    QSqlDatabase db = QSqlDatabase::database(fConnectionName, false);
    if (!db.isValid())
        throw TRVXError(QStringLiteral("There is no database connection named \"%1\".").arg(fConnectionName));
    if (!db.isOpen() && !db.open())
        throw TRVXError(QStringLiteral("The database cannot be opened: %1").arg(db.lastError().text()));
    return db;
}

namespace {

std::mutex theGenerationsLock;
// Shared by every provider on every thread, hence the lock. A name never forgotten reads as 0.
QHash<QString, int> theGenerations; // connection name -> times its statements were forgotten

} // namespace

void TRVXSqlProvider::ForgetConnectionStatements(const QString& iConnectionName)
{
    const std::lock_guard<std::mutex> lock(theGenerationsLock);
    // Each provider on that connection compares this count in Prepared and drops its prepared
    // statements once it has changed.
    ++theGenerations[iConnectionName];
}

int TRVXSqlProvider::ConnectionGeneration(const QString& iConnectionName)
{
    const std::lock_guard<std::mutex> lock(theGenerationsLock);
    return theGenerations.value(iConnectionName);
}

QSqlQuery& TRVXSqlProvider::Prepared(const QString& iSql, const QString& iWhat)
{
    const int generation = ConnectionGeneration(fConnectionName);
    // A change in the count means the connection was opened again, so every statement prepared on
    // it is dropped.
    if (generation != fPreparedGeneration) { // the connection was opened again: its statements are gone
        fPrepared.clear();
        fPreparedGeneration = generation;
    }
    // Called even when the statement is cached, so that a closed connection is opened again, or
    // its error thrown, before the statement is used.
    const QSqlDatabase db = Connection();
    const auto found = fPrepared.find(iSql);
    if (found != fPrepared.end())
        return found->second;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(iSql))
        throw TRVXError(QStringLiteral("%1: %2").arg(iWhat, query.lastError().text().trimmed()));
    // The cache is keyed by SQL text. The reference returned stays valid until the cache is
    // cleared, which happens when the generation changes or ForgetPreparedStatements is called.
    return fPrepared.emplace(iSql, std::move(query)).first->second;
}

void TRVXSqlProvider::ForgetPreparedStatements()
{
    fPrepared.clear();
}

void TRVXSqlProvider::Execute(QSqlQuery& ioQuery, const QString& iWhat) const
{
    if (!ioQuery.exec()) {
        const QString message = ioQuery.lastError().text().trimmed();
        throw TRVXError(
            QStringLiteral("%1: %2").arg(iWhat, message.isEmpty() ? QStringLiteral("unknown error") : message));
    }
}

void TRVXSqlProvider::SetTenancyRead(const QString& iSql, const QString& iGroupParam, const QString& iGroupColumn,
                                     const QString& iUnlessParam)
{
    // Nothing is read until BeginTenancyRead names a tenancy.
    fTenancyRead = {iSql, iGroupParam, iGroupColumn, iUnlessParam, QString(), false, {}};
}

void TRVXSqlProvider::BeginTenancyRead(const QString& iTenancyCode)
{
    // With no tenancy read set, the call is ignored, and Fetch keeps using fSelectFor.
    if (fTenancyRead.Sql.isEmpty())
        return;
    fTenancyRead.TenancyCode = iTenancyCode;
    fTenancyRead.Loaded = false;
    fTenancyRead.Groups.clear();
}

void TRVXSqlProvider::EndTenancyRead()
{
    fTenancyRead.TenancyCode.clear();
    fTenancyRead.Loaded = false;
    fTenancyRead.Groups.clear();
}

QList<QVariantList> TRVXSqlProvider::Fetch(const TRVXDataTable& iTable)
{
    TTenancyRead& tenancy = fTenancyRead;
    const auto isSet = [&iTable](const QString& iParam) {
        return iTable.ParamNames().contains(iParam, Qt::CaseInsensitive) && !iTable.Param(iParam).toString().isEmpty();
    };
    // The grouped path is taken only inside a tenancy read, when the table's group parameter is
    // set and its unless parameter is not. The first such Fetch reads every group with one
    // statement; later ones answer from the cache, so a table whose group parameter is "A " gets
    // group "A", and a group with no rows gets an empty list.
    if (!tenancy.TenancyCode.isEmpty() && isSet(tenancy.GroupParam) &&
        (tenancy.UnlessParam.isEmpty() || !isSet(tenancy.UnlessParam))) {
        if (!tenancy.Loaded) {
            // The returned list is ignored here, because with groups given ReadRows files every
            // row into a group.
            ReadRows(iTable, {tenancy.Sql, {QStringLiteral("TenancyCode")}}, &tenancy.Groups, tenancy.GroupColumn);
            tenancy.Loaded = true;
        }
        return tenancy.Groups.value(iTable.Param(tenancy.GroupParam).toString().trimmed());
    }
    return ReadRows(iTable, fSelectFor(iTable));
}

QList<QVariantList> TRVXSqlProvider::ReadRows(const TRVXDataTable& iTable, const TRVXSqlSelect& iSelect,
                                              QHash<QString, QList<QVariantList>>* iGroups, const QString& iGroupColumn)
{
    QSqlQuery& query = Prepared(iSelect.Sql, QStringLiteral("Reading %1").arg(iTable.Name()));
    for (const QString& param : iSelect.Params) {
        // TenancyCode comes from the tenancy read only on the grouped path; every other parameter
        // comes from the table.
        QVariant value = iGroups && param == u"TenancyCode" ? QVariant(fTenancyRead.TenancyCode) : iTable.Param(param);
        if (value.isNull())
            value = QString(); // an unset parameter matches nothing rather than everything
        query.bindValue(u':' + param, value);
    }
    Execute(query, QStringLiteral("Reading %1").arg(iTable.Name()));

    // Which result field feeds which column: by name, ignoring case (PostgreSQL folds names to lower case).
    const QSqlRecord record = query.record();
    // An entry of -1 means the field feeds no column. The contains check lets the first field of a
    // name win, so a duplicate field name is ignored.
    QList<int> columnOfField(record.count(), -1);
    int versionField = -1;
    int groupField = -1;
    for (int f = 0; f < record.count(); ++f) {
        const QString name = record.fieldName(f);
        if (name.compare(iGroupColumn, Qt::CaseInsensitive) == 0 && groupField < 0)
            groupField = f;
        if (name.compare(RowVersionColumn(), Qt::CaseInsensitive) == 0) {
            versionField = f;
            continue;
        }
        if (iTable.HasColumn(name) && !columnOfField.contains(iTable.ColumnIndex(name)))
            columnOfField[f] = iTable.ColumnIndex(name);
    }
    // A select that does not name the view says nothing about the view's columns. This line only
    // ever sets 1; IsVersioned asks the database when the answer is anything else.
    if (!fView.isEmpty() && versionField >= 0 && iSelect.Sql.contains(fView))
        fHasRowVersion = 1;

    const QList<TRVXColumnDef>& columns = iTable.Columns();
    const int key = fKeyColumn.isEmpty() ? -1 : iTable.ColumnIndex(fKeyColumn);
    QList<QVariantList> rows;
    while (query.next()) {
        // codes compared as SQL compares them, a CHAR column's padding aside
        QList<QVariantList>& into =
            iGroups && groupField >= 0 ? (*iGroups)[query.value(groupField).toString().trimmed()] : rows;
        // With a row limit of 2, ungrouped reading stops at the third row. Grouped reading skips
        // only that group's extra rows, because later rows may belong to groups still under the
        // limit.
        if (fRowLimit > 0 && into.size() >= fRowLimit) {
            if (!iGroups)
                break;
            continue;
        }
        QVariantList row(columns.size());
        for (int f = 0; f < record.count(); ++f) {
            if (columnOfField.at(f) >= 0)
                row[columnOfField.at(f)] = DatabaseValueToTable(query.value(f), columns.at(columnOfField.at(f)).Type);
        }
        if (versionField >= 0 && key >= 0)
            fVersions.insert(row.at(key).toString(),
                             query.isNull(versionField) ? QString() : query.value(versionField).toString());
        into.append(row);
    }
    query.finish(); // the statement stays prepared; its result (and on SQLite its read lock) goes
    return rows;
}

QStringList TRVXSqlProvider::WrittenColumns(const TRVXDataTable& iTable) const
{
    QStringList columns;
    for (const TRVXColumnDef& column : iTable.Columns()) {
        // Calculated and read-only columns are left out. The order is the table's column order,
        // which BindValues follows when it binds the positional marks.
        if (!column.Calculated && !fReadOnly.contains(column.Name.toLower()))
            columns.append(column.Name);
    }
    return columns;
}

void TRVXSqlProvider::BindValues(QSqlQuery& ioQuery, const TRVXDataTable& iTable, const QStringList& iColumns,
                                 const QVariantList& iValues) const
{
    for (const QString& column : iColumns) {
        const int index = iTable.ColumnIndex(column);
        // Bound by position, so the order of iColumns must be the order the statement's marks were
        // written in.
        ioQuery.addBindValue(TableValueToDatabase(iValues.value(index), iTable.Columns().at(index).Type));
    }
}

QString TRVXSqlProvider::KeyOf(const TRVXDataTable& iTable, const QVariantList& iValues) const
{
    // The key as text, the same form fVersions and fStaged are keyed by.
    return iValues.value(iTable.ColumnIndex(fKeyColumn)).toString();
}

bool TRVXSqlProvider::IsVersioned()
{
    // asked again while the answer is no: an upgrade may have added the column since
    if (fHasRowVersion != 1)
        fHasRowVersion = HasRowVersion(Connection(), fView) ? 1 : 0;
    return fHasRowVersion == 1;
}

void TRVXSqlProvider::NoteRowVersion(const QString& iKey, const QString& iVersion)
{
    NoteWritten(iKey, iVersion);
}

void TRVXSqlProvider::ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange)
{
    if (fView.isEmpty())
        throw TRVXError(QStringLiteral("%1 cannot be written to the database.").arg(iTable.Name()));
    if (!IsVersioned())
        throw TRVXDatabaseRefusal(
            QStringLiteral("The database's view %1 has no %2 column, so a save could overwrite "
                           "another user's without warning; nothing was written. Upgrade the database "
                           "(shopwise-host --upgrade) to add it.")
                .arg(fView, RowVersionColumn()));
    const QString version = MakeTimeStampedID(8);
    const QString what = QStringLiteral("Saving %1").arg(iTable.Name());
    const QStringList columns = WrittenColumns(iTable);

    if (iChange.Kind == ckInsert) {
        // One mark per written column, plus one for the version: three written columns give "?, ?,
        // ?, ?".
        const QStringList marks(columns.size() + 1, QStringLiteral("?"));
        QSqlQuery& query = Prepared(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                                        .arg(fView, columns.join(u", "), RowVersionColumn(), marks.join(u", ")),
                                    what);
        BindValues(query, iTable, columns, iChange.Values);
        query.addBindValue(version);
        Execute(query, what);
        query.finish();
        NoteWritten(KeyOf(iTable, iChange.Values), version);
        return;
    }

    // The key comes from Original, so a change that alters the key still finds the row as it was
    // read; its new version is then noted under the new key.
    const QString key = KeyOf(iTable, iChange.Original);
    const std::optional<QString> expected = CurrentVersion(key);
    // a row read without a version is written only while it still has none
    QString where = fKeyColumn + QStringLiteral(" = ?");
    // With no known version, the row is matched by key only and no conflict is detected. A null
    // version adds IS NULL, and any other version adds "= ?" bound to it.
    if (expected)
        where += QStringLiteral(" AND ") + RowVersionColumn() +
                 (expected->isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
    QString sql;
    if (iChange.Kind == ckModify) {
        QStringList sets;
        for (const QString& column : columns)
            sets.append(column + QStringLiteral(" = ?"));
        sets.append(RowVersionColumn() + QStringLiteral(" = ?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(fView, sets.join(u", "), where);
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(fView, where);
    }
    // Each form of the statement differs in its text, so each is prepared and cached on its own.
    QSqlQuery& query = Prepared(sql, what);
    if (iChange.Kind == ckModify) {
        BindValues(query, iTable, columns, iChange.Values);
        query.addBindValue(version);
    }
    // The binding order is: the SET values, the new version, the key, then the expected version.
    // This is the order the marks appear in the statement.
    query.addBindValue(key);
    if (expected && !expected->isNull())
        query.addBindValue(*expected);
    Execute(query, what);
    // Read before finish, which discards the result.
    const int affected = query.numRowsAffected();
    query.finish();
    // No row affected while a version was expected means the row's version no longer matches or
    // the row is gone. Without an expected version, zero rows passes silently.
    if (expected && affected == 0) {
        throw TRVXSaveConflict(
            QStringLiteral("Saving %1: the row %2 was changed or deleted by another user after it was "
                           "read; nothing of it was written. Open it again to see their changes.")
                .arg(iTable.Name(), key));
    }
    if (iChange.Kind == ckModify)
        NoteWritten(KeyOf(iTable, iChange.Values), version);
    else
        NoteWritten(key, std::nullopt);
}

std::optional<QString> TRVXSqlProvider::CurrentVersion(const QString& iKey) const
{
    // The newest staged entry wins. A second change to the same row within one batch therefore
    // expects the version the first change wrote, and not the one read before the batch.
    for (auto staged = fStaged.crbegin(); staged != fStaged.crend(); ++staged) {
        if (staged->first == iKey)
            return staged->second;
    }
    const auto found = fVersions.constFind(iKey);
    if (found == fVersions.cend())
        return std::nullopt;
    return *found;
}

void TRVXSqlProvider::NoteWritten(const QString& iKey, const std::optional<QString>& iVersion)
{
    if (fInBatch || fJoined) {
        // Inside a transaction, a version only takes effect once the transaction commits; until
        // then the versions as read stay in force, so a rollback needs no undo.
        fStaged.append({iKey, iVersion});
        return;
    }
    if (iVersion)
        fVersions.insert(iKey, *iVersion);
    else
        fVersions.remove(iKey);
}

void TRVXSqlProvider::JoinTransaction()
{
    fStaged.clear();
    fUnconfirmed.clear();
    // While joined, BeginChanges, CommitChanges and RollbackChanges leave the transaction to the
    // caller, and LeaveTransaction decides the staged versions' fate.
    fJoined = true;
}

void TRVXSqlProvider::LeaveTransaction(bool iCommitted)
{
    fJoined = false;
    fInBatch = false;
    // The flags are cleared before the replay, so that NoteWritten now applies each version
    // instead of staging it again.
    const auto staged = std::exchange(fStaged, {});
    if (iCommitted) {
        for (const auto& [key, version] : staged)
            NoteWritten(key, version);
    }
}

void TRVXSqlProvider::LeaveTransactionUnconfirmed()
{
    fJoined = false;
    fInBatch = false;
    // Whether the commit took effect is unknown, so the versions are held apart until
    // ResolveUnconfirmed says whether they were kept.
    fUnconfirmed = std::exchange(fStaged, {});
}

void TRVXSqlProvider::ResolveUnconfirmed(bool iKept)
{
    const auto unconfirmed = std::exchange(fUnconfirmed, {});
    if (iKept) {
        // Kept versions are applied in the order they were written; otherwise they are dropped,
        // and the versions as read stay in force.
        for (const auto& [key, version] : unconfirmed)
            NoteWritten(key, version);
    }
}

std::optional<QString> TRVXSqlProvider::UnconfirmedVersion(const QString& iKey) const
{
    // The newest entry for the key wins, as in CurrentVersion. Absent means the row was not
    // written in the unconfirmed transaction.
    for (auto written = fUnconfirmed.crbegin(); written != fUnconfirmed.crend(); ++written) {
        if (written->first == iKey)
            return written->second;
    }
    return std::nullopt;
}

void TRVXSqlProvider::BeginChanges()
{
    if (fJoined)
        return; // the caller's transaction holds the batch
    QSqlDatabase db = Connection();
    if (!db.transaction())
        throw TRVXError(
            QStringLiteral("Saving: the database cannot start a transaction: %1").arg(db.lastError().text().trimmed()));
    fStaged.clear();
    fInBatch = true;
}

void TRVXSqlProvider::CommitChanges()
{
    if (fJoined)
        return;
    QSqlDatabase db = Connection();
    if (!db.commit()) {
        const QString message = db.lastError().text().trimmed();
        // A failed commit is rolled back, and its staged versions are dropped, so the versions as
        // read stay in force.
        db.rollback();
        fStaged.clear();
        fInBatch = false;
        throw TRVXError(QStringLiteral("Saving: the database did not keep the changes: %1").arg(message));
    }
    fInBatch = false;
    // fInBatch is cleared first, so that each replayed version is applied and not staged again.
    for (const auto& [key, version] : std::exchange(fStaged, {}))
        NoteWritten(key, version);
}

void TRVXSqlProvider::RollbackChanges()
{
    if (fJoined)
        return; // the caller rolls its transaction back, and the staged versions with it
    fStaged.clear();
    fInBatch = false;
    // Staged versions are dropped before the rollback, so nothing written in the batch counts.
    QSqlDatabase db = QSqlDatabase::database(fConnectionName, false); // never throws: an error is on its way
    if (db.isOpen())
        db.rollback();
}
