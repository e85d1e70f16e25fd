// The workbook template engine on a template another program wrote (openpyxl), read back by openpyxl:
// tags of every kind, a band of 0, 1 and 3 table rows with everything that must follow it, the parts
// left as they were, and the templates it refuses with a reason.

#include "objects/RVXError.h"
#include "xlsx/RVXXlsxPackage.h"
#include "xlsx/RVXXlsxTemplate.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Debian's own Python, which has python3-openpyxl; the first python3 on the PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Runs the system Python with the given arguments and waits up to 60 seconds. When the exit code
// is not 0, it writes standard error as a warning. Standard output is returned even when the
// script failed, so a failure shows later as a missing or empty JSON value.
QString RunPython(const QStringList& iArguments)
{
    QProcess process;
    process.start(kPython, iArguments);
    process.waitForFinished(60000);
    if (process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Script(const char* iName)
{
    // RVX_TEST_DATA_DIR must be a string literal, since it is joined to "/" at compile time; the
    // scripts are found whatever the working directory.
    return QStringLiteral(RVX_TEST_DATA_DIR "/") + QLatin1String(iName);
}

// The workbook as openpyxl reads it.
QJsonObject Dump(const QString& iWorkbook)
{
    // When the output is not a JSON object, fromJson gives a null document and this returns an
    // empty object, so every later lookup is undefined and fails its comparison.
    return QJsonDocument::fromJson(RunPython({Script("dump_xlsx.py"), iWorkbook}).toUtf8()).object();
}

QJsonObject Cells(const QJsonObject& iDump, const char* iSheet)
{
    // The path is sheets, then the sheet's name, then cells; a missing level yields an empty
    // object.
    return iDump.value("sheets").toObject().value(QLatin1String(iSheet)).toObject().value("cells").toObject();
}

QJsonValue ValueOf(const QJsonObject& iCells, const char* iCell)
{
    return iCells.value(QLatin1String(iCell)).toObject().value("value");
}

// Builds a one-row Header table holding a title and the date serial 46083 (read back as
// 2026-03-02), and an items table of iItems rows. Item i costs -12.5 × i, so three items give
// -12.5, -25 and -37.5.
QList<TRVXXlsxTable> Tables(int iItems)
{
    TRVXXlsxTable header{QStringLiteral("Header"),
                         {QStringLiteral("Title"), QStringLiteral("When")},
                         {xvText, xvDate},
                         {{QStringLiteral("Price list"), 46083.0}}};
    TRVXXlsxTable items{
        QStringLiteral("items"), {QStringLiteral("Name"), QStringLiteral("Amount")}, {xvText, xvNumber}, {}};
    for (int i = 1; i <= iItems; ++i)
        items.Rows.append({QStringLiteral("Item %1").arg(i), -12.5 * i});
    return {header, items};
}

// Bytes that do not pack smaller, as a picture's would be.
QByteArray Incompressible(qsizetype iSize)
{
    // The generator is a 32-bit xorshift, and each byte is the low byte of its state. The fixed
    // seed makes every run produce the same bytes.
    QByteArray bytes(iSize, Qt::Uninitialized);
    // The seed must not be 0: the shifts would keep a zero state at zero and fill the array with
    // zero bytes, which pack small.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

QStringList Strings(const QJsonValue& iArray)
{
    // A value that is not an array gives an empty list, and each element that is not a string
    // becomes an empty string.
    QStringList out;
    for (const QJsonValue& value : iArray.toArray())
        out << value.toString();
    return out;
}

} // namespace

class TestXlsxTemplate : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every slot and is removed with the test object, so the templates
    // built in initTestCase are shared by all slots.
    QTemporaryDir fFolder;
    QString fTemplate;
    QString fSharedStrings; // the same template with its texts in the shared-strings part, as Excel keeps them

    QString Path(const QString& iName) const { return fFolder.filePath(iName); }

    // Fills the given template, or fTemplate when none is given, with Tables(iItems) and saves it
    // in the shared folder. A second call with the same name overwrites the earlier file.
    QString Expand(int iItems, const QString& iName, const QString& iTemplate = {})
    {
        TRVXXlsxTemplate workbook(iTemplate.isEmpty() ? fTemplate : iTemplate);
        workbook.Expand(Tables(iItems));
        workbook.SaveAs(Path(iName));
        return Path(iName);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kPython), "Debian's python3 is needed (scripts/install-deps installs it)");
        fTemplate = Path(QStringLiteral("template.xlsx"));
        // The script's output is ignored; the existence checks that follow show whether each
        // template was made.
        RunPython({Script("make_workbook.py"), fTemplate, QStringLiteral("--calc-chain")});
        QVERIFY(QFile::exists(fTemplate));
        fSharedStrings = Path(QStringLiteral("shared.xlsx"));
        RunPython({Script("make_workbook.py"), fSharedStrings, QStringLiteral("--shared-strings")});
        // The shared-strings copy must really hold the shared-strings part, or its data row would
        // repeat the inline one.
        QVERIFY(TRVXXlsxPackage(fSharedStrings).Has(QStringLiteral("xl/sharedStrings.xml")));
    }

    void threeRowsRepeatTheBandAndMoveWhatFollows_data()
    {
        QTest::addColumn<bool>("sharedStrings");
        QTest::newRow("inline strings") << false;
        QTest::newRow("shared strings") << true;
    }

    void threeRowsRepeatTheBandAndMoveWhatFollows()
    {
        QFETCH(bool, sharedStrings);
        const QJsonObject dump =
            Dump(Expand(3, QStringLiteral("three.xlsx"), sharedStrings ? fSharedStrings : fTemplate));
        const QJsonObject data = Cells(dump, "Data");
        QCOMPARE(ValueOf(data, "A1").toString(), QStringLiteral("Price list"));
        QVERIFY(data.value("A1").toObject().value("bold").toBool());
        QCOMPARE(ValueOf(data, "B1").toString(), QStringLiteral("2026-03-02T00:00:00"));
        QCOMPARE(data.value("B1").toObject().value("format").toString(), QStringLiteral("dd/mm/yyyy"));
        for (int i = 1; i <= 3; ++i) {
            // Each item fills the two band rows, 4 and 5, so item i starts at row 4 + 2(i - 1):
            // rows 4, 6 and 8.
            const int first = 4 + (i - 1) * 2;
            const auto cell = [&](const char* iColumn, int iRow) {
                return data.value(QStringLiteral("%1%2").arg(QLatin1String(iColumn)).arg(iRow)).toObject();
            };
            QCOMPARE(cell("A", first).value("value").toString(), QStringLiteral("Item %1").arg(i));
            QCOMPARE(cell("B", first).value("value").toDouble(), -12.5 * i);
            QCOMPARE(cell("B", first).value("format").toString(), QStringLiteral("#,##0.00"));
            // Each copy of the band rewrites its formula's relative row: B4*2, B6*2, B8*2.
            QCOMPARE(cell("C", first).value("value").toString(), QStringLiteral("=B%1*2").arg(first));
            QCOMPARE(cell("A", first + 1).value("value").toString(),
                     QStringLiteral("Note: Item %1 costs %2").arg(i).arg(-12.5 * i));
            QCOMPARE(cell("B", first + 1).value("value").toDouble(), -0.125 * i);
            QCOMPARE(cell("B", first + 1).value("format").toString(), QStringLiteral("0.00%"));
        }
        // Four rows added under the band: the total over the band and its blank row grows with it.
        QCOMPARE(ValueOf(data, "B11").toString(), QStringLiteral("=SUM(B4:B10)"));
        // The template's B8 = B7+$B$9 moves four rows down with the total and the cell it names,
        // absolute or not.
        QCOMPARE(ValueOf(data, "B12").toString(), QStringLiteral("=B11+$B$13"));
        QCOMPARE(ValueOf(data, "B13").toDouble(), 10.0);
        const QJsonObject sheet = dump.value("sheets").toObject().value("Data").toObject();
        QCOMPARE(sheet.value("dimension").toString(), QStringLiteral("A1:D13"));
        // A merge in the band's second row repeats with each copy, two rows apart, while the
        // conditional range grows to cover all six band rows.
        QCOMPARE(Strings(sheet.value("merged")), (QStringList{"C5:D5", "C7:D7", "C9:D9"}));
        QCOMPARE(Strings(sheet.value("conditional")), QStringList{"B4:B9"});
        QCOMPARE(sheet.value("printArea").toString(), QStringLiteral("$A$1:$D$13"));
        const QJsonObject summary = Cells(dump, "Summary");
        // References from another sheet, with a quoted sheet name or not, follow the moved cells.
        QCOMPARE(ValueOf(summary, "A1").toString(), QStringLiteral("=Data!B11"));
        QCOMPARE(ValueOf(summary, "A2").toString(), QStringLiteral("='Data'!$B$13*2"));
        const QJsonObject names = dump.value("names").toObject();
        QCOMPARE(names.value("Total").toString(), QStringLiteral("Data!$B$11"));
        // The band's defined name is gone from the output; Total follows its cell.
        QVERIFY(!names.contains("__Items__"));
        QVERIFY(dump.value("calcOnLoad").toBool());
    }

    void noRowsRemoveTheBand()
    {
        // With no items both band rows are removed, so the header row 3 is followed directly by
        // the blank row, now row 4.
        const QJsonObject dump = Dump(Expand(0, QStringLiteral("none.xlsx")));
        const QJsonObject data = Cells(dump, "Data");
        QCOMPARE(ValueOf(data, "A3").toString(), QStringLiteral("Item"));
        QVERIFY(!data.contains("A4"));
        // The template's SUM(B4:B6) loses band rows 4 and 5 and keeps the blank row, now row 4, so
        // the total is at B5 and sums B4:B4.
        QCOMPARE(ValueOf(data, "B5").toString(), QStringLiteral("=SUM(B4:B4)"));
        QCOMPARE(ValueOf(data, "B6").toString(), QStringLiteral("=B5+$B$7"));
        QCOMPARE(ValueOf(data, "B7").toDouble(), 10.0);
        const QJsonObject sheet = dump.value("sheets").toObject().value("Data").toObject();
        // Merges and conditional formats lying only in the band disappear with it.
        QVERIFY(Strings(sheet.value("merged")).isEmpty());
        QVERIFY(Strings(sheet.value("conditional")).isEmpty());
        QCOMPARE(ValueOf(Cells(dump, "Summary"), "A1").toString(), QStringLiteral("=Data!B5"));
        QCOMPARE(dump.value("names").toObject().value("Total").toString(), QStringLiteral("Data!$B$5"));
    }

    void oneRowFillsTheBandInPlace()
    {
        // One item fills the band as it stands, so nothing moves: the total stays at B7 and the
        // merge at C5:D5.
        const QJsonObject dump = Dump(Expand(1, QStringLiteral("one.xlsx")));
        const QJsonObject data = Cells(dump, "Data");
        QCOMPARE(ValueOf(data, "A4").toString(), QStringLiteral("Item 1"));
        QCOMPARE(ValueOf(data, "B7").toString(), QStringLiteral("=SUM(B4:B6)"));
        QCOMPARE(Strings(dump.value("sheets").toObject().value("Data").toObject().value("merged")),
                 QStringList{"C5:D5"});
    }

    void partsNobodyChangedAreCopiedAsTheyWere()
    {
        const QString out = Expand(3, QStringLiteral("parts.xlsx"));
        TRVXXlsxPackage before(fTemplate);
        TRVXXlsxPackage after(out);
        // These parts must match the template byte for byte.
        for (const char* part : {"xl/styles.xml", "xl/theme/theme1.xml", "docProps/core.xml", "_rels/.rels"})
            QCOMPARE(after.Read(QLatin1String(part)), before.Read(QLatin1String(part)));
        // The calculation chain goes with every mention of it.
        QVERIFY(before.Has(QStringLiteral("xl/calcChain.xml")));
        // The calculation chain leaves no trace in the content types or the workbook's
        // relationships, and the workbook asks for a full recalculation on load.
        QVERIFY(!after.Has(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!after.Read(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
        QVERIFY(!after.Read(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        QVERIFY(after.Read(QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
    }

    void refusedTemplatesSayWhyAndLeaveTheOutputAlone_data()
    {
        // kind chooses how the bad template is made, and message is a phrase its error must
        // contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a workbook") << "text"
                                        << "it is not an Excel workbook";
        QTest::newRow("missing file") << "missing"
                                      << "does not exist";
        QTest::newRow("sheet gone") << "drop-sheet"
                                    << "lacks the sheet \"Summary\"";
        QTest::newRow("unknown table in a tag") << "table"
                                                << "<#Prices.Name> in Data!A1 for the table \"Prices\"";
        QTest::newRow("unknown column") << "column"
                                        << "for the column \"Colour\", which the table \"items\" does not have";
        QTest::newRow("band of an unknown table") << "band"
                                                  << "the band __Stock__";
        QTest::newRow("expression nested 2,000 deep") << "evaluate"
                                                      << "nest more than 64 deep";
        // A band stretched to rows 4 through 600,000 is 599,997 rows; two items need 1,199,994
        // rows, past the sheet's last row.
        QTest::newRow("band copied past the last row") << "tall-band"
                                                       << "past a worksheet's last row (1,048,576)";
        // Incompressible bytes keep the part near 33 MB even when packed, over a 32 MB limit.
        QTest::newRow("part unpacking past 32 MB") << "large-part"
                                                   << "its part xl/media/filler.bin unpacks to 33.0 MB";
        // Twenty megabytes of a single byte stay under the 32 MB limit but pack to a small
        // fraction of that, and this part is refused for its packing ratio.
        QTest::newRow("part packed 1,000 times") << "bomb-part"
                                                 << "its part xl/media/filler.bin unpacks 10";
    }

    void refusedTemplatesSayWhyAndLeaveTheOutputAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString bad = folder.filePath(QStringLiteral("bad.xlsx"));
        if (kind == u"text") {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Name,Amount\nA,1\n");
        } else if (kind == u"drop-sheet") {
            RunPython({Script("make_workbook.py"), bad, QStringLiteral("--drop-sheet")});
        } else if (kind != u"missing") {
            TRVXXlsxPackage package(fTemplate);
            // Tags sit XML-escaped in the raw parts, so the replacements search for &lt; and &gt;.
            QByteArray sheet = package.Read(QStringLiteral("xl/worksheets/sheet1.xml"));
            QByteArray workbook = package.Read(QStringLiteral("xl/workbook.xml"));
            if (kind == u"table")
                sheet.replace("&lt;#Header.Title&gt;", "&lt;#Prices.Name&gt;");
            else if (kind == u"evaluate")
                sheet.replace("&lt;#Header.Title&gt;", "&lt;#Evaluate(" + QByteArray(2000, '-') + "1)&gt;");
            else if (kind == u"tall-band")
                workbook.replace("Data!$A$4:$D$5", "Data!$A$4:$D$600000");
            else if (kind == u"large-part")
                package.Write(QStringLiteral("xl/media/filler.bin"), Incompressible(33 * 1024 * 1024));
            else if (kind == u"bomb-part")
                package.Write(QStringLiteral("xl/media/filler.bin"), QByteArray(20 * 1024 * 1024, ' '));
            else if (kind == u"column")
                sheet.replace("&lt;#Items.Name&gt;", "&lt;#Items.Colour&gt;");
            else
                workbook.replace("__Items__", "__Stock__");
            package.Write(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
            package.Write(QStringLiteral("xl/workbook.xml"), workbook);
            package.SaveAs(bad);
        }
        // A file from an earlier export stands at the output path; after the refusal it must still
        // hold its old bytes.
        const QString out = folder.filePath(QStringLiteral("out.xlsx"));
        {
            QFile earlier(out);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier export");
        }
        try {
            TRVXXlsxTemplate workbook(bad);
            workbook.Expand(Tables(2));
            workbook.SaveAs(out);
            QFAIL("the template was used");
        } catch (const TRVXError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
            // The message also names the template's path in the platform's separators.
            QVERIFY2(e.Message().contains(QDir::toNativeSeparators(bad)), qPrintable(e.Message()));
        }
        QFile earlier(out);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("the earlier export"));
        // Only bad.xlsx and out.xlsx may be left, or just out.xlsx when no template was made; no
        // half-written file may remain.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), kind == u"missing" ? 1 : 2);
    }

    // A string whose rich runs nest 100,000 deep is read without recursion: its text is gathered and
    // the workbook written, where the reader used to run out of stack.
    void deeplyNestedRunsAreRead()
    {
        TRVXXlsxPackage package(fSharedStrings);
        QByteArray strings = package.Read(QStringLiteral("xl/sharedStrings.xml"));
        constexpr int kDepth = 100000;
        QByteArray nested;
        // Each level adds "<r>" and "</r>", 7 bytes in all, with room to spare for the text
        // element.
        nested.reserve(kDepth * 7 + 32);
        for (int i = 0; i < kDepth; ++i)
            nested += "<r>";
        nested += "<t>deep</t>";
        for (int i = 0; i < kDepth; ++i)
            nested += "</r>";
        // The new string is added as the last entry, just before the closing </sst>.
        const qsizetype end = strings.lastIndexOf("</sst>");
        QVERIFY(end > 0);
        strings.insert(end, "<si>" + nested + "</si>");
        package.Write(QStringLiteral("xl/sharedStrings.xml"), strings);
        const QString nestedTemplate = Path(QStringLiteral("nested.xlsx"));
        package.SaveAs(nestedTemplate);
        // The expansion must succeed and the dump must still show the usual title in A1.
        const QJsonObject dump = Dump(Expand(2, QStringLiteral("nested-out.xlsx"), nestedTemplate));
        QCOMPARE(ValueOf(Cells(dump, "Data"), "A1").toString(), QStringLiteral("Price list"));
    }

    void anUnwritableOutputIsSaid()
    {
        QTemporaryDir folder;
        // A plain file named "file" stands where a folder would be needed, so the path
        // file/out.xlsx cannot be created.
        QFile blocker(folder.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TRVXXlsxTemplate workbook(fTemplate);
        workbook.Expand(Tables(1));
        QVERIFY_THROWS_EXCEPTION(TRVXError, workbook.SaveAs(folder.filePath(QStringLiteral("file/out.xlsx"))));
        // After the failed save, the folder still holds only the blocking file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
    }
};

QTEST_GUILESS_MAIN(TestXlsxTemplate)
#include "tst_xlsxtemplate.moc"
