// The shipped database schema: connections, creation and step-by-step upgrades, the demonstration estate.

#include "data/RVXDatabaseSchema.h"

#include "data/RVXSqlProvider.h"
#include "objects/RVXError.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariantList>

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// The scripts are a resource of this static library, registered before the first use.
static void InitSchemaResources()
{
    // The lambda runs once, on the first call, because a function-local static is initialised only
    // once (and thread-safely). After that the resource stays registered. A static library's Qt
    // resources are not registered on their own, so the schema scripts could not be read without
    // this call.
    static const bool done = [] {
        Q_INIT_RESOURCE(DatabaseSchema);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Returns the whole script under ":/schema/" decoded as UTF-8. A missing resource throws a
// TRVXError naming the script instead of returning empty text, so an upgrade step never runs an
// empty script by mistake.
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

// Compares table names without regard to case, because a database may report names in a different
// case from the one the code uses (PostgreSQL folds unquoted names to lower case). Views are not
// counted, since only QSql::Tables is asked for.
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
    // Example: "host=db1 port=5432 sslmode=require" sets host db1 and port 5432, and leaves
    // "sslmode=require" as the only connect option. Words are split on spaces, so each key=value
    // pair must be one space-free word.
    QStringList options;
    for (const QString& word : iConnInfo.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        // Without "=" the index is -1, so left() keeps the whole word as the key and the value is
        // empty. Such a word still sets a known field to empty text; for any other key it is
        // dropped by the equals > 0 test.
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
    // Qt's PostgreSQL driver takes its extra libpq options as one text joined by semicolons.
    ioDatabase.setConnectOptions(options.join(u';'));
}

// Names a PostgreSQL database by its name, server and user, never its password.
QString PostgreSQLPlace(const QSqlDatabase& iDatabase)
{
    // The text names the database, server, port and user for the message shown when opening fails.
    // It never includes the password, so the message can be shown or logged.
    const QString server = iDatabase.hostName().isEmpty() ? QStringLiteral("the local server") : iDatabase.hostName();
    return QStringLiteral("\"%1\" on %2%3%4")
        .arg(iDatabase.databaseName(), server,
             iDatabase.port() > 0 ? QStringLiteral(" port %1").arg(iDatabase.port()) : QString(),
             iDatabase.userName().isEmpty() ? QString() : QStringLiteral(" as user %1").arg(iDatabase.userName()));
}

} // namespace

// Takes the first "--sqlite" or "--pg" option that has a value after it, and removes both words so
// that later argument parsing never sees them. Because of the i + 1 bound, an option given as the
// last argument is left in place and false is returned.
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

// Registers the connection under iConnectionName, which replaces any earlier connection of that
// name. It then applies the location and opens it, returning an open handle or throwing a
// TRVXError whose message includes a plain reason from DatabaseFailureReason.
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
        // An explicit password overrides any password= word in the connection string, because it
        // is set after ApplyConnectionString.
        if (!iLocation.Password.isEmpty())
            db.setPassword(iLocation.Password);
    } else {
        // For SQLite the target is the file path itself.
        db.setDatabaseName(iLocation.Target);
        // another program writing the file makes this one wait a while rather than fail at once
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    // On failure the message is built before the handle is released, because PostgreSQLPlace reads
    // the host, port and user from the still-configured connection.
    if (!db.open()) {
        const QString details = db.lastError().text().trimmed();
        const QString message =
            QStringLiteral("The database %1 cannot be opened: %2.\n\nDetails: %3")
                .arg(postgres ? PostgreSQLPlace(db) : iLocation.Target, DatabaseFailureReason(details), details);
        // the connection that failed, password and all, is not left registered
        db = QSqlDatabase();
        // Qt's removeDatabase expects no QSqlDatabase copy to be in use, which is why db is reset
        // to an empty handle on the line above.
        QSqlDatabase::removeDatabase(iConnectionName);
        throw TRVXError(message);
    }
    return db;
}

bool IsPostgreSQL(const QSqlDatabase& iDatabase)
{
    return iDatabase.driverName() == u"QPSQL";
}

// The same two phrases also appear in DatabaseFailureReason, so a caller can ask for a password
// and retry instead of only reporting the failure.
bool IsPasswordRefusal(const QString& iMessage)
{
    // libpq's words when the server asks for a password it did not get, or refuses the one it got
    return iMessage.contains(QStringLiteral("no password supplied")) ||
           iMessage.contains(QStringLiteral("password authentication failed"));
}

// The highest schema step. Each step n from 1 up to this value needs the resource scripts named
// with n as three digits, for example "002-tables.sql" plus "002-sqlite.sql" or
// "002-postgresql.sql". Otherwise the upgrade throws for a missing script.
int LatestDatabaseSchemaVersion()
{
    return 2;
}

int DatabaseSchemaVersion(const QSqlDatabase& iDatabase)
{
    // A database without the version table counts as schema 0, meaning never set up by this
    // program.
    if (!HasTable(iDatabase, kVersionTable))
        return 0;
    QSqlQuery query(iDatabase);
    if (!query.exec(QStringLiteral("SELECT MAX(Version) FROM ") + kVersionTable) || !query.next())
        throw TRVXError(
            QStringLiteral("The database's schema version cannot be read: %1").arg(query.lastError().text().trimmed()));
    // Each upgrade step inserts its own row, so MAX gives the latest step reached. An empty
    // version table gives NULL, which converts to 0.
    return query.value(0).toInt();
}

// Runs one statement and throws a TRVXError prefixed with iWhat when it fails. Values are bound by
// position to "?" placeholders, so they never have to be quoted into the SQL text.
void ExecSql(QSqlDatabase& ioDatabase, const QString& iSql, const QString& iWhat, const QVariantList& iValues)
{
    QSqlQuery query(ioDatabase);
    bool done = false;
    if (iValues.isEmpty()) {
        done = query.exec(iSql); // one round trip: nothing to prepare
    } else {
        query.prepare(iSql);
        for (const QVariant& value : iValues)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done)
        throw TRVXError(QStringLiteral("%1: %2").arg(iWhat, query.lastError().text().trimmed()));
}

// Splits a script into statements at lines that end in ";". It skips blank lines and lines
// starting with "--", and runs each statement as soon as it is complete. A failing statement
// throws with its text appended, so the error shows which statement was refused.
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
        // Each kept line gets a line break appended, so the last two characters of a complete
        // statement are always ";" and "\n".
        statement.chop(2); // the ";" and the line break
        QSqlQuery query(ioDatabase);
        if (!query.exec(statement))
            throw TRVXError(QStringLiteral("%1: %2\n%3").arg(iWhat, query.lastError().text().trimmed(), statement));
        statement.clear();
    }
}

// Thrown as TRVXDatabaseRefusal rather than a plain error, so that a caller can tell "do not touch
// this database" apart from a failure.
void RefuseNewerSchema(const QSqlDatabase& iDatabase)
{
    const int current = DatabaseSchemaVersion(iDatabase);
    if (current > LatestDatabaseSchemaVersion())
        throw TRVXDatabaseRefusal(QStringLiteral("The database was made by a newer release of Shopwise (schema %1; "
                                                 "this release knows up to %2). Use that release or a newer one.")
                                      .arg(current)
                                      .arg(LatestDatabaseSchemaVersion()));
}

// The first matching group of phrases decides the reason, so the order matters. For example,
// "FATAL: password authentication failed for user x" matches none of the earlier groups and gives
// the password reason. Any unrecognised message gives the general "the database refused it".
QString DatabaseFailureReason(const QString& iDriverMessage)
{
    const auto says = [&iDriverMessage](std::initializer_list<const char*> iWords) {
        for (const char* word : iWords) {
            if (iDriverMessage.contains(QLatin1String(word), Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    if (says({"database or disk is full", "No space left on device", "could not extend file", "disk full"}))
        return QStringLiteral("the disk that holds the database is full");
    if (says({"server closed the connection", "terminating connection", "no connection to the server",
              "connection to server was lost", "server conn crashed", "could not receive data", "could not send data"}))
        return QStringLiteral("the connection to the database server was lost");
    if (says({"could not connect", "Connection refused", "No such file or directory", "timeout expired",
              "could not translate host name", "Network is unreachable", "No route to host"}))
        return QStringLiteral("the database server is not running or cannot be reached");
    if (says({"database is locked", "deadlock detected", "could not obtain lock", "lock timeout"}))
        return QStringLiteral("another user was saving at the same moment; try again");
    if (says({"attempt to write a readonly database", "permission denied", "must be owner"}))
        return QStringLiteral("this user may not write to the database");
    if (says({"unable to open database file"}))
        return QStringLiteral("the database file cannot be opened");
    if (says({"no password supplied", "password authentication failed"}))
        return QStringLiteral("the server wants a password it was not given, or refused the one it was given");
    // Matches messages such as: database "stock" does not exist, or role "clerk" does not exist.
    static const QRegularExpression missingDatabase(QStringLiteral("(database|role) \"[^\"]*\" does not exist"));
    if (missingDatabase.match(iDriverMessage).hasMatch())
        return QStringLiteral("the server has no such database or user");
    return QStringLiteral("the database refused it");
}

namespace {

// The views this program writes, each with the row version that guards it.
const QStringList kWrittenViews{QStringLiteral("AccTransactions_v"), QStringLiteral("AccMaster_v"),
                                QStringLiteral("AccZones_v"),        QStringLiteral("AccAncillary_v"),
                                QStringLiteral("AccDisab_v"),        QStringLiteral("AccSpecifications_v"),
                                QStringLiteral("AccMisc_v"),         QStringLiteral("Events_v")};

// Returns the first column of the first row as text, or empty text when there is no row. A NULL
// result, such as string_agg over no rows, also gives empty text.
QString QueryText(QSqlDatabase& ioDatabase, const QString& iSql, const QVariantList& iValues, const QString& iWhat)
{
    QSqlQuery query(ioDatabase);
    query.prepare(iSql);
    for (const QVariant& value : iValues)
        query.addBindValue(value);
    if (!query.exec())
        throw TRVXError(QStringLiteral("%1: %2").arg(iWhat, query.lastError().text().trimmed()));
    return query.next() ? query.value(0).toString() : QString();
}

// The table that holds a view's rows: the view itself where it is a table, or on PostgreSQL the one table
// under a view that shows all of that table's columns (as "schema"."table"); empty for any other view.
QString TableUnderView(QSqlDatabase& ioDatabase, const QString& iView, const QString& iWhat)
{
    if (HasTable(ioDatabase, iView))
        return iView;
    if (!IsPostgreSQL(ioDatabase))
        return QString();
    // The name is lower-cased because PostgreSQL's catalog holds unquoted names in lower case.
    const QString view = iView.toLower();
    const QString tables = QueryText(ioDatabase,
                                     QStringLiteral("SELECT string_agg(table_schema || '.' || table_name, ',') FROM "
                                                    "information_schema.view_table_usage WHERE view_name = ?"),
                                     {view}, iWhat);
    // Lists a table's columns in declared order, joined by commas, so two tables compare equal
    // only when they have the same columns in the same order.
    const auto columnsOf = [&](const QString& iTable, const QString& iSchemaCondition) {
        return QueryText(ioDatabase,
                         QStringLiteral("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM "
                                        "information_schema.columns WHERE table_name = ?") +
                             iSchemaCondition,
                         {iTable}, iWhat);
    };
    const QString base = tables.section(u'.', 1);
    // Example: tables "public.accmaster" gives schema "public" and base "accmaster". The view is
    // accepted only if it draws on exactly that one table and lists the same columns in the same
    // order. Quotes are removed from the schema name because it is placed inside a quoted literal.
    if (tables.isEmpty() || tables.contains(u',') ||
        columnsOf(view, QString()) !=
            columnsOf(base, QStringLiteral(" AND table_schema = '") +
                                tables.section(u'.', 0, 0).replace(u'\'', QString()) + QStringLiteral("'")))
        return QString();
    // the names as the catalog spells them, quoted so that they are taken as they are
    QSqlDriver* driver = ioDatabase.driver();
    // The result is the quoted "schema"."table", which never equals the plain view name, so
    // AddRowVersion can tell a table found under a view from the view itself.
    return driver->escapeIdentifier(tables.section(u'.', 0, 0), QSqlDriver::TableName) + u'.' +
           driver->escapeIdentifier(base, QSqlDriver::TableName);
}

// Adds the version column to a view another program made: to the table itself, or on PostgreSQL to
// the one table under a view that shows all of that table's columns, the view made again to show it.
void AddRowVersion(QSqlDatabase& ioDatabase, const QString& iView, const QString& iWhat)
{
    // On PostgreSQL, TableUnderView returns a quoted schema-qualified name. So this
    // case-insensitive match succeeds only when the view is itself a table, and the column goes
    // straight onto it.
    const QString column = TRVXSqlProvider::RowVersionColumn() + QStringLiteral(" VARCHAR(30)");
    const QString table = TableUnderView(ioDatabase, iView, iWhat);
    if (table.compare(iView, Qt::CaseInsensitive) == 0) {
        ExecSql(ioDatabase, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(iView, column), iWhat);
        return;
    }
    if (table.isEmpty())
        throw TRVXDatabaseRefusal(QStringLiteral("Shopwise cannot add its %2 column to the view %1: it adds it to a "
                                                 "table, or on PostgreSQL to a plain view of one table; ask the "
                                                 "database's administrator to add the column (VARCHAR(30)) to the "
                                                 "view and its table.")
                                      .arg(iView, TRVXSqlProvider::RowVersionColumn()));
    ExecSql(ioDatabase, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column), iWhat);
    // The new column is added last in the table, and CREATE OR REPLACE VIEW accepts columns added
    // at the end of a view. Re-expanding "SELECT *" therefore keeps the existing columns in place
    // and adds the version column.
    ExecSql(ioDatabase, QStringLiteral("CREATE OR REPLACE VIEW %1 AS SELECT * FROM %2").arg(iView, table), iWhat);
}

} // namespace

bool HasPropertyViews(const QSqlDatabase& iDatabase)
{
    // Unlike HasTable, AllTables includes views, and every one of the written views must be
    // present under any case.
    const QStringList names = iDatabase.tables(QSql::AllTables);
    return std::all_of(kWrittenViews.cbegin(), kWrittenViews.cend(),
                       [&names](const QString& iView) { return names.contains(iView, Qt::CaseInsensitive); });
}

QStringList ViewsWithoutRowVersion(const QSqlDatabase& iDatabase)
{
    QStringList missing;
    for (const QString& view : kWrittenViews) {
        // A view counts as missing whenever HasRowVersion reports no version column on it.
        if (!TRVXSqlProvider::HasRowVersion(iDatabase, view))
            missing.append(view);
    }
    return missing;
}

// Takes the database from its recorded schema version up to the latest one inside a single
// transaction, so either every step is recorded or none is. A database made by another program's
// views is adopted only when iAdoptOtherViews allows it. Notes about steps that could not be
// completed go to oNotes when it is given.
void UpgradeDatabaseSchema(QSqlDatabase& ioDatabase, bool iAdoptOtherViews, QStringList* oNotes)
{
    const bool postgres = IsPostgreSQL(ioDatabase);
    const QString what = QStringLiteral("Upgrading the database");
    // One upgrade at a time: a second host waits, then finds the work done.
    ExecSql(ioDatabase, postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), what);
    try {
        // On PostgreSQL, the transaction-level advisory lock serialises upgrades and is released
        // by the COMMIT or ROLLBACK below.
        if (postgres)
            ExecSql(ioDatabase, QStringLiteral("SELECT pg_advisory_xact_lock(21335, 0)"), what);
        RefuseNewerSchema(ioDatabase);
        // The version is read only after the lock is held, so a host that waited sees the steps
        // already committed and skips them.
        const int current = DatabaseSchemaVersion(ioDatabase);
        int step = current + 1;
        const QString createVersionTable =
            QStringLiteral("CREATE TABLE %1 (Version INTEGER NOT NULL)").arg(kVersionTable);
        // Adoption counts as step 1: the version table is created, row versions are added, version
        // 1 is recorded, and the loop continues from step 2.
        if (current == 0 && HasPropertyViews(ioDatabase)) {
            // the views are another program's: Shopwise adds its schema table and row versions
            if (!iAdoptOtherViews)
                throw TRVXDatabaseRefusal(
                    QStringLiteral("The database has the property database's views, made by another program; "
                                   "Shopwise has not yet added its schema table and row versions to them, so it "
                                   "cannot save without risking another user's changes. Upgrade the database "
                                   "(shopwise-host --upgrade) to add them."));
            ExecSql(ioDatabase, createVersionTable, what);
            for (const QString& view : ViewsWithoutRowVersion(ioDatabase))
                AddRowVersion(ioDatabase, view, what);
            ExecSql(ioDatabase, QStringLiteral("INSERT INTO %1 (Version) VALUES (1)").arg(kVersionTable), what);
            step = 2;
        }
        const QString dialect = postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
        for (; step <= LatestDatabaseSchemaVersion(); ++step) {
            // Step 2 gives the prefix "002", so the scripts read are "002-tables.sql" and then
            // "002-sqlite.sql" or "002-postgresql.sql".
            const QString prefix = QStringLiteral("%1").arg(step, 3, 10, QLatin1Char('0'));
            const QString stepWhat = QStringLiteral("Upgrading the database to schema %1").arg(step);
            // Step 1 creates the version table first, so that the insert at the end of the step
            // has a table to go into.
            if (step == 1)
                ExecSql(ioDatabase, createVersionTable, stepWhat);
            RunSqlScript(ioDatabase, ResourceText(prefix + QStringLiteral("-tables.sql")), stepWhat);
            // the dialect's script writes to the table under the analyses' view, wherever another program
            // keeps it; a view Shopwise cannot see through goes without what the script adds
            const QString analyses = TableUnderView(ioDatabase, QStringLiteral("AccMaster_v"), stepWhat);
            QString dialectScript = ResourceText(prefix + u'-' + dialect + QStringLiteral(".sql"));
            // A dialect script without the placeholder always runs. One with the placeholder runs
            // only when the table under AccMaster_v is known; otherwise the script is skipped and
            // a note is added if oNotes was given.
            if (!dialectScript.contains(QStringLiteral("${AnalysisTable}")) || !analyses.isEmpty())
                RunSqlScript(ioDatabase, dialectScript.replace(QStringLiteral("${AnalysisTable}"), analyses), stepWhat);
            else if (oNotes)
                oNotes->append(QStringLiteral("The view AccMaster_v is not a plain view of one table, so the database "
                                              "cannot itself refuse a second master analysis of a tenancy; "
                                              "Shopwise's own saves still keep one."));
            // Each step records its own version inside the same transaction, so a rollback also
            // removes the record of every step.
            ExecSql(ioDatabase, QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(kVersionTable), stepWhat,
                    {step});
        }
        ExecSql(ioDatabase, QStringLiteral("COMMIT"), what);
    } catch (...) {
        // The rollback result is ignored, so the original exception is the one the caller sees.
        QSqlQuery rollback(ioDatabase);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Brings the schema up to date first, in its own committed transaction. The demonstration rows are
// written in a second transaction, so a failure while seeding leaves the schema upgraded but no
// seed rows.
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
