// Saves that fail for real, driven through the main window: a full disk and a folder made read-only. The
// old file stays byte for byte as it was, the user sees the system's own message, and the analysis stays
// open and unsaved. The same checks, run on a writer that writes over the file in place, find the old
// file destroyed, so they can fail.
//
// The full disk is a small tmpfs mounted for the test where the test may mount one (as root), or else the
// LD_PRELOAD stand-in beside this test, under which the test runs itself again. The read-only folder is a
// folder without write permission; as root, who writes anywhere, the save runs as the user "nobody", who
// owns the folder and the file. RVX_SAVE_FAILURE_DISK=shim asks for the stand-in even where a tmpfs could
// be mounted.

#include "ShellTestSupport.h"

#include "objects/RVXTextFile.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

constexpr uid_t kNobody = 65534;

enum class TFailure
{
    FullDisk,
    ReadOnlyFolder
};

// Whether this process may mount a tmpfs.
bool CanMountTmpfs()
{
    if (qgetenv("RVX_SAVE_FAILURE_DISK") == "shim")
        return false;
    char folder[] = "/tmp/rvx-mount-XXXXXX";
    if (!::mkdtemp(folder))
        return false;
    const bool mounted = ::mount("tmpfs", folder, "tmpfs", 0, "size=64k") == 0;
    if (mounted)
        ::umount2(folder, MNT_DETACH);
    ::rmdir(folder);
    return mounted;
}

// A folder whose saves can be made to fail as a full disk or a read-only folder would.
class TFailingFolder
{
public:
    explicit TFailingFolder(TFailure iFailure) : fFailure(iFailure)
    {
        QFile::setPermissions(fRoot.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
        fFolder = QDir(fRoot.path()).canonicalPath() + QStringLiteral("/folder");
        QDir().mkpath(fFolder);
        if (fFailure == TFailure::FullDisk && UsesTmpfs())
            fMounted = ::mount("tmpfs", QFile::encodeName(fFolder).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~TFailingFolder()
    {
        Recover();
        if (fMounted)
            ::umount2(QFile::encodeName(fFolder).constData(), MNT_DETACH);
    }

    static bool UsesTmpfs()
    {
        static const bool tmpfs = CanMountTmpfs();
        return tmpfs;
    }
    // How this run makes the save fail, for the log.
    QString Mechanism() const
    {
        if (fFailure == TFailure::FullDisk)
            return UsesTmpfs() ? QStringLiteral("a full 256 KB tmpfs") : QStringLiteral("the ENOSPC write stand-in");
        return ::geteuid() == 0 ? QStringLiteral("a folder without write permission, saved as nobody")
                                : QStringLiteral("a folder without write permission");
    }
    bool Ready() const { return fFailure != TFailure::FullDisk || !UsesTmpfs() || fMounted; }
    QString File(const QString& iName) const { return fFolder + u'/' + iName; }
    // The system's message for the failure.
    QString SystemMessage() const
    {
        return QString::fromLocal8Bit(std::strerror(fFailure == TFailure::FullDisk ? ENOSPC : EACCES));
    }

    // Fills the disk, or takes the write permission away from the folder.
    void Fail()
    {
        if (fFailure == TFailure::ReadOnlyFolder) {
            if (::geteuid() == 0) {
                for (const QString& entry : QDir(fFolder).entryList(QDir::Files))
                    QVERIFY(::chown(QFile::encodeName(File(entry)).constData(), kNobody, kNobody) == 0);
                QVERIFY(::chown(QFile::encodeName(fFolder).constData(), kNobody, kNobody) == 0);
            }
            QVERIFY(QFile::setPermissions(fFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                       QFileDevice::ReadOther | QFileDevice::ExeOther));
        } else if (fMounted) {
            QFile filler(File(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            QVERIFY(filler.error() != QFileDevice::NoError);
        } else {
            qputenv("RVX_ENOSPC_DIR", QFile::encodeName(fFolder));
        }
    }
    // Runs iSave as the user the folder fails for.
    void RunAsUser(const std::function<void()>& iSave) const
    {
        const bool asNobody = fFailure == TFailure::ReadOnlyFolder && ::geteuid() == 0;
        if (asNobody)
            QVERIFY(::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0);
        iSave();
        if (asNobody)
            QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    }

private:
    void Recover()
    {
        qunsetenv("RVX_ENOSPC_DIR");
        QFile::remove(File(QStringLiteral("filler")));
        QFile::setPermissions(fFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    TFailure fFailure;
    QTemporaryDir fRoot;
    QString fFolder;
    bool fMounted = false;
};

// The careless writer: the same text written straight over the file.
void WriteInPlace(TRVXAccommodationList* iList, const QString& iFileName)
{
    QStringList lines;
    TRVXObjectSaver::SaveObject(iList, lines);
    lines << QString() << QStringLiteral("FileCreated=now") << QString();
    QFile file(iFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        file.write(EncodeTextFileLines(lines));
}

// Changes the open analysis so that its file grows well beyond what it was.
void GrowAnalysis(TRVXAccommodationList* ioList)
{
    ioList->SetAddress(QStringLiteral("Changed street"));
    for (int i = 0; i < 200; ++i)
        ioList->AddAncillaryAccommodation()->SetArea(10 + i);
}

} // namespace

class TestSaveFailures : public TShellTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void aFailedSaveKeepsTheOldFileAndTheAnalysis_data()
    {
        QTest::addColumn<TFailure>("failure");
        QTest::newRow("full disk") << TFailure::FullDisk;
        QTest::newRow("read-only folder") << TFailure::ReadOnlyFolder;
    }
    void aFailedSaveKeepsTheOldFileAndTheAnalysis()
    {
        QFETCH(TFailure, failure);
        TFailingFolder folder(failure);
        QVERIFY(folder.Ready());
        qInfo("the save fails on %s", qPrintable(folder.Mechanism()));
        const QString file = folder.File(QStringLiteral("Shop.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("Old street"));
        const QByteArray old = ReadBytes(file);

        TShopwiseQuickCalcForm form(nullptr, file);
        GrowAnalysis(form.AccList());
        folder.Fail();
        folder.RunAsUser([&] { Trigger(&form, "actSave"); });

        QCOMPARE(ReadBytes(file), old);
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden).filter(u".rvxacc"),
                 QStringList{QStringLiteral("Shop.rvxacc")});
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowError")});
        const QString shown = fDialogs.AskedTexts().constFirst();
        QVERIFY2(shown.contains(folder.SystemMessage()) && shown.contains(file), qPrintable(shown));
        QCOMPARE(form.CurrentFileName(), file);
        QVERIFY(form.AccList()->Modified());
        QCOMPARE(form.AccList()->Address(), QStringLiteral("Changed street"));
    }

    void theChecksCatchAWriterThatWritesInPlace_data() { aFailedSaveKeepsTheOldFileAndTheAnalysis_data(); }
    void theChecksCatchAWriterThatWritesInPlace()
    {
        QFETCH(TFailure, failure);
        TFailingFolder folder(failure);
        QVERIFY(folder.Ready());
        const QString file = folder.File(QStringLiteral("Shop.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("Old street"));
        const QByteArray old = ReadBytes(file);

        std::unique_ptr<TRVXSaveableObject> read = ReadBack(file);
        auto* list = dynamic_cast<TRVXAccommodationList*>(read.get());
        QVERIFY(list);
        GrowAnalysis(list);
        folder.Fail();
        folder.RunAsUser([&] { WriteInPlace(list, file); });

        QVERIFY(ReadBytes(file) != old);
    }
};

namespace {

// Where no tmpfs can be mounted, runs this test again with the full-disk stand-in loaded.
void UseTheWriteStandInIfNeeded(char** argv)
{
    if (TFailingFolder::UsesTmpfs() || qEnvironmentVariableIsSet("RVX_ENOSPC_SHIM_LOADED"))
        return;
    qputenv("LD_PRELOAD", QByteArray(RVX_ENOSPC_SHIM) + ' ' + qgetenv("LD_PRELOAD"));
    qputenv("RVX_ENOSPC_SHIM_LOADED", "1");
    // A sanitizer build accepts a library loaded before its own run-time.
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    ::execv("/proc/self/exe", argv);
}

} // namespace

int main(int argc, char** argv)
{
    UseTheWriteStandInIfNeeded(argv);
    QApplication application(argc, argv);
    TestSaveFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefailures.moc"
