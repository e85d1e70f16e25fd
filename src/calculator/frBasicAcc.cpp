/*
 * Builds and drives one row of a basic analysis: description, area, a typed rate and the computed
 * rent. SetArea fills the boxes under FUpdatingFrame so their change signals do not store back.
 * Every later edit goes through StoreBasicAcc, which writes description, area and rate to the item
 * under FUpdatingObject and then calls Recalculate to show the rent and mark a negative area.
 */
#include "calculator/frBasicAcc.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"

#include "calculator/RVXChoiceEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

constexpr int kRateWidth = 90;

} // namespace

TBasicAccFrame::TBasicAccFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeRowCellLayout(this);

    edDescription = MakeChoiceEdit(this, "edDescription", BasicNames(), true);
    AddStretchCell(cells, edDescription);

    edArea = new TRVXSpinEdit(this);
    edArea->setObjectName(QStringLiteral("edArea"));
    // Negative areas are accepted and marked by Recalculate.
    edArea->SetRange(-1e12, 1e12);
    edArea->SetIncrements(5, 100);
    AddCell(cells, edArea, kAreaWidth);

    // A plain line edit; its text becomes a number only through fShownRate in StoreBasicAcc.
    edRate = new QLineEdit(this);
    edRate->setObjectName(QStringLiteral("edRate"));
    edRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddCell(cells, edRate, kRateWidth);

    edRent = new TRVXDisplayBox(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edDescription);
    AddEditor(edArea, 1);
    AddEditor(edRate, 2);
    AddEditor(edRent);
    ShowDragGrip();

    const auto store = [this] { StoreBasicAcc(); };
    connect(edDescription, &QLineEdit::textChanged, this, store);
    connect(edArea, &TRVXSpinEdit::ValueChanged, this, store);
    connect(edRate, &QLineEdit::textChanged, this, store);
}

QList<int> TBasicAccFrame::CellWidths()
{
    return {RVXRowGeometry::kAreaWidth, kRateWidth, RVXRowGeometry::kValueWidth};
}

const QStringList& TBasicAccFrame::BasicNames()
{
    static const QStringList names{"Basement",    "Ground Floor", "First Floor", "Second Floor",
                                   "Third Floor", "Fourth Floor", "Other"};
    return names;
}

void TBasicAccFrame::SetArea(TRVXBasicAccommodation* AnAccom, TRVXAccommodationList* AList)
{
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fList = AList;
    fBasicAcc = AnAccom;
    edDescription->setText(fBasicAcc->AccUnitName());
    edDescription->setCursorPosition(0);
    edArea->SetValue(fBasicAcc->Area());
    // The text is in currency style with 2 decimals, and the pair keeps the item's rate beside it
    // for StoreBasicAcc to read the box against.
    fShownRate = {FormatCurrencyStyle(fBasicAcc->OtherRate(), 2), fBasicAcc->OtherRate()};
    edRate->setText(fShownRate.Text);
    Recalculate();
}

void TBasicAccFrame::StoreBasicAcc()
{
    // Ignores the signals raised by SetArea, and edits on a row with no item.
    if (FUpdatingFrame || !fBasicAcc)
        return;
    {
        const QScopedValueRollback updating(FUpdatingObject, true);
        fBasicAcc->SetAccUnitName(edDescription->text());
        fBasicAcc->SetArea(edArea->Value());
        // All three fields are written on every edit, whichever box changed.
        fBasicAcc->SetOtherRate(fShownRate.Read(edRate->text()));
    }
    Recalculate();
}

void TBasicAccFrame::Recalculate()
{
    if (!fBasicAcc)
        return;
    edRent->ShowText(FormatNumberStyle(fBasicAcc->TotalERV(), 0));
    // An empty hint clears an earlier mark.
    MarkProblem(edArea, fBasicAcc->Area() < 0 ? NegativeAreaHint() : QString());
}

void TBasicAccFrame::Refresh()
{
    Recalculate();
}

void TBasicAccFrame::DeleteAccObject()
{
    if (fList && fBasicAcc)
        fList->DeleteBasicAccommodation(fBasicAcc);
    // Cleared even without a list, so the frame then does nothing on later edits.
    fBasicAcc = nullptr;
}

bool TBasicAccFrame::IsBlankFrame() const
{
    return !fBasicAcc || fBasicAcc->IsBlank();
}

QString TBasicAccFrame::AccObjectName() const
{
    return fBasicAcc ? fBasicAcc->AccUnitName() : QString();
}

void TBasicAccFrame::MoveAccObjectTo(TAccomDataFrame* iTarget)
{
    auto* target = qobject_cast<TBasicAccFrame*>(iTarget);
    // Moves only onto another basic row that holds an item.
    if (fList && fBasicAcc && target && target->fBasicAcc)
        fList->MoveBasicAccom(fBasicAcc, target->fBasicAcc);
}

void TBasicAccFrame::FocusDefault()
{
    edDescription->setFocus(Qt::OtherFocusReason);
    edDescription->selectAll();
}
