// The notes viewer and the fit-out guidance, driven under the offscreen platform.

#include "calculator/fmNotesViewer.h"
#include "calculator/frFitOutExplain.h"
#include "support/RVXModalDriver.h"
#include "support/RVXUserInput.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

class TestNotesAndGuidance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A UK English default locale is set once before any test, so any locale-dependent formatting
    // in the forms is the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void notesViewerKeepsEditsOnlyOnOK_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK replaces") << "Rent agreed."
                                     << "btnOK"
                                     << "Rent agreed. Tenant pays VAT.";
        // Closing by the close box or by Escape must leave the caller's string equal to the notes
        // passed in, with the typed text dropped.
        QTest::newRow("close box keeps") << "Rent agreed."
                                         << "close"
                                         << "Rent agreed.";
        QTest::newRow("escape keeps") << "Rent agreed."
                                      << "escape"
                                      << "Rent agreed.";
        // A note with CR LF line ends must come back after an OK edit with CR LF intact.
        QTest::newRow("OK keeps CR LF line ends") << "Line one\r\nRent agreed."
                                                  << "btnOK"
                                                  << "Line one\r\nRent agreed. Tenant pays VAT.";
    }
    void notesViewerKeepsEditsOnlyOnOK()
    {
        QFETCH(QString, notes);
        QFETCH(QString, close);
        QFETCH(QString, expected);
        QString title;
        // This starts true, so the final check fails if the callback never ran to read the button.
        bool printShown = true;
        QSize size;
        // Title, size and the print button are captured inside the callback because they can only
        // be read while the dialog exists.
        TRVXModalDriver drive([&](QWidget* iDialog) {
            title = iDialog->windowTitle();
            size = iDialog->size();
            printShown = iDialog->findChild<QPushButton*>("btnPrint")->isVisible();
            auto* memo = iDialog->findChild<QPlainTextEdit*>("memNotes");
            // Moving to the end makes the typing append, so "Rent agreed." becomes "Rent agreed.
            // Tenant pays VAT.".
            memo->moveCursor(QTextCursor::End);
            TypeInto(memo, " Tenant pays VAT.");
            if (close == "btnOK")
                ClickAt(iDialog->findChild<QPushButton*>("btnOK"));
            else if (close == "escape")
                PressKey(memo, Qt::Key_Escape);
            else
                iDialog->close();
        });
        // The preset is not what any row expects, so every row, including the cancelled ones,
        // proves the viewer writes result back itself: the original notes when cancelled, the
        // edited text on OK.
        QString result = "untouched";
        TNotesViewerForm::DisplayNotesViewerNonDB(notes, result);
        QVERIFY(drive.Acted() && !drive.TimedOut());
        QCOMPARE(result, expected);
        QCOMPARE(title, "Notes Viewer");
        QCOMPARE(size, QSize(805, 493));
        QVERIFY(!printShown);
    }

    void exampleFiguresComeFromTheModel_data()
    {
        QTest::addColumn<bool>("isExplicit");
        QTest::addColumn<double>("rentFreeMonths");
        QTest::addColumn<double>("rentFreeValue");
        QTest::addColumn<double>("fitOutMonths");
        QTest::addColumn<double>("fitOutMonthsValue");
        // Both rows reach the same net rent. Implicit: 100000 − 15000 = 85000. Explicit: 100000 −
        // 20000 + 5000 = 85000. Either way the Zone A rate is 85 against 100 without incentives.
        QTest::newRow("implicit") << false << 9.0 << 15000.0 << 3.0 << 0.0;
        QTest::newRow("explicit") << true << 12.0 << 20000.0 << 3.0 << -5000.0;
    }
    void exampleFiguresComeFromTheModel()
    {
        QFETCH(bool, isExplicit);
        QFETCH(double, rentFreeMonths);
        QFETCH(double, rentFreeValue);
        QFETCH(double, fitOutMonths);
        QFETCH(double, fitOutMonthsValue);
        const TFitOutExample example = MakeFitOutExample(isExplicit);
        QCOMPARE(example.Explicit, isExplicit);
        QCOMPARE(example.RentFreeMonths, rentFreeMonths);
        QCOMPARE(example.RentFreeValue, rentFreeValue);
        QCOMPARE(example.FitOutMonths, fitOutMonths);
        QCOMPARE(example.FitOutMonthsValue, fitOutMonthsValue);
        QCOMPARE(example.FitOutAllowanceValue, 0.0);
        QCOMPARE(example.CapitalContributionValue, 0.0);
        QCOMPARE(example.RentSay, 100000.0);
        QCOMPARE(example.Total, 100000.0);
        QCOMPARE(example.NetEffectiveRent, 85000.0);
        QCOMPARE(example.ZoneARate, 85.0);
        QCOMPARE(example.ZoneARateNoIncentives, 100.0);
    }

    // Title, size and text are checked before showing. The picture heights are checked only after
    // the form is exposed, once layout has sized them.
    void guidanceLayout()
    {
        TExplainFitOutForm form;
        QCOMPARE(form.windowTitle(), "Rent Free and Fit Out Allowances Explained");
        QCOMPARE(form.size(), QSize(645, 830));
        auto* text = form.findChild<QTextEdit*>("memExplanation");
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(text->height(), 230);
        QCOMPARE(text->frameShape(), QFrame::NoFrame);
        const QStringList lines = text->toPlainText().split('\n');
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.at(0), "For most cases where there is a rent free period, the industry standard is to assume 3 "
                              "months is ");
        QCOMPARE(lines.at(2), QString());
        QCOMPARE(lines.at(8), "Period\". You can now adjust the Fit Out Allowance period. ");
        QCOMPARE(lines.at(12), "as you can see below.");
        QCOMPARE(form.findChild<QLabel*>("lblImplicit")->text(), "Implicit 3 months - default");
        QCOMPARE(form.findChild<QLabel*>("lblExplicit")->text(), "Explicit 3 months");
        auto* implicitPicture = form.findChild<TFitOutPicture*>("imgImplicit");
        auto* explicitPicture = form.findChild<TFitOutPicture*>("imgExplicit");
        QVERIFY(implicitPicture && explicitPicture);
        QVERIFY(!implicitPicture->Example().Explicit);
        QVERIFY(explicitPicture->Example().Explicit);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(implicitPicture->height(), 248);
        QCOMPARE(explicitPicture->height(), 248);
        QVERIFY(implicitPicture->geometry().bottom() < explicitPicture->geometry().top());
        // A non-null grab means the picture had a non-zero size when shown.
        QVERIFY(!implicitPicture->grab().isNull());
    }

    void guidanceClosesWithOK()
    {
        // The callback only presses OK, and the test passes when ShowExplanation returns and the
        // driver reports it acted in time.
        TRVXModalDriver drive([](QWidget* iDialog) { ClickAt(iDialog->findChild<QPushButton*>("btnOK")); });
        TExplainFitOutForm::ShowExplanation();
        QVERIFY(drive.Acted() && !drive.TimedOut());
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed for the Q_OBJECT class declared in
// this .cpp file.
QTEST_MAIN(TestNotesAndGuidance)
#include "tst_notesandguidance.moc"
