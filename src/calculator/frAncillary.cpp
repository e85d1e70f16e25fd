/*
 * Builds and drives one editable row for an ancillary or overall-analysis area: name, area, use, a
 * weighting column, an "Other" checkbox with its own rate, and the computed rent. SetArea fills
 * the boxes from the item under FUpdatingFrame, so the change signals this raises reach StoreArea
 * and return without writing anything back. Every later edit goes through StoreArea, which writes
 * the whole row into the item under FUpdatingObject and then calls Recalculate to redraw the rent
 * and the problem marks. SetWeightings makes the A/x or the percentage group when it is first
 * needed, depending on whether the item is zoned. EnableRateOrWeighting keeps the weighting
 * disabled while the own rate is in use.
 */
#include "calculator/frAncillary.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"
#include "objects/RVXNumberText.h"

#include "calculator/RVXChoiceEdit.h"
#include "calculator/RVXOtherUnits.h"
#include <QCheckBox>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// Pixel widths of this row's own cells; CellWidths lists them in column order between the shared
// area and value widths.
constexpr int kUseWidth = 96;
constexpr int kWeightingWidth = 80;
constexpr int kOtherWidth = 58;
constexpr int kRateWidth = 80;

// A borderless horizontal holder with 2 pixels between children, so a weighting box and its "A/"
// or "%" label share one cell.
QWidget* MakeGroup(QWidget* iParent, const char* iName)
{
    auto* group = new QWidget(iParent);
    group->setObjectName(QLatin1String(iName));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return group;
}

TRVXChoiceEdit* MakeNumberChoice(QWidget* iParent, const char* iName, const QStringList& iChoices)
{
    TRVXChoiceEdit* box = RVXRowGeometry::MakeChoiceEdit(iParent, iName, iChoices, false);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// Sets a box's text unless it already reads as the same number (so typing "1." is not undone).
void ShowNumber(QLineEdit* ioBox, const TRVXShownNumber& iShown)
{
    // Example: the box reads "1." and the value is 1, so the lenient parse gives 1 and the text
    // stays; with a value of 2 the box gets the formatted text.
    if (StrToFloatLenient(ioBox->text()) != iShown.Value)
        ioBox->setText(iShown.Text);
}

} // namespace

// Lays out the fixed cells in the order name, area, use, "Other", rate, rent; the weighting cell
// is inserted later, at index 3.
TAncillaryFrame::TAncillaryFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeRowCellLayout(this);

    edAncillaryName = MakeChoiceEdit(this, "edAncillaryName", AncillaryNames(), true);
    AddStretchCell(cells, edAncillaryName);

    edAncillaryArea = new TRVXSpinEdit(this);
    edAncillaryArea->setObjectName(QStringLiteral("edAncillaryArea"));
    // Negative areas are accepted here; Recalculate marks them as a problem rather than rejecting
    // them.
    edAncillaryArea->SetRange(-1e12, 1e12);
    edAncillaryArea->SetIncrements(5, 100);
    RVXAreaConversion::AddConversionMenu(edAncillaryArea);
    AddCell(cells, edAncillaryArea, kAreaWidth);

    edUse = MakeChoiceEdit(this, "edUse", AncillaryUses(), true);
    AddCell(cells, edUse, kUseWidth);

    chkDontUseZoneA = new QCheckBox(QStringLiteral("Other"), this);
    chkDontUseZoneA->setObjectName(QStringLiteral("chkDontUseZoneA"));
    AddCell(cells, chkDontUseZoneA, kOtherWidth);

    edRate = new TRVXCurrencyEdit(this);
    edRate->setObjectName(QStringLiteral("edRate"));
    edRate->SetFormats(QStringLiteral("£,0.00;-£,0.00"), QStringLiteral("0.00;-0.00"));
    // Starts disabled; EnableRateOrWeighting enables it only while "Other" is checked.
    edRate->setEnabled(false);
    AddCell(cells, edRate, kRateWidth);

    edRent = new TRVXDisplayBox(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edAncillaryName);
    AddEditor(edAncillaryArea, 1);
    AddEditor(edUse);
    AddEditor(chkDontUseZoneA);
    AddEditor(edRate);
    AddEditor(edRent);
    ShowDragGrip();

    // Every value edit, the rate included, stores the whole row; the checkbox goes through
    // chkDontUseZoneAClick so the enabled states change as well.
    const auto store = [this] { StoreArea(); };
    connect(edAncillaryName, &QLineEdit::textChanged, this, store);
    connect(edAncillaryArea, &TRVXSpinEdit::ValueChanged, this, store);
    connect(edUse, &QLineEdit::textChanged, this, store);
    connect(edRate, &TRVXCurrencyEdit::ValueChanged, this, store);
    connect(chkDontUseZoneA, &QCheckBox::toggled, this, &TAncillaryFrame::chkDontUseZoneAClick);
}

QList<int> TAncillaryFrame::CellWidths()
{
    return {RVXRowGeometry::kAreaWidth, kUseWidth, kWeightingWidth, kOtherWidth, kRateWidth,
            RVXRowGeometry::kValueWidth};
}

const QStringList& TAncillaryFrame::AncillaryNames()
{
    static const QStringList names{"Basement",    "Ground Floor", "First Floor", "Second Floor",
                                   "Third Floor", "Fourth Floor", "Mezzanine",   "Other"};
    return names;
}

const QStringList& TAncillaryFrame::AncillaryUses()
{
    static const QStringList uses{"Ancillary", "Sales", "Storage", "Other"};
    return uses;
}

const QStringList& TAncillaryFrame::ZonedWeightings()
{
    static const QStringList weightings{"10", "11", "12", "13", "14", "15", "16", "17",
                                        "18", "19", "20", "25", "30", "35", "40"};
    return weightings;
}

const QStringList& TAncillaryFrame::PercentageWeightings()
{
    static const QStringList weightings{"100", "10", "25", "33", "50", "66", "75"};
    return weightings;
}

void TAncillaryFrame::MakeZoneAWeighting()
{
    // A second call finds the group already made and returns, so SetWeightings can call this on
    // every refresh.
    if (pnlZoneAWeighting)
        return;
    pnlZoneAWeighting = MakeGroup(this, "pnlZoneAWeighting");
    lblWeighting = RVXRowGeometry::MakeCellLabel(pnlZoneAWeighting, QStringLiteral(" A/"), "lblWeighting");
    lblWeighting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbWeightings = MakeNumberChoice(pnlZoneAWeighting, "cbWeightings", ZonedWeightings());
    auto* layout = static_cast<QHBoxLayout*>(pnlZoneAWeighting->layout());
    layout->addWidget(lblWeighting);
    layout->addWidget(cbWeightings, 1);
    pnlZoneAWeighting->setFixedWidth(kWeightingWidth);
    // The weighting column follows the use column (name, area, use).
    static_cast<QHBoxLayout*>(this->layout())->insertWidget(3, pnlZoneAWeighting);
    AddEditor(cbWeightings, 3);
    // A changed denominator is stored like any other edit.
    connect(cbWeightings, &QLineEdit::textChanged, this, [this] { StoreArea(); });
}

void TAncillaryFrame::MakePercentageWeighting()
{
    if (pnlPercentageWeighting)
        return;
    pnlPercentageWeighting = MakeGroup(this, "pnlPercentageWeighting");
    cmbWeightingsPerc = MakeNumberChoice(pnlPercentageWeighting, "cmbWeightingsPerc", PercentageWeightings());
    lblPercent = RVXRowGeometry::MakeCellLabel(pnlPercentageWeighting, QStringLiteral("%"), "lblPercent");
    auto* layout = static_cast<QHBoxLayout*>(pnlPercentageWeighting->layout());
    layout->addWidget(cmbWeightingsPerc, 1);
    layout->addWidget(lblPercent);
    pnlPercentageWeighting->setFixedWidth(kWeightingWidth);
    // Also index 3, just after the use cell; when both groups exist they sit side by side there
    // and SetWeightings hides one of them.
    static_cast<QHBoxLayout*>(this->layout())->insertWidget(3, pnlPercentageWeighting);
    AddEditor(cmbWeightingsPerc, 2);
    connect(cmbWeightingsPerc, &QLineEdit::textChanged, this, [this] { StoreArea(); });
}

void TAncillaryFrame::SetArea(TRVXAncillaryAccommodation* AnArea, TRVXAccommodationList* AList)
{
    // FUpdatingFrame stays true until this returns, so the signals raised by filling the boxes
    // make StoreArea return at once instead of storing a half-filled row.
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fList = AList;
    fAncillaryArea = AnArea;
    edAncillaryName->setText(fAncillaryArea->AccUnitName());
    edAncillaryName->setCursorPosition(0);
    edAncillaryArea->SetValue(fAncillaryArea->Area());
    edUse->setText(fAncillaryArea->Use());
    edUse->setCursorPosition(0);
    // Both kinds show the weighting column of their model; an own-rate row keeps it, disabled.
    SetWeightings();
    // The rate box is only filled for an own-rate row; otherwise it keeps its earlier text,
    // disabled.
    const bool ownRate = fAncillaryArea->GetUseOtherRate();
    chkDontUseZoneA->setChecked(ownRate);
    if (ownRate)
        edRate->SetValue(fAncillaryArea->OtherRate());
    // Needed again because SetWeightings ran its enable pass before the checkbox was set to this
    // item's state.
    EnableRateOrWeighting();
    Recalculate();
}

void TAncillaryFrame::SetWeightings()
{
    if (!fAncillaryArea)
        return;
    // Also raised here because Refresh calls this outside SetArea, and only showing the weighting
    // must not store it back.
    const QScopedValueRollback updating(FUpdatingFrame, true);
    if (fAncillaryArea->AccommodationType() != accZoned) {
        MakePercentageWeighting();
        const double percentage = fAncillaryArea->PercentageWeighting();
        // The pair holds the shown text beside the value it stands for; StoreArea reads the box
        // text back through it.
        fShownPercentage = {FormatFloat(QString(), percentage), percentage};
        ShowNumber(cmbWeightingsPerc, fShownPercentage);
        if (pnlZoneAWeighting)
            pnlZoneAWeighting->setVisible(false);
        pnlPercentageWeighting->setVisible(true);
    } else {
        MakeZoneAWeighting();
        const double denominator = RVXRowGeometry::TruncateToDecimals(fAncillaryArea->Denominator(), 4);
        // The text is built from the denominator cut to 4 decimals, while the pair keeps the uncut
        // Denominator as its value.
        fShownDenominator = {FormatFloat(QStringLiteral("0.####"), denominator), fAncillaryArea->Denominator()};
        ShowNumber(cbWeightings, fShownDenominator);
        if (pnlPercentageWeighting)
            pnlPercentageWeighting->setVisible(false);
        pnlZoneAWeighting->setVisible(true);
    }
    EnableRateOrWeighting();
}

void TAncillaryFrame::chkDontUseZoneAClick()
{
    // Switches which cells are editable, then stores, so the item moves between own rate and
    // weighted rate at once.
    EnableRateOrWeighting();
    StoreArea();
}

void TAncillaryFrame::EnableRateOrWeighting()
{
    const bool ownRate = chkDontUseZoneA->isChecked();
    // A group that was never made leaves its widgets null, hence the check.
    for (QWidget* weighting : {static_cast<QWidget*>(lblWeighting), static_cast<QWidget*>(cbWeightings),
                               static_cast<QWidget*>(cmbWeightingsPerc), static_cast<QWidget*>(lblPercent)})
        if (weighting)
            weighting->setEnabled(!ownRate);
    edRate->setEnabled(ownRate);
}

void TAncillaryFrame::StoreArea()
{
    // Ignores signals raised while the frame is being filled, and edits on a row with no item.
    if (FUpdatingFrame || !fAncillaryArea)
        return;
    {
        // Raised only while the item is written and cleared again before Recalculate runs.
        const QScopedValueRollback updating(FUpdatingObject, true);
        fAncillaryArea->SetAccUnitName(edAncillaryName->text());
        fAncillaryArea->SetArea(edAncillaryArea->Value());
        // Compared first so that the modified flag is set only when the use really changed.
        if (edUse->text() != fAncillaryArea->Use()) {
            fAncillaryArea->SetUse(edUse->text());
            // The plain assignment raises no change; the typed use must still count as unsaved work.
            if (fList)
                fList->SetModified(true);
        }
        // Own rate: the typed rate is stored and the weighting is left as it was.
        if (chkDontUseZoneA->isChecked()) {
            fAncillaryArea->SetUseOtherRate(true);
            fAncillaryArea->SetOtherRate(edRate->Value());
        } else {
            fAncillaryArea->SetUseOtherRate(false);
            // Weighted: the rate per unit is reset to the parent's Zone A rate, then the weighting
            // for the item's kind is read back; if its box was never made, nothing is written.
            fAncillaryArea->SetERVPerSqUnit(fAncillaryArea->ParentZoneARate().ToDouble());
            if (fAncillaryArea->AccommodationType() != accZoned && cmbWeightingsPerc)
                fAncillaryArea->SetPercentageWeighting(fShownPercentage.Read(cmbWeightingsPerc->text()));
            else if (fAncillaryArea->AccommodationType() == accZoned && cbWeightings)
                fAncillaryArea->SetDenominator(fShownDenominator.Read(cbWeightings->text()));
        }
    }
    Recalculate();
}

void TAncillaryFrame::Recalculate()
{
    if (!fAncillaryArea)
        return;
    // The label exists only once the both-units view was chosen, and is refreshed only while
    // shown.
    if (lblOtherUnits && !lblOtherUnits->isHidden())
        lblOtherUnits->setText(
            OtherUnitsText(fAncillaryArea->Area(), fAncillaryArea->TotalERV(), fList && fList->DimensionsAreMetric()));
    edRent->ShowText(FormatNumberStyle(fAncillaryArea->TotalERV(), 0));
    // An empty hint clears an earlier mark, so correcting the area removes it.
    MarkProblem(edAncillaryArea, fAncillaryArea->Area() < 0 ? NegativeAreaHint() : QString());
    if (cbWeightings) {
        // Only a zoned row that uses its weighting and has denominator 0 is marked; own-rate and
        // percentage rows clear the mark.
        const bool unweighted = fAncillaryArea->AccommodationType() == accZoned && !fAncillaryArea->GetUseOtherRate() &&
                                fAncillaryArea->Denominator() == 0;
        MarkProblem(cbWeightings, unweighted ? NoWeightingHint() : QString());
    }
}

void TAncillaryFrame::SetBothUnits(bool iShown)
{
    // Recalculates only when ShowRowOtherUnits returns true.
    if (ShowRowOtherUnits(this, lblOtherUnits, iShown))
        Recalculate();
}

void TAncillaryFrame::Refresh()
{
    // The weighting column is redone first so that a change of the item's type swaps the group
    // before the rent is shown.
    SetWeightings();
    Recalculate();
}

void TAncillaryFrame::DeleteAccObject()
{
    if (fList && fAncillaryArea)
        fList->DeleteAncillaryAccommodation(fAncillaryArea);
    // Cleared even without a list, so later stores and recalculations on this frame do nothing.
    fAncillaryArea = nullptr;
}

bool TAncillaryFrame::IsBlankFrame() const
{
    // A frame with no item counts as blank.
    return !fAncillaryArea || fAncillaryArea->IsBlank();
}

QString TAncillaryFrame::AccObjectName() const
{
    return fAncillaryArea ? fAncillaryArea->AccUnitName() : QString();
}

void TAncillaryFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    // Moves only onto another ancillary row that holds an item; any other target is ignored.
    auto* target = qobject_cast<TAncillaryFrame*>(iTarget);
    if (fList && fAncillaryArea && target && target->fAncillaryArea)
        fList->MoveAncillaryAccom(fAncillaryArea, target->fAncillaryArea);
}

void TAncillaryFrame::FocusDefault()
{
    edAncillaryName->setFocus(Qt::OtherFocusReason);
    edAncillaryName->selectAll();
}
