// The row editors and the row container, driven as a user drives them on the calculator screen under
// the offscreen platform.

#include "CalculatorTestSupport.h"

#include "analysis/RVXAccommodation.h"
#include "calculator/RVXChoiceEdit.h"
#include "calculator/frAdjustment.h"
#include "calculator/frAncillary.h"
#include "calculator/frShopwise.h"
#include "calculator/frZone.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"
#include "support/RVXRowNames.h"
#include "support/RVXScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

} // namespace

// Each test builds a TRVXAccommodationList by hand, hands it to a TShopwiseFrame through
// SetAccList, and then checks both the widgets, found by object name, and the model behind them.
// Every name passed to FindNamed or Row must therefore match an object name on the screen, or the
// lookup fails.
class TestRowEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets the default locale to UK English before any test runs. Expected texts such as "1,000",
    // "1.5" and "25.0" depend on its comma grouping and point decimal.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Each row gives a zone's denominator and the text its weighting box must show. A whole number
    // shows with no decimals, so 8 shows as "8", while 1.5 keeps its one decimal.
    void zoneWeightingShowsWholeOrOneDecimal_data()
    {
        QTest::addColumn<double>("denominator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 8.0 << "8";
        QTest::newRow("half") << 1.5 << "1.5";
        QTest::newRow("remainder") << 12.0 << "12";
    }
    // Reads the text straight after SetAccList, without showing the frame, so the weighting box
    // must already be filled when the row is built.
    void zoneWeightingShowsWholeOrOneDecimal()
    {
        QFETCH(double, denominator);
        QFETCH(QString, shown);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        AddZone(list, 100)->SetDenominator(denominator);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QCOMPARE(FindNamed<QLineEdit>(Row(&frame, "sbxZones", 0), "cbWeightings")->text(), shown);
    }

    // Typing "A/4" into the weighting box is read as a denominator of 4. The zone's weighting
    // becomes 1/4 = 0.25 and its weighted area 100 / 4 = 25.0.
    void typedWeightingIsReadLeniently()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 100);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TAccomDataFrame* row = Row(&frame, "sbxZones", 0);
        TypeOver(FindNamed<QLineEdit>(row, "cbWeightings"), "A/4");
        QCOMPARE(zone->Denominator(), 4.0);
        QCOMPARE(zone->ERVWeighting(), 0.25);
        QCOMPARE(FindNamed<QLineEdit>(row, "edWeightedArea")->text(), "25.0");
    }

    // A weighting shown rounded ("1.3" for 1.25) is not rounded in the analysis by an edit elsewhere.
    void roundedWeightingKeepsItsExactValue()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 100);
        zone->SetDenominator(1.25);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TAccomDataFrame* row = Row(&frame, "sbxZones", 0);
        QCOMPARE(FindNamed<QLineEdit>(row, "cbWeightings")->text(), "1.3");
        // Only the area is edited here. The weighted area 200 / 1.25 = 160.0 shows the analysis
        // still divides by 1.25, not by the 1.3 the box shows.
        TypeOver(FindNamed<TRVXSpinEdit>(row, "edZoneArea"), "200");
        QCOMPARE(zone->Area(), 200.0);
        QCOMPARE(zone->Denominator(), 1.25);
        QCOMPARE(FindNamed<QLineEdit>(row, "edWeightedArea")->text(), "160.0");
    }

    void choiceListAndTypingBothSetTheName()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 100);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* name = FindNamed<TRVXChoiceEdit>(Row(&frame, "sbxZones", 0), "edZoneName");
        name->setFocus();
        // Alt+Down opens the name's choice menu, which must hold one action per entry of
        // TZoneFrame::ZoneNames().
        PressKey(name, Qt::Key_Down, Qt::AltModifier);
        QMenu* choices = name->ChoicesList();
        QVERIFY(choices);
        QCOMPARE(choices->actions().size(), TZoneFrame::ZoneNames().size());
        QVERIFY(choices->actions().at(0)->isChecked()); // "Zone A", the name it has
        // Triggering the tenth action sets the name at once, with no typing; here that entry is
        // "Remainder".
        choices->actions().at(9)->trigger();
        choices->close();
        QCOMPARE(zone->AccUnitName(), "Remainder");

        // Typed text completes to the first name it begins (taking its capitals as far as it was
        // completed), and any other name is taken as typed.
        TypeOver(name, "zone b2");
        QCOMPARE(name->text(), "Zone b2");
        TypeOver(name, "Zone C");
        QCOMPARE(zone->AccUnitName(), "Zone C");
        TypeOver(name, "Front shop");
        QCOMPARE(zone->AccUnitName(), "Front shop");
        // With the whole text selected, typing one R completes inline to "Remainder". The
        // completed part stays selected, so further typing replaces it.
        name->selectAll();
        PressKey(name, Qt::Key_R);
        QCOMPARE(name->text(), "Remainder");
        QCOMPARE(name->selectedText(), "emainder");
    }

    // Each row names the context menu action, the text typed and the area stored. Conversions are
    // cut to two decimals, not rounded: 50 sqm is 538.195... sqft and stores 538.19, and 10 sqft
    // is 0.929... sqm and stores 0.92. 100 sqm must still give 1076.39, even though its product
    // falls just under that in binary.
    void areaConversionTruncatesToTwoDecimals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("50 sqm") << "actSqmToSqft"
                                << "50" << 538.19;
        QTest::newRow("100 sqm, 1076.3899... in binary") << "actSqmToSqft"
                                                         << "100" << 1076.39;
        QTest::newRow("1000 sqft") << "actSqftToSqm"
                                   << "1000" << 92.9;
        QTest::newRow("10 sqft") << "actSqftToSqm"
                                 << "10" << 0.92;
    }
    void areaConversionTruncatesToTwoDecimals()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 0);
        list.SetZoneARate(10);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* area = FindNamed<TRVXSpinEdit>(Row(&frame, "sbxZones", 0), "edZoneArea");
        TypeOver(area, typed);
        // Emitting the signal runs the same handler a right click would. The menu it shows then
        // becomes the application's active popup widget.
        Q_EMIT area->customContextMenuRequested(QPoint(4, 4));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        FindNamed<QAction>(menu, action)->trigger();
        menu->close();
        QCOMPARE(zone->Area(), expected);
        QCOMPARE(area->Value(), expected);
        // The converted area must reach the model, the spin box and the edGIA total, which shows
        // it with no decimals.
        QCOMPARE(FindNamed<QLineEdit>(&frame, "edGIA")->text(), FormatNumberStyle(expected, 0));
    }

    void ancillaryOwnRateReplacesTheWeighting()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXAncillaryAccommodation* basement = list.AddAncillaryAccommodation(); // A/10
        basement->SetArea(500);
        list.SetZoneARate(20);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TAccomDataFrame* row = Row(&frame, "sbxAncillary", 0);
        auto* rent = FindNamed<QLineEdit>(row, "edRent");
        // The area starts at A/10 and a Zone A rate of 20, so its rent is 500 / 10 * 20 = 1,000.
        QCOMPARE(rent->text(), "1,000");

        auto* other = FindNamed<QCheckBox>(row, "chkDontUseZoneA");
        // Clicks six pixels in from the left at mid height, where the check indicator sits, to
        // toggle the box as a user would.
        ClickAt(other, QPoint(6, other->height() / 2));
        QVERIFY(other->isChecked());
        // Ticking the box disables the weighting box and enables the row's own rate. A rate of 4
        // then gives a rent of 500 * 4 = 2,000.
        QVERIFY(!FindNamed<QLineEdit>(row, "cbWeightings")->isEnabled());
        auto* rate = FindNamed<TRVXCurrencyEdit>(row, "edRate");
        QVERIFY(rate->isEnabled());
        TypeOver(rate, "4");
        QVERIFY(basement->GetUseOtherRate());
        QCOMPARE(basement->OtherRate(), 4.0);
        QCOMPARE(rent->text(), "2,000");

        // Unticking returns the row to the Zone A weighting: the rate per unit is 20 again, the
        // denominator 10 is kept, the rent is back to 1,000 and the rate box is disabled.
        ClickAt(other, QPoint(6, other->height() / 2));
        QVERIFY(!basement->GetUseOtherRate());
        QCOMPARE(basement->ERVPerSqUnit(), 20.0);
        QCOMPARE(basement->Denominator(), 10.0);
        QCOMPARE(rent->text(), "1,000");
        QVERIFY(!rate->isEnabled());
    }

    // Both weightings are set on the same area. Zoned analyses show the denominator 15 in the A/x
    // box, while generic and A3 show the percentage 50 in the percentage box.
    void ancillaryWeightingFollowsTheModel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zoned: A/x") << int(accZoned) << false << "15";
        QTest::newRow("generic: %") << int(accGeneric) << true << "50";
        QTest::newRow("A3: %") << int(accA3) << true << "50";
    }
    void ancillaryWeightingFollowsTheModel()
    {
        QFETCH(int, type);
        QFETCH(bool, percentage);
        QFETCH(QString, shown);
        TRVXAccommodationList list;
        list.SetAccommodationType(static_cast<TRVXAccommodationType>(type));
        TRVXAncillaryAccommodation* area = list.AddAncillaryAccommodation();
        area->SetArea(1000);
        area->SetDenominator(15);
        area->SetPercentageWeighting(50);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TAccomDataFrame* row = Row(&frame, "sbxAncillary", 0);
        // The weighting the model does not use is not even made.
        const auto visible = [row](const char* iName) {
            // Returns false when the group is missing as well as when it is hidden, so either case
            // counts as not shown.
            const auto* group = row->findChild<QWidget*>(QLatin1String(iName));
            return group && group->isVisible();
        };
        QCOMPARE(visible("pnlPercentageWeighting"), percentage);
        QCOMPARE(visible("pnlZoneAWeighting"), !percentage);
        QCOMPARE(FindNamed<QLineEdit>(row, percentage ? "cmbWeightingsPerc" : "cbWeightings")->text(), shown);
    }

    // Each row gives the section, the description and percentage typed, and the tooltip expected
    // on the percentage box; an empty tooltip means no warning. Lower case with outer spaces still
    // matches (" return frontage "). Descriptions outside the section's list never warn, and each
    // section has its own list, so "Prominence" warns only on the ground floor.
    void adjustmentSignWarning_data()
    {
        QTest::addColumn<bool>("groundFloor");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<QString>("hint");
        const QString positive = "This kind of adjustment is usually positive - double-click to fix";
        const QString negative = "This kind of adjustment is usually negative - double-click to fix";
        QTest::newRow("Prominence +5") << true << "Prominence"
                                       << "5" << QString();
        QTest::newRow("Prominence -5") << true << "Prominence"
                                       << "-5" << positive;
        QTest::newRow("Masking +5") << true << "Masking"
                                    << "5" << negative;
        QTest::newRow("Masking -5") << true << "Masking"
                                    << "-5" << QString();
        QTest::newRow("return frontage, any case, -2.5") << true << " return frontage "
                                                         << "-2.5" << positive;
        QTest::newRow("typed description is never checked") << true << "Shopfront"
                                                            << "-5" << QString();
        QTest::newRow("other: Fitting is not FITTINGS") << false << "Fitting"
                                                        << "5" << negative;
        QTest::newRow("other: Part Fitted -5") << false << "Part Fitted"
                                               << "-5" << positive;
        QTest::newRow("other list lacks Prominence") << false << "Prominence"
                                                     << "-5" << QString();
    }
    void adjustmentSignWarning()
    {
        QFETCH(bool, groundFloor);
        QFETCH(QString, description);
        QFETCH(QString, percentage);
        QFETCH(QString, hint);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Picks the tick box and, below, the row container of the same section. Ticking an empty
        // section gives it its first row.
        auto* tick = FindNamed<QCheckBox>(&frame, groundFloor ? "chkGFAdjustments" : "chkAncAdj");
        ClickOn(tick); // a ticked empty section starts with one row
        TAccomDataFrame* row = Row(&frame, groundFloor ? "sbxGFAdjustments" : "sbxAncillaryAdj", 0);
        QVERIFY(row);
        TypeOver(FindNamed<QLineEdit>(row, "edAdjDescription"), description);
        auto* box = FindNamed<TRVXCurrencyEdit>(row, "edAdjustmentPercentage");
        TypeOver(box, percentage);
        // A warning shows three ways: the tooltip, the warning image, and red text in both the
        // percentage and value boxes. Without a warning, the text keeps the window text colour.
        QCOMPARE(box->toolTip(), hint);
        QCOMPARE(FindNamed<QLabel>(row, "imgWarn")->isVisible(), !hint.isEmpty());
        const QColor expected = hint.isEmpty() ? RVXCalcColours::WindowTextColour() : QColor(Qt::red);
        QCOMPARE(box->palette().color(QPalette::Text), expected);
        QCOMPARE(FindNamed<QLineEdit>(row, "edAdjustmentValue")->palette().color(QPalette::Text), expected);
        TRVXAccAdjustment* adjustment = groundFloor ? list.GFAdjustment(0) : list.AncillaryAdjustment(0);
        QCOMPARE(adjustment->Description(), description);
        // The model keeps the typed percentage as a fraction, so "-2.5" is stored as -0.025.
        QCOMPARE(adjustment->PercentageAdjustment(), StrToFloatLenient(percentage) / 100);
    }

    // One zone of 100 at a Zone A rate of 50 gives 5,000, so an adjustment of -5% shows as -250.
    void doubleClickFixesTheSign()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        AddZone(list, 100);
        list.SetZoneARate(50);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        ClickOn(FindNamed<QCheckBox>(&frame, "chkGFAdjustments"));
        TAccomDataFrame* row = Row(&frame, "sbxGFAdjustments", 0);
        TypeOver(FindNamed<QLineEdit>(row, "edAdjDescription"), "Prominence");
        auto* box = FindNamed<TRVXCurrencyEdit>(row, "edAdjustmentPercentage");
        TypeOver(box, "-5");
        QVERIFY(FindNamed<QLabel>(row, "imgWarn")->isVisible());
        QCOMPARE(FindNamed<QLineEdit>(row, "edAdjustmentValue")->text(), "-250");

        // Double-clicking a warned box flips its sign to 5. This clears the warning and tooltip
        // and turns the value to 250.
        QTest::mouseDClick(box, Qt::LeftButton);
        QCOMPARE(box->Value(), 5.0);
        QCOMPARE(list.GFAdjustment(0)->PercentageAdjustment(), 0.05);
        QVERIFY(!FindNamed<QLabel>(row, "imgWarn")->isVisible());
        QCOMPARE(box->toolTip(), QString());
        QCOMPARE(FindNamed<QLineEdit>(row, "edAdjustmentValue")->text(), "250");

        QTest::mouseDClick(box, Qt::LeftButton); // no warning: nothing to fix
        QCOMPARE(box->Value(), 5.0);
    }

    void basisSwitchesBetweenPercentageAndAmount()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accOffices);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        ClickOn(FindNamed<QCheckBox>(&frame, "chkAncAdj"));
        TAccomDataFrame* row = Row(&frame, "sbxAncillaryAdj", 0);
        auto* appliesTo = FindNamed<QComboBox>(row, "cbxAppliesTo");
        auto* basis = FindNamed<QComboBox>(row, "cbxBasis");
        QVERIFY(!appliesTo->isEditable());
        QVERIFY(FindNamed<QWidget>(row, "edAdjustmentPercentage")->isVisible());

        // Index 1 of the basis box switches the row to an amount. The amount box replaces the
        // percentage box, and "Applies to" becomes editable so free text can be typed.
        basis->setCurrentIndex(1); // "£"
        QVERIFY(appliesTo->isEditable());
        QVERIFY(FindNamed<QWidget>(row, "edAdjustmentAmount")->isVisible());
        QVERIFY(!FindNamed<QWidget>(row, "edAdjustmentPercentage")->isVisible());
        TypeOver(FindNamed<TRVXCurrencyEdit>(row, "edAdjustmentAmount"), "-2000");
        TypeOver(appliesTo, "Service charge");
        TRVXAccAdjustment* adjustment = list.AncillaryAdjustment(0);
        // Typed text is stored as atUserSpecifiedText, with the text as its label. The section
        // total shows the negative amount as "-£2,000".
        QCOMPARE(adjustment->AdjustmentModel(), amAmount);
        QCOMPARE(adjustment->AmountAdjustment(), -2000.0);
        QCOMPARE(adjustment->AppliesTo(), atUserSpecifiedText);
        QCOMPARE(adjustment->AppliesToDisplayLabel(), "Service charge");
        QCOMPARE(FindNamed<QLineEdit>(&frame, "edTotalAncAdj")->text(), "-£2,000");

        basis->setCurrentIndex(0); // "%": only listed entries
        QVERIFY(!appliesTo->isEditable());
        // Switching back keeps the same adjustment row but sets its model to amPercentage again.
        QCOMPARE(adjustment->AdjustmentModel(), amPercentage);
        QVERIFY(FindNamed<QWidget>(row, "edAdjustmentPercentage")->isVisible());
    }

    // What a choice of "Applies to" stores, and that the screen shows the same choice when the analysis
    // is opened again.
    void appliesToChoiceIsStoredAndShownAgain_data()
    {
        // Each row gives the model, the entry picked in "Applies to", the value stored, and
        // whether the entry names a single row. Labels do not map one to one: "Overall" stores
        // atOverallAndGFAdj while "Overall excl. GF Adj" stores atOverall, and "All Areas" stores
        // atAncillary for generic but atBasicIncome for offices.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("appliesTo");
        QTest::addColumn<bool>("particular");
        QTest::newRow("zoned: Overall") << int(accZoned) << "Overall" << int(atOverallAndGFAdj) << false;
        QTest::newRow("zoned: Overall excl. GF Adj")
            << int(accZoned) << "Overall excl. GF Adj" << int(atOverall) << false;
        QTest::newRow("zoned: All Ancillary") << int(accZoned) << "All Ancillary" << int(atAncillary) << false;
        QTest::newRow("zoned: All Other Income") << int(accZoned) << "All Other Income" << int(atOtherIncome) << false;
        QTest::newRow("zoned: an area") << int(accZoned) << "Basement" << int(atParticularAncillary) << true;
        QTest::newRow("zoned: an income") << int(accZoned) << "New Income" << int(atParticularOther) << true;
        QTest::newRow("generic: All Areas") << int(accGeneric) << "All Areas" << int(atAncillary) << false;
        QTest::newRow("offices: All Areas") << int(accOffices) << "All Areas" << int(atBasicIncome) << false;
        QTest::newRow("offices: an area") << int(accOffices) << "New Accommodation" << int(atParticularBasic) << true;
    }
    void appliesToChoiceIsStoredAndShownAgain()
    {
        QFETCH(int, type);
        QFETCH(QString, choice);
        QFETCH(int, appliesTo);
        QFETCH(bool, particular);
        TRVXAccommodationList list;
        list.SetAccommodationType(static_cast<TRVXAccommodationType>(type));
        TRVXAccommodation* area = nullptr;
        // Offices hold their areas as basic accommodation, so the particular area there is a basic
        // row; the other models use an ancillary row.
        if (type == accOffices)
            area = list.AddBasicAccommodation();
        else
            area = list.AddAncillaryAccommodation();
        area->SetArea(100);
        TRVXOtherAccommodation* income = list.AddOtherIncome();
        income->SetRent(500);
        list.AddAncillaryAdjustment();
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* box = FindNamed<QComboBox>(Row(&frame, "sbxAncillaryAdj", 0), "cbxAppliesTo");
        // The entry is looked up by its text. A missing entry fails here rather than selecting
        // index -1.
        const int index = box->findText(choice);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        TRVXAccAdjustment* adjustment = list.AncillaryAdjustment(0);
        QCOMPARE(int(adjustment->AppliesTo()), appliesTo);
        QCOMPARE(adjustment->AppliesToDisplayLabel(), choice);
        // A particular choice stores the chosen row's ExternalReference: the income's for "New
        // Income" and the area's otherwise.
        if (particular) {
            const QString expected = choice == "New Income" ? income->ExternalReference() : area->ExternalReference();
            QCOMPARE(adjustment->ParticularAccID(), expected);
        }

        // Calling SetAccList again rebuilds the rows from the model. The combo box must then find
        // the stored choice and show the same text without changing what is stored.
        frame.SetAccList(&list); // opened again
        QCOMPARE(FindNamed<QComboBox>(Row(&frame, "sbxAncillaryAdj", 0), "cbxAppliesTo")->currentText(), choice);
        QCOMPARE(int(adjustment->AppliesTo()), appliesTo);
    }

    void groundFloorAdjustmentFallsBackWhenItsZoneGoes()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        AddZone(list, 400);
        TRVXZonedAccommodation* zoneB = AddZone(list, 400);
        TRVXAccAdjustment* adjustment = list.AddGFAdjustment();
        adjustment->SetDescription("Column");
        adjustment->SetAppliesTo(atParticularZone);
        adjustment->SetParticularAccID(zoneB->ExternalReference());
        adjustment->SetPercentageAdjustment(-0.05);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* appliesTo = FindNamed<QComboBox>(Row(&frame, "sbxGFAdjustments", 0), "cbxAppliesTo");
        // The adjustment starts tied to Zone B through its ExternalReference, and the box shows it
        // by the zone's name.
        QCOMPARE(appliesTo->currentText(), "Zone B");

        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        dialogs.Answer(TRVXAnswer::Yes);
        // Focusing a field in the second zone row makes Zone B the row that the remove button
        // deletes. The scripted dialogs answer Yes to the confirmation.
        FindNamed<QWidget>(Row(&frame, "sbxZones", 1), "edZoneArea")->setFocus();
        ClickOn(FindNamed<QToolButton>(&frame, "btnRemoveZone"));
        QCOMPARE(dialogs.AskedTexts(), QStringList{"Delete \"Zone B\"?"});
        // With its zone gone, the adjustment falls back to the whole ground floor and its
        // particular ID is cleared. The list keeps only the entries that remain.
        QCOMPARE(appliesTo->currentText(), "All Ground Floor");
        QCOMPARE(adjustment->ParticularAccID(), QString());
        QCOMPARE(appliesTo->count(), 2); // "All Ground Floor", "Zone A"
    }

    void groundFloorAdjustmentUnderManualITZAOffersNoZones()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 400);
        TRVXAccAdjustment* adjustment = list.AddGFAdjustment();
        adjustment->SetAppliesTo(atParticularZone);
        adjustment->SetParticularAccID(zone->ExternalReference());
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* manual = FindNamed<QCheckBox>(&frame, "chkManualITZA");
        // Ticking manual ITZA leaves "All Ground Floor" as the only entry in the list and clears
        // the zone the adjustment pointed at.
        ClickAt(manual, QPoint(6, manual->height() / 2));
        QVERIFY(list.ManualITZA());
        auto* appliesTo = FindNamed<QComboBox>(Row(&frame, "sbxGFAdjustments", 0), "cbxAppliesTo");
        QCOMPARE(appliesTo->count(), 1);
        QCOMPARE(appliesTo->currentText(), "All Ground Floor");
        QCOMPARE(adjustment->ParticularAccID(), QString());
    }

    void arrowKeysMoveBetweenRowsInOneColumn()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (double area : {400.0, 300.0, 200.0})
            AddZone(list, area);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        const auto editorOf = [&frame](int iRow, const char* iName) {
            return FindNamed<QWidget>(Row(&frame, "sbxZones", iRow), iName);
        };
        // Accepts focus on the editor itself or on any widget inside it, since a composite editor
        // may hand focus to a child.
        const auto focusIsIn = [](QWidget* iEditor) {
            QWidget* focus = QApplication::focusWidget();
            return focus == iEditor || iEditor->isAncestorOf(focus);
        };

        editorOf(0, "edZoneArea")->setFocus();
        PressKey(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(focusIsIn(editorOf(1, "edZoneArea")));
        PressKey(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(focusIsIn(editorOf(2, "edZoneArea")));
        PressKey(QApplication::focusWidget(), Qt::Key_Down); // the last row: consumed, nothing moves
        QVERIFY(focusIsIn(editorOf(2, "edZoneArea")));
        QCOMPARE(list.GFAccommodation(2)->Area(), 200.0); // the spin box did not step

        editorOf(2, "cbWeightings")->setFocus();
        // Up moves from row 2 to row 1 within the same weighting column. The next two presses
        // reach row 0, and the last press is consumed at the top.
        PressKey(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(focusIsIn(editorOf(1, "cbWeightings")));
        QCOMPARE(list.GFAccommodation(2)->Denominator(), 4.0); // the drop-down did not change
        PressKey(QApplication::focusWidget(), Qt::Key_Up);
        PressKey(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(focusIsIn(editorOf(0, "cbWeightings")));

        editorOf(0, "edZoneName")->setFocus(); // the name column does not take the arrow keys
        // Asked of the row itself: with focus in the name editor, the row reports that it does not
        // take the arrow keys.
        QVERIFY(!static_cast<TAccomDataFrame*>(Row(&frame, "sbxZones", 0))->TakesArrowKeys());
    }

    // Each row gives the row focused (-1 for none), the answer given, the question expected and
    // the zones left. With nothing focused, the question is about the last zone; answering No
    // leaves all three zones.
    void removalAsksAboutTheFocusedOrTheLastRow_data()
    {
        QTest::addColumn<int>("focused");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none focused: the last row")
            << -1 << true << "Delete \"Zone C\"?" << QStringList{"Zone A", "Zone B"};
        QTest::newRow("Zone A focused") << 0 << true << "Delete \"Zone A\"?" << QStringList{"Zone B", "Zone C"};
        QTest::newRow("No changes nothing")
            << -1 << false << "Delete \"Zone C\"?" << QStringList{"Zone A", "Zone B", "Zone C"};
    }
    void removalAsksAboutTheFocusedOrTheLastRow()
    {
        QFETCH(int, focused);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (double area : {400.0, 300.0, 200.0})
            AddZone(list, area);
        list.SetZoneARate(10);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        // Focus in a row's name editor is enough to make that row the one asked about.
        if (focused >= 0)
            FindNamed<QWidget>(Row(&frame, "sbxZones", focused), "edZoneName")->setFocus();
        // The rent total is read before the removal, so a No answer can be shown to leave it
        // untouched.
        const QString total = FindNamed<QLineEdit>(&frame, "edTotalCalcRent")->text();

        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        dialogs.Answer(yes ? TRVXAnswer::Yes : TRVXAnswer::No);
        // Clearing the modified flag first means Modified() afterwards reflects only what the
        // removal did.
        list.SetModified(false);
        ClickOn(FindNamed<QToolButton>(&frame, "btnRemoveZone"));
        QCOMPARE(dialogs.AskedKinds(), QStringList{"ConfirmYesNo"});
        QCOMPARE(dialogs.AskedTexts(), QStringList{question});
        QCOMPARE(ZoneNames(list), left);
        auto* box = FindNamed<TRVXAccomScrollBox>(&frame, "sbxZones");
        // The screen and the model must agree: the container holds one frame per zone left.
        QCOMPARE(box->FrameCount(), left.size());
        QCOMPARE(list.Modified(), yes);
        if (!yes)
            QCOMPARE(FindNamed<QLineEdit>(&frame, "edTotalCalcRent")->text(), total);
        else
            QVERIFY(FindNamed<QLineEdit>(&frame, "edTotalCalcRent")->text() != total);
    }

    // After a drop the screen, the arrow keys and the analysis keep one order: the analysis's.
    void reorderingKeepsOneOrder()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (const char* name : {"Basement", "First Floor", "Second Floor"}) {
            TRVXAncillaryAccommodation* area = list.AddAncillaryAccommodation();
            area->SetAccUnitName(name);
            area->SetArea(100);
        }
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* box = FindNamed<TRVXAccomScrollBox>(&frame, "sbxAncillary");
        list.SetModified(false);
        box->MoveFrame(box->GetFrame(0), box->GetFrame(2)); // "Basement" dropped on "Second Floor"
        const QStringList expected{"First Floor", "Second Floor", "Basement"};
        // The dragged row lands at the target's index, so moving index 0 onto index 2 gives First,
        // Second, Basement, and the list is marked modified.
        QCOMPARE(AreaNames(list), expected);
        QVERIFY(list.Modified());
        // Processing events lets the container lay out its rows again before their y positions are
        // read.
        QApplication::processEvents();
        int lastTop = -1;
        // Each frame, taken in index order, must hold the area at the same index of the model and
        // sit strictly lower than the frame before it.
        for (int i = 0; i < box->FrameCount(); ++i) {
            auto* row = static_cast<TAncillaryFrame*>(box->GetFrame(i));
            QCOMPARE(row->Area()->AccUnitName(), expected.at(i));
            QVERIFY(row->y() > lastTop);
            lastTop = row->y();
        }
        FindNamed<QWidget>(box->GetFrame(0), "edAncillaryArea")->setFocus();
        // Down follows the new order, moving focus from frame 0 to frame 1 and then to frame 2,
        // which the box reports as focused by its object name.
        PressKey(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(FindNamed<QWidget>(box->GetFrame(1), "edAncillaryArea")->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == FindNamed<QWidget>(box->GetFrame(1), "edAncillaryArea"));
        PressKey(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(box->FocusedFrameID(), box->GetFrame(2)->objectName());

        // Moving index 2 onto index 0 puts Basement first again.
        box->MoveFrame(box->GetFrame(2), box->GetFrame(0)); // and back up
        QCOMPARE(AreaNames(list), (QStringList{"Basement", "First Floor", "Second Floor"}));
    }

    // Each row gives the zone and adjustment counts and the exact pixel heights expected for the
    // two sections. Across one, two and three rows, the zones section grows by 18 and then 28, and
    // the adjustments section, which starts at 90, grows by 28 each time.
    void sectionHeightFollowsItsRows_data()
    {
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("adjustments");
        QTest::addColumn<int>("zonesHeight");
        QTest::addColumn<int>("adjustmentsHeight");
        QTest::newRow("one row each") << 1 << 1 << 100 << 90;
        QTest::newRow("three rows each") << 3 << 3 << 146 << 146;
        QTest::newRow("two rows") << 2 << 2 << 118 << 118;
    }
    void sectionHeightFollowsItsRows()
    {
        QFETCH(int, zones);
        QFETCH(int, adjustments);
        QFETCH(int, zonesHeight);
        QFETCH(int, adjustmentsHeight);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < zones; ++i)
            AddZone(list, 100);
        for (int i = 0; i < adjustments; ++i)
            list.AddGFAdjustment()->SetPercentageAdjustment(0.01);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        QCOMPARE(FindNamed<QWidget>(&frame, "pnlZones")->height(), zonesHeight);
        QCOMPARE(FindNamed<QWidget>(&frame, "pnlGFAdjustments")->height(), adjustmentsHeight);
        // Every row sits fully inside its section, under the heads.
        auto* box = FindNamed<TRVXAccomScrollBox>(&frame, "sbxGFAdjustments");
        // The last adjustment row's bottom edge, mapped into the container, must not pass the
        // container's height, so no row is clipped.
        TAccomDataFrame* last = box->GetFrame(box->FrameCount() - 1);
        QVERIFY(last->mapTo(box, QPoint(0, last->height())).y() <= box->height());
    }

    void unreadableNumbersCountAsZero()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        TRVXZonedAccommodation* zone = AddZone(list, 400);
        TRVXOtherAccommodation* income = list.AddOtherIncome();
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);

        // Text that cannot be read as a number sets the area to 0, and no dialog is raised.
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "abc");
        QCOMPARE(zone->Area(), 0.0);
        auto* rent = FindNamed<TRVXCurrencyEdit>(Row(&frame, "sbxOtherIncome", 0), "edRent");
        // Pasted text is read leniently: the pound sign and grouping commas are skipped, giving
        // 12500.5. Brackets mean a negative, so "(1,500)" gives -1500.
        PasteOver(rent, "£12,500.50");
        QCOMPARE(income->Rent(), 12500.5);
        PasteOver(rent, "(1,500)");
        QCOMPARE(income->Rent(), -1500.0);
        // The total shows the negative with a minus sign, while the editor keeps the bracket form
        // after it loses focus.
        QCOMPARE(FindNamed<QLineEdit>(&frame, "edOtherIncomeTotal")->text(), "-£1,500");
        rent->clearFocus();
        QCOMPARE(rent->text(), "(1,500)");
        // A rent under a thousand pounds shows as typed, not padded to four digits.
        PasteOver(rent, "750");
        rent->clearFocus();
        QCOMPARE(rent->text(), "750");
        QCOMPARE(income->Rent(), 750.0);
        // The scripted dialogs were given no answer and must have recorded no question, so none of
        // these inputs raised one.
        QVERIFY(dialogs.Asked().isEmpty());
    }
};

// QTEST_MAIN builds the application and runs every private slot of TestRowEditors as a test; the
// moc include supplies the class's meta-object code.
QTEST_MAIN(TestRowEditors)
#include "tst_roweditors.moc"
