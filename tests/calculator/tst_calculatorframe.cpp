// The calculator frame driven as a user drives it, under the offscreen platform: typing, the five
// calculation behaviours, the copy and back-solve commands, section tick boxes, quick add, incentives and
// the layout of each model type.

#include "CalculatorTestSupport.h"

#include "analysis/RVXAccommodation.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "calculator/RVXAccomScrollBox.h"
#include "calculator/frShopwise.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXObjectLoader.h"
#include "support/RVXModalDriver.h"
#include "support/RVXSampleLettings.h"
#include "support/RVXScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A zoned analysis of three zones (400 A/1, 400 A/2, 400 A/4 = ITZA 700) at £50 Zone A.
void BuildThreeZones(TRVXAccommodationList& ioList)
{
    ioList.SetAccommodationType(accZoned);
    for (int i = 0; i < 3; ++i)
        ioList.AddGFAccommodation()->SetArea(400);
    ioList.SetZoneARate(50);
}

// The names of the widgets Tab visits from iStart on, a row's editors as "box[row].editor".
QStringList TabStops(QWidget& ioFrame, const char* iStart, qsizetype iCount)
{
    // The walk starts by focusing iStart with a Tab reason, so iStart itself is the first name in
    // the list and each later entry is where one Tab press lands.
    FindNamed<QWidget>(&ioFrame, iStart)->setFocus(Qt::TabFocusReason);
    // Names are gathered until iCount are in hand; if focus is lost the loop stops early, and the
    // shorter list then fails any comparison against the expected one.
    QStringList stops;
    while (stops.size() < iCount) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        QString name = focused->objectName();
        // Walks up from the focused widget and stops at the nearest TAccomDataFrame, so an editor
        // inside a row is named by its row even when it sits inside an inner container of that
        // row.
        for (QWidget* up = focused->parentWidget(); up; up = up->parentWidget()) {
            if (auto* row = qobject_cast<TAccomDataFrame*>(up)) {
                // The scroll box is taken to be three parents above the row; if that widget is not
                // a TRVXAccomScrollBox the name shows "?" and index -1, which makes the comparison
                // fail instead of passing by chance.
                auto* box = qobject_cast<TRVXAccomScrollBox*>(row->parentWidget()->parentWidget()->parentWidget());
                // For example, the weighting list in the third zone row becomes
                // "sbxZones[2].cbWeightings", the same form the expected lists in
                // tabFollowsTheScreen are built in.
                name = QStringLiteral("%1[%2].%3")
                           .arg(box ? box->objectName() : QStringLiteral("?"))
                           .arg(box ? box->IndexOfFrame(row) : -1)
                           .arg(name);
                break;
            }
        }
        stops << name;
        // The Tab key goes to the widget that has focus, so the next pass reads whatever widget
        // the frame's own tab chain moves focus to.
        PressKey(focused, Qt::Key_Tab);
    }
    return stops;
}

// Reads the text of the named child of iFrame as a QLineEdit; the name must belong to a line edit,
// and the field is compared as text, with its formatting.
QString Text(const QObject* iFrame, const char* iBox)
{
    return FindNamed<QLineEdit>(iFrame, iBox)->text();
}

} // namespace

// QTest runs each private slot as a test, and each slot ending in _data supplies the rows for the
// slot of the same name without it.
class TestCalculatorFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test and fixes the default locale to UK English, so expected strings
    // such as "£1,200" and "1,100.0" are compared under one locale rather than the machine's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Typing the Rent Say of a letting with rent free: every figure follows the value just typed, the
    // total included (it once lagged one keystroke behind, showing £1,020 instead of £1,200).
    void typedRentSayReachesEveryFigure_data()
    {
        // Both rows start from one 100 area zone at £10, so the rows alone give £1,000; the rent
        // free period is 6 months.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("total");
        // Here the rate stays at £10, so the rows still give £1,000 and the total of £1,200 is
        // that plus the £200 shown as the rent free value.
        QTest::newRow("let me decide") << int(cbDefault) << "£1,200";
        // Here the rate is solved from the typed £2,000, so the total comes out at the Rent Say
        // itself.
        QTest::newRow("rate follows the Rent Say") << int(cbRecalcZoneA) << "£2,000";
    }

    void typedRentSayReachesEveryFigure()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, total);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.AddGFAccommodation()->SetArea(100);
        list.SetZoneARate(10);
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        frame.SetCalculateBehaviour(static_cast<TCalculateBehaviour>(behaviour));
        QVERIFY(ShowActive(frame));
        // Before anything is typed the total is the rows' 100 × £10.
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£1,000");
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "2000");
        // The typed figure must reach the model as the Rent Say and as the rent the deductions are
        // taken from, not only the editor.
        QCOMPARE(list.ERVSay(), 2000.0);
        QCOMPARE(list.TargetRentForDeductions().ToDouble(), 2000.0);
        QCOMPARE(Text(&frame, "edRFValue"), "£200");
        QCOMPARE(Text(&frame, "edTotalCalcRent"), total);
        // Ties the screen to the model: the shown total must equal the model's total with
        // deductions and adjustments, formatted to whole pounds.
        QCOMPARE(Text(&frame, "edTotalCalcRent"), FormatCurrencyStyle(list.GetTotalERVDeductionsAndAdjustments(), 0));
    }

    void aRateThatCannotBeFoundIsExplained_data()
    {
        // Each row types its area over a one-zone analysis at £10 with a Rent Say of £1,000; no
        // row has zero area with the rate following the Rent Say.
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("behaviour");
        QTest::newRow("no area, by hand") << 0.0 << int(cbDefault);
        QTest::newRow("negative area, by hand") << -100.0 << int(cbDefault);
        QTest::newRow("negative area, rate follows the Rent Say") << -100.0 << int(cbRecalcZoneA);
    }
    // With no weighted area above 0 no rate gives the Rent Say: the screen says why, by hand in a message
    // and in the recalculated rate's place, and keeps the rate, so that the rows and the total still agree
    // (the rate once fell to 0 while the rows kept their rents).
    void aRateThatCannotBeFoundIsExplained()
    {
        QFETCH(double, area);
        QFETCH(int, behaviour);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.AddGFAccommodation()->SetArea(100);
        list.SetZoneARate(10);
        list.SetERVSay(1000);
        // While scope lives, dialogs the frame raises go to dialogs, so the test can read what
        // would have been shown.
        TRVXScriptedDialogs dialogs;
        TRVXDialogsScope scope(dialogs);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        frame.SetCalculateBehaviour(static_cast<TCalculateBehaviour>(behaviour));
        QVERIFY(ShowActive(frame));
        TAccomDataFrame* zone = Row(&frame, "sbxZones", 0);
        // QString::number gives "0" or "-100", typed into the first zone's area box.
        TypeOver(FindNamed<QWidget>(zone, "edZoneArea"), QString::number(area));
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "2000");
        // Only the default behaviour needs the button; with cbRecalcZoneA the Rent Say edit just
        // above is expected to start the solve by itself.
        if (behaviour == cbDefault)
            ClickOn(FindNamed<QToolButton>(&frame, "btnGetZoneA"));

        // In every row the rate stays at the £10 set before the failed solve.
        QCOMPARE(list.ZoneARate(), 10.0);
        // The row rent is area × £10 to whole units, e.g. -100 gives -1,000 and 0 gives 0, so the
        // row and the total shown below must both use the kept rate.
        const QString rowRent = FormatNumberStyle(area * 10, 0);
        QCOMPARE(FindNamed<QLineEdit>(zone, "edRent")->text(), rowRent);
        QCOMPARE(Text(&frame, "edTotalCalcRent"), FormatCurrencyStyle(area * 10, 0));
        auto* shownRate = FindNamed<QLabel>(&frame, "lblZoneAValue");
        QCOMPARE(shownRate->text(), "Cannot be worked out");
        QCOMPARE(shownRate->palette().color(QPalette::WindowText), RVXCalcColours::Warning());
        // The tooltip gives the weighted area to one decimal, e.g. the -100 area row expects
        // "-100.0" in the text.
        QVERIFY(
            shownRate->toolTip().contains("weighted area valued at the Zone A rate is " + FormatNumberStyle(area, 1)));
        // By hand, exactly one message appears and its text is the tooltip word for word; when the
        // solve runs by itself no message is raised.
        if (behaviour == cbDefault)
            QCOMPARE(dialogs.AskedTexts(), QStringList{shownRate->toolTip()});
        else
            QVERIFY(dialogs.Asked().isEmpty());

        // Once there is an area again, the rate is found and shown as usual.
        TypeOver(FindNamed<QWidget>(zone, "edZoneArea"), "200");
        if (behaviour == cbDefault)
            ClickOn(FindNamed<QToolButton>(&frame, "btnGetZoneA"));
        // Rent Say £2,000 over the new weighted area of 200 gives £10, the rate already kept, so
        // the next lines check that the label and its warning reset rather than that the rate
        // moved.
        QCOMPARE(list.ZoneARate(), 10.0);
        QCOMPARE(shownRate->text(), "£10.00");
        QVERIFY(shownRate->toolTip().isEmpty());
        // Back to normal: the label's text colour is compared with the application palette's, not
        // with the warning colour.
        QCOMPARE(shownRate->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
    }

    void rowsMarkAnAreaBelowZeroAndAMissingWeighting_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("hint");
        // Both hints are compared exactly, so any change of wording must be made here too.
        const QString negative = "An area cannot be below 0: enter the area as a positive figure.";
        const QString noWeighting = "A/0 is not a weighting: choose this row's weighting from the list.";
        QTest::newRow("zone area") << "sbxZones"
                                   << "edZoneArea"
                                   << "-100"
                                   << "100" << negative;
        // Typing "0" into the weighting list picks the A/0 weighting; "2" is a valid one.
        QTest::newRow("zone weighting") << "sbxZones"
                                        << "cbWeightings"
                                        << "0"
                                        << "2" << noWeighting;
        // The ancillary rows use a different area editor name but share the weighting editor name
        // cbWeightings with the zone rows.
        QTest::newRow("ancillary area") << "sbxAncillary"
                                        << "edAncillaryArea"
                                        << "-5"
                                        << "5" << negative;
        QTest::newRow("ancillary weighting") << "sbxAncillary"
                                             << "cbWeightings"
                                             << "0"
                                             << "10" << noWeighting;
    }
    // A negative area and an A/0 weighting are marked on their row in red, with a hint, until put right.
    void rowsMarkAnAreaBelowZeroAndAMissingWeighting()
    {
        QFETCH(QString, box);
        QFETCH(QString, editor);
        QFETCH(QString, wrong);
        QFETCH(QString, right);
        QFETCH(QString, hint);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        // One ancillary row is added so that row 0 of sbxAncillary exists for the ancillary cases.
        list.AddAncillaryAccommodation()->SetArea(100);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // The editor is looked up inside row 0 of the named box, so the shared name cbWeightings
        // finds the right row's list.
        auto* edit = FindNamed<QWidget>(Row(&frame, box, 0), editor);
        // Before any bad value the editor uses the normal text colour.
        QCOMPARE(edit->palette().color(QPalette::Text), RVXCalcColours::WindowTextColour());
        TypeOver(edit, wrong);
        QCOMPARE(edit->palette().color(QPalette::Text), RVXCalcColours::Warning());
        QCOMPARE(edit->toolTip(), hint);
        // Typing a valid value must clear both the red and the hint, not only one of them.
        TypeOver(edit, right);
        QCOMPARE(edit->palette().color(QPalette::Text), RVXCalcColours::WindowTextColour());
        QVERIFY(edit->toolTip().isEmpty());
    }

    // Tab follows the screen: each section's controls, its rows one by one, its footer; then the
    // incentives, then the Rent Say (once the rows came after everything else, and the containers of the
    // rows were stops of their own). A row added later takes its place in the order.
    void tabFollowsTheScreen()
    {
        // The example is loaded as its root object; the cast below fails the test if that root is
        // not an accommodation list.
        std::unique_ptr<TRVXSaveableObject> root = LoadExample("high-street-shop.rvxacc");
        auto* list = dynamic_cast<TRVXAccommodationList*>(root.get());
        QVERIFY(list);
        TShopwiseFrame frame;
        frame.SetAccList(list);
        QVERIFY(ShowActive(frame));
        // The order is read only after the timer named tmrTabOrder has stopped; the same wait
        // follows the row added further down.
        QTRY_VERIFY(!FindNamed<QTimer>(&frame, "tmrTabOrder")->isActive());
        const QStringList zone{"edZoneName", "edZoneArea", "cbWeightings"};
        const QStringList adjustment{"edAdjDescription", "cbxAppliesTo", "cbxBasis", "edAdjustmentPercentage"};
        const QStringList area{"edAncillaryName", "edAncillaryArea", "edUse", "cbWeightings", "chkDontUseZoneA"};
        // Builds row names in TabStops' form, all editors of row 0, then of row 1, and so on.
        const auto rows = [](const QString& iBox, int iCount, const QStringList& iEditors) {
            QStringList names;
            for (int row = 0; row < iCount; ++row)
                for (const QString& editor : iEditors)
                    names << QStringLiteral("%1[%2].%3").arg(iBox).arg(row).arg(editor);
            return names;
        };
        // The counts passed to rows (4 zones, 2 ground floor adjustments, 2 ancillary areas, 1
        // other income, 1 ancillary adjustment) must match the rows saved in
        // high-street-shop.rvxacc.
        const QStringList expected =
            QStringList{"edZoneARate", "btnAddZone", "btnRemoveZone"} + rows("sbxZones", 4, zone) +
            QStringList{"chkManualITZA", "chkGFAdjustments", "btnAddAdjustment", "btnRemoveGFAdj"} +
            rows("sbxGFAdjustments", 2, adjustment) +
            QStringList{"chkAncillary", "btnAddAncillary", "btnRemoveAncillary"} + rows("sbxAncillary", 2, area) +
            QStringList{"chkOtherIncome", "btnAddOtherIncome", "btnRemoveOtherIncome"} +
            rows("sbxOtherIncome", 1, {"edDesc", "edRent"}) +
            QStringList{"chkAncAdj", "btnAddAncAdj", "btnRemoveAncAdj"} + rows("sbxAncillaryAdj", 1, adjustment) +
            QStringList{"chkFitOutExplicit",
                        "btnFitOutHelp",
                        "edRentFree",
                        "edCapitalContribution",
                        "edDiscountRate",
                        "edAmortisePeriod",
                        "btn3y",
                        "btn5y",
                        "btn10y",
                        "btn15y",
                        "edRentSay",
                        "btnGetZoneA",
                        "chkSensitivity",
                        "chkBothUnits",
                        "memNotes",
                        "btnViewNotes",
                        "edZoneARate"};
        // Asking for exactly expected.size() stops means one Tab press per expected name, the last
        // one wrapping round.
        QCOMPARE(TabStops(frame, "edZoneARate", expected.size()), expected);

        // Adds a fifth zone row to the four loaded ones.
        FindNamed<QAction>(&frame, "actAddZone")->trigger();
        QTRY_VERIFY(!FindNamed<QTimer>(&frame, "tmrTabOrder")->isActive());
        // 3 + 5 × 3 + 2 = 20 stops: the three controls above the zones, five zones of three
        // editors each, then the two ticks after them.
        const QStringList afterAdding = TabStops(frame, "edZoneARate", 3 + 5 * 3 + 2);
        // mid(3 + 4 × 3) = mid(15) skips the header controls and the first four zones, leaving the
        // new fifth zone's three editors followed by the two ticks, so the new row must sit
        // between the zones and the footer.
        QCOMPARE(afterAdding.mid(3 + 4 * 3),
                 (rows("sbxZones", 5, zone).mid(4 * 3) + QStringList{"chkManualITZA", "chkGFAdjustments"}));
    }

    void typingAnAreaRefreshesEveryTotal()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Three 400 areas weighted to 400 + 200 + 100 give ITZA 700.0, and 700 × £50 gives
        // £35,000.
        QCOMPARE(Text(&frame, "edITZA"), "700.0");
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£35,000");

        TAccomDataFrame* zoneB = Row(&frame, "sbxZones", 1);
        // Zone B's area goes from 400 to 1,200.
        TypeOver(FindNamed<QWidget>(zoneB, "edZoneArea"), "1200");
        QCOMPARE(list.GFAccommodation(1)->Area(), 1200.0);
        // Zone B is weighted A/2: 1,200 / 2 = 600.0, and 600 × £50 = 30,000.
        QCOMPARE(FindNamed<QLineEdit>(zoneB, "edWeightedArea")->text(), "600.0");
        QCOMPARE(FindNamed<QLineEdit>(zoneB, "edRent")->text(), "30,000");
        // ITZA becomes 400 + 600 + 100 = 1,100.0 and GIA 400 + 1,200 + 400 = 2,000.
        QCOMPARE(Text(&frame, "edITZA"), "1,100.0");
        QCOMPARE(Text(&frame, "edGIA"), "2,000");
        // 1,100 × £50 = £55,000; with no incentives the total and the net effective rent equal the
        // ground floor rent.
        QCOMPARE(Text(&frame, "edTotalGFRent"), "£55,000");
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£55,000");
        QCOMPARE(Text(&frame, "edNetEffectiveRent"), "£55,000");
        // An edit made on the screen must mark the analysis as changed.
        QVERIFY(list.Modified());
    }

    void behaviourLocksItsEditor_data()
    {
        // Each row names the behaviour, which of the two editors it makes read-only and the menu
        // action that selects it.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("rateLocked");
        QTest::addColumn<bool>("rentSayLocked");
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("default") << int(cbDefault) << false << false << "actBehaviourDefault";
        QTest::newRow("rate follows") << int(cbRecalcZoneA) << true << false << "actBehaviourRecalcZoneA";
        // All three Rent Say behaviours lock the Rent Say box and leave the rate open.
        QTest::newRow("Rent Say exact") << int(cbRecalcRentSayExact) << false << true << "actBehaviourRentSayExact";
        QTest::newRow("Rent Say 500") << int(cbRecalcRentSay500) << false << true << "actBehaviourRentSay500";
        QTest::newRow("Rent Say 1000") << int(cbRecalcRentSay1000) << false << true << "actBehaviourRentSay1000";
    }
    void behaviourLocksItsEditor()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, rateLocked);
        QFETCH(bool, rentSayLocked);
        QFETCH(QString, menuItem);
        // No analysis is attached: the behaviour menu and the locks are checked on an empty frame.
        TShopwiseFrame frame;
        QVERIFY(ShowActive(frame));
        FindNamed<QAction>(&frame, menuItem)->trigger(); // the behaviour menu of the rate editor and Rent Say
        // Triggering the action alone sets the frame's behaviour.
        QCOMPARE(int(frame.CalculateBehaviour()), behaviour);
        auto* rate = FindNamed<QLineEdit>(&frame, "edZoneARate");
        auto* rentSay = FindNamed<QLineEdit>(&frame, "edRentSay");
        QCOMPARE(rate->isReadOnly(), rateLocked);
        // The padlock image is shown exactly when its editor is read-only.
        QCOMPARE(FindNamed<QLabel>(&frame, "imgZoneALock")->isVisible(), rateLocked);
        QCOMPARE(rentSay->isReadOnly(), rentSayLocked);
        QCOMPARE(FindNamed<QLabel>(&frame, "imgRentSayLocked")->isVisible(), rentSayLocked);
        // A locked Rent Say is greyed with the button face colour; otherwise it has the window
        // colour.
        QCOMPARE(rentSay->palette().color(QPalette::Base),
                 rentSayLocked ? RVXCalcColours::ButtonFaceColour() : RVXCalcColours::WindowColour());
        // The padlock's tooltip is fixed in every row, whether or not the padlock is shown.
        QCOMPARE(FindNamed<QLabel>(&frame, "imgZoneALock")->toolTip(),
                 "Zone A Rate currently locked - change the calculation behaviour to unlock");
        // The selected menu action shows as checked.
        QVERIFY(FindNamed<QAction>(&frame, menuItem)->isChecked());
    }

    void rentSayFollowsEveryAreaEditByTheCopyRule_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("area");
        QTest::addColumn<double>("rentSay");
        // Zone B's rent is area x 25; the other two zones give 25,000.
        QTest::newRow("500: 42,250 rounds down") << int(cbRecalcRentSay500) << "690" << 42000.0;
        // 692 × 25 = 17,300 gives 42,300; 84.6 + 0.49 = 85.09, cut to 85, so 42,500.
        QTest::newRow("500: 42,300 rounds up") << int(cbRecalcRentSay500) << "692" << 42500.0;
        // 700 × 25 = 17,500 gives 42,500; 42.5 + 0.49 = 42.99, cut to 42, so 42,000.
        QTest::newRow("1000: 42,500 rounds down") << int(cbRecalcRentSay1000) << "700" << 42000.0;
        // 704 × 25 = 17,600 gives 42,600; 42.6 + 0.49 = 43.09, cut to 43, so 43,000.
        QTest::newRow("1000: 42,600 rounds up") << int(cbRecalcRentSay1000) << "704" << 43000.0;
        // 693.84 × 25 = 17,346, so the exact copy gives 42,346.
        QTest::newRow("exact") << int(cbRecalcRentSayExact) << "693.84" << 42346.0;
    }
    void rentSayFollowsEveryAreaEditByTheCopyRule()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, area);
        QFETCH(double, rentSay);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        // The behaviour is set before the analysis is attached.
        frame.SetCalculateBehaviour(static_cast<TCalculateBehaviour>(behaviour));
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 1), "edZoneArea"), area);
        // One area edit must carry the copied figure into the model's Rent Say, the Rent Say box
        // and the rent the deductions are taken from.
        QCOMPARE(list.ERVSay(), rentSay);
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay")->Value(), rentSay);
        QCOMPARE(list.TargetRentForDeductions(), TRVXCurrency::FromDouble(rentSay));
        // These behaviours write the Rent Say, so the rate editor must not flash and no message
        // may appear.
        QVERIFY(!frame.FlashingZoneARate());
        QVERIFY(dialogs.Asked().isEmpty());
    }

    void rateFollowsRentSayWithoutFlashing()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        // The Rent Say is typed under the default behaviour, before the switch to the rate
        // following it.
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "42000");
        FindNamed<QAction>(&frame, "actBehaviourRecalcZoneA")->trigger();

        // One area edit: the totals refresh, the rate is solved once (no solve within the solve) and the
        // rate editor does not flash.
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 2), "edZoneArea"), "800");
        // Zone C at 800 weighted A/4 gives 200, so ITZA 800 and rate 42,000 / 800 = £52.50.
        QCOMPARE(list.ZoneARate(), 42000.0 / 800); // ITZA 400 + 200 + 200
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edZoneARate")->Value(), list.ZoneARate());
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£42,000");
        QVERIFY(!frame.FlashingZoneARate());
        QVERIFY(dialogs.Asked().isEmpty());
        QCOMPARE(FindNamed<QLabel>(&frame, "lblZoneAValue")->text(), "£52.50");

        // A Rent Say edit derives the rate again, still without the blinking.
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "40000");
        // 40,000 / 800 = £50.
        QCOMPARE(list.ZoneARate(), 50.0);
        QVERIFY(!frame.FlashingZoneARate());
    }

    void pressingRecalcByHandFlashesTheRateThreeTimes()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Under the default behaviour typing the Rent Say leaves the rate alone; only the button
        // below solves it.
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "70000");
        auto* rate = FindNamed<QLineEdit>(&frame, "edZoneARate");
        // Counts every tick of the flash timer from this point on.
        QSignalSpy steps(FindNamed<QTimer>(&frame, "tmrFlashZoneARate"), &QTimer::timeout);

        ClickOn(FindNamed<QToolButton>(&frame, "btnGetZoneA"));
        // 70,000 over ITZA 700 gives £100.
        QCOMPARE(list.ZoneARate(), 100.0);
        QCOMPARE(FindNamed<QLabel>(&frame, "lblZoneAValue")->text(), "£100.00");
        // The click has returned while the flash goes on, driven by a timer.
        QVERIFY(frame.FlashingZoneARate());
        // The first "on" colour is already applied when the click returns.
        QCOMPARE(rate->palette().color(QPalette::Base), RVXCalcColours::SkyBlue());
        // The 10 second limit leaves ample room for the six steps checked next.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.FlashingZoneARate(), 10000);
        QCOMPARE(steps.count(), 6); // three times on and off, 400 ms apart
        // After the last step the editor is back to the window colour.
        QCOMPARE(rate->palette().color(QPalette::Base), RVXCalcColours::WindowColour());
    }

    void copyTotalToRentSay_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("rentSay");
        // 12,250 / 500 = 24.5, plus 0.49 is 24.99, cut to 24, so 12,000; 12,300 gives 24.6 + 0.49
        // = 25.09, so 12,500.
        QTest::newRow("12,250 to nearest 500") << 12250.0 << "actCopyNearest500" << 12000.0;
        QTest::newRow("12,300 to nearest 500") << 12300.0 << "actCopyNearest500" << 12500.0;
        // 12,500 / 1,000 = 12.5 gives 12.99, so 12,000; 12,600 gives 13.09, so 13,000.
        QTest::newRow("12,500 to nearest 1000") << 12500.0 << "actCopyNearest1000" << 12000.0;
        QTest::newRow("12,600 to nearest 1000") << 12600.0 << "actCopyNearest1000" << 13000.0;
        QTest::newRow("12,346 exact") << 12346.0 << "actCopyExact" << 12346.0;
        // The button copies like the exact action, to whole pounds: 12,345.60 becomes 12,346.
        QTest::newRow("12,346 by the button") << 12346.0 << "btnCopyTotal" << 12346.0;
        QTest::newRow("12,345.60 shows 12,346") << 12345.6 << "btnCopyTotal" << 12346.0;
    }
    void copyTotalToRentSay()
    {
        QFETCH(double, total);
        QFETCH(QString, action);
        QFETCH(double, rentSay);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        // A single other income row makes the total exactly this rent, with no zones to add to it.
        list.AddOtherIncome()->SetRent(total);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // The button is a tool button on the frame; the other names are actions triggered
        // directly.
        if (action == "btnCopyTotal")
            ClickOn(FindNamed<QToolButton>(&frame, action));
        else
            FindNamed<QAction>(&frame, action)->trigger();
        QCOMPARE(list.ERVSay(), rentSay);
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay")->Value(), rentSay);
    }

    void copyRuleTruncatesAfterAddingPoint49_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        // Worked through the rule: 12,250 / 500 = 24.5, + 0.49 = 24.99, cut to 24, so 12,000;
        // 12,255 gives 24.51 + 0.49 = 25.00, so 12,500.
        QTest::newRow("fraction .50 rounds down") << 12250.0 << 500.0 << 12000.0;
        QTest::newRow("fraction .51 rounds up") << 12255.0 << 500.0 << 12500.0;
        // -12,300 / 500 = -24.6, + 0.49 = -24.11, cut toward zero to -24, so -12,000.
        QTest::newRow("negative truncates toward zero") << -12300.0 << 500.0 << -12000.0;
        QTest::newRow("zero") << 0.0 << 1000.0 << 0.0;
    }
    void copyRuleTruncatesAfterAddingPoint49()
    {
        QFETCH(double, total);
        QFETCH(double, step);
        QFETCH(double, expected);
        // CopiedRentSay is static and is called with no frame or analysis at all.
        QCOMPARE(TShopwiseFrame::CopiedRentSay(total, step), expected);
    }

    void rentSayOfZeroCannotGiveARate_data()
    {
        QTest::addColumn<bool>("automatic");
        // Both routes start with a Rent Say of 0 and the rate at £50.
        QTest::newRow("by the button") << false;
        QTest::newRow("after an edit, rate following Rent Say") << true;
    }
    void rentSayOfZeroCannotGiveARate()
    {
        QFETCH(bool, automatic);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        if (automatic) {
            frame.SetCalculateBehaviour(cbRecalcZoneA);
            // Under cbRecalcZoneA an area edit starts the solve, which meets the zero Rent Say.
            TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "5"); // one change, one message
        } else {
            ClickOn(FindNamed<QToolButton>(&frame, "btnGetZoneA"));
        }
        // Exactly one dialog, an information message, is raised in either route.
        QCOMPARE(dialogs.AskedKinds(), QStringList{"ShowInformation"});
        QCOMPARE(dialogs.AskedTexts(),
                 QStringList{"You must enter a Rent Say value in order to recalculate the Zone A Rate"});
        // The rate is left at £50 rather than solved to 0.
        QCOMPARE(list.ZoneARate(), 50.0);
        // Focus moves to the Rent Say box so that the missing figure can be typed at once.
        QCOMPARE(QApplication::focusWidget(), FindNamed<QWidget>(&frame, "edRentSay"));
        QVERIFY(!frame.FlashingZoneARate());
    }

    void rentSayAgreementColour_data()
    {
        QTest::addColumn<QString>("rentSay");
        QTest::addColumn<bool>("red");
        // Total is 35,000: 0.5 % is 175.
        QTest::newRow("equal") << "35000" << false;
        // 35,000 + 175 = 35,175 and 35,000 − 175 = 34,825 are still in agreement, so the bounds
        // are inclusive.
        QTest::newRow("0.5 % above, inclusive") << "35175" << false;
        QTest::newRow("0.5 % below, inclusive") << "34825" << false;
        // 35,210 and 34,790 are 210 away, 0.6 % of 35,000.
        QTest::newRow("0.6 % above") << "35210" << true;
        QTest::newRow("0.6 % below") << "34790" << true;
    }
    void rentSayAgreementColour()
    {
        QFETCH(QString, rentSay);
        QFETCH(bool, red);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), rentSay);
        // Disagreement is shown in plain red; agreement uses the normal window text colour.
        const QColor expected = red ? QColor(Qt::red) : RVXCalcColours::WindowTextColour();
        // The recalculate button and the Rent Say box must change colour together.
        QCOMPARE(FindNamed<QWidget>(&frame, "btnGetZoneA")->palette().color(QPalette::ButtonText), expected);
        QCOMPARE(FindNamed<QWidget>(&frame, "edRentSay")->palette().color(QPalette::Text), expected);
    }

    void otherIncomeTickAddsAndRemovesABlankRow()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        auto* tick = FindNamed<QCheckBox>(&frame, "chkOtherIncome");
        auto* box = FindNamed<TRVXAccomScrollBox>(&frame, "sbxOtherIncome");

        // Clicks near the left edge at mid height, where a user clicks the tick itself.
        ClickAt(tick, QPoint(6, tick->height() / 2));
        // Ticking adds one blank row to both the screen and the model and puts focus on its
        // description.
        QCOMPARE(box->FrameCount(), 1);
        QCOMPARE(list.NumberOfOtherIncomes(), 1);
        QCOMPARE(QApplication::focusWidget(), FindNamed<QWidget>(box->GetFrame(0), "edDesc"));
        // The caption counts the rows; the & marks the shortcut letter.
        QCOMPARE(tick->text(), "Other &Income x 1");

        // Unticking while the only row is still blank removes it from the screen and the model.
        ClickAt(tick, QPoint(6, tick->height() / 2)); // still blank
        QCOMPARE(box->FrameCount(), 0);
        QCOMPARE(list.NumberOfOtherIncomes(), 0);
        QCOMPARE(tick->text(), "Other &Income");
        // With no rows the section collapses to its 32 pixel header.
        QCOMPARE(FindNamed<QWidget>(&frame, "pnlOtherIncome")->height(), 32);

        ClickAt(tick, QPoint(6, tick->height() / 2));
        TypeOver(FindNamed<QWidget>(box->GetFrame(0), "edRent"), "2500");
        // 35,000 from the zones plus the 2,500 other income gives £37,500.
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£37,500");
        // Unticking with a filled row keeps the row and its rent in the total and only hides the
        // box.
        ClickAt(tick, QPoint(6, tick->height() / 2)); // filled: kept, hidden
        QCOMPARE(box->FrameCount(), 1);
        QCOMPARE(list.NumberOfOtherIncomes(), 1);
        QVERIFY(!box->isVisible());
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£37,500");
        QVERIFY(FindNamed<QWidget>(&frame, "edOtherIncomeTotal")->isVisible()); // in the header strip now
        QCOMPARE(Text(&frame, "edOtherIncomeTotal"), "£2,500");
        QVERIFY(dialogs.Asked().isEmpty());
    }

    void quickAddReplacesTheZones()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        // Quick add of five zones runs with no confirmation, as the empty dialog record below
        // checks.
        FindNamed<QAction>(&frame, "actInsert5Zones")->trigger();
        QStringList names;
        QStringList weightings;
        // Reads the names and weightings from the model, not from the screen.
        for (int i = 0; i < list.NumberOfGFAccommodations(); ++i) {
            names << list.GFAccommodation(i)->AccUnitName();
            weightings << QString::number(list.GFAccommodation(i)->Denominator());
        }
        // The three old zones are gone: exactly five rows remain, weighted A/1, A/2, A/4, A/8 and
        // A/12.
        QCOMPARE(names, (QStringList{"Zone A", "Zone B", "Zone C", "Zone D", "Remainder"}));
        QCOMPARE(weightings, (QStringList{"1", "2", "4", "8", "12"}));
        QCOMPARE(FindNamed<TRVXAccomScrollBox>(&frame, "sbxZones")->FrameCount(), 5);
        QVERIFY(dialogs.Asked().isEmpty());
        // The new rows carry no areas, so the total falls to £0.
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£0"); // the old zones' rent is gone
        QCOMPARE(FindNamed<QLabel>(&frame, "lblGroundFloor")->text(), "Ground Floor x 5");
        // Five rows of 28 pixels plus 62 for the rest of the section gives 202 pixels.
        QCOMPARE(FindNamed<QWidget>(&frame, "pnlZones")->height(), 5 * 28 + 62);
        TAccomDataFrame* first = Row(&frame, "sbxZones", 0);
        // Focus may be on the area editor itself or on a widget inside it.
        QVERIFY(FindNamed<QWidget>(first, "edZoneArea")->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == FindNamed<QWidget>(first, "edZoneArea"));
    }

    void addingAZoneFocusesItsArea()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Ctrl+1 pressed while the Rent Say box has focus still adds a zone, so the shortcut works
        // away from the zone rows.
        PressKey(FindNamed<QWidget>(&frame, "edRentSay"), Qt::Key_1, Qt::ControlModifier); // Ctrl+1
        QCOMPARE(list.NumberOfGFAccommodations(), 4);
        QCOMPARE(list.GFAccommodation(3)->AccUnitName(), "Zone D");
        TAccomDataFrame* row = Row(&frame, "sbxZones", 3);
        // The new row shows from the event loop with its area box focused, ready for the figure.
        QWidget* area = FindNamed<QWidget>(row, "edZoneArea");
        QTRY_VERIFY(UserCanSee(area));
        // An editor with a focus proxy hands focus to that proxy, so the proxy is what must be
        // focused.
        QTRY_COMPARE(QApplication::focusWidget(), area->focusProxy() ? area->focusProxy() : area);
        // Types into whatever has focus, checking that the figure goes straight into the new row.
        TypeInto(QApplication::focusWidget(), "250");
        QCOMPARE(list.GFAccommodation(3)->Area(), 250.0);
        // 31.3 is 250 / 8 = 31.25 at one decimal, so the added Zone D is weighted A/8.
        QCOMPARE(FindNamed<QLineEdit>(row, "edWeightedArea")->text(), "31.3");
    }

    void explicitFitOutShowsThreeAndKeepsTheStoredMonths()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetFitOutPeriodExplicit(true);
        list.SetFitOutPeriodInMonths(6);
        list.SetRentFreePeriodInMonths(12);
        list.SetERVSay(35000);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* months = FindNamed<TRVXSpinEdit>(&frame, "edFitOutMonths");
        // The explicit period shows the stored 6 months and can be edited.
        QCOMPARE(months->text(), "6");
        QVERIFY(months->isEnabled());
        QCOMPARE(Text(&frame, "edFitOutMonthsValue"), "-£3,500");

        auto* tick = FindNamed<QCheckBox>(&frame, "chkFitOutExplicit");
        // Unticking turns the explicit period off in the model.
        ClickAt(tick, QPoint(6, tick->height() / 2));
        QVERIFY(!list.FitOutPeriodExplicit());
        // The box now shows 3 and is disabled, together with the allowance editor and the months
        // label.
        QCOMPARE(months->text(), "3");
        QVERIFY(!months->isEnabled());
        QVERIFY(!FindNamed<QWidget>(&frame, "edFitOutAllowance")->isEnabled());
        QVERIFY(!FindNamed<QWidget>(&frame, "lblFitOutMonths")->isEnabled());
        // The stored 6 months are kept and only the shown figure changes; the value falls to £0.
        QCOMPARE(list.FitOutPeriodInMonths(), 6.0);
        QCOMPARE(Text(&frame, "edFitOutMonthsValue"), "£0");

        // Opened again, an analysis without an explicit period shows 3 months.
        frame.SetAccList(&list);
        QCOMPARE(FindNamed<TRVXSpinEdit>(&frame, "edFitOutMonths")->text(), "3");
        QCOMPARE(list.FitOutPeriodInMonths(), 6.0);
    }

    void copyTotalHidesWhileThereAreRentFreeMonths()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* copy = FindNamed<QWidget>(&frame, "btnCopyTotal");
        // With 6 rent free months the copy button is hidden.
        QVERIFY(!copy->isVisible());
        // Typing 0 months must reach the model and bring the button back.
        TypeOver(FindNamed<QWidget>(&frame, "edRentFree"), "0");
        QCOMPARE(list.RentFreePeriodInMonths(), 0.0);
        QVERIFY(copy->isVisible());
    }

    void amortisationButtonsSetTheMonths_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("months");
        QTest::newRow("3y") << "btn3y" << 36;
        QTest::newRow("10y") << "btn10y" << 120;
        QTest::newRow("15y") << "btn15y" << 180;
    }
    void amortisationButtonsSetTheMonths()
    {
        QFETCH(QString, button);
        QFETCH(int, months);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetCapitalContributionCurrency(36000);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // 36,000 × 12 / 60 = £7,200 a year.
        QCOMPARE(Text(&frame, "edCapContribValue"), "£7,200"); // over the 60 months of a new analysis
        ClickOn(FindNamed<QToolButton>(&frame, button));
        QCOMPARE(list.AmortisationPeriodInMonths(), months);
        // The value is spread over the new period, e.g. 36 months gives 36,000 × 12 / 36 = £12,000
        // and 180 months gives £2,400.
        QCOMPARE(Text(&frame, "edCapContribValue"), FormatCurrencyStyle(36000.0 * 12 / months, 0));
    }

    void modelTypeLaysOutTheSections_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("rateLabel");
        QTest::addColumn<QString>("recalcCaption");
        QTest::addColumn<QString>("adjustmentsCaption");
        // An empty rate label means the rate editor is hidden, and an empty recalculate caption
        // means its button is hidden.
        QTest::newRow("zoned") << int(accZoned)
                               << QStringList{"pnlZones", "pnlGFAdjustments", "pnlAncillary", "pnlOtherIncome",
                                              "pnlAncillaryAdjustments"}
                               << "Zone A Ra&te"
                               << "Re&calc. Zone A Rate"
                               << "Other Ad&justments";
        QTest::newRow("generic") << int(accGeneric)
                                 << QStringList{"pnlAncillary", "pnlOtherIncome", "pnlAncillaryAdjustments",
                                                "pnlAdditionalDetailsForOverall"}
                                 << "Overall Ra&te"
                                 << "Re&calc. Rate"
                                 << "Ad&justments";
        QTest::newRow("A3") << int(accA3)
                            << QStringList{"pnlAncillary", "pnlOtherIncome", "pnlAncillaryAdjustments",
                                           "pnlAdditionalDetailsForOverall"}
                            << "Overall Ra&te"
                            << "Re&calc. Rate"
                            << "Ad&justments";
        // Offices and industrial show no rate editor and no recalculate button.
        QTest::newRow("offices") << int(accOffices)
                                 << QStringList{"pnlBasicAcc", "pnlOtherIncome", "pnlSpecification",
                                                "pnlAncillaryAdjustments"}
                                 << QString() << QString() << "Other Ad&justments";
        QTest::newRow("industrial") << int(accIndustrial)
                                    << QStringList{"pnlBasicAcc", "pnlOtherIncome", "pnlAncillaryAdjustments"}
                                    << QString() << QString() << "Other Ad&justments";
    }
    void modelTypeLaysOutTheSections()
    {
        QFETCH(int, type);
        QFETCH(QStringList, shown);
        QFETCH(QString, rateLabel);
        QFETCH(QString, recalcCaption);
        QFETCH(QString, adjustmentsCaption);
        TRVXAccommodationList list;
        list.SetAccommodationType(static_cast<TRVXAccommodationType>(type));
        // One ancillary row lets the generic and A3 layouts show "Areas x 1" and gives a row 0 to
        // inspect.
        list.AddAncillaryAccommodation()->SetArea(100);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Every panel is checked: it must be shown exactly when its name is in the row's list, and
        // a failure reports the panel's name.
        for (const char* panel : {"pnlZones", "pnlGFAdjustments", "pnlAncillary", "pnlBasicAcc", "pnlOtherIncome",
                                  "pnlSpecification", "pnlAncillaryAdjustments", "pnlAdditionalDetailsForOverall"})
            QVERIFY2(FindNamed<QWidget>(&frame, panel)->isVisible() == shown.contains(panel), panel);
        // The summary panel shows under every model type.
        QVERIFY(FindNamed<QWidget>(&frame, "pnlSummary")->isVisible());
        auto* rate = FindNamed<QWidget>(&frame, "edZoneARate");
        QCOMPARE(rate->isVisible(), !rateLabel.isEmpty());
        if (!rateLabel.isEmpty()) {
            QCOMPARE(FindNamed<QLabel>(&frame, "lblZoneARate")->text(), rateLabel);
            // The rate editor sits in the zones panel for zoned analyses and in the areas panel
            // otherwise.
            const char* holder = type == accZoned ? "pnlZones" : "pnlAncillary";
            QVERIFY(FindNamed<QWidget>(&frame, holder)->isAncestorOf(rate));
        }
        auto* recalc = FindNamed<QToolButton>(&frame, "btnGetZoneA");
        QCOMPARE(recalc->isVisible(), !recalcCaption.isEmpty());
        if (!recalcCaption.isEmpty())
            QCOMPARE(recalc->text(), recalcCaption);
        QCOMPARE(FindNamed<QCheckBox>(&frame, "chkAncAdj")->text(), adjustmentsCaption);
        if (type == accGeneric || type == accA3) {
            // The areas are always open, counted on their label, and weighted by percentages.
            QVERIFY(!FindNamed<QWidget>(&frame, "chkAncillary")->isVisible());
            QCOMPARE(FindNamed<QLabel>(&frame, "lblAreas")->text(), "Areas x 1");
            QVERIFY(FindNamed<QWidget>(Row(&frame, "sbxAncillary", 0), "pnlPercentageWeighting")->isVisible());
            // The floor type and review clause choices show only for generic, not for A3.
            QCOMPARE(FindNamed<QWidget>(&frame, "rgFloorType")->isVisible(), type == accGeneric);
            QCOMPARE(FindNamed<QWidget>(&frame, "rgReviewClause")->isVisible(), type == accGeneric);
        }
    }

    void typeChangeOfTheAnalysisRelaysTheScreen()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        QVERIFY(FindNamed<QWidget>(&frame, "pnlZones")->isVisible());
        // The type is changed on the model after the frame is attached, with nothing done to the
        // frame itself.
        list.SetAccommodationType(accOffices);
        // The frame takes up the new type and lays out the offices sections at once.
        QCOMPARE(frame.DisplayType(), accOffices);
        QVERIFY(!FindNamed<QWidget>(&frame, "pnlZones")->isVisible());
        QVERIFY(FindNamed<QWidget>(&frame, "pnlBasicAcc")->isVisible());
    }

    void doubleClickOnTheAreasHeaderFoldsTheOtherSections()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* header = FindNamed<QWidget>(&frame, "pnlAncillaryHeader");
        // Double-clicks the middle of the areas header.
        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
        // After the first double-click only the areas section stays open.
        for (const char* panel : {"pnlZones", "pnlGFAdjustments", "pnlOtherIncome", "pnlAncillaryAdjustments"})
            QVERIFY2(!FindNamed<QWidget>(&frame, panel)->isVisible(), panel);
        QVERIFY(FindNamed<QWidget>(&frame, "pnlAncillary")->isVisible());
        // A second double-click opens every other section again.
        QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
        for (const char* panel : {"pnlZones", "pnlGFAdjustments", "pnlOtherIncome", "pnlAncillaryAdjustments"})
            QVERIFY2(FindNamed<QWidget>(&frame, panel)->isVisible(), panel);
    }

    void loadedExampleShowsItsFigures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("zoneAValue");
        // An empty total means the shown total is compared with the model's own; an empty rate
        // text means the rate label is not checked.
        QTest::newRow("zoned shop") << "high-street-shop.rvxacc"
                                    << "£52,500"
                                    << "£55.11 (without incentives £61.39)";
        QTest::newRow("overall store") << "overall-store.rvxacc"
                                       << "£180,000" << QString();
        QTest::newRow("office suite") << "office-suite.rvxacc" << QString() << QString();
    }
    void loadedExampleShowsItsFigures()
    {
        QFETCH(QString, file);
        QFETCH(QString, total);
        QFETCH(QString, zoneAValue);
        std::unique_ptr<TRVXSaveableObject> root = LoadExample(file);
        auto* list = dynamic_cast<TRVXAccommodationList*>(root.get());
        QVERIFY(list);
        TShopwiseFrame frame;
        frame.SetAccList(list);
        QVERIFY(ShowActive(frame));
        // Runs the frame's show handling explicitly after the window is shown, checking that it
        // leaves the loaded analysis unchanged.
        frame.DoOnShow();
        QVERIFY(!list->Modified());
        const QString expectedTotal =
            total.isEmpty() ? FormatCurrencyStyle(list->GetTotalERVDeductionsAndAdjustments(), 0) : total;
        QCOMPARE(Text(&frame, "edTotalCalcRent"), expectedTotal);
        if (!zoneAValue.isEmpty())
            QCOMPARE(FindNamed<QLabel>(&frame, "lblZoneAValue")->text(), zoneAValue);
        // The rate without incentives beside the net effective one says what it is, not only in its tooltip.
        if (zoneAValue.contains('('))
            QCOMPARE(FindNamed<QLabel>(&frame, "lblZoneANoDeduct")->text(), zoneAValue.mid(zoneAValue.indexOf('(')));
        // The Rent Say and the notes shown must match the loaded model.
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay")->Value(), list->ERVSay());
        QCOMPARE(FindNamed<QPlainTextEdit>(&frame, "memNotes")->toPlainText(), list->Notes());
        // Every row of every list got its row editor.
        const int rows = FindNamed<TRVXAccomScrollBox>(&frame, "sbxZones")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxAncillary")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxBasicAcc")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxOtherIncome")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxSpec")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxGFAdjustments")->FrameCount() +
                         FindNamed<TRVXAccomScrollBox>(&frame, "sbxAncillaryAdj")->FrameCount();
        // Only the totals are compared: seven box counts against the model's seven list counts.
        QCOMPARE(rows, list->NumberOfGFAccommodations() + list->NumberOfAncillaryAccommodations() +
                           list->NumberOfBasicAccommodations() + list->NumberOfOtherIncomes() +
                           list->NumberOfSpecifications() + list->NumberOfGFAdjustments() +
                           list->NumberOfAncillaryAdjustments());
    }

    void manualITZAIsTypedIntoTheITZABox()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* itza = FindNamed<QLineEdit>(&frame, "edITZA");
        // With the tick clear, ITZA is worked out and cannot be typed over.
        QVERIFY(itza->isReadOnly());
        auto* manual = FindNamed<QCheckBox>(&frame, "chkManualITZA");
        ClickAt(manual, QPoint(6, manual->height() / 2));
        QVERIFY(list.ManualITZA());
        QVERIFY(!itza->isReadOnly());
        // Ticking opens the box for typing and puts focus in it.
        QCOMPARE(QApplication::focusWidget(), itza);
        TypeInto(itza, "850");
        QCOMPARE(list.ManualITZAFigure(), 850.0);
        QCOMPARE(itza->text(), "850"); // as typed while it is being typed
        // 850 × £50 = £42,500.
        QCOMPARE(Text(&frame, "edTotalGFRent"), "£42,500");
        QCOMPARE(FindNamed<QLineEdit>(Row(&frame, "sbxZones", 0), "edRent")->text(), "0"); // zones count nothing now
        // Focus leaves the box before the tick is cleared, as it does when the user clicks the
        // tick.
        itza->clearFocus();
        ClickAt(manual, QPoint(6, manual->height() / 2));
        QVERIFY(itza->isReadOnly());
        // Clearing the tick shows the worked out 700.0 again while the model keeps the typed 850.
        QCOMPARE(Text(&frame, "edITZA"), "700.0");
        QCOMPARE(list.ManualITZAFigure(), 850.0);
    }

    void roundITZAOutlinesTheBox()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        // Zone C at 402 weighted A/4 gives 100.5, so ITZA 400 + 200 + 100.5 = 700.5.
        list.GFAccommodation(2)->SetArea(402); // ITZA 700.5
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* itza = FindNamed<QLineEdit>(&frame, "edITZA");
        QCOMPARE(itza->text(), "700.5");
        QCOMPARE(itza->toolTip(), QString());
        // Emitting the signal stands in for a right click at (4, 4) and opens the box's context
        // menu.
        Q_EMIT itza->customContextMenuRequested(QPoint(4, 4));
        // The menu is read back as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        FindNamed<QAction>(menu, "actRoundITZA")->trigger();
        // The menu is closed so that it does not remain the active popup.
        menu->close();
        QVERIFY(list.RoundITZAValue());
        // Rounding 700.5 gives 700.0, checking the half-to-even rule.
        QCOMPARE(itza->text(), "700.0"); // half to even
        QCOMPARE(itza->toolTip(), "Value rounded");
        // The frame's own action of that name shows as checked.
        QVERIFY(FindNamed<QAction>(&frame, "actRoundITZA")->isChecked());
    }

    void notesViewerReplacesTheNotesOnOK()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetNotes("Rent agreed.");
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // The flag is cleared after showing, so only the notes edit below can set it again.
        list.SetModified(false);
        // The driver acts on the viewer window that opens during the click below, appending text
        // and pressing OK.
        TRVXModalDriver drive([](QWidget* iViewer) {
            auto* memo = iViewer->findChild<QPlainTextEdit*>("memNotes");
            // The cursor is moved to the end so that the typed text is appended rather than
            // inserted at the start.
            memo->moveCursor(QTextCursor::End);
            TypeInto(memo, " Tenant pays VAT.");
            ClickAt(iViewer->findChild<QPushButton*>("btnOK"));
        });
        ClickOn(FindNamed<QToolButton>(&frame, "btnViewNotes"));
        // The check fails if the viewer never opened or the driver gave up waiting.
        QVERIFY(drive.Acted() && !drive.TimedOut());
        QCOMPARE(list.Notes(), "Rent agreed. Tenant pays VAT.");
        QCOMPARE(FindNamed<QPlainTextEdit>(&frame, "memNotes")->toPlainText(), "Rent agreed. Tenant pays VAT.");
        // Accepting the viewer counts as an edit of the analysis.
        QVERIFY(list.Modified());
    }

    // The wheel scrolls the sections wherever the pointer is over them, and never turns a spin box.
    void wheelScrollsTheSectionsNotTheBoxes()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        // Thirty zones in a 500 pixel high window give enough content to scroll.
        for (int i = 0; i < 30; ++i)
            list.AddGFAccommodation()->SetArea(100);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        frame.resize(1100, 500);
        frame.show();
        // Uses plain show and waits for exposure instead of ShowActive.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* bar = FindNamed<QScrollArea>(&frame, "scrMain")->verticalScrollBar();
        // More than 240 of scroll range leaves room for the one notch sent below.
        QVERIFY(bar->maximum() > 240);
        auto* area = FindNamed<QWidget>(Row(&frame, "sbxZones", 2), "edZoneArea");
        const QPoint local(area->width() / 2, area->height() / 2);
        // One notch down: angle delta -120, no pixel delta, not inverted, sent at the middle of
        // the third zone's area editor.
        QWheelEvent wheel(local, area->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
        // The section scrolls by 120 while the area the pointer is over keeps its 100.
        QCOMPARE(bar->value(), 120);
        QCOMPARE(list.GFAccommodation(2)->Area(), 100.0);
    }

    void lockedAnalysisDisablesTheFrame()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        QVERIFY(frame.isEnabled());
        // Locking the areas in the model disables the whole frame, and unlocking enables it again.
        list.SetAreasLocked(true);
        QVERIFY(!frame.isEnabled());
        list.SetAreasLocked(false);
        QVERIFY(frame.isEnabled());
    }

    void resetEmptiesTheScreenAndLetsTheAnalysisGo()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetERVSay(35000);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        // The frame is never shown; the reset works on a hidden frame.
        frame.ResetCalculator(true, true);
        // After the reset the frame no longer holds the analysis, and the analysis has lost its
        // zone rows.
        QCOMPARE(frame.AccList(), nullptr);
        QCOMPARE(list.NumberOfGFAccommodations(), 0);
        QCOMPARE(Text(&frame, "edTotalCalcRent"), "£0");
        QCOMPARE(Text(&frame, "edITZA"), "0");
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay")->Value(), 0.0);
        // The amortisation period returns to 60 months.
        QCOMPARE(FindNamed<TRVXSpinEdit>(&frame, "edAmortisePeriod")->Value(), 60.0);
        list.SetERVSay(1000); // no longer attached: the frame hears nothing
        QCOMPARE(FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay")->Value(), 0.0);
    }

    void typedTextInNumberBoxesIsReadLeniently_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("rentSay");
        QTest::addColumn<bool>("paste");
        // Each row gives what reaches the model: the currency sign and grouping are dropped,
        // trailing letters are ignored, text with no number gives 0, and brackets make the figure
        // negative.
        QTest::newRow("currency sign and grouping, pasted") << "£52,500" << 52500.0 << true;
        QTest::newRow("letters count as nothing") << "12abc" << 12.0 << false;
        QTest::newRow("not a number at all") << "abc" << 0.0 << false;
        QTest::newRow("bracketed negative, pasted") << "(1,250.50)" << -1250.5 << true;
    }
    void typedTextInNumberBoxesIsReadLeniently()
    {
        QFETCH(QString, typed);
        QFETCH(double, rentSay);
        QFETCH(bool, paste);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        auto* box = FindNamed<TRVXCurrencyEdit>(&frame, "edRentSay");
        // Two rows paste the whole text in one go; the others type it key by key.
        if (paste)
            PasteOver(box, typed);
        else
            TypeOver(box, typed);
        QCOMPARE(list.ERVSay(), rentSay);
        // No row raises a message, however poor the text.
        QVERIFY(dialogs.Asked().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCalculatorFrame)
#include "tst_calculatorframe.moc"
