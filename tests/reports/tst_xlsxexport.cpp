// The Excel export with the two templates the program carries, read back by openpyxl (Debian's
// /usr/bin/python3): values, number formats, the sums after the bands grew or went, the percentage
// adjustments, the Sub Total; the user's copies of the templates; refused templates; and one workbook
// worked out by LibreOffice against the calculation's own totals.

#include "ReportTestSupport.h"

#include "objects/RVXDisplayFormat.h"
#include "objects/RVXError.h"
#include "reports/dmZoneAXlsxReport.h"
#include "xlsx/RVXXlsxPackage.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The interpreter that runs the dump script; initTestCase stops the whole run when it is absent,
// so no test reaches Dump without it.
const QString kPython = QStringLiteral("/usr/bin/python3");
// The exact number-format string the money cells must carry, compared character for character with
// what openpyxl reports, so any change in the template's quoting or spacing fails the comparison.
const QString kMoney = QStringLiteral("_-\"£\"* #,##0.00_-;\\-\"£\"* #,##0.00_-;_-\"£\"* \"-\"??_-;_-@_-");

// The workbook as openpyxl reads it (see dump_xlsx.py).
QJsonObject Dump(const QString& iWorkbook)
{
    // Runs the dump script on the workbook and parses whatever it printed as one JSON object; a
    // script that fails or prints no JSON gives an empty object, so the lookups after it find
    // nothing and the comparisons fail rather than crash.
    QProcess process;
    process.start(kPython, {QStringLiteral(XLSX_DUMP_SCRIPT), iWorkbook});
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The cells of Sheet1 as openpyxl reads them: reference -> {value, format, bold}.
QJsonObject SheetCells(const QString& iWorkbook)
{
    // A missing key at any level gives an empty object, so a workbook without that sheet reads as
    // a sheet without cells.
    return Dump(iWorkbook).value("sheets").toObject().value("Sheet1").toObject().value("cells").toObject();
}

// A cell the dump does not list gives an undefined value that reads as an empty string or 0, which
// is why the tests check for an absent cell with contains rather than through Value.
QJsonValue Value(const QJsonObject& iCells, const QString& iCell)
{
    return iCells.value(iCell).toObject().value("value");
}

// An empty string both for an absent cell and for one without a format.
QString Format(const QJsonObject& iCells, const QString& iCell)
{
    return iCells.value(iCell).toObject().value("format").toString();
}

// A zoned analysis with so many rows of each band's table.
void BuildZoned(TRVXAccommodationList& ioList, int iZones, int iGFAdjustments, int iAreas, int iIncome,
                int iOtherAdjustments)
{
    // Every list is filled with predictable figures so the tests can rebuild them: zones of 300,
    // 310, 320 ft², ground-floor adjustments of -10%, -20%, -30%, areas of 100, 200, 300, incomes
    // of 500, 1000, 1500, and each other adjustment +5%.
    ioList.SetAccommodationType(accZoned);
    ioList.SetTown(QStringLiteral("York"));
    for (int i = 0; i < iZones; ++i) {
        TRVXZonedAccommodation* zone = ioList.AddGFAccommodation();
        // i = 0 gives "Zone A" and i = 2 gives "Zone C"; the tests build the same names to compare
        // against the sheet.
        zone->SetAccUnitName(QStringLiteral("Zone %1").arg(QChar(u'A' + i)));
        zone->SetArea(300 + 10 * i);
    }
    for (int i = 0; i < iGFAdjustments; ++i) {
        TRVXAccAdjustment* adjustment = ioList.AddGFAdjustment();
        adjustment->SetAppliesTo(atGroundFloor);
        // The tests recompute the same expression, -0.1 * (i + 1), so the third adjustment matches
        // even though it is not exactly -0.3 in binary.
        adjustment->SetPercentageAdjustment(-0.1 * (i + 1));
    }
    for (int i = 0; i < iAreas; ++i)
        ioList.AddAncillaryAccommodation()->SetArea(100 * (i + 1));
    for (int i = 0; i < iIncome; ++i)
        ioList.AddOtherIncome()->SetRent(500 * (i + 1));
    for (int i = 0; i < iOtherAdjustments; ++i) {
        TRVXAccAdjustment* adjustment = ioList.AddAncillaryAdjustment();
        adjustment->SetAppliesTo(atOverall);
        adjustment->SetPercentageAdjustment(0.05);
    }
    // The tests read these back: 40 in C10 and 3 in column E of template row 37.
    ioList.SetZoneARate(40);
    ioList.SetRentFreePeriodInMonths(3);
}

// Where a row of a template stands once its bands took their rows (each band row of the template is
// followed by so many more rows as its table has rows beyond the first; one without rows goes).
int RowAfter(int iTemplateRow, const QList<std::pair<int, int>>& iBands)
{
    // Only bands strictly above the row move it, so a band row maps to itself and its first table
    // row stays in place.
    int row = iTemplateRow;
    // Worked example: bands {13, 3} and {18, 3} take template row 20 to 20 + 2 + 2 = 24; with no
    // rows each band adds -1, so row 15 under the band at 13 becomes 14.
    for (const auto& [bandRow, rows] : iBands)
        if (bandRow < iTemplateRow)
            row += rows - 1;
    return row;
}

QString Cell(const char* iColumn, int iRow)
{
    // Cell("F", 19) gives "F19".
    return QStringLiteral("%1%2").arg(QLatin1String(iColumn)).arg(iRow);
}

QString Export(TRVXAccommodationList& ioList, const QString& iTemplate, const QString& iOutput, const QString& iBuiltIn)
{
    // The module is filled from the analysis first, and the exporter reads its data through it;
    // both live only for this call.
    TdmdSWC module;
    module.SetShopwiseMode(swcmStandAlone);
    module.PopulateDatasetsWithAnalysisForPrinting(&ioList);
    TdmdZoneAXlsx exporter;
    exporter.SetHistDM(&module);
    // Callers pass either a template path with an empty built-in name or an empty path with a
    // built-in name; a TRVXError thrown here reaches the caller, as
    // aRefusedTemplateLeavesTheEarlierExport relies on.
    exporter.Export(iTemplate, iOutput, false, iBuiltIn);
    // The output path is returned so a call can be passed straight to SheetCells or Dump.
    return iOutput;
}

// The fields of a CSV line; quoted fields keep their commas.
QStringList CsvFields(const QString& iLine)
{
    // Starts with one empty field, so an empty line gives [""] and a trailing comma gives a last
    // empty field.
    QStringList fields{QString()};
    bool quoted = false;
    for (int i = 0; i < iLine.size(); ++i) {
        const QChar c = iLine.at(i);
        // Inside quotes a doubled quote is one literal quote: a,"2, ""The"" Parade",b gives a, 2,
        // "The" Parade and b.
        if (c == u'"' && quoted && i + 1 < iLine.size() && iLine.at(i + 1) == u'"') {
            fields.last() += u'"';
            ++i;
        } else if (c == u'"') {
            // A lone quote only toggles the state and is not kept, so a comma between quotes stays
            // in its field.
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

double CsvNumber(const QString& iText)
{
    // Text that is no number, or a cell past the end of the line, reads as 0.
    return iText.trimmed().toDouble();
}

} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object: every Path lands in it, LibreOffice writes its CSV
    // there too, and all of it is removed with the object.
    QTemporaryDir fFolder;
    QString Path(const QString& iName) const { return fFolder.filePath(iName); }

private Q_SLOTS:
    // A failed QVERIFY2 here stops every test of the class, so a missing interpreter is reported
    // once rather than as a failure in each test.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kPython), "Debian's python3 with python3-openpyxl is needed (scripts/install-deps)");
        PrepareReportTests();
    }

    // Zero rows takes each band away, one leaves the template's own row, and three makes each band
    // grow by two rows.
    void zonedTemplateForNoneOneAndThreeRowsPerBand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("three rows") << 3;
    }

    void zonedTemplateForNoneOneAndThreeRowsPerBand()
    {
        QFETCH(int, rows);
        TRVXAccommodationList list;
        // The same count for every band makes each band move the rows below it by the same amount.
        BuildZoned(list, rows, rows, rows, rows, rows);
        const QJsonObject cells = SheetCells(
            Export(list, QString(), Path(QStringLiteral("zoned-%1.xlsx").arg(rows)), QStringLiteral("ZoneATemplate")));
        // The template rows of the five bands, each followed in the export by its rows.
        const QList<std::pair<int, int>> bands{{13, rows}, {18, rows}, {23, rows}, {28, rows}, {33, rows}};
        // Maps a template row to where the export put it.
        const auto at = [&](int iTemplateRow) { return RowAfter(iTemplateRow, bands); };

        // Rows above the first band never move, so these cells keep their template references.
        QCOMPARE(Value(cells, "B3").toString(), QStringLiteral("Rental Analysis"));
        QCOMPARE(Value(cells, "B5").toString(), QStringLiteral("York"));
        QCOMPARE(Value(cells, "C10").toDouble(), 40.0);
        QCOMPARE(Format(cells, "C10"), kMoney);
        // Row 12 lies above every band, so at(12) is always 12.
        QCOMPARE(Value(cells, Cell("B", at(12))).toString(), QStringLiteral("Ground Floor"));
        for (int i = 0; i < rows; ++i) {
            const int zone = at(13) + i;
            QCOMPARE(Value(cells, Cell("B", zone)).toString(), QStringLiteral("Zone %1").arg(QChar(u'A' + i)));
            QCOMPARE(Value(cells, Cell("C", zone)).toDouble(), 300.0 + 10 * i);
            QCOMPARE(Format(cells, Cell("F", zone)), kMoney);
            // Three zones push the adjustment band down by two rows, so at(18) is 20 and the
            // adjustments fill rows 20 to 22.
            const int adjustment = at(18) + i;
            QCOMPARE(Value(cells, Cell("C", adjustment)).toDouble(), -0.1 * (i + 1));
            QCOMPARE(Format(cells, Cell("C", adjustment)), QStringLiteral("0.00%"));
            // A negative percentage gives a negative amount.
            QVERIFY(Value(cells, Cell("F", adjustment)).toDouble() < 0);
        }
        // A band without rows is gone: its heading is followed by its blank row.
        if (rows == 0)
            for (const char* column : {"B", "C", "D", "E", "F"})
                QVERIFY(!cells.contains(Cell(column, 13)));
        // Each sum covers its band and the blank row under it, however many rows the band took.
        const auto sum = [&](const char* iColumn, int iBandRow) {
            // With three rows this gives =SUM(C13:C16), the band's three rows and its blank row;
            // with none, at(13) is that blank row itself and the sum is =SUM(C13:C13).
            return QStringLiteral("=SUM(%1%2:%1%3)")
                .arg(QLatin1String(iColumn))
                .arg(at(iBandRow))
                .arg(at(iBandRow) + rows);
        };
        // The area column sums the areas, while the rent beside it holds a value rather than a
        // formula.
        QCOMPARE(Value(cells, Cell("C", at(15))).toString(), sum("C", 13));
        // The ground floor's rent is the calculation's own, whatever the zones' lines add up to.
        QCOMPARE(Value(cells, Cell("F", at(15))).toDouble(), list.GetGFERV());
        QCOMPARE(Format(cells, Cell("F", at(15))), kMoney);
        // The four bands below the ground floor each keep a SUM formula over their moved rows.
        QCOMPARE(Value(cells, Cell("F", at(20))).toString(), sum("F", 18));
        QCOMPARE(Value(cells, Cell("F", at(25))).toString(), sum("F", 23));
        QCOMPARE(Value(cells, Cell("F", at(30))).toString(), sum("F", 28));
        QCOMPARE(Value(cells, Cell("F", at(35))).toString(), sum("F", 33));
        QCOMPARE(Value(cells, Cell("E", at(42))).toString(), QStringLiteral("Sub Total"));
        // The terms are compared in the template's own order; with no rows this reads
        // =F35+F33+F32+F30+F26+F22+F18+F14+F34.
        QCOMPARE(Value(cells, Cell("F", at(42))).toString(), QStringLiteral("=F%1+F%2+F%3+F%4+F%5+F%6+F%7+F%8+F%9")
                                                                 .arg(at(40))
                                                                 .arg(at(38))
                                                                 .arg(at(37))
                                                                 .arg(at(35))
                                                                 .arg(at(30))
                                                                 .arg(at(25))
                                                                 .arg(at(20))
                                                                 .arg(at(15))
                                                                 .arg(at(39)));
        // The three months of rent-free period set in BuildZoned.
        QCOMPARE(Value(cells, Cell("E", at(37))).toDouble(), 3.0);
        // The last total is shown in whole pounds and in bold, unlike the pence format of the
        // lines above it.
        QCOMPARE(Format(cells, Cell("F", at(44))),
                 QStringLiteral("_-\"£\"* #,##0_-;\\-\"£\"* #,##0_-;_-\"£\"* \"-\"??_-;_-@_-"));
        QVERIFY(cells.value(Cell("F", at(44))).toObject().value("bold").toBool());
    }

    void aMinusTenPercentAdjustment()
    {
        TRVXAccommodationList list;
        // Two zones and no other rows, so the one adjustment added next is alone in its band.
        BuildZoned(list, 2, 0, 0, 0, 0);
        TRVXAccAdjustment* adjustment = list.AddGFAdjustment();
        adjustment->SetAppliesTo(atGroundFloor);
        adjustment->SetPercentageAdjustment(-0.1);
        const QJsonObject cells =
            SheetCells(Export(list, QString(), Path(QStringLiteral("minus.xlsx")), QStringLiteral("ZoneATemplate")));
        // Two zones push the adjustment band down by one row.
        QCOMPARE(Value(cells, "C19").toDouble(), -0.1);
        QCOMPARE(Format(cells, "C19"), QStringLiteral("0.00%"));
        // The stored fraction -0.1 shown as a percentage reads -10.00%.
        QCOMPARE(FormatFloat(QStringLiteral("0.00%"), Value(cells, "C19").toDouble() * 100), QStringLiteral("-10.00%"));
        // The amount is the percentage of the calculation's ground-floor rent.
        QCOMPARE(Value(cells, "F19").toDouble(), -0.1 * list.GetGFERV());
        QCOMPARE(Format(cells, "F19"), kMoney);
        QCOMPARE(Value(cells, "D19").toString(), QStringLiteral("All Ground Floor"));
    }

    // A percentage adjustment shows its percentage, an amount adjustment its amount in pounds; neither shows
    // the other as a zero.
    void amountAndPercentageAdjustments()
    {
        TRVXAccommodationList list;
        // One zone and one -10% adjustment from BuildZoned; the amount adjustment added next
        // becomes the band's second row.
        BuildZoned(list, 1, 1, 0, 0, 0);
        TRVXAccAdjustment* amount = list.AddGFAdjustment();
        amount->SetAdjustmentModel(amAmount);
        amount->SetAmountAdjustment(-1500);
        const QJsonObject cells =
            SheetCells(Export(list, QString(), Path(QStringLiteral("amounts.xlsx")), QStringLiteral("ZoneATemplate")));
        // Row 18 is the percentage adjustment, row 19 the amount adjustment of -£1,500.
        QCOMPARE(Value(cells, "C18").toDouble(), -0.1);
        QCOMPARE(Format(cells, "C18"), QStringLiteral("0.00%"));
        // Each row leaves the other kind's column empty rather than writing a zero there.
        QVERIFY(!cells.contains(QStringLiteral("E18")));
        QVERIFY(!cells.contains(QStringLiteral("C19")));
        QCOMPARE(Value(cells, "E19").toDouble(), -1500.0);
        QCOMPARE(Format(cells, "E19"), kMoney);
        QCOMPARE(Value(cells, "F19").toDouble(), -1500.0);
        QCOMPARE(Value(cells, "E17").toString(), QStringLiteral("Amount"));
        // The zones' weightings read as the calculator shows them.
        QCOMPARE(Format(cells, "D13"), QStringLiteral("\"A/\"General"));
    }

    // Every sheet of both templates prints on A4 portrait, one page wide, the title and address repeated.
    void bothTemplatesPrintOnePageWide_data()
    {
        // The two built-in template names, each exported to its own workbook.
        QTest::addColumn<QString>("name");
        QTest::newRow("zoned") << QStringLiteral("ZoneATemplate");
        QTest::newRow("overall") << QStringLiteral("OverallTemplate");
    }

    void bothTemplatesPrintOnePageWide()
    {
        QFETCH(QString, name);
        TExample shop = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        const QJsonObject sheets = Dump(Export(*shop.Analysis, QString(), Path(name + QStringLiteral(".xlsx")), name))
                                       .value("sheets")
                                       .toObject();
        // QJsonObject keeps its keys sorted, so this checks which sheets exist, not their order in
        // the workbook.
        QCOMPARE(sheets.keys(), QStringList({"Sheet1", "Sheet2", "Sheet3"}));
        for (const QString& sheet : sheets.keys()) {
            const QJsonObject print = sheets.value(sheet).toObject().value("print").toObject();
            // Read through QVariant so the check holds whether the dump gives the figure as a
            // number or as text.
            QCOMPARE(print.value("paperSize").toVariant().toString(), QStringLiteral("9"));
            QCOMPARE(print.value("orientation").toString(), QStringLiteral("portrait"));
            QCOMPARE(print.value("fitToWidth").toVariant().toInt(), 1);
            // A height of 0 leaves the number of pages down the sheet free while the width is held
            // to one page.
            QCOMPARE(print.value("fitToHeight").toVariant().toInt(), 0);
            QVERIFY(print.value("fitToPage").toBool());
        }
        // Only the first sheet repeats rows 3 to 6 on each printed page.
        QCOMPARE(sheets.value("Sheet1").toObject().value("print").toObject().value("titleRows").toString(),
                 QStringLiteral("$3:$6"));
    }

    // A copy of a template an earlier release wrote, unchanged, becomes this release's; an edited one stays.
    void anUnchangedCopyOfAnEarlierTemplateIsBroughtUpToDate()
    {
        QTemporaryDir templates;
        for (const char* name : {"ZoneATemplate", "OverallTemplate"}) {
            const QString copy = templates.filePath(QLatin1String(name) + QStringLiteral(".xlsx"));
            // The bytes an earlier release wrote for this template, written out as the user's
            // copy.
            const QByteArray earlier = TdmdZoneAXlsx::BuiltInTemplate(QLatin1String(name) + QStringLiteral("-2"));
            {
                // The block closes the file before the checks below read it.
                QFile file(copy);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(earlier);
            }
            QVERIFY(TdmdZoneAXlsx::IsUnchangedEarlierTemplate(copy, QLatin1String(name)));
            // The call returns the user's copy and, as the read-back shows, has replaced its
            // contents with this release's template.
            QCOMPARE(TdmdZoneAXlsx::TemplateFile(QLatin1String(name), templates.path()), copy);
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), TdmdZoneAXlsx::BuiltInTemplate(QLatin1String(name)));
        }
        // Once brought up to date, the copy no longer matches the earlier template, so the same
        // check now says no.
        QVERIFY(!TdmdZoneAXlsx::IsUnchangedEarlierTemplate(templates.filePath(QStringLiteral("ZoneATemplate.xlsx")),
                                                           QStringLiteral("ZoneATemplate")));
    }

    void overallTemplateSubTotal()
    {
        TExample store = LoadExample(QStringLiteral("overall-store.rvxacc"));
        const QJsonObject cells = SheetCells(Export(*store.Analysis, QString(), Path(QStringLiteral("overall.xlsx")),
                                                    QStringLiteral("OverallTemplate")));
        QCOMPARE(Value(cells, "B10").toString(), QStringLiteral("Rate:"));
        // Four areas (rows 13 to 16), no other income (its band goes), one other adjustment.
        QCOMPARE(Value(cells, "B16").toString(), QStringLiteral("Garden Centre"));
        QCOMPARE(Value(cells, "F18").toString(), QStringLiteral("=SUM(F13:F17)"));
        QCOMPARE(Value(cells, "F22").toString(), QStringLiteral("=SUM(F21:F21)"));
        QCOMPARE(Value(cells, "F25").toDouble(), store.Analysis->GetAncillaryAdjustmentsTotal());
        QCOMPARE(Value(cells, "E34").toString(), QStringLiteral("Sub Total"));
        QCOMPARE(Value(cells, "F34").toString(), QStringLiteral("=F32+F30+F29+F27+F22+F18+F31"));
        QCOMPARE(Value(cells, "F32").toDouble(), 10000.0);
        QCOMPARE(Value(cells, "F36").toDouble(), 180000.0);
        QCOMPARE(Value(cells, "B8").toString(), QStringLiteral("2025-11-17T00:00:00"));
        QCOMPARE(Format(cells, "B8"), QStringLiteral("dd/mm/yyyy"));
    }

    void theUsersCopyIsUsedAndRestoredWhenDeleted()
    {
        QTemporaryDir templates;
        // In an empty folder the copy is written there first, as the package opened next relies
        // on.
        const QString copy = TdmdZoneAXlsx::TemplateFile(QStringLiteral("ZoneATemplate"), templates.path());
        QCOMPARE(copy, templates.filePath(QStringLiteral("ZoneATemplate.xlsx")));
        {
            // The title is edited inside the sheet's XML, saved under another name, and swapped in
            // once the package is gone at the end of the block.
            TRVXXlsxPackage package(copy);
            QByteArray sheet = package.Read(QStringLiteral("xl/worksheets/sheet1.xml"));
            QVERIFY(sheet.contains(">Rental Analysis<"));
            sheet.replace(">Rental Analysis<", ">Market Surveyors: Rental Analysis<");
            package.Write(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
            package.SaveAs(copy + QStringLiteral(".edited"));
        }
        QFile::remove(copy);
        QVERIFY(QFile::rename(copy + QStringLiteral(".edited"), copy));
        // An edited copy is handed back as it is, not replaced by the built-in template.
        QCOMPARE(TdmdZoneAXlsx::TemplateFile(QStringLiteral("ZoneATemplate"), templates.path()), copy);
        TRVXAccommodationList list;
        BuildZoned(list, 1, 0, 0, 0, 0);
        // The export is given the copy's path and no built-in name, so the edited title must come
        // from the file itself.
        QCOMPARE(Value(SheetCells(Export(list, copy, Path(QStringLiteral("edited.xlsx")), QString())), "B3").toString(),
                 QStringLiteral("Market Surveyors: Rental Analysis"));
        QFile::remove(copy);
        // Called only to write the template again; the path it returns is the one already held in
        // copy.
        TdmdZoneAXlsx::TemplateFile(QStringLiteral("ZoneATemplate"), templates.path());
        QCOMPARE(
            Value(SheetCells(Export(list, copy, Path(QStringLiteral("restored.xlsx")), QString())), "B3").toString(),
            QStringLiteral("Rental Analysis"));
    }

    void aRefusedTemplateLeavesTheEarlierExport()
    {
        TRVXAccommodationList list;
        BuildZoned(list, 1, 0, 0, 0, 0);
        const QString out = Path(QStringLiteral("RentalAnalysis.xlsx"));
        Export(list, QString(), out, QStringLiteral("ZoneATemplate"));
        // The first export's bytes, kept to show that the refused export leaves them untouched.
        const QByteArray earlier = [&] {
            QFile file(out);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const QString damaged = Path(QStringLiteral("damaged.xlsx"));
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Begins like a zip archive but holds no workbook; the error must name it as no Excel
            // workbook.
            file.write("PK\x03\x04 not really a workbook");
        }
        try {
            Export(list, damaged, out, QString());
            // Reached only when Export returns without throwing.
            QFAIL("a damaged template was used");
        } catch (const TRVXError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("not an Excel workbook")), qPrintable(e.Message()));
        }
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the first export: the refused template wrote nothing over it.
        QCOMPARE(file.readAll(), earlier);
        // A second export replaces the first.
        TRVXAccommodationList two;
        // The first export had one zone, so "Zone B" in B14 can only come from this second one.
        BuildZoned(two, 2, 0, 0, 0, 0);
        Export(two, QString(), out, QStringLiteral("ZoneATemplate"));
        QCOMPARE(Value(SheetCells(out), "B14").toString(), QStringLiteral("Zone B"));
    }

    void libreOfficeWorksOutTheTotalsOfTheCalculation()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed here: the end-to-end Excel check is skipped.");
        TExample shop = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        TRVXAccommodationList& list = *shop.Analysis;
        const QString workbook =
            Export(list, QString(), Path(QStringLiteral("shop.xlsx")), QStringLiteral("ZoneATemplate"));
        // A throwaway LibreOffice profile, given as a file URL and removed with the temporary
        // folder.
        QTemporaryDir profile;
        QProcess convert;
        convert.start(office,
                      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       // Comma-separated UTF-8, the values themselves rather than as their formats show them.
                       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"),
                       QStringLiteral("--outdir"), fFolder.path(), workbook});
        // Conversion may take up to three minutes; a timeout fails here instead of at the missing
        // CSV.
        QVERIFY(convert.waitForFinished(180000));
        // LibreOffice names the CSV after the workbook and writes it to the --outdir folder.
        QFile csv(Path(QStringLiteral("shop.csv")));
        // If the conversion wrote nothing, the failure message carries LibreOffice's error output.
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(convert.readAllStandardError())));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        // Rows and columns count from 1 as in the sheet, so cell(18, 6) is F18; past the end of a
        // line or of the file it gives an empty string.
        const auto cell = [&](int iRow, int iColumn) { return CsvFields(lines.value(iRow - 1)).value(iColumn - 1); };
        // Four zones and two ground-floor adjustments: the sums and the Sub Total moved down by 3 and 4 rows.
        QVERIFY2(qAbs(CsvNumber(cell(18, 6)) - list.GetGFERV()) < 1e-6, qPrintable(lines.value(17)));
        // Template row 20 moved three rows by the zones and one by the second adjustment is row
        // 24.
        QVERIFY(qAbs(CsvNumber(cell(24, 6)) - list.GetGFAdjustmentsTotal()) < 1e-6);
        QVERIFY(qAbs(CsvNumber(cell(30, 6)) - list.GetAncillaryERV()) < 1e-6);
        QVERIFY(qAbs(CsvNumber(cell(40, 6)) - list.GetAncillaryAdjustmentsTotal()) < 1e-6);
        QCOMPARE(cell(47, 5), QStringLiteral("Sub Total"));
        // The Sub Total is the calculation's total rent to the penny.
        QVERIFY2(qAbs(CsvNumber(cell(47, 6)) - list.GetTotalERVDeductionsAndAdjustments()) < 0.005,
                 qPrintable(cell(47, 6)));
        QCOMPARE(CsvNumber(cell(49, 6)), 52500.0);
        // The labels of the fit-out rows read from column C.
        QCOMPARE(cell(43, 3), QStringLiteral("Fit-out allowance (£)"));
        QCOMPARE(cell(44, 3), QStringLiteral("Fit-out period (months)"));
    }
};

// Runs each private slot in the order declared, each _data slot feeding its test's rows.
QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
