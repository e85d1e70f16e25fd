#pragma once

#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"

class QLineEdit;
class TRVXAccommodationList;
class TRVXOtherAccommodation;

// An item of other income: a description and a fixed annual rent.
class TOtherIncomeFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TOtherIncomeFrame(QWidget* iParent = nullptr);

    // Cell widths after the description: rent.
    static QList<int> CellWidths();

    void SetIncome(TRVXOtherAccommodation* AnIncome, TRVXAccommodationList* AList);
    TRVXOtherAccommodation* Income() const { return fIncome; }

    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;

    void FocusDescriptionEdit();

private:
    void StoreIncome();

    TRVXAccommodationList* fList = nullptr;
    TRVXOtherAccommodation* fIncome = nullptr;

    QLineEdit* edDesc;
    TRVXCurrencyEdit* edRent;
};
