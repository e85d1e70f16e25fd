// The report designer's editing rules on the template document alone, without a widget: each case a
// series of commands on a small template, and the template (or the part of it that matters) afterwards;
// then what undo and redo make of the same series.

#include "reports/RVXReportData.h"
#include "reports/RVXTemplateDocument.h"

#include <QTest>

namespace {

// A small template: a header with a label, a detail band with two data fields, a sub-report of the zones
// and a region with a note.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1" title="Test" pageWidth="210" pageHeight="297" marginLeft="6.35" marginTop="6.35"
        marginRight="6.35" marginBottom="6.35" mainPipeline="KeyData" font="Liberation Sans" size="10">
  <Header height="20">
    <Label name="lbTitle" left="13" top="8" width="110" height="7">Rental Analysis Report</Label>
  </Header>
  <Detail height="60">
    <DBText name="dbAddress" left="13" top="2" width="108" height="5" pipeline="KeyData" field="Address"/>
    <DBText name="dbTown" left="13" top="8" width="108" height="5" pipeline="KeyData" field="Town"/>
    <SubReport name="subZones" left="0" top="20" width="190" height="26" pipeline="Zones">
      <Detail height="5">
        <DBText name="dbZoneName" left="0" top="0" width="40" height="5" pipeline="Zones" field="ZoneName"/>
      </Detail>
    </SubReport>
    <Region name="regNotes" left="0" top="50" width="190" height="10">
      <Memo name="mmNotes" left="0" top="0" width="190" height="10">Notes</Memo>
    </Region>
  </Detail>
</Report>)";

// Builds a column definition with only its name set; every other field keeps its default.
TRVXColumnDef Column(const char* iName)
{
    TRVXColumnDef column;
    column.Name = QString::fromLatin1(iName);
    return column;
}

// Two pipelines that match the names in kTemplate: KeyData with Address then Town, and Zones with
// ZoneName then ZoneArea. The column order matters because a new data field takes its pipeline's
// first column.
TRVXReportData Pipelines()
{
    TRVXReportData data;
    TRVXReportPipeline key;
    key.Name = QStringLiteral("KeyData");
    key.Columns = {Column("Address"), Column("Town")};
    data.Add(key);
    TRVXReportPipeline zones;
    zones.Name = QStringLiteral("Zones");
    zones.Columns = {Column("ZoneName"), Column("ZoneArea")};
    data.Add(zones);
    return data;
}

using TRef = TRVXTemplateDocument::TRef;

// An element as "name kind left,top width x height pipeline.field text", for comparing in one line.
QString Described(const TRVXReportElement* iElement)
{
    // A null element, such as a place past the end of a band, reads "(none)". This lets a row
    // state that nothing was added.
    if (!iElement)
        return QStringLiteral("(none)");
    // For lbTitle this gives "lbTitle Label 13,8 110x7". The geometry goes through QString::arg on
    // numbers, so 13 prints as "13" and 20.5 as "20.5".
    QString text = QStringLiteral("%1 %2 %3,%4 %5x%6")
                       .arg(iElement->Name, ElementKindName(iElement->Kind))
                       .arg(iElement->Left)
                       .arg(iElement->Top)
                       .arg(iElement->Width)
                       .arg(iElement->Height);
    // Only elements bound to a field show "pipeline.field", so labels and regions carry no
    // pipeline part.
    if (!iElement->Field.isEmpty())
        text += QStringLiteral(" %1.%2").arg(iElement->Pipeline, iElement->Field);
    // The text comes last after a space; regNotes has none, so it reads "regNotes Region 0,50
    // 190x10".
    if (!iElement->Text.isEmpty())
        text += u' ' + iElement->Text;
    return text;
}

// The names of each element list of the part on show, one string per band.
QStringList Names(TRVXTemplateDocument& ioDocument)
{
    QStringList bands;
    // SectionLists gives one list per band of the part on show: three for the report or a
    // sub-report, one for a region.
    for (const std::vector<TRVXReportElement>* list : ioDocument.SectionLists()) {
        QStringList names;
        for (const TRVXReportElement& element : *list)
            names << element.Name;
        // An empty band joins to an empty string, which is why the report's footer shows as "".
        bands << names.join(u',');
    }
    return bands;
}

} // namespace

// These declarations let QTest data columns hold a TRef and a command function.
Q_DECLARE_METATYPE(TRVXTemplateDocument::TRef)
Q_DECLARE_METATYPE(std::function<void(TRVXTemplateDocument&)>)

class TestTemplateDocument : public QObject
{
    Q_OBJECT

    TRVXReportData fData = Pipelines();

    // Each row gets its own document parsed from kTemplate with the shared pipelines, so edits
    // never carry over between rows.
    std::unique_ptr<TRVXTemplateDocument> Fresh()
    {
        return std::make_unique<TRVXTemplateDocument>(TRVXReportTemplate::FromXml(kTemplate), fData);
    }

private Q_SLOTS:
    // The part on show: the report's bands (header, detail, footer), a sub-report's (heading, detail, total), a
    // region's one list; any other name is the report.
    void sectionsShowTheirOwnElements_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("the report") << ""
                                    << "" << QStringList{"lbTitle", "dbAddress,dbTown,subZones,regNotes", ""};
        // The name is given in lower case but Section() reports "subZones", so the lookup ignores
        // case and keeps the stored name.
        QTest::newRow("a sub-report") << "subzones"
                                      << "subZones" << QStringList{"", "dbZoneName", ""};
        QTest::newRow("a region") << "regNotes"
                                  << "regNotes" << QStringList{"mmNotes"};
        // dbTown holds no elements, so asking for it falls back to the report, the same as an
        // unknown name.
        QTest::newRow("an element that holds none")
            << "dbTown"
            << "" << QStringList{"lbTitle", "dbAddress,dbTown,subZones,regNotes", ""};
        QTest::newRow("no such name") << "nothing"
                                      << "" << QStringList{"lbTitle", "dbAddress,dbTown,subZones,regNotes", ""};
    }
    void sectionsShowTheirOwnElements()
    {
        QFETCH(QString, section);
        auto document = Fresh();
        // ShowSection is called before the checks; Section() then names what is actually shown,
        // empty for the report.
        document->ShowSection(section);
        QTEST(document->Section(), "shown");
        QTEST(Names(*document), "names");
    }

    // Each rule as a series of commands and the element it leaves at a place, with the undo stack's count.
    void editingRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<std::function<void(TRVXTemplateDocument&)>>("commands");
        QTest::addColumn<TRef>("at");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("steps");
        using TCommands = std::function<void(TRVXTemplateDocument&)>;

        // Without a band, the label goes to the report's detail band. It lands at index 4, after
        // dbAddress, dbTown, subZones and regNotes, so new elements are appended.
        QTest::newRow("a label goes into the detail band with its defaults")
            << "" << TCommands([](TRVXTemplateDocument& d) { d.AddElement(TRVXElementKind::Label); }) << TRef{1, 4}
            << "elLabel1 Label 10,0 20x5 New label" << 1;
        // Both labels go to band 0, the header, after lbTitle. Index 2 is therefore the second new
        // one, and the numbering gives elLabel2.
        QTest::newRow("a second label takes the next free name") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.AddElement(TRVXElementKind::Label, 0);
            d.AddElement(TRVXElementKind::Label, 0);
        }) << TRef{0, 2} << "elLabel2 Label 10,0 20x5 New label" << 2;
        // The field defaults to KeyData, the report's mainPipeline, and its first column Address.
        // Its width of 25 differs from a label's 20.
        QTest::newRow("a data field takes the main pipeline's first column")
            << "" << TCommands([](TRVXTemplateDocument& d) { d.AddElement(TRVXElementKind::DBText, 0); }) << TRef{0, 1}
            << "dbDBText1 DBText 10,0 25x5 KeyData.Address" << 1;
        // With no band given, the element goes to the sub-report's first band, which is empty, so
        // it sits at {0,0}. It is bound to the sub-report's pipeline Zones and its first column
        // ZoneName.
        QTest::newRow("in a sub-report, its first band and its pipeline")
            << "subZones" << TCommands([](TRVXTemplateDocument& d) { d.AddElement(TRVXElementKind::DBMemo); })
            << TRef{0, 0} << "dbDBMemo1 DBMemo 10,0 60x5 Zones.ZoneName" << 1;
        // The QVERIFY runs inside the lambda, so a failure leaves only the lambda. The 0 steps
        // show that a refused add pushes nothing.
        QTest::newRow("a region is not added this way")
            << "" << TCommands([](TRVXTemplateDocument& d) { QVERIFY(!d.AddElement(TRVXElementKind::Region)); })
            << TRef{1, 4} << "(none)" << 0;
        // dbAddress starts at 13,2. Moving by 0.4 gives 13.4, which snaps back to 13. Moving by -5
        // gives -3, which is clamped to 0, the band's top.
        QTest::newRow("a move lands on the grid, never above its band") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.MoveElements({{1, 0}}, 0.4, -5, 0, 0);
        }) << TRef{1, 0} << "dbAddress DBText 13,0 108x5 KeyData.Address"
                                                                        << 1;
        // dbTown starts at 13,8, 108 wide. On a 5 mm grid the left moves to 17 and snaps to 15,
        // the top snaps to 10 and the width to 110. The height of 5 is already on the grid.
        QTest::newRow("on a coarser grid") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.SetGridMm(5);
            d.MoveElements({{1, 1}}, 4, 0, 0, 0);
        }) << TRef{1, 1} << "dbTown DBText 15,10 110x5 KeyData.Town"
                                           << 1;
        // A width of 110 - 200 is clamped to 0, while the height grows from 7 to 8.
        QTest::newRow("a resize never below nothing") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.MoveElements({{0, 0}}, 0, 0, -200, 1);
        }) << TRef{0, 0} << "lbTitle Label 13,8 0x8 Rental Analysis Report"
                                                      << 1;
        // Three nudges of 1 take left from 13 to 16, and they merge into a single undo step.
        QTest::newRow("a run of nudges is one step") << "" << TCommands([](TRVXTemplateDocument& d) {
            for (int i = 0; i < 3; ++i)
                d.MoveElements({{0, 0}}, 1, 0, 0, 0);
        }) << TRef{0, 0} << "lbTitle Label 16,8 110x7 Rental Analysis Report"
                                                     << 1;
        // A move and a resize do not merge, so the same element ends at 14 wide 8 after two steps.
        QTest::newRow("a nudge then a resize are two steps") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.MoveElements({{0, 0}}, 1, 0, 0, 0);
            d.MoveElements({{0, 0}}, 0, 0, 0, 1);
        }) << TRef{0, 0} << "lbTitle Label 14,8 110x8 Rental Analysis Report"
                                                             << 2;
        // PlaceElements keeps fractional values such as 20.5 and 3.25, so unlike MoveElements it
        // does not snap to the grid.
        QTest::newRow("a drag places exactly") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.PlaceElements({{TRef{1, 1}, QRectF(20.5, 3.25, 50, 6)}});
        }) << TRef{1, 1} << "dbTown DBText 20.5,3.25 50x6 KeyData.Town"
                                               << 1;
        // The indices come unsorted, yet the three right ones go. regNotes, formerly at 3, moves
        // to 0.
        QTest::newRow("deleting several, in any order") << "" << TCommands([](TRVXTemplateDocument& d) {
            d.DeleteElements({{1, 0}, {1, 2}, {1, 1}});
        }) << TRef{1, 0} << "regNotes Region 0,50 190x10"
                                                        << 1;
        // The edit function changes nothing, so no step is pushed and, by the check in
        // editingRules, the document stays unmodified.
        QTest::newRow("an edit that changes nothing is no step")
            << "" << TCommands([](TRVXTemplateDocument& d) { d.Edit(QStringLiteral("Nothing"), [] {}); }) << TRef{0, 0}
            << "lbTitle Label 13,8 110x7 Rental Analysis Report" << 0;
        // The three edits share kMergeTyping and the key "/0/0;", so they become one step that
        // leaves the last text.
        QTest::newRow("typing in one element is one step") << "" << TCommands([](TRVXTemplateDocument& d) {
            for (const char* text : {"R", "Re", "Rent"})
                d.Edit(
                    QStringLiteral("Edit properties"),
                    [&d, text] {
                        // d is captured by reference and text by value, since the loop variable
                        // changes on each pass.
                        d.ElementAt({0, 0})->Text = QString::fromLatin1(text);
                    },
                    TRVXTemplateDocument::kMergeTyping, QStringLiteral("/0/0;"));
        }) << TRef{0, 0} << "lbTitle Label 13,8 110x7 Rent" << 1;
    }
    void editingRules()
    {
        QFETCH(QString, section);
        QFETCH(std::function<void(TRVXTemplateDocument&)>, commands);
        QFETCH(TRef, at);
        auto document = Fresh();
        document->ShowSection(section);
        // The snapshot is taken after ShowSection, so changing the part on show is not part of
        // what undo must restore.
        const QByteArray before = document->Template().ToXml();
        commands(*document);
        QTEST(Described(document->ElementAt(at)), "element");
        QTEST(document->UndoStack()->count(), "steps");
        // Modified must follow exactly whether any step was pushed.
        QCOMPARE(document->Modified(), document->UndoStack()->count() > 0);
        // undone, the template is as it was, to the byte; redone, as the commands left it
        const QByteArray after = document->Template().ToXml();
        // Undoing every step must give back the original bytes. A step that changed the template
        // without recording it would fail here.
        while (document->UndoStack()->canUndo())
            document->UndoStack()->undo();
        QCOMPARE(document->Template().ToXml(), before);
        // Redoing every step must reproduce the bytes the commands left behind.
        while (document->UndoStack()->canRedo())
            document->UndoStack()->redo();
        QCOMPARE(document->Template().ToXml(), after);
    }

    // Every step, undo and redo tells a screen to show the template again; saving marks it unmodified.
    void stepsAreAnnouncedAndSavingMarksClean()
    {
        auto document = Fresh();
        int replaced = 0;
        connect(document.get(), &TRVXTemplateDocument::Replaced, this, [&replaced] { ++replaced; });
        document->AddElement(TRVXElementKind::Line);
        document->UndoStack()->undo();
        document->UndoStack()->redo();
        // The add, the undo and the redo each emit Replaced once, giving 3.
        QCOMPARE(replaced, 3);
        // After the redo the add is again the step on top, with its label "Add line".
        QCOMPARE(document->UndoStack()->undoText(), QStringLiteral("Add line"));
        QVERIFY(document->Modified());
        // MarkSaved clears Modified while leaving the undo stack as it is.
        document->MarkSaved();
        QVERIFY(!document->Modified());
    }

    // A step undone that takes away the sub-report on show brings the report back on show.
    void undoingTheSectionAwayShowsTheReport()
    {
        auto document = Fresh();
        // Index {1,2} in the detail band is subZones.
        document->DeleteElements({{1, 2}}); // subZones
        document->UndoStack()->undo();
        document->ShowSection(QStringLiteral("subZones"));
        // After the undo the sub-report exists again, so it can be shown.
        QCOMPARE(document->Section(), QStringLiteral("subZones"));
        document->UndoStack()->redo();
        // Redoing the delete removes the shown sub-report, and the part on show falls back to the
        // report, which is the empty name.
        QCOMPARE(document->Section(), QString());
    }
};

// The tests run without a GUI application, since no widget is involved.
QTEST_GUILESS_MAIN(TestTemplateDocument)
#include "tst_templatedocument.moc"
