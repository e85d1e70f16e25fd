// The database connection's own thread.

#include "RVXDatabaseThread.h"

#include <QSqlError>

namespace {

// Built as an exception_ptr so that Execute can hand back a cancel the same way it hands back what
// the work threw.
std::exception_ptr CancelledFailure()
{
    return std::make_exception_ptr(TRVXCancelled(QStringLiteral("It was cancelled.")));
}

} // namespace

TRVXDatabaseThread::TRVXDatabaseThread(const TRVXDatabaseLocation& iLocation, QObject* AParent)
    : QObject(AParent), fLocation(iLocation),
      fConnectionName(QStringLiteral("shopwise-thread-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      fContext(new QObject)
{
    fThread.setObjectName(QStringLiteral("database"));
    // The context has no parent, so it can be moved; everything queued to it then runs on the
    // database thread, in the order queued.
    fContext->moveToThread(&fThread);
    fThread.start();
}

TRVXDatabaseThread::~TRVXDatabaseThread()
{
    // queued behind the work sent, so that it runs to its end on an open connection
    QMetaObject::invokeMethod(
        fContext,
        [this] {
            fCanceller.Detach();
            fConnection.close();
            // The connection object is let go before removeDatabase, because Qt's removeDatabase
            // expects no QSqlDatabase still to refer to the connection it removes.
            fConnection = QSqlDatabase();
            QSqlDatabase::removeDatabase(fConnectionName);
        },
        Qt::BlockingQueuedConnection);
    // The blocking call has returned, so nothing sent earlier is left in the queue; the context is
    // deleted only once its thread has ended.
    fThread.quit();
    fThread.wait();
    delete fContext;
}

quint64 TRVXDatabaseThread::NextNumber()
{
    const std::lock_guard lock(fMutex);
    // Numbers start at 1, which leaves 0 free to mean "none" in fRunning.
    return ++fLastPosted;
}

quint64 TRVXDatabaseThread::Post(TWork iWork, TDone iDone)
{
    const quint64 number = NextNumber();
    QMetaObject::invokeMethod(
        fContext,
        [this, number, work = std::move(iWork), done = std::move(iDone)] {
            const std::exception_ptr failure = Execute(number, work);
            // events queued to this object are dropped should it be gone by then
            QMetaObject::invokeMethod(
                this, [done, failure] { done(failure); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return number;
}

void TRVXDatabaseThread::Run(TWork iWork)
{
    const quint64 number = NextNumber();
    std::exception_ptr failure;
    // Capturing by reference holds because the caller waits until the lambda has run; Qt deadlocks
    // a blocking queued call made from the database thread itself.
    QMetaObject::invokeMethod(
        fContext, [&] { failure = Execute(number, iWork); }, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void TRVXDatabaseThread::Cancel(quint64 iWork)
{
    const std::lock_guard lock(fMutex);
    // For example, with 5 posted and 3 running, Cancel(3) stops the statement, Cancel(4) marks 4
    // so it never starts, and Cancel(2) does nothing because 2 has already ended.
    if (iWork == fRunning) {
        fCancelled.insert(iWork);
        fCanceller.Cancel();
    } else if (iWork > fLastStarted && iWork <= fLastPosted) {
        fCancelled.insert(iWork); // it will not start
    }
}

void TRVXDatabaseThread::CancelAll()
{
    const std::lock_guard lock(fMutex);
    // One bound covers every waiting number, so CancelAll needs no set entry for each; work posted
    // later gets a higher number and still runs.
    fCancelThrough = fLastPosted;
    if (fRunning != 0) {
        fCancelled.insert(fRunning);
        fCanceller.Cancel();
    }
}

void TRVXDatabaseThread::RunOnThread(const std::function<void()>& iFunction)
{
    QMetaObject::invokeMethod(fContext, iFunction, Qt::BlockingQueuedConnection);
}

std::exception_ptr TRVXDatabaseThread::Execute(quint64 iNumber, const TWork& iWork)
{
    std::exception_ptr failure;
    try {
        // The connection stays invalid until an OpenDatabase succeeds, so a failed first open is
        // tried again by the next work.
        if (!fConnection.isValid()) {
            fConnection = OpenDatabase(fLocation, fConnectionName);
        } else if (!fConnection.isOpen() && !fConnection.open()) { // closed after its server dropped it
            const QString details = fConnection.lastError().text().trimmed();
            throw TRVXError(QStringLiteral("The database cannot be opened again: %1.\n\nDetails: %2")
                                .arg(DatabaseFailureReason(details), details));
        }
        fCanceller.Attach(fConnection);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(fMutex);
        // Recorded even for work that cannot open or was cancelled, so that Cancel no longer
        // counts it as waiting. The cancel check comes before the open failure, so cancelled work
        // reports TRVXCancelled either way.
        fLastStarted = iNumber;
        if (fCancelled.erase(iNumber) > 0 || iNumber <= fCancelThrough) {
            fCanceller.Detach();
            return CancelledFailure();
        }
        if (failure)
            return failure;
        // Set under the lock, so that a Cancel from another thread sees which work is running.
        fRunning = iNumber;
    }
    try {
        iWork(fConnection);
    } catch (...) {
        failure = std::current_exception();
    }
    bool cancelled = false;
    {
        const std::lock_guard lock(fMutex);
        fRunning = 0;
        // True only when a Cancel arrived while this work ran; erasing it keeps the set from
        // growing.
        cancelled = fCancelled.erase(iNumber) > 0;
    }
    fCanceller.Detach();
    // work that ended before the cancel reached it stands; a failure after a cancel is the cancel
    return failure && cancelled ? CancelledFailure() : failure;
}
