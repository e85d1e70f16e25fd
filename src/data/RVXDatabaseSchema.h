#pragma once

// The property database as this program ships it: opening a connection from the command line's words,
// creating the views on an empty database, upgrading one made by an earlier release step by step, and
// a small demonstration estate.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Where a database is: an SQLite file, or a PostgreSQL connection string ("host=... dbname=...").
struct TRVXDatabaseLocation
{
    enum TKind
    {
        dkSQLite,
        dkPostgreSQL
    };
    TKind Kind = dkSQLite;
    QString Target;   // the file, or the connection string
    QString Password; // a PostgreSQL password asked for apart from the connection string, never shown
};

// Reads "--sqlite FILE" or "--pg CONNINFO" from ioArguments (removing them); false when neither is there.
bool TakeDatabaseLocation(QStringList& ioArguments, TRVXDatabaseLocation& oLocation);

// Opens a connection of the given name; throws TRVXError with the database's message when it cannot.
QSqlDatabase OpenDatabase(const TRVXDatabaseLocation& iLocation, const QString& iConnectionName);

bool IsPostgreSQL(const QSqlDatabase& iDatabase);

// Whether a refused connection's message says the server wants a password (none given, or a wrong one).
bool IsPasswordRefusal(const QString& iMessage);

// The schema version the database records (0: none of this program's views yet).
int DatabaseSchemaVersion(const QSqlDatabase& iDatabase);
int LatestDatabaseSchemaVersion();

// Brings the database to the latest schema, each step in its own transaction; refuses a database of a
// newer release. Throws TRVXError naming the step and the database's message.
void UpgradeDatabaseSchema(QSqlDatabase& ioDatabase);

// Writes the demonstration estate: towns, companies, two estates, four tenancies with their events and
// transactions, and one zoned analysis. Throws TRVXError when the database refuses it.
void SeedDemoDatabase(QSqlDatabase& ioDatabase);

// Runs the statements of a script, one by one ("--" comments and blank lines skipped; statements end
// with ";" at the end of a line).
void RunSqlScript(QSqlDatabase& ioDatabase, const QString& iScript, const QString& iWhat);
