/*
 * A row editor for one item of other income: a description and an annual rent bound to a
 * TRVXOtherAccommodation. SetIncome fills both editors while FUpdatingFrame is set, so the change
 * signals they raise are not written back. Every later edit runs StoreIncome, which writes both
 * values into the item while FUpdatingObject is set.
 */
#include "calculator/frOtherIncome.h"

#include "analysis/RVXAccommodation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>

TOtherIncomeFrame::TOtherIncomeFrame(QWidget* iParent) : TAccomDataFrame(iParent)
{
    using namespace RVXRowGeometry;
    QHBoxLayout* cells = MakeRowCellLayout(this);

    edDesc = new QLineEdit(this);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    AddStretchCell(cells, edDesc);

    edRent = new TRVXCurrencyEdit(this);
    edRent->setObjectName(QStringLiteral("edRent"));
    // Grouped whole pounds with no padding: "0,000" would show £750 as "0,750".
    edRent->SetFormats(QStringLiteral("#,##0;(#,##0);-"), QStringLiteral("0.00;-0.00"));
    // The rent cell has a fixed width, while the description stretches.
    AddCell(cells, edRent, kValueWidth);

    AddEditor(edDesc);
    AddEditor(edRent, 1);

    connect(edDesc, &QLineEdit::textChanged, this, &TOtherIncomeFrame::StoreIncome);
    connect(edRent, &TRVXCurrencyEdit::ValueChanged, this, &TOtherIncomeFrame::StoreIncome);
}

// One width for the single fixed cell after the stretching description, matching the layout built
// in the constructor.
QList<int> TOtherIncomeFrame::CellWidths()
{
    return {RVXRowGeometry::kValueWidth};
}

void TOtherIncomeFrame::SetIncome(TRVXOtherAccommodation* AnIncome, TRVXAccommodationList* AList)
{
    // The flag is restored when SetIncome returns, so only changes made inside it are ignored by
    // StoreIncome.
    const QScopedValueRollback updating(FUpdatingFrame, true);
    fList = AList;
    fIncome = AnIncome;
    edDesc->setText(fIncome->AccUnitName());
    // Long descriptions show their beginning rather than their end.
    edDesc->setCursorPosition(0);
    edRent->SetValue(fIncome->Rent());
}

void TOtherIncomeFrame::StoreIncome()
{
    // Skips writes while the row is being filled, and before any item is bound or after it is
    // deleted.
    if (FUpdatingFrame || !fIncome)
        return;
    const QScopedValueRollback updating(FUpdatingObject, true);
    fIncome->SetAccUnitName(edDesc->text());
    fIncome->SetRent(edRent->Value());
}

// Removes the item from its list when both are known, then forgets it, so the row reads as blank
// and stores nothing.
void TOtherIncomeFrame::DeleteAccObject()
{
    if (fList && fIncome)
        fList->DeleteOtherIncome(fIncome);
    fIncome = nullptr;
}

bool TOtherIncomeFrame::IsBlankFrame() const
{
    // A row with no item counts as blank.
    return !fIncome || fIncome->IsBlank();
}

QString TOtherIncomeFrame::AccObjectName() const
{
    return fIncome ? fIncome->AccUnitName() : QString();
}

void TOtherIncomeFrame::FocusDescriptionEdit()
{
    edDesc->setFocus(Qt::OtherFocusReason);
    edDesc->selectAll();
}
