/*
 * Edits one ground-floor zone row: a name, an area and an A/x weighting, with the ITZA and rent
 * shown read-only beside them. SetZone binds the zone and list and fills the boxes under
 * FUpdatingFrame, so their change signals do not write back. Afterwards any change in the name,
 * area or weighting runs StoreZone, which writes all three to the zone and calls Recalculate.
 * Recalculate reads the zone's weighted area and total ERV, refills the optional other-units
 * label, and marks a negative area or a zero weighting.
 */
#include "calculator/frZone.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include "calculator/RVXChoiceEdit.h"
#include "calculator/RVXOtherUnits.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <cmath>

namespace {

constexpr int kWeightingWidth = 88;
constexpr int kWeightingLabelWidth = 22;
constexpr int kITZAWidth = 80;

// Whole denominators show with no decimals (10 gives "10"), others with one (1.5 gives "1.5").
QString WeightingText(double iDenominator)
{
    return iDenominator == std::trunc(iDenominator) ? FormatFloat(QStringLiteral("0"), iDenominator)
                                                    : FormatNumberStyle(iDenominator, 1);
}

} // namespace

TZoneFrame::TZoneFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeRowCellLayout(this);

    edZoneName = MakeChoiceEdit(this, "edZoneName", ZoneNames(), true);
    AddStretchCell(cells, edZoneName);

    edZoneArea = new TRVXSpinEdit(this);
    edZoneArea->setObjectName(QStringLiteral("edZoneArea"));
    // Negative areas are accepted here; Recalculate marks them instead of refusing them.
    edZoneArea->SetRange(-1e12, 1e12);
    RVXAreaConversion::AddConversionMenu(edZoneArea);
    AddCell(cells, edZoneArea, kAreaWidth);

    // " A/" and the weighting box share the column under the "Weighting" head.
    lblWeighting = MakeCellLabel(this, QStringLiteral(" A/"), "lblWeighting");
    lblWeighting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddCell(cells, lblWeighting, kWeightingLabelWidth);
    cbWeightings = MakeChoiceEdit(this, "cbWeightings", ZoneWeightings(), false);
    cbWeightings->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label and the box together fill the weighting head's width: 88 minus the 22-pixel label
    // and the spacing between the two cells.
    AddCell(cells, cbWeightings, kWeightingWidth - kWeightingLabelWidth - kCellSpacing);

    edWeightedArea = new TRVXDisplayBox(this);
    edWeightedArea->setObjectName(QStringLiteral("edWeightedArea"));
    AddCell(cells, edWeightedArea, kITZAWidth);
    edRent = new TRVXDisplayBox(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edZoneName);
    AddEditor(edZoneArea, 2);
    AddEditor(cbWeightings, 3);
    AddEditor(edWeightedArea);
    AddEditor(edRent);
    ShowDragGrip();

    // The row's own menu (a right click beside its boxes).
    auto* masked = new QAction(QStringLiteral("Masked area..."), this);
    masked->setObjectName(QStringLiteral("actMaskedArea"));
    connect(masked, &QAction::triggered, this, &TZoneFrame::MaskedAreaRequested);
    addAction(masked);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(edZoneName, &QLineEdit::textChanged, this, &TZoneFrame::edZoneNameChange);
    // Return also stores, so confirming an unchanged name still writes the row and recalculates.
    connect(edZoneName, &QLineEdit::returnPressed, this, &TZoneFrame::edZoneNameChange);
    connect(edZoneArea, &TRVXSpinEdit::ValueChanged, this, &TZoneFrame::edZoneAreaChange);
    connect(cbWeightings, &QLineEdit::textChanged, this, &TZoneFrame::cbWeightingsChange);
}

QList<int> TZoneFrame::CellWidths()
{
    return {RVXRowGeometry::kAreaWidth, kWeightingWidth, kITZAWidth, RVXRowGeometry::kValueWidth};
}

const QStringList& TZoneFrame::ZoneNames()
{
    static const QStringList names{"Zone A", "Zone B",  "Zone B1", "Zone B2", "Zone B3",
                                   "Zone C", "Zone C1", "Zone C2", "Zone D",  "Remainder"};
    return names;
}

const QStringList& TZoneFrame::ZoneWeightings()
{
    static const QStringList weightings{"1",  "1.5", "2",  "3",  "4",  "5",  "6",  "7",  "8",  "10", "11", "12",
                                        "14", "15",  "16", "18", "20", "24", "25", "30", "32", "40", "50"};
    return weightings;
}

void TZoneFrame::SetZone(TRVXZonedAccommodation* AZone, TRVXAccommodationList* AList)
{
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fList = AList;
    fZone = AZone;
    edZoneName->setText(fZone->AccUnitName());
    edZoneName->setCursorPosition(0);
    edZoneArea->SetValue(fZone->Area());
    // The shown text is kept together with the denominator it came from; StoreZone later turns the
    // box's text back into a denominator through fShownWeighting.Read.
    fShownWeighting = {WeightingText(fZone->Denominator()), fZone->Denominator()};
    cbWeightings->setText(fShownWeighting.Text);
    // Runs once here because the setText calls above skipped StoreZone.
    Recalculate();
}

void TZoneFrame::StoreZone()
{
    // Skipped while SetZone fills the boxes and whenever no zone is bound.
    if (FUpdatingFrame || !fZone)
        return;
    {
        const QScopedValueRollback updating(FUpdatingObject, true);
        fZone->SetArea(edZoneArea->Value());
        fZone->SetDenominator(fShownWeighting.Read(cbWeightings->text()));
        fZone->SetAccUnitName(edZoneName->text());
    }
    Recalculate();
}

void TZoneFrame::edZoneNameChange()
{
    StoreZone();
}

void TZoneFrame::edZoneAreaChange()
{
    StoreZone();
}

void TZoneFrame::cbWeightingsChange()
{
    StoreZone();
}

void TZoneFrame::Recalculate()
{
    if (!fZone)
        return;
    // The other-units label exists only once the both-units view has been chosen, and it is
    // refilled only while it shows.
    if (lblOtherUnits && !lblOtherUnits->isHidden())
        lblOtherUnits->setText(OtherUnitsText(fZone->Area(), fZone->TotalERV(), fList && fList->DimensionsAreMetric()));
    edWeightedArea->ShowText(FormatNumberStyle(fZone->WeightedArea(), 1));
    edRent->ShowText(FormatNumberStyle(fZone->TotalERV(), 0));
    // An empty hint clears a mark, so each recalculation either sets or removes both problem
    // marks.
    MarkProblem(edZoneArea, fZone->Area() < 0 ? NegativeAreaHint() : QString());
    MarkProblem(cbWeightings, fZone->Denominator() == 0 ? NoWeightingHint() : QString());
}

void TZoneFrame::SetBothUnits(bool iShown)
{
    // Recalculates only when ShowRowOtherUnits returns true.
    if (ShowRowOtherUnits(this, lblOtherUnits, iShown))
        Recalculate();
}

void TZoneFrame::Refresh()
{
    Recalculate();
}

void TZoneFrame::DeleteAccObject()
{
    // Cleared even without a list, so later edits do not reach the deleted zone.
    if (fList && fZone)
        fList->DeleteGFAccommodation(fZone);
    fZone = nullptr;
}

bool TZoneFrame::IsBlankFrame() const
{
    return !fZone || fZone->IsBlank();
}

QString TZoneFrame::AccObjectName() const
{
    return fZone ? fZone->AccUnitName() : QString();
}

void TZoneFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    // Moves only onto another bound zone row; qobject_cast gives null for other kinds of row.
    auto* target = qobject_cast<TZoneFrame*>(iTarget);
    if (fList && fZone && target && target->fZone)
        fList->MoveGFAccom(fZone, target->fZone);
}

void TZoneFrame::FocusFrame()
{
    // A zone row takes focus at its area box.
    FocusAreaEdit();
}

void TZoneFrame::FocusAreaEdit()
{
    edZoneArea->setFocus(Qt::OtherFocusReason);
    edZoneArea->selectAll();
}
