#include "schedule/RVXScheduleLoader.h"

#include "schedule/RVXEvidenceSchedule.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentMap>

// The entries the readers have read, by the file's place in the load, until the loader takes them.
struct TScheduleLoadStore
{
    QMutex Lock;
    QHash<QString, int> Place;
    std::vector<std::optional<QList<TRVXScheduleEntry>>> Read;
};

TRVXScheduleLoader::TRVXScheduleLoader(QObject* iParent) : QObject(iParent), fReader(ReadScheduleEntries)
{
    connect(&fWatcher, &QFutureWatcherBase::finished, this, &TRVXScheduleLoader::LoadDone);
    connect(&fWatcher, &QFutureWatcherBase::progressRangeChanged, this, &TRVXScheduleLoader::ProgressRangeChanged);
    connect(&fWatcher, &QFutureWatcherBase::progressValueChanged, this, &TRVXScheduleLoader::ProgressValueChanged);
    fGiveTimer.setInterval(200);
    connect(&fGiveTimer, &QTimer::timeout, this, [this] {
        TakeReadEntries();
        GiveReadyEntries(false);
    });
}

TRVXScheduleLoader::~TRVXScheduleLoader()
{
    // The readers hold no reference to the loader, but the watcher must not outlive its future's events.
    fWatcher.cancel();
    fWatcher.waitForFinished();
}

void TRVXScheduleLoader::Start(const QStringList& iFiles)
{
    Q_ASSERT(!fLoading);
    fFiles = iFiles;
    fLoaded.assign(static_cast<size_t>(iFiles.size()), std::nullopt);
    fNextToGive = 0;
    fStore = std::make_shared<TScheduleLoadStore>();
    fStore->Read.resize(static_cast<size_t>(iFiles.size()));
    for (int i = 0; i < iFiles.size(); ++i)
        fStore->Place.insert(iFiles.at(i), i);
    fLoading = true;
    Q_EMIT ProgressRangeChanged(0, static_cast<int>(iFiles.size()));
    Q_EMIT ProgressValueChanged(0);
    fGiveTimer.start();
    // QFuture::resultAt may run a waiting reader on the calling thread: the entries come through the store.
    fWatcher.setFuture(QtConcurrent::mapped(
        &fReadPool, fFiles, [store = fStore, reader = fReader](const QString& iFile) -> QList<TRVXScheduleEntry> {
            QList<TRVXScheduleEntry> entries = reader(iFile);
            const QMutexLocker locker(&store->Lock);
            store->Read[static_cast<size_t>(store->Place.value(iFile))] = entries;
            return entries;
        }));
}

void TRVXScheduleLoader::Cancel()
{
    if (fLoading)
        fWatcher.cancel();
}

void TRVXScheduleLoader::TakeReadEntries()
{
    if (!fStore)
        return;
    const QMutexLocker locker(&fStore->Lock);
    for (size_t i = 0; i < fStore->Read.size() && i < fLoaded.size(); ++i)
        if (fStore->Read[i]) {
            fLoaded[i] = std::move(fStore->Read[i]);
            fStore->Read[i].reset();
        }
}

void TRVXScheduleLoader::GiveReadyEntries(bool iSkipGaps)
{
    QList<TRVXScheduleEntry> ready;
    const int count = static_cast<int>(fLoaded.size());
    while (fNextToGive < count) {
        std::optional<QList<TRVXScheduleEntry>>& slot = fLoaded[static_cast<size_t>(fNextToGive)];
        if (!slot && !iSkipGaps)
            break;
        if (slot)
            ready.append(*slot);
        slot.reset();
        ++fNextToGive;
    }
    if (!ready.isEmpty())
        Q_EMIT EntriesRead(ready);
}

void TRVXScheduleLoader::LoadDone()
{
    // A cancelled load keeps every file read, whether or not its entries were given yet.
    fGiveTimer.stop();
    TakeReadEntries();
    fStore.reset();
    GiveReadyEntries(true);
    fLoaded.clear();
    fFiles.clear();
    fLoading = false;
    Q_EMIT Finished();
}
