#pragma once

// A database connection on a thread of its own, so that a window stays responsive while the database
// answers: work sent to it runs there one piece at a time, in the order sent, on a connection opened on
// that thread (a connection cannot move between threads). Work waiting or running can be cancelled.

#include "data/RVXDatabaseSchema.h"
#include "data/RVXStatementCanceller.h"
#include "objects/RVXError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>

#include <exception>
#include <functional>
#include <mutex>
#include <set>

// Work that was cancelled before it ended.
class TRVXCancelled : public TRVXError
{
public:
    using TRVXError::TRVXError;
};

class TRVXDatabaseThread : public QObject
{
    Q_OBJECT

public:
    using TWork = std::function<void(QSqlDatabase& ioConnection)>;
    using TDone = std::function<void(std::exception_ptr iFailure)>;

    // Starts the thread; the connection is opened for the first work (and again should it never open).
    explicit TRVXDatabaseThread(const TRVXDatabaseLocation& iLocation, QObject* AParent = nullptr);
    // Lets the work sent run to its end, closes the connection and ends the thread.
    ~TRVXDatabaseThread() override;

    // Sends the work to the thread. iDone is called on this object's thread once it has run, with what it
    // threw (null when it succeeded; TRVXCancelled when it was cancelled). The work's number, for Cancel.
    quint64 Post(TWork iWork, TDone iDone);
    // Runs the work on the thread and waits for it without handling events; rethrows what it threw.
    void Run(TWork iWork);
    // Cancels the work of this number: waiting, it never runs; running, the database is asked to stop its
    // statement (it then fails unless it had just ended). Any thread.
    void Cancel(quint64 iWork);
    // Cancels every work sent so far, waiting or running. Any thread.
    void CancelAll();
    // Runs the function on the thread, after the work sent, and waits for it; without the connection (it
    // neither opens nor needs it: the place to destroy what lives on the thread).
    void RunOnThread(const std::function<void()>& iFunction);

private:
    // The number of the next work sent.
    quint64 NextNumber();
    // Runs one piece of work on the thread; what it threw.
    std::exception_ptr Execute(quint64 iNumber, const TWork& iWork);

    TRVXDatabaseLocation fLocation;
    QString fConnectionName;
    QThread fThread;
    QObject* fContext;        // lives on the thread: work is queued to it
    QSqlDatabase fConnection; // used on the thread only
    TRVXStatementCanceller fCanceller;
    std::mutex fMutex; // guards the numbers below
    quint64 fLastPosted = 0;
    quint64 fRunning = 0; // 0: none
    quint64 fLastStarted = 0;
    quint64 fCancelThrough = 0; // every work up to this number is cancelled
    std::set<quint64> fCancelled;
};
