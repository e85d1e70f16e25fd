/*
 * Edits one specification row: a feature name picked from, or typed over, a fixed list, and a
 * free-text description, both written straight to the bound TRVXAccSpecification. SetSpecification
 * binds the object and list and fills the boxes under FUpdatingFrame, so the boxes' textChanged
 * signals do not write back. After that every keystroke in either box runs StoreSpecification. The
 * built-in list lives in one program-wide model sorted by SortIndex, and the drop-down's choices
 * are read from it once.
 */
#include "calculator/frSpecifications.h"

#include "analysis/RVXAccommodation.h"

#include "calculator/RVXChoiceEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStandardItemModel>

namespace {

constexpr int kDescriptionWidth = 300;

// One built-in specification entry; its three fields become the table's three columns in the same
// order.
struct TSpecRow
{
    const char* SpecTypeCode;
    const char* Specification;
    int SortIndex;
};

const TSpecRow kSpecifications[] = {
    {"01", "Age", 10},
    {"02", "Air Conditioning or Comfort Cooling", 20},
    {"03", "Central Heating", 30},
    {"04", "Ceiling Type - suspend, metal/mineral fire or sold", 40},
    {"05", "Lighting Type", 50},
    {"06", "Floor/cabling - raised access (void), underfloor trunking, perimeter trunking or solid flooring?", 60},
    {"07", "Floor Finish", 70},
    {"08", "Glazing Type", 80},
    {"09", "Lift type - passenger/goods (number of)", 90},
    {"10", "Parking facilities", 100},
    {"11", "W/C Facilities male, female, disabled", 110},
};

} // namespace

TSpecificationsFrame::TSpecificationsFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeRowCellLayout(this);

    // The choice box offers the table's feature names; what gets stored is whatever text the box
    // holds.
    cmbSpecs = MakeChoiceEdit(this, "cmbSpecs", SpecificationChoices(), true);
    AddStretchCell(cells, cmbSpecs);

    edDesc = new QLineEdit(this);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    AddCell(cells, edDesc, kDescriptionWidth);

    AddEditor(cmbSpecs);
    AddEditor(edDesc);
    ShowDragGrip();

    // Both boxes feed the same slot, which rewrites the description and, when it differs, the
    // specification.
    connect(cmbSpecs, &QLineEdit::textChanged, this, &TSpecificationsFrame::StoreSpecification);
    connect(edDesc, &QLineEdit::textChanged, this, &TSpecificationsFrame::StoreSpecification);
}

QList<int> TSpecificationsFrame::CellWidths()
{
    return {kDescriptionWidth};
}

QStandardItemModel* TSpecificationsFrame::SpecificationTable()
{
    // One table for the whole program; the application owns it.
    static QPointer<QStandardItemModel> table;
    // Built on first use. The QPointer clears itself if the application deletes the model, so a
    // later call would build a fresh one.
    if (!table) {
        table = new QStandardItemModel(0, 3, QCoreApplication::instance());
        table->setHorizontalHeaderLabels(
            {QStringLiteral("SpecTypeCode"), QStringLiteral("Specification"), QStringLiteral("SortIndex")});
        for (const TSpecRow& spec : kSpecifications) {
            auto* sortIndex = new QStandardItem;
            // SortIndex is stored as an int in the display role so sort(2) orders numerically; as
            // text, 100 and 110 would sort before 20.
            sortIndex->setData(spec.SortIndex, Qt::DisplayRole);
            table->appendRow({new QStandardItem(QString::fromLatin1(spec.SpecTypeCode)),
                              new QStandardItem(QString::fromLatin1(spec.Specification)), sortIndex});
        }
        table->sort(2);
    }
    return table;
}

const QStringList& TSpecificationsFrame::SpecificationChoices()
{
    // Filled once, on the first call, from the table's second column; rows added to the model
    // later do not appear in the drop-down.
    static const QStringList choices = [] {
        QStringList column;
        const QStandardItemModel* table = SpecificationTable();
        for (int row = 0; row < table->rowCount(); ++row)
            column << table->item(row, 1)->text();
        return column;
    }();
    return choices;
}

void TSpecificationsFrame::SetSpecification(TRVXAccSpecification* iSpec, TRVXAccommodationList* AList)
{
    // The flag stays set until return, so the textChanged signals raised by the setText calls
    // below find it and skip StoreSpecification. iSpec must not be null.
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fList = AList;
    fSpec = iSpec;
    edDesc->setText(fSpec->AccUnitName());
    // Shows the start of long text rather than its end.
    edDesc->setCursorPosition(0);
    cmbSpecs->setText(fSpec->Specification());
    cmbSpecs->setCursorPosition(0);
}

void TSpecificationsFrame::StoreSpecification()
{
    if (FUpdatingFrame || !fSpec)
        return;
    // FUpdatingObject is raised only while the object is written, and it falls back on return.
    const QScopedValueRollback updating(FUpdatingObject, true);
    // The description is written on every change; the specification is written only when the box's
    // text differs from it.
    fSpec->SetAccUnitName(edDesc->text());
    const QString specification = cmbSpecs->text();
    if (specification != fSpec->Specification()) {
        fSpec->SetSpecification(specification);
        // The plain assignment raises no change; the typed text must still count as unsaved work.
        if (fList)
            fList->SetModified(true);
    }
}

void TSpecificationsFrame::DeleteAccObject()
{
    if (fList && fSpec)
        fList->DeleteSpecification(fSpec);
    // Cleared even without a list, so later edits in the boxes no longer reach the deleted object.
    fSpec = nullptr;
}

bool TSpecificationsFrame::IsBlankFrame() const
{
    return !fSpec || fSpec->IsBlank();
}

QString TSpecificationsFrame::AccObjectName() const
{
    return fSpec ? fSpec->AccUnitName() : QString();
}

void TSpecificationsFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    // qobject_cast gives null when the target is a different kind of row, so specifications move
    // only among specification rows, and only when both rows are bound.
    auto* target = qobject_cast<TSpecificationsFrame*>(iTarget);
    if (fList && fSpec && target && target->fSpec)
        fList->MoveSpecification(fSpec, target->fSpec);
}

void TSpecificationsFrame::FocusDescriptionEdit()
{
    edDesc->setFocus(Qt::OtherFocusReason);
    // Selects the whole description so typing replaces it.
    edDesc->selectAll();
}
