// The get-started wizard dialog: its starting choices, the type switching the groups on and off, the
// record it hands back, choosing a template, and the ways of cancelling.

#include "CalculatorTestSupport.h"

#include "calculator/frGetStarted.h"
#include "support/RVXModalDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Finds the button by object name under iParent and does nothing if it is absent, so a wrong name
// shows up only in a later failed check. The x position is capped at 8 pixels. For example, a 100
// by 20 button is clicked at (8, 10), and a 10 pixel wide one at (5, 10).
void Click(const QObject* iParent, const QString& iButton)
{
    // Near the left edge: a radio button takes clicks on its circle and caption, not beyond them.
    if (auto* button = FindNamed<QAbstractButton>(iParent, iButton))
        ClickAt(button, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

// Runs the wizard with iChoose acting on its dialog, and returns what the wizard answered.
TZoneAWizard RunWizard(const QStringList* iTemplates, std::function<void(QWidget*)> iChoose)
{
    // The driver is made before the modal call so that it is ready while the wizard runs, and it
    // hands iChoose the dialog widget.
    TRVXModalDriver driver(std::move(iChoose));
    const TZoneAWizard result = TGetStartedFrame::ShowAsModalForm(iTemplates);
    // This only warns, and the result is still returned, so the calling test's own checks decide
    // whether the run failed.
    if (!driver.Acted() || driver.TimedOut())
        qWarning("the wizard was not driven");
    return result;
}

} // namespace

class TestGetStarted : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The frame is never shown or clicked, so the record read here can only come from the buttons'
    // starting state: a zoned analysis with one zone, no adjustments or areas, no template and not
    // cancelled.
    void startsFromTheRecordsDefaults()
    {
        TGetStartedFrame frame;
        TZoneAWizard result;
        frame.GetWizardResult(result);
        QCOMPARE(result.AnalysisType, accZoned);
        QCOMPARE(result.ZoneCount, 1);
        // One sum stands in for the four adjustment and area counts.
        QCOMPARE(result.GFAdjustmentCount + result.AncillaryCount + result.OtherAdjCount + result.BasicAccCount, 0);
        QVERIFY(result.TemplateName.isEmpty());
        QVERIFY(!result.Cancelled);
        QCOMPARE(FindNamed<QLabel>(&frame, "lblGetStarted")->text(), "Rental Analysis - Quick Start Wizard");
        QVERIFY(FindNamed<QAbstractButton>(&frame, "rbKind0")->isChecked());
        QVERIFY(FindNamed<QAbstractButton>(&frame, "btnZones1")->isChecked());
        QVERIFY(FindNamed<QAbstractButton>(&frame, "btnGFAdjustments0")->isChecked());
        QVERIFY(FindNamed<QAbstractButton>(&frame, "btnAncillary0")->isChecked());
        QVERIFY(FindNamed<QAbstractButton>(&frame, "btnOtherAdjustments0")->isChecked());
        QCOMPARE(FindNamed<QGroupBox>(&frame, "gbxAncillary")->title(), "How many Additional / Ancillary areas?");
        QCOMPARE(FindNamed<QAbstractButton>(&frame, "btnZones0")->text(), "0 - Will just enter an ITZA");
        // Besides its caption, each count button carries its number in the Tag property, and
        // btnZones0 carries 0.
        QCOMPARE(FindNamed<QAbstractButton>(&frame, "btnZones0")->property("Tag").toInt(), 0);
        QCOMPARE(FindNamed<QPushButton>(&frame, "btnGetStarted")->text(), "Enter analysis details...");
        QCOMPARE(FindNamed<QLabel>(&frame, "lblReassure")->text(),
                 "If you need more zones or areas, you can add them once you've started your analysis.");
    }

    // In each group exactly one button stays down, and the record takes its number.
    void countButtonsAreExclusive()
    {
        TGetStartedFrame frame;
        // The frame is shown so its buttons are laid out with real sizes, because Click aims by
        // width and height.
        frame.show();
        Click(&frame, "btnZones5");
        // A second click on a pressed button must leave it pressed, so the buttons do not toggle
        // off.
        Click(&frame, "btnZones5");
        Click(&frame, "btnAncillary3");
        QVERIFY(FindNamed<QAbstractButton>(&frame, "btnZones5")->isChecked());
        QVERIFY(!FindNamed<QAbstractButton>(&frame, "btnZones1")->isChecked());
        // Choosing 0 releases 5, and the record then reads ZoneCount 0, so 0 is a real choice and
        // not an empty one.
        Click(&frame, "btnZones0");
        QVERIFY(!FindNamed<QAbstractButton>(&frame, "btnZones5")->isChecked());
        TZoneAWizard result;
        frame.GetWizardResult(result);
        QCOMPARE(result.ZoneCount, 0);
        QCOMPARE(result.AncillaryCount, 3);
    }

    // Each row's kind is both the rbKind suffix and the integer value of AnalysisType. Only retail
    // zoning (0) keeps the 3 zones. For offices and industrial, the 2 areas picked in the
    // ancillary group come back as BasicAccCount rather than AncillaryCount.
    void theTypeSwitchesTheGroups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("zonesEnabled");
        QTest::addColumn<QString>("areasCaption");
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("ancillary");
        QTest::addColumn<int>("basic");
        QTest::newRow("retail zoning") << 0 << true << "How many Ancillary areas?" << 3 << 2 << 0;
        QTest::newRow("overall") << 1 << false << "How many areas?" << 0 << 2 << 0;
        QTest::newRow("food") << 2 << false << "How many areas?" << 0 << 2 << 0;
        QTest::newRow("offices") << 3 << false << "How many areas?" << 0 << 0 << 2;
        QTest::newRow("industrial") << 4 << false << "How many areas?" << 0 << 0 << 2;
    }
    // Counts chosen in groups that the type switches off are dropped from the record.
    void theTypeSwitchesTheGroups()
    {
        QFETCH(int, kind);
        QFETCH(bool, zonesEnabled);
        QFETCH(QString, areasCaption);
        QFETCH(int, zones);
        QFETCH(int, ancillary);
        QFETCH(int, basic);
        TGetStartedFrame frame;
        frame.show();
        // Every count is chosen before the type, so each row shows what switching the type does to
        // choices that were already made.
        Click(&frame, "btnZones3");
        Click(&frame, "btnGFAdjustments2");
        Click(&frame, "btnAncillary2");
        Click(&frame, "btnOtherAdjustments1");
        Click(&frame, QStringLiteral("rbKind%1").arg(kind));
        QCOMPARE(FindNamed<QGroupBox>(&frame, "gbxGroundFloor")->isEnabled(), zonesEnabled);
        QCOMPARE(FindNamed<QAbstractButton>(&frame, "btnZones3")->isEnabled(), zonesEnabled);
        QCOMPARE(FindNamed<QGroupBox>(&frame, "gbxGFAdjustments")->isEnabled(), zonesEnabled);
        // The area and other-adjustment groups stay enabled for every kind, and only the area
        // group's caption changes.
        QVERIFY(FindNamed<QGroupBox>(&frame, "gbxAncillary")->isEnabled());
        QVERIFY(FindNamed<QGroupBox>(&frame, "gbxOtherAdjustments")->isEnabled());
        QCOMPARE(FindNamed<QGroupBox>(&frame, "gbxAncillary")->title(), areasCaption);

        TZoneAWizard result;
        frame.GetWizardResult(result);
        QCOMPARE(int(result.AnalysisType), kind);
        QCOMPARE(result.ZoneCount, zones);
        // Ground-floor adjustments follow the zones: the 2 chosen are kept when those groups are
        // on and become 0 when they are off.
        QCOMPARE(result.GFAdjustmentCount, zonesEnabled ? 2 : 0);
        QCOMPARE(result.AncillaryCount, ancillary);
        QCOMPARE(result.BasicAccCount, basic);
        QCOMPARE(result.OtherAdjCount, 1);
    }

    // A single click on a template closes the wizard with it; the other choices do not matter.
    void aTemplateClickClosesTheWizard()
    {
        const QStringList templates{"Standard unit", "Corner unit"};
        const TZoneAWizard result = RunWizard(&templates, [](QWidget* iDialog) {
            // A zone count is changed first, to show it has no effect once a template is picked.
            Click(iDialog, "btnZones4");
            auto* list = FindNamed<QListWidget>(iDialog, "lstTemplates");
            QCOMPARE(list->count(), 2);
            QVERIFY(list->isEnabled());
            // The click goes to the viewport at the centre of the second item's rectangle, which
            // is "Corner unit".
            ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center());
        });
        QCOMPARE(result.TemplateName, "Corner unit");
        QVERIFY(!result.Cancelled);
    }

    void withoutTemplatesTheListIsEmptyAndDisabled()
    {
        bool checked = false;
        // With a null template list, the wizard still opens and the list is checked inside it.
        const TZoneAWizard result = RunWizard(nullptr, [&checked](QWidget* iDialog) {
            auto* list = FindNamed<QListWidget>(iDialog, "lstTemplates");
            // The finding is kept in a flag so it can be verified after the wizard has closed and
            // returned.
            checked = list->count() == 0 && !list->isEnabled();
            Click(iDialog, "btnGetStarted");
        });
        QVERIFY(checked);
        QVERIFY(!result.Cancelled);
        // Starting without changes answers with the untouched default of one zone.
        QCOMPARE(result.ZoneCount, 1);
    }

    void cancelling_data()
    {
        QTest::addColumn<bool>("byTitleBar");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("the window's close box") << true;
    }
    // Cancel, and closing the dialog by its title bar, both answer Cancelled: nothing shown was confirmed.
    void cancelling()
    {
        QFETCH(bool, byTitleBar);
        const TZoneAWizard result = RunWizard(nullptr, [byTitleBar](QWidget* iDialog) {
            // A count is changed before closing, so Cancelled has to be set even though choices
            // were altered.
            Click(iDialog, "btnZones6");
            if (byTitleBar)
                iDialog->close();
            else
                Click(iDialog, "btnCancel");
        });
        QVERIFY(result.Cancelled);
    }

    void theDialogLooksLikeTheMainWindow()
    {
        bool seen = false;
        RunWizard(nullptr, [&seen](QWidget* iDialog) {
            // The tolerance allows the stored opacity to differ slightly from 240/255. The same
            // test also requires that the widget handed over is a QDialog.
            seen = qAbs(iDialog->windowOpacity() - 240.0 / 255.0) < 0.01 && qobject_cast<QDialog*>(iDialog);
            Click(iDialog, "btnCancel");
        });
        QVERIFY(seen);
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestGetStarted)
#include "tst_getstarted.moc"
