// The wizard from the main window: the new analysis built from the counts chosen, exactly as the
// calculator's own buttons build it, a template chosen instead, and the ways the build stops.

#include "ShellTestSupport.h"

#include "calculator/RVXAccomScrollBox.h"
#include "calculator/frAccomDataFrame.h"
#include "support/RVXModalDriver.h"
#include "support/RVXRowNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Looks the button up by object name under the given parent and clicks it, doing nothing if no
// such button exists; the x offset is 8 for a button 100 wide and 5 for one 10 wide.
void Click(const QObject* iParent, const QString& iButton)
{
    // Near the left edge: a radio button takes clicks on its circle and caption, not beyond them.
    if (auto* button = FindNamed<QAbstractButton>(iParent, iButton))
        ClickAt(button, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

// Reads the tick state of a check box found by object name inside the calculator frame.
bool Ticked(const TShopwiseQuickCalcForm& iForm, const char* iBox)
{
    return FindNamed<QCheckBox>(iForm.ShopwiseFrame(), QLatin1String(iBox))->isChecked();
}

// Counts the row frames a scroll box in the calculator frame holds, which is what the screen shows
// for each list.
int Rows(const TShopwiseQuickCalcForm& iForm, const char* iBox)
{
    return FindNamed<TRVXAccomScrollBox>(iForm.ShopwiseFrame(), QLatin1String(iBox))->FrameCount();
}

// Opens the wizard (from the getting-started page when it shows, else from the tool bar) and presses the
// given buttons, then "Enter analysis details...".
void RunWizard(TShopwiseQuickCalcForm& ioForm, const QStringList& iButtons)
{
    // Runs on the wizard dialog and presses the buttons in list order, so a later choice can
    // override an earlier one, as the offices row relies on.
    TRVXModalDriver driver([iButtons](QWidget* iDialog) {
        for (const QString& button : iButtons)
            Click(iDialog, button);
        // A list holding btnCancel ends with that press; only otherwise is the wizard finished
        // with btnGetStarted.
        if (!iButtons.contains("btnCancel"))
            Click(iDialog, "btnGetStarted");
    });
    // The wizard is reached from whichever entry point the window currently offers.
    if (ShownPage(&ioForm) == u"tsGettingStarted")
        ClickAt(FindNamed<QPushButton>(&ioForm, "btnWizard"));
    else
        ClickOn(FindNamed<QToolButton>(&ioForm, "btnWizardTool"));
    // Both checks fail the test if the driver never handled a dialog or gave up waiting for one.
    QVERIFY(driver.Acted());
    QVERIFY(!driver.TimedOut());
}

} // namespace

class TestWizardBuild : public TShellTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the buttons pressed and the expected model number, zone names, GF adjustment
    // count, area names, basic area count and overall adjustment count.
    void buildsEachModel_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("zones");
        QTest::addColumn<int>("gfAdjustments");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<int>("basicAreas");
        QTest::addColumn<int>("otherAdjustments");
        // With no buttons pressed, the wizard's defaults give model 0 with a single zone named
        // Zone A.
        QTest::newRow("untouched: one zone")
            << QStringList() << 0 << QStringList{"Zone A"} << 0 << QStringList() << 0 << 0;
        // Two ancillary areas are named Basement and Ground Floor, whereas under the overall model
        // one area is named Ground Floor.
        QTest::newRow("3 zones, 2 GF adjustments, 2 ancillary, 1 overall adjustment")
            << QStringList{"btnZones3", "btnGFAdjustments2", "btnAncillary2", "btnOtherAdjustments1"} << 0
            << QStringList{"Zone A", "Zone B", "Zone C"} << 2 << QStringList{"Basement", "Ground Floor"} << 0 << 1;
        // Past the fifth zone, Remainder, each further zone is named New Zone, so seven zones end
        // with two of them.
        QTest::newRow("7 zones") << QStringList{"btnZones7"} << 0
                                 << QStringList{"Zone A",    "Zone B",   "Zone C",  "Zone D",
                                                "Remainder", "New Zone", "New Zone"}
                                 << 0 << QStringList() << 0 << 0;
        QTest::newRow("overall with one area") << QStringList{"rbKind1", "btnAncillary1"} << 1 << QStringList() << 0
                                               << QStringList{"Ground Floor"} << 0 << 0;
        QTest::newRow("food with three areas and an adjustment")
            << QStringList{"rbKind2", "btnAncillary3", "btnOtherAdjustments1"} << 2 << QStringList() << 0
            << QStringList{"Ground Floor", "First Floor", "Second Floor"} << 0 << 1;
        // Zones and GF adjustments picked before switching to offices leave no zones and no GF
        // adjustments, and the btnAncillary3 count becomes three basic areas instead of named
        // areas.
        QTest::newRow("offices with three areas, zones chosen before are dropped")
            << QStringList{"btnZones4", "btnGFAdjustments3", "rbKind3", "btnAncillary3"} << 3 << QStringList() << 0
            << QStringList() << 3 << 0;
        // For industrial, the btnAncillary2 count likewise becomes two basic areas, not named
        // areas.
        QTest::newRow("industrial with two areas and three adjustments")
            << QStringList{"rbKind4", "btnAncillary2", "btnOtherAdjustments3"} << 4 << QStringList() << 0
            << QStringList() << 2 << 3;
    }
    void buildsEachModel()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, model);
        QFETCH(QStringList, zones);
        QFETCH(int, gfAdjustments);
        QFETCH(QStringList, areas);
        QFETCH(int, basicAreas);
        QFETCH(int, otherAdjustments);
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        RunWizard(form, buttons);
        // The list and the screen are read only once the switch to the analysis view has finished.
        QTRY_VERIFY(!form.SwitchingViews());

        const TRVXAccommodationList& list = *form.AccList();
        // The model number must match the list's accommodation type and the checked radio button
        // rgModel<n>.
        QCOMPARE(int(list.AccommodationType()), model);
        QVERIFY(FindNamed<QRadioButton>(&form, QStringLiteral("rgModel%1").arg(model))->isChecked());
        QCOMPARE(ZoneNames(list), zones);
        QCOMPARE(list.NumberOfGFAdjustments(), gfAdjustments);
        QCOMPARE(AreaNames(list), areas);
        QCOMPARE(list.NumberOfBasicAccommodations(), basicAreas);
        QCOMPARE(list.NumberOfAncillaryAdjustments(), otherAdjustments);
        // The screen shows a row for each item, and the sections that hold rows are ticked open.
        QCOMPARE(Rows(form, "sbxZones"), zones.size());
        QCOMPARE(Rows(form, "sbxAncillary"), areas.size());
        QCOMPARE(Rows(form, "sbxBasicAcc"), basicAreas);
        QCOMPARE(Rows(form, "sbxAncillaryAdj"), otherAdjustments);
        QCOMPARE(Ticked(form, "chkGFAdjustments"), gfAdjustments > 0);
        QCOMPARE(Ticked(form, "chkAncAdj"), otherAdjustments > 0);
        // The ancillary tick is checked only for model 0, where the areas are listed by name.
        if (model == 0)
            QCOMPARE(Ticked(form, "chkAncillary"), !areas.isEmpty());
        QCOMPARE(FindNamed<QStackedWidget>(&form, "pcMain")->currentWidget()->objectName(), "tsAnalysis");
        // The calculator frame must be left without a height limit once the analysis is shown.
        QCOMPARE(form.ShopwiseFrame()->maximumHeight(), QWIDGETSIZE_MAX);
        // A wizard-built analysis is new, so it has no file name yet.
        QCOMPARE(form.CurrentFileName(), QString());
        // For the zoned model the focus must be inside the first zone row.
        if (model == 0) {
            TAccomDataFrame* first = FindNamed<TRVXAccomScrollBox>(form.ShopwiseFrame(), "sbxZones")->GetFrame(0);
            QVERIFY(first && first->isAncestorOf(form.focusWidget()));
        }
    }

    // "0 - Will just enter an ITZA": one zone named Ground Floor, the manual ITZA ticked and the focus in
    // the ITZA box.
    void justAnITZA()
    {
        TShopwiseQuickCalcForm form;
        QVERIFY(ShowWindow(form));
        // Zero zones together with one ancillary area gives the single Ground Floor zone, plus one
        // area named Basement.
        RunWizard(form, {"btnZones0", "btnAncillary1"});
        QTRY_VERIFY(!form.SwitchingViews());
        QCOMPARE(ZoneNames(*form.AccList()), QStringList{"Ground Floor"});
        QVERIFY(form.AccList()->ManualITZA());
        QVERIFY(FindNamed<QCheckBox>(form.ShopwiseFrame(), "chkManualITZA")->isChecked());
        QCOMPARE(form.focusWidget(), FindNamed<QWidget>(form.ShopwiseFrame(), "edITZA"));
        QCOMPARE(AreaNames(*form.AccList()), QStringList{"Basement"});
    }

    // A template chosen in the wizard opens as a double-click on the templates list would.
    void aTemplateChosenInTheWizardOpens()
    {
        // The setup opens a zoned analysis, saves it as a template through the file dialog answer,
        // then edits the address so that the wizard asks whether to save changes, which is
        // answered No.
        const QString source = Work("Corner unit.rvxacc");
        WriteZonedAnalysis(source, "Corner unit template");
        TShopwiseQuickCalcForm form(nullptr, source);
        QVERIFY(ShowWindow(form));
        fDialogs.Answer(Work("Corner unit.rvxact"));
        ClickOn(FindNamed<QPushButton>(&form, "btnAddTemplate"));
        form.AccList()->SetAddress("Changed after saving the template");
        fDialogs.Answer(TRVXAnswer::No);
        // btnZones5 is pressed before the template is clicked, and the result still has the
        // template's two GF accommodations, so the template wins over the counts.
        TRVXModalDriver driver([](QWidget* iDialog) {
            Click(iDialog, "btnZones5");
            auto* list = FindNamed<QListWidget>(iDialog, "lstTemplates");
            ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        });
        // Triggering the action reaches the wizard without depending on which button the window
        // shows.
        FindNamed<QAction>(&form, "actWizard")->trigger();
        QTRY_VERIFY(!form.SwitchingViews());
        QVERIFY(driver.Acted());
        QCOMPARE(form.AccList()->Address(), "Corner unit template");
        QCOMPARE(form.AccList()->NumberOfGFAccommodations(), 2);
        QCOMPARE(form.CurrentFileName(), QString());
        QCOMPARE(ShownTitle(form), "Shopwise Quick Calculator");
        QCOMPARE(FindNamed<QListWidget>(&form, "lstTemplates")->currentRow(), 0);
        // Exactly these two dialogs appear, in this order: the template file choice, then the save
        // question.
        QCOMPARE(fDialogs.AskedKinds(), (QStringList{"ChooseFileToSave", "ConfirmYesNoCancel"}));
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<bool>("atTheSaveQuestion");
        QTest::newRow("Cancel in the wizard") << false;
        QTest::newRow("Cancel at \"Save changes?\"") << true;
    }
    // The open analysis is edited first, so an unconfirmed change is pending when the wizard
    // starts.
    void cancellingChangesNothing()
    {
        QFETCH(bool, atTheSaveQuestion);
        const QString file = Work("Open.rvxacc");
        WriteZonedAnalysis(file, "Open street");
        TShopwiseQuickCalcForm form(nullptr, file);
        QVERIFY(ShowWindow(form));
        TRVXAccommodationList* open = form.AccList();
        open->SetAddress("Open street, edited");
        // Cancel is queued before the wizard runs, so the wizard completes and the build stops at
        // the save question.
        if (atTheSaveQuestion) {
            fDialogs.Answer(TRVXAnswer::Cancel);
            RunWizard(form, {"btnZones3"});
            QCOMPARE(fDialogs.AskedTexts(), QStringList{"Save changes?"});
        } else {
            RunWizard(form, {"btnZones3", "btnCancel"});
            QVERIFY(fDialogs.Asked().isEmpty());
        }
        // The same list object must remain in place, with the edit kept, the file name unchanged
        // and the analysis still marked as modified.
        QCOMPARE(form.AccList(), open);
        QCOMPARE(open->Address(), "Open street, edited");
        QCOMPARE(open->NumberOfGFAccommodations(), 2);
        QCOMPARE(form.CurrentFileName(), file);
        QVERIFY(open->Modified());
    }
};

// Generates the main function that runs every slot of the test class.
QTEST_MAIN(TestWizardBuild)
#include "tst_wizardbuild.moc"
