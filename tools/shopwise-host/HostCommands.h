#pragma once

// The host's session on one database and its command-line commands.

#include "data/RVXDatabaseSchema.h"

#include <QSqlDatabase>
#include <QStringList>

class THostSession
{
public:
    // Opens the database; throws TRVXError with the database's message when it cannot.
    explicit THostSession(const TRVXDatabaseLocation& iLocation);
    ~THostSession();
    THostSession(const THostSession&) = delete;
    THostSession& operator=(const THostSession&) = delete;

    QSqlDatabase& Database() { return fDatabase; }
    // Where the database is, for another connection to it (a window's database thread).
    const TRVXDatabaseLocation& Location() const { return fLocation; }
    // Brings an existing schema up to date; throws when the database has none of the views.
    void RequireViews();

private:
    TRVXDatabaseLocation fLocation;
    QString fConnectionName;
    QSqlDatabase fDatabase;
};

class TdmdSWC;

// One line of the tenancy list.
struct TTenancyLine
{
    QString TenancyCode;
    QString EstateCode;
    QString UnitName;
    QString Address;
    QString Town;
    QString Tenant;
    QString MasterAnalysis; // the master analysis's code, empty without one
};
// The tenancies whose code, estate, unit, address, town or tenant contains iSearch (any case; empty:
// all), in estate order, from line iFirst on and at most iCount of them (0: all).
QList<TTenancyLine> ReadTenancies(QSqlDatabase& ioDatabase, const QString& iSearch = QString(), int iFirst = 0,
                                  int iCount = 0);

// Whether the database has a tenancy of exactly this code.
bool TenancyExists(QSqlDatabase& ioDatabase, const QString& iTenancyCode);

// Adds the analysis (or the first transaction of a transaction file) in iFile to the tenancy the module
// has open, the analysis becoming the master analysis, and saves it; the master analysis's code.
QString ImportAnalysisFile(TdmdSWC& ioModule, const QString& iFile);

// Runs "--seed", "--upgrade", "list", "import" or "export"; the exit status.
int RunHostCommand(THostSession& ioSession, const QStringList& iArgs);
