// The template store and the report settings: the store file made on first use, kept in order and
// rewritten whole, damaged files kept aside, the template an analysis falls back to; the logo, footer
// and designer password settings.

#include "ReportTestSupport.h"

#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "reports/RVXReportSettings.h"
#include "reports/RVXReportTemplateStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// A file that cannot be opened reads as an empty array, so comparing a missing file against
// content fails rather than throwing.
QByteArray ReadAll(const QString& iPath)
{
    QFile file(iPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile is closed when it goes out of scope, so the bytes are on disk before any store opens
// the path.
void WriteAll(const QString& iPath, const QByteArray& iBytes)
{
    QFile file(iPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(iBytes);
}

// Lists the codes in the store's row order, so comparisons also check ordering.
QStringList Codes(const TRVXReportTemplateStore& iStore)
{
    QStringList codes;
    for (int i = 0; i < iStore.Count(); ++i)
        codes.append(iStore.Row(i).ReportCode);
    return codes;
}

} // namespace

class TestTemplateStore : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole test object; init empties it before each test.
    QTemporaryDir fFolder;
    // The Templates subfolder does not exist before first use, so Open has to create it for
    // firstUseWritesTheBuiltInReportsAsXml to pass.
    QString StoreFile() const { return fFolder.filePath(QStringLiteral("Templates/ReportTemplatesED5_2022.xml")); }

private Q_SLOTS:
    // QTest calls init before every test function. Removing and recreating the folder means no
    // test sees another test's store or settings file.
    void init()
    {
        QDir(fFolder.path()).removeRecursively();
        QDir().mkpath(fFolder.path());
    }

    void firstUseWritesTheBuiltInReportsAsXml()
    {
        TRVXReportTemplateStore store(StoreFile());
        // No file exists yet, so Open writes the two built-in reports and makes the first row
        // current.
        store.Open();
        QCOMPARE(Codes(store), QStringList({QStringLiteral("1. Zoned"), QStringLiteral("2. Overall")}));
        QCOMPARE(store.Row(0).ReportType, QStringLiteral("Zoned"));
        QCOMPARE(store.Row(1).ReportType, QStringLiteral("Overall"));
        QCOMPARE(store.Current(), 0);
        QVERIFY(store.SavesToFile());

        // The file is real XML with each template inside its row, and reads back the same.
        QXmlStreamReader xml(ReadAll(StoreFile()));
        QStringList rows;
        int reports = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Row")
                rows << xml.attributes().value(QStringLiteral("ReportCode")).toString();
            if (xml.isStartElement() && xml.name() == u"Report")
                ++reports;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(rows, Codes(store));
        QCOMPARE(reports, 2);
        TRVXReportTemplateStore again(StoreFile());
        again.Open();
        QCOMPARE(Codes(again), Codes(store));
        // Both sides pass through FromXml and ToXml, so only the content is compared and layout
        // differences in the file do not matter.
        QCOMPARE(TRVXReportTemplate::FromXml(again.Row(0).Report).ToXml(), BuiltInZoned().ToXml());
    }

    void changesKeepTheOrderAndRewriteTheFile()
    {
        TRVXReportTemplateStore store(StoreFile());
        store.Open();
        // The code is trimmed to "Agency Layout". The returned index 2 becomes the current row.
        const int added = store.SaveTemplate(QStringLiteral("  Agency Layout "), TdmdSWCReportTemplates::ZonedReport(),
                                             QStringLiteral("Zoned"));
        QCOMPARE(Codes(store), QStringList({"1. Zoned", "2. Overall", "Agency Layout"}));
        QCOMPARE(added, 2);
        QCOMPARE(store.Current(), 2);
        QCOMPARE(store.Row(2).CreatedBy, GetWindowsUserName());

        // The renamed row moves to keep the rows in code order. The current row follows its
        // template, as CurrentRow shows, so index 1 is now Agency Layout.
        store.Rename(0, QStringLiteral("Zoned for shops"));
        QCOMPARE(Codes(store), QStringList({"2. Overall", "Agency Layout", "Zoned for shops"}));
        QCOMPARE(store.CurrentRow()->ReportCode, QStringLiteral("Agency Layout"));
        store.SetDescription(1, QStringLiteral("With our logo"));

        // A second store on the same file sees every change, so each change is written at once
        // with no separate save.
        TRVXReportTemplateStore reread(StoreFile());
        reread.Open();
        QCOMPARE(Codes(reread), Codes(store));
        QCOMPARE(reread.Row(1).Description, QStringLiteral("With our logo"));
        // The index lookup ignores case.
        QCOMPARE(reread.IndexOf(QStringLiteral("agency LAYOUT")), 1);

        // Both renames throw: the first clashes, ignoring case, with another row's code, and the
        // second is blank once trimmed. Neither leaves anything changed.
        QVERIFY_THROWS_EXCEPTION(TRVXError, store.Rename(0, QStringLiteral("ZONED FOR SHOPS")));
        QVERIFY_THROWS_EXCEPTION(TRVXError, store.Rename(0, QStringLiteral("  ")));
        QCOMPARE(Codes(store), Codes(reread));

        // Saving under an existing name replaces that template and keeps its row.
        store.SaveTemplate(QStringLiteral("AGENCY layout"), TdmdSWCReportTemplates::OverallReport(), QString());
        QCOMPARE(store.Count(), 3);
        QCOMPARE(store.Row(1).Report, TdmdSWCReportTemplates::OverallReport());

        store.Remove(1);
        QCOMPARE(Codes(store), QStringList({"2. Overall", "Zoned for shops"}));
        // Reload makes an already open store read the file again.
        reread.Reload();
        QCOMPARE(Codes(reread), Codes(store));
        // The default name is "New " followed by the year, month and day as eight digits.
        QCOMPARE(TRVXReportTemplateStore::NewTemplateName(QDate(2026, 12, 6)), QStringLiteral("New 20261206"));
    }

    // A store an earlier release made still holds that release's built-in reports: unchanged ones become this
    // release's (which print every line), a changed one stays the user's, and the built-in rows get their
    // descriptions unless the user wrote one.
    void earlierBuiltInReportsAreBroughtUpToDate()
    {
        // The flag picks the zoned or the overall report's earlier versions; the last zoned one
        // still differs from the current report.
        const QList<QByteArray> zoned = TdmdSWCReportTemplates::EarlierReports(true);
        const QList<QByteArray> overall = TdmdSWCReportTemplates::EarlierReports(false);
        QCOMPARE(zoned.size(), 2);
        QVERIFY(zoned.last() != TdmdSWCReportTemplates::ZonedReport());
        // A copy of an earlier built-in with a changed title, which must not be treated as
        // unchanged.
        TRVXReportTemplate changed = TRVXReportTemplate::FromXml(zoned.last());
        changed.FindElement(QStringLiteral("lbTitle"))->Text = QStringLiteral("Our Rental Analysis");
        {
            // The inner block destroys this store before the file is reopened, as a store from an
            // earlier session would be.
            TRVXReportTemplateStore earlier(StoreFile());
            earlier.Open();
            earlier.SaveTemplate(QStringLiteral("1. Zoned"), zoned.last(), QStringLiteral("Zoned"));
            earlier.SaveTemplate(QStringLiteral("2. Overall"), overall.first(), QStringLiteral("Overall"));
            earlier.SaveTemplate(QStringLiteral("3. Ours"), changed.ToXml(), QStringLiteral("Zoned"));
            // Row 0 gets an empty description, so the reopened store must supply the built-in one.
            // Row 1 gets the user's own description, which must survive.
            earlier.SetDescription(0, QString());
            earlier.SetDescription(1, QStringLiteral("Our overall layout"));
        }
        TRVXReportTemplateStore store(StoreFile());
        store.Open();
        QCOMPARE(Codes(store), QStringList({"1. Zoned", "2. Overall", "3. Ours"}));
        // The unchanged earlier zoned report is replaced by the current one, along with its
        // description.
        QCOMPARE(store.Row(0).Report, TdmdSWCReportTemplates::ZonedReport());
        QCOMPARE(store.Row(0).Description, TdmdSWCReportTemplates::ZonedDescription());
        // The earlier overall report is also upgraded, but the description the user wrote is kept.
        QCOMPARE(store.Row(1).Report, TdmdSWCReportTemplates::OverallReport());
        QCOMPARE(store.Row(1).Description, QStringLiteral("Our overall layout"));
        QCOMPARE(TRVXReportTemplate::FromXml(store.Row(2).Report).ToXml(), changed.ToXml());
        // The file holds the change: a program reading it again finds the same rows.
        TRVXReportTemplateStore again(StoreFile());
        again.Open();
        // Reading the file again through a new store shows the upgrade was written back, not only
        // held in memory.
        QCOMPARE(TRVXReportTemplate::FromXml(again.Row(0).Report).ToXml(),
                 TRVXReportTemplate::FromXml(TdmdSWCReportTemplates::ZonedReport()).ToXml());
        QCOMPARE(again.Row(0).Description, TdmdSWCReportTemplates::ZonedDescription());
    }

    void anEmptiedStoreGetsTheZonedReportBack()
    {
        // WriteAll does not create folders, so the Templates folder is made first.
        QDir().mkpath(QFileInfo(StoreFile()).path());
        // A store root with no rows is read as emptied, and only the zoned report is restored, not
        // the overall one.
        WriteAll(StoreFile(), "<?xml version=\"1.0\"?><cdReports version=\"1\"/>");
        TRVXReportTemplateStore store(StoreFile());
        store.Open();
        QCOMPARE(Codes(store), QStringList{QStringLiteral("1. Zoned")});
    }

    void damagedStoreIsReportedAndKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><cdReports><Row ReportCode=\"A\"><Report>")
                                   << QStringLiteral("line");
        QTest::newRow("not a store") << QByteArray("<html><body/></html>") << QStringLiteral("not a template store");
        // The length is passed explicitly so the leading zero byte does not end the data.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage", 10) << QStringLiteral("cannot be read");
        QTest::newRow("row without name")
            << QByteArray("<cdReports><Row ReportType=\"Zoned\"/></cdReports>") << QStringLiteral("no ReportCode");
    }

    void damagedStoreIsReportedAndKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QDir().mkpath(QFileInfo(StoreFile()).path());
        WriteAll(StoreFile(), content);
        TRVXReportTemplateStore store(StoreFile());
        try {
            store.Open();
            // This line is reached only if Open accepted the damaged file.
            QFAIL("a damaged store was read");
        } catch (const TRVXError& e) {
            // The error names the file in native separators, so the message can point the user to
            // it.
            QVERIFY2(e.Message().contains(QDir::toNativeSeparators(StoreFile())), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        // A failed Open leaves the damaged file byte for byte as it was.
        QCOMPARE(ReadAll(StoreFile()), content);

        // Working from the built-in reports for the session leaves the damaged file as it is.
        store.OpenInMemory();
        QCOMPARE(store.Count(), 2);
        store.SaveTemplate(QStringLiteral("Session only"), TdmdSWCReportTemplates::ZonedReport(), QString());
        QCOMPARE(ReadAll(StoreFile()), content);

        // RestoreBuiltIns moves the damaged file aside, returns that path, and leaves a fresh
        // store with the two built-in reports.
        const QString aside = store.RestoreBuiltIns();
        QCOMPARE(aside, StoreFile() + QStringLiteral(".damaged"));
        QCOMPARE(ReadAll(aside), content);
        TRVXReportTemplateStore restored(StoreFile());
        restored.Open();
        QCOMPARE(Codes(restored), QStringList({"1. Zoned", "2. Overall"}));
        // A second damaged file does not overwrite the first one kept aside.
        WriteAll(StoreFile(), content);
        // When ".damaged" already exists, the next free name gets a number, so earlier copies are
        // kept.
        QCOMPARE(store.RestoreBuiltIns(), StoreFile() + QStringLiteral(".damaged2"));
        QCOMPARE(ReadAll(aside), content);
    }

    void templateForAnAnalysis_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("templateCode");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("chosen");
        const QStringList builtIn{QStringLiteral("1. Zoned"), QStringLiteral("2. Overall")};
        // The analysis's own code matches ignoring case and takes priority over the current row.
        QTest::newRow("its own") << builtIn << 0 << QStringLiteral("2. OVERALL") << int(accZoned)
                                 << QStringLiteral("2. Overall");
        // When the analysis's template is gone, a zoned analysis takes "1. Zoned" even though row
        // 1 is current.
        QTest::newRow("deleted, zoned") << builtIn << 1 << QStringLiteral("Gone") << int(accZoned)
                                        << QStringLiteral("1. Zoned");
        QTest::newRow("deleted, generic")
            << builtIn << 0 << QStringLiteral("Gone") << int(accGeneric) << QStringLiteral("2. Overall");
        // Every model without zones prints on the overall report, whichever row is current.
        QTest::newRow("deleted, offices: the overall report")
            << builtIn << 0 << QStringLiteral("Gone") << int(accOffices) << QStringLiteral("2. Overall");
        QTest::newRow("none, food: the overall report")
            << builtIn << 0 << QString() << int(accA3) << QStringLiteral("2. Overall");
        QTest::newRow("none, industrial: the overall report")
            << builtIn << 0 << QString() << int(accIndustrial) << QStringLiteral("2. Overall");
        // With no overall row to fall back on, the current row is chosen.
        QTest::newRow("offices, no overall row: current row")
            << QStringList{QStringLiteral("1. Zoned"), QStringLiteral("My Offices")} << 1 << QString()
            << int(accOffices) << QStringLiteral("My Offices");
        // A zoned analysis with no "1. Zoned" row also takes the current row.
        QTest::newRow("zoned renamed: current row")
            << QStringList{QStringLiteral("2. Overall"), QStringLiteral("My Shop Layout")} << 1 << QString()
            << int(accZoned) << QStringLiteral("My Shop Layout");
        // The expected pick is "Zone B" rather than "a zone plan", the code whose word matches in
        // case.
        QTest::newRow("words match case") << QStringList{QStringLiteral("a zone plan"), QStringLiteral("Zone B")} << 0
                                          << QString() << int(accZoned) << QStringLiteral("Zone B");
    }

    void templateForAnAnalysis()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, current);
        QFETCH(QString, templateCode);
        QFETCH(int, model);
        QFETCH(QString, chosen);
        TRVXReportTemplateStore store(StoreFile());
        // The store stays in memory, so the rows set up for each case never touch the file.
        store.OpenInMemory();
        while (store.Count() > 0)
            store.Remove(0);
        for (const QString& code : codes)
            store.SaveTemplate(code, TdmdSWCReportTemplates::ZonedReport(), QString());
        // The current index is set after the adds, so it refers to the order the store keeps, not
        // necessarily the order of codes.
        store.SetCurrent(current);
        // The model is carried through the data table as an int and cast back to the enum.
        QCOMPARE(TemplateCodeForAnalysis(store, templateCode, static_cast<TRVXAccommodationType>(model)), chosen);
    }

    void reportSettings()
    {
        const QString ini = fFolder.filePath(QStringLiteral("Settings/Shopwise.ini"));
        TRVXReportSettings settings(ini);
        // With no settings file yet, both values come from their defaults.
        QCOMPARE(settings.LogoFilePath(), QStringLiteral("c:\\"));
        QCOMPARE(settings.FooterText(), QStringLiteral("Signed by                           on behalf of"));
        settings.SetFooterText(QStringLiteral("Signed by A. Surveyor\nfor Market Surveyors"));
        settings.SetLogoFilePath(QStringLiteral("/home/surveyor/logo.png"));
        // A new settings object reading the same file proves the values were written. The line
        // break in the footer survives the round trip.
        const TRVXReportSettings reread(ini);
        QCOMPARE(reread.FooterText(), QStringLiteral("Signed by A. Surveyor\nfor Market Surveyors"));
        QCOMPARE(reread.LogoFilePath(), QStringLiteral("/home/surveyor/logo.png"));
        // Reading the key directly pins where the logo path is stored in the INI file.
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Report/LogoPath")).toString(),
                 QStringLiteral("/home/surveyor/logo.png"));
    }

    void designerPasswordIsKeptAsASaltedHash()
    {
        const QString ini = fFolder.filePath(QStringLiteral("Settings/Shopwise.ini"));
        TRVXReportSettings settings(ini);
        // The default password matches whatever the case, but a trailing space or an empty string
        // does not.
        QVERIFY(settings.IsDesignerPassword(QStringLiteral("MARBLE")));
        QVERIFY(settings.IsDesignerPassword(QStringLiteral("marble")));
        QVERIFY(!settings.IsDesignerPassword(QStringLiteral("marble ")));
        QVERIFY(!settings.IsDesignerPassword(QString()));

        settings.SetDesignerPassword(QStringLiteral("Granite"));
        QVERIFY(settings.IsDesignerPassword(QStringLiteral("GRANITE")));
        // Setting a new password replaces the old one, which no longer matches.
        QVERIFY(!settings.IsDesignerPassword(QStringLiteral("MARBLE")));
        const QByteArray file = ReadAll(ini);
        // The file holds an argon2id hash, and the password appears nowhere in it in any case.
        QVERIFY2(file.contains("$argon2id$"), file.constData());
        QVERIFY(!file.toUpper().contains("GRANITE"));
        // Each hash has its own salt.
        const QByteArray first =
            QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Designer/PasswordHash")).toByteArray();
        // Setting the same password again must store a different value, because each hash gets its
        // own salt.
        settings.SetDesignerPassword(QStringLiteral("Granite"));
        QVERIFY(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Designer/PasswordHash")).toByteArray() !=
                first);
    }
};

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
