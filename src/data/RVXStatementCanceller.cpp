// Cancelling a running statement through the driver's own handle.

#include "RVXStatementCanceller.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

TRVXStatementCanceller::~TRVXStatementCanceller()
{
    Detach();
}

void TRVXStatementCanceller::Attach(const QSqlDatabase& iConnection)
{
    Detach();
    if (!iConnection.isOpen() || !iConnection.driver())
        return;
    const QVariant handle = iConnection.driver()->handle();
    if (!handle.isValid() || !handle.data())
        return;
    const std::lock_guard lock(fMutex);
    // Qt names libpq's connection by its typedef or by the struct behind it
    if (std::strcmp(handle.typeName(), "PGconn*") == 0 || std::strcmp(handle.typeName(), "pg_conn*") == 0) {
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.data()))
            fPostgres = PQgetCancel(connection);
    } else if (std::strcmp(handle.typeName(), "sqlite3*") == 0) {
        fSQLite = *static_cast<sqlite3* const*>(handle.data());
    }
}

void TRVXStatementCanceller::Detach()
{
    const std::lock_guard lock(fMutex);
    if (fPostgres)
        PQfreeCancel(fPostgres);
    fPostgres = nullptr;
    fSQLite = nullptr;
}

bool TRVXStatementCanceller::Cancel()
{
    const std::lock_guard lock(fMutex);
    if (fPostgres) {
        char reason[256] = {};
        return PQcancel(fPostgres, reason, sizeof reason) == 1;
    }
    if (fSQLite) {
        sqlite3_interrupt(fSQLite);
        return true;
    }
    return false;
}
