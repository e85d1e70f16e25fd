// The report page in the main window: Print Preview showing what was just typed, the three kinds of
// report e-mail through the mail program (saving first where the analysis file goes with it), and the
// designer opened with the right password.

#include "ShellTestSupport.h"

#include "reports/frStandaloneCalcReport.h"
#include "support/RVXModalDriver.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QToolButton>

namespace {

// Gathers the text of every laid-out item with the given element name, in the order ItemsOf yields
// them, so a test can compare what Print Preview placed on the pages with what was typed or
// loaded.
QStringList TextsOf(const TRVXReportPages& iPages, const QString& iElement)
{
    QStringList texts;
    for (const TRVXPageItem& item : iPages.ItemsOf(iElement))
        texts << item.Text;
    return texts;
}

// Runs pdftotext with "-" as its output, which sends the extracted text to standard output, and
// waits up to 30000 ms; if the program cannot start or does not finish, the output read back may
// be empty and the caller's contains() check fails.
QString PdfText(const QString& iPdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {iPdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A mail program that keeps the arguments it was given, one to a line ending in NUL.
class TMailCapture
{
public:
    // The script truncates the capture file with ": >" and then appends each argument followed by
    // a NUL byte, so arguments that hold newlines, such as the mail body, come back intact; the
    // constructor writes only the script, never the capture file.
    explicit TMailCapture(const QString& iFolder)
        : fCapture(iFolder + QStringLiteral("/mail-arguments")), fCommand(iFolder + QStringLiteral("/capture-mail"))
    {
        WriteBytes(fCommand, "#!/bin/sh\n: > \"" + fCapture.toLocal8Bit() +
                                 "\"; for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"" + fCapture.toLocal8Bit() +
                                 "\"; done\n");
        // Adds owner execute to the existing permissions so the window can run the script as its
        // mail program.
        QFile::setPermissions(fCommand, QFile::permissions(fCommand) | QFileDevice::ExeOwner);
        SetMailCommand(fCommand);
    }
    // Clears the mail command so the setting does not outlive this object.
    ~TMailCapture() { SetMailCommand({}); }

    // The capture file appears only once the script has run, so its existence means the window
    // handed the message to the mail program.
    bool Sent() const { return QFile::exists(fCapture); }
    QStringList Arguments() const
    {
        // Every argument ends in NUL, so the split leaves one empty element at the end; for
        // "a\0b\0" it gives "a", "b", "", and removeLast drops the "".
        QStringList arguments = QString::fromUtf8(ReadBytes(fCapture)).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }
    QStringList Attachments() const
    {
        QStringList files;
        const QStringList arguments = Arguments();
        // Stops one short of the end so a value always follows "--attach"; a trailing "--attach"
        // with nothing after it is skipped.
        for (int i = 0; i + 1 < arguments.size(); ++i)
            if (arguments.at(i) == u"--attach")
                files << arguments.at(i + 1);
        return files;
    }

private:
    QString fCapture;
    QString fCommand;
};

void EmailFromReport(TShopwiseQuickCalcForm& ioForm, const QString& iKind)
{
    // The email menu is looked up by object name and used without a null check, so it must exist;
    // an iKind that matches no action text triggers nothing.
    auto* menu = ioForm.ReportFrame()->findChild<QMenu*>(QStringLiteral("mnuEmail"));
    for (QAction* action : menu->actions())
        if (action->text() == iKind)
            action->trigger();
}

} // namespace

class TestReportPage : public TShellTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The notes are typed and printed without saving, so the preview must be built from the live
    // analysis and not from the file on disk.
    void printPreviewShowsWhatWasJustTyped()
    {
        const QString file = Work(QStringLiteral("corner.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("2 Corner Street"));
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        QCOMPARE(ShownPage(&form), QStringLiteral("tsAnalysis"));
        auto* notes = FindNamed<QPlainTextEdit>(form.ShopwiseFrame(), "memNotes");
        notes->setFocus();
        TypeInto(notes, "Corner unit with return frontage");
        Trigger(&form, "actPrint");
        // The switch to the report page completes asynchronously; QTRY_VERIFY keeps polling until
        // it finishes before the pages are read.
        QTRY_VERIFY(!form.SwitchingViews());
        const TRVXReportPages& pages = form.ReportFrame()->Pages();
        QCOMPARE(TextsOf(pages, "dbmemNotes"), QStringList{"Corner unit with return frontage"});
        QCOMPARE(TextsOf(pages, "dbAddress"), QStringList{"2 Corner Street"});
        QCOMPARE(TextsOf(pages, "dbZonesValue"), QStringList{"£27,500"});
        // The report's PDF name comes from the analysis file: corner.rvxacc in the work folder
        // gives corner.pdf beside it.
        QCOMPARE(form.ReportFrame()->CurrentFileName(), Work(QStringLiteral("corner.pdf")));
        // While the report page is shown, the way back is enabled and Print itself is disabled.
        QVERIFY(FindNamed<QAction>(&form, "actBackToRecord")->isEnabled());
        QVERIFY(!FindNamed<QAction>(&form, "actPrint")->isEnabled());
    }

    // Showing the report alone must leave the window unmodified; only picking another template
    // marks it changed.
    void choosingATemplateMarksTheAnalysisChanged()
    {
        const QString file = Work(QStringLiteral("corner.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("2 Corner Street"));
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());
        QVERIFY(!form.isWindowModified());
        const QString before = form.ReportFrame()->ShownTemplateCode();
        ClickOn(FindNamed<QToolButton>(form.ReportFrame(), "btnNextTemplate"));
        QVERIFY(form.ReportFrame()->ShownTemplateCode() != before);
        // The title's mark agrees with the question Quit is about to ask.
        QVERIFY(form.isWindowModified());
        // The window's title mark and the analysis's own Modified flag must agree, since Quit asks
        // about the latter.
        QVERIFY(form.AccList()->Modified());
    }

    // Expected attachment names in the order they are passed; Just PDF names its PDF after the
    // address rather than the analysis file.
    void emailOfEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("attachments");
        QTest::newRow("data and PDF") << "Data and PDF" << QStringList{"shop.pdf", "shop.rvxacc"};
        QTest::newRow("just PDF") << "Just PDF" << QStringList{"Analysis - 3KingSt.pdf"};
        QTest::newRow("just data") << "Just Data" << QStringList{"shop.rvxacc"};
    }

    void emailOfEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, attachments);
        // Work(QString()) gives the work folder itself, so the script and its capture file sit
        // there.
        TMailCapture mail(Work(QString()));
        const QString file = Work(QStringLiteral("shop.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("3 King St"));
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());
        EmailFromReport(form, kind);
        // No dialog may appear for any kind; if one does, its texts are printed to explain the
        // failure.
        QVERIFY2(fDialogs.Asked().isEmpty(), qPrintable(fDialogs.AskedTexts().join(u'\n')));
        QVERIFY(mail.Sent());
        const QStringList arguments = mail.Arguments();
        // The first five arguments are the UTF-8 flag and the subject and body pairs; the
        // attachments follow as "--attach" pairs.
        QCOMPARE(arguments.mid(0, 5),
                 (QStringList{"--utf8", "--subject", "Rental Analysis File - 3 King St, Leeds", "--body",
                              "The rental analysis of 3 King St, Leeds.\n\nCreated with the RVX Shopwise - " +
                                  DefaultHomePageAddress()}));
        QStringList names;
        // Each attached path must still exist once the mail program has returned, and only the
        // file names are compared against the data row.
        for (const QString& path : mail.Attachments()) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
            names << QFileInfo(path).fileName();
        }
        QCOMPARE(names, attachments);
        // For Just PDF the PDF is written to the temporary folder; a '/' is appended to the path
        // before comparing with TempFolder().
        if (kind == u"Just PDF")
            QCOMPARE(QFileInfo(mail.Attachments().first()).path() + u'/', TempFolder());
        // Each PDF attachment must be a real PDF whose extracted text holds the report title, not
        // just a file with the right name.
        for (const QString& path : mail.Attachments())
            if (path.endsWith(u".pdf"))
                QVERIFY(PdfText(path).contains("Rental Analysis Report"));
    }

    // "Data and PDF" beside a PDF the user made earlier asks before replacing it: No sends a PDF of the
    // message's own and leaves theirs as it was; Cancel sends nothing.
    void emailAsksBeforeReplacingAnEarlierPdf_data()
    {
        // The answer is stored as an int in the data column and cast back to TRVXAnswer before it
        // is queued.
        QTest::addColumn<int>("answer");
        QTest::newRow("no: a PDF of its own") << int(TRVXAnswer::No);
        QTest::newRow("cancel") << int(TRVXAnswer::Cancel);
    }

    void emailAsksBeforeReplacingAnEarlierPdf()
    {
        QFETCH(int, answer);
        TMailCapture mail(Work(QString()));
        const QString file = Work(QStringLiteral("shop.rvxacc"));
        WriteZonedAnalysis(file, QStringLiteral("3 King St"));
        // A PDF already at the name the message would use, holding known bytes so any overwrite
        // can be detected.
        WriteBytes(Work(QStringLiteral("shop.pdf")), "the user's own PDF");
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());
        fDialogs.Answer(static_cast<TRVXAnswer>(answer));
        EmailFromReport(form, "Data and PDF");
        // Exactly one question is asked, a Yes/No/Cancel naming the existing PDF.
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNoCancel"});
        QVERIFY(fDialogs.Asked().first().Text.contains(QStringLiteral("shop.pdf is there already")));
        // The user's PDF is byte for byte unchanged under either answer.
        QCOMPARE(ReadBytes(Work(QStringLiteral("shop.pdf"))), QByteArray("the user's own PDF"));
        // No still sends the message; Cancel sends nothing.
        QCOMPARE(mail.Sent(), answer == int(TRVXAnswer::No));
        // On No, the message's own PDF is written to the temporary folder, away from the user's
        // file.
        if (mail.Sent())
            QCOMPARE(QFileInfo(mail.Attachments().first()).path() + u'/', TempFolder());
    }

    // A new analysis has no file, so Just Data must first ask where to save it.
    void justDataOnANewAnalysisSavesFirst()
    {
        TMailCapture mail(Work(QString()));
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actNewAnalysis");
        QTRY_VERIFY(!form.SwitchingViews());
        form.AccList()->AddGFAccommodation()->SetArea(250);
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());

        // An empty answer to the file dialog counts as cancelling it.
        fDialogs.Answer(QString()); // the file dialog cancelled: nothing is sent
        EmailFromReport(form, "Just Data");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        QVERIFY(!mail.Sent());

        // Clear forgets the questions recorded so far, so the second attempt is checked on its
        // own.
        fDialogs.Clear();
        const QString file = Work(QStringLiteral("New shop.rvxacc"));
        fDialogs.Answer(file);
        EmailFromReport(form, "Just Data");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        // The attachment is exactly the path the user chose in the save dialog.
        QCOMPARE(mail.Attachments(), QStringList{file});
        // ReadBack succeeding shows the file was really written before it was sent.
        QVERIFY(ReadBack(file));
        // Once the analysis has a file, the report's PDF name follows it.
        QCOMPARE(form.ReportFrame()->CurrentFileName(), Work(QStringLiteral("New shop.pdf")));
    }

    void aTenancyFileGoesAsItIs()
    {
        // The analysis of a transaction file is mailed with the whole file the window saved, never cut down
        // to the one analysis.
        TMailCapture mail(Work(QString()));
        const QString file = Work(QStringLiteral("tenancy.edacc"));
        QVERIFY(QFile::copy(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc"), file));
        // Adds owner write so the window can save to the copy, whatever permissions the copy came
        // with.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());
        EmailFromReport(form, "Data and PDF");
        // The tenancy file itself is attached, after the PDF.
        QCOMPARE(mail.Attachments().last(), file);
        // Returns 0 when the file's root is not a transaction manager, so a file cut down to a
        // single analysis fails the comparison.
        const auto analyses = [](const QString& iFile) {
            auto root = ReadBack(iFile);
            auto* manager = dynamic_cast<TRVXAccTransactionManager*>(root.get());
            return manager ? manager->NumberOfAnalyses() : 0;
        };
        QCOMPARE(analyses(file), analyses(QStringLiteral(RVX_FIXTURES_DIR "/tenancy.edacc")));
        // The fixture must hold more than one analysis; with only one, a cut-down file could not
        // be told apart from a whole one.
        QVERIFY(analyses(file) > 1);
    }

    // A mail program that refuses the message is reported with its own words and how to name another;
    // the user may then see the files in the file manager, to attach them by hand.
    void aMailProgramThatFailsIsReported()
    {
        // Records the URLs the window asks the desktop to open, so the test can check which folder
        // was shown.
        TUrlRecorder opened;
        const QString command = Work(QStringLiteral("failing-mail"));
        // The script writes a message to stderr and exits with code 3, both of which the report to
        // the user must quote.
        WriteBytes(command, "#!/bin/sh\necho 'no mail account is set up' >&2\nexit 3\n");
        QFile::setPermissions(command, QFile::permissions(command) | QFileDevice::ExeOwner);
        SetMailCommand(command);
        const QString file = Work(QStringLiteral("shop.rvxacc"));
        WriteZonedAnalysis(file);
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        Trigger(&form, "actPrint");
        QTRY_VERIFY(!form.SwitchingViews());
        // Yes answers the offer to show the PDF in the file manager.
        fDialogs.Answer(TRVXAnswer::Yes);
        EmailFromReport(form, "Data and PDF");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ConfirmYesNo"});
        QVERIFY2(fDialogs.Asked().first().Text.contains("exit code 3"), qPrintable(fDialogs.Asked().first().Text));
        QVERIFY(fDialogs.Asked().first().Text.contains("no mail account is set up"));
        QVERIFY(fDialogs.Asked().first().Text.endsWith(
            "Show shop.pdf in the file manager, to attach it to a message yourself?"));
        // The folder holding shop.pdf is opened, not the file itself.
        QCOMPARE(opened.Opened,
                 QList<QUrl>{QUrl::fromLocalFile(QFileInfo(Work(QStringLiteral("shop.pdf"))).absolutePath())});
        // The files written for the message stay.
        QVERIFY(QFile::exists(Work(QStringLiteral("shop.pdf"))));
        // Resets the mail command by hand, since this test uses no TMailCapture to do it.
        SetMailCommand({});
    }

    // Export to Excel offers a workbook named after the address in the Export folder, through a save dialog
    // that asks before replacing a file; it writes the workbook with the model's template and opens it.
    void exportToExcelWritesTheWorkbookAndOpensIt()
    {
        TUrlRecorder opened;
        const QString file = Work(QStringLiteral("shop.rvxacc"));
        // The address holds a colon, a slash and spaces; the name expected below shows "12 High
        // St: Unit 3/4" becoming "12HighSt Unit3 4".
        WriteZonedAnalysis(file, QStringLiteral("12 High St: Unit 3/4"));
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        QVERIFY(FindNamed<QAction>(&form, "actXLS")->isEnabled());
        const QString offered = BaseFolder() + QStringLiteral("Export/Analysis - 12HighSt Unit3 4.xlsx");
        fDialogs.Answer(offered);
        Trigger(&form, "actXLS");
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"ChooseFileToSave"});
        // Detail carries the path the save dialog offers.
        QCOMPARE(fDialogs.Asked().first().Detail, offered);
        QVERIFY(fDialogs.Asked().first().ConfirmsOverwrite);
        QVERIFY(QFile::exists(offered));
        QCOMPARE(opened.Opened, QList<QUrl>{QUrl::fromLocalFile(offered)});
        // Exporting a zoned model places ZoneATemplate.xlsx in the templates folder, while the
        // overall template is not written yet.
        const QString zoned = TemplatesFolder() + QStringLiteral("ZoneATemplate.xlsx");
        QVERIFY(QFile::exists(zoned));
        QVERIFY(!QFile::exists(TemplatesFolder() + QStringLiteral("OverallTemplate.xlsx")));

        // Cancelling the dialog writes nothing.
        fDialogs.Clear();
        // With the dialog cancelled, no workbook is written and no second URL is opened, so the
        // count stays at one.
        fDialogs.Answer(QString());
        const QString elsewhere = Work(QStringLiteral("chosen.xlsx"));
        Trigger(&form, "actXLS");
        QVERIFY(!QFile::exists(elsewhere));
        QCOMPARE(opened.Opened.size(), 1);

        // The overall models export with the overall template, to the file the user chose.
        const QString store = Work(QStringLiteral("store.rvxacc"));
        {
            // Builds an overall-model analysis with no address, saved to its own file, to exercise
            // the other template and the default name.
            TRVXAccommodationList list;
            list.SetAccommodationType(accGeneric);
            list.AddAncillaryAccommodation()->SetArea(1000);
            list.SetZoneARate(12);
            TRVXObjectSaver::SaveObject(&list, store);
        }
        form.LoadAFile(store, false);
        fDialogs.Clear();
        fDialogs.Answer(elsewhere);
        Trigger(&form, "actXLS");
        // Without an address the workbook keeps the program's usual name.
        QCOMPARE(fDialogs.Asked().first().Detail, BaseFolder() + QStringLiteral("Export/RentalAnalysis.xlsx"));
        QVERIFY(QFile::exists(elsewhere));
        QVERIFY(QFile::exists(TemplatesFolder() + QStringLiteral("OverallTemplate.xlsx")));

        // A template that cannot be used is named in a message, and the last workbook stays.
        const QByteArray earlier = ReadBytes(offered);
        WriteBytes(zoned, "edited into something that is no workbook");
        form.LoadAFile(file, false);
        fDialogs.Clear();
        fDialogs.Answer(offered);
        Trigger(&form, "actXLS");
        QCOMPARE(fDialogs.AskedKinds().last(), QStringLiteral("ShowError"));
        QVERIFY2(fDialogs.Asked().last().Text.contains(QStringLiteral("ZoneATemplate.xlsx")),
                 qPrintable(fDialogs.Asked().last().Text));
        QCOMPARE(ReadBytes(offered), earlier);
        // The broken template is reported but left in place as it is, not written over.
        QCOMPARE(ReadBytes(zoned), QByteArray("edited into something that is no workbook"));

        // A workbook the user may not write is refused with its name, and stays as it was.
        QFile::remove(zoned);
        // Only read permissions remain, so the window cannot write the workbook.
        QVERIFY(QFile::setPermissions(offered, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        fDialogs.Clear();
        fDialogs.Answer(offered);
        Trigger(&form, "actXLS");
        QCOMPARE(fDialogs.AskedKinds().last(), QStringLiteral("ShowError"));
        QVERIFY2(fDialogs.Asked().last().Text.contains(QStringLiteral("read-only")),
                 qPrintable(fDialogs.Asked().last().Text));
        QCOMPARE(ReadBytes(offered), earlier);
    }

    void theRightPasswordOpensTheDesigner()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Print Preview from the start page shows the report page, not an unchanged start page.
        QCOMPARE(ShownPage(&form), QStringLiteral("tsGettingStarted"));
        // Print Preview from the start page must switch to the report page, not leave the start
        // page showing.
        ClickOn(FindNamed<QToolButton>(&form, "btnPrintPreview"));
        QTRY_VERIFY(!form.SwitchingViews());
        QCOMPARE(ShownPage(&form), QStringLiteral("tsAnalysis"));
        QVERIFY(UserCanSee(form.ReportFrame()));
        // Queues the password that the designer's prompt will receive.
        fDialogs.Answer(QStringLiteral("marble"));
        QString title;
        // The driver acts on the dialog that opens modally, records its title and closes it, so
        // the click that opened it can return.
        TRVXModalDriver driver([&](QWidget* iDialog) {
            title = iDialog->windowTitle();
            iDialog->close();
        });
        ClickOn(form.ReportFrame()->findChild<QToolButton*>(QStringLiteral("btnDesign")));
        QVERIFY(driver.Acted());
        QCOMPARE(title, QStringLiteral("Report Designer - 1. Zoned"));
        // Exactly one password question is asked before the designer opens.
        QCOMPARE(fDialogs.AskedKinds(), QStringList{"AskForPassword"});
        // After the designer closes, the report still has exactly one page.
        QCOMPARE(form.ReportFrame()->Pages().Pages.size(), 1);
    }
};

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
