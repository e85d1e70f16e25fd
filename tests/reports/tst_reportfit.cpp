// Nothing overprints: texts kept inside their boxes (wrapped, shrunk or cut), the labels of the built-in
// reports, every data column of both built-in reports given a value too long for it, and the examples on
// both reports.

#include "ReportTestSupport.h"

#include "reports/RVXReportFonts.h"
#include "reports/RVXReportLayout.h"

#include <QTest>

namespace {

// The single ellipsis character that marks cut text; the tests look for it at the end of a fitted
// line and inside problems.
const QString kEllipsis = QStringLiteral("\u2026");

// An analysis with a row in every section and every kind of incentive; with iExplicitFitOut the fit-out
// period is explicit (the incentives print in their own block).
void FillEverySection(TRVXAccommodationList& ioAnalysis, bool iZoned, bool iExplicitFitOut)
{
    // The zoned case adds two ground-floor zones and a ground-floor adjustment; both cases get
    // ancillary areas, other income, an adjustment, a specification, notes and every kind of
    // incentive.
    ioAnalysis.SetAccommodationType(iZoned ? accZoned : accGeneric);
    ioAnalysis.SetAddress(QStringLiteral("12 High Street"));
    ioAnalysis.SetTown(QStringLiteral("Leeds"));
    if (iZoned) {
        ioAnalysis.AddGFAccommodation()->SetArea(400);
        ioAnalysis.AddGFAccommodation()->SetArea(350);
        TRVXAccAdjustment* adjustment = ioAnalysis.AddGFAdjustment();
        adjustment->SetDescription(QStringLiteral("Return frontage"));
        // Percentage adjustments are given as fractions, so 0.05 here and -0.025 below.
        adjustment->SetPercentageAdjustment(0.05);
    }
    ioAnalysis.AddAncillaryAccommodation()->SetArea(500);
    TRVXAncillaryAccommodation* own = ioAnalysis.AddAncillaryAccommodation();
    own->SetArea(200);
    own->SetUseOtherRate(true);
    own->SetOtherRate(4);
    TRVXOtherAccommodation* income = ioAnalysis.AddOtherIncome();
    income->SetAccUnitName(QStringLiteral("Advertising"));
    income->SetRent(800);
    TRVXAccAdjustment* quantum = ioAnalysis.AddAncillaryAdjustment();
    quantum->SetDescription(QStringLiteral("Quantum"));
    quantum->SetAppliesTo(atOverall);
    quantum->SetPercentageAdjustment(-0.025);
    TRVXAccSpecification* specification = ioAnalysis.AddSpecification();
    specification->SetSpecification(QStringLiteral("Shopfront"));
    specification->SetAccUnitName(QStringLiteral("Glazed"));
    ioAnalysis.SetNotes(QStringLiteral("Agreed after negotiation."));
    ioAnalysis.SetRentFreePeriodInMonths(4);
    ioAnalysis.SetCapitalContributionCurrency(12000);
    ioAnalysis.SetFitOutAllowanceCurrency(6000);
    ioAnalysis.SetFitOutPeriodExplicit(iExplicitFitOut);
    // The fit-out period is 2 months only when it is explicit, and 0 otherwise.
    ioAnalysis.SetFitOutPeriodInMonths(iExplicitFitOut ? 2 : 0);
    ioAnalysis.SetERVSay(60000);
    // Runs last, once every area, adjustment and incentive has been set, with a target rent of
    // 60000.
    ioAnalysis.CalculateZoneARateFromTargetRent(60000, true);
}

// The data with one column of a pipeline set to the same value in every row.
TRVXReportData WithValue(const TRVXReportData& iData, const QString& iPipeline, const QString& iColumn,
                         const QVariant& iValue)
{
    TRVXReportData data;
    // The loop variable is a copy of each pipeline, so iData is left unchanged. The pipeline name
    // is matched without regard to case. If the column is missing or the pipeline is a different
    // one, the pipeline is copied across untouched.
    for (TRVXReportPipeline pipeline : iData.Pipelines()) {
        const int column = pipeline.ColumnIndex(iColumn);
        if (pipeline.Name.compare(iPipeline, Qt::CaseInsensitive) == 0 && column >= 0)
            for (QVariantList& row : pipeline.Rows)
                row[column] = iValue;
        data.Add(pipeline);
    }
    return data;
}

// Every data element of a template by name, with the kind of value its column holds.
void AddDataRows(const char* iReport, const TRVXReportTemplate& iTemplate, const TRVXReportData& iData)
{
    // Adds one test row, named "report element", for each named data element whose pipeline and
    // column exist in iData.
    iTemplate.ForEachElement([&](const TRVXReportElement& iElement) {
        if (!iElement.IsData() || iElement.Name.isEmpty())
            return;
        const TRVXReportPipeline* pipeline = iData.Pipeline(iElement.Pipeline);
        const int column = pipeline ? pipeline->ColumnIndex(iElement.Field) : -1;
        // When there is no pipeline, column is -1, so the test stops before pipeline is used.
        // Date-time columns are skipped.
        if (column < 0 || pipeline->Columns.at(column).Type == ctDateTime)
            return;
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(iReport), iElement.Name)))
            << QString::fromLatin1(iReport) << iElement.Name;
    });
}

} // namespace

class TestReportFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareReportTests(); }

    void fitText_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");   // -1: more than one
        QTest::addColumn<double>("size"); // the size it prints at
        QTest::addColumn<bool>("cut");    // cut with "…"
        // The fit modes are passed as ints in the data table and cast back in fitText.
        const int wrap = int(TRVXTextFit::Wrap), shrink = int(TRVXTextFit::Shrink), cut = int(TRVXTextFit::Cut);
        QTest::newRow("fits as it is") << wrap << "Zone A" << 30.0 << 1 << 10.0 << false;
        QTest::newRow("wraps between words")
            << wrap << "First floor stores and staff accommodation" << 30.0 << -1 << 10.0 << false;
        QTest::newRow("keeps a footer's spacing")
            << wrap << "Signed by         on behalf of" << 60.0 << 1 << 10.0 << false;
        // "Refurbishment" cannot break and is too wide at 10 pt in 20 mm, so it shrinks, expected
        // to print between 8.0 and 8.5 pt.
        QTest::newRow("a word too long for a line shrinks") << wrap << "Refurbishment" << 20.0 << 1 << 8.5 << false;
        // Shrinking stops at 7 pt; a word still too wide at that size is cut.
        QTest::newRow("a word too long even at 7 pt is cut")
            << wrap << "Supercalifragilisticexpialidocious" << 20.0 << 1 << 7.0 << true;
        QTest::newRow("a figure shrinks") << shrink << "£999,999,999" << 17.0 << 1 << 8.0 << false;
        QTest::newRow("a figure too long even at 7 pt is cut")
            << shrink << "-£999,999,999,999,999" << 17.0 << 1 << 7.0 << true;
        // In Cut mode, text too wide for one line keeps its leading whole words and ends with the
        // ellipsis.
        QTest::newRow("cut after the last whole word")
            << cut << "Ground floor sales with a long description" << 30.0 << 1 << 10.0 << true;
        QTest::newRow("nothing to cut") << cut << "Basement" << 30.0 << 1 << 10.0 << false;
    }

    void fitText()
    {
        QFETCH(int, fit);
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(double, size);
        QFETCH(bool, cut);
        TRVXReportFont font;
        const TRVXFittedText fitted = FitReportText(font, text, width, static_cast<TRVXTextFit>(fit));
        if (lines < 0)
            QVERIFY2(fitted.Lines.size() > 1, qPrintable(fitted.Lines.join(u'|')));
        else
            QCOMPARE(fitted.Lines.size(), lines);
        // The printed size must be at most the expected size and above it minus 0.5, so shrinking
        // is allowed to land anywhere within a half-point step.
        QVERIFY2(fitted.Font.Size <= size && fitted.Font.Size > size - 0.5 - 1e-9,
                 qPrintable(QString::number(fitted.Font.Size)));
        QCOMPARE(fitted.Cut, cut);
        // Every line, cut or not, must fit within the width plus 0.01 mm.
        for (const QString& line : fitted.Lines)
            QVERIFY2(ReportTextWidth(fitted.Font, line) <= width + 0.01, qPrintable(line));
        if (!cut) {
            // Every word prints whole, in order.
            QCOMPARE(fitted.Lines.join(u' ').simplified(), text.simplified());
        } else if (static_cast<TRVXTextFit>(fit) == TRVXTextFit::Cut) {
            // Cut after a whole word.
            const QString kept = fitted.Lines.first().chopped(1);
            QVERIFY(fitted.Lines.first().endsWith(kEllipsis));
            QVERIFY2(text.startsWith(kept + u' '), qPrintable(kept));
        } else {
            QVERIFY(fitted.Lines.first().endsWith(kEllipsis));
        }
    }

    // The built-in reports' own words never need fitting: each label fits its box at its size, in either unit.
    void labelsOfTheBuiltInReportsFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        // report is captured again under its own name because a structured binding cannot be
        // captured by a lambda directly before C++20.
        for (const auto& [report, text] : {std::pair{"zoned", TdmdSWCReportTemplates::ZonedReport()},
                                           std::pair{"overall", TdmdSWCReportTemplates::OverallReport()}})
            TRVXReportTemplate::FromXml(text).ForEachElement([&, report = report](const TRVXReportElement& iElement) {
                // The footer's text is the user's, set at print time; it wraps.
                if (iElement.Kind != TRVXElementKind::Label || iElement.Name == u"lbSignedAndOnBehalfOf")
                    return;
                // Each label is checked twice, once for each unit of area that can replace
                // kAreaUnitField.
                for (const char* unit : {"sq ft", "m²"}) {
                    QString label = iElement.Text;
                    label.replace(kAreaUnitField, QString::fromUtf8(unit));
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 %2 %3").arg(QLatin1String(report), label, QString::fromUtf8(unit))))
                        << label << iElement.Width << iElement.Font.Size << iElement.Font.Bold;
                }
            });
    }

    void labelsOfTheBuiltInReportsFit()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, size);
        QFETCH(bool, bold);
        TRVXReportFont font;
        font.Size = size;
        font.Bold = bold;
        // A label may hold line breaks, so each line must fit on its own, with no tolerance, at
        // the label's own size and weight.
        for (const QString& line : text.split(u'\n'))
            QVERIFY2(ReportTextWidth(font, line) <= width,
                     qPrintable(QStringLiteral("%1 mm").arg(ReportTextWidth(font, line))));
    }

    // Each data column of both built-in reports, given a value too long for its box (60 characters of text,
    // nearly a billion pounds), keeps it inside the box without printing over anything.
    void everyColumnKeepsAnOverlongValueInsideItsBox_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("element");
        TRVXAccommodationList zoned;
        // The rows are listed from one zoned analysis without an explicit fit-out period; this
        // data only decides which elements have a column to test.
        FillEverySection(zoned, true, false);
        const TRVXReportData data = ReportDataOf(zoned);
        AddDataRows("zoned", BuiltInZoned(), data);
        AddDataRows("overall", BuiltInOverall(), data);
    }

    void everyColumnKeepsAnOverlongValueInsideItsBox()
    {
        QFETCH(QString, report);
        QFETCH(QString, element);
        const TRVXReportTemplate layout = report == u"zoned" ? BuiltInZoned() : BuiltInOverall();
        const TRVXReportElement* printed = layout.FindElement(element);
        // The explicit fit-out block prints only for an explicit fit-out period.
        bool inExplicitBlock = false;
        // An element in a band of SubIncentivesExplicitFitOut gets an analysis with an explicit
        // fit-out period. Only the elements directly in that block's bands are checked.
        if (const TRVXReportElement* block = layout.FindElement(QStringLiteral("SubIncentivesExplicitFitOut")))
            for (const TRVXReportBand& band : block->Bands)
                for (const TRVXReportElement& inside : band.Elements)
                    inExplicitBlock = inExplicitBlock || inside.Name == element;
        TRVXAccommodationList analysis;
        FillEverySection(analysis, report == u"zoned", inExplicitBlock);
        TRVXReportData data = ReportDataOf(analysis);
        data.Add(DiscountedRentPipeline(analysis, 7));
        const TRVXReportPipeline* pipeline = data.Pipeline(printed->Pipeline);
        const TRVXColumnType type = pipeline->Columns.at(pipeline->ColumnIndex(printed->Field)).Type;
        // Text, memo and flag columns get a long sentence; other non-date columns get 999999999.0.
        const QVariant longValue =
            type == ctText || type == ctMemo || type == ctFlag
                ? QVariant(QStringLiteral("Retail sales area with a long description of where it is"))
                : QVariant(999999999.0);
        data = WithValue(data, printed->Pipeline, printed->Field, longValue);
        TRVXPrintContext context;
        // The context says there are incentives and supplies a footer text, so the incentive
        // blocks and the footer take part in the layout.
        context.AreThereIncentives = true;
        context.FooterText = QStringLiteral("Signed for the firm");
        const TRVXReportPages pages = ProduceReport(layout, data, context, FixedPrintTime());
        int count = 0;
        for (int page = 0; page < pages.Pages.size(); ++page) {
            count += static_cast<int>(pages.ItemsOf(element, page).size());
            // On every page, TextsOutOfPlace must find nothing.
            const QStringList faults = TextsOutOfPlace(pages.Pages.at(page));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        // The ITZA line prints only without zones; fit-out months of value send the incentives to the block
        // for an explicit fit-out period.
        if (!element.startsWith(QStringLiteral("dbITZAOnly")) && element != u"dbFitOutMonthsValue")
            QVERIFY2(count > 0, "not printed");
    }

    // The examples print clean on both built-in reports: nothing cut, nothing over anything else.
    void examplesPrintCleanOnBothReports_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("overall");
        // Each example is laid out on both built-in reports, making six rows.
        for (const char* example : {"high-street-shop.rvxacc", "overall-store.rvxacc", "office-suite.rvxacc"})
            for (bool overall : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    QLatin1String(example), overall ? QStringLiteral("overall") : QStringLiteral("zoned"))))
                    << QString::fromLatin1(example) << overall;
    }

    void examplesPrintCleanOnBothReports()
    {
        QFETCH(QString, example);
        QFETCH(bool, overall);
        TExample loaded = LoadExample(example);
        const TRVXReportPages pages = ReportOf(*loaded.Analysis, overall ? BuiltInOverall() : BuiltInZoned());
        // Any problem that contains the ellipsis fails the row, so no text of the examples may be
        // reported as cut.
        for (const QString& problem : pages.Problems)
            QVERIFY2(!problem.contains(kEllipsis), qPrintable(problem));
        for (const TRVXReportPage& page : pages.Pages) {
            // Every page of the example must pass TextsOutOfPlace with no faults.
            const QStringList faults = TextsOutOfPlace(page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }
};

QTEST_MAIN(TestReportFit)
#include "tst_reportfit.moc"
