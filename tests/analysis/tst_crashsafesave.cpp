// A save killed at any moment (SIGKILL, as a crash or a power cut to the program would) leaves either the
// complete old file or the complete new one: 40 saves of a 10,000-section analysis are killed at random
// moments while they write. The same harness, run on a writer that writes over the file in place, finds
// torn files, so it can fail.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kRuns = 40;

QByteArray ReadAll(const QString& iFile)
{
    QFile file(iFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A saved file up to its closing line, which carries the moment of saving.
QByteArray Body(const QByteArray& iBytes)
{
    const qsizetype closing = iBytes.lastIndexOf("\r\nFileCreated=");
    return closing < 0 ? QByteArray() : iBytes.left(closing);
}

bool Complete(const QByteArray& iBytes)
{
    return !Body(iBytes).isEmpty() && iBytes.endsWith("\r\n");
}

// Starts the child on a file and waits until it begins to write.
bool StartSaving(QProcess& ioChild, const QString& iMode, const QString& iFile, int iVersion)
{
    ioChild.start(QStringLiteral(RVX_SAVE_CHILD), {iMode, iFile, QString::number(iVersion)});
    while (ioChild.waitForReadyRead(20000))
        if (ioChild.readAllStandardOutput().contains("saving"))
            return true;
    return false;
}

void Run(const QString& iMode, const QString& iFile, int iVersion)
{
    QProcess child;
    QVERIFY(StartSaving(child, iMode, iFile, iVersion));
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
}

struct TOutcomes
{
    int Old = 0;
    int New = 0;
    int Torn = 0;
};

// Saves version 2 over version 1 again and again, killing each save after a random part of its time.
TOutcomes KillSaves(const QString& iMode, const QString& iFolder)
{
    const QString old = iFolder + QStringLiteral("/old.rvxacc");
    const QString fresh = iFolder + QStringLiteral("/new.rvxacc");
    Run(QStringLiteral("ours"), old, 1);
    Run(QStringLiteral("ours"), fresh, 2);
    const QByteArray oldBytes = ReadAll(old);
    const QByteArray newBody = Body(ReadAll(fresh));

    // How long the writing takes, from "saving" to the end.
    qint64 writingMs = 0;
    {
        QFile::copy(old, iFolder + QStringLiteral("/timed.rvxacc"));
        QProcess child;
        StartSaving(child, iMode, iFolder + QStringLiteral("/timed.rvxacc"), 2);
        QElapsedTimer clock;
        clock.start();
        child.waitForFinished(60000);
        writingMs = qMax<qint64>(1, clock.elapsed());
    }

    TOutcomes outcomes;
    QRandomGenerator random(20261216);
    for (int run = 0; run < kRuns; ++run) {
        const QString target = iFolder + QStringLiteral("/target-%1.rvxacc").arg(run);
        QFile::copy(old, target);
        QProcess child;
        if (!StartSaving(child, iMode, target, 2))
            continue;
        QTest::qSleep(static_cast<int>(random.bounded(static_cast<int>(writingMs * 6 / 5) + 1)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(60000);
        const QByteArray bytes = ReadAll(target);
        if (bytes == oldBytes)
            ++outcomes.Old;
        else if (Complete(bytes) && Body(bytes) == newBody)
            ++outcomes.New;
        else
            ++outcomes.Torn;
    }
    return outcomes;
}

} // namespace

class TestCrashSafeSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aKilledSaveLeavesTheOldFileOrTheNewOne()
    {
        QTemporaryDir folder;
        const TOutcomes outcomes = KillSaves(QStringLiteral("ours"), folder.path());
        qInfo("object file writer: %d old, %d new, %d torn of %d killed saves", outcomes.Old, outcomes.New,
              outcomes.Torn, kRuns);
        QCOMPARE(outcomes.Torn, 0);
        QCOMPARE(outcomes.Old + outcomes.New, kRuns);
    }

    void theHarnessCatchesAWriterThatWritesInPlace()
    {
        QTemporaryDir folder;
        const TOutcomes outcomes = KillSaves(QStringLiteral("inplace"), folder.path());
        qInfo("writing in place: %d old, %d new, %d torn of %d killed saves", outcomes.Old, outcomes.New, outcomes.Torn,
              kRuns);
        QVERIFY(outcomes.Torn > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafeSave)
#include "tst_crashsafesave.moc"
