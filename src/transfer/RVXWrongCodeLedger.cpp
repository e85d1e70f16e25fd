#include "RVXWrongCodeLedger.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("PhoneLinkTries/");

} // namespace

TRVXWrongCodeLedger::TRVXWrongCodeLedger(const QString& iFileName) : fFileName(iFileName) {}

QString TRVXWrongCodeLedger::FileBeside(const QString& iSettingsFile)
{
    return QFileInfo(iSettingsFile).absoluteDir().filePath(QStringLiteral("PhoneLinkTries.ini"));
}

TRVXWrongCodeLedger::TState TRVXWrongCodeLedger::Read() const
{
    TState state = fMemory;
    if (!fFileName.isEmpty() && !fFileFailed) {
        const QSettings file(fFileName, QSettings::IniFormat);
        state.WrongCodes =
            std::clamp(file.value(kSection + QStringLiteral("WrongCodes"), 0).toInt(), 0, kMaxWrongCodes);
        state.RefusedUntil =
            QDateTime::fromString(file.value(kSection + QStringLiteral("RefusedUntil")).toString(), Qt::ISODate);
        state.NextBackOffSeconds =
            std::clamp(file.value(kSection + QStringLiteral("NextBackOffSeconds"), kFirstBackOffSeconds).toLongLong(),
                       kFirstBackOffSeconds, kLongestBackOffSeconds);
    }
    // A refusal that has passed leaves no wrong code counted.
    if (state.RefusedUntil.isValid() && state.RefusedUntil <= fNow()) {
        state.WrongCodes = 0;
        state.RefusedUntil = QDateTime();
    }
    // A refusal reaching further than the longest back-off was not written by this program: it holds no
    // longer than that from now.
    const QDateTime latest = fNow().addSecs(kLongestBackOffSeconds);
    if (state.RefusedUntil.isValid() && state.RefusedUntil > latest)
        state.RefusedUntil = latest;
    return state;
}

void TRVXWrongCodeLedger::Write(const TState& iState)
{
    // Kept in memory too: a file that cannot be written never lets the count lapse.
    fMemory = iState;
    if (fFileName.isEmpty() || fFileFailed)
        return;
    QSettings file(fFileName, QSettings::IniFormat);
    file.setValue(kSection + QStringLiteral("WrongCodes"), iState.WrongCodes);
    file.setValue(kSection + QStringLiteral("RefusedUntil"),
                  iState.RefusedUntil.isValid() ? iState.RefusedUntil.toUTC().toString(Qt::ISODate) : QString());
    file.setValue(kSection + QStringLiteral("NextBackOffSeconds"), iState.NextBackOffSeconds);
    file.sync();
    if (file.status() != QSettings::NoError)
        fFileFailed = true; // from now on the count lives in memory, for as long as this program runs
}

template <class F> auto TRVXWrongCodeLedger::Change(F iChange)
{
    // not the ".lock" QSettings takes for itself while it writes
    QLockFile lock(fFileName + QStringLiteral(".change.lock"));
    if (!fFileName.isEmpty() && !fFileFailed) {
        if (!QDir().mkpath(QFileInfo(fFileName).absolutePath()) || !lock.tryLock(5000))
            fFileFailed = true;
    }
    TState state = Read();
    const auto result = iChange(state);
    Write(state);
    return result;
}

int TRVXWrongCodeLedger::WrongCodes() const
{
    return Read().WrongCodes;
}

qint64 TRVXWrongCodeLedger::SecondsRefused() const
{
    const TState state = Read();
    if (!state.RefusedUntil.isValid())
        return 0;
    const qint64 msLeft = fNow().msecsTo(state.RefusedUntil);
    return msLeft > 0 ? (msLeft + 999) / 1000 : 0;
}

int TRVXWrongCodeLedger::TriesLeft() const
{
    const TState state = Read(); // a refusal still running is the only one Read leaves
    return state.RefusedUntil.isValid() ? 0 : kMaxWrongCodes - state.WrongCodes;
}

qint64 TRVXWrongCodeLedger::RecordWrongCode()
{
    return Change([this](TState& ioState) -> qint64 {
        // a proof that was pending when another program's refusal began starts no new one
        if (ioState.RefusedUntil.isValid())
            return 0;
        if (++ioState.WrongCodes < kMaxWrongCodes)
            return 0;
        const qint64 seconds = ioState.NextBackOffSeconds;
        ioState.RefusedUntil = fNow().addSecs(seconds);
        ioState.NextBackOffSeconds = std::min(seconds * 2, kLongestBackOffSeconds);
        return seconds;
    });
}

void TRVXWrongCodeLedger::RecordRightCode()
{
    Change([](TState& ioState) {
        ioState = TState();
        return 0;
    });
}

QString TRVXWrongCodeLedger::RefusedMessage() const
{
    const qint64 seconds = SecondsRefused();
    const QString wait = seconds >= 120 ? QStringLiteral("%1 minutes").arg((seconds + 59) / 60)
                                        : QStringLiteral("%1 seconds").arg(seconds);
    return QStringLiteral("A wrong code was entered three times. Sending to the phone is refused for %1; then "
                          "send with the new code shown.")
        .arg(wait);
}
