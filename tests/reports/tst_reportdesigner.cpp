// The report designer driven as a user drives it: elements dragged, resized and nudged on the grid,
// properties edited, elements added and deleted, every change undone and redone, and the template saved
// under a new name printing with the changes.

#include "ReportTestSupport.h"
#include "support/RVXUserInput.h"

#include "reports/RVXReportTemplateStore.h"
#include "reports/fmReportDesigner.h"
#include "support/RVXScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Walks every item in the designer's scene and returns the first one whose data role 0 holds the
// element name. It returns nullptr when none matches, so tests can also use it to show that an
// element is not drawn in the current section.
QGraphicsItem* ItemOf(TReportDesignerForm& iForm, const QString& iName)
{
    for (QGraphicsItem* item : iForm.View()->scene()->items())
        if (item->data(0).toString() == iName)
            return item;
    return nullptr;
}

// Drags with the left button from one scene point to another, as the mouse would.
void Drag(TReportDesignerForm& ioForm, const QPointF& iFrom, const QPointF& iTo)
{
    // Maps both scene points to viewport pixels, presses, moves in four equal steps, then
    // releases. For example, from (100,100) to (140,108) the moves land on (110,102), (120,104),
    // (130,106) and (140,108), so the last move is always the drop point.
    QGraphicsView* view = ioForm.View();
    QWidget* viewport = view->viewport();
    const QPoint from = view->mapFromScene(iFrom);
    const QPoint to = view->mapFromScene(iTo);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, from + (to - from) * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents(); // the designer takes the new places once the mouse is let go
}

QAction* ActionOf(TReportDesignerForm& iForm, const char* iName)
{
    // Looks the action up by object name and returns null if none has that name; callers trigger
    // the result without checking it.
    return iForm.findChild<QAction*>(QLatin1String(iName));
}

} // namespace

class TestReportDesigner : public QObject
{
    Q_OBJECT

private:
    // Holds store.xml for every test; the folder goes away with the test object.
    QTemporaryDir fFolder;
    // Answers queued with Answer are handed to the dialogs the designer opens, and each question
    // is recorded for Asked and AskedKinds.
    TRVXScriptedDialogs fDialogs;
    // Created once in initTestCase, so the scripted dialogs stay in place for the whole run.
    std::unique_ptr<TRVXDialogsScope> fScope;
    // Rebuilt by init before each test, so no test sees another's saved rows.
    std::unique_ptr<TRVXReportTemplateStore> fStore;
    TExample fShop;
    TRVXReportData fData;

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests; the example's report data is built here and shared, since
        // the tests only read it.
        PrepareReportTests();
        fScope = std::make_unique<TRVXDialogsScope>(fDialogs);
        fShop = LoadExample(QStringLiteral("high-street-shop.rvxacc"));
        fData = ReportDataOf(*fShop.Analysis);
    }

    void init()
    {
        // Runs before each test. It clears queued answers and recorded questions, and deletes the
        // store file so Open starts a fresh store. The tests rely on that store holding "1. Zoned"
        // in row 0 and "2. Overall" in row 1.
        fDialogs.Clear();
        QFile::remove(fFolder.filePath(QStringLiteral("store.xml")));
        fStore = std::make_unique<TRVXReportTemplateStore>(fFolder.filePath(QStringLiteral("store.xml")));
        fStore->Open();
    }

    void movedAndRelabelledTemplateSavedUnderANewNamePrintsWithTheChanges()
    {
        {
            // The inner scope destroys the form before the store rows are checked. Opening with
            // "1. ZONED" and getting back "1. Zoned" shows that the code lookup ignores case.
            TReportDesignerForm form(*fStore, QStringLiteral("1. ZONED"), fData);
            form.resize(1200, 900);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.ReportCode(), QStringLiteral("1. Zoned"));
            QGraphicsItem* title = ItemOf(form, QStringLiteral("lbTitle"));
            QVERIFY(title);
            // Grab the title inside and drop it 10.3 mm right and 3.2 mm lower: the grid takes it 10 and 3.
            const TRVXReportElement was = *form.Template().FindElement(QStringLiteral("lbTitle"));
            QVERIFY(was.Width > 20 && was.Height > 3);
            // The grab point is 20 mm right of and 3 mm below the element's corner, which is why
            // the element must be larger than that. This way the press lands inside the body
            // rather than on an edge.
            const QPointF grab = form.ScenePoint(was.Left + 20, was.Top + 3, 0);
            Drag(form, grab, grab + QPointF(10.3, 3.2) * form.UnitsPerMm());
            const TRVXReportElement* element = form.Template().FindElement(QStringLiteral("lbTitle"));
            QCOMPARE(element->Left, was.Left + 10);
            QCOMPARE(element->Top, was.Top + 3);
            // An unchanged width shows the drag moved the element and did not resize it.
            QCOMPARE(element->Width, was.Width);
            QVERIFY(form.Modified());

            QVERIFY(form.SelectElement(QStringLiteral("lbTitle")));
            auto* text = form.findChild<QPlainTextEdit*>(QStringLiteral("edText"));
            QVERIFY(text->isEnabled());
            QCOMPARE(text->toPlainText(), QStringLiteral("Rental Analysis Report"));
            // Selecting all first makes the typed text replace the old title. The template follows
            // the edit as it is typed, with no confirm step.
            text->selectAll();
            TypeInto(text, QStringLiteral("Shop Rent Review"));
            QCOMPARE(form.Template().FindElement(QStringLiteral("lbTitle"))->Text, QStringLiteral("Shop Rent Review"));
            // A title too wide for its box is to shrink rather than be cut.
            auto* fit = form.findChild<QComboBox*>(QStringLiteral("cbxFit"));
            QVERIFY(fit->isVisible() && fit->isEnabled());
            // Two Down presses from the title's current fit select Shrink, so Shrink sits two
            // entries below it in the list.
            PressKey(fit, Qt::Key_Down);
            PressKey(fit, Qt::Key_Down);
            QCOMPARE(form.Template().FindElement(QStringLiteral("lbTitle"))->Fit, TRVXTextFit::Shrink);

            // The answer is queued before triggering, because the name prompt opens inside the
            // trigger call and takes the next queued answer.
            fDialogs.Answer(QStringLiteral("Agency Layout"));
            ActionOf(form, "actSaveAs")->trigger();
            QCOMPARE(fDialogs.Asked().first().Kind, QStringLiteral("AskForText"));
            QVERIFY(fDialogs.Asked().first().Detail.startsWith(QStringLiteral("New ")));
            QCOMPARE(form.LastSavedReportCode(), QStringLiteral("Agency Layout"));
            // Saving under the new name clears the modified flag, so closing asks nothing.
            QVERIFY(!form.Modified());
            form.close();
        }
        // The new row holds the changes; the built-in row is as it was.
        const int row = fStore->IndexOf(QStringLiteral("Agency Layout"));
        QVERIFY(row >= 0);
        // Round-tripping the built-in row through FromXml and ToXml and comparing it with
        // BuiltInZoned shows that Save As added a row and left the original untouched.
        QCOMPARE(TRVXReportTemplate::FromXml(fStore->Row(fStore->IndexOf(QStringLiteral("1. Zoned"))).Report).ToXml(),
                 BuiltInZoned().ToXml());
        const TRVXReportPages pages = ReportOf(*fShop.Analysis, TRVXReportTemplate::FromXml(fStore->Row(row).Report));
        const QList<TRVXPageItem> title = pages.ItemsOf(QStringLiteral("lbTitle"));
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.first().Text, QStringLiteral("Shop Rent Review"));
        QCOMPARE(TRVXReportTemplate::FromXml(fStore->Row(row).Report).FindElement(QStringLiteral("lbTitle"))->Fit,
                 TRVXTextFit::Shrink);
        const TRVXReportTemplate zoned = BuiltInZoned();
        const TRVXReportElement* builtIn = zoned.FindElement(QStringLiteral("lbTitle"));
        // With a 6.35 mm margin, a built-in Left of 50 would print at 66.35, which is 50 plus the
        // 10 mm move.
        QCOMPARE(title.first().Rect.left(), 6.35 + builtIn->Left + 10); // inside the page's margin
        QCOMPARE(title.first().Rect.top(), 6.35 + builtIn->Top + 3);
        // A value from another element still prints the example's figure, so the edits touched
        // only the title.
        QCOMPARE(TextsOf(pages, QStringLiteral("dbZonesValue")), QStringList{QStringLiteral("£40,301")});
    }

    void undoAndRedoEveryKindOfChange()
    {
        TReportDesignerForm form(*fStore, QStringLiteral("1. Zoned"), fData);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Kept to prove that undoing every change below restores the template byte for byte.
        const QByteArray original = form.Template().ToXml();

        // Arrow keys nudge by the grid; one run of nudges undoes at once. Shift with an arrow resizes.
        QVERIFY(form.SelectElement(QStringLiteral("dbAddress")));
        const TRVXReportElement addressWas = *form.Template().FindElement(QStringLiteral("dbAddress"));
        const auto address = [&form] { return form.Template().FindElement(QStringLiteral("dbAddress")); };
        form.View()->setFocus();
        for (int i = 0; i < 3; ++i)
            PressKey(form.View(), Qt::Key_Right);
        PressKey(form.View(), Qt::Key_Down, Qt::ShiftModifier);
        // Three presses moved the element by 3, so each nudge is one grid step. The first undo
        // takes back only the resize; the second takes back all three moves together.
        QCOMPARE(address()->Left, addressWas.Left + 3);
        QCOMPARE(address()->Height, addressWas.Height + 1);
        ActionOf(form, "actUndo")->trigger();
        QCOMPARE(address()->Height, addressWas.Height);
        QCOMPARE(address()->Left, addressWas.Left + 3);
        ActionOf(form, "actUndo")->trigger();
        QCOMPARE(address()->Left, addressWas.Left);
        ActionOf(form, "actRedo")->trigger();
        QCOMPARE(address()->Left, addressWas.Left + 3);

        // The grip at the bottom-right corner resizes.
        QVERIFY(form.SelectElement(QStringLiteral("dbTown")));
        const TRVXReportElement townWas = *form.Template().FindElement(QStringLiteral("dbTown"));
        // The point half a millimetre inside the bottom-right corner lands on the resize grip.
        // Dragging it 20 mm left and 2 mm down shrinks the width by 20 and grows the height by 2,
        // while Left stays put.
        const QPointF corner =
            form.ScenePoint(townWas.Left + townWas.Width - 0.5, townWas.Top + townWas.Height - 0.5, 0);
        Drag(form, corner, corner + QPointF(-20, 2) * form.UnitsPerMm());
        QCOMPARE(form.Template().FindElement(QStringLiteral("dbTown"))->Width, townWas.Width - 20);
        QCOMPARE(form.Template().FindElement(QStringLiteral("dbTown"))->Height, townWas.Height + 2);
        QCOMPARE(form.Template().FindElement(QStringLiteral("dbTown"))->Left, townWas.Left);

        // A data field takes a column from the list of its pipeline's columns.
        QVERIFY(form.SelectElement(QStringLiteral("dbTown")));
        auto* field = form.findChild<QComboBox*>(QStringLiteral("cbxField"));
        QVERIFY(field->findText(QStringLiteral("TransactionTypeDisplay")) >= 0);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's
        // pick would emit it. The form writes the field only from that signal.
        field->setCurrentIndex(field->findText(QStringLiteral("Address")));
        Q_EMIT field->activated(field->currentIndex());
        QCOMPARE(form.Template().FindElement(QStringLiteral("dbTown"))->Field, QStringLiteral("Address"));

        // Added into the band of the selection, deleted with the Delete key.
        ActionOf(form, "actAddLabel")->trigger();
        const TRVXReportElement* added = form.SelectedElement();
        QVERIFY(added);
        QCOMPARE(added->Text, QStringLiteral("New label"));
        // dbTown is in the header band, so the new label is appended to the end of the header
        // band's elements.
        QCOMPARE(form.Template().Band(TRVXBandKind::Header).Elements.back().Name, added->Name);
        form.View()->setFocus();
        PressKey(form.View(), Qt::Key_Delete);
        QVERIFY(!form.Template().FindElement(QStringLiteral("elLabel1")));

        // Undoing until the action disables empties the undo history. Matching the XML and
        // clearing Modified shows the form counts that state as unchanged.
        while (ActionOf(form, "actUndo")->isEnabled())
            ActionOf(form, "actUndo")->trigger();
        QCOMPARE(form.Template().ToXml(), original);
        QVERIFY(!form.Modified());
        form.close();
    }

    void subReportsOpenOnTheirOwnBands()
    {
        TReportDesignerForm form(*fStore, QStringLiteral("1. Zoned"), fData);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Sub-report elements are not drawn in the main section. ShowSection accepts "subzones"
        // and reports "subZones", so section names match regardless of case.
        QVERIFY(!ItemOf(form, QStringLiteral("dbZoneName")));
        form.ShowSection(QStringLiteral("subzones"));
        QCOMPARE(form.Section(), QStringLiteral("subZones"));
        QVERIFY(ItemOf(form, QStringLiteral("dbZoneName")));
        QVERIFY(form.SelectElement(QStringLiteral("dblRentZone")));
        form.View()->setFocus();
        PressKey(form.View(), Qt::Key_Left);
        // One Left press moves the element one grid step.
        QCOMPARE(form.Template().FindElement(QStringLiteral("dblRentZone"))->Left, 126.0);
        ActionOf(form, "actAddDBText")->trigger();
        // An element added inside a sub-report takes that sub-report's pipeline.
        QCOMPARE(form.SelectedElement()->Pipeline, QStringLiteral("Zones"));
        // An empty name returns to the main section, where the sub-report is drawn as a single
        // item.
        form.ShowSection(QString());
        QVERIFY(ItemOf(form, QStringLiteral("subZones")));
        // Answering No to the one Yes/No/Cancel question closes the form without saving, so row 0
        // stays the built-in template.
        fDialogs.Answer(TRVXAnswer::No);
        form.close();
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ConfirmYesNoCancel")});
        QVERIFY(!form.isVisible());
        QCOMPARE(TRVXReportTemplate::FromXml(fStore->Row(0).Report).ToXml(), BuiltInZoned().ToXml());
    }

    void closingWithChangesCanSaveOrStay()
    {
        TReportDesignerForm form(*fStore, QStringLiteral("2. Overall"), fData);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.SelectElement(QStringLiteral("lbTitle")));
        form.View()->setFocus();
        PressKey(form.View(), Qt::Key_Up);
        // Cancel keeps the form open with its changes. The Yes that follows saves under the same
        // code and then closes.
        fDialogs.Answer(TRVXAnswer::Cancel);
        form.close();
        QVERIFY(form.isVisible());
        fDialogs.Answer(TRVXAnswer::Yes);
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.LastSavedReportCode(), QStringLiteral("2. Overall"));
        // The single Up nudge is saved, leaving the title's Top at 7.0.
        QCOMPARE(TRVXReportTemplate::FromXml(fStore->Row(1).Report).FindElement(QStringLiteral("lbTitle"))->Top, 7.0);
    }
};

// Creates the application and runs each private slot, calling init before every test. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
