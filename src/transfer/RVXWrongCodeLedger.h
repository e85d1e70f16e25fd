#pragma once

// The phone link's count of wrong codes, kept in a file of the settings folder so that every Send To
// Phone window and every `shopwise-cli send` run of the user share it: three wrong codes refuse sending
// for 60 seconds, each further refusal for twice as long as the one before (at most a day); a code proved
// right starts the count and the back-off afresh. Without a file the count lives as long as the object.

#include <QDateTime>
#include <QString>

class TRVXWrongCodeLedger
{
public:
    static constexpr int kMaxWrongCodes = 3;
    static constexpr qint64 kFirstBackOffSeconds = 60;
    static constexpr qint64 kLongestBackOffSeconds = 24 * 60 * 60;

    // The ledger kept in iFileName (created when first written); empty: kept in memory only.
    explicit TRVXWrongCodeLedger(const QString& iFileName = {});

    // The file beside a settings file, where the program keeps its ledger.
    static QString FileBeside(const QString& iSettingsFile);

    const QString& FileName() const { return fFileName; }
    void SetFileName(const QString& iFileName)
    {
        fFileName = iFileName;
        fFileFailed = false;
    }
    // Wrong codes since the last refusal ended or a right code was proved (three while refusing).
    int WrongCodes() const;
    // Seconds until sending is allowed again; 0 when it is allowed now.
    qint64 SecondsRefused() const;
    bool Refusing() const { return SecondsRefused() > 0; }
    // How many more wrong codes are allowed before the next refusal.
    int TriesLeft() const;
    // Counts a wrong code; the third starts a refusal. Returns the refusal's seconds (0: none began; a
    // wrong code that arrives while a refusal runs starts none).
    qint64 RecordWrongCode();
    // A right code: the count and the back-off start afresh.
    void RecordRightCode();
    // The message shown while sending is refused.
    QString RefusedMessage() const;

    // The clock the ledger reads (tests move it on).
    void SetClock(QDateTime (*iNow)()) { fNow = iNow; }

private:
    struct TState
    {
        int WrongCodes = 0;
        QDateTime RefusedUntil;
        qint64 NextBackOffSeconds = kFirstBackOffSeconds;
    };
    TState Read() const;
    void Write(const TState& iState);
    // Reads, changes and writes the state under the file's lock, so that two programs never lose a count.
    template <class F> auto Change(F iChange);

    QString fFileName;
    TState fMemory;           // the state when there is no file, or the file cannot be written
    bool fFileFailed = false; // the file could not be written or locked: the count lives in memory
    QDateTime (*fNow)() = &QDateTime::currentDateTimeUtc;
};
