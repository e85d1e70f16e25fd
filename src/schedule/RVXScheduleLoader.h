#pragma once

// Reads analysis and transaction files into schedule entries on its own threads, for a window that shows
// the progress and can cancel: the entries arrive in the files' order a few times a second while the load
// runs, and a cancelled load keeps every file already read.

#include "schedule/RVXScheduleEntry.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What reads one file into its entries (ReadScheduleEntries unless a test slows it down).
using TScheduleReader = std::function<QList<TRVXScheduleEntry>(const QString&)>;

struct TScheduleLoadStore;

class TRVXScheduleLoader : public QObject
{
    Q_OBJECT

public:
    explicit TRVXScheduleLoader(QObject* iParent = nullptr);
    ~TRVXScheduleLoader() override;

    // Starts reading the files; a load already under way must have finished first.
    void Start(const QStringList& iFiles);
    // Stops the load: files not yet begun are not read, those being read finish and are kept.
    void Cancel();
    bool IsLoading() const { return fLoading; }

    // How many files are read at once (the loader's own pool's threads).
    int ReadingThreads() const { return fReadPool.maxThreadCount(); }
    void SetReader(TScheduleReader iReader) { fReader = std::move(iReader); }

Q_SIGNALS:
    // How many files the load reads, and how many it has read.
    void ProgressRangeChanged(int iMinimum, int iMaximum);
    void ProgressValueChanged(int iValue);
    // Entries read, in the files' order: a file read early waits for those before it until the load ends.
    void EntriesRead(const QList<TRVXScheduleEntry>& iEntries);
    // The load ended, whole or cancelled; every entry read has been given before this.
    void Finished();

private:
    // Moves what the readers have handed over into fLoaded.
    void TakeReadEntries();
    // Gives the entries now next in order; iSkipGaps passes over files never read (after a cancel).
    void GiveReadyEntries(bool iSkipGaps);
    void LoadDone();

    TScheduleReader fReader;
    // The readers' own threads: a slow disk never holds up the threads Qt paints with.
    QThreadPool fReadPool;
    QFutureWatcher<QList<TRVXScheduleEntry>> fWatcher;
    // The readers hand their entries over here, so that the loader never waits on the future for a result.
    std::shared_ptr<TScheduleLoadStore> fStore;
    QTimer fGiveTimer; // while loading, the entries read are given a few times a second, not once per file
    bool fLoading = false;
    QStringList fFiles;
    std::vector<std::optional<QList<TRVXScheduleEntry>>> fLoaded;
    int fNextToGive = 0;
};
