// The analytics the calculator screen offers beside its own figures, driven as a user drives them under
// the offscreen platform: zone rows from the shop's dimensions the notice suggesting the overall model, and the
// discounted net effective rent, the sensitivity strip, the both-units view and
// splitting a masked area off a zone.

#include "CalculatorTestSupport.h"

#include "analysis/RVXAccommodation.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "analytics/RVXSensitivity.h"
#include "analytics/RVXShopChecks.h"
#include "calculator/RVXAccomScrollBox.h"
#include "calculator/fmZoneFromDimensions.h"
#include "calculator/frShopwise.h"
#include "objects/RVXDisplayFormat.h"
#include "support/RVXModalDriver.h"
#include "support/RVXScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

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

// "name area A/x" for each zone row of the analysis, the area to two decimals.
QStringList ZoneRows(const TRVXAccommodationList& iList)
{
    QStringList rows;
    for (int i = 0; i < iList.NumberOfGFAccommodations(); ++i) {
        const TRVXZonedAccommodation* zone = iList.GFAccommodation(i);
        rows << QStringLiteral("%1 %2 A/%3")
                    .arg(zone->AccUnitName())
                    .arg(zone->Area(), 0, 'f', 2)
                    .arg(zone->Denominator());
    }
    return rows;
}

// Fills the dialog's boxes: width, depth, preset (0, 1, or 2 with the custom depth), zones, and the
// remainder's divisor ("" for the next halving).
void FillZoneForm(QWidget* iForm, const QString& iWidth, const QString& iDepth, int iPreset, const QString& iCustom,
                  int iZones, const QString& iDivisor)
{
    TypeOver(FindNamed<QLineEdit>(iForm, "edWidth"), iWidth);
    TypeOver(FindNamed<QLineEdit>(iForm, "edDepth"), iDepth);
    FindNamed<QComboBox>(iForm, "cbxZoneDepth")->setCurrentIndex(iPreset);
    if (iPreset == 2)
        TypeOver(FindNamed<QLineEdit>(iForm, "edCustomZoneDepth"), iCustom);
    FindNamed<QSpinBox>(iForm, "edZones")->setValue(iZones);
    if (!iDivisor.isEmpty()) {
        ClickOn(FindNamed<QRadioButton>(iForm, "rbDivisor"));
        TypeOver(FindNamed<QLineEdit>(iForm, "edRemainderDivisor"), iDivisor);
    }
}

QString Text(const QObject* iFrame, const char* iBox)
{
    return FindNamed<QLineEdit>(iFrame, iBox)->text();
}

QPushButton* OkButton(QWidget* iForm)
{
    return FindNamed<QDialogButtonBox>(iForm, "bbButtons")->button(QDialogButtonBox::Ok);
}

} // namespace

class TestCalculatorAnalytics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // The command on the zones' menu, through the real dialog: the rows replace the zones after a Yes;
    // a cancelled dialog or a No keeps them.
    void zoneFromDimensionsReplacesTheZones_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<bool>("existingZones");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("customDepth");
        QTest::addColumn<int>("zones");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("close"); // "ok", "cancel" (the dialog) or "no" (the question)
        QTest::addColumn<QStringList>("rows");
        const QStringList kept{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 400.00 A/4"};
        QTest::newRow("shallower than one zone") << false << true << "20"
                                                 << "15" << 0 << "" << 3 << ""
                                                 << "ok" << QStringList{"Zone A 300.00 A/1"};
        QTest::newRow("exactly two zones") << false << true << "20"
                                           << "40" << 0 << "" << 3 << ""
                                           << "ok" << QStringList{"Zone A 400.00 A/1", "Zone B 400.00 A/2"};
        QTest::newRow("long shop with remainder, no zones before: no question")
            << false << false << "20"
            << "100" << 0 << "" << 3 << ""
            << "ok"
            << QStringList{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 400.00 A/4", "Remainder 800.00 A/8"};
        QTest::newRow("metric, 6.1 m zones")
            << true << true << "6"
            << "20" << 0 << "" << 3 << ""
            << "ok" << QStringList{"Zone A 36.60 A/1", "Zone B 36.60 A/2", "Zone C 36.60 A/4", "Remainder 10.20 A/8"};
        QTest::newRow("30 ft zones") << false << true << "20"
                                     << "70" << 1 << "" << 3 << ""
                                     << "ok"
                                     << QStringList{"Zone A 600.00 A/1", "Zone B 600.00 A/2", "Zone C 200.00 A/4"};
        QTest::newRow("remainder at A/16")
            << false << true << "20"
            << "100" << 0 << "" << 3 << "16"
            << "ok"
            << QStringList{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 400.00 A/4", "Remainder 800.00 A/16"};
        QTest::newRow("custom 15 ft zones, two before the remainder")
            << false << true << "10"
            << "50" << 2 << "15" << 2 << ""
            << "ok" << QStringList{"Zone A 150.00 A/1", "Zone B 150.00 A/2", "Remainder 200.00 A/4"};
        QTest::newRow("cancelled dialog keeps the rows") << false << true << "20"
                                                         << "100" << 0 << "" << 3 << ""
                                                         << "cancel" << kept;
        QTest::newRow("No to the question keeps the rows") << false << true << "20"
                                                           << "100" << 0 << "" << 3 << ""
                                                           << "no" << kept;
    }

    void zoneFromDimensionsReplacesTheZones()
    {
        QFETCH(bool, metric);
        QFETCH(bool, existingZones);
        QFETCH(QString, width);
        QFETCH(QString, depth);
        QFETCH(int, preset);
        QFETCH(QString, customDepth);
        QFETCH(int, zones);
        QFETCH(QString, divisor);
        QFETCH(QString, close);
        QFETCH(QStringList, rows);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetDimensionsAreMetric(metric);
        if (existingZones)
            BuildThreeZones(list);
        list.SetZoneARate(10);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        list.SetModified(false); // as after opening a file
        TRVXScriptedDialogs dialogs;
        dialogs.Answer(close == "no" ? TRVXAnswer::No : TRVXAnswer::Yes);
        const TRVXDialogsScope scope(dialogs);
        QStringList preview;
        TRVXModalDriver driver([&](QWidget* iForm) {
            FillZoneForm(iForm, width, depth, preset, customDepth, zones, divisor);
            QVERIFY(OkButton(iForm)->isEnabled());
            auto* listed = FindNamed<QTreeWidget>(iForm, "lvRows");
            for (int i = 0; i < listed->topLevelItemCount(); ++i)
                preview << listed->topLevelItem(i)->text(0) + u' ' + listed->topLevelItem(i)->text(2);
            if (close == "cancel")
                ClickOn(FindNamed<QDialogButtonBox>(iForm, "bbButtons")->button(QDialogButtonBox::Cancel));
            else
                ClickOn(OkButton(iForm));
        });
        FindNamed<QAction>(&frame, "actZoneFromDimensions")->trigger();
        QVERIFY(driver.Acted());
        QCOMPARE(ZoneRows(list), rows);
        if (close == "ok") { // the list showed the rows before they were taken
            QStringList shown;
            for (const QString& row : rows)
                shown << row.section(u' ', 0, -3) + u' ' + row.section(u' ', -1);
            QCOMPARE(preview, shown);
        }
        QCOMPARE(FindNamed<TRVXAccomScrollBox>(&frame, "sbxZones")->FrameCount(), rows.size());
        const bool asked = existingZones && close != "cancel";
        QCOMPARE(dialogs.AskedKinds(), asked ? QStringList{"ConfirmYesNo"} : QStringList{});
        // The screen's total is the analysis's, at the rate the rows took.
        QCOMPARE(FindNamed<QLineEdit>(&frame, "edTotalCalcRent")->text(),
                 FormatCurrencyStyle(list.GetTotalERVDeductionsAndAdjustments(), 0));
        QCOMPARE(list.Modified(), close == "ok");
    }

    // Input the zoning refuses: its message in the dialog, OK disabled, no rows listed.
    void zoneFromDimensionsRefusesBadInput_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("customDepth");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("message");
        QTest::newRow("width of 0") << "0"
                                    << "50" << 0 << ""
                                    << ""
                                    << "The width must be a number above 0.";
        QTest::newRow("width not a number") << "wide"
                                            << "50" << 0 << ""
                                            << ""
                                            << "The width must be a number above 0.";
        QTest::newRow("negative depth") << "20"
                                        << "-5" << 0 << ""
                                        << ""
                                        << "The depth must be a number above 0.";
        QTest::newRow("custom depth not a number") << "20"
                                                   << "50" << 2 << "x"
                                                   << ""
                                                   << "The zone depth must be a number above 0.";
        QTest::newRow("remainder divisor of 0") << "20"
                                                << "90" << 0 << ""
                                                << "0"
                                                << "The remainder's divisor must be a number above 0.";
    }

    void zoneFromDimensionsRefusesBadInput()
    {
        QFETCH(QString, width);
        QFETCH(QString, depth);
        QFETCH(int, preset);
        QFETCH(QString, customDepth);
        QFETCH(QString, divisor);
        QFETCH(QString, message);
        TRVXAccommodationList list;
        TZoneFromDimensionsForm form(list);
        QVERIFY(ShowActive(form, form.size()));
        FillZoneForm(&form, "20", "50", 0, "", 3, "");
        QVERIFY(OkButton(&form)->isEnabled());
        FillZoneForm(&form, width, depth, preset, customDepth, 3, divisor);
        QCOMPARE(FindNamed<QLabel>(&form, "lblError")->text(), message);
        QVERIFY(FindNamed<QLabel>(&form, "lblError")->isVisible());
        QVERIFY(!OkButton(&form)->isEnabled());
        QCOMPARE(FindNamed<QTreeWidget>(&form, "lvRows")->topLevelItemCount(), 0);
        QVERIFY(form.Rows().isEmpty());
    }

    // An analysis without shop dimensions opens the dialog with empty boxes: no message until a value
    // is typed that the zoning refuses, OK only once both are in.
    void zoneFromDimensionsWaitsForTheDimensionsWithoutAMessage()
    {
        TRVXAccommodationList list;
        TZoneFromDimensionsForm form(list);
        QVERIFY(ShowActive(form, form.size()));
        auto* error = FindNamed<QLabel>(&form, "lblError");
        QVERIFY(!error->isVisible());
        QVERIFY(!OkButton(&form)->isEnabled());
        TypeOver(FindNamed<QLineEdit>(&form, "edWidth"), "20");
        QVERIFY(!error->isVisible());
        QVERIFY(!OkButton(&form)->isEnabled());
        TypeOver(FindNamed<QLineEdit>(&form, "edDepth"), "50");
        QVERIFY(OkButton(&form)->isEnabled());
        TypeOver(FindNamed<QLineEdit>(&form, "edDepth"), "0");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), "The depth must be a number above 0.");
    }

    // The boxes start from the analysis's shop width and depth: feet, or metres for a metric analysis.
    void zoneFromDimensionsStartsFromTheShopsDimensions_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("depth");
        QTest::newRow("imperial") << false << "20.5"
                                  << "82.5";
        QTest::newRow("metric") << true << "6.2484"
                                << "25.146";
    }

    void zoneFromDimensionsStartsFromTheShopsDimensions()
    {
        QFETCH(bool, metric);
        QFETCH(QString, width);
        QFETCH(QString, depth);
        TRVXAccommodationList list;
        list.SetDimensionsAreMetric(metric);
        list.SetShopIntWidthFeet(20);
        list.SetShopIntWidthInches(6);
        list.SetShopDepthFeet(82);
        list.SetShopDepthInches(6);
        TZoneFromDimensionsForm form(list);
        QCOMPARE(FindNamed<QLineEdit>(&form, "edWidth")->text(), width);
        QCOMPARE(FindNamed<QLineEdit>(&form, "edDepth")->text(), depth);
        QVERIFY(OkButton(&form)->isEnabled());
    }

    // The quiet notice suggesting the overall model: a ground floor above 1,850 m² (19,913 sq ft), or a
    // remainder holding most of the ITZA.
    void largeShopNoticeShows_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QStringList>("zones"); // "name area divisor"
        QTest::addColumn<bool>("shown");
        QTest::newRow("small shop") << false << QStringList{"Zone A 400 1", "Zone B 400 2", "Zone C 400 4"} << false;
        QTest::newRow("imperial, just under") << false << QStringList{"Zone A 13000 1", "Zone B 6913 2"} << false;
        QTest::newRow("big shop, imperial") << false << QStringList{"Zone A 13000 1", "Zone B 6914 2"} << true;
        QTest::newRow("metric, just under") << true << QStringList{"Zone A 1000 1", "Zone B 850 2"} << false;
        QTest::newRow("big shop, metric") << true << QStringList{"Zone A 1000 1", "Zone B 851 2"} << true;
        QTest::newRow("remainder holding most of the ITZA")
            << false << QStringList{"Zone A 100 1", "Remainder 2000 8"} << true;
        QTest::newRow("remainder holding half the ITZA")
            << false << QStringList{"Zone A 200 1", "Remainder 1600 8"} << false;
    }

    void largeShopNoticeShows()
    {
        QFETCH(bool, metric);
        QFETCH(QStringList, zones);
        QFETCH(bool, shown);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetDimensionsAreMetric(metric);
        for (const QString& zone : zones) {
            TRVXZonedAccommodation* row = list.AddGFAccommodation();
            row->SetAccUnitName(zone.section(u' ', 0, -3));
            row->SetArea(zone.section(u' ', -2, -2).toDouble());
            row->SetDenominator(zone.section(u' ', -1).toDouble());
        }
        TShopwiseFrame frame;
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        QCOMPARE(FindNamed<QWidget>(&frame, "pnlLargeShop")->isVisible(), shown);
        QCOMPARE(LargeShopReason(list).isEmpty(), !shown);
        QVERIFY(dialogs.Asked().isEmpty()); // a notice, never a message box
    }

    // The notice follows the edits; once closed it stays away for this analysis, and comes back for the
    // next one.
    void largeShopNoticeClosesUntilAnotherAnalysis()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* notice = FindNamed<QWidget>(&frame, "pnlLargeShop");
        QVERIFY(!notice->isVisible());
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "20000");
        QVERIFY(notice->isVisible());
        QVERIFY(FindNamed<QLabel>(&frame, "lblLargeShop")->text().contains("overall model"));
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "400");
        QVERIFY(!notice->isVisible());
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "20000");
        QVERIFY(notice->isVisible());
        ClickAt(FindNamed<QToolButton>(&frame, "btnCloseLargeShop"));
        QVERIFY(!notice->isVisible());
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 1), "edZoneArea"), "500");
        QVERIFY(!notice->isVisible());

        TRVXAccommodationList next;
        BuildThreeZones(next);
        next.GFAccommodation(0)->SetArea(20000);
        frame.SetAccList(&next);
        QVERIFY(notice->isVisible());
        frame.SetAccList(&list); // the closed one, opened again
        QVERIFY(notice->isVisible());
    }

    // Beside the straight-line net effective rent, the discounted one at the rate of the settings file,
    // and the Zone A rate it implies; shown only while there are incentives. A rate the user sets is
    // kept in the settings file.
    void discountedNetEffectiveRentAtTheUsersRate()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath("Shopwise.ini");
        QSettings(ini, QSettings::IniFormat).setValue("Calculator/DiscountRate", 5);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetIniFileName(ini);
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* rate = FindNamed<QLineEdit>(&frame, "edDiscountRate");
        QCOMPARE(rate->text(), "5");
        QVERIFY(!FindNamed<QWidget>(&frame, "edDiscountedNER")->isVisible()); // no incentives yet
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "35000");
        TypeOver(FindNamed<QWidget>(&frame, "edRentFree"), "6");
        QVERIFY(FindNamed<QWidget>(&frame, "edDiscountedNER")->isVisible());
        const auto expectFigures = [&](double iRate) {
            const double rent = DiscountedNetEffectiveRent(list, iRate);
            QCOMPARE(Text(&frame, "edDiscountedNER"), FormatCurrencyStyle(rent, 0));
            QCOMPARE(Text(&frame, "edDiscountedZoneARate"),
                     FormatCurrencyStyle(ZoneARateForNetEffectiveRent(list, rent), 2));
            // Discounting weighs the rent-free months at the start more than spreading them evenly does.
            QVERIFY(rent < StraightLineNetEffectiveRent(list));
        };
        expectFigures(0.05);
        TypeOver(rate, "8");
        PressKey(rate, Qt::Key_Return);
        expectFigures(0.08);
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Calculator/DiscountRate").toDouble(), 8.0);
        TypeOver(FindNamed<QWidget>(&frame, "edRentFree"), "9"); // the figures follow the incentives
        expectFigures(0.08);
    }

    // A rate still being typed when the window closes is dropped, as closing drops any unfinished edit: the
    // settings file keeps the rate it had, and the box's last "editing finished" reaches no frame.
    void aRateStillBeingTypedWhenTheWindowClosesIsDropped()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath("Shopwise.ini");
        QSettings(ini, QSettings::IniFormat).setValue("Calculator/DiscountRate", 5);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetRentFreePeriodInMonths(6);
        auto frame = std::make_unique<TShopwiseFrame>();
        frame->SetIniFileName(ini);
        frame->SetAccList(&list);
        QVERIFY(ShowActive(*frame));
        auto* rate = FindNamed<QLineEdit>(frame.get(), "edDiscountRate");
        QVERIFY(rate->isVisible());
        TypeOver(rate, "9");
        QVERIFY(rate->hasFocus());
        frame.reset();
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Calculator/DiscountRate").toDouble(), 5.0);
    }

    // The rate's "% p.a." follows its box; the rate the discounted rent implies is named after the model's
    // rate, and offices and industrial units, which have no such rate, show none (not "£0.00").
    void theDiscountedRentReadsInOrderForEachModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("implied"); // empty: no implied rate shown
        QTest::newRow("zoned") << int(accZoned) << "Zone A Rate it implies";
        QTest::newRow("overall") << int(accGeneric) << "Overall Rate it implies";
        QTest::newRow("offices") << int(accOffices) << "";
        QTest::newRow("industrial") << int(accIndustrial) << "";
    }
    void theDiscountedRentReadsInOrderForEachModel()
    {
        QFETCH(int, model);
        QFETCH(QString, implied);
        TRVXAccommodationList list;
        list.SetAccommodationType(TRVXAccommodationType(model));
        if (model == accZoned)
            BuildThreeZones(list);
        else if (model == accGeneric)
            list.AddAncillaryAccommodation()->SetArea(2000);
        else
            list.AddBasicAccommodation()->SetArea(5800);
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame, QSize(1200, 900)));
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "35000");
        auto* caption = FindNamed<QLabel>(&frame, "lblDiscountedNER");
        auto* rate = FindNamed<QLineEdit>(&frame, "edDiscountRate");
        auto* unit = FindNamed<QLabel>(&frame, "lblDiscountRateUnit");
        QVERIFY(UserCanSee(caption) && UserCanSee(rate) && UserCanSee(unit));
        QCOMPARE(caption->text(), "Discounted NER at");
        QCOMPARE(unit->text(), "% p.a.");
        const auto left = [&](QWidget* iWidget) { return iWidget->mapTo(&frame, QPoint(0, 0)).x(); };
        QVERIFY(left(caption) < left(rate));
        QVERIFY(left(rate) + rate->width() <= left(unit));
        auto* impliedLabel = FindNamed<QLabel>(&frame, "lblDiscountedZoneARate");
        auto* impliedRate = FindNamed<QWidget>(&frame, "edDiscountedZoneARate");
        QCOMPARE(impliedLabel->isVisible(), !implied.isEmpty());
        QCOMPARE(impliedRate->isVisible(), !implied.isEmpty());
        if (!implied.isEmpty())
            QCOMPARE(impliedLabel->text(), implied);
    }

    void discountRateRefusesAndKeepsThePrevious_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("above 100") << "150"
                                   << "The discount rate must be from 0 to 100 %.";
        QTest::newRow("below 0") << "-1"
                                 << "The discount rate must be from 0 to 100 %.";
        QTest::newRow("not a number") << "abc"
                                      << "The discount rate \"abc\" is not a number.";
    }

    void discountRateRefusesAndKeepsThePrevious()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString ini = folder.filePath("Shopwise.ini");
        TRVXAccommodationList list;
        BuildThreeZones(list);
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetIniFileName(ini); // no file yet: 7 %
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "35000");
        auto* rate = FindNamed<QLineEdit>(&frame, "edDiscountRate");
        QCOMPARE(rate->text(), "7");
        const QString before = Text(&frame, "edDiscountedNER");
        QCOMPARE(before, FormatCurrencyStyle(DiscountedNetEffectiveRent(list, 0.07), 0));
        TRVXScriptedDialogs dialogs;
        const TRVXDialogsScope scope(dialogs);
        TypeOver(rate, typed);
        PressKey(rate, Qt::Key_Return);
        QCOMPARE(dialogs.AskedKinds(), QStringList{"ShowError"});
        QCOMPARE(dialogs.AskedTexts(), QStringList{message});
        QCOMPARE(rate->text(), "7");
        QCOMPARE(frame.DiscountRatePercent(), 7.0);
        QCOMPARE(Text(&frame, "edDiscountedNER"), before);
        QVERIFY(!QSettings(ini, QSettings::IniFormat).contains("Calculator/DiscountRate"));
    }

    // The strip under the totals, off until ticked, lists SensitivityRows of the analysis as it is after
    // each edit (once the typing pauses).
    void sensitivityStripFollowsTheEdits()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TRVXZonedAccommodation* remainder = list.AddGFAccommodation();
        remainder->SetAccUnitName("Remainder");
        remainder->SetArea(300);
        remainder->SetDenominator(8);
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        auto* strip = FindNamed<QWidget>(&frame, "pnlSensitivity");
        QVERIFY(!strip->isVisible());
        TypeOver(FindNamed<QWidget>(&frame, "edRentSay"), "40000");
        ClickOn(FindNamed<QCheckBox>(&frame, "chkSensitivity"));
        QVERIFY(strip->isVisible());
        const auto shown = [&] {
            QStringList texts;
            for (int i = 0; auto* label = strip->findChild<QLabel*>(QStringLiteral("lblSensitivity%1").arg(i)); ++i)
                if (label->isVisible())
                    texts << label->text();
            return texts;
        };
        // ITZA 700 + 300/8 = 737.5; £40,000 less 6 of 60 months rent free is £36,000, £48.81 a sq ft. Each
        // row changes one thing: 5 months free gives 40,000 x 55/60 / 737.5 = £49.72; 48 months gives
        // 40,000 x 42/48 / 737.5 = £47.46; the remainder at A/16 gives 36,000 / 718.75 = £50.09; the ITZA
        // rounded to 738 gives £48.78.
        QCOMPARE(shown(), (QStringList{"Rent free 5 months: £49.72", "Rent free 7 months: £47.91",
                                       "Amortised over 48 months: £47.46", "Amortised over 72 months: £49.72",
                                       "Remainder at A/16: £50.09", "ITZA rounded: £48.78"}));
        const QStringList before = shown();
        // The strip follows once the typing pauses: Zone A of 500 makes the ITZA 837.5, then 3 months rent
        // free (2 months: 40,000 x 58/60 / 837.5 = £46.17).
        TypeOver(FindNamed<QWidget>(Row(&frame, "sbxZones", 0), "edZoneArea"), "500");
        QTRY_VERIFY(shown() != before);
        TypeOver(FindNamed<QWidget>(&frame, "edRentFree"), "3");
        QTRY_COMPARE(shown(), (QStringList{"Rent free 2 months: £46.17", "Rent free 4 months: £44.58",
                                           "Amortised over 48 months: £44.78", "Amortised over 72 months: £45.77",
                                           "Remainder at A/16: £46.41", "ITZA rounded: £45.35"}));
        ClickOn(FindNamed<QCheckBox>(&frame, "chkSensitivity"));
        QVERIFY(!strip->isVisible());
    }

    // The "both units" view: every zone and ancillary row, and the totals, in the other unit too.
    void bothUnitsShowsTheOtherUnit_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("zoneRow");
        QTest::addColumn<QString>("ancillaryRow");
        QTest::addColumn<QString>("totals");
        // 400 sq ft at £50 (A/1) and an ancillary 400 sq ft at A/10 (£5): 37.2 m² at £538.20 and £53.82.
        QTest::newRow("imperial") << false << 400.0 << 50.0 << "37.2 m²\n£538.20/m²"
                                  << "37.2 m²\n£53.82/m²"
                                  << "Total area 800 sq ft = 74.3 m² · Zone A £50.00/sq ft = £538.20/m²";
        // 100 m² at £500 (A/1) and at A/10 (£50): 1,076.4 sq ft at £46.45 and £4.65.
        QTest::newRow("metric") << true << 100.0 << 500.0 << "1,076.4 sq ft\n£46.45/sq ft"
                                << "1,076.4 sq ft\n£4.65/sq ft"
                                << "Total area 200 m² = 2,152.8 sq ft · Zone A £500.00/m² = £46.45/sq ft";
    }

    void bothUnitsShowsTheOtherUnit()
    {
        QFETCH(bool, metric);
        QFETCH(double, area);
        QFETCH(double, rate);
        QFETCH(QString, zoneRow);
        QFETCH(QString, ancillaryRow);
        QFETCH(QString, totals);
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetDimensionsAreMetric(metric);
        list.AddGFAccommodation()->SetArea(area);
        TRVXAncillaryAccommodation* store = list.AddAncillaryAccommodation();
        store->SetArea(area);
        store->SetDenominator(10);
        list.SetZoneARate(rate);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        const auto label = [&](const char* iBox, int iRow) {
            return Row(&frame, iBox, iRow)->findChild<QLabel*>("lblOtherUnits");
        };
        QVERIFY(!label("sbxZones", 0) || !label("sbxZones", 0)->isVisible()); // off until chosen
        QVERIFY(!FindNamed<QLabel>(&frame, "lblOtherUnitsTotals")->isVisible());
        ClickOn(FindNamed<QCheckBox>(&frame, "chkBothUnits"));
        QCOMPARE(label("sbxZones", 0)->text(), zoneRow);
        QVERIFY(label("sbxZones", 0)->isVisible());
        QCOMPARE(label("sbxAncillary", 0)->text(), ancillaryRow);
        QCOMPARE(FindNamed<QLabel>(&frame, "lblOtherUnitsTotals")->text(), totals);
        // A row added under the view shows it too, and follows what is typed.
        FindNamed<QAction>(&frame, "actAddZone")->trigger();
        QWidget* added = FindNamed<QWidget>(Row(&frame, "sbxZones", 1), "edZoneArea");
        QTRY_VERIFY(UserCanSee(added)); // a new row shows from the event loop
        TypeOver(added, QString::number(area));
        QTRY_VERIFY(label("sbxZones", 1)->isVisible());
        QCOMPARE(label("sbxZones", 1)->text().section(u'\n', 0, 0), zoneRow.section(u'\n', 0, 0));
        ClickOn(FindNamed<QCheckBox>(&frame, "chkBothUnits"));
        QVERIFY(!label("sbxZones", 0)->isVisible());
        QVERIFY(!FindNamed<QLabel>(&frame, "lblOtherUnitsTotals")->isVisible());
    }

    // The offices' basic areas count in the other unit's total, though the model's own total leaves
    // them out: 5,800 sq ft of offices is 538.8 m².
    void bothUnitsCountsTheOfficesBasicAreas()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accOffices);
        list.AddBasicAccommodation()->SetArea(5000);
        list.AddBasicAccommodation()->SetArea(800);
        list.SetZoneARate(20);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        ClickOn(FindNamed<QCheckBox>(&frame, "chkBothUnits"));
        QCOMPARE(FindNamed<QLabel>(&frame, "lblOtherUnitsTotals")->text(),
                 "Total area 5,800 sq ft = 538.8 m² · Rate £20.00/sq ft = £215.28/m²");
    }

    // "Masked area..." on a zone row's menu: the area typed is split off beneath the zone, weighted
    // halfway to the next zone; an area not above 0, above the zone's or not a number is refused.
    void maskedAreaSplitsTheZone_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        const QStringList kept{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 400.00 A/4"};
        const QString refused = "The masked area must be a number above 0 and no more than the 400.0 of %1.";
        QTest::newRow("Zone B: A/3, beneath it")
            << 1 << "100"
            << QStringList{"Zone A 400.00 A/1", "Zone B 300.00 A/2", "Zone B masked 100.00 A/3", "Zone C 400.00 A/4"}
            << "";
        QTest::newRow("Zone C, the last: A/6")
            << 2 << "50"
            << QStringList{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 350.00 A/4", "Zone C masked 50.00 A/6"}
            << "";
        QTest::newRow("the whole zone") << 1 << "400"
                                        << QStringList{"Zone A 400.00 A/1", "Zone B 0.00 A/2",
                                                       "Zone B masked 400.00 A/3", "Zone C 400.00 A/4"}
                                        << "";
        QTest::newRow("0 refused") << 1 << "0" << kept << refused.arg("Zone B");
        QTest::newRow("below 0 refused") << 1 << "-5" << kept << refused.arg("Zone B");
        QTest::newRow("above the zone's area refused") << 2 << "400.5" << kept << refused.arg("Zone C");
        QTest::newRow("not a number refused") << 0 << "lots" << kept << refused.arg("Zone A");
    }

    void maskedAreaSplitsTheZone()
    {
        QFETCH(int, row);
        QFETCH(QString, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        TRVXScriptedDialogs dialogs;
        dialogs.Answer(answer);
        const TRVXDialogsScope scope(dialogs);
        FindNamed<QAction>(Row(&frame, "sbxZones", row), "actMaskedArea")->trigger();
        QCOMPARE(ZoneRows(list), rows);
        QStringList onScreen;
        QStringList names;
        for (int i = 0; i < rows.size(); ++i) {
            onScreen << FindNamed<QLineEdit>(Row(&frame, "sbxZones", i), "edZoneName")->text();
            names << rows.at(i).section(u' ', 0, -3);
        }
        QCOMPARE(onScreen, names); // the screen's rows in the analysis's order
        QCOMPARE(dialogs.AskedKinds(),
                 error.isEmpty() ? QStringList{"AskForText"} : (QStringList{"AskForText", "ShowError"}));
        if (!error.isEmpty())
            QCOMPARE(dialogs.AskedTexts().last(), error);
        QCOMPARE(Text(&frame, "edITZA"), FormatNumberStyle(list.GetTotalWeightedGroundFloorArea(false), 1));
        QCOMPARE(Text(&frame, "edTotalCalcRent"), FormatCurrencyStyle(list.GetTotalERVDeductionsAndAdjustments(), 0));
    }

    void maskedAreaCancelledChangesNothing()
    {
        TRVXAccommodationList list;
        BuildThreeZones(list);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        QVERIFY(ShowActive(frame));
        list.SetModified(false);
        TRVXScriptedDialogs dialogs;
        dialogs.Answer(QString());
        const TRVXDialogsScope scope(dialogs);
        FindNamed<QAction>(Row(&frame, "sbxZones", 1), "actMaskedArea")->trigger();
        QCOMPARE(ZoneRows(list), (QStringList{"Zone A 400.00 A/1", "Zone B 400.00 A/2", "Zone C 400.00 A/4"}));
        QCOMPARE(dialogs.AskedKinds(), QStringList{"AskForText"});
        QVERIFY(!list.Modified());
    }
};

QTEST_MAIN(TestCalculatorAnalytics)
#include "tst_calculatoranalytics.moc"
