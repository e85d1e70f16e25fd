#pragma once

#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"

class QCheckBox;
class TRVXChoiceEdit;
class QLabel;
class TRVXAccommodationList;
class TRVXAncillaryAccommodation;

// An ancillary area (zoned analysis) or an area of an overall analysis: name, area, use, an A/x or
// percentage weighting, or its own rate, with its rent.
class TAncillaryFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TAncillaryFrame(QWidget* iParent = nullptr);

    // Cell widths after the name: area, use, weighting, "Other", rate, rent.
    static QList<int> CellWidths();
    static const QStringList& AncillaryNames();
    static const QStringList& AncillaryUses();
    static const QStringList& ZonedWeightings();
    static const QStringList& PercentageWeightings();

    void SetArea(TRVXAncillaryAccommodation* AnArea, TRVXAccommodationList* AList);
    TRVXAncillaryAccommodation* Area() const { return fAncillaryArea; }

    void Refresh() override;
    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;
    QString DragKind() const override { return QStringLiteral("AncillaryFrame"); }
    void MoveAccObjectTo(TAccomDataFrame* iTarget) override;

    // Focuses the name box with its text selected (a new row).
    void FocusDefault();
    // Shows the weighting the item's model uses: a percentage for the overall and basic models, A/x
    // for a zoned analysis.
    void SetWeightings();
    void Recalculate();
    // Shows the area and rate in the other unit too, under the "both units" view.
    void SetBothUnits(bool iShown);

private:
    void StoreArea();
    void chkDontUseZoneAClick();
    void EnableRateOrWeighting();
    // The A/x and the percentage boxes are made when first needed: most rows only ever use one.
    void MakeZoneAWeighting();
    void MakePercentageWeighting();

    TRVXAccommodationList* fList = nullptr;
    TRVXAncillaryAccommodation* fAncillaryArea = nullptr;
    TRVXShownNumber fShownDenominator;
    TRVXShownNumber fShownPercentage;

    TRVXChoiceEdit* edAncillaryName;
    TRVXSpinEdit* edAncillaryArea;
    TRVXChoiceEdit* edUse;
    QWidget* pnlZoneAWeighting = nullptr;
    QLabel* lblWeighting = nullptr;
    TRVXChoiceEdit* cbWeightings = nullptr;
    QWidget* pnlPercentageWeighting = nullptr;
    TRVXChoiceEdit* cmbWeightingsPerc = nullptr;
    QLabel* lblPercent = nullptr;
    QCheckBox* chkDontUseZoneA;
    TRVXCurrencyEdit* edRate;
    TRVXDisplayBox* edRent;
    QLabel* lblOtherUnits = nullptr; // made when the view is first chosen
};
