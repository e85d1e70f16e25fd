// Cancelling a running statement through the driver's own handle.

#include "RVXStatementCanceller.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <thread>

// Destroying the canceller lets go of the PostgreSQL cancel key and the SQLite handle, so a later
// Cancel cannot reach a closed connection.
TRVXStatementCanceller::~TRVXStatementCanceller()
{
    Detach();
}

void TRVXStatementCanceller::Attach(const QSqlDatabase& iConnection)
{
    // Clears the previous connection's means first, so an attach that returns early leaves nothing
    // attached and Cancel then returns false.
    Detach();
    if (!iConnection.isOpen() || !iConnection.driver())
        return;
    const QVariant handle = iConnection.driver()->handle();
    if (!handle.isValid() || !handle.data())
        return;
    // Qt names libpq's connection by its typedef or by the struct behind it
    if (std::strcmp(handle.typeName(), "PGconn*") == 0 || std::strcmp(handle.typeName(), "pg_conn*") == 0) {
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.data())) {
            // PQgetCancel copies the cancel key out of the connection. The shared pointer frees it
            // with PQfreeCancel only once the last holder, possibly Cancel's thread, lets go.
            std::shared_ptr<pg_cancel> cancel(PQgetCancel(connection), PQfreeCancel);
            const std::lock_guard lock(fMutex);
            fPostgres = std::move(cancel);
        }
    } else if (std::strcmp(handle.typeName(), "sqlite3*") == 0) {
        auto* connection = *static_cast<sqlite3* const*>(handle.data());
        // The version check runs once per handle; attaching again to the same handle reuses the
        // stored answer.
        if (connection != fCheckedSQLite) {
            // the handle is used with this program's SQLite only when Qt's driver runs on the same one
            QSqlQuery version(iConnection);
            fSameSQLite = version.exec(QStringLiteral("SELECT sqlite_version()")) && version.next() &&
                          version.value(0).toString() == QLatin1String(sqlite3_libversion());
            fCheckedSQLite = connection;
        }
        const std::lock_guard lock(fMutex);
        fSQLite = fSameSQLite ? connection : nullptr;
    }
}

void TRVXStatementCanceller::Detach()
{
    const std::lock_guard lock(fMutex);
    fPostgres.reset();
    fSQLite = nullptr;
}

bool TRVXStatementCanceller::Cancel()
{
    const std::lock_guard lock(fMutex);
    if (fPostgres) {
        // The thread takes its own copy of the shared pointer, so a Detach meanwhile does not free
        // the key under the running request.
        std::thread([cancel = fPostgres] {
            char reason[256] = {};
            PQcancel(cancel.get(), reason, sizeof reason);
        }).detach();
        return true;
    }
    if (fSQLite) {
        // sqlite3_interrupt returns at once; the running statement stops at its next check.
        sqlite3_interrupt(fSQLite);
        return true;
    }
    return false;
}
