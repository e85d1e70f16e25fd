#pragma once

#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"

class QLineEdit;
class TRVXChoiceEdit;
class TRVXAccommodationList;
class TRVXBasicAccommodation;

// An area of an offices or industrial analysis, valued at its own rate.
class TBasicAccFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TBasicAccFrame(QWidget* iParent = nullptr);

    // Cell widths after the description: area, rate, rent.
    static QList<int> CellWidths();
    static const QStringList& BasicNames();

    void SetArea(TRVXBasicAccommodation* AnAccom, TRVXAccommodationList* AList);
    TRVXBasicAccommodation* BasicAcc() const { return fBasicAcc; }

    void Refresh() override;
    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;
    QString DragKind() const override { return QStringLiteral("BasicAccFrame"); }
    void MoveAccObjectTo(TAccomDataFrame* iTarget) override;

    // Focuses the description with its text selected (a new row).
    void FocusDefault();
    void Recalculate();

private:
    void StoreBasicAcc();

    TRVXAccommodationList* fList = nullptr;
    TRVXBasicAccommodation* fBasicAcc = nullptr;
    TRVXShownNumber fShownRate;

    TRVXChoiceEdit* edDescription;
    TRVXSpinEdit* edArea;
    QLineEdit* edRate;
    TRVXDisplayBox* edRent;
};
