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
    // The module is made only for its pipelines' names and columns; no analysis is loaded into it.
    TdmdSWC module;
    TRVXReportData data;
    // Each report pipeline of the module gets a matching pipeline with the same columns and, at
    // first, no rows.
    for (const TSWCTableRole& role : module.ReportPipelines()) {
        TRVXReportPipeline pipeline{role.Name, role.Table->Columns(), {}};
        // A row of null values, one for each column, is copied into every row wanted.
        const QVariantList empty(pipeline.Columns.size());
        int rows = 0;
        // KeyData and Analysis get one row each, Zones and Specifications get the counts asked
        // for, and any other pipeline gets none.
        if (role.Name == u"KeyData" || role.Name == u"Analysis")
            rows = 1;
        else if (role.Name == u"Zones")
            rows = iZones;
        else if (role.Name == u"Specifications")
            rows = iSpecifications;
        for (int i = 0; i < rows; ++i)
            pipeline.Rows.append(empty);
        // set always writes into row 0, which is why it is used only on the two pipelines that are
        // given a single row.
        const auto set = [&](const QString& iColumn, const QVariant& iValue) {
            pipeline.Rows[0][pipeline.ColumnIndex(iColumn)] = iValue;
        };
        // "Column=value" sets the key report row, "Analysis.Column=value" the analysis row.
        const auto assign = [&](bool iAnalysisRow) {
            // Empty parts between semicolons are skipped; for example,
            // "FitOutInMonths=3;Analysis.AccType=S" puts FitOutInMonths on the KeyData row and
            // AccType on the Analysis row.
            for (const QString& assignment : iKeyValues.split(u';', Qt::SkipEmptyParts)) {
                QString column = assignment.section(u'=', 0, 0);
                // Only assignments whose prefix matches the row being filled are used, and the
                // prefix is then removed.
                if (column.startsWith(QStringLiteral("Analysis.")) != iAnalysisRow)
                    continue;
                column.remove(QStringLiteral("Analysis."));
                // The value is everything after the first '=', so it may itself contain '='.
                const QString value = assignment.section(u'=', 1);
                bool number = false;
                // A value that reads as a number is stored as a double, as 5250 is; others, such
                // as "S" or "Break at year five", stay text.
                const double figure = value.toDouble(&number);
                set(column, number ? QVariant(figure) : QVariant(value));
            }
        };
        if (role.Name == u"KeyData") {
            // The key row takes only the assignments without the Analysis prefix.
            assign(false);
        } else if (role.Name == u"Analysis") {
            set(QStringLiteral("LockITZA"), iLockITZA ? QStringLiteral("T") : QStringLiteral("F"));
            set(QStringLiteral("FitOutPeriodExplicit"), iFitOutExplicit ? QStringLiteral("T") : QStringLiteral("F"));
            // The two flags are set before the Analysis assignments, so an assignment of either
            // column would overwrite its flag.
            assign(true);
        }
        // Every pipeline is added, the empty ones included.
        data.Add(pipeline);
    }
    return data;
}

// Builds an 8 by 4 picture of one colour as PNG bytes; different colours give different bytes,
// which lets the logo test tell which picture ended up in the template.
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
    // Fixes the UK locale and registers the report fonts once, before any test function, so
    // amounts print with a pound sign and grouping, as in £47,250.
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
        // Splits a space-separated list of element names into a list.
        const auto names = [](const char* iNames) {
            return QString::fromLatin1(iNames).split(u' ', Qt::SkipEmptyParts);
        };

        // Each row gives: overall template or zoned, key values, zone and specification counts,
        // LockITZA, explicit fit-out period, whether there are incentives, elements that must
        // show, elements that must hide, and the element the notes must sit below.
        QTest::newRow("no incentives") << false << QString() << 3 << 0 << true << false << false
                                       << names("subZones dblWeighting dblITZA dblRentZone lbRentFreeDisclaim")
                                       << names("subIncentives SubIncentivesExplicitFitOut subITZAOnly "
                                                "lbWithoutIncentives dbWithoutIncentives lbComments dbmemNotes")
                                       << QStringLiteral("subIncentives");
        // Rent free alone uses the standard block with its rent-free disclaimer, and the line
        // without incentives shows.
        QTest::newRow("rent free only: standard block")
            << false << QStringLiteral("RentFreeInMonthsValue=5250") << 3 << 0 << true << false << true
            << names("subIncentives lbRentFreeDisclaim lbWithoutIncentives dbWithoutIncentives")
            << names("SubIncentivesExplicitFitOut lbCapitalContribution lbFitOutAllowance")
            << QStringLiteral("subIncentives");
        // With an explicit fit-out period and a positive sum, -8000 + 32000 + 5000 = 29000, the
        // explicit block replaces the standard one and the notes follow it.
        QTest::newRow("fit-out months: explicit block")
            << false
            << QStringLiteral("FitOutInMonthsValue=-8000;RentFreeInMonthsValue=32000;FitOutAllowanceValue=5000") << 3
            << 0 << true << true << true << names("SubIncentivesExplicitFitOut lbIncFitOutAllowance lbFitOutAllowance")
            << names("subIncentives lbIncCapitalContribution lbCapitalContribution lbRentFreeDisclaim")
            << QStringLiteral("SubIncentivesExplicitFitOut");
        // The sum -300 + -200 = -500 stays in the standard block, with its capital contribution
        // lines shown.
        QTest::newRow("negative sum: standard block by its size")
            << false << QStringLiteral("RentFreeInMonthsValue=-300;CapitalContributionValue=-200") << 3 << 0 << true
            << false << true << names("subIncentives lbCapitalContribution lbIncCapitalContribution")
            << names("SubIncentivesExplicitFitOut") << QStringLiteral("subIncentives");
        // Negative incentives never take the explicit block: they print in the standard one, fit-out line and all.
        QTest::newRow("negative sum with fit-out months: standard block")
            << false << QStringLiteral("FitOutInMonthsValue=-1000;RentFreeInMonthsValue=-200") << 3 << 0 << true << true
            << true << names("subIncentives lbFitOutAllowance dbFitOutMonthsValue lbRentFreeMonths")
            << names("SubIncentivesExplicitFitOut lbCapitalContribution lbFitOutAllowanceAmount")
            << QStringLiteral("subIncentives");
        // With an explicit period, fit-out months alone still choose the explicit block, whose
        // other incentive labels then hide.
        QTest::newRow("fit-out months the only incentive: explicit block")
            << false << QStringLiteral("FitOutInMonths=3;FitOutInMonthsValue=4000") << 3 << 0 << true << true << true
            << names("SubIncentivesExplicitFitOut lbIncFitOutMonths dbIncFitOutMonthsValue")
            << names("subIncentives lbIncRentFreeMonths lbIncCapitalContribution lbIncFitOutAllowance")
            << QStringLiteral("SubIncentivesExplicitFitOut");
        // Without an explicit period the fit-out allowance prints under its amount label, and the
        // month lines stay hidden.
        QTest::newRow("a fit-out allowance the fit-out period makes implicit keeps its label")
            << false << QStringLiteral("FitOutAllowance=25000;RentFreeInMonthsValue=100") << 3 << 0 << true << false
            << true << names("lbFitOutAllowanceAmount dbFitOutAllowance dbFitOutAllowanceValue")
            << names("lbFitOutAllowance dbFitOutMonths dbFitOutMonthsValue lbCapitalContribution")
            << QStringLiteral("subIncentives");
        // The overall template shows the explicit fit-out in its standard block, and no zones are
        // given.
        QTest::newRow("overall template: explicit fit-out in the standard block")
            << true << QStringLiteral("FitOutInMonths=3;FitOutInMonthsValue=-8000;RentFreeInMonthsValue=32000") << 0
            << 0 << true << true << true << names("subIncentives lbFitOutAllowance lbRentFreeMonths")
            << names("lbCapitalContribution") << QStringLiteral("subIncentives");
        // 0.6 is less than one pound, so the fit-out value counts as none and the standard block
        // stays.
        QTest::newRow("fit-out value under one pound counts as none")
            << false << QStringLiteral("FitOutInMonthsValue=0.6;RentFreeInMonthsValue=100") << 3 << 0 << true << false
            << true << names("subIncentives") << names("SubIncentivesExplicitFitOut")
            << QStringLiteral("subIncentives");
        // With no zones and no incentives the ITZA-only line shows.
        QTest::newRow("no zones: the ITZA line")
            << false << QString() << 0 << 0 << true << false << false << names("subITZAOnly") << QStringList()
            << QStringLiteral("subIncentives");
        // A shop analysis of type S on the zoned template shows the zone A rate instead of the
        // ITZA line.
        QTest::newRow("overall analysis on the zoned report: no ITZA line")
            << false << QStringLiteral("Analysis.AccType=S") << 0 << 0 << true << false << true
            << names("lbZoneARate dbZoneARate lbWithoutIncentives") << names("subITZAOnly")
            << QStringLiteral("subIncentives");
        // Type F shows neither the ITZA line nor any rate label on the zoned template.
        QTest::newRow("offices on the zoned report: no rate at all")
            << false << QStringLiteral("Analysis.AccType=F") << 0 << 0 << true << false << true << QStringList()
            << names("subITZAOnly lbZoneARate dbZoneARate lbWithoutIncentives dbWithoutIncentives")
            << QStringLiteral("subIncentives");
        QTest::newRow("industrial on the overall report: no rate")
            << true << QStringLiteral("Analysis.AccType=I") << 0 << 0 << true << false << false << QStringList()
            << names("lbOverallRate dbZoneARate") << QStringLiteral("subIncentives");
        // With LockITZA false the zone names and sizes still print, but the weighting, ITZA and
        // zone rent figures hide.
        QTest::newRow("manual ITZA hides the zone figures")
            << false << QString() << 3 << 0 << false << false << false << names("subZones dbZoneName dbZoneSize")
            << names("dblWeighting dblITZA dblRentZone") << QStringLiteral("subIncentives");
        // A comment value makes the comments label and the notes memo show.
        QTest::newRow("comments") << false << QStringLiteral("Comments=Break at year five") << 3 << 0 << true << false
                                  << false << names("lbComments dbmemNotes") << QStringList()
                                  << QStringLiteral("subIncentives");
        // On the overall template, specification rows show their block and the notes move below
        // it; without them the block hides and the notes follow the incentives.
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
        // The rules change the template in place, so each row starts from a fresh built-in
        // template.
        TRVXReportTemplate report = overall ? BuiltInOverall() : BuiltInZoned();
        TRVXPrintContext context;
        context.AreThereIncentives = incentives;
        // Only AreThereIncentives is set on the context; the footer and logo path are left empty
        // here.
        ApplyPrintTimeRules(report, RuleData(keyValues, zones, specifications, lockITZA, fitOutExplicit), context);
        for (const QString& name : shown) {
            const TRVXReportElement* element = report.FindElement(name);
            // A name missing from the template fails with that name rather than failing on the
            // dereference.
            QVERIFY2(element, qPrintable(name));
            QVERIFY2(element->Visible, qPrintable(name + QStringLiteral(" is hidden")));
        }
        for (const QString& name : hidden) {
            const TRVXReportElement* element = report.FindElement(name);
            QVERIFY2(element, qPrintable(name));
            QVERIFY2(!element->Visible, qPrintable(name + QStringLiteral(" is shown")));
        }
        // The two built-in templates name their notes band differently.
        const TRVXReportElement* notes =
            report.FindElement(overall ? QStringLiteral("regNotes2") : QStringLiteral("regNotes"));
        // Below holds the name of the element that the notes are placed under.
        QCOMPARE(notes->Below, notesBelow);
    }

    void notesFollowTheLastBlockOnThePage()
    {
        // With an explicit fit-out period the notes sit under that block, however the blocks above grew.
        TExample example = LoadExample(QStringLiteral("office-suite.rvxacc"));
        // The office suite prints the explicit fit-out block, so the standard heading must be
        // absent.
        const TRVXReportPages pages = ReportOf(*example.Analysis, BuiltInZoned());
        const QList<TRVXPageItem> lastLine = pages.ItemsOf(QStringLiteral("lbIncNetEffectiveRent"));
        QCOMPARE(lastLine.size(), 1);
        // The block's last line is 5 mm high and its total 2 mm; the Rent Say is 3 mm into the notes.
        QCOMPARE(pages.ItemsOf(QStringLiteral("lbRentSay")).first().Rect.top(),
                 lastLine.first().Rect.top() + 5 + 2 + 3);
        QVERIFY(pages.ItemsOf(QStringLiteral("lbIncentivesHeading")).isEmpty());
    }

    // The lines of an incentive block follow each other: a line whose figures are all zero prints not at all,
    // label included, and leaves no gap.
    void incentiveLinesCloseUp_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QStringList>("labels"); // the labels printed, top to bottom
        QTest::newRow("rent free only") << "high-street-shop.rvxacc"
                                        << QStringList{"Rent Free in Months *", "Total incentives p.a.",
                                                       "Net Effective Rent, straight-line"};
        QTest::newRow("explicit fit-out")
            << "office-suite.rvxacc"
            << QStringList{"Rent Free in Months", "Fit Out Allowance In Months", "Fit Out Allowance",
                           "Total incentives p.a.", "Net Effective Rent, straight-line"};
        QTest::newRow("capital contribution")
            << "overall-store.rvxacc"
            << QStringList{"Capital Contribution", "Total incentives p.a.", "Net Effective Rent, straight-line"};
    }

    void incentiveLinesCloseUp()
    {
        QFETCH(QString, example);
        QFETCH(QStringList, labels);
        TExample loaded = LoadExample(example);
        const TRVXReportPages pages = ReportOf(*loaded.Analysis, BuiltInZoned());
        // Only one of the two headings prints, whichever block the rules chose, and the labels are
        // taken from below it.
        const QList<TRVXPageItem> heading = pages.ItemsOf(QStringLiteral("lbIncentivesHeading")) +
                                            pages.ItemsOf(QStringLiteral("lbIncentivesExplicitHeading"));
        QCOMPARE(heading.size(), 1);
        QList<TRVXPageItem> printed;
        // Labels are picked by their left edge at 70 + 6.35 mm, by a name starting with lb, and by
        // lying below the heading, in the order the page holds them.
        for (const TRVXPageItem& item : pages.Pages.first().Items)
            if (item.Rect.left() == 70 + 6.35 && item.Element.startsWith(QStringLiteral("lb")) &&
                item.Rect.top() > heading.first().Rect.top())
                printed.append(item);
        QStringList texts;
        for (int i = 0; i < printed.size(); ++i) {
            texts.append(printed.at(i).Text);
            // Consecutive labels must be exactly 5 mm apart, which fails if a hidden line leaves a
            // gap.
            if (i > 0)
                QCOMPARE(printed.at(i).Rect.top(), printed.at(i - 1).Rect.top() + 5);
            // Every printed line has its figure at the right.
            bool hasFigure = false;
            // A figure is a db element to the right of 110 mm whose top matches the label's within
            // 1e-6 mm.
            for (const TRVXPageItem& item : pages.Pages.first().Items)
                hasFigure = hasFigure || (item.Element.startsWith(QStringLiteral("db")) && item.Rect.left() > 110 &&
                                          qAbs(item.Rect.top() - printed.at(i).Rect.top()) < 1e-6);
            QVERIFY2(hasFigure, qPrintable(printed.at(i).Text));
        }
        QCOMPARE(texts, labels);
    }

    // The net effective rents, straight-line and discounted at 7 %, print right beneath the incentives when
    // their pipeline is there, the blocks below moving down; a template saved before they were printed
    // gets the block of the built-in report; nothing prints without incentives or without the pipeline.
    // The straight-line net effective rent prints with the incentives whenever there are some; the discounted
    // one, at 7 %, prints right beneath them when its pipeline is there, the blocks below moving down; a
    // template saved before it was printed gets the block of the built-in report.
    void netEffectiveRentsPrintBeneathTheIncentives_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("withPipeline");
        QTest::addColumn<bool>("noIncentives");
        QTest::addColumn<bool>("olderTemplate");
        QTest::addColumn<QString>("straightLine");
        QTest::addColumn<QStringList>("discounted"); // discounted, the rate it implies
        QTest::addColumn<QString>("nextBelow");      // the first element printed under the block
        // For the high street shop the discounted rent comes first and the zone A rate it implies
        // second.
        const QStringList highStreet{"£46,416", "£54.11"};
        QTest::newRow("zoned, standard incentives") << "high-street-shop.rvxacc" << true << false << false << "£47,250"
                                                    << highStreet << "lbSpecificationsHeading";
        // For offices only the discounted rent prints, so one text is expected.
        QTest::newRow("zoned, explicit fit-out; no rate follows for offices")
            << "office-suite.rvxacc" << true << false << false << "£131,000" << QStringList{"£126,541"} << "lbRentSay";
        QTest::newRow("overall, above the specifications")
            << "overall-store.rvxacc" << true << false << false << "£170,000" << QStringList{"£166,277", "£12.13"}
            << "lbSpecificationsHeading";
        QTest::newRow("template saved before the block") << "high-street-shop.rvxacc" << true << false << true
                                                         << "£47,250" << highStreet << "lbSpecificationsHeading";
        QTest::newRow("overall template saved before the block")
            << "overall-store.rvxacc" << true << false << true << "£170,000" << QStringList{"£166,277", "£12.13"}
            << "lbSpecificationsHeading";
        QTest::newRow("discounted not asked for") << "high-street-shop.rvxacc" << false << false << false << "£47,250"
                                                  << QStringList() << "lbSpecificationsHeading";
        // noIncentives sets rent free to zero, so neither rent prints and the block is not checked
        // further.
        QTest::newRow("no incentives") << "high-street-shop.rvxacc" << true << true << false << QString()
                                       << QStringList() << "lbSpecificationsHeading";
    }

    void netEffectiveRentsPrintBeneathTheIncentives()
    {
        QFETCH(QString, example);
        QFETCH(bool, withPipeline);
        QFETCH(bool, noIncentives);
        QFETCH(bool, olderTemplate);
        QFETCH(QString, straightLine);
        QFETCH(QStringList, discounted);
        QFETCH(QString, nextBelow);
        TExample loaded = LoadExample(example);
        TRVXAccommodationList& analysis = *loaded.Analysis;
        // An overall analysis without specifications is given one, so that lbSpecificationsHeading
        // exists as the next element below.
        if (analysis.NumberOfSpecifications() == 0 && analysis.AccommodationType() == accGeneric)
            analysis.AddSpecification()->SetSpecification(QStringLiteral("Loading bay"));
        if (noIncentives)
            analysis.SetRentFreePeriodInMonths(0);
        const bool overall = analysis.AccommodationType() == accGeneric;
        TRVXReportTemplate report = overall ? BuiltInOverall() : BuiltInZoned();
        // Removing subDiscountedNER from the detail band makes the template look as it would have
        // before the block existed; the layout is still expected to print the block.
        if (olderTemplate) {
            std::vector<TRVXReportElement>& detail = report.Band(TRVXBandKind::Detail).Elements;
            std::erase_if(detail,
                          [](const TRVXReportElement& iElement) { return iElement.Name == u"subDiscountedNER"; });
            QVERIFY(!report.FindElement(QStringLiteral("subDiscountedNER")));
        }
        TRVXReportData data = ReportDataOf(analysis);
        // The 7 % pipeline is added only when asked for; without it nothing discounted prints.
        if (withPipeline)
            data.Add(DiscountedRentPipeline(analysis, 7));
        TRVXPrintContext context;
        context.AreThereIncentives = analysis.AreThereIncentives();
        // The context carries only the analysis's incentives flag, so footer and logo take no part
        // here.
        const TRVXReportPages pages = ProduceReport(report, data, context, FixedPrintTime());

        // The standard and explicit blocks name the straight-line rent differently, so both are
        // joined and at most one text is expected.
        const QStringList straight = TextsOf(pages, QStringLiteral("dbNetEffectiveRent")) +
                                     TextsOf(pages, QStringLiteral("dbIncNetEffectiveRent"));
        QCOMPARE(straight, straightLine.isEmpty() ? QStringList() : QStringList{straightLine});
        // The discounted texts are joined in order: the rent first, then the zone A rate.
        QCOMPARE(TextsOf(pages, QStringLiteral("dbDiscountedNER")) +
                     TextsOf(pages, QStringLiteral("dbDiscountedZoneARate")),
                 discounted);
        if (discounted.isEmpty())
            return;
        // The rate prints as 7, and the zone A rate label appears once for every discounted text
        // after the first: once for shops, never for offices.
        QCOMPARE(TextsOf(pages, QStringLiteral("dbDiscountRate")), QStringList{QStringLiteral("7")});
        QCOMPARE(TextsOf(pages, QStringLiteral("lbDiscountedZoneARate")).size(), discounted.size() - 1);
        // Under every incentive line, above the next block, overlapping nothing.
        QList<TRVXPageItem> block;
        for (const char* name : {"lbDiscountedNER", "dbDiscountRate", "lbDiscountRatePercent", "dbDiscountedNER",
                                 "lbDiscountedZoneARate", "dbDiscountedZoneARate"})
            block += pages.ItemsOf(QLatin1String(name));
        // top and bottom become the vertical span of all the discount items together.
        double top = 1e9, bottom = 0;
        for (const TRVXPageItem& item : std::as_const(block)) {
            top = std::min(top, item.Rect.top());
            bottom = std::max(bottom, item.Rect.bottom());
        }
        // Every incentive figure and straight-line rent must end at or above the block's top.
        for (const char* incentive : {"dbRentFreeValue", "dbIncRentFreeValue", "dbCapitalContributionValue",
                                      "dbIncFitOutAllowanceValue", "dbNetEffectiveRent", "dbIncNetEffectiveRent"})
            for (const TRVXPageItem& item : pages.ItemsOf(QLatin1String(incentive)))
                QVERIFY2(item.Rect.bottom() <= top, incentive);
        // The next element must exist and start at or below the block's bottom.
        QVERIFY(!pages.ItemsOf(nextBelow).isEmpty());
        QVERIFY(pages.ItemsOf(nextBelow).first().Rect.top() >= bottom);
        // No discount item may overlap any other item on the first page; items whose names contain
        // Discount belong to the block and are skipped.
        for (const TRVXPageItem& mine : std::as_const(block))
            for (const TRVXPageItem& other : pages.Pages.first().Items)
                if (!other.Element.contains(QStringLiteral("Discount")) && other.Element != u"lbDiscountRatePercent")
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
        // A text file, a missing file, a drive root, a folder and an empty path must each leave
        // the template's own logo bytes untouched.
        for (const QString& path : {notPicture, folder.filePath(QStringLiteral("missing.png")), QStringLiteral("c:\\"),
                                    folder.path(), QString()}) {
            TRVXReportTemplate report = BuiltInZoned();
            report.FindElement(QStringLiteral("imgLogo"))->ImageData = own;
            // The braces fill the context in order: incentives flag, footer text, then the logo
            // path being tried.
            ApplyPrintTimeRules(report, data, {false, QStringLiteral("Footer"), path});
            QVERIFY2(report.FindElement(QStringLiteral("imgLogo"))->ImageData == own, qPrintable(path));
        }
        TRVXReportTemplate report = BuiltInZoned();
        const QString footer = QStringLiteral("Signed by A. Surveyor MRICS\nfor Market Surveyors LLP");
        // A readable picture replaces the logo with the file's bytes as they are, and the footer
        // text is taken whole.
        ApplyPrintTimeRules(report, data, {false, footer, logo});
        QCOMPARE(report.FindElement(QStringLiteral("imgLogo"))->ImageData, PngOf(Qt::blue));
        QCOMPARE(report.FindElement(QStringLiteral("lbSignedAndOnBehalfOf"))->Text, footer);
        // LayoutReport lays out the template exactly as the rules left it.
        const TRVXReportPages pages = LayoutReport(report, data);
        QCOMPARE(pages.ItemsOf(QStringLiteral("imgLogo")).size(), 1);
        // The layout prints the footer's two lines as separate texts, split at the line break.
        QCOMPARE(TextsOf(pages, QStringLiteral("lbSignedAndOnBehalfOf")), footer.split(u'\n'));
    }

    void templateWithoutTheNamesIsLeftAlone()
    {
        // A template that uses none of the names the rules act on.
        TRVXReportTemplate report = TRVXReportTemplate::FromXml(
            "<Report><Detail><Label name=\"lbPlain\" top=\"3\">Plain</Label></Detail></Report>");
        const QByteArray before = report.ToXml();
        // Even with incentives, comments, specifications and an explicit period, the XML stays
        // byte for byte the same.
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
        // Sixty areas of 100 × i, from 100 up to 6000, each under its own name.
        for (int i = 1; i <= 60; ++i) {
            TRVXAncillaryAccommodation* area = list.AddAncillaryAccommodation();
            area->SetAccUnitName(QStringLiteral("Area %1").arg(i));
            area->SetArea(100 * i);
        }
        list.AddSpecification()->SetSpecification(QStringLiteral("Loading bay"));
        list.SetERVSay(200000);
        const TRVXReportPages pages = ReportOf(list, BuiltInOverall());
        // Sixty rows are expected to run onto at least two pages without any layout problems.
        QVERIFY2(pages.Pages.size() >= 2, qPrintable(QString::number(pages.Pages.size())));
        QVERIFY(pages.Problems.isEmpty());
        QStringList names;
        for (int page = 0; page < pages.Pages.size(); ++page) {
            QCOMPARE(TextsOf(pages, QStringLiteral("lbTitle"), page), QStringList{QStringLiteral("Valuation Report")});
            QCOMPARE(TextsOf(pages, QStringLiteral("lbAncillaryHeading"), page), QStringList{QStringLiteral("Areas")});
            names += TextsOf(pages, QStringLiteral("dbAncillaryName"), page);
            // The print date marks the footer on each page; everything but that and the signature
            // text must end above it.
            const double footerTop = pages.ItemsOf(QStringLiteral("sysPrintDateTime"), page).first().Rect.top();
            for (const TRVXPageItem& item : pages.Pages.at(page).Items)
                if (item.Element != u"sysPrintDateTime" && item.Element != u"lbSignedAndOnBehalfOf")
                    QVERIFY2(item.Rect.bottom() < footerTop, qPrintable(item.Element));
        }
        // Sixty names in total are collected across the pages, beginning with Area 1 and ending
        // with Area 60.
        QCOMPARE(names.size(), 60);
        QCOMPARE(names.first(), QStringLiteral("Area 1"));
        QCOMPARE(names.last(), QStringLiteral("Area 60"));
        const int last = static_cast<int>(pages.Pages.size()) - 1;
        // The closing rent and the specification are on the last page.
        QCOMPARE(TextsOf(pages, QStringLiteral("dbRentSay"), last), QStringList{QStringLiteral("£200,000")});
        QCOMPARE(TextsOf(pages, QStringLiteral("dbSpecification"), last), QStringList{QStringLiteral("Loading bay")});
    }

    // A zoned report too long for one page carries on over the next with its headings, losing nothing.
    void zonedReportContinuesOnTheNextPage()
    {
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetAddress(QStringLiteral("1 Long Walk"));
        // Forty ground floor zones of 100 each make the report longer than one page.
        for (int i = 0; i < 40; ++i) {
            TRVXZonedAccommodation* zone = list.AddGFAccommodation();
            zone->SetAccUnitName(QStringLiteral("Zone %1").arg(i + 1));
            zone->SetArea(100);
        }
        list.AddAncillaryAccommodation()->SetArea(300);
        list.AddAncillaryAdjustment()->SetDescription(QStringLiteral("Quantum allowance"));
        // Three months rent free gives incentives, so the rent-free line with its asterisk must be
        // on the last page.
        list.SetRentFreePeriodInMonths(3);
        list.SetZoneARate(40);
        list.SetERVSay(61000);
        const TRVXReportPages pages = ReportOf(list, BuiltInZoned());
        QVERIFY2(pages.Pages.size() >= 2, qPrintable(QString::number(pages.Pages.size())));
        // Any problems are joined into the failure message.
        QVERIFY2(pages.Problems.isEmpty(), qPrintable(pages.Problems.join(u'\n')));
        QStringList names;
        for (int page = 0; page < pages.Pages.size(); ++page) {
            QCOMPARE(TextsOf(pages, QStringLiteral("lbTitle"), page),
                     QStringList{QStringLiteral("Rental Analysis Report")});
            names += TextsOf(pages, QStringLiteral("dbZoneName"), page);
            // A page carrying zones over starts them under the block's heading again.
            if (page > 0 && !pages.ItemsOf(QStringLiteral("dbZoneName"), page).isEmpty())
                QCOMPARE(TextsOf(pages, QStringLiteral("lbZonesHeading"), page),
                         QStringList{QStringLiteral("Ground Floor")});
            // Each page carries exactly one print date.
            QCOMPARE(pages.ItemsOf(QStringLiteral("sysPrintDateTime"), page).size(), 1);
        }
        QCOMPARE(names.size(), 40);
        const int last = static_cast<int>(pages.Pages.size()) - 1;
        QCOMPARE(TextsOf(pages, QStringLiteral("dbRentSay"), last), QStringList{QStringLiteral("£61,000")});
        QCOMPARE(TextsOf(pages, QStringLiteral("dbOtherAdjustmentDescription"), last),
                 QStringList{QStringLiteral("Quantum allowance")});
        QCOMPARE(TextsOf(pages, QStringLiteral("lbRentFreeMonths"), last),
                 QStringList{QStringLiteral("Rent Free in Months *")});
    }
};

QTEST_MAIN(TestPrintTimeRules)
#include "tst_printtimerules.moc"
