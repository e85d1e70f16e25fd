// The report page on its own: the zooms and the double-click cycle, the PDF and print commands, the file
// names it makes, the template bar, the designer's password, the logo and footer commands, and a damaged
// template store.

#include "ReportTestSupport.h"
#include "support/RVXFindNamed.h"
#include "support/RVXUserInput.h"

#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "reports/RVXReportSettings.h"
#include "reports/frStandaloneCalcReport.h"
#include "reports/frZoneAReportTemplates.h"
#include "support/RVXScriptedDialogs.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Records what the program asks the desktop to open instead of opening it.
class TOpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Registering this object for the "file" scheme makes QDesktopServices::openUrl on a local
    // file call Open instead of starting a viewer, for as long as the object lives; tests that
    // need to see what the page opened make one on the stack.
    TOpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Unsetting on destruction gives file URLs back to the desktop, so a test without a recorder,
    // such as withoutAViewerThePdfIsNamedAndOffered, meets the desktop's own behaviour.
    ~TOpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Local paths in the order the page asked to open them, one entry per request, with repeats
    // kept.
    QStringList Opened;

public Q_SLOTS:
    // toLocalFile turns the file URL back into a plain path, so tests can compare it with the
    // paths they built themselves.
    void Open(const QUrl& iUrl) { Opened.append(iUrl.toLocalFile()); }
};

} // namespace

// Each test builds a fresh report page through ShowReport over the one shop example, and init
// removes the template store and the settings file first, so every test starts as on a first run.
// Scripted answers are queued in fDialogs before the click that raises the question, and the
// questions asked are checked afterwards.
class TestReportFrame : public QObject
{
    Q_OBJECT

private:
    // HOME is pointed at this folder in initTestCase, so the Documents folder, the template store
    // and the settings all land inside it and are removed with it.
    QTemporaryDir fHome;
    // Answers are handed out in the order queued, and each question the page asks is recorded with
    // its kind, text and detail for the checks.
    TRVXScriptedDialogs fDialogs;
    // Made once in initTestCase and held for the life of the test object, so every dialog raised
    // in any test is answered by fDialogs.
    std::unique_ptr<TRVXDialogsScope> fScope;
    // Loaded once for all tests; init resets its template code and modified flag, so a template
    // chosen by one test does not carry into the next.
    TExample fShop;
    // One data module serves every page; ShowReport refills its datasets before each refresh.
    TdmdSWC fModule;

    // The page is given this path for its template store; because init deletes it, each page
    // writes the two built-in templates afresh unless a test has written the file first.
    QString TemplatesFile() const { return fHome.filePath(QStringLiteral("Templates/ReportTemplatesED5_2022.xml")); }
    // Footer text, logo, the discounted NER switch and the calculator's discount rate are read
    // from this file; deleting it in init puts them back to their defaults.
    QString IniFile() const { return fHome.filePath(QStringLiteral("Settings/Shopwise.ini")); }

    // A report page showing an analysis, with its settings in the test's home.
    std::unique_ptr<TZoneAReportFrame> ShowReport(TRVXAccommodationList& ioAnalysis)
    {
        // No parent: the returned unique_ptr owns the page, and it is destroyed when the test
        // returns or the pointer is reset.
        auto frame = std::make_unique<TZoneAReportFrame>(nullptr, TemplatesFile());
        frame->SetIniFileName(IniFile());
        // A fixed size keeps the fitted zooms the same on every run, which the bar positions in
        // doubleClicksCycleTheZoom_data depend on.
        frame->resize(1000, 800);
        // Shown before the report is built, so visibility checks such as the Next button and the
        // template pop-up hold.
        frame->show();
        // The datasets are filled from this analysis before RefreshReport, so the page prints its
        // data and not what the module held from an earlier test.
        fModule.PopulateDatasetsWithAnalysisForPrinting(&ioAnalysis);
        frame->RefreshReport(&fModule, &ioAnalysis);
        return frame;
    }

    // Double-clicks the centre of the preview's graphics viewport, where the preview's mouse
    // events arrive; it expects the preview to have a QGraphicsView child.
    static void DoubleClickPage(TZoneAReportFrame& ioFrame)
    {
        QWidget* page = ioFrame.Preview()->findChild<QGraphicsView*>()->viewport();
        QTest::mouseDClick(page, Qt::LeftButton, {}, page->rect().center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything asks for standard paths, so QStandardPaths and GetDocumentsFolder
        // resolve inside fHome, as defaultNamesComeFromTheAddress checks with
        // Documents/RVX/Shopwise/Temp/.
        qputenv("HOME", fHome.path().toLocal8Bit());
        // With XDG_DOCUMENTS_DIR gone the Documents location falls back to HOME/Documents rather
        // than a folder named by the environment.
        qunsetenv("XDG_DOCUMENTS_DIR");
        PrepareReportTests();
        // From here on, dialogs raised by the page are answered by fDialogs instead of waiting for
        // a user.
        fScope = std::make_unique<TRVXDialogsScope>(fDialogs);
        fShop = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        // Every later test dereferences the analysis, so a failed load stops the run here.
        QVERIFY(fShop.Analysis);
        fModule.SetShopwiseMode(swcmStandAlone);
    }

    void init()
    {
        // Drops answers still queued and questions recorded by the previous test, so AskedKinds
        // lists only this test's questions.
        fDialogs.Clear();
        QFile::remove(TemplatesFile());
        QFile::remove(IniFile());
        // With no template code the page picks the first template in the store, "1. Zoned", as
        // firstRunShowsTheZonedReport expects.
        fShop.Analysis->SetTemplateCode(QString());
        // Cleared so tests can tell whether the page itself marked the analysis changed.
        fShop.Analysis->SetModified(false);
    }

    void firstRunShowsTheZonedReport()
    {
        // On a first run the page creates the store file with the two built-in templates, shows
        // the first, and writes its code into the analysis without flagging a change.
        auto frame = ShowReport(*fShop.Analysis);
        QVERIFY(QFile::exists(TemplatesFile()));
        QCOMPARE(frame->Templates().Count(), 2);
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("1. Zoned"));
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("1. Zoned"));
        // Looking at the report is no change to the analysis.
        QVERIFY(!fShop.Analysis->Modified());
        QCOMPARE(frame->Pages().Pages.size(), 1);
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("lbTitle")),
                 QStringList{QStringLiteral("Rental Analysis Report")});
        // With a template that prints everything the analysis fills, neither the secondary bar nor
        // the problems label appears.
        QVERIFY(FindNamed<QToolBar>(frame.get(), "tbSecondary")->isHidden());
        QVERIFY(FindNamed<QLabel>(frame.get(), "lblProblems")->isHidden());
        for (const auto& [button, hint] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"btnRefresh", "Refresh the report after any changes"},
                 {"btnPrint", "Print the report"},
                 {"btnEmail", "Email the report"},
                 {"btnPDF", "Create a PDF"},
                 {"btn100", "Preview Width 100% (Actual Size)"},
                 {"btnPageWidth", "Use the available width for preview"},
                 {"btnWholePage", "Show whole page preview"},
                 {"btnDesign", "Advanced Template Design..."},
                 {"btnPriorTemplate", "Previous template"},
                 {"btnNextTemplate", "Next template"}})
            QCOMPARE(FindNamed<QToolButton>(frame.get(), button)->toolTip(), QString::fromLatin1(hint));
        // The refresh button's actions make up its drop-down menu, compared here in their order.
        QStringList refreshMenu;
        for (const QAction* action : FindNamed<QToolButton>(frame.get(), "btnRefresh")->actions())
            refreshMenu << action->text();
        QCOMPARE(refreshMenu,
                 (QStringList{"Refresh Templates", "Set Logo...", "Footer Text...", "Print Discounted NER"}));
        // The zoom bar runs in percent from 10 to 200, and 100 is actual size.
        auto* zoom = FindNamed<QSlider>(frame.get(), "sldZoom");
        QCOMPARE(zoom->minimum(), 10);
        QCOMPARE(zoom->maximum(), 200);
        QCOMPARE(zoom->value(), 100);
    }

    void doubleClicksCycleTheZoom_data()
    {
        // Each row: the button clicked, the zoom mode it sets and the bar position that follows;
        // 74 and 60 are the percentages the fitted zooms come to on a 1000 by 800 page.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("bar");
        QTest::newRow("actual size") << "btn100" << int(TZoneAReportFrame::zmActualSize) << 100;
        QTest::newRow("page width") << "btnPageWidth" << int(TZoneAReportFrame::zmPageWidth) << 74;
        QTest::newRow("whole page") << "btnWholePage" << int(TZoneAReportFrame::zmWholePage) << 60;
    }

    // After a mode is chosen, three double-clicks must pass through each of the three fixed modes
    // once and end where they began. Sorting what was seen makes the check hold whatever order the
    // cycle takes; the preview's own zoom mode and factor must also come back exactly.
    void doubleClicksCycleTheZoom()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(int, bar);
        auto frame = ShowReport(*fShop.Analysis);
        ClickOn(frame->findChild<QToolButton*>(button));
        QCOMPARE(int(frame->ZoomMode()), mode);
        QCOMPARE(frame->ZoomBarPosition(), bar);
        // The preview's mode and factor are recorded so the round trip is checked in the preview
        // too, not only in the frame's mode.
        const QPrintPreviewWidget::ZoomMode previewMode = frame->Preview()->zoomMode();
        const double factor = frame->PreviewZoomFactor();
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            DoubleClickPage(*frame);
            seen.append(frame->ZoomMode());
        }
        QCOMPARE(int(frame->ZoomMode()), mode);
        QCOMPARE(frame->Preview()->zoomMode(), previewMode);
        QCOMPARE(frame->PreviewZoomFactor(), factor);
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, QList<int>({TZoneAReportFrame::zmActualSize, TZoneAReportFrame::zmPageWidth,
                                   TZoneAReportFrame::zmWholePage}));
    }

    void zoomBarSetsThePercentage()
    {
        // Moving the bar overrides a fitted mode: 150 on the bar gives factor 1.5 and a custom
        // zoom in the preview. A double-click from the bar's mode goes to actual size, with the
        // bar back at 100 and factor 1.0.
        auto frame = ShowReport(*fShop.Analysis);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnWholePage"));
        FindNamed<QSlider>(frame.get(), "sldZoom")->setValue(150);
        QCOMPARE(int(frame->ZoomMode()), int(TZoneAReportFrame::zmZoomBar));
        QCOMPARE(frame->PreviewZoomFactor(), 1.5);
        QCOMPARE(frame->Preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
        DoubleClickPage(*frame);
        QCOMPARE(int(frame->ZoomMode()), int(TZoneAReportFrame::zmActualSize));
        QCOMPARE(frame->ZoomBarPosition(), 100);
        QCOMPARE(frame->PreviewZoomFactor(), 1.0);
    }

    void defaultNamesComeFromTheAddress_data()
    {
        // The name is "Analysis - " and the address with spaces inside words dropped and each
        // colon, slash, quote, question mark, asterisk, backslash or newline turned into a space;
        // an empty address gives plain "Analysis".
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // Traced: "12 High St" loses its spaces to "12HighSt", the colon becomes a space, "Unit 3"
        // becomes "Unit3" and the slash a space, giving "12HighSt Unit3 4".
        QTest::newRow("colon and slash") << "12 High St: Unit 3/4"
                                         << "Analysis - 12HighSt Unit3 4";
        // Traced: the opening quote gives the leading space, so with the separator's own space the
        // name shows two; "? *" gives two spaces and "*\" two more, giving " The Arcade  7  B".
        QTest::newRow("quotes and wildcards") << "\"The\" Arcade? *7*\\B"
                                              << "Analysis -  The Arcade  7  B";
        QTest::newRow("no address") << ""
                                    << "Analysis";
        QTest::newRow("two lines") << "Unit 7\nThe Arcade"
                                   << "Analysis - Unit7 TheArcade";
    }

    void defaultNamesComeFromTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        TRVXAccommodationList list;
        list.SetAddress(address);
        auto frame = ShowReport(list);
        // The temp folder is named with a trailing slash, so the base name is the folder followed
        // directly by the cleaned name, and the PDF name adds ".pdf".
        const QString temp = GetDocumentsFolder(dfTemp, QStringLiteral("Shopwise"), false);
        QCOMPARE(temp, fHome.filePath(QStringLiteral("Documents/RVX/Shopwise/Temp/")));
        QCOMPARE(frame->DefaultBaseName(), temp + name);
        QCOMPARE(frame->DefaultPDFName(), temp + name + QStringLiteral(".pdf"));
    }

    // The PDF of an analysis never saved is written where the user chooses (offered in the Documents folder
    // under the address's name), then opened; a cancelled choice writes nothing.
    void pdfOfAnUnsavedAnalysisGoesWhereTheUserChooses()
    {
        // The recorder catches the page's request to open the written PDF.
        TOpenedFiles opened;
        auto frame = ShowReport(*fShop.Analysis);
        // The offered name comes from the shop example's address, which cleans to
        // "14MarketStreet", placed in the Documents folder.
        const QString offered = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                    .filePath(QStringLiteral("Analysis - 14MarketStreet.pdf"));
        // An empty answer to the file choice is a cancel: nothing is written and nothing opened.
        fDialogs.Answer(QString());
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        QCOMPARE(fDialogs.Asked().first().Detail, offered);
        // Overwriting is confirmed in the save dialog itself, so the page asks nothing more for a
        // chosen name.
        QVERIFY(fDialogs.Asked().first().ConfirmsOverwrite);
        QVERIFY(!QFile::exists(offered));
        QVERIFY(opened.Opened.isEmpty());

        fDialogs.Clear();
        // Under the fresh HOME the Documents folder may not exist yet, so it is made before the
        // PDF is written there.
        QDir().mkpath(QFileInfo(offered).absolutePath());
        fDialogs.Answer(offered);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        QVERIFY(QFile::exists(offered));
        QCOMPARE(opened.Opened, QStringList{offered});
        // Once written, the chosen PDF becomes the page's current file name.
        QCOMPARE(frame->CurrentFileName(), offered);
        QFile::remove(offered);
    }

    // Beside a saved analysis the PDF is written at once the first time; a later PDF asks before it replaces
    // the earlier one: Yes replaces it, No chooses another name, Cancel writes nothing.
    void aSecondPdfAsksBeforeReplacingTheFirst_data()
    {
        // answer is the reply to the replace question, replaced says whether shop.pdf's content
        // changed, elsewhere whether a PDF was written under the other name.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("replace") << int(TRVXAnswer::Yes) << true << false;
        QTest::newRow("another name") << int(TRVXAnswer::No) << false << true;
        QTest::newRow("cancel") << int(TRVXAnswer::Cancel) << false << false;
    }

    void aSecondPdfAsksBeforeReplacingTheFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(bool, elsewhere);
        TOpenedFiles opened;
        auto frame = ShowReport(*fShop.Analysis);
        const QString folder = fHome.filePath(QStringLiteral("work"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Naming the analysis file puts the PDF beside it with ".pdf" in place of ".rvxacc", as
        // the next check shows.
        frame->SetCurrentFileName(folder + QStringLiteral("/shop.rvxacc"));
        const QString pdf = folder + QStringLiteral("/shop.pdf");
        QCOMPARE(frame->CurrentFileName(), pdf);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        // The first PDF beside a saved analysis is written without any question.
        QVERIFY(fDialogs.Asked().isEmpty());
        QVERIFY(QFile::exists(pdf));
        // The earlier PDF is overwritten with marker text, so a replacement shows up as changed
        // content.
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier PDF");
        earlier.close();

        const QString other = folder + QStringLiteral("/shop again.pdf");
        fDialogs.Answer(static_cast<TRVXAnswer>(answer));
        // For No a second answer is queued, for the file choice that follows it.
        if (elsewhere)
            fDialogs.Answer(other);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        // Whatever the answer, the first question is the replace question, and it names the
        // existing PDF.
        QCOMPARE(fDialogs.AskedKinds().first(), QStringLiteral("ConfirmYesNoCancel"));
        QVERIFY2(fDialogs.Asked().first().Text.contains(pdf), qPrintable(fDialogs.Asked().first().Text));
        QFile check(pdf);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll() != QByteArray("the earlier PDF"), replaced);
        QCOMPARE(QFile::exists(other), elsewhere);
        frame->SetCurrentFileName(QString());
    }

    // Without a program to open the PDF the user learns where it was written, and may open its folder or
    // copy its path.
    void withoutAViewerThePdfIsNamedAndOffered()
    {
        // With no recorder, opening the PDF goes to the offscreen desktop, which fails, and the
        // page falls back to offering the file.
        auto frame = ShowReport(*fShop.Analysis); // no viewer: the offscreen desktop opens nothing
        const QString folder = fHome.filePath(QStringLiteral("viewerless"));
        QDir().mkpath(folder);
        frame->SetCurrentFileName(folder + QStringLiteral("/shop.rvxacc"));
        // The message shows the path with native separators, so the expected text is converted the
        // same way.
        const QString pdf = QDir::toNativeSeparators(folder + QStringLiteral("/shop.pdf"));
        // Answering with a button's text picks that button; Copy Path puts the PDF's path on the
        // clipboard.
        fDialogs.Answer(QStringLiteral("Copy Path"));
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"Choose", "CopyToClipboard"}));
        QVERIFY2(fDialogs.Asked().first().Text.contains(pdf + QStringLiteral(" is written")),
                 qPrintable(fDialogs.Asked().first().Text));
        QCOMPARE(fDialogs.Asked().first().Detail, QStringLiteral("Open Folder\nCopy Path\nClose"));
        QCOMPARE(fDialogs.Clipboard(), pdf);

        // Its folder cannot be shown either: its path is offered in turn.
        fDialogs.Clear();
        // The second PDF finds the first in place, so Yes answers the replace question; Open
        // Folder fails too, and the next choice is answered with Copy Path, which then copies the
        // folder's path.
        fDialogs.Answer(TRVXAnswer::Yes).Answer(QStringLiteral("Open Folder")).Answer(QStringLiteral("Copy Path"));
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        // The third question, at index 2, is the one saying the folder cannot be shown.
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ConfirmYesNoCancel", "Choose", "Choose", "CopyToClipboard"}));
        QVERIFY(fDialogs.Asked().at(2).Text.contains(QStringLiteral("cannot be shown")));
        QCOMPARE(fDialogs.Clipboard(), QDir::toNativeSeparators(folder));
        frame->SetCurrentFileName(QString());
    }

    void pdfErrorsReachTheUser()
    {
        TOpenedFiles opened;
        auto frame = ShowReport(*fShop.Analysis);
        // A plain file where the PDF's folder should be means the folder cannot be made and the
        // write fails.
        QFile blocker(fHome.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        frame->SetCurrentFileName(fHome.filePath(QStringLiteral("not-a-folder/shop.rvxacc")));
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPDF"));
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowError")});
        QVERIFY2(fDialogs.Asked().first().Text.contains(QStringLiteral("cannot be written")),
                 qPrintable(fDialogs.Asked().first().Text));
        // A failed write opens nothing, and the preview's updates are on again afterwards, so the
        // page still redraws.
        QVERIFY(opened.Opened.isEmpty());
        QVERIFY(frame->Preview()->updatesEnabled());
    }

    void printsOnThePrinterChosen()
    {
        auto frame = ShowReport(*fShop.Analysis);
        const QString out = fHome.filePath(QStringLiteral("printed.pdf"));
        bool asked = false;
        // The printer-choice hook takes the place of the print dialog; returning false acts as a
        // cancel, so nothing is printed.
        frame->SetPrinterChoice([&](QPrinter&) {
            asked = true;
            return false;
        });
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPrint"));
        QVERIFY(asked);
        QVERIFY(!QFile::exists(out));
        // Accepting with a PDF printer lets the test read back what was printed.
        frame->SetPrinterChoice([&](QPrinter& ioPrinter) {
            ioPrinter.setOutputFormat(QPrinter::PdfFormat);
            ioPrinter.setOutputFileName(out);
            return true;
        });
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPrint"));
        QVERIFY(fDialogs.Asked().isEmpty());
        // pdftotext with -layout pulls out the printed text; pdfinfo reports the page size, which
        // must be A4.
        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Rental Analysis Report")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("£40,301")));
        QVERIFY(RunTool(QStringLiteral("pdfinfo"), {out}).contains(QStringLiteral("(A4)")));
    }

    void templateBarSwitchesAndRecordsTheChoice()
    {
        // Next switches to the second template, writes its code into the analysis and marks it
        // modified; at the last template Next changes nothing, and Prior goes back.
        auto frame = ShowReport(*fShop.Analysis);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnNextTemplate"));
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("2. Overall"));
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("2. Overall"));
        QVERIFY(fShop.Analysis->Modified());
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("lbTitle")), QStringList{QStringLiteral("Valuation Report")});
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnNextTemplate")); // already the last
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("2. Overall"));
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPriorTemplate"));
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("1. Zoned"));

        // The pop-up lists the store; choosing a row switches, renaming keeps the analysis on its template.
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnReportTemplate"));
        // QTRY_VERIFY polls, since the pop-up may only become visible once pending events are
        // processed.
        TZoneAReportTemplateFrame* popUp = frame->TemplatePopUp();
        QTRY_VERIFY(popUp->isVisible());
        auto* grid = FindNamed<QTableWidget>(popUp, "grdTemplates");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Report Name"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
        // Selecting a row on its own switches the analysis's template.
        grid->selectRow(1);
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("2. Overall"));
        auto* name = FindNamed<QLineEdit>(popUp, "edReportName");
        QCOMPARE(name->text(), QStringLiteral("2. Overall"));
        name->setText(QStringLiteral("Valuation for lenders"));
        // setText does not emit editingFinished, so it is emitted by hand to commit the rename.
        Q_EMIT name->editingFinished();
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("Valuation for lenders"));
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("Valuation for lenders"));
        // A second store object on the same file shows the rename was saved and the template kept
        // its row.
        TRVXReportTemplateStore reread(TemplatesFile());
        reread.Open();
        QCOMPARE(reread.IndexOf(QStringLiteral("Valuation for lenders")), 1);
        // A name another template has is refused and said.
        grid->selectRow(1);
        // "1. zoned" differs from "1. Zoned" only in case and is still refused, so names are
        // compared without regard to case.
        name->setText(QStringLiteral("1. zoned"));
        Q_EMIT name->editingFinished();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowError")});
        // A refused name puts the box back to the template's current name.
        QCOMPARE(name->text(), QStringLiteral("Valuation for lenders"));
        ClickOn(FindNamed<QPushButton>(popUp, "btnClose"));
        QVERIFY(!popUp->isVisible());
    }

    // "Restore Built-in Reports..." asks, then puts back the built-in reports changed in the designer and
    // leaves the user's own templates; No changes nothing.
    void restoreBuiltInReportsKeepsTheUsersOwn_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void restoreBuiltInReportsKeepsTheUsersOwn()
    {
        QFETCH(bool, yes);
        {
            // The store is given a changed built-in ("1. Zoned" saved with the Overall layout) and
            // a template of the user's own; the store object is gone before the page opens the
            // file.
            TRVXReportTemplateStore store(TemplatesFile());
            store.Open();
            store.SaveTemplate(QStringLiteral("1. Zoned"), TdmdSWCReportTemplates::OverallReport(), QString());
            store.SaveTemplate(QStringLiteral("My report"), TdmdSWCReportTemplates::OverallReport(), QString());
        }
        auto frame = ShowReport(*fShop.Analysis);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnReportTemplate"));
        TZoneAReportTemplateFrame* popUp = frame->TemplatePopUp();
        QTRY_VERIFY(popUp->isVisible());
        fDialogs.Answer(yes ? TRVXAnswer::Yes : TRVXAnswer::No);
        ClickOn(FindNamed<QPushButton>(popUp, "btnRestoreBuiltIns"));
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ConfirmYesNo")});
        QVERIFY(fDialogs.AskedTexts().constFirst().contains(QStringLiteral("your own templates stay")));
        TRVXReportTemplateStore reread(TemplatesFile());
        reread.Open();
        // Three rows either way: the two built-ins and the user's own.
        QCOMPARE(reread.Count(), 3);
        // The layouts are told apart by the title attribute saved in each report: title="Zoned"
        // counts as the zoned layout, anything else as Overall.
        const auto title = [&reread](const char* iRow) {
            const QByteArray report = reread.Row(reread.IndexOf(QString::fromLatin1(iRow))).Report;
            return report.contains("title=\"Zoned\"") ? QStringLiteral("Zoned") : QStringLiteral("Overall");
        };
        QCOMPARE(title("1. Zoned"), yes ? QStringLiteral("Zoned") : QStringLiteral("Overall"));
        QCOMPARE(title("My report"), QStringLiteral("Overall"));
        // The page prints with the template as the store now holds it.
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("lbTitle")).contains(QStringLiteral("Valuation Report")), !yes);
    }

    void refreshTemplatesReadsTheStoreAgain()
    {
        // The page's store and another store object share one file; the page sees the added
        // template only after Refresh Templates rereads it, and the shown template stays the same.
        auto frame = ShowReport(*fShop.Analysis);
        TRVXReportTemplateStore other(TemplatesFile());
        other.Open();
        other.SaveTemplate(QStringLiteral("From another window"), TdmdSWCReportTemplates::OverallReport(), QString());
        QCOMPARE(frame->Templates().Count(), 2);
        FindNamed<QAction>(frame.get(), "actRefreshTemplates")->trigger();
        QCOMPARE(frame->Templates().Count(), 3);
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("1. Zoned"));
    }

    void wrongOrCancelledPasswordKeepsTheDesignerShut_data()
    {
        // A wrong word and an empty answer, which is a cancel, both keep the designer shut.
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong") << "GRANITE";
        QTest::newRow("cancelled") << "";
    }

    void wrongOrCancelledPasswordKeepsTheDesignerShut()
    {
        QFETCH(QString, password);
        auto frame = ShowReport(*fShop.Analysis);
        fDialogs.Answer(password);
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnDesign"));
        // Either way the page asks for the password, then flashes "Incorrect password", and no
        // modal window is left open.
        QCOMPARE(fDialogs.AskedKinds(),
                 (QStringList{QStringLiteral("AskForPassword"), QStringLiteral("ShowFlashMessage")}));
        QCOMPARE(fDialogs.Asked().at(0).Text, QStringLiteral("Enter password"));
        QCOMPARE(fDialogs.Asked().at(1).Text, QStringLiteral("Incorrect password"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void footerAndLogoCommands()
    {
        auto frame = ShowReport(*fShop.Analysis);
        // The multi-line box is offered with the default footer; the accepted text is saved in the
        // settings and each line prints as its own label.
        fDialogs.Answer(QStringLiteral("Signed for Market Surveyors LLP\nRegulated by RICS"));
        FindNamed<QAction>(frame.get(), "actFooterText")->trigger();
        QCOMPARE(fDialogs.Asked().first().Kind, QStringLiteral("AskForTextMultiLine"));
        QCOMPARE(fDialogs.Asked().first().Text, QStringLiteral("Enter the new footer text"));
        QCOMPARE(fDialogs.Asked().first().Detail, TRVXReportSettings::DefaultFooterText());
        QCOMPARE(TRVXReportSettings(IniFile()).FooterText(),
                 QStringLiteral("Signed for Market Surveyors LLP\nRegulated by RICS"));
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("lbSignedAndOnBehalfOf")),
                 (QStringList{QStringLiteral("Signed for Market Surveyors LLP"), QStringLiteral("Regulated by RICS")}));

        // Cancel (or Escape) keeps the footer; an emptied box empties it.
        fDialogs.Clear();
        // Cancel keeps the footer both in the page and in the settings file.
        fDialogs.Answer(TRVXAnswer::Cancel);
        FindNamed<QAction>(frame.get(), "actFooterText")->trigger();
        QCOMPARE(frame->FooterText(), QStringLiteral("Signed for Market Surveyors LLP\nRegulated by RICS"));
        QCOMPARE(QSettings(IniFile(), QSettings::IniFormat).value("Report/FooterText").toString(),
                 QStringLiteral("Signed for Market Surveyors LLP\nRegulated by RICS"));
        // An empty answer is an accepted, emptied box, unlike Cancel: the footer becomes empty and
        // its labels leave the page.
        fDialogs.Answer(QString());
        FindNamed<QAction>(frame.get(), "actFooterText")->trigger();
        QCOMPARE(frame->FooterText(), QString());
        QVERIFY(frame->Pages().ItemsOf(QStringLiteral("lbSignedAndOnBehalfOf")).isEmpty());

        const QString logo = fHome.filePath(QStringLiteral("logo.png"));
        // A small solid picture saved as a PNG serves as the logo file.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(logo));
        QVERIFY(frame->Pages().ItemsOf(QStringLiteral("imgLogo")).isEmpty());
        fDialogs.Clear();
        fDialogs.Answer(logo);
        // The chosen file becomes the logo path, and the page then holds one logo image.
        FindNamed<QAction>(frame.get(), "actSetLogo")->trigger();
        QCOMPARE(frame->LogoFilePath(), logo);
        QCOMPARE(frame->Pages().ItemsOf(QStringLiteral("imgLogo")).size(), 1);
    }

    // "Print Discounted NER" is kept in the settings and prints the net effective rents at the
    // calculator's discount rate, in the preview and in the PDF file.
    void discountedNetEffectiveRentCommand()
    {
        // A 0 % discount rate first, so the discounted rent must equal the straight-line one,
        // £47,250.
        QSettings(IniFile(), QSettings::IniFormat).setValue(QStringLiteral("Calculator/DiscountRate"), 0);
        auto frame = ShowReport(*fShop.Analysis);
        auto* command = FindNamed<QAction>(frame.get(), "actDiscountedNER");
        QVERIFY(!command->isChecked());
        QVERIFY(frame->Pages().ItemsOf(QStringLiteral("dbDiscountedNER")).isEmpty());
        command->trigger();
        QVERIFY(TRVXReportSettings(IniFile()).ShowDiscountedNER());
        // At 0 % the discounted rent is the straight-line one.
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("dbDiscountedNER")), QStringList{QStringLiteral("£47,250")});
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("dbNetEffectiveRent")), QStringList{QStringLiteral("£47,250")});

        QSettings(IniFile(), QSettings::IniFormat).setValue(QStringLiteral("Calculator/DiscountRate"), 7);
        // The first page is destroyed before the next is made, so the new page can only know the
        // command is on from the settings.
        frame.reset();
        frame = ShowReport(*fShop.Analysis); // a new session finds the command on
        QVERIFY(FindNamed<QAction>(frame.get(), "actDiscountedNER")->isChecked());
        // At 7 % the discounted rent falls from £47,250 to £46,416, and the PDF must carry the
        // same figure.
        QCOMPARE(TextsOf(frame->Pages(), QStringLiteral("dbDiscountedNER")), QStringList{QStringLiteral("£46,416")});
        const QString pdf = fHome.filePath(QStringLiteral("ner.pdf"));
        frame->ExportToPDF(pdf, false);
        QVERIFY(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("£46,416")));

        // Triggering again turns the command off, saves that, and removes the figure from the
        // page.
        FindNamed<QAction>(frame.get(), "actDiscountedNER")->trigger();
        QVERIFY(!TRVXReportSettings(IniFile()).ShowDiscountedNER());
        QVERIFY(frame->Pages().ItemsOf(QStringLiteral("dbDiscountedNER")).isEmpty());
    }

    // A template that leaves out what the analysis fills says so above the preview, and the note goes with a
    // template that prints everything.
    void aTemplateLeavingOutSectionsSaysSo()
    {
        auto frame = ShowReport(*fShop.Analysis);
        auto* problems = FindNamed<QLabel>(frame.get(), "lblProblems");
        QVERIFY(problems->isHidden());
        auto* next = FindNamed<QToolButton>(frame.get(), "btnNextTemplate");
        // Next is visible because the store holds a second template.
        QVERIFY(next->isVisible());
        ClickOn(next);
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("2. Overall"));
        // The Overall template leaves out the zones and ground-floor adjustments that the analysis
        // fills, and the label names both.
        QVERIFY(problems->isVisible());
        QCOMPARE(problems->text(), QStringLiteral("This template leaves out the zones and the ground-floor adjustments "
                                                  "of this analysis; choose a template that prints them."));
        ClickOn(FindNamed<QToolButton>(frame.get(), "btnPriorTemplate"));
        QCOMPARE(fShop.Analysis->TemplateCode(), QStringLiteral("1. Zoned"));
        QVERIFY(problems->isHidden());
    }

    void aTemplateAskingForMissingDataSaysWhat()
    {
        auto frame = ShowReport(*fShop.Analysis);
        // The template reads a column Region for dbRegion and a text from a Landlords pipeline;
        // the problems label names the element with its column, and the pipeline.
        frame->Templates().SaveTemplate(QStringLiteral("Broken"),
                                        R"(<Report><Detail><DBText name="dbRegion" pipeline="KeyData" field="Region"/>
                                           <DBText pipeline="Landlords" field="Name"/></Detail></Report>)",
                                        QString());
        fShop.Analysis->SetTemplateCode(QStringLiteral("Broken"));
        frame->RefreshReport(&fModule, fShop.Analysis);
        auto* problems = FindNamed<QLabel>(frame.get(), "lblProblems");
        QVERIFY(!problems->isHidden());
        QVERIFY2(problems->text().contains(QStringLiteral("\"dbRegion\" reads the column \"Region\"")),
                 qPrintable(problems->text()));
        QVERIFY(problems->text().contains(QStringLiteral("\"Landlords\"")));

        // A template that cannot be read at all is named in the error, and the page shows nothing.
        frame->Templates().SaveTemplate(QStringLiteral("Broken"), "<Report><Detail>", QString());
        try {
            frame->RefreshReport(&fModule, fShop.Analysis);
            QFAIL("the damaged template printed");
        } catch (const TRVXError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("The template \"Broken\"")), qPrintable(e.Message()));
        }
        QVERIFY(frame->Pages().Pages.isEmpty());
    }

    void damagedStoreOffersTheBuiltInTemplates_data()
    {
        // Yes sets the damaged file aside and restores; No leaves the file where it is.
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        QTest::newRow("keep the file") << false;
    }

    void damagedStoreOffersTheBuiltInTemplates()
    {
        QFETCH(bool, restore);
        // Under the fresh HOME the Templates folder may not exist, so it is made before the
        // damaged file is written.
        QDir().mkpath(QFileInfo(TemplatesFile()).path());
        // The file stops inside an open element, so the store cannot read it.
        const QByteArray damaged("<cdReports><Row ReportCode=\"Mine\"><Report>");
        {
            QFile file(TemplatesFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // The answer is queued before ShowReport because the question is asked while the page
        // opens its store.
        fDialogs.Answer(restore ? TRVXAnswer::Yes : TRVXAnswer::No);
        auto frame = ShowReport(*fShop.Analysis);
        QCOMPARE(fDialogs.Asked().first().Kind, QStringLiteral("ConfirmYesNo"));
        QVERIFY(fDialogs.Asked().first().Text.contains(QStringLiteral("Restore the built-in report templates?")));
        // Either answer leaves the page showing the two built-ins, with the first template and one
        // page.
        QCOMPARE(frame->Templates().Count(), 2);
        QCOMPARE(frame->ShownTemplateCode(), QStringLiteral("1. Zoned"));
        QCOMPARE(frame->Pages().Pages.size(), 1);
        const QString aside = TemplatesFile() + QStringLiteral(".damaged");
        QFile kept(restore ? aside : TemplatesFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        // With Yes the damaged file is kept beside the store with ".damaged" added; with No it
        // stays in place and the page's store does not save to the file.
        QCOMPARE(QFile::exists(aside), restore);
        QCOMPARE(frame->Templates().SavesToFile(), restore);
        QFile::remove(aside);
    }
};

// QTEST_MAIN makes the program's main with an application object, and the moc include is needed
// because both Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
