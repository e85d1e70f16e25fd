#pragma once

// Stops the statement a connection is running, from another thread: PostgreSQL's cancel request, SQLite's
// interrupt. The statement then fails as a statement the server refused, and its transaction rolls back.

#include <QSqlDatabase>

#include <memory>
#include <mutex>

struct pg_cancel;
struct sqlite3;

class TRVXStatementCanceller
{
public:
    TRVXStatementCanceller() = default;
    ~TRVXStatementCanceller();
    TRVXStatementCanceller(const TRVXStatementCanceller&) = delete;
    TRVXStatementCanceller& operator=(const TRVXStatementCanceller&) = delete;

    // Takes the open connection's means of cancelling; on the connection's own thread.
    void Attach(const QSqlDatabase& iConnection);
    // Lets go of them; on the connection's thread, before the connection closes.
    void Detach();
    // Asks the database to stop the statement running now (none running: nothing happens); any thread,
    // without waiting (PostgreSQL's request goes over a connection of its own, from a thread of its own,
    // so that a server out of reach does not hold the caller). Whether a request was made.
    bool Cancel();

private:
    std::mutex fMutex;
    std::shared_ptr<pg_cancel> fPostgres; // a copy of the server's cancel key, valid apart from the connection
    sqlite3* fSQLite = nullptr;
    const sqlite3* fCheckedSQLite = nullptr; // the SQLite handle last checked to be this library's
    bool fSameSQLite = false;
};
