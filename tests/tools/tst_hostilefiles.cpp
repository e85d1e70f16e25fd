// Hostile files against the real readers, each in a child process with a limit on its memory (address
// space; none in a sanitizer build, where the sanitizer reserves its own), killed should it hang: a clear
// refusal that names the file or part and the limit, no crash, no hang, and the output an earlier run
// left untouched. The child is shopwise-cli, or this test run again as the schedule reader.

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "schedule/RVXEvidenceSchedule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Debian's own Python, which has python3-openpyxl; the first python3 on the PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");
// 2 × 1024³ bytes, or 2 GiB, of address space for each reader child; mapped memory counts toward
// it, not only memory that is written.
constexpr rlim_t kAddressSpace = rlim_t(2) * 1024 * 1024 * 1024;
constexpr int kSecondsAllowed = 120; // only so that a reader that hangs cannot hold the suite

// The schedule reader as the window uses it: the schedule file read, the files inside its folder read,
// those outside listed and left alone.
int ReadScheduleInChild(const QString& iFile)
{
    // The child is a fresh process, so it registers the analysis classes and silences load
    // messages before it reads.
    RegisterAnalysisClasses();
    SetLoadMessageHandler([](const QString&) {});
    try {
        TRVXEvidenceSchedule schedule;
        QStringList files, outside;
        // Load fills files with the entries inside the schedule's folder and outside with the
        // rest; the outside entries are only printed.
        schedule.Load(iFile, files, &outside);
        // One line per entry, either "ok" or its error, so the parent can match exact texts.
        for (const QString& file : files)
            for (const TRVXScheduleEntry& entry : ReadScheduleEntries(file))
                std::printf("read %s: %s\n", qPrintable(QFileInfo(file).fileName()),
                            qPrintable(entry.Error.isEmpty() ? QStringLiteral("ok") : entry.Error));
        for (const QString& file : outside)
            std::printf("outside the schedule's folder, not read: %s\n", qPrintable(file));
    } catch (const TRVXError& error) {
        // A refusal of the schedule itself prints its message on stderr and exits with status 1.
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private:
    // Holds every hostile file and every earlier output for the whole run.
    QTemporaryDir fDir;
    QString fTemplateDir;

    QString Path(const QString& iName) const { return fDir.filePath(iName); }

    // QVERIFY returns only from Write, so a failed open fails the test but the caller carries on.
    static void Write(const QString& iPath, const QByteArray& iBytes)
    {
        QFile file(iPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(iBytes);
    }

    // A workbook template made from the program's own overall one, a part of it changed.
    void MakeTemplate(const QString& iName, const QString& iChange)
    {
        QProcess python;
        // The repository's script writes a changed copy of the overall template, and iChange is
        // passed as its last argument.
        python.start(kPython, {QStringLiteral(RVX_TEST_DATA_DIR "/hostile_template.py"),
                               QStringLiteral(RVX_OVERALL_TEMPLATE), Path(iName), iChange});
        // Two minutes are allowed for the script; a non-zero exit fails the test with its error
        // output.
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fDir.isValid());
        QVERIFY2(QFile::exists(kPython), "Debian's python3 is needed (scripts/install-deps installs it)");
        // A named pipe: a reader that opened it would wait for a writer that never comes.
        QVERIFY(mkfifo(qPrintable(Path(QStringLiteral("pipe.rvxacc"))), 0600) == 0);
        // A file of 300 MB that takes no room (sparse), past the 256 MB the reader takes.
        {
            QFile huge(Path(QStringLiteral("huge.rvxacc")));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(qint64(300) * 1024 * 1024));
        }
        // A section header that holds markup in place of a name.
        Write(Path(QStringLiteral("link-header.rvxacc")),
              "[<a href=\"https://example.invalid/\">Click here to repair this file</a>]\r\nName=x\r\n");
        MakeTemplate(QStringLiteral("runs.xlsx"), QStringLiteral("runs"));
        MakeTemplate(QStringLiteral("evaluate.xlsx"), QStringLiteral("evaluate"));
        MakeTemplate(QStringLiteral("band.xlsx"), QStringLiteral("band"));
        MakeTemplate(QStringLiteral("bomb.xlsx"), QStringLiteral("bomb"));
        // The bomb stays under 2 MB on disk, so what the row tests is the size it unpacks to, not
        // the file's own size.
        QVERIFY(QFileInfo(Path(QStringLiteral("bomb.xlsx"))).size() < 2 * 1024 * 1024);
        // Report templates: regions nested 5,000 deep, and 200 pictures.
        QFile built(QStringLiteral(RVX_SOURCE_DIR "/src/reports/templates/ReportZoned.xml"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray report = built.readAll();
        // The insertion point is just after the '>' that closes the regNotes region's opening tag.
        // When no '>' is found, at is -1 + 1 = 0 and the check fails.
        const qsizetype at = report.indexOf('>', report.indexOf("<Region name=\"regNotes\"")) + 1;
        QVERIFY(at > 0);
        QByteArray regions;
        // 5,000 opening tags then 5,000 closing ones: well-formed XML, but far deeper than the 32
        // the row expects the reader to enforce.
        for (int i = 0; i < 5000; ++i)
            regions += "<Region left=\"1\" top=\"1\" width=\"10\" height=\"10\">";
        for (int i = 0; i < 5000; ++i)
            regions += "</Region>";
        Write(Path(QStringLiteral("regions.xml")), QByteArray(report).insert(at, regions));
        QByteArray images;
        // 200 pictures, twice the 100 the reader allows, each holding the same short inline text.
        for (int i = 0; i < 200; ++i)
            images += "<Image left=\"1\" top=\"1\" width=\"5\" height=\"5\">iVBORw0KGgo=</Image>";
        Write(Path(QStringLiteral("images.xml")), QByteArray(report).insert(at, images));
        // A schedule that names a device, a pipe inside its folder, a file outside it and one inside.
        QVERIFY(QDir(fDir.path()).mkpath(QStringLiteral("schedule")));
        QVERIFY(QFile::copy(QStringLiteral(RVX_EXAMPLES_DIR "/office-suite.rvxacc"),
                            Path(QStringLiteral("schedule/office-suite.rvxacc"))));
        // A pipe inside the schedule's folder, so the reader reaches it and must refuse it for its
        // kind.
        QVERIFY(mkfifo(qPrintable(Path(QStringLiteral("schedule/pipe.rvxacc"))), 0600) == 0);
        // Lists a device by its absolute path, the pipe, a file reached through '..' and a real
        // example; the expected output counts the first and third as outside the folder.
        Write(Path(QStringLiteral("schedule/evidence.rvxschedule")),
              "{\"Schedule\":\"Shopwise evidence schedule\",\"Version\":1,\"Unit\":\"sqft\",\"Tone\":\"median\","
              "\"Files\":[\"/dev/zero\",\"pipe.rvxacc\",\"../huge.rvxacc\",\"office-suite.rvxacc\"],\"Excluded\":[]}");
    }

    void eachHostileFileIsRefusedWithinLimits_data()
    {
        QTest::addColumn<QStringList>("arguments"); // of shopwise-cli; "schedule FILE" runs the schedule reader
        QTest::addColumn<QString>("output");        // a file an earlier run left, to stay untouched
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("said"); // texts the child prints, on either stream
        // The trailing slash lets each row append a file name.
        const QString d = fDir.path() + u'/';
        QTest::newRow("a device as an analysis")
            << QStringList{"calc", "/dev/zero"} << QString() << 1
            << QStringList{"/dev/zero is not a file but a folder, device or pipe, and is not read."};
        QTest::newRow("a pipe as an analysis") << QStringList{"calc", d + "pipe.rvxacc"} << QString() << 1
                                               << QStringList{"pipe.rvxacc is not a file but a folder, device or pipe"};
        QTest::newRow("an analysis of 300 MB") << QStringList{"calc", d + "huge.rvxacc"} << QString() << 1
                                               << QStringList{"is 300 MB, larger than the 256 MB the program reads"};
        QTest::newRow("markup for a section header")
            << QStringList{"calc", d + "link-header.rvxacc"} << QString() << 1 << QStringList{"link-header.rvxacc"};
        // The one template row expected to succeed: status 0, no text to find and no earlier
        // output to check.
        QTest::newRow("a workbook template whose runs nest 100,000 deep")
            << QStringList{"xlsx", RVX_EXAMPLES_DIR "/overall-store.rvxacc", d + "runs-out.xlsx", "--template",
                           d + "runs.xlsx"}
            << QString() << 0 << QStringList{};
        // These refusing rows each start with earlier.xlsx rewritten, and the refused run must
        // leave it unchanged.
        QTest::newRow("a workbook template nesting an expression 2,000 deep")
            << QStringList{"xlsx", RVX_EXAMPLES_DIR "/overall-store.rvxacc", d + "earlier.xlsx", "--template",
                           d + "evaluate.xlsx"}
            << d + "earlier.xlsx" << 1 << QStringList{"evaluate.xlsx", "nest more than 64 deep"};
        QTest::newRow("a workbook template with a band of a million rows")
            << QStringList{"xlsx", RVX_EXAMPLES_DIR "/overall-store.rvxacc", d + "earlier.xlsx", "--template",
                           d + "band.xlsx"}
            << d + "earlier.xlsx" << 1 << QStringList{"band.xlsx", "past a worksheet's last row (1,048,576)"};
        // The expected text gives sizes in MB with one decimal: 1 GiB is 1024.0 MB, against a
        // limit of 32.0 MB.
        QTest::newRow("a workbook template whose part unpacks to 1 GiB")
            << QStringList{"xlsx", RVX_EXAMPLES_DIR "/overall-store.rvxacc", d + "earlier.xlsx", "--template",
                           d + "bomb.xlsx"}
            << d + "earlier.xlsx" << 1
            << QStringList{"bomb.xlsx",
                           "its part xl/worksheets/sheet2.xml unpacks to 1024.0 MB, more than the 32.0 MB"};
        QTest::newRow("a report template nesting regions 5,000 deep")
            << QStringList{"pdf", RVX_EXAMPLES_DIR "/high-street-shop.rvxacc", d + "earlier.pdf", "--template",
                           d + "regions.xml"}
            << d + "earlier.pdf" << 1 << QStringList{"nest", "32"};
        QTest::newRow("a report template of 200 pictures")
            << QStringList{"pdf", RVX_EXAMPLES_DIR "/high-street-shop.rvxacc", d + "earlier.pdf", "--template",
                           d + "images.xml"}
            << d + "earlier.pdf" << 1 << QStringList{"is one picture more than the 100 a template may hold"};
        // Status 0: the schedule reader finishes, refusing the pipe as an entry and listing the
        // outside files.
        QTest::newRow("a schedule naming a device, a pipe and a file outside its folder")
            << QStringList{"schedule", d + "schedule/evidence.rvxschedule"} << QString() << 0
            << QStringList{"outside the schedule's folder, not read: /dev/zero",
                           "outside the schedule's folder, not read: " + d + "huge.rvxacc",
                           "read pipe.rvxacc: " + d + "schedule/pipe.rvxacc is not a file but a folder, device or pipe",
                           "read office-suite.rvxacc: ok"};
    }

    void eachHostileFileIsRefusedWithinLimits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(int, status);
        QFETCH(QStringList, said);
        // The bytes the output file must still hold after a refused run.
        const QByteArray earlier = "what an earlier run left";
        if (!output.isEmpty())
            Write(output, earlier);
        QProcess child;
        // Runs in the child after the fork and before the exec, so only the reader gets the limit;
        // a sanitized build skips it.
        child.setChildProcessModifier([] {
#ifndef RVX_SANITIZED
            const rlimit memory{kAddressSpace, kAddressSpace};
            setrlimit(RLIMIT_AS, &memory);
#endif
        });
        // Schedule rows run this test's own binary with --read-schedule, which main routes to
        // ReadScheduleInChild.
        const bool schedule = arguments.constFirst() == u"schedule";
        QElapsedTimer clock;
        clock.start();
        if (schedule)
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-schedule"), arguments.at(1)});
        else
            child.start(QStringLiteral(SHOPWISE_CLI), arguments);
        QVERIFY(child.waitForStarted());
        // A hung reader is killed and then waited for, so it is reaped before the failure is
        // reported.
        if (!child.waitForFinished(kSecondsAllowed * 1000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the reader did not end in time");
        }
        // Both streams are joined, so an expected text may appear on either.
        const QString text = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        // Checked before the status, because the exit code has no meaning after a crash.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("crashed: ") + text));
        QVERIFY2(child.exitCode() == status,
                 qPrintable(QStringLiteral("status %1: %2").arg(child.exitCode()).arg(text)));
        for (const QString& words : said)
            QVERIFY2(text.contains(words), qPrintable(text));
        if (!output.isEmpty()) {
            QFile left(output);
            QVERIFY(left.open(QIODevice::ReadOnly));
            QCOMPARE(left.readAll(), earlier);
        }
        // The peak memory of every child so far.
        rusage usage{};
        // RUSAGE_CHILDREN gives the largest peak of any child waited for so far, not this row's
        // alone, so one heavy row raises the figure every later row logs.
        getrusage(RUSAGE_CHILDREN, &usage);
        qInfo("%s: %lld ms, children's peak %ld MB", QTest::currentDataTag(), static_cast<long long>(clock.elapsed()),
              usage.ru_maxrss / 1024);
#ifndef RVX_SANITIZED
        // ru_maxrss is in kilobytes here, so 512 × 1024 is 512 MB.
        QVERIFY2(usage.ru_maxrss < 512 * 1024, qPrintable(QString::number(usage.ru_maxrss / 1024)));
#endif
    }
};

int main(int argc, char* argv[])
{
    // Exactly "--read-schedule FILE" makes this run a schedule child; any other arguments go to
    // QTest.
    if (argc == 3 && qstrcmp(argv[1], "--read-schedule") == 0) {
        QCoreApplication app(argc, argv);
        return ReadScheduleInChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestHostileFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilefiles.moc"
