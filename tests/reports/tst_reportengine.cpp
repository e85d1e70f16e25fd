// The report engine: templates read and written, the layout pass (positions, stacking, stretching,
// page breaks, page limit), display formats of values and what a template asks for that the data lack.

#include "ReportTestSupport.h"

#include "objects/RVXError.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportLayout.h"

#include <QBuffer>
#include <QTest>

namespace {

// A template of one sub-report over "Rows" (column "Name"), with a header and a footer.
QByteArray ListTemplate(int iPageLimit)
{
    return QStringLiteral(R"(<Report pageLimit="%1" font="Liberation Sans" size="10">
  <Header height="20"><Label name="lbHead" left="0" top="0" width="50" height="5">Head</Label></Header>
  <Detail>
    <Label name="lbIntro" left="0" top="0" width="50" height="10">Intro</Label>
    <SubReport name="subRows" top="10" pipeline="Rows" below="lbIntro">
      <Heading height="6"><Label name="lbRowsHeading" left="0" top="1" width="40" height="5">Rows</Label></Heading>
      <Detail height="5"><DBText name="dbName" left="0" top="0" width="40" height="5" pipeline="Rows" field="Name"/></Detail>
      <Total height="7"><DBCalc name="calcCount" left="0" top="1" width="40" height="5" pipeline="Rows" field="One"/></Total>
    </SubReport>
    <Label name="lbAfter" left="0" top="30" width="50" height="5" below="subRows">After</Label>
  </Detail>
  <Footer height="10"><Label name="lbFoot" left="0" top="2" width="50" height="5">Foot</Label></Footer>
</Report>)")
        .arg(iPageLimit)
        .toUtf8();
}

TRVXReportData RowsData(int iRows)
{
    TRVXReportPipeline rows{
        QStringLiteral("Rows"), {TextColumn(QStringLiteral("Name")), FloatColumn(QStringLiteral("One"))}, {}};
    for (int i = 1; i <= iRows; ++i)
        rows.Rows.append({QStringLiteral("Row %1").arg(i), 1.0});
    TRVXReportData data;
    data.Add(rows);
    data.Add({QStringLiteral("KeyData"), {TextColumn(QStringLiteral("ID"))}, {{QStringLiteral("A")}}});
    return data;
}

// Every text printed, page by page.
QList<QStringList> PageTexts(const TRVXReportPages& iPages)
{
    QList<QStringList> pages;
    for (const TRVXReportPage& page : iPages.Pages) {
        QStringList texts;
        for (const TRVXPageItem& item : page.Items)
            if (item.Kind == TRVXPageItem::piText)
                texts.append(item.Text);
        pages.append(texts);
    }
    return pages;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareReportTests(); }

    // Builds one template holding each element kind the writer knows (label, image, sub-report
    // with three bands, data text, region, memo), writes it to XML, reads it back and writes it
    // again. The two XML texts must match byte for byte, so any attribute the reader drops or the
    // writer reorders fails the test.
    void templatesReadBackAsWritten()
    {
        // The picture is made at run time as a 4 by 2 red PNG, so ImageData holds real image bytes
        // that must come back unchanged through the template's text form.
        const QByteArray picture = [] {
            QImage image(4, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        }();
        TRVXReportTemplate report;
        report.Title = QStringLiteral("Every kind");
        report.PageLimit = 2;
        TRVXReportElement label;
        label.Name = QStringLiteral("lbTwoLines");
        // The text mixes characters XML must escape with a line break, leading spaces and quotes,
        // which a reader could lose by trimming or unescaping wrongly; the comparison of Text
        // below checks that none of this is lost.
        label.Text = QStringLiteral("First & <second>\n  indented \"line\"");
        label.Font.Bold = true;
        label.Align = TRVXTextAlign::Right;
        TRVXReportElement image;
        image.Kind = TRVXElementKind::Image;
        image.Name = QStringLiteral("imgLogo");
        image.ImageData = picture;
        TRVXReportElement sub;
        sub.Kind = TRVXElementKind::SubReport;
        sub.Name = QStringLiteral("subRows");
        sub.Pipeline = QStringLiteral("Rows");
        sub.Below = QStringLiteral("lbTwoLines");
        sub.PrintWhenEmpty = true;
        // The Total band is written with height 0, so a zero height must survive the round trip as
        // well; the Detail band starts empty and gets its one element below.
        sub.Bands = {{TRVXBandKind::Heading, 6, {label}}, {TRVXBandKind::Detail, 5, {}}, {TRVXBandKind::Total, 0, {}}};
        TRVXReportElement field;
        field.Kind = TRVXElementKind::DBText;
        field.Pipeline = QStringLiteral("Rows");
        field.Field = QStringLiteral("Value");
        field.DisplayFormat = QStringLiteral("£###,##0;-£###,##0;-");
        field.BlankWhenZero = true;
        field.Font.Size = 8.5;
        // The field goes into Bands[1], the Detail band, which is where the check on Font.Size
        // looks for it; the size 8.5 checks that fractional point sizes are not rounded.
        sub.Bands[1].Elements.push_back(field);
        TRVXReportElement region;
        region.Kind = TRVXElementKind::Region;
        region.Name = QStringLiteral("regNotes");
        TRVXReportElement memo;
        memo.Kind = TRVXElementKind::DBMemo;
        memo.Stretch = true;
        memo.Visible = false;
        // The memo is nested inside the region's Children and has Stretch on and Visible off, so
        // nested elements and a false flag are also written and read.
        region.Children.push_back(memo);
        // The same label is copied into both the header and the sub-report's heading, so two
        // elements share the name lbTwoLines; they have the same text, so the lookup below passes
        // whichever one it finds.
        report.Band(TRVXBandKind::Header).Elements = {label, image};
        report.Band(TRVXBandKind::Detail).Elements = {sub, region};

        const QByteArray xml = report.ToXml();
        const TRVXReportTemplate read = TRVXReportTemplate::FromXml(xml);
        QCOMPARE(read.ToXml(), xml);
        // The name is looked up in capitals, so this check expects FindElement to ignore case.
        QCOMPARE(read.FindElement(QStringLiteral("LBTWOLINES"))->Text, label.Text);
        QCOMPARE(read.FindElement(QStringLiteral("imgLogo"))->ImageData, picture);
        QCOMPARE(read.FindElement(QStringLiteral("subRows"))->Bands.at(1).Elements.at(0).Font.Size, 8.5);
        QCOMPARE(read.PageLimit, 2);

        // The built-in templates must also give the same XML after being read back and written
        // again.
        for (const TRVXReportTemplate& builtIn : {BuiltInZoned(), BuiltInOverall()})
            QCOMPARE(TRVXReportTemplate::FromXml(builtIn.ToXml()).ToXml(), builtIn.ToXml());
    }

    void anEmptyFontNameKeepsTheInheritedFont()
    {
        const QByteArray xml = R"(<Report version="1" title="Fonts" font="">
  <Detail height="20">
    <Label name="lbPlain" left="0" top="0" width="50" height="5" font="">Plain</Label>
    <Label name="lbSerif" left="0" top="5" width="50" height="5" font="DejaVu Serif">Serif</Label>
  </Detail>
</Report>)";
        const TRVXReportTemplate read = TRVXReportTemplate::FromXml(xml);
        // An empty font attribute on the report gives DefaultFont the family of a default-built
        // TRVXReportFont, not an empty family.
        QCOMPARE(read.DefaultFont.Family, TRVXReportFont().Family);
        // An empty font on an element likewise keeps the default family, while a named family, as
        // on lbSerif, replaces it.
        QCOMPARE(read.FindElement(QStringLiteral("lbPlain"))->Font.Family, TRVXReportFont().Family);
        QCOMPARE(read.FindElement(QStringLiteral("lbSerif"))->Font.Family, QStringLiteral("DejaVu Serif"));
        QCOMPARE(TRVXReportTemplate::FromXml(read.ToXml()).ToXml(), read.ToXml());
    }

    void unreadableTemplatesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // Each row holds a template that cannot be read and a piece of text the error message must
        // contain; an unclosed document is expected to name a line.
        QTest::newRow("not XML") << QByteArray("<Report><Detail>") << QStringLiteral("line");
        QTest::newRow("another document") << QByteArray("<Invoice/>") << QStringLiteral("<Invoice>");
        QTest::newRow("unknown element") << QByteArray("<Report><Detail><Chart/></Detail></Report>")
                                         << QStringLiteral("<Chart> is not a kind of report element");
        QTest::newRow("band out of place")
            << QByteArray("<Report><Heading/></Report>") << QStringLiteral("<Heading> found where");
        QTest::newRow("not a number") << QByteArray("<Report><Detail><Label left=\"ten\"/></Detail></Report>")
                                      << QStringLiteral("left=\"ten\" is not a number");
        QTest::newRow("newer program") << QByteArray("<Report version=\"9\"/>") << QStringLiteral("newer version");
        QTest::newRow("bad alignment") << QByteArray("<Report><Detail><Label align=\"middle\"/></Detail></Report>")
                                       << QStringLiteral("align=\"middle\"");
        // Hostile templates: regions nested 5,000 deep (which used to exhaust the stack), too many pictures,
        // pictures too large.
        QByteArray deep = "<Report><Detail>";
        // 5,000 Regions are opened and then closed in nested order. The expected message names
        // r32: r0 to r31 fill the 32 allowed levels, so r32 is the first region past the limit.
        // Reading has to stop there instead of going deeper.
        for (int i = 0; i < 5000; ++i)
            deep += "<Region name=\"r" + QByteArray::number(i) + "\">";
        for (int i = 0; i < 5000; ++i)
            deep += "</Region>";
        deep += "</Detail></Report>";
        QTest::newRow("regions 5,000 deep")
            << deep << QStringLiteral("<Region name=\"r32\"> nests regions and sub-reports more than 32 deep");
        QByteArray pictures = "<Report><Detail>";
        // 101 images, p0 to p100; p100 is the 101st, one more than the limit of 100 that the
        // message states.
        for (int i = 0; i < 101; ++i)
            pictures += "<Image name=\"p" + QByteArray::number(i) + "\">iVBORw0K</Image>";
        pictures += "</Detail></Report>";
        QTest::newRow("101 pictures") << pictures
                                      << QStringLiteral("<Image name=\"p100\"> is one picture more than the 100");
        // Each picture is 20 MiB (20,971,520 bytes) of 'x', Base64-encoded to about 28 MB of text.
        // One picture alone stays under 32 MB, whether counted encoded or decoded, but the second
        // takes the total above it. That is why the message names picture "b" and not "a".
        const QByteArray large = QByteArray(20 * 1024 * 1024, 'x').toBase64();
        QTest::newRow("pictures above 32 MB")
            << "<Report><Detail><Image name=\"a\">" + large + "</Image><Image name=\"b\">" + large +
                   "</Image></Detail></Report>"
            << QStringLiteral("<Image name=\"b\"> takes the template's pictures above 32 MB");
    }

    // Every row's template must throw TRVXError; the message must start with the common phrase and
    // contain that row's text.
    void unreadableTemplatesSayWhy()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        try {
            TRVXReportTemplate::FromXml(xml);
            // Reached only if FromXml returned without throwing.
            QFAIL("the template was read");
        } catch (const TRVXError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("The report template cannot be read")),
                     qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // Where the zoned report of the high-street example puts its elements, in millimetres on the paper:
    // the template's positions from the left margin (6.35 mm), each block directly under the one before.
    void zonedReportPositions_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("text");
        // occurrence picks which printing of the element to check, counting from 0; elements in
        // repeated rows print once per row.
        const auto row = [](const char* iName, const char* iElement, int iOccurrence, double iLeft, double iTop,
                            double iWidth, const char* iText) {
            QTest::newRow(iName) << QString::fromLatin1(iElement) << iOccurrence << iLeft << iTop << iWidth
                                 << QString::fromUtf8(iText);
        };
        // For example, the title's left 19.35 is the template's left of 13 mm plus the 6.35 mm
        // margin.
        row("title", "lbTitle", 0, 19.35, 14.35, 110, "Rental Analysis Report");
        row("rule", "lnTitle", 0, 19.35, 23.35, 174, "");
        row("address", "dbAddress", 0, 19.35, 27.35, 108, "14 Market Street");
        row("date", "dbTransactionDate", 0, 19.35, 43.35, 40, "02-Mar-2026");
        row("zone A rate", "dbZoneARate", 0, 43.35, 50.35, 22, "£55.11");
        row("without incentives", "dbWithoutIncentives", 0, 109.35, 50.35, 22, "£61.39");
        row("zones heading", "lbZonesHeading", 0, 19.35, 59.35, 24, "Ground Floor");
        row("weighting heading", "lbZonesWeighting", 0, 73.35, 59.35, 14, "A /");
        row("first zone", "dbZoneName", 0, 19.35, 68.35, 24, "Zone A");
        // The fourth zone row, occurrence 3, lies 15 mm below the first (68.35 to 83.35), which is
        // 5 mm for each row before it.
        row("last zone", "dbZoneName", 3, 19.35, 83.35, 24, "Zone D");
        row("zone area", "dbZoneSize", 3, 48.35, 83.35, 17, "250.0");
        row("zone weighting", "dblWeighting", 3, 73.35, 83.35, 14, "A/8");
        row("zone ITZA", "dblITZA", 3, 106.35, 83.35, 14, "31.3");
        row("zone rent", "dblRentZone", 0, 133.35, 68.35, 25, "£22,045");
        row("area total", "calcZoneSize", 0, 40.35, 90.35, 26, "1,450.0");
        // The box shape is placed at 68.35, 89.35, and the rate printed in it sits 1 mm further
        // right and 1 mm further down.
        row("rate box", "shpZoneARate", 0, 68.35, 89.35, 24, "");
        row("rate in box", "dbZonesRate", 0, 69.35, 90.35, 18, "£55.11");
        row("ITZA total", "dbZonesITZA", 0, 104.35, 90.35, 17, "731.3");
        row("equals", "lbZonesEquals", 0, 126.35, 90.35, 3, "=");
        row("ground floor rent", "dbZonesValue", 0, 133.35, 90.35, 25, "£40,301");
        row("adjustments heading", "lbGFAdjustmentsHeading", 0, 19.35, 99.35, 47, "Ground Floor Adjustments");
        row("adjustment percentage", "dbGFAdjustmentPercent", 1, 67.35, 110.35, 26, "-10.00%");
        row("adjustment applies to", "dbGFAdjustmentAppliesTo", 1, 97.35, 110.35, 35, "Zone D");
        row("adjustments total", "calcGFAdjustments", 0, 133.35, 116.35, 25, "£1,843");
        row("areas heading", "lbAncillaryHeading", 0, 19.35, 124.35, 60, "Ancillary & Other Areas");
        row("area usage", "dbAncillaryUsage", 0, 54.35, 133.35, 28, "Ancillary");
        row("area size", "dbAncillaryArea", 0, 85.35, 133.35, 18, "620");
        row("area rate", "dbAncillaryRate", 1, 106.35, 138.35, 16, "A/15");
        row("other income", "dbOtherIncomeRent", 0, 133.35, 158.35, 25, "£1,200");
        row("other adjustment", "dbOtherAdjustmentValue", 0, 133.35, 178.35, 25, "-£1,164");
        row("incentives heading", "lbIncentivesHeading", 0, 19.35, 192.35, 40, "Incentives");
        row("rent free disclaimer", "lbRentFreeDisclaim", 0, 19.35, 198.85, 55, "* Excluding usual 3 months rent free");
        row("rent free months", "dbRentFreeMonths", 0, 125.35, 198.35, 7, "6");
        row("rent free value", "dbRentFreeValue", 0, 141.35, 198.35, 17, "£5,250");
        row("amortisation", "dbAmortisationPeriod", 0, 51.35, 203.85, 7, "60");
        row("rent say", "lbRentSay", 0, 112.35, 238.35, 16, "Rent Say");
        row("rent say value", "dbRentSay", 0, 133.35, 238.35, 25, "£52,500");
        row("comments heading", "lbComments", 0, 20.35, 245.35, 60, "Surveyor Comments");
        row("comments", "dbmemNotes", 0, 20.35, 251.35, 156, "Ten-year lease with a tenant break at year five.");
        row("footer text", "lbSignedAndOnBehalfOf", 0, 20.35, 282.65, 49, "Signed for the firm");
        row("print time", "sysPrintDateTime", 0, 166.35, 282.65, 27, "04/03/2026 09:30");
    }

    // Lays out the high-street example on the zoned report and compares one printed item with its
    // row. The position and width must match to within 1e-6 mm and the text must match exactly.
    void zonedReportPositions()
    {
        QFETCH(QString, element);
        QFETCH(int, occurrence);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, width);
        QFETCH(QString, text);
        TExample example = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        QVERIFY(example.Analysis);
        const TRVXReportPages pages = ReportOf(*example.Analysis, BuiltInZoned());
        // The whole example must fit on one page with nothing reported as a problem.
        QCOMPARE(pages.Pages.size(), 1);
        QVERIFY2(pages.Problems.isEmpty(), qPrintable(pages.Problems.join(u'\n')));
        const QList<TRVXPageItem> items = pages.ItemsOf(element);
        // This guard comes before items.at(), so an element printed too few times fails with a
        // count instead of reading out of range.
        QVERIFY2(occurrence < items.size(),
                 qPrintable(QStringLiteral("%1 printed %2 time(s)").arg(element).arg(items.size())));
        const TRVXPageItem& item = items.at(occurrence);
        QVERIFY2(qAbs(item.Rect.left() - left) < 1e-6, qPrintable(QString::number(item.Rect.left())));
        QVERIFY2(qAbs(item.Rect.top() - top) < 1e-6, qPrintable(QString::number(item.Rect.top())));
        QVERIFY2(qAbs(item.Rect.width() - width) < 1e-6, qPrintable(QString::number(item.Rect.width())));
        QCOMPARE(item.Text, text);
    }

    // The analysis has a manual ITZA of 500, a zone A rate of 20 and one ancillary area of 100,
    // but no zones and no ground-floor adjustments.
    void hiddenAndEmptyBlocksTakeNoRoom()
    {
        // Without zones the ITZA line prints where the zones would start, and the blocks close up.
        TRVXAccommodationList list;
        list.SetAccommodationType(accZoned);
        list.SetManualITZA(true);
        list.SetManualITZAFigure(500);
        list.SetZoneARate(20);
        list.AddAncillaryAccommodation()->SetArea(100);
        const TRVXReportPages pages = ReportOf(list, BuiltInZoned());
        const QList<TRVXPageItem> itzaLine = pages.ItemsOf(QStringLiteral("dbITZAOnlyITZA"));
        QCOMPARE(itzaLine.size(), 1);
        // 57.35 + 2 = 59.35 is the top at which lbZonesHeading prints when zones exist, so the
        // ITZA line takes the zones heading's place.
        QCOMPARE(itzaLine.first().Rect.top(), 57.35 + 2);
        QCOMPARE(itzaLine.first().Text, QStringLiteral("500.0"));
        QVERIFY(pages.ItemsOf(QStringLiteral("lbZonesHeading")).isEmpty());
        QVERIFY(pages.ItemsOf(QStringLiteral("lbGFAdjustmentsHeading")).isEmpty());
        // The areas follow the ITZA line (9 mm) directly; the notes follow the areas' total.
        QCOMPARE(pages.ItemsOf(QStringLiteral("lbAncillaryHeading")).first().Rect.top(), 57.35 + 9 + 2);
        // The expected top is 57.35 + 26 + 9 = 92.35 mm, with no room left for the empty zone and
        // adjustment blocks.
        QCOMPARE(pages.ItemsOf(QStringLiteral("lbRentSay")).first().Rect.top(), 57.35 + 9 + 11 + 5 + 7 + 3);
    }

    void longCommentsWrapAndPushNothingOffThePage()
    {
        TExample example = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        const QString sentence = QStringLiteral("The tenant takes the unit on full repairing terms with a schedule "
                                                "of condition and a break at the fifth year. ");
        // Six copies of the sentence make notes long enough to wrap onto many lines.
        example.Analysis->SetNotes(sentence.repeated(6));
        const TRVXReportPages pages = ReportOf(*example.Analysis, BuiltInZoned());
        // The notes print whole, with the Rent Say, on the page they fit on: the first or the next.
        const int page = pages.ItemsOf(QStringLiteral("dbmemNotes")).isEmpty() ? 1 : 0;
        QCOMPARE(pages.ItemsOf(QStringLiteral("dbRentSay"), page).size(), 1);
        const QList<TRVXPageItem> lines = pages.ItemsOf(QStringLiteral("dbmemNotes"), page);
        // The six repeated sentences are expected to need at least six lines.
        QVERIFY2(lines.size() >= 6, qPrintable(QString::number(lines.size())));
        QString joined;
        for (int i = 0; i < lines.size(); ++i) {
            // Each line must fit in the notes' 156 mm width, with only 1e-6 of tolerance for
            // rounding.
            QVERIFY(ReportTextWidth(lines.at(i).Font, lines.at(i).Text) <= 156 + 1e-6);
            if (i > 0)
                QVERIFY(lines.at(i).Rect.top() > lines.at(i - 1).Rect.top());
            joined += lines.at(i).Text + u' ';
        }
        // The lines joined with spaces must give back the notes word for word, so wrapping only
        // breaks at spaces and drops or repeats nothing.
        QCOMPARE(joined.simplified(), sentence.repeated(6).simplified());
        const double footerTop = pages.ItemsOf(QStringLiteral("lbSignedAndOnBehalfOf"), page).first().Rect.top();
        // The last line of the notes must end above the signed-for footer on the same page.
        QVERIFY(lines.last().Rect.bottom() < footerTop);
    }

    void pagesBreakBetweenLinesAndRepeatTheHeading()
    {
        // With a page limit of 0 and 100 rows of 5 mm each, the rows need 500 mm, more than one
        // page, so the layout must break.
        const TRVXReportPages pages =
            LayoutReport(TRVXReportTemplate::FromXml(ListTemplate(0)), RowsData(100), FixedPrintTime());
        QVERIFY2(pages.Pages.size() >= 2, qPrintable(QString::number(pages.Pages.size())));
        const QList<QStringList> texts = PageTexts(pages);
        QStringList names;
        for (int page = 0; page < pages.Pages.size(); ++page) {
            const QStringList& onPage = texts.at(page);
            // The header and footer print on every page, as the first and the last text.
            QCOMPARE(onPage.first(), QStringLiteral("Head"));
            QCOMPARE(onPage.last(), QStringLiteral("Foot"));
            // A page that carries rows on starts with the heading again.
            QCOMPARE(onPage.at(page == 0 ? 2 : 1), QStringLiteral("Rows"));
            // lbFoot sits 2 mm into the footer band, so subtracting 2 gives the top of the footer
            // band.
            const double footerTop = pages.ItemsOf(QStringLiteral("lbFoot"), page).first().Rect.top() - 2;
            for (const TRVXPageItem& item : pages.Pages.at(page).Items) {
                if (item.Element == u"dbName")
                    names.append(item.Text);
                // Apart from lbFoot itself, every item must end on or above the footer band's top.
                if (item.Element != u"lbFoot")
                    QVERIFY2(item.Rect.bottom() <= footerTop + 1e-6, qPrintable(item.Text));
            }
        }
        // All 100 rows print once each and in order, so a page break neither drops nor repeats a
        // row.
        QCOMPARE(names.size(), 100);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(names.at(i), QStringLiteral("Row %1").arg(i + 1));
        // The total prints once, after the last row, and the element below the block after it.
        const int last = static_cast<int>(pages.Pages.size()) - 1;
        // calcCount reads the column One, which is 1.0 in every row. On the last page it prints
        // "100", and only once.
        QCOMPARE(TextsOf(pages, QStringLiteral("calcCount"), last), QStringList{QStringLiteral("100")});
        QVERIFY(pages.ItemsOf(QStringLiteral("calcCount"), last).first().Rect.top() >
                pages.ItemsOf(QStringLiteral("dbName"), last).last().Rect.top());
        QVERIFY(pages.ItemsOf(QStringLiteral("lbAfter"), last).first().Rect.top() >
                pages.ItemsOf(QStringLiteral("calcCount"), last).first().Rect.top());
        // A limit of 0 is expected to keep every page and to report no problem.
        QVERIFY(pages.Problems.isEmpty());
    }

    void pageLimitKeepsThePagesAndSaysSo()
    {
        const TRVXReportPages pages =
            LayoutReport(TRVXReportTemplate::FromXml(ListTemplate(1)), RowsData(100), FixedPrintTime());
        // With a limit of 1, only the first page is kept and a single problem states the limit.
        QCOMPARE(pages.Pages.size(), 1);
        QCOMPARE(pages.Problems.size(), 1);
        QVERIFY2(pages.Problems.first().contains(QStringLiteral("at most 1 page")), qPrintable(pages.Problems.first()));
        // The footer still prints on the page that is kept.
        QVERIFY(!pages.ItemsOf(QStringLiteral("lbFoot")).isEmpty());
    }

    void emptySubReportPrintsNothingUnlessAsked()
    {
        QByteArray xml = ListTemplate(0);
        TRVXReportPages pages = LayoutReport(TRVXReportTemplate::FromXml(xml), RowsData(0));
        // With no rows, the sub-report prints nothing, not even its heading.
        QVERIFY(pages.ItemsOf(QStringLiteral("lbRowsHeading")).isEmpty());
        // lbAfter has top 30 but sits below subRows; with the empty sub-report taking no room,
        // lbAfter lands right under lbIntro, whose height is 10.
        QCOMPARE(pages.ItemsOf(QStringLiteral("lbAfter")).first().Rect.top(),
                 pages.ItemsOf(QStringLiteral("lbIntro")).first().Rect.top() + 10);

        // Only the SubReport tag contains this exact text, because the other elements that read
        // Rows have field after pipeline, so only subRows gets printWhenEmpty.
        xml.replace("pipeline=\"Rows\" below", "printWhenEmpty=\"true\" pipeline=\"Rows\" below");
        pages = LayoutReport(TRVXReportTemplate::FromXml(xml), RowsData(0));
        QCOMPARE(TextsOf(pages, QStringLiteral("lbRowsHeading")), QStringList{QStringLiteral("Rows")});
        // Printed when empty, the sub-report shows its heading and a total of 0 over no rows.
        QCOMPARE(TextsOf(pages, QStringLiteral("calcCount")), QStringList{QStringLiteral("0")});
    }

    void whatTheDataLackShowsEmptyAndIsNamed()
    {
        QByteArray xml = ListTemplate(0);
        // Only dbName has field="Name" in the template, so it now reads a column that Rows does
        // not have.
        xml.replace("field=\"Name\"", "field=\"Surname\"");
        // dbLost is added before lbAfter and reads a pipeline that RowsData does not supply.
        xml.replace("<Label name=\"lbAfter\"",
                    "<DBText name=\"dbLost\" pipeline=\"Tenants\" field=\"Name\" top=\"40\"/><Label name=\"lbAfter\"");
        const TRVXReportPages pages = LayoutReport(TRVXReportTemplate::FromXml(xml), RowsData(3));
        // Neither element prints anything; each is named in Problems instead.
        QVERIFY(pages.ItemsOf(QStringLiteral("dbName")).isEmpty());
        QVERIFY(pages.ItemsOf(QStringLiteral("dbLost")).isEmpty());
        const QString problems = pages.Problems.join(u'\n');
        QVERIFY2(problems.contains(QStringLiteral("\"dbName\" reads the column \"Surname\" of \"Rows\"")),
                 qPrintable(problems));
        QVERIFY2(problems.contains(QStringLiteral("\"dbLost\" reads the pipeline \"Tenants\"")), qPrintable(problems));
        QCOMPARE(pages.Problems.size(), 2); // said once, however many rows
    }

    void elementsNamingEachOtherStillPrint()
    {
        // a and b each sit below the other, and c sits below itself. The layout must still print
        // each of them once.
        const QByteArray xml = R"(<Report><Detail>
            <Label name="a" top="5" below="b">A</Label><Label name="b" top="20" below="a">B</Label>
            <Label name="c" top="0" below="c">C</Label></Detail></Report>)";
        const TRVXReportPages pages = LayoutReport(TRVXReportTemplate::FromXml(xml), RowsData(0));
        QCOMPARE(TextsOf(pages, QStringLiteral("a")), QStringList{QStringLiteral("A")});
        QCOMPARE(TextsOf(pages, QStringLiteral("b")), QStringList{QStringLiteral("B")});
        QCOMPARE(TextsOf(pages, QStringLiteral("c")), QStringList{QStringLiteral("C")});
    }

    void valuesThroughDisplayFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("blankWhenZero");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // The format has three parts separated by ';': the positive pattern, the negative pattern
        // and the text shown for zero.
        const QString money = QStringLiteral("£###,##0;-£###,##0;-");
        // 40301.098 is rounded to a whole pound and grouped in thousands, giving £40,301.
        QTest::newRow("money") << money << false << int(ctFloat) << QVariant(40301.098) << QStringLiteral("£40,301");
        QTest::newRow("negative money") << money << false << int(ctFloat) << QVariant(-172.23)
                                        << QStringLiteral("-£172");
        // Zero shows the third part, "-", because blankWhenZero is off.
        QTest::newRow("zero money") << money << false << int(ctFloat) << QVariant(0.0) << QStringLiteral("-");
        QTest::newRow("pence") << QStringLiteral("£###,##0.00") << false << int(ctFloat) << QVariant(1234.5)
                               << QStringLiteral("£1,234.50");
        // The value 5 is shown as 5.00%, so the percent format does not multiply by 100.
        QTest::newRow("percentage") << QStringLiteral("+0.00%;-0.00%;-") << true << int(ctFloat) << QVariant(5.0)
                                    << QStringLiteral("+5.00%");
        // With blankWhenZero on, zero shows nothing, even though the format has a zero part.
        QTest::newRow("percentage zero blank")
            << QStringLiteral("+0.00%;-0.00%;-") << true << int(ctFloat) << QVariant(0.0) << QString();
        QTest::newRow("date") << QStringLiteral("dd-mmm-yyyy") << true << int(ctDateTime) << QVariant(46083.0)
                              << QStringLiteral("02-Mar-2026");
        // A date value of 0 with blankWhenZero on shows nothing.
        QTest::newRow("no date") << QStringLiteral("dd-mmm-yyyy") << true << int(ctDateTime) << QVariant(0.0)
                                 << QString();
        // An empty QVariant shows nothing even with blankWhenZero off and a zero part in the
        // format.
        QTest::newRow("empty value") << money << false << int(ctFloat) << QVariant() << QString();
        // A text column is shown as it stands; the money format is not applied to it.
        QTest::newRow("text as it stands")
            << money << false << int(ctText) << QVariant(QStringLiteral("A/10")) << QStringLiteral("A/10");
        // With no format, the number is shown as it is: 731.25 keeps its two decimals.
        QTest::newRow("no format") << QString() << false << int(ctFloat) << QVariant(731.25)
                                   << QStringLiteral("731.25");
    }

    void valuesThroughDisplayFormats()
    {
        QFETCH(QString, format);
        QFETCH(bool, blankWhenZero);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        TRVXReportElement element;
        element.Kind = TRVXElementKind::DBText;
        element.DisplayFormat = format;
        element.BlankWhenZero = blankWhenZero;
        // The column type travels through the data table as an int, because the test data stores
        // it that way, and is cast back here. FormatReportValue is called directly, without any
        // layout.
        QCOMPARE(FormatReportValue(element, value, static_cast<TRVXColumnType>(type)), shown);
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
