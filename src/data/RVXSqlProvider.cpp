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

QString TRVXSqlProvider::RowVersionColumn()
{
    return QStringLiteral("ShopwiseRowVersion");
}

bool TRVXSqlProvider::HasRowVersion(const QSqlDatabase& iDatabase, const QString& iView)
{
    const QSqlRecord record = iDatabase.record(iView); // PostgreSQL gives the names in lower case
    return record.indexOf(RowVersionColumn()) >= 0 || record.indexOf(RowVersionColumn().toLower()) >= 0;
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
    QSqlDatabase db = QSqlDatabase::database(fConnectionName, false);
    if (!db.isValid())
        throw TRVXError(QStringLiteral("There is no database connection named \"%1\".").arg(fConnectionName));
    if (!db.isOpen() && !db.open())
        throw TRVXError(QStringLiteral("The database cannot be opened: %1").arg(db.lastError().text()));
    return db;
}

void TRVXSqlProvider::Execute(QSqlQuery& ioQuery, const QString& iWhat) const
{
    if (!ioQuery.exec()) {
        const QString message = ioQuery.lastError().text().trimmed();
        throw TRVXError(
            QStringLiteral("%1: %2").arg(iWhat, message.isEmpty() ? QStringLiteral("unknown error") : message));
    }
}

QList<QVariantList> TRVXSqlProvider::Fetch(const TRVXDataTable& iTable)
{
    const TRVXSqlSelect select = fSelectFor(iTable);
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (!query.prepare(select.Sql))
        throw TRVXError(QStringLiteral("Reading %1: %2").arg(iTable.Name(), query.lastError().text().trimmed()));
    for (const QString& param : select.Params) {
        QVariant value = iTable.Param(param);
        if (value.isNull())
            value = QString(); // an unset parameter matches nothing rather than everything
        query.bindValue(u':' + param, value);
    }
    Execute(query, QStringLiteral("Reading %1").arg(iTable.Name()));

    // Which result field feeds which column: by name, ignoring case (PostgreSQL folds names to lower case).
    const QSqlRecord record = query.record();
    QList<int> columnOfField(record.count(), -1);
    int versionField = -1;
    for (int f = 0; f < record.count(); ++f) {
        const QString name = record.fieldName(f);
        if (name.compare(RowVersionColumn(), Qt::CaseInsensitive) == 0) {
            versionField = f;
            continue;
        }
        if (iTable.HasColumn(name) && !columnOfField.contains(iTable.ColumnIndex(name)))
            columnOfField[f] = iTable.ColumnIndex(name);
    }
    if (!fView.isEmpty() && fHasRowVersion < 0 && record.count() > 0)
        fHasRowVersion = versionField >= 0 ? 1 : 0;

    const QList<TRVXColumnDef>& columns = iTable.Columns();
    const int key = fKeyColumn.isEmpty() ? -1 : iTable.ColumnIndex(fKeyColumn);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row(columns.size());
        for (int f = 0; f < record.count(); ++f) {
            if (columnOfField.at(f) >= 0)
                row[columnOfField.at(f)] = DatabaseValueToTable(query.value(f), columns.at(columnOfField.at(f)).Type);
        }
        if (versionField >= 0 && key >= 0)
            fVersions.insert(row.at(key).toString(), query.value(versionField).toString());
        rows.append(row);
        if (fRowLimit > 0 && rows.size() >= fRowLimit)
            break;
    }
    return rows;
}

QStringList TRVXSqlProvider::WrittenColumns(const TRVXDataTable& iTable) const
{
    QStringList columns;
    for (const TRVXColumnDef& column : iTable.Columns()) {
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
        ioQuery.addBindValue(TableValueToDatabase(iValues.value(index), iTable.Columns().at(index).Type));
    }
}

QString TRVXSqlProvider::KeyOf(const TRVXDataTable& iTable, const QVariantList& iValues) const
{
    return iValues.value(iTable.ColumnIndex(fKeyColumn)).toString();
}

bool TRVXSqlProvider::ViewHasRowVersion()
{
    if (fHasRowVersion < 0)
        fHasRowVersion = HasRowVersion(Connection(), fView) ? 1 : 0;
    return fHasRowVersion == 1;
}

void TRVXSqlProvider::ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange)
{
    if (fView.isEmpty())
        throw TRVXError(QStringLiteral("%1 cannot be written to the database.").arg(iTable.Name()));
    const bool versioned = ViewHasRowVersion();
    const QString version = versioned ? MakeTimeStampedID(8) : QString();
    const QString what = QStringLiteral("Saving %1").arg(iTable.Name());
    QSqlQuery query(Connection());

    if (iChange.Kind == ckInsert) {
        QStringList columns = WrittenColumns(iTable);
        QStringList marks(columns.size(), QStringLiteral("?"));
        if (versioned) {
            marks.append(QStringLiteral("?"));
        }
        query.prepare(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
                          .arg(fView, columns.join(u", "),
                               versioned ? QStringLiteral(", ") + RowVersionColumn() : QString(), marks.join(u", ")));
        BindValues(query, iTable, columns, iChange.Values);
        if (versioned)
            query.addBindValue(version);
        Execute(query, what);
        if (versioned)
            NoteWritten(KeyOf(iTable, iChange.Values), version);
        return;
    }

    const QString key = KeyOf(iTable, iChange.Original);
    const QString expected = versioned ? CurrentVersion(key) : QString();
    const bool checkVersion = versioned && !expected.isEmpty();
    const QString where =
        fKeyColumn + QStringLiteral(" = ?") +
        (checkVersion ? QStringLiteral(" AND ") + RowVersionColumn() + QStringLiteral(" = ?") : QString());
    if (iChange.Kind == ckModify) {
        const QStringList columns = WrittenColumns(iTable);
        QStringList sets;
        for (const QString& column : columns)
            sets.append(column + QStringLiteral(" = ?"));
        if (versioned)
            sets.append(RowVersionColumn() + QStringLiteral(" = ?"));
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(fView, sets.join(u", "), where));
        BindValues(query, iTable, columns, iChange.Values);
        if (versioned)
            query.addBindValue(version);
    } else {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(fView, where));
    }
    query.addBindValue(key);
    if (checkVersion)
        query.addBindValue(expected);
    Execute(query, what);
    if (checkVersion && query.numRowsAffected() == 0) {
        throw TRVXError(QStringLiteral("Saving %1: the row %2 was changed or deleted by another user after it was "
                                       "read; nothing of it was written. Open it again to see their changes.")
                            .arg(iTable.Name(), key));
    }
    if (versioned && iChange.Kind == ckModify)
        NoteWritten(KeyOf(iTable, iChange.Values), version);
    else
        NoteWritten(key, QString());
}

QString TRVXSqlProvider::CurrentVersion(const QString& iKey) const
{
    for (auto staged = fStaged.crbegin(); staged != fStaged.crend(); ++staged) {
        if (staged->first == iKey)
            return staged->second;
    }
    return fVersions.value(iKey);
}

void TRVXSqlProvider::NoteWritten(const QString& iKey, const QString& iVersion)
{
    if (fInBatch) {
        fStaged.append({iKey, iVersion});
        return;
    }
    if (iVersion.isEmpty())
        fVersions.remove(iKey);
    else
        fVersions.insert(iKey, iVersion);
}

void TRVXSqlProvider::BeginChanges()
{
    QSqlDatabase db = Connection();
    if (!db.transaction())
        throw TRVXError(
            QStringLiteral("Saving: the database cannot start a transaction: %1").arg(db.lastError().text().trimmed()));
    fStaged.clear();
    fInBatch = true;
}

void TRVXSqlProvider::CommitChanges()
{
    QSqlDatabase db = Connection();
    if (!db.commit()) {
        const QString message = db.lastError().text().trimmed();
        db.rollback();
        fStaged.clear();
        fInBatch = false;
        throw TRVXError(QStringLiteral("Saving: the database did not keep the changes: %1").arg(message));
    }
    fInBatch = false;
    for (const auto& [key, version] : std::as_const(fStaged))
        NoteWritten(key, version);
    fStaged.clear();
}

void TRVXSqlProvider::RollbackChanges()
{
    fStaged.clear();
    fInBatch = false;
    QSqlDatabase db = QSqlDatabase::database(fConnectionName, false); // never throws: an error is on its way
    if (db.isOpen())
        db.rollback();
}
