// Analyses and tenancies in object files: layout, round trips, older files, copies and bad input.

#include "support/RVXAnalysisBuilders.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectCopier.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Tests the object file format for analyses and tenancies: exact layout, byte-for-byte round trips
// of the example files, decimal commas and UTF-8 when needed. It also covers files of an older
// program, copies with fresh identifiers, failed saves, and damaged or oddly linked input. The
// helpers save an object to lines, load a file or lines and cast the root to the expected class,
// and compare bytes or totals. Most round trips save, load and save again, then compare the two
// saves. A TRVXLoadMessages created before a load collects what that load reports.
QStringList Lines(TRVXSaveableObject* iObject)
{
    QStringList lines;
    TRVXObjectSaver::SaveObject(iObject, lines);
    return lines;
}

template <class T> std::unique_ptr<T> ReadAs(const QString& iFileName)
{
    std::unique_ptr<TRVXSaveableObject> root = TRVXObjectLoader::LoadObject(iFileName);
    auto* typed = dynamic_cast<T*>(root.get());
    // Ownership passes to the typed pointer only when the cast succeeds. Otherwise the root is
    // destroyed here and an empty pointer comes back, so a root of another class reads as failure.
    if (typed)
        root.release();
    return std::unique_ptr<T>(typed);
}

template <class T> std::unique_ptr<T> ReadLinesAs(const QStringList& iLines)
{
    std::unique_ptr<TRVXSaveableObject> root = TRVXObjectLoader::LoadObject(iLines);
    auto* typed = dynamic_cast<T*>(root.get());
    // Works as ReadAs does, but from lines already in memory.
    if (typed)
        root.release();
    return std::unique_ptr<T>(typed);
}

QByteArray FileBytes(const QString& iFileName)
{
    QFile file(iFileName);
    // A missing or unreadable file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Figures equal to the 15 significant digits that object files keep.
bool SameFigures(const QList<double>& iActual, const QList<double>& iExpected)
{
    if (iActual.size() != iExpected.size())
        return false;
    for (int i = 0; i < iActual.size(); ++i) {
        // The tolerance is relative for magnitudes over 1 and absolute below that. An expected
        // 20,000 allows a difference of up to 2e-8.
        if (qAbs(iActual.at(i) - iExpected.at(i)) > 1e-12 * qMax(1.0, qAbs(iExpected.at(i)))) {
            qWarning() << "figure" << i << iActual.at(i) << "instead of" << iExpected.at(i);
            return false;
        }
    }
    return true;
}

// The bytes of a saved file without its closing "FileCreated=" line.
QByteArray WithoutFileCreated(const QByteArray& iBytes)
{
    return iBytes.left(iBytes.lastIndexOf("FileCreated="));
}

} // namespace

class TestObjectFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // This runs once before all tests. The C locale is the baseline that cleanup restores
        // after tests, such as the decimal-comma one, that change it.
        RegisterAnalysisClasses();
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void examplesRoundTripByteForByte_data()
    {
        QTest::addColumn<QString>("fileName");
        // One test row per .rvxacc file in the examples folder.
        for (const QString& name : QDir(RVX_EXAMPLES_DIR).entryList({"*.rvxacc"}))
            QTest::newRow(qPrintable(name)) << QDir(RVX_EXAMPLES_DIR).filePath(name);
    }
    void examplesRoundTripByteForByte()
    {
        QFETCH(QString, fileName);
        // Nothing may be reported while an example loads.
        const TRVXLoadMessages messages;
        std::unique_ptr<TRVXAccommodationList> analysis = ReadAs<TRVXAccommodationList>(fileName);
        QVERIFY(analysis);
        QVERIFY(messages.List().isEmpty());
        QTemporaryDir dir;
        const QString copy = dir.filePath("copy.rvxacc");
        TRVXObjectSaver::SaveObject(analysis.get(), copy);
        // The closing FileCreated line carries the moment of saving, so it is cut from both files
        // before they are compared.
        QCOMPARE(WithoutFileCreated(FileBytes(copy)), WithoutFileCreated(FileBytes(fileName)));
    }

    void everyRowKindRoundTrips()
    {
        TRVXAccommodationList source;
        BuildEveryKindAnalysis(source);
        const QStringList first = Lines(&source);
        std::unique_ptr<TRVXAccommodationList> read = ReadLinesAs<TRVXAccommodationList>(first);
        QVERIFY(read);
        const QStringList written = Lines(read.get());
        // Reading attaches every row at the analysis's rate; other income, basic and specification
        // rows kept the rate of the moment they were added, so only their rate lines may change.
        QCOMPARE(written.size(), first.size());
        for (int i = 0; i < written.size(); ++i) {
            if (written.at(i) != first.at(i))
                QVERIFY2(written.at(i).startsWith("ERVPerSqUnit=") || written.at(i).startsWith("ParentZoneARate="),
                         qPrintable(written.at(i)));
        }
        // A second read and save must reproduce the second save exactly, showing that the rate
        // lines settle after one trip.
        std::unique_ptr<TRVXAccommodationList> again = ReadLinesAs<TRVXAccommodationList>(written);
        QCOMPARE(Lines(again.get()), written);
        QVERIFY(SameFigures(AllTotals(*read), AllTotals(source)));
        QCOMPARE(read->Notes(), source.Notes());
        QCOMPARE(read->Address(), source.Address());
        QCOMPARE(read->Description(), source.Description());
        QCOMPARE(read->NumberOfAncillaryAdjustments(), 9);
        QCOMPARE(read->GFAdjustment(1)->GetValue(), source.GFAdjustment(1)->GetValue());
    }

    void layoutOfASavedFile()
    {
        TRVXAccommodationList source;
        BuildEveryKindAnalysis(source);
        QTemporaryDir dir;
        const QString path = dir.filePath("layout.rvxacc");
        TRVXObjectSaver::SaveObject(&source, path);
        const QByteArray bytes = FileBytes(path);
        // A file opens with a blank line, the analysis header [class:identifier], then Name and
        // Tag.
        QVERIFY(
            bytes.startsWith("\r\n[TRVXAccommodationList:" + source.RVXID().toLatin1() + "]\r\nName=\r\nTag=0\r\n"));
        // Text that Windows-1252 can hold is written as single bytes, with no UTF-8 byte-order
        // mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("Description=Unit 7 \x96 \xA3 rents\r\n"));
        QVERIFY(bytes.contains("\r\n\r\nFileCreated="));
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(!bytes.contains("\n\n")); // every line break is CR LF

        const QStringList lines = Lines(&source);
        QStringList keys;
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).startsWith(u'['))
                continue;
            // Every section header, checked in the line list, has a blank line before it and Name=
            // and Tag=0 after it.
            QCOMPARE(lines.at(i - 1), QString());
            QCOMPARE(lines.at(i + 1), QStringLiteral("Name="));
            QCOMPARE(lines.at(i + 2), QStringLiteral("Tag=0"));
            keys << lines.at(i).section(u':', 0, 0).mid(1);
        }
        // Sections come parent first, each row kind in turn. The analysis leads, then three zone
        // rows and their three adjustments, then two ancillary rows and nine adjustments. The
        // other-income, basic and specification rows close the list.
        QCOMPARE(keys,
                 (QStringList{"TRVXAccommodationList",  "TRVXZonedAccommodation",     "TRVXZonedAccommodation",
                              "TRVXZonedAccommodation", "TRVXAccAdjustment",          "TRVXAccAdjustment",
                              "TRVXAccAdjustment",      "TRVXAncillaryAccommodation", "TRVXAncillaryAccommodation",
                              "TRVXAccAdjustment",      "TRVXAccAdjustment",          "TRVXAccAdjustment",
                              "TRVXAccAdjustment",      "TRVXAccAdjustment",          "TRVXAccAdjustment",
                              "TRVXAccAdjustment",      "TRVXAccAdjustment",          "TRVXAccAdjustment",
                              "TRVXOtherAccommodation", "TRVXBasicAccommodation",     "TRVXAccSpecification"}));
        // Numbers keep short forms, with exponents written as E and no plus sign or leading zeros,
        // as in 1.5E20 and 1E-5.
        QVERIFY(lines.contains("ERVWeighting=0.25"));
        QVERIFY(lines.contains("OtherRate=1.5E20"));
        QVERIFY(lines.contains("Area=1E-5"));
    }

    void textsWindows1252CannotHoldAreWrittenAsUtf8()
    {
        TRVXAccommodationList source;
        source.SetTown(QString::fromUtf8("\u0141\u00F3d\u017A"));
        QTemporaryDir dir;
        const QString path = dir.filePath("utf8.rvxacc");
        TRVXObjectSaver::SaveObject(&source, path);
        // A text Windows-1252 cannot hold switches the whole file to UTF-8, with a byte-order mark
        // ahead of the first line. Reading it back restores the town exactly.
        QVERIFY(FileBytes(path).startsWith("\xEF\xBB\xBF\r\n[TRVXAccommodationList:"));
        std::unique_ptr<TRVXAccommodationList> read = ReadAs<TRVXAccommodationList>(path);
        QVERIFY(read);
        QCOMPARE(read->Town(), source.Town());
    }

    void decimalCommaIsWrittenAndReadEitherWay()
    {
        TRVXAccommodationList source;
        BuildWorkedExample(source);
        source.CalculateZoneARateFromTargetRent(40000, true);
        // Lines are written under the German locale, so the rate carries a decimal comma. They are
        // then read under C, so the reader must take either form.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QStringList lines = Lines(&source);
        // This is the worked example's back-solved rate, 40,000 / 725, kept to 15 significant
        // digits.
        QVERIFY(lines.contains(QStringLiteral("ZoneARate=55,1724137931034")));
        QLocale::setDefault(QLocale::c());
        std::unique_ptr<TRVXAccommodationList> read = ReadLinesAs<TRVXAccommodationList>(lines);
        QVERIFY(read);
        QCOMPARE(read->ZoneARate(), 55.1724137931034);
        QCOMPARE(read->GFAccommodation(1)->ERVWeighting(), 0.5);
    }

    void fileOfAnOlderProgram()
    {
        // Two unreadable values are each reported as class; property; value, and the rest of the
        // file still loads.
        const TRVXLoadMessages messages;
        std::unique_ptr<TRVXAccommodationList> a =
            ReadAs<TRVXAccommodationList>(RVX_TEST_DATA_DIR "/older-program.rvxacc");
        QVERIFY(a);
        QCOMPARE(a->Notes(), QStringLiteral("First line of the notes"));
        QCOMPARE(a->Town(), QStringLiteral("Ripon")); // a raw note line that names a property applies
        QCOMPARE(a->Description(), QStringLiteral("Corner unit"));
        QCOMPARE(a->AmortisationPeriodInMonths(), 60);
        QVERIFY(a->RoundITZAValue());
        QCOMPARE(a->FloorType(), aftGrossExt);
        // Loading an older file does not mark the analysis modified.
        QVERIFY(!a->Modified());

        QCOMPARE(a->NumberOfGFAccommodations(), 2);
        TRVXZonedAccommodation* front = a->GFAccommodation(0);
        QCOMPARE(front->AccUnitName(), QStringLiteral("Front zone"));
        QCOMPARE(front->Area(), 400.5);
        QCOMPARE(front->ERVWeighting(), 0.25);
        QCOMPARE(front->ERVPerSqUnit(), 50.0);
        QCOMPARE(a->GFAccommodation(1)->Area(), 0.0);
        QCOMPARE(a->NumberOfBasicAccommodations(), 1);
        QCOMPARE(a->BasicAcommodation(0)->AccUnitName(), QStringLiteral("Office"));
        QCOMPARE(a->BasicAcommodation(0)->ERVWeighting(), 0.3);
        QCOMPARE(a->GetGFWeightedArea(), 100.0);

        QCOMPARE(messages.List(), (QStringList{"TRVXAccommodationList; AmortisationPeriodInMonths; sixty",
                                               "TRVXZonedAccommodation; Area; abc"}));
    }

    void emptyValuesKeepTheConstructorValue()
    {
        std::unique_ptr<TRVXAccommodationList> a = ReadLinesAs<TRVXAccommodationList>(
            {"[TRVXAccommodationList:X]", "RVXID=X", "Description=", "AmortisationPeriodInMonths=", "ZoneARate=12"});
        QVERIFY(a);
        // Empty values are skipped, leaving the constructor's description "New Analysis" and its
        // 60-month period.
        QCOMPARE(a->Description(), QStringLiteral("New Analysis"));
        QCOMPARE(a->AmortisationPeriodInMonths(), 60);
        QCOMPARE(a->ZoneARate(), 12.0);
    }

    void valuesTheModelCannotTakeAreReported()
    {
        const TRVXLoadMessages messages;
        std::unique_ptr<TRVXAccommodationList> a = ReadLinesAs<TRVXAccommodationList>(
            {"[TRVXAccommodationList:X]", "RVXID=X", "ZoneARate=1E300", "TargetRentForDeductions=-1E16", "ERVSay=1E300",
             "AccommodationType=accSomething"});
        QVERIFY(a);
        // A Zone A rate of 1E300 is refused, left at 0 and reported, while ERVSay takes the same
        // figure silently. The negative target rent and the unknown model name are reported too.
        QCOMPARE(a->ZoneARate(), 0.0);
        QCOMPARE(a->ERVSay(), 1e300);
        QCOMPARE(messages.List(), (QStringList{"TRVXAccommodationList; ZoneARate; 1E300",
                                               "TRVXAccommodationList; TargetRentForDeductions; -1E16",
                                               "TRVXAccommodationList; AccommodationType; accSomething"}));
    }

    void copyRenewsIdentifiersAndRepointsParticularAdjustments()
    {
        TRVXAccommodationList source;
        BuildEveryKindAnalysis(source);
        // The copy gets new identifiers throughout, and its external reference equals its new
        // identifier.
        std::unique_ptr<TRVXAccommodationList> copy = TRVXObjectCopier::CopyObjectAs(&source);
        QVERIFY(copy);
        QVERIFY(copy->RVXID() != source.RVXID());
        QCOMPARE(copy->ExternalReference(), copy->RVXID());
        TRVXZonedAccommodation* copiedZone = copy->GFAccommodation(1);
        QVERIFY(copiedZone->RVXID() != source.GFAccommodation(1)->RVXID());
        QCOMPARE(copiedZone->ParentID(), copy->RVXID());
        // Links between sections follow the copy. An adjustment aimed at a particular row names
        // the copied row, whether through its external reference or its identifier.
        QCOMPARE(copy->GFAdjustment(1)->ParticularAccID(), copiedZone->ExternalReference());
        QCOMPARE(copy->AncillaryAdjustment(2)->ParticularAccID(), copy->AncillaryAccommodation(1)->RVXID());
        QVERIFY(SameFigures(AllTotals(*copy), AllTotals(source)));
        QCOMPARE(copy->Notes(), source.Notes());

        // Changing the copy leaves the source alone.
        copiedZone->SetArea(1);
        QVERIFY(source.GFAccommodation(1)->Area() != 1);
    }

    void identifiersAreRenewedWhereverTheyStand()
    {
        TRVXAccommodationList source;
        TRVXZonedAccommodation* zone = AddZone(source, 100, 1);
        // An identifier quoted in a text, in another case, is renewed as well.
        source.SetNotes("See zone " + zone->RVXID().toLower() + " and " + source.RVXID());
        std::unique_ptr<TRVXAccommodationList> copy = TRVXObjectCopier::CopyObjectAs(&source);
        // The zone identifier quoted in lower case and the analysis identifier both become the
        // copy's identifiers.
        QCOMPARE(copy->Notes(), "See zone " + copy->GFAccommodation(0)->RVXID() + " and " + copy->RVXID());
    }

    void failedSaveKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("analysis.rvxacc");
        TRVXAccommodationList small;
        TRVXObjectSaver::SaveObject(&small, path);
        const QByteArray before = FileBytes(path);

        TRVXAccommodationList large;
        BuildEveryKindAnalysis(large);
        // The file-size limit makes the write fail half way, as a full disk would.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // SIGXFSZ is ignored so that passing the limit makes the write fail instead of ending the
        // process. The old limit and handler are restored before any check can fail.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        // The limit sits 100 bytes above the small file, so the large analysis passes it part way
        // through.
        limited.rlim_cur = static_cast<rlim_t>(before.size() + 100);
        setrlimit(RLIMIT_FSIZE, &limited);
        bool raised = false;
        try {
            TRVXObjectSaver::SaveObject(&large, path);
        } catch (const TRVXError&) {
            raised = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(raised);
        QCOMPARE(FileBytes(path), before);
        // No temporary or partial file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"analysis.rvxacc"});
    }

    void tenancyFileRebuildsTransactionsAndTheirAnalyses()
    {
        std::unique_ptr<TRVXAccTransactionManager> m =
            ReadAs<TRVXAccTransactionManager>(RVX_FIXTURES_DIR "/tenancy.edacc");
        QVERIFY(m);
        QCOMPARE(m->BudgetRent()->RVXID(), QStringLiteral("B1"));
        QCOMPARE(m->BudgetRent()->Parent(), m.get());
        QCOMPARE(m->BudgetRent()->NumberOfAnalyses(), 1); // the empty "Budget Rents" analysis was dropped
        QCOMPARE(m->BudgetRent()->Analysis(0)->RVXID(), QStringLiteral("BA2"));
        QCOMPARE(m->BudgetRent()->Analysis(0)->NumberOfGFAccommodations(), 0);

        QCOMPARE(m->NumberOfTransactions(), 1);
        TRVXAccTransaction* t = m->Transaction(0);
        QCOMPARE(t->TenancyCode(), QStringLiteral("T-77"));
        QCOMPARE(t->Address(), QStringLiteral("5 Bridge Street"));
        QCOMPARE(t->Town(), QStringLiteral("York"));
        QCOMPARE(t->TenantName(), QStringLiteral("Cafe Ltd"));
        QCOMPARE(t->TenantCode(), QStringLiteral("C9"));
        QCOMPARE(t->LandlordName(), QStringLiteral("Ouse Estates"));
        QCOMPARE(t->LandlordCode(), QStringLiteral("L1"));
        QCOMPARE(t->NewRent(), 30000.0);
        QCOMPARE(t->NumberOfAnalyses(), 2);
        TRVXAccommodationList* a = t->Analysis(0);
        QCOMPARE(a->Address(), QStringLiteral("5 Bridge Street"));
        QCOMPARE(a->Town(), QStringLiteral("York"));
        QCOMPARE(a->Transaction(), QStringLiteral("Lease Renewal"));
        QCOMPARE(a->TransactionDate(), 46100.5);
        QCOMPARE(a->NumberOfGFAccommodations(), 1);
        QCOMPARE(a->GetGFERV(), 20000.0);
        QCOMPARE(m->NumberOfAnalyses(), 2);

        // The rebuilt manager must save the same lines again after a further load.
        const QStringList written = Lines(m.get());
        std::unique_ptr<TRVXAccTransactionManager> again = ReadLinesAs<TRVXAccTransactionManager>(written);
        QVERIFY(again);
        QCOMPARE(Lines(again.get()), written);
    }

    void damagedFilesNeverCrash()
    {
        // Every cut of a real file reads into a tree, into nothing, or stops with an error.
        const TRVXLoadMessages messages;
        const QByteArray bytes = FileBytes(QDir(RVX_EXAMPLES_DIR).filePath("high-street-shop.rvxacc"));
        QVERIFY(!bytes.isEmpty());
        int trees = 0;
        // A cut every 7 bytes lands inside headers, keys and values. Any tree that comes back must
        // also save without error.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 7) {
            TRVXObjectLoader loader;
            try {
                std::unique_ptr<TRVXSaveableObject> root =
                    loader.LoadRVXObjectFromText(QString::fromLatin1(bytes.left(cut)));
                if (root) {
                    ++trees;
                    Lines(root.get());
                }
            } catch (const TRVXError&) {
            }
        }
        QVERIFY(trees > 0);
        // The 4 KB of generated bytes must load to no tree without raising an error.
        QByteArray noise(4096, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919) % 251);
        TRVXObjectLoader loader;
        QVERIFY(!loader.LoadRVXObjectFromText(QString::fromLatin1(noise)));
    }

    void hugeLinesAreRead()
    {
        // A 2 MiB value on one line is read whole.
        const QString notes(2 * 1024 * 1024, u'x');
        std::unique_ptr<TRVXAccommodationList> a =
            ReadLinesAs<TRVXAccommodationList>({"[TRVXAccommodationList:X]", "RVXID=X", "Notes=" + notes});
        QVERIFY(a);
        QCOMPARE(a->Notes().size(), notes.size());
    }

    void sectionsThatLinkOddlyAreDropped()
    {
        // A row naming no known parent, a row naming itself, and an analysis naming a row as parent.
        std::unique_ptr<TRVXAccommodationList> a = ReadLinesAs<TRVXAccommodationList>(
            {"[TRVXAccommodationList:A]", "RVXID=A", "ParentID=Z2", "[TRVXZonedAccommodation:Z1]", "RVXID=Z1",
             "ParentID=nobody", "[TRVXZonedAccommodation:Z2]", "RVXID=Z2", "ParentID=Z2", "[TRVXAccommodationList:B]",
             "RVXID=B", "ParentID=A", "[TRVXZonedAccommodation:Z3]", "RVXID=Z3", "ParentID=A"});
        QVERIFY(a);
        // Z1 names an unknown parent, Z2 names itself and B is an analysis under A, so all three
        // are dropped and only Z3 stays. A's ParentID naming Z2 does not stop A loading as the
        // root.
        QCOMPARE(a->NumberOfGFAccommodations(), 1);
        QCOMPARE(a->GFAccommodation(0)->RVXID(), QStringLiteral("Z3"));
        QCOMPARE(a->NumberOfChildren(), 0);
    }
};

QTEST_APPLESS_MAIN(TestObjectFiles)
#include "tst_objectfiles.moc"
