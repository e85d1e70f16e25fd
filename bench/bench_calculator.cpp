// The calculator screen on an analysis of 200 rows and 40 adjustments: building the screen from the
// analysis, and one keystroke in an area box to refreshed totals, under each kind of behaviour and with
// the sensitivity strip and both units shown (the strip itself follows once the typing pauses, and is
// measured on its own).

#include "BenchAnalyses.h"

#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/frShopwise.h"
#include "desktop/RVXDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

class BenchCalculator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // From the analysis to a screen laid out and painted.
    void buildTheScreen()
    {
        TRVXAccommodationList list;
        BuildAnalysisOfRows(list, 200);
        TShopwiseFrame frame;
        frame.resize(1100, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QBENCHMARK
        {
            frame.SetAccList(&list);
            QApplication::processEvents();
        }
        QCOMPARE(frame.findChild<TRVXAccomScrollBox*>(QStringLiteral("sbxAncillary"))->FrameCount(), 100);
    }

    void keystrokeToRefreshedTotals_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("views"); // the sensitivity strip and both units shown, with rent free
        QTest::newRow("recalculate when asked") << int(cbDefault) << false;
        QTest::newRow("rate follows Rent Say") << int(cbRecalcZoneA) << false;
        QTest::newRow("Rent Say follows the total (500)") << int(cbRecalcRentSay500) << false;
        QTest::newRow("sensitivity, both units, rent free") << int(cbDefault) << true;
    }
    // A digit typed over the area of a zone, up to the totals shown and painted.
    void keystrokeToRefreshedTotals()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, views);
        TRVXAccommodationList list;
        BuildAnalysisOfRows(list, 200);
        list.SetERVSay(400000);
        if (views) {
            list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(400000));
            list.SetRentFreePeriodInMonths(6);
        }
        TShopwiseFrame frame;
        frame.SetCalculateBehaviour(static_cast<TCalculateBehaviour>(behaviour));
        frame.SetAccList(&list);
        frame.resize(1100, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        if (views) {
            frame.findChild<QCheckBox*>(QStringLiteral("chkSensitivity"))->setChecked(true);
            frame.findChild<QCheckBox*>(QStringLiteral("chkBothUnits"))->setChecked(true);
        }
        auto* zones = frame.findChild<TRVXAccomScrollBox*>(QStringLiteral("sbxZones"));
        auto* area = zones->GetFrame(40)->findChild<TRVXSpinEdit*>(QStringLiteral("edZoneArea"));
        auto* total = frame.findChild<QLineEdit*>(QStringLiteral("edTotalCalcRent"));
        area->setFocus();
        QApplication::processEvents();
        int digit = 0;
        QString before;
        QBENCHMARK
        {
            before = total->text();
            area->selectAll();
            QTest::keyClick(area, static_cast<Qt::Key>(Qt::Key_1 + digit));
            QApplication::processEvents();
            digit = (digit + 1) % 2;
        }
        QVERIFY(total->text() != before || behaviour == cbRecalcZoneA);
    }

    // The sensitivity strip worked out once, as after a pause in the typing: six re-solves of the rate.
    void sensitivityStripRefresh()
    {
        TRVXAccommodationList list;
        BuildAnalysisOfRows(list, 200);
        list.SetERVSay(400000);
        list.SetTargetRentForDeductions(TRVXCurrency::FromDouble(400000));
        list.SetRentFreePeriodInMonths(6);
        TShopwiseFrame frame;
        frame.SetAccList(&list);
        frame.resize(1100, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* strip = frame.findChild<QCheckBox*>(QStringLiteral("chkSensitivity"));
        QBENCHMARK
        {
            strip->setChecked(false);
            strip->setChecked(true);
            QApplication::processEvents();
        }
        QVERIFY(frame.findChild<QWidget*>(QStringLiteral("pnlSensitivity"))->isVisible());
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchCalculator bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_calculator.moc"
