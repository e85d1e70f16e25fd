// The main window's files, driven through the scripted dialogs: opening, saving, templates, the save
// question, the recent-files and templates lists, transaction files, and files that cannot be read.

#include "ShellTestSupport.h"

#include "calculator/RVXAccomScrollBox.h"
#include "objects/RVXTextFile.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

namespace {

QStringList ListFileLines(const QString& iName)
{
    const QByteArray bytes = ReadBytes(SettingsFolder() + iName);
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList ShownNames(const TShopwiseQuickCalcForm& iForm, const char* iList)
{
    QStringList names;
    const auto* box = FindNamed<QListWidget>(&iForm, QLatin1String(iList));
    for (int i = 0; i < box->count(); ++i)
        names << box->item(i)->text();
    return names;
}

void DoubleClickEntry(TShopwiseQuickCalcForm& ioForm, const char* iList, int iRow)
{
    auto* box = FindNamed<QListWidget>(&ioForm, QLatin1String(iList));
    QListWidgetItem* item = box->item(iRow);
    QVERIFY(item);
    box->setCurrentItem(item);
    Q_EMIT box->itemDoubleClicked(item);
}

// A tenancy of two transactions; the first's analysis has an area of iFirstArea.
void WriteTenancy(const QString& iFileName, double iFirstArea, bool iWithTransactions = true)
{
    TRVXAccTransactionManager manager;
    manager.SetTown("Hull");
    if (iWithTransactions) {
        for (double area : {iFirstArea, 999.0}) {
            TRVXAccTransaction* transaction = manager.AddTransaction(true, 45000);
            TRVXAccommodationList* analysis = transaction->AddAnalysis(false);
            analysis->AddGFAccommodation()->SetArea(area);
        }
    }
    if (manager.BudgetRent()) {
        TRVXAccommodationList* budget = manager.BudgetRent()->AddAnalysis(false);
        budget->SetAccommodationType(accOffices);
        budget->AddBasicAccommodation()->SetArea(77);
    }
    TRVXObjectSaver::SaveObject(&manager, iFileName);
}

} // namespace

class TestShellFiles : public TShellTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // File > Recent Files mirrors the list of the left panel and opens its files the same way.
    void theRecentFilesMenuMirrorsTheList()
    {
        TShopwiseQuickCalcForm form;
        auto* menu = FindNamed<QMenu>(&form, "mnuRecentFiles");
        QVERIFY(!menu->isEnabled());
        const QString first = Work("First & Co.rvxacc");
        const QString second = Work("Second.rvxacc");
        WriteZonedAnalysis(first, "First street");
        WriteZonedAnalysis(second, "Second street");
        for (const QString& file : {first, second})
            form.LoadAFile(file, false);
        QVERIFY(menu->isEnabled());
        QStringList entries;
        for (QAction* entry : menu->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{"&1 Second", "&2 First && Co"}));
        QCOMPARE(ShownNames(form, "lstRecentFiles"), (QStringList{"Second", "First & Co"}));

        menu->actions().at(1)->trigger();
        QCOMPARE(form.CurrentFileName(), first);
        QCOMPARE(form.AccList()->Address(), "First street");
        QTest::qWait(0); // the old entries go once the command has run
        entries.clear();
        for (QAction* entry : menu->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{"&1 First && Co", "&2 Second"}));
    }

    // Saving 21 different files keeps the 20 newest, newest first, in the list file and the list box.
    void recentFilesKeepTheTwentyNewest()
    {
        TShopwiseQuickCalcForm form;
        QStringList saved;
        for (int i = 1; i <= 21; ++i) {
            saved.prepend(Work(QStringLiteral("Shop %1.rvxacc").arg(i)));
            fDialogs.Answer(saved.constFirst());
            FindNamed<QAction>(&form, "actSaveAs")->trigger();
        }
        const QStringList expected = saved.mid(0, 20);
        QCOMPARE(form.RecentFiles().Paths(), expected);
        QCOMPARE(ListFileLines("RecentZoneAFiles.txt"), expected);
        QCOMPARE(ShownNames(form, "lstRecentFiles").constFirst(), "Shop 21");
        QCOMPARE(ShownNames(form, "lstRecentFiles").constLast(), "Shop 2");
        QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator - Shop 21.rvxacc");
        QVERIFY(fDialogs.Unanswered().isEmpty());
    }

    // Saving a listed file again moves it to the top without a second entry, whatever the letter case.
    void savingAListedFileMovesItToTheTop()
    {
        TShopwiseQuickCalcForm form;
        for (const char* name : {"Market Hall.rvxacc", "Arcade.rvxacc", "Bridge St.rvxacc"}) {
            fDialogs.Answer(Work(QLatin1String(name)));
            FindNamed<QAction>(&form, "actSaveAs")->trigger();
        }
        fDialogs.Answer(Work("MARKET HALL.RVXACC"));
        FindNamed<QAction>(&form, "actSaveAs")->trigger();
        QCOMPARE(ShownNames(form, "lstRecentFiles"), (QStringList{"MARKET HALL", "Bridge St", "Arcade"}));
        QCOMPARE(ListFileLines("RecentZoneAFiles.txt").size(), 3);
    }

    void openingATemplate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "Standard unit.rvxact";
        QTest::newRow("upper case") << "STANDARD UNIT.RVXACT";
        QTest::newRow("mixed case") << "Standard unit.RvxAct";
    }
    // A template opens as a new analysis: no file name in the caption, nothing added to the recent files,
    // and Save asks for a name instead of writing over the template.
    void openingATemplate()
    {
        QFETCH(QString, name);
        const QString file = Work(name);
        WriteZonedAnalysis(file, "Template street");
        const QByteArray before = ReadBytes(file);
        TShopwiseQuickCalcForm form;
        fDialogs.Answer(file);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(form.AccList()->Address(), "Template street");
        QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator");
        QCOMPARE(form.CurrentFileName(), QString());
        QVERIFY(form.RecentFiles().Paths().isEmpty());
        QVERIFY(!QFile::exists(SettingsFolder() + "RecentZoneAFiles.txt"));

        fDialogs.Clear();
        fDialogs.Answer(QString());
        FindNamed<QAction>(&form, "actSave")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        QCOMPARE(fDialogs.Asked().constFirst().Text, "Save your analysis");
        QCOMPARE(ReadBytes(file), before);
    }

    // Save on an analysis opened from a file writes that file with no dialog and leaves the list order.
    void saveAfterOpenWritesWithoutADialog()
    {
        const QString first = Work("First.rvxacc");
        const QString second = Work("Second.rvxacc");
        WriteZonedAnalysis(first);
        WriteZonedAnalysis(second);
        TShopwiseQuickCalcForm form;
        fDialogs.Answer(first).Answer(second);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(fDialogs.Asked().at(1).Detail, first); // the open dialog starts at the current file
        fDialogs.Answer(first);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(form.RecentFiles().Paths(), (QStringList{first, second}));

        form.AccList()->GFAccommodation(0)->SetArea(1234);
        QVERIFY(form.AccList()->Modified());
        fDialogs.Clear();
        FindNamed<QAction>(&form, "actSave")->trigger();
        QVERIFY(fDialogs.Asked().isEmpty());
        QVERIFY(!form.AccList()->Modified());
        const auto root = ReadBack(first);
        QCOMPARE(dynamic_cast<TRVXAccommodationList*>(root.get())->GFAccommodation(0)->Area(), 1234.0);
        QCOMPARE(form.RecentFiles().Paths(), (QStringList{first, second}));
    }

    // Open settles the open analysis's changes before a file is chosen: Yes to "Save changes?" on a new
    // analysis, then cancelling its file dialog, and the open goes on.
    void yesThenCancelledSaveAsCarriesOn()
    {
        const QString other = Work("Other.rvxacc");
        WriteZonedAnalysis(other, "Other street");
        TShopwiseQuickCalcForm form;
        form.AccList()->AddGFAccommodation()->SetArea(10);
        fDialogs.Answer(TRVXAnswer::Yes).Answer(QString()).Answer(other);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ConfirmYesNoCancel", "ChooseFileToSave", "ChooseFileToOpen"}));
        QCOMPARE(form.AccList()->Address(), "Other street");
        QCOMPARE(form.CurrentFileName(), other);
    }

    // Cancel to that question leaves the analysis as it is and asks for no file.
    void cancelOnOpenAsksForNoFile()
    {
        TShopwiseQuickCalcForm form;
        form.AccList()->SetAddress("Unsaved street");
        fDialogs.Answer(TRVXAnswer::Cancel);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNoCancel"});
        QVERIFY(form.AccList()->Modified());
        QCOMPARE(form.AccList()->Address(), "Unsaved street");
    }

    // The same on closing: the window closes without a file.
    void yesThenCancelledSaveAsStillCloses()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        form.AccList()->AddGFAccommodation()->SetArea(10);
        fDialogs.Answer(TRVXAnswer::Yes).Answer(QString());
        QVERIFY(form.close());
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ConfirmYesNoCancel", "ChooseFileToSave"}));
        QVERIFY(!form.isVisible());
        QVERIFY(form.CurrentFileName().isEmpty());
    }

    // A save that cannot be written is reported and stops what asked for it, so the work is not lost.
    void aFailedSaveStopsTheCaller()
    {
        const QString kept = Work("Kept.rvxacc");
        WriteZonedAnalysis(kept, "Kept street");
        TShopwiseQuickCalcForm form(nullptr, kept);
        form.AccList()->SetAddress("Changed street");
        QVERIFY(form.AccList()->Modified());

        // Save As into a "folder" that is a file fails; the analysis stays on its file, still unsaved.
        const QString blocked = Work("blocked");
        WriteBytes(blocked, "x");
        fDialogs.Answer(blocked + "/Copy.rvxacc");
        FindNamed<QAction>(&form, "actSaveAs")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ChooseFileToSave", "ShowError"}));
        QCOMPARE(form.CurrentFileName(), kept);
        QVERIFY(form.AccList()->Modified());
        QVERIFY(form.RecentFiles().Paths() == QStringList{kept});

        // Yes to "Save changes?" whose Save fails: New Analysis does not go on.
        QVERIFY(QFile::remove(kept));
        QVERIFY(QDir().mkpath(kept));
        fDialogs.Clear();
        fDialogs.Answer(TRVXAnswer::Yes);
        FindNamed<QAction>(&form, "actNewAnalysis")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ConfirmYesNoCancel", "ShowError"}));
        QCOMPARE(form.AccList()->Address(), "Changed street");
        QCOMPARE(form.CurrentFileName(), kept);
        QVERIFY(form.AccList()->Modified());
    }

    void aCutOffFileAsksBeforeOpening_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("the user opens it") << true;
        QTest::newRow("the user declines") << false;
    }
    // A file cut off before its closing "FileCreated=" line (here in the middle of its second zone) is
    // not opened silently: the window says it looks incomplete and opens what could be read only when
    // told to, and then the zone whose weighting was lost shows the mark of a missing weighting.
    void aCutOffFileAsksBeforeOpening()
    {
        QFETCH(bool, open);
        const QString whole = Work("Whole.rvxacc");
        WriteZonedAnalysis(whole, "Whole street");
        const QByteArray bytes = ReadBytes(whole);
        const QString cut = Work("Cut.rvxacc");
        WriteBytes(cut, bytes.left(bytes.indexOf("Denominator=2")));
        TShopwiseQuickCalcForm form(nullptr, whole);
        QVERIFY(ShowWindow(form));

        fDialogs.Answer(open ? TRVXAnswer::Yes : TRVXAnswer::No);
        form.LoadAFile(cut, true);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNo"});
        QVERIFY(fDialogs.AskedTexts().constFirst().startsWith(cut + " looks incomplete"));
        QCOMPARE(form.CurrentFileName(), open ? cut : whole);
        QCOMPARE(form.AccList()->NumberOfGFAccommodations(), 2);
        QCOMPARE(form.AccList()->GFAccommodation(1)->Denominator(), open ? 0.0 : 2.0);
        auto* weighting = FindNamed<QLineEdit>(Row(&form, "sbxZones", 1), "cbWeightings");
        QCOMPARE(weighting->text(), open ? "0" : "2");
        QCOMPARE(weighting->toolTip().isEmpty(), !open);
        QCOMPARE(form.RecentFiles().Paths().contains(cut), open);
    }

    void loadingShowsItsProgressOnlyWhenItTakesLong_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("shown");
        QTest::newRow("10,000 sections") << 10000 << true;
        QTest::newRow("a small analysis") << 12 << false;
    }
    // A large file shows "Loading Data..." while it is read and its rows are built, and the program keeps
    // painting and running its timers meanwhile; a small one opens without a flash of it.
    void loadingShowsItsProgressOnlyWhenItTakesLong()
    {
        QFETCH(int, sections);
        QFETCH(bool, shown);
        const QString file = Work("Sections.rvxacc");
        {
            TRVXAccommodationList list;
            list.SetAccommodationType(accZoned);
            for (int i = 1; i < sections; ++i) {
                if (i % 2)
                    list.AddGFAccommodation()->SetArea(100 + i % 97);
                else
                    list.AddAncillaryAccommodation()->SetArea(250 + i % 31);
            }
            list.SetZoneARate(40);
            TRVXObjectSaver::SaveObject(&list, file);
        }
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));

        // What a user would see, sampled by a timer that only runs when the program is responsive.
        int ticks = 0;
        QList<int> barValues;
        QString caption;
        QTimer sampler;
        sampler.setInterval(20);
        connect(&sampler, &QTimer::timeout, this, [&] {
            ++ticks;
            if (auto* window = form.findChild<QDialog*>("LoadProgressForm"); window && window->isVisible()) {
                caption = FindNamed<QLabel>(window, "lblLoading")->text();
                barValues << FindNamed<QProgressBar>(window, "pbLoading")->value();
            }
        });
        sampler.start();
        form.LoadAFile(file, false);
        sampler.stop();

        QCOMPARE(form.AccList()->NumberOfGFAccommodations() + form.AccList()->NumberOfAncillaryAccommodations(),
                 sections - 1);
        QCOMPARE(!barValues.isEmpty(), shown);
        if (shown) {
            QCOMPARE(caption, "Loading Data...");
            QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
            QVERIFY(barValues.constLast() > barValues.constFirst());
        } else {
            QCOMPARE(ticks, 0); // nothing ran in between: the file opened at once
        }
        QVERIFY(!form.findChild<QDialog*>("LoadProgressForm"));
    }

    // The largest file the window reads is a setting ([Files] MaximumFileSizeMB, 256 MB unless set): a
    // larger file is refused with its size and the limit, and the open analysis stays.
    void aFileAboveTheSizeSettingIsRefused()
    {
        QSettings(FormSettingsFileName(), QSettings::IniFormat).setValue("Files/MaximumFileSizeMB", 1);
        ApplyFileSizeSetting();
        const auto restore = qScopeGuard([] {
            QSettings(FormSettingsFileName(), QSettings::IniFormat).remove("Files");
            TRVXObjectLoader::SetMaximumFileSize(qint64(256) * 1024 * 1024);
        });
        const QString good = Work("Good.rvxacc");
        WriteZonedAnalysis(good, "Good street");
        const QString large = Work("Large.rvxacc");
        WriteZonedAnalysis(large, "Large street");
        QFile grow(large);
        QVERIFY(grow.open(QIODevice::Append));
        QVERIFY(grow.write(QByteArray(2 * 1024 * 1024, ' ')) > 0);
        grow.close();
        TShopwiseQuickCalcForm form(nullptr, good);
        fDialogs.Answer(large);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ChooseFileToOpen", "ShowError"}));
        QCOMPARE(fDialogs.AskedTexts().constLast(),
                 "The file " + large + " is 2 MB, larger than the 1 MB the program reads; it is not read.");
        QCOMPARE(form.AccList()->Address(), "Good street");
        QCOMPARE(form.CurrentFileName(), good);
    }

    void anUnreadableFileKeepsTheOpenAnalysis_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("not an object file")
            << QByteArray("PK\x03\x04\x14\0\0\0binary", 14) << "is not an analysis file";
        QTest::newRow("section without identifier")
            << QByteArray("[TRVXAccommodationList:1]\r\nAddress=Nowhere\r\n") << "has no RVXID entry";
        QTest::newRow("unknown class") << QByteArray("[TRVXSpaceship:1]\r\nRVXID=1\r\n") << "";
        QTest::newRow("tenancy without analyses")
            << QByteArray("[TRVXAccTransactionManager:46000000000ABCD]\r\nRVXID=46000000000ABCD\r\nTown=Hull\r\n")
            << "holds no rental analysis";
    }
    // The file is read before anything is let go: an unreadable one shows its error once, and the open
    // analysis, its screen, its file name and the recent files stay as they were.
    void anUnreadableFileKeepsTheOpenAnalysis()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString good = Work("Good.rvxacc");
        WriteZonedAnalysis(good, "Good street");
        const QString bad = Work("Bad.rvxacc");
        WriteBytes(bad, content);
        TShopwiseQuickCalcForm form;
        fDialogs.Answer(good);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        TRVXAccommodationList* open = form.AccList();
        open->GFAccommodation(0)->SetArea(555); // unsaved work

        fDialogs.Clear();
        fDialogs.Answer(TRVXAnswer::No).Answer(bad);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ConfirmYesNoCancel", "ChooseFileToOpen", "ShowError"}));
        QVERIFY2(fDialogs.AskedTexts().constLast().contains(error), qPrintable(fDialogs.AskedTexts().constLast()));
        QCOMPARE(form.AccList(), open);
        QCOMPARE(open->Address(), "Good street");
        QCOMPARE(open->GFAccommodation(0)->Area(), 555.0);
        QCOMPARE(FindNamed<TRVXAccomScrollBox>(form.ShopwiseFrame(), "sbxZones")->FrameCount(), 2);
        QCOMPARE(form.CurrentFileName(), good);
        QCOMPARE(form.RecentFiles().Paths(), QStringList{good});
    }

    // Entries that cannot be applied are skipped and listed once; the rest of the file opens.
    void unreadableEntriesAreListedOnce()
    {
        const QString file = Work("Odd entries.rvxacc");
        WriteZonedAnalysis(file, "Odd street");
        QString text = QString::fromLatin1(ReadBytes(file));
        text.replace(QRegularExpression("ZoneARate=[^\r]*"), "ZoneARate=fifty");
        text.replace(QRegularExpression("ManualITZA=[^\r]*"), "ManualITZA=perhaps");
        WriteBytes(file, text.toLatin1());
        TShopwiseQuickCalcForm form(nullptr, file);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
        QVERIFY(fDialogs.AskedTexts().constFirst().contains("ZoneARate"));
        QVERIFY(fDialogs.AskedTexts().constFirst().contains("ManualITZA"));
        QCOMPARE(form.AccList()->Address(), "Odd street");
        QCOMPARE(form.CurrentFileName(), file);
    }

    // A transaction file opens on its first transaction's analysis, or on the budget rents' when it has
    // none; saving writes the whole tenancy back, so its other transactions survive.
    void transactionFiles()
    {
        const QString tenancy = Work("Tenancy.edacc");
        WriteTenancy(tenancy, 480);
        TShopwiseQuickCalcForm form(nullptr, tenancy);
        QCOMPARE(form.AccList()->GFAccommodation(0)->Area(), 480.0);
        form.AccList()->GFAccommodation(0)->SetArea(500);
        FindNamed<QAction>(&form, "actSave")->trigger();
        QVERIFY(fDialogs.Asked().isEmpty());
        const auto root = ReadBack(tenancy);
        auto* manager = dynamic_cast<TRVXAccTransactionManager*>(root.get());
        QVERIFY(manager);
        QCOMPARE(manager->NumberOfTransactions(), 2);
        QCOMPARE(manager->Transaction(0)->Analysis(0)->GFAccommodation(0)->Area(), 500.0);
        QCOMPARE(manager->Transaction(1)->Analysis(0)->GFAccommodation(0)->Area(), 999.0);

        const QString budgetOnly = Work("Budget only.edacc");
        WriteTenancy(budgetOnly, 0, false);
        form.LoadAFile(budgetOnly, true);
        QVERIFY(form.AccList());
        QCOMPARE(form.AccList()->AccommodationType(), accOffices);
        QCOMPARE(form.AccList()->BasicAcommodation(0)->Area(), 77.0);
        QVERIFY(FindNamed<QRadioButton>(&form, "rgModel3")->isChecked());
    }

    // A recent file that has gone: the window says so without asking to save first, the open analysis
    // stays, and the entry stays listed.
    void aMissingRecentFileStaysListed()
    {
        const QString gone = Work("Gone.rvxacc");
        WriteZonedAnalysis(gone);
        TShopwiseQuickCalcForm form;
        fDialogs.Answer(gone);
        FindNamed<QAction>(&form, "actOpenFile")->trigger();
        QFile::remove(gone);
        form.AccList()->SetAddress("Edited");
        fDialogs.Clear();
        DoubleClickEntry(form, "lstRecentFiles", 0);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ShowError"});
        QCOMPARE(fDialogs.AskedTexts(), QStringList{"The file " + gone + " does not exist."});
        QCOMPARE(form.AccList()->Address(), "Edited");
        QCOMPARE(form.RecentFiles().Paths(), QStringList{gone});
    }

    // A file named from the working folder (on the command line, "work/12-high-street.rvxacc") is listed
    // by its full path: listed once whatever path names it (through "..", through a link), and found
    // when the program starts from another folder.
    void aFileIsListedByItsFullPathFromAnyFolder()
    {
        const QString file = Work("work/12-high-street.rvxacc");
        QVERIFY(QDir().mkpath(Work("work")));
        WriteZonedAnalysis(file, "12 High Street");
        QVERIFY(QFile::link(Work("work"), Work("linked")));
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Work("")));
        {
            TShopwiseQuickCalcForm form(nullptr, "work/12-high-street.rvxacc");
            QCOMPARE(form.AccList()->Address(), "12 High Street");
            QCOMPARE(form.CurrentFileName(), file);
            QCOMPARE(form.RecentFiles().Paths(), QStringList{file});
            for (const QString& other :
                 {QStringLiteral("./work/../work/12-high-street.rvxacc"), Work("linked/12-high-street.rvxacc")}) {
                fDialogs.Answer(other);
                FindNamed<QAction>(&form, "actOpenFile")->trigger();
            }
            QCOMPARE(form.RecentFiles().Paths(), QStringList{file});
        }
        QCOMPARE(ListFileLines("RecentZoneAFiles.txt"), QStringList{file});
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        TShopwiseQuickCalcForm elsewhere;
        QCOMPARE(elsewhere.RecentFiles().Paths(), QStringList{file});
        fDialogs.Clear();
        DoubleClickEntry(elsewhere, "lstRecentFiles", 0);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{});
        QCOMPARE(elsewhere.AccList()->Address(), "12 High Street");
        QVERIFY(QDir::setCurrent(started));
    }

    // Entries an earlier version kept without their folder are found once in the folder the program
    // starts from and written back in full; those found nowhere are taken off with one note.
    void entriesKeptWithoutTheirFolderAreMendedOnce()
    {
        QVERIFY(QDir().mkpath(Work("work")));
        WriteZonedAnalysis(Work("work/Found.rvxacc"), "Found");
        WriteZonedAnalysis(Work("Kept.rvxacc"), "Kept");
        WriteBytes(SettingsFolder() + "RecentZoneAFiles.txt",
                   ("work/Found.rvxacc\r\nelsewhere/Gone.rvxacc\r\n" + Work("work/../Kept.rvxacc") +
                    "\r\nwork/Found.rvxacc\r\n")
                       .toUtf8());
        WriteBytes(SettingsFolder() + "ZoneATemplates.txt", "Standard unit.rvxact\r\n");
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Work("")));
        {
            TShopwiseQuickCalcForm form;
            QCOMPARE(form.RecentFiles().Paths(), (QStringList{Work("work/Found.rvxacc"), Work("Kept.rvxacc")}));
            QVERIFY(form.Templates().Paths().isEmpty());
            QTRY_COMPARE(fDialogs.AskedKinds(), QStringList{"ShowInformation"});
            const QString note = fDialogs.AskedTexts().constFirst();
            QVERIFY2(note.contains("Recent Files held an entry without its folder") &&
                         note.contains("\nelsewhere/Gone.rvxacc") && note.contains("Templates held an entry") &&
                         note.contains("\nStandard unit.rvxact") && !note.contains("Found"),
                     qPrintable(note));
        }
        QCOMPARE(ListFileLines("RecentZoneAFiles.txt"), (QStringList{Work("work/Found.rvxacc"), Work("Kept.rvxacc")}));
        QCOMPARE(ListFileLines("ZoneATemplates.txt"), QStringList{});
        fDialogs.Clear();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        TShopwiseQuickCalcForm again;
        QCOMPARE(again.RecentFiles().Paths(), (QStringList{Work("work/Found.rvxacc"), Work("Kept.rvxacc")}));
        QTest::qWait(20);
        QCOMPARE(fDialogs.AskedKinds(), QStringList{});
        QVERIFY(QDir::setCurrent(started));
    }

    // "Remove File From List" takes the entry from the box only: it comes back at the next start unless
    // the list is written again first.
    void removingFromTheList()
    {
        const QString a = Work("A.rvxacc");
        const QString b = Work("B.rvxacc");
        const QString c = Work("C.rvxacc");
        {
            TShopwiseQuickCalcForm form;
            for (const QString& file : {a, b}) {
                fDialogs.Answer(file);
                FindNamed<QAction>(&form, "actSaveAs")->trigger();
            }
            FindNamed<QListWidget>(&form, "lstRecentFiles")->setCurrentRow(0);
            FindNamed<QAction>(&form, "mnuRemoveRecentFile")->trigger();
            QCOMPARE(ShownNames(form, "lstRecentFiles"), QStringList{"A"});
            QCOMPARE(FindNamed<QMenu>(&form, "pmRecentFiles")->actions().constLast()->text(),
                     "Open Default Folder for Files...");
        }
        {
            TShopwiseQuickCalcForm form;
            QCOMPARE(ShownNames(form, "lstRecentFiles"), (QStringList{"B", "A"}));
            FindNamed<QListWidget>(&form, "lstRecentFiles")->setCurrentRow(0);
            FindNamed<QAction>(&form, "mnuRemoveRecentFile")->trigger();
            fDialogs.Answer(c);
            FindNamed<QAction>(&form, "actSaveAs")->trigger();
        }
        TShopwiseQuickCalcForm form;
        QCOMPARE(ShownNames(form, "lstRecentFiles"), (QStringList{"C", "A"}));
    }

    // The lists' pop-up menus open the product's folders in the desktop's file manager.
    void openingTheFolders()
    {
        TUrlRecorder recorder;
        TShopwiseQuickCalcForm form;
        FindNamed<QAction>(&form, "mnuOpenDefaultFolder")->trigger();
        FindNamed<QAction>(&form, "mnuOpenTemplatesFolder")->trigger();
        QCOMPARE(recorder.Opened.size(), 2);
        QCOMPARE(QDir(recorder.Opened.at(0).toLocalFile()), QDir(BaseFolder()));
        QCOMPARE(QDir(recorder.Opened.at(1).toLocalFile()), QDir(TemplatesFolder()));
        QCOMPARE(FindNamed<QMenu>(&form, "pmTemplates")->actions().constFirst()->text(), "Remove this template");
        QVERIFY(fDialogs.Asked().isEmpty());
    }

    // Add as Template writes the analysis where the user chose, lists it (ten at most), and leaves the
    // current file as it was; a double-click on it later starts a new analysis from it.
    void addingTemplates()
    {
        const QString current = Work("Current.rvxacc");
        WriteZonedAnalysis(current, "Template source");
        TShopwiseQuickCalcForm form(nullptr, current);
        QVERIFY(ShowWindow(form));
        form.AccList()->SetAddress("Template source, edited");
        for (int i = 1; i <= 11; ++i) {
            fDialogs.Answer(Work(QStringLiteral("Template %1.rvxact").arg(i)));
            ClickOn(FindNamed<QPushButton>(&form, "btnAddTemplate"));
        }
        QCOMPARE(fDialogs.Asked().constFirst().Text, "Save as a template");
        QCOMPARE(fDialogs.Asked().constFirst().Detail, TemplatesFolder());
        QCOMPARE(form.Templates().Count(), 10);
        QCOMPARE(ListFileLines("ZoneATemplates.txt").size(), 10);
        QCOMPARE(ShownNames(form, "lstTemplates").constFirst(), "Template 11");
        QCOMPARE(form.CurrentFileName(), current);
        QVERIFY(!form.AccList()->Modified());

        fDialogs.Clear();
        DoubleClickEntry(form, "lstTemplates", 1);
        QVERIFY(fDialogs.Asked().isEmpty());
        QCOMPARE(form.AccList()->Address(), "Template source, edited");
        QCOMPARE(form.CurrentFileName(), QString());
        QCOMPARE(form.RecentFiles().Paths(), QStringList{current});
    }

    void corruptListFilesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe\x00\r\n\x07\x08", 10) << false << QStringList();
        QTest::newRow("a folder in its place") << QByteArray() << true << QStringList();
        QTest::newRow("blank lines and an LF file") << QByteArray("\n  /data/One.rvxacc  \n\n/data/Two.rvxacc") << false
                                                    << QStringList{"/data/One.rvxacc", "/data/Two.rvxacc"};
    }
    void corruptListFilesAreIgnored()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QStringList, expected);
        const QString list = SettingsFolder() + "RecentZoneAFiles.txt";
        if (folder)
            QVERIFY(QDir().mkpath(list));
        else
            WriteBytes(list, content);
        WriteBytes(SettingsFolder() + "ZoneATemplates.txt", content);
        TShopwiseQuickCalcForm form;
        QCOMPARE(form.RecentFiles().Paths(), expected);
        QCOMPARE(form.Templates().Paths(), folder ? QStringList() : expected);
    }
};

QTEST_MAIN(TestShellFiles)
#include "tst_shellfiles.moc"
