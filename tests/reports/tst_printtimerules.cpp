// The print-time rules: which blocks and labels of the built-in reports print for which analysis, where
// the notes go, the footer text and the logo; and the built-in reports over many rows.

#include "ReportTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Report data with the module's own columns: the key report row from "Column=value;..." assignments,
// the analysis row's two flags, and as many zone and specification rows as asked.
TRVXReportData RuleData(const QString& iKeyValues, int iZones, int iSpecifications, bool iLockITZA,
                        bool iFitOutExplicit)
{
    TdmdSWC module;
    TRVXReportData data;
    for (const TSWCTableRole& role : module.ReportPipelines()) {
        TRVXReportPipeline pipeline{role.Name, role.Table->Columns(), {}};
        const QVariantList empty(pipeline.Columns.size());
        int rows = 0;
        if (role.Name == u"KeyData" || role.Name == u"Analysis")
            rows = 1;
        else if (role.Name == u"Zones")
            rows = iZones;
        else if (role.Name == u"Specifications")
            rows = iSpecifications;
        for (int i = 0; i < rows; ++i)
            pipeline.Rows.append(empty);
        const auto set = [&](const QString& iColumn, const QVariant& iValue) {
            pipeline.Rows[0][pipeline.ColumnIndex(iColumn)] = iValue;
        };
        if (role.Name == u"KeyData") {
            for (const QString& assignment : iKeyValues.split(u';', Qt::SkipEmptyParts)) {
                const QString column = assignment.section(u'=', 0, 0);
                const QString value = assignment.section(u'=', 1);
                bool number = false;
                const double figure = value.toDouble(&number);
                set(column, number ? QVariant(figure) : QVariant(value));
            }
        } else if (role.Name == u"Analysis") {
            set(QStringLiteral("LockITZA"), iLockITZA ? QStringLiteral("T") : QStringLiteral("F"));
            set(QStringLiteral("FitOutPeriodExplicit"), iFitOutExplicit ? QStringLiteral("T") : QStringLiteral("F"));
        }
        data.Add(pipeline);
    }
    return data;
}

QByteArray PngOf(const QColor& iColour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(iColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPrintTimeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareReportTests(); }

    void visibility_data()
    {
        QTest::addColumn<bool>("overall");
        QTest::addColumn<QString>("keyValues");
        QTest::addColumn<int>("zones");
        QTest::addColumn<int>("specifications");
        QTest::addColumn<bool>("lockITZA");
        QTest::addColumn<bool>("fitOutExplicit");
        QTest::addColumn<bool>("incentives");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("notesBelow");
        const auto names = [](const char* iNames) {
            return QString::fromLatin1(iNames).split(u' ', Qt::SkipEmptyParts);
        };

        QTest::newRow("no incentives") << false << QString() << 3 << 0 << true << false << false
                                       << names("subZones dblWeighting dblITZA dblRentZone lbRentFreeDisclaim")
                                       << names("subIncentives SubIncentivesExplicitFitOut subITZAOnly "
                                                "lbWithoutIncentives dbWithoutIncentives lbComments dbmemNotes")
                                       << QStringLiteral("subIncentives");
        QTest::newRow("rent free only: standard block")
            << false << QStringLiteral("RentFreeInMonthsValue=5250") << 3 << 0 << true << false << true
            << names("subIncentives lbRentFreeDisclaim lbWithoutIncentives dbWithoutIncentives")
            << names("SubIncentivesExplicitFitOut lbCapitalContribution lbFitOutAllowance")
            << QStringLiteral("subIncentives");
        QTest::newRow("fit-out months: explicit block")
            << false
            << QStringLiteral("FitOutInMonthsValue=-8000;RentFreeInMonthsValue=32000;FitOutAllowanceValue=5000") << 3
            << 0 << true << true << true << names("SubIncentivesExplicitFitOut lbIncFitOutAllowance lbFitOutAllowance")
            << names("subIncentives lbIncCapitalContribution lbCapitalContribution lbRentFreeDisclaim")
            << QStringLiteral("SubIncentivesExplicitFitOut");
        QTest::newRow("negative sum: standard block by its size")
            << false << QStringLiteral("RentFreeInMonthsValue=-300;CapitalContributionValue=-200") << 3 << 0 << true
            << false << true << names("subIncentives lbCapitalContribution lbIncCapitalContribution")
            << names("SubIncentivesExplicitFitOut") << QStringLiteral("subIncentives");
        QTest::newRow("negative sum with fit-out months: neither block")
            << false << QStringLiteral("FitOutInMonthsValue=-1000;RentFreeInMonthsValue=-200") << 3 << 0 << true << true
            << true << QStringList() << names("subIncentives SubIncentivesExplicitFitOut")
            << QStringLiteral("subIncentives");
        QTest::newRow("fit-out value under one pound counts as none")
            << false << QStringLiteral("FitOutInMonthsValue=0.6;RentFreeInMonthsValue=100") << 3 << 0 << true << false
            << true << names("subIncentives") << names("SubIncentivesExplicitFitOut")
            << QStringLiteral("subIncentives");
        QTest::newRow("no zones: the ITZA line")
            << false << QString() << 0 << 0 << true << false << false << names("subITZAOnly") << QStringList()
            << QStringLiteral("subIncentives");
        QTest::newRow("manual ITZA hides the zone figures")
            << false << QString() << 3 << 0 << false << false << false << names("subZones dbZoneName dbZoneSize")
            << names("dblWeighting dblITZA dblRentZone") << QStringLiteral("subIncentives");
        QTest::newRow("comments") << false << QStringLiteral("Comments=Break at year five") << 3 << 0 << true << false
                                  << false << names("lbComments dbmemNotes") << QStringList()
                                  << QStringLiteral("subIncentives");
        QTest::newRow("overall with specifications")
            << true << QStringLiteral("CapitalContributionValue=10000") << 0 << 2 << true << false << true
            << names("subSpecifications subIncentives lbCapitalContribution") << QStringList()
            << QStringLiteral("subSpecifications");
        QTest::newRow("overall without specifications")
            << true << QString() << 0 << 0 << true << false << false << QStringList()
            << names("subSpecifications subIncentives lbCapitalContribution") << QStringLiteral("subIncentives");
    }

    void visibility()
    {
        QFETCH(bool, overall);
        QFETCH(QString, keyValues);
        QFETCH(int, zones);
        QFETCH(int, specifications);
        QFETCH(bool, lockITZA);
        QFETCH(bool, fitOutExplicit);
        QFETCH(bool, incentives);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, notesBelow);
        TRVXReportTemplate report = overall ? BuiltInOverall() : BuiltInZoned();
        TRVXPrintContext context;
        context.AreThereIncentives = incentives;
        ApplyPrintTimeRules(report, RuleData(keyValues, zones, specifications, lockITZA, fitOutExplicit), context);
        for (const QString& name : shown) {
            const TRVXReportElement* element = report.FindElement(name);
            QVERIFY2(element, qPrintable(name));
            QVERIFY2(element->Visible, qPrintable(name + QStringLiteral(" is hidden")));
        }
        for (const QString& name : hidden) {
            const TRVXReportElement* element = report.FindElement(name);
            QVERIFY2(element, qPrintable(name));
            QVERIFY2(!element->Visible, qPrintable(name + QStringLiteral(" is shown")));
        }
        const TRVXReportElement* notes =
            report.FindElement(overall ? QStringLiteral("regNotes2") : QStringLiteral("regNotes"));
        QCOMPARE(notes->Below, notesBelow);
    }

    void notesFollowTheLastBlockOnThePage()
    {
        // With an explicit fit-out period the notes sit under that block, however the blocks above grew.
        TExample example = LoadExample(QStringLiteral("office-suite.rvxacc"));
        const TRVXReportPages pages = ReportOf(*example.Analysis, BuiltInZoned());
        const QList<TRVXPageItem> lastLine = pages.ItemsOf(QStringLiteral("lbIncFitOutAllowance"));
        QCOMPARE(lastLine.size(), 1);
        // The block's detail band is 21 mm from its top; the fit-out line is at 15 mm, the Rent Say 3 mm into the
        // notes.
        QCOMPARE(pages.ItemsOf(QStringLiteral("lbRentSay")).first().Rect.top(), lastLine.first().Rect.top() + 6 + 3);
        QVERIFY(pages.ItemsOf(QStringLiteral("lbIncentivesHeading")).isEmpty());
    }

    // The net effective rents, straight-line and discounted at 7 %, print right beneath the incentives when
    // their pipeline is there, the blocks below moving down; a template saved before they were printed
    // gets the block of the built-in report; nothing prints without incentives or without the pipeline.
    void netEffectiveRentsPrintBeneathTheIncentives_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("withPipeline");
        QTest::addColumn<bool>("noIncentives");
        QTest::addColumn<bool>("olderTemplate");
        QTest::addColumn<QStringList>("figures"); // straight-line, discounted, the rate it implies
        QTest::addColumn<QString>("nextBelow");   // the first element printed under the block
        const QStringList highStreet{"£47,250", "£46,416", "£54.11"};
        QTest::newRow("zoned, standard incentives")
            << "high-street-shop.rvxacc" << true << false << false << highStreet << "lbRentSay";
        QTest::newRow("zoned, explicit fit-out; no rate follows for offices")
            << "office-suite.rvxacc" << true << false << false << QStringList{"£131,000", "£126,541"} << "lbRentSay";
        QTest::newRow("overall, above the specifications")
            << "overall-store.rvxacc" << true << false << false << QStringList{"£170,000", "£166,277", "£12.13"}
            << "lbSpecificationsHeading";
        QTest::newRow("template saved before the block")
            << "high-street-shop.rvxacc" << true << false << true << highStreet << "lbRentSay";
        QTest::newRow("overall template saved before the block")
            << "overall-store.rvxacc" << true << false << true << QStringList{"£170,000", "£166,277", "£12.13"}
            << "lbSpecificationsHeading";
        QTest::newRow("not asked for") << "high-street-shop.rvxacc" << false << false << false << QStringList()
                                       << "lbRentSay";
        QTest::newRow("no incentives") << "high-street-shop.rvxacc" << true << true << false << QStringList()
                                       << "lbRentSay";
    }

    void netEffectiveRentsPrintBeneathTheIncentives()
    {
        QFETCH(QString, example);
        QFETCH(bool, withPipeline);
        QFETCH(bool, noIncentives);
        QFETCH(bool, olderTemplate);
        QFETCH(QStringList, figures);
        QFETCH(QString, nextBelow);
        TExample loaded = LoadExample(example);
        TRVXAccommodationList& analysis = *loaded.Analysis;
        const bool overall = analysis.AccommodationType() == accGeneric;
        if (overall)
            analysis.AddSpecification()->SetSpecification(QStringLiteral("Loading bay"));
        TRVXReportTemplate report = overall ? BuiltInOverall() : BuiltInZoned();
        if (olderTemplate) {
            std::vector<TRVXReportElement>& detail = report.Band(TRVXBandKind::Detail).Elements;
            std::erase_if(detail,
                          [](const TRVXReportElement& iElement) { return iElement.Name == u"subDiscountedNER"; });
            QVERIFY(!report.FindElement(QStringLiteral("subDiscountedNER")));
        }
        TRVXReportData data = ReportDataOf(analysis);
        if (withPipeline)
            data.Add(DiscountedRentPipeline(analysis, 7));
        TRVXPrintContext context;
        context.AreThereIncentives = analysis.AreThereIncentives() && !noIncentives;
        const TRVXReportPages pages = ProduceReport(report, data, context, FixedPrintTime());

        QStringList printed = TextsOf(pages, QStringLiteral("dbStraightLineNER")) +
                              TextsOf(pages, QStringLiteral("dbDiscountedNER")) +
                              TextsOf(pages, QStringLiteral("dbDiscountedZoneARate"));
        QCOMPARE(printed, figures);
        if (figures.isEmpty())
            return;
        QCOMPARE(TextsOf(pages, QStringLiteral("dbDiscountRate")), QStringList{QStringLiteral("7")});
        QCOMPARE(TextsOf(pages, QStringLiteral("lbDiscountedZoneARate")).size(), figures.size() - 2);
        // Under every incentive line, above the next block, overlapping nothing.
        QList<TRVXPageItem> block;
        for (const char* name :
             {"lbStraightLineNER", "dbStraightLineNER", "lbDiscountedNER", "dbDiscountRate", "lbDiscountRatePercent",
              "dbDiscountedNER", "lbDiscountedZoneARate", "dbDiscountedZoneARate"})
            block += pages.ItemsOf(QLatin1String(name));
        double top = 1e9, bottom = 0;
        for (const TRVXPageItem& item : std::as_const(block)) {
            top = std::min(top, item.Rect.top());
            bottom = std::max(bottom, item.Rect.bottom());
        }
        for (const char* incentive :
             {"dbRentFreeValue", "dbIncRentFreeValue", "dbCapitalContributionValue", "dbIncFitOutAllowanceValue"})
            for (const TRVXPageItem& item : pages.ItemsOf(QLatin1String(incentive)))
                QVERIFY2(item.Rect.bottom() <= top, incentive);
        QVERIFY(!pages.ItemsOf(nextBelow).isEmpty());
        QVERIFY(pages.ItemsOf(nextBelow).first().Rect.top() >= bottom);
        for (const TRVXPageItem& mine : std::as_const(block))
            for (const TRVXPageItem& other : pages.Pages.first().Items)
                if (!other.Element.contains(QStringLiteral("Discount")) &&
                    !other.Element.contains(QStringLiteral("StraightLine")) &&
                    other.Element != u"lbDiscountRatePercent")
                    QVERIFY2(!mine.Rect.intersects(other.Rect), qPrintable(mine.Element + u' ' + other.Element));
    }

    void footerTextAndLogo()
    {
        QTemporaryDir folder;
        const QString logo = folder.filePath(QStringLiteral("logo.png"));
        const QString notPicture = folder.filePath(QStringLiteral("logo.txt"));
        {
            QFile file(logo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(PngOf(Qt::blue));
            QFile text(notPicture);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a picture");
        }
        const QByteArray own = PngOf(Qt::green);
        const TRVXReportData data = RuleData(QString(), 1, 0, true, false);
        for (const QString& path : {notPicture, folder.filePath(QStringLiteral("missing.png")), QStringLiteral("c:\\"),
                                    folder.path(), QString()}) {
            TRVXReportTemplate report = BuiltInZoned();
            report.FindElement(QStringLiteral("imgLogo"))->ImageData = own;
            ApplyPrintTimeRules(report, data, {false, QStringLiteral("Footer"), path});
            QVERIFY2(report.FindElement(QStringLiteral("imgLogo"))->ImageData == own, qPrintable(path));
        }
        TRVXReportTemplate report = BuiltInZoned();
        const QString footer = QStringLiteral("Signed by A. Surveyor MRICS\nfor Market Surveyors LLP");
        ApplyPrintTimeRules(report, data, {false, footer, logo});
        QCOMPARE(report.FindElement(QStringLiteral("imgLogo"))->ImageData, PngOf(Qt::blue));
        QCOMPARE(report.FindElement(QStringLiteral("lbSignedAndOnBehalfOf"))->Text, footer);
        const TRVXReportPages pages = LayoutReport(report, data);
        QCOMPARE(pages.ItemsOf(QStringLiteral("imgLogo")).size(), 1);
        QCOMPARE(TextsOf(pages, QStringLiteral("lbSignedAndOnBehalfOf")), footer.split(u'\n'));
    }

    void templateWithoutTheNamesIsLeftAlone()
    {
        TRVXReportTemplate report = TRVXReportTemplate::FromXml(
            "<Report><Detail><Label name=\"lbPlain\" top=\"3\">Plain</Label></Detail></Report>");
        const QByteArray before = report.ToXml();
        ApplyPrintTimeRules(report, RuleData(QStringLiteral("RentFreeInMonthsValue=100;Comments=x"), 0, 2, false, true),
                            {true, QStringLiteral("Footer"), QString()});
        QCOMPARE(report.ToXml(), before);
    }

    void overallReportOfSixtyAreasBreaksPagesCleanly()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accGeneric);
        list.SetAddress(QStringLiteral("Unit 3, Calder Retail Park"));
        list.SetZoneARate(12.5);
        for (int i = 1; i <= 60; ++i) {
            TRVXAncillaryAccommodation* area = list.AddAncillaryAccommodation();
            area->SetAccUnitName(QStringLiteral("Area %1").arg(i));
            area->SetArea(100 * i);
        }
        list.AddSpecification()->SetSpecification(QStringLiteral("Loading bay"));
        list.SetERVSay(200000);
        const TRVXReportPages pages = ReportOf(list, BuiltInOverall());
        QVERIFY2(pages.Pages.size() >= 2, qPrintable(QString::number(pages.Pages.size())));
        QVERIFY(pages.Problems.isEmpty());
        QStringList names;
        for (int page = 0; page < pages.Pages.size(); ++page) {
            QCOMPARE(TextsOf(pages, QStringLiteral("lbTitle"), page), QStringList{QStringLiteral("Valuation Report")});
            QCOMPARE(TextsOf(pages, QStringLiteral("lbAncillaryHeading"), page), QStringList{QStringLiteral("Areas")});
            names += TextsOf(pages, QStringLiteral("dbAncillaryName"), page);
            const double footerTop = pages.ItemsOf(QStringLiteral("sysPrintDateTime"), page).first().Rect.top();
            for (const TRVXPageItem& item : pages.Pages.at(page).Items)
                if (item.Element != u"sysPrintDateTime" && item.Element != u"lbSignedAndOnBehalfOf")
                    QVERIFY2(item.Rect.bottom() < footerTop, qPrintable(item.Element));
        }
        QCOMPARE(names.size(), 60);
        QCOMPARE(names.first(), QStringLiteral("Area 1"));
        QCOMPARE(names.last(), QStringLiteral("Area 60"));
        const int last = static_cast<int>(pages.Pages.size()) - 1;
        QCOMPARE(TextsOf(pages, QStringLiteral("dbRentSay"), last), QStringList{QStringLiteral("£200,000")});
        QCOMPARE(TextsOf(pages, QStringLiteral("dbSpecification"), last), QStringList{QStringLiteral("Loading bay")});
    }

    void zonedReportStaysOnOnePage()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        for (int i = 0; i < 60; ++i)
            list.AddGFAccommodation()->SetArea(100);
        list.SetZoneARate(40);
        const TRVXReportPages pages = ReportOf(list, BuiltInZoned());
        QCOMPARE(pages.Pages.size(), 1);
        QCOMPARE(pages.Problems.size(), 1);
        QVERIFY(pages.Problems.first().contains(QStringLiteral("at most 1 page")));
        QVERIFY(!pages.ItemsOf(QStringLiteral("sysPrintDateTime")).isEmpty());
    }
};

QTEST_MAIN(TestPrintTimeRules)
#include "tst_printtimerules.moc"
