#pragma once

// The property database as this program ships it: opening a connection from the command line's words,
// creating the views on an empty database, upgrading one made by an earlier release step by step, and
// a small demonstration estate.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

// Refuses (TRVXDatabaseRefusal) a database whose schema a newer release made.
void RefuseNewerSchema(const QSqlDatabase& iDatabase);

// What a database's or driver's message means for the user, in a few words ("the disk that holds the
// database is full"); the message itself belongs in the details.
QString DatabaseFailureReason(const QString& iDriverMessage);

// Whether the database has the views this program writes (made by it or by another program).
bool HasPropertyViews(const QSqlDatabase& iDatabase);
// The views this program writes that have no row version column.
QStringList ViewsWithoutRowVersion(const QSqlDatabase& iDatabase);

// Brings the database to the latest schema in one transaction, one host at a time; refuses a database
// of a newer release. Views another program made get this program's schema table and row versions
// only when iAdoptOtherViews asks (else a TRVXDatabaseRefusal says how); what could not be added to
// them is said in oNotes. Throws TRVXError naming the step and the database's message.
void UpgradeDatabaseSchema(QSqlDatabase& ioDatabase, bool iAdoptOtherViews = false, QStringList* oNotes = nullptr);

// Writes the demonstration estate: towns, companies, two estates, four tenancies with their events and
// transactions, and one zoned analysis. Throws TRVXError when the database refuses it.
void SeedDemoDatabase(QSqlDatabase& ioDatabase);

// Runs one statement with its bound values; throws TRVXError with iWhat and the database's message.
void ExecSql(QSqlDatabase& ioDatabase, const QString& iSql, const QString& iWhat, const QVariantList& iValues = {});

// Runs the statements of a script, one by one ("--" comments and blank lines skipped; statements end
// with ";" at the end of a line).
void RunSqlScript(QSqlDatabase& ioDatabase, const QString& iScript, const QString& iWhat);
