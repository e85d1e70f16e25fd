// The evidence schedule: analyses read from files and folders (in parallel), the summary of their
// Zone A rates against hand-worked figures, the same-basis check, the tone, the CSV and JSON forms and
// the schedule file.

#include "schedule/RVXEvidenceSchedule.h"
#include "schedule/RVXScheduleLoader.h"

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "support/RVXAnalysisBuilders.h"
#include "support/RVXSampleLettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// An analysis file from a short description: "RATE UNIT [PATTERN] [overall] [gross]", such as
// "50 ft", "645.8 m", "60 ft 1,2,4,16", "12 ft overall"; "bad" writes a file that is no analysis.
void WriteAnalysis(const QString& iFile, const QString& iSpec, int iDay = 46000)
{
    if (iSpec == u"bad") {
        QFile file(iFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is a note about the letting, not an analysis.\n");
        return;
    }
    const QStringList parts = iSpec.split(u' ');
    TSampleLetting letting;
    letting.ZoneARate = parts.at(0).toDouble();
    letting.Address = QStringLiteral("1 High Street");
    letting.Date = DayCountToDate(iDay);
    letting.Metric = parts.value(1) == u"m";
    letting.Overall = parts.contains(QStringLiteral("overall"));
    letting.GrossInternal = parts.contains(QStringLiteral("gross"));
    letting.ZoneDivisors = {1, 2, 4, 8};
    if (parts.size() > 2 && parts.at(2).contains(u',')) {
        letting.ZoneDivisors.clear();
        for (const QString& divisor : parts.at(2).split(u','))
            letting.ZoneDivisors << divisor.toDouble();
    }
    letting.ZoneAreas = QList<double>(letting.ZoneDivisors.size(), 400);
    WriteSampleLetting(iFile, letting);
}

// Files named 1.rvxacc, 2.rvxacc, ... in the folder, one per description.
QStringList WriteAnalyses(const QTemporaryDir& iFolder, const QStringList& iSpecs)
{
    QStringList files;
    for (int i = 0; i < iSpecs.size(); ++i) {
        files << iFolder.filePath(QStringLiteral("%1.rvxacc").arg(i + 1));
        WriteAnalysis(files.last(), iSpecs.at(i), 46000 + i);
    }
    return files;
}

} // namespace

class TestEvidenceSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegisterAnalysisClasses(); }

    // The summary of the rates that count, worked by hand: the sample standard deviation, the median
    // of odd and even counts, an entry left out, areas measured in both units shown in one, and a file
    // that cannot be read, listed with its error and left out of the figures.
    void summaryAgainstHandWorkedFigures_data()
    {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<int>("excluded"); // -1 for none
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QList<double>>("figures"); // count, mean, median, min, max, standard deviation
        QTest::newRow("odd count") << QStringList{"50 ft", "70 ft", "60 ft"} << -1 << false
                                   << QList<double>{3, 60, 60, 50, 70, 10};
        QTest::newRow("even count") << QStringList{"80 ft", "50 ft", "70 ft", "60 ft"} << -1 << false
                                    << QList<double>{4, 65, 65, 50, 80, 12.909944487358056};
        QTest::newRow("one left out") << QStringList{"80 ft", "50 ft", "70 ft", "60 ft"} << 0 << false
                                      << QList<double>{3, 60, 60, 50, 70, 10};
        // £10 per sq ft is £107.639104167... per m².
        QTest::newRow("both units, in m²")
            << QStringList{"10 ft", "100 m", "120 m"} << -1 << true
            << QList<double>{3, 109.21303472236575, 107.63910416709722, 100, 120, 10.092469620692743};
        QTest::newRow("both units, in sq ft") << QStringList{"100 m", "10 ft"} << -1 << false
                                              << QList<double>{2, 9.645152, 9.645152, 9.290304, 10, 0.5018308541809675};
        QTest::newRow("an unreadable file") << QStringList{"50 ft", "bad", "60 ft"} << -1 << false
                                            << QList<double>{2, 55, 55, 50, 60, 7.0710678118654755};
        QTest::newRow("one entry") << QStringList{"42.5 ft"} << -1 << false
                                   << QList<double>{1, 42.5, 42.5, 42.5, 42.5, 0};
        QTest::newRow("an analysis without a rate") << QStringList{"50 ft", "0 ft", "60 ft"} << -1 << false
                                                    << QList<double>{2, 55, 55, 50, 60, 7.0710678118654755};
        QTest::newRow("nothing counts") << QStringList{"bad"} << -1 << false << QList<double>{0, 0, 0, 0, 0, 0};
    }

    void summaryAgainstHandWorkedFigures()
    {
        QFETCH(QStringList, specs);
        QFETCH(int, excluded);
        QFETCH(bool, metric);
        QFETCH(QList<double>, figures);
        QTemporaryDir folder;
        WriteAnalyses(folder, specs);
        QStringList messages;
        TRVXEvidenceSchedule schedule;
        schedule.Add(ReadScheduleFiles(ScheduleFiles({folder.path()}, messages)));
        QVERIFY(messages.isEmpty());
        QCOMPARE(schedule.Entries().size(), specs.size());
        for (int i = 0; i < specs.size(); ++i)
            QVERIFY2(schedule.Entries().at(i).IsReadable() == (specs.at(i) != u"bad"),
                     qPrintable(schedule.Entries().at(i).Error));
        if (excluded >= 0)
            schedule.SetIncluded(excluded, false);
        schedule.SetUnit(metric ? TRVXScheduleUnit::SquareMetres : TRVXScheduleUnit::SquareFeet);
        const TRVXScheduleSummary summary = schedule.Summary();
        QCOMPARE(summary.Count, int(figures.at(0)));
        QCOMPARE(summary.Mean, figures.at(1));
        QCOMPARE(summary.Median, figures.at(2));
        QCOMPARE(summary.Min, figures.at(3));
        QCOMPARE(summary.Max, figures.at(4));
        QCOMPARE(summary.StdDev + 1, figures.at(5) + 1); // fuzzy compare near 0
        QCOMPARE(summary.Tone, summary.Median);
        // The tone the user sets replaces the median and nothing else.
        schedule.SetToneFigure(57.25);
        QCOMPARE(schedule.Summary().Tone, 57.25);
        QCOMPARE(schedule.Summary().Median, figures.at(2));

        for (const TRVXScheduleEntry& entry : schedule.Entries())
            if (!entry.IsReadable()) {
                QVERIFY2(entry.Error.contains(QStringLiteral("is not an analysis file")), qPrintable(entry.Error));
                QVERIFY(entry.Basis.isEmpty());
            }
    }

    // Entries on another basis than most are flagged with the reason; the rest are "ok".
    // Each entry's basis against most of the others, and whether it starts ticked: a rate on another basis
    // (another model, zoning or floor measure) enters no figure until the user ticks it; one measured in the
    // other unit is converted and counts.
    void sameBasisFlags_data()
    {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QStringList>("basis");
        QTest::addColumn<QString>("ticked"); // one letter an entry: y ticked, n not
        QTest::newRow("a zone pattern among others")
            << QStringList{"50 ft 1,2,4,16", "52 ft 1,2,4,8", "54 ft 1,2,4,16", "56 ft 1,2,4,16"}
            << QStringList{"ok", "zones A/1 A/2 A/4 A/8, most are A/1 A/2 A/4 A/16", "ok", "ok"} << "ynyy";
        QTest::newRow("fewer zones on the same basis")
            << QStringList{"50 ft 1,2,4", "52 ft", "54 ft", "56 ft 1,2,4,8,16"} << QStringList{"ok", "ok", "ok", "ok"}
            << "yyyy";
        QTest::newRow("an overall analysis among zoned ones")
            << QStringList{"50 ft", "12 ft overall", "54 ft"}
            << QStringList{"ok", "model Overall, most are Zoned", "ok"} << "yny";
        QTest::newRow("metric among imperial, gross among net")
            << QStringList{"50 ft", "540 m", "54 ft gross"}
            << QStringList{"ok", "measured in m², most in sq ft", "floor Gross Internal, most are Net Internal"}
            << "yyn";
        QTest::newRow("several reasons")
            << QStringList{"50 ft", "12 m overall gross", "54 ft", "55 ft"}
            << QStringList{"ok",
                           "model Overall, most are Zoned; measured in m², most in sq ft; floor Gross Internal, "
                           "most are Net Internal",
                           "ok", "ok"}
            << "ynyy";
        QTest::newRow("no rate: counted out")
            << QStringList{"50 ft", "0 ft", "54 ft"} << QStringList{"ok", "no Zone A rate", "ok"} << "yyy";
        QTest::newRow("a tie flags neither")
            << QStringList{"50 ft 1,2,4,8", "52 ft 1,2,4,16"} << QStringList{"ok", "ok"} << "yy";
        QTest::newRow("an unreadable file has no basis")
            << QStringList{"50 ft", "bad"}
            << QStringList{"ok", "is not an analysis file: it holds none of the sections an analysis file is made of"}
            << "yy";
    }

    void sameBasisFlags()
    {
        QFETCH(QStringList, specs);
        QFETCH(QStringList, basis);
        QFETCH(QString, ticked);
        QTemporaryDir folder;
        const QStringList files = WriteAnalyses(folder, specs);
        TRVXEvidenceSchedule schedule;
        schedule.Add(ReadScheduleFiles(files));
        QStringList found;
        QString ticks;
        for (const TRVXScheduleEntry& entry : schedule.Entries()) {
            found << (entry.IsReadable() ? entry.Basis : entry.Basis + entry.Error.section(u' ', 1));
            ticks += entry.Included ? u'y' : u'n';
        }
        QCOMPARE(found, basis);
        QCOMPARE(ticks, ticked);
    }

    // The user's tick outlasts the basis: an entry ticked in stays ticked when more files come, and one ticked
    // out stays out; an entry not yet touched follows the basis as it changes.
    void theUsersTickOutlastsTheBasis()
    {
        QTemporaryDir folder;
        const QStringList files = WriteAnalyses(folder, {"50 ft", "12 ft overall", "54 ft", "13 ft overall", "56 ft"});
        TRVXEvidenceSchedule schedule;
        schedule.Add(ReadScheduleFiles(files.mid(0, 3)));
        QVERIFY(!schedule.Entries().at(1).Included);
        schedule.SetIncluded(1, true);
        schedule.SetIncluded(2, false);
        schedule.Add(ReadScheduleFiles(files.mid(3)));
        QVERIFY(schedule.Entries().at(1).Included);
        QVERIFY(!schedule.Entries().at(2).Included);
        QVERIFY(!schedule.Entries().at(3).Included);
        QVERIFY(schedule.Entries().at(4).Included);
        QCOMPARE(schedule.Summary().Count, 3);
        QCOMPARE(schedule.Summary().Mean, (50.0 + 12 + 56) / 3);
    }

    // An analysis nobody named ("New Analysis", or nothing) goes by its address.
    void anUnnamedAnalysisGoesByItsAddress()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("letting.rvxacc"));
        {
            TRVXAccommodationList analysis;
            analysis.SetAccommodationType(accZoned);
            analysis.SetAddress(QStringLiteral("14 Market Street"));
            AddZone(analysis, 100, 1);
            analysis.SetZoneARate(50);
            QCOMPARE(analysis.Description(), QStringLiteral("New Analysis"));
            TRVXObjectSaver::SaveObject(&analysis, file);
        }
        QCOMPARE(ReadScheduleEntries(file).first().Analysis, QStringLiteral("14 Market Street"));
    }

    // Files and folders as the user names them: folders searched through their subfolders for analysis
    // and transaction files, each file once however often it is named, and a message for what cannot be
    // used; the rest of the schedule is built all the same.
    void filesAndFolders()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("north/older")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("empty")));
        const QString a = folder.filePath(QStringLiteral("a.rvxacc"));
        const QString b = folder.filePath(QStringLiteral("north/older/B.RVXACC"));
        WriteAnalysis(a, QStringLiteral("50 ft"));
        WriteAnalysis(b, QStringLiteral("60 ft"));
        QVERIFY(QFile::copy(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc"),
                            folder.filePath(QStringLiteral("north/tenancy.edacc"))));
        WriteAnalysis(folder.filePath(QStringLiteral("north/notes.txt")), QStringLiteral("bad"));
        QStringList messages;
        const QStringList files =
            ScheduleFiles({folder.path(), a, folder.path() + QStringLiteral("/north/../a.rvxacc"),
                           folder.filePath(QStringLiteral("empty")), folder.filePath(QStringLiteral("missing.rvxacc"))},
                          messages);
        QCOMPARE(files, (QStringList{a, folder.filePath(QStringLiteral("north/older/B.RVXACC")),
                                     folder.filePath(QStringLiteral("north/tenancy.edacc"))}));
        QCOMPARE(
            messages,
            (QStringList{QStringLiteral("The folder %1 holds no analysis or transaction files.")
                             .arg(folder.filePath(QStringLiteral("empty"))),
                         QStringLiteral("%1 does not exist.").arg(folder.filePath(QStringLiteral("missing.rvxacc")))}));

        // A folder that cannot be read is said, not searched (the superuser reads every folder).
        if (::geteuid() != 0) {
            const QString locked = folder.filePath(QStringLiteral("locked"));
            QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("locked")));
            QFile::setPermissions(locked, QFileDevice::Permissions());
            messages.clear();
            QVERIFY(ScheduleFiles({locked}, messages).isEmpty());
            QCOMPARE(messages, QStringList{QStringLiteral("The folder %1 cannot be read.").arg(locked)});
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // A transaction file gives one entry per analysis of its transactions, labelled with the
    // transaction; its budget rents are no evidence and are left out.
    void transactionFileEntries()
    {
        const QList<TRVXScheduleEntry> entries = ReadScheduleEntries(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc"));
        QCOMPARE(entries.size(), 2);
        const QString label =
            QStringLiteral("Lease Renewal ") + DayCountToDate(46100.5).toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(entries.at(0).Transaction, label);
        QCOMPARE(entries.at(0).Analysis, label + QStringLiteral(": Renewal analysis"));
        QCOMPARE(entries.at(1).Analysis, label + QStringLiteral(": Second opinion"));
        QCOMPARE(entries.at(0).Index, 0);
        QCOMPARE(entries.at(1).Index, 1);
        QCOMPARE(entries.at(0).TransactionType, QStringLiteral("Lease Renewal"));
        QCOMPARE(entries.at(0).Date, DayCountToDate(46100.5));
        QCOMPARE(entries.at(0).Address, QStringLiteral("5 Bridge Street"));
        QCOMPARE(entries.at(0).Town, QStringLiteral("York"));
        QCOMPARE(entries.at(0).ZoneARate, 40.0);
        QCOMPARE(entries.at(0).Pattern, QStringLiteral("A/1"));
    }

    // Read in parallel, the entries come in the files' order and equal a reading one file at a time.
    void parallelReadingKeepsTheOrder()
    {
        QTemporaryDir folder;
        QStringList specs;
        for (int i = 0; i < 60; ++i)
            specs << (i % 7 == 3 ? QStringLiteral("bad") : QStringLiteral("%1 ft").arg(30 + i));
        const QStringList files = WriteAnalyses(folder, specs);
        const QList<TRVXScheduleEntry> parallel = ReadScheduleFiles(files);
        QCOMPARE(parallel.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            const QList<TRVXScheduleEntry> one = ReadScheduleEntries(files.at(i));
            QCOMPARE(parallel.at(i).File, files.at(i));
            QCOMPARE(parallel.at(i).Error, one.first().Error);
            QCOMPARE(parallel.at(i).ZoneARate, one.first().ZoneARate);
        }
    }

    // The loader gives the entries in the files' order however its readers finish: the first file, read
    // last, holds back every file after it. Cancelled, it keeps what was read, in order, and begins no
    // file after those its threads were reading.
    void theLoaderGivesEntriesInTheFilesOrder()
    {
        QTemporaryDir folder;
        QStringList specs;
        for (int i = 0; i < 24; ++i)
            specs << QStringLiteral("%1 ft").arg(30 + i);
        const QStringList files = WriteAnalyses(folder, specs);
        TRVXScheduleLoader loader;
        if (loader.ReadingThreads() < 2)
            QSKIP("the first file is held while the others are read: that needs two reading threads");
        // Opened wide whatever happens (before the loader goes, as it waits for its readers).
        const auto gate = std::make_shared<QSemaphore>();
        const auto openGate = qScopeGuard([gate, count = files.size()] { gate->release(count); });
        const auto readCount = std::make_shared<QAtomicInt>(0);
        const auto namesOf = [](const QList<TRVXScheduleEntry>& iEntries) {
            QStringList names;
            for (const TRVXScheduleEntry& entry : iEntries)
                names << entry.File;
            return names;
        };

        QList<TRVXScheduleEntry> given;
        connect(&loader, &TRVXScheduleLoader::EntriesRead, this,
                [&given](const QList<TRVXScheduleEntry>& iEntries) { given += iEntries; });
        QSignalSpy finished(&loader, &TRVXScheduleLoader::Finished);
        loader.SetReader([gate, readCount, first = files.first()](const QString& iFile) {
            if (iFile == first)
                gate->acquire();
            readCount->fetchAndAddRelaxed(1);
            return ReadScheduleEntries(iFile);
        });
        loader.Start(files);
        QVERIFY(loader.IsLoading());
        QTRY_COMPARE(readCount->loadRelaxed(), files.size() - 1);
        QVERIFY(given.isEmpty());
        gate->release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!loader.IsLoading());
        QCOMPARE(namesOf(given), files);

        // Cancelled while the files from the sixth on wait: the first five and at most one waiting file per
        // thread are kept, in order.
        constexpr int kReadFreely = 5;
        given.clear();
        readCount->storeRelaxed(0);
        loader.SetReader([gate, readCount, files](const QString& iFile) {
            if (files.indexOf(iFile) >= kReadFreely)
                gate->acquire();
            readCount->fetchAndAddRelaxed(1);
            return ReadScheduleEntries(iFile);
        });
        loader.Start(files);
        QTRY_COMPARE(readCount->loadRelaxed(), kReadFreely);
        loader.Cancel();
        gate->release(files.size());
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(given.size() >= kReadFreely);
        QVERIFY2(given.size() <= kReadFreely + loader.ReadingThreads(), qPrintable(QString::number(given.size())));
        QCOMPARE(namesOf(given), files.mid(0, given.size()));
    }

    void tones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("figure"); // -1 for the median
        QTest::newRow("median") << "median" << true << -1.0;
        QTest::newRow("Median, blanks") << "  MEDIAN " << true << -1.0;
        QTest::newRow("empty") << "" << true << -1.0;
        QTest::newRow("figure") << "55.5" << true << 55.5;
        QTest::newRow("pounds") << "£60" << true << 60.0;
        QTest::newRow("words") << "about fifty" << false << 0.0;
        QTest::newRow("negative") << "-5" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
    }

    void tones()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, figure);
        std::optional<double> tone = 1.0;
        QString error;
        QCOMPARE(ParseScheduleTone(text, tone, error), accepted);
        if (!accepted) {
            QCOMPARE(error, QStringLiteral("The tone \"%1\" is neither \"median\" nor a rate of 0 or more.").arg(text));
            QCOMPARE(tone, std::optional<double>(1.0)); // unchanged
        } else if (figure < 0) {
            QVERIFY(!tone);
        } else {
            QCOMPARE(*tone, figure);
        }
    }

    // The schedule file keeps the files relative to itself, the entries left out, the unit and the tone,
    // so a moved folder opens whole; a file that is not a schedule is refused and changes nothing.
    void scheduleFileRoundTrip()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("evidence")));
        const QString a = folder.filePath(QStringLiteral("evidence/a.rvxacc"));
        const QString b = folder.filePath(QStringLiteral("evidence/b.rvxacc"));
        WriteAnalysis(a, QStringLiteral("50 ft"));
        WriteAnalysis(b, QStringLiteral("60 ft"));
        QVERIFY(QFile::copy(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc"),
                            folder.filePath(QStringLiteral("evidence/t.edacc"))));
        TRVXEvidenceSchedule schedule;
        QStringList messages;
        schedule.Add(ReadScheduleFiles(ScheduleFiles({folder.filePath(QStringLiteral("evidence"))}, messages)));
        QCOMPARE(schedule.Entries().size(), 4);
        schedule.SetIncluded(1, false);
        schedule.SetIncluded(3, false); // the second analysis of the transaction file
        schedule.SetUnit(TRVXScheduleUnit::SquareMetres);
        schedule.SetToneFigure(600);
        const QString saved = folder.filePath(QStringLiteral("evidence/street.rvxschedule"));
        schedule.Save(saved);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(root.value("Files").toArray().toVariantList(),
                 (QVariantList{QStringLiteral("a.rvxacc"), QStringLiteral("b.rvxacc"), QStringLiteral("t.edacc")}));
        file.close();

        // The folder moves; the schedule opens from the new place.
        const QString moved = folder.filePath(QStringLiteral("moved"));
        QVERIFY(QDir().rename(folder.filePath(QStringLiteral("evidence")), moved));
        TRVXEvidenceSchedule reopened;
        QStringList files;
        reopened.Load(moved + QStringLiteral("/street.rvxschedule"), files);
        QCOMPARE(files, (QStringList{moved + QStringLiteral("/a.rvxacc"), moved + QStringLiteral("/b.rvxacc"),
                                     moved + QStringLiteral("/t.edacc")}));
        QCOMPARE(reopened.Unit(), TRVXScheduleUnit::SquareMetres);
        QCOMPARE(reopened.ToneFigure(), std::optional<double>(600));
        reopened.Add(ReadScheduleFiles(files));
        reopened.ApplyExclusions();
        QList<bool> included;
        for (const TRVXScheduleEntry& entry : reopened.Entries())
            included << entry.Included;
        QCOMPARE(included, (QList<bool>{true, false, true, false}));

        // Not a schedule: refused, the open one unchanged.
        for (const QByteArray& text :
             {QByteArray("not json"), QByteArray("{\"Files\": [\"a.rvxacc\"]}"),
              QByteArray("{\"Schedule\": \"Shopwise evidence schedule\", \"Unit\": \"acres\"}"),
              QByteArray("{\"Schedule\": \"Shopwise evidence schedule\", \"Tone\": \"high\"}")}) {
            const QString bad = folder.filePath(QStringLiteral("bad.rvxschedule"));
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(text);
            out.close();
            QVERIFY_THROWS_EXCEPTION(TRVXError, reopened.Load(bad, files));
            QCOMPARE(reopened.Entries().size(), 4);
            QCOMPARE(reopened.Unit(), TRVXScheduleUnit::SquareMetres);
        }
        // A failed save leaves the earlier file as it was.
        QVERIFY_THROWS_EXCEPTION(TRVXError,
                                 reopened.Save(folder.filePath(QStringLiteral("no/such/folder/x.rvxschedule"))));
    }

    // The CSV: one header line, a line per entry, rates in the schedule's unit, a blank line and the summary;
    // a text a spreadsheet would run as a formula is kept as text. The JSON carries every row and the summary.
    void csvAndJson()
    {
        QTemporaryDir folder;
        const QString a = folder.filePath(QStringLiteral("a.rvxacc"));
        WriteAnalysis(a, QStringLiteral("50 ft"));
        const QString b = folder.filePath(QStringLiteral("b.rvxacc"));
        {
            TRVXAccommodationList analysis;
            analysis.SetAccommodationType(accZoned);
            analysis.SetDescription(QStringLiteral("=HYPERLINK(\"http://x\")"));
            analysis.SetAddress(QStringLiteral("2, \"The\" Parade"));
            AddZone(analysis, 100, 1);
            analysis.SetZoneARate(70);
            TRVXObjectSaver::SaveObject(&analysis, b);
        }
        const QString bad = folder.filePath(QStringLiteral("c.rvxacc"));
        WriteAnalysis(bad, QStringLiteral("bad"));
        TRVXEvidenceSchedule schedule;
        schedule.Add(ReadScheduleFiles({a, b, bad}));
        schedule.SetIncluded(1, false);
        const QStringList all = schedule.ToCsv().split(QStringLiteral("\r\n"));
        QCOMPARE(all.mid(4), QStringList({"", "Count,1", "Mean (£ per sq ft),50.0000", "Median (£ per sq ft),50.0000",
                                          "Min (£ per sq ft),50.0000", "Max (£ per sq ft),50.0000",
                                          "Standard deviation (£ per sq ft),0.0000",
                                          "Tone (the median) (£ per sq ft),50.0000", ""}));
        const QStringList lines = all.mid(0, 4);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("File,Analysis,Address,Town,")));
        QVERIFY(lines.at(0).contains(QStringLiteral("Zone A rate (£ per sq ft)")));
        QVERIFY2(lines.at(1).contains(QStringLiteral(",50.0000,")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).contains(QStringLiteral(",\"'=HYPERLINK(\"\"http://x\"\")\",\"2, \"\"The\"\" Parade\",")),
                 qPrintable(lines.at(2)));
        QVERIFY(lines.at(2).contains(QStringLiteral(",no,ok,")));
        QVERIFY(lines.at(3).endsWith(
            QStringLiteral(",no,,") + bad +
            QStringLiteral(" is not an analysis file: it holds none of the sections an analysis file "
                           "is made of")));

        const QJsonObject json = QJsonDocument::fromJson(schedule.ToJson().toUtf8()).object();
        QCOMPARE(json.value("Unit").toString(), QStringLiteral("sqft"));
        const QJsonArray rows = json.value("Rows").toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toObject().value("ZoneARate").toDouble(), 50.0);
        QCOMPARE(rows.at(1).toObject().value("Included").toBool(), false);
        QVERIFY(rows.at(2).toObject().value("ZoneARate").isNull());
        QVERIFY(rows.at(2).toObject().value("Error").toString().contains(QStringLiteral("not an analysis file")));
        const QJsonObject summary = json.value("Summary").toObject();
        QCOMPARE(summary.value("Count").toInt(), 1);
        QCOMPARE(summary.value("Median").toDouble(), 50.0);
        QCOMPARE(summary.value("Tone").toDouble(), 50.0);
    }
};

QTEST_GUILESS_MAIN(TestEvidenceSchedule)
#include "tst_evidenceschedule.moc"
