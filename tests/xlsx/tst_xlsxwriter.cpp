// The workbook writer, read back by openpyxl: texts, numbers, dates and formulas in their styles, the
// sheet's name quoted where a reference needs it, rows kept in view, set row heights, how the sheet
// prints, workbook names; and a workbook it wrote filled as a template by the template engine.

#include "objects/RVXError.h"
#include "xlsx/RVXXlsxTemplate.h"
#include "xlsx/RVXXlsxWriter.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Debian's own Python, which has python3-openpyxl; the first python3 on the PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");

// The workbook as openpyxl reads it.
QJsonObject Dump(const QString& iWorkbook)
{
    QProcess process;
    process.start(kPython, {QStringLiteral(RVX_TEST_DATA_DIR "/dump_xlsx.py"), iWorkbook});
    process.waitForFinished(60000);
    if (process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

TRVXXlsxCell Cell(const char* iRef, const std::variant<std::monostate, QString, double>& iValue, int iStyle = 0)
{
    TRVXXlsxCell cell;
    cell.Ref = TRVXCellRef::Parse(QString::fromLatin1(iRef));
    cell.Value = iValue;
    cell.Style = iStyle;
    return cell;
}

// A price list on a sheet whose name needs quoting: a heading kept in view and printed on every page, a
// band of one row for the template engine, a total by formula, a long note wrapped in a taller row.
TRVXXlsxWorkbook PriceList()
{
    TRVXXlsxWorkbook workbook;
    workbook.Title = QStringLiteral("Prices & terms");
    workbook.Fonts.append({11, true, false});
    workbook.NumberFormats = {{164, QStringLiteral("dd/mm/yyyy")}, {165, QStringLiteral("\"£\"#,##0.00")}};
    TRVXXlsxStyle bold;
    bold.Font = 1;
    TRVXXlsxStyle date;
    date.NumberFormat = 164;
    TRVXXlsxStyle money;
    money.NumberFormat = 165;
    TRVXXlsxStyle wrapped;
    wrapped.Top = wrapped.Wrap = true;
    TRVXXlsxSheet sheet;
    sheet.Name = QStringLiteral("Tom's prices");
    sheet.FrozenRows = 1;
    sheet.Print = TRVXXlsxPrint::Landscape;
    sheet.ColumnWidths = {{1, 30}, {2, 12}};
    sheet.RowHeights = {{5, 45}};
    sheet.Cells = {Cell("A1", QStringLiteral("Item"), workbook.StyleIndex(bold)),
                   Cell("B1", QStringLiteral("Price"), workbook.StyleIndex(bold)),
                   Cell("C1", 46083.0, workbook.StyleIndex(date)),
                   Cell("A2", QStringLiteral("<#items.Name>")),
                   Cell("B2", QStringLiteral("<#items.Amount>"), workbook.StyleIndex(money)),
                   Cell("A5", QStringLiteral("  Note:\x01 first line\nsecond & <last>"), workbook.StyleIndex(wrapped)),
                   Cell("A6", QStringLiteral("Unit\t4  (rear)"))};
    TRVXXlsxCell total = Cell("B4", {}, workbook.StyleIndex(money));
    total.Formula = QStringLiteral("SUM(B2:B3)");
    sheet.Cells.append(total);
    workbook.Sheets = {sheet};
    TRVXXlsxSheet empty;
    empty.Name = QStringLiteral("Sheet2");
    workbook.Sheets.append(empty);
    workbook.PrintTitleFirst = workbook.PrintTitleLast = 1;
    workbook.FirstSheetNames = {{QStringLiteral("__items__"), QStringLiteral("A2:B2")}};
    return workbook;
}

} // namespace

class TestXlsxWriter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fFolder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kPython), "Debian's python3 is needed (scripts/install-deps installs it)");
    }

    void aWrittenWorkbookReadsBackInOpenpyxl()
    {
        const QString file = fFolder.filePath(QStringLiteral("prices.xlsx"));
        WriteXlsxWorkbook(PriceList(), file);
        const QJsonObject dump = Dump(file);
        const QJsonObject sheet = dump.value("sheets").toObject().value("Tom's prices").toObject();
        QVERIFY2(!sheet.isEmpty(), qPrintable(QJsonDocument(dump).toJson()));
        const QJsonObject cells = sheet.value("cells").toObject();
        const auto cell = [&cells](const char* iRef) { return cells.value(QLatin1String(iRef)).toObject(); };
        QCOMPARE(cell("A1").value("value").toString(), QStringLiteral("Item"));
        QVERIFY(cell("A1").value("bold").toBool());
        QCOMPARE(cell("C1").value("value").toString(), QStringLiteral("2026-03-02T00:00:00"));
        QCOMPARE(cell("C1").value("format").toString(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(cell("B4").value("value").toString(), QStringLiteral("=SUM(B2:B3)"));
        QCOMPARE(cell("B4").value("format").toString(), QStringLiteral("\"£\"#,##0.00"));
        // Blanks and line breaks kept, markup carried as text, a control character XML cannot carry left out.
        QCOMPARE(cell("A5").value("value").toString(), QStringLiteral("  Note: first line\nsecond & <last>"));
        QVERIFY(cell("A5").value("wrap").toBool());
        QCOMPARE(cell("A6").value("value").toString(), QStringLiteral("Unit\t4  (rear)"));
        QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
        QCOMPARE(sheet.value("rowHeights").toObject().value("5").toDouble(), 45.0);
        QCOMPARE(sheet.value("dimension").toString(), QStringLiteral("A1:C6"));
        const QJsonObject print = sheet.value("print").toObject();
        QCOMPARE(print.value("orientation").toString(), QStringLiteral("landscape"));
        QCOMPARE(print.value("fitToWidth").toInt(), 1);
        QCOMPARE(print.value("fitToHeight").toInt(), 0);
        QVERIFY(print.value("fitToPage").toBool());
        QCOMPARE(print.value("titleRows").toString(), QStringLiteral("$1:$1"));
        QCOMPARE(dump.value("names").toObject().value("__items__").toString(),
                 QStringLiteral("'Tom''s prices'!$A$2:$B$2"));
        QVERIFY(dump.value("sheets").toObject().contains("Sheet2"));
    }

    // A sheet's name in a workbook name is quoted wherever it could be read as something else.
    void sheetNamesAreQuotedWhereTheyMustBe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reference");
        QTest::newRow("plain") << "Sheet1"
                               << "Sheet1!$1:$1";
        QTest::newRow("a blank and an apostrophe") << "Tom's prices"
                                                   << "'Tom''s prices'!$1:$1";
        QTest::newRow("a number") << "2024"
                                  << "'2024'!$1:$1";
        QTest::newRow("a cell") << "A1"
                                << "'A1'!$1:$1";
        QTest::newRow("a row and column") << "R1C1"
                                          << "'R1C1'!$1:$1";
    }

    void sheetNamesAreQuotedWhereTheyMustBe()
    {
        QFETCH(QString, name);
        QFETCH(QString, reference);
        TRVXXlsxWorkbook workbook;
        TRVXXlsxSheet sheet;
        sheet.Name = name;
        workbook.Sheets = {sheet};
        workbook.PrintTitleFirst = workbook.PrintTitleLast = 1;
        const QString xml = QString::fromUtf8(XlsxWorkbookXml(workbook));
        QVERIFY2(xml.contains(u'>' + reference.toHtmlEscaped() + u'<'), qPrintable(xml));
    }

    // What the writer makes, the template engine fills: the band repeats, the total's formula follows it.
    void aWrittenWorkbookIsATemplate()
    {
        const QString blank = fFolder.filePath(QStringLiteral("template.xlsx"));
        WriteXlsxWorkbook(PriceList(), blank);
        TRVXXlsxTemplate filled(blank);
        filled.Expand({{QStringLiteral("items"),
                        {QStringLiteral("Name"), QStringLiteral("Amount")},
                        {xvText, xvNumber},
                        {{QStringLiteral("Rent"), 100.0}, {QStringLiteral("Service charge"), 25.5}}}});
        const QString file = fFolder.filePath(QStringLiteral("filled.xlsx"));
        filled.SaveAs(file);
        const QJsonObject cells =
            Dump(file).value("sheets").toObject().value("Tom's prices").toObject().value("cells").toObject();
        const auto value = [&cells](const char* iRef) {
            return cells.value(QLatin1String(iRef)).toObject().value("value");
        };
        QCOMPARE(value("A2").toString(), QStringLiteral("Rent"));
        QCOMPARE(value("A3").toString(), QStringLiteral("Service charge"));
        QCOMPARE(value("B3").toDouble(), 25.5);
        QCOMPARE(value("B5").toString(), QStringLiteral("=SUM(B2:B4)"));
    }

    // A workbook that cannot be written says where and leaves nothing behind.
    void anUnwritableFileIsSaid()
    {
        const QString file = fFolder.filePath(QStringLiteral("no-such-folder/prices.xlsx"));
        try {
            WriteXlsxWorkbook(PriceList(), file);
            QFAIL("the workbook was said to be written");
        } catch (const TRVXError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("prices.xlsx")), qPrintable(error.Message()));
        }
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
