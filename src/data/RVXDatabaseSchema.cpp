// The shipped database schema: connections, creation and step-by-step upgrades, the demonstration estate.

#include "data/RVXDatabaseSchema.h"

#include "objects/RVXError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// The scripts are a resource of this static library, registered before the first use.
static void InitSchemaResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(DatabaseSchema);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QString ResourceText(const QString& iName)
{
    InitSchemaResources();
    QFile file(QStringLiteral(":/schema/") + iName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRVXError(QStringLiteral("The program's database script %1 is missing.").arg(iName));
    return QString::fromUtf8(file.readAll());
}

// The name under which this program records its schema version.
const QString kVersionTable = QStringLiteral("ShopwiseSchema");

bool HasTable(const QSqlDatabase& iDatabase, const QString& iName)
{
    for (const QString& table : iDatabase.tables(QSql::Tables)) {
        if (table.compare(iName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Splits the libpq connection string into Qt's host, port, database, user and password, the rest
// staying as connection options.
void ApplyConnectionString(QSqlDatabase& ioDatabase, const QString& iConnInfo)
{
    QStringList options;
    for (const QString& word : iConnInfo.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        const QString key = word.left(equals).trimmed().toLower();
        const QString value = equals < 0 ? QString() : word.mid(equals + 1).trimmed();
        if (key == u"host")
            ioDatabase.setHostName(value);
        else if (key == u"port")
            ioDatabase.setPort(value.toInt());
        else if (key == u"dbname")
            ioDatabase.setDatabaseName(value);
        else if (key == u"user")
            ioDatabase.setUserName(value);
        else if (key == u"password")
            ioDatabase.setPassword(value);
        else if (equals > 0)
            options.append(key + u'=' + value);
    }
    ioDatabase.setConnectOptions(options.join(u';'));
}

// Names a PostgreSQL database by its name, server and user, never its password.
QString PostgreSQLPlace(const QSqlDatabase& iDatabase)
{
    const QString server = iDatabase.hostName().isEmpty() ? QStringLiteral("the local server") : iDatabase.hostName();
    return QStringLiteral("\"%1\" on %2%3%4")
        .arg(iDatabase.databaseName(), server,
             iDatabase.port() > 0 ? QStringLiteral(" port %1").arg(iDatabase.port()) : QString(),
             iDatabase.userName().isEmpty() ? QString() : QStringLiteral(" as user %1").arg(iDatabase.userName()));
}

} // namespace

bool TakeDatabaseLocation(QStringList& ioArguments, TRVXDatabaseLocation& oLocation)
{
    for (int i = 0; i + 1 < ioArguments.size(); ++i) {
        const QString option = ioArguments.at(i);
        if (option != u"--sqlite" && option != u"--pg")
            continue;
        oLocation.Kind = option == u"--pg" ? TRVXDatabaseLocation::dkPostgreSQL : TRVXDatabaseLocation::dkSQLite;
        oLocation.Target = ioArguments.at(i + 1);
        ioArguments.remove(i, 2);
        return true;
    }
    return false;
}

QSqlDatabase OpenDatabase(const TRVXDatabaseLocation& iLocation, const QString& iConnectionName)
{
    const bool postgres = iLocation.Kind == TRVXDatabaseLocation::dkPostgreSQL;
    QSqlDatabase db =
        QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), iConnectionName);
    if (!db.isValid())
        throw TRVXError(QStringLiteral("The %1 database driver of Qt is not installed.")
                            .arg(postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite")));
    if (postgres) {
        ApplyConnectionString(db, iLocation.Target);
        if (!iLocation.Password.isEmpty())
            db.setPassword(iLocation.Password);
    } else {
        db.setDatabaseName(iLocation.Target);
        // another program writing the file makes this one wait a while rather than fail at once
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        const QString message =
            QStringLiteral("The database %1 cannot be opened: %2")
                .arg(postgres ? PostgreSQLPlace(db) : iLocation.Target, db.lastError().text().trimmed());
        // the connection that failed, password and all, is not left registered
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(iConnectionName);
        throw TRVXError(message);
    }
    return db;
}

bool IsPostgreSQL(const QSqlDatabase& iDatabase)
{
    return iDatabase.driverName() == u"QPSQL";
}

bool IsPasswordRefusal(const QString& iMessage)
{
    // libpq's words when the server asks for a password it did not get, or refuses the one it got
    return iMessage.contains(QStringLiteral("no password supplied")) ||
           iMessage.contains(QStringLiteral("password authentication failed"));
}

int LatestDatabaseSchemaVersion()
{
    return 1;
}

int DatabaseSchemaVersion(const QSqlDatabase& iDatabase)
{
    if (!HasTable(iDatabase, kVersionTable))
        return 0;
    QSqlQuery query(iDatabase);
    if (!query.exec(QStringLiteral("SELECT MAX(Version) FROM ") + kVersionTable) || !query.next())
        throw TRVXError(
            QStringLiteral("The database's schema version cannot be read: %1").arg(query.lastError().text().trimmed()));
    return query.value(0).toInt();
}

void RunSqlScript(QSqlDatabase& ioDatabase, const QString& iScript, const QString& iWhat)
{
    QString statement;
    for (const QString& rawLine : iScript.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u"--"))
            continue;
        statement += line + u'\n';
        if (!line.endsWith(u';'))
            continue;
        statement.chop(2); // the ";" and the line break
        QSqlQuery query(ioDatabase);
        if (!query.exec(statement))
            throw TRVXError(QStringLiteral("%1: %2\n%3").arg(iWhat, query.lastError().text().trimmed(), statement));
        statement.clear();
    }
}

void UpgradeDatabaseSchema(QSqlDatabase& ioDatabase)
{
    const int current = DatabaseSchemaVersion(ioDatabase);
    if (current > LatestDatabaseSchemaVersion())
        throw TRVXError(QStringLiteral("The database was made by a newer release of Shopwise (schema %1; this release "
                                       "knows up to %2). Use that release or a newer one.")
                            .arg(current)
                            .arg(LatestDatabaseSchemaVersion()));
    const QString dialect = IsPostgreSQL(ioDatabase) ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    for (int step = current + 1; step <= LatestDatabaseSchemaVersion(); ++step) {
        const QString prefix = QStringLiteral("%1").arg(step, 3, 10, QLatin1Char('0'));
        const QString what = QStringLiteral("Upgrading the database to schema %1").arg(step);
        if (!ioDatabase.transaction())
            throw TRVXError(QStringLiteral("%1: %2").arg(what, ioDatabase.lastError().text().trimmed()));
        try {
            if (step == 1) {
                QSqlQuery create(ioDatabase);
                if (!create.exec(QStringLiteral("CREATE TABLE %1 (Version INTEGER NOT NULL)").arg(kVersionTable)))
                    throw TRVXError(QStringLiteral("%1: %2").arg(what, create.lastError().text().trimmed()));
            }
            RunSqlScript(ioDatabase, ResourceText(prefix + QStringLiteral("-tables.sql")), what);
            RunSqlScript(ioDatabase, ResourceText(prefix + u'-' + dialect + QStringLiteral(".sql")), what);
            QSqlQuery record(ioDatabase);
            record.prepare(QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(kVersionTable));
            record.addBindValue(step);
            if (!record.exec())
                throw TRVXError(QStringLiteral("%1: %2").arg(what, record.lastError().text().trimmed()));
            if (!ioDatabase.commit())
                throw TRVXError(QStringLiteral("%1: %2").arg(what, ioDatabase.lastError().text().trimmed()));
        } catch (...) {
            ioDatabase.rollback();
            throw;
        }
    }
}

void SeedDemoDatabase(QSqlDatabase& ioDatabase)
{
    UpgradeDatabaseSchema(ioDatabase);
    if (!ioDatabase.transaction())
        throw TRVXError(QStringLiteral("Writing the demonstration estate: %1").arg(ioDatabase.lastError().text()));
    try {
        RunSqlScript(ioDatabase, ResourceText(QStringLiteral("seed.sql")),
                     QStringLiteral("Writing the demonstration estate"));
        if (!ioDatabase.commit())
            throw TRVXError(QStringLiteral("Writing the demonstration estate: %1").arg(ioDatabase.lastError().text()));
    } catch (...) {
        ioDatabase.rollback();
        throw;
    }
}
