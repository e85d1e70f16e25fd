#pragma once

#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"

class TRVXChoiceEdit;
class QLabel;
class TRVXAccommodationList;
class TRVXZonedAccommodation;

// A ground-floor zone: name, area and A/x weighting, with its ITZA and rent.
class TZoneFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TZoneFrame(QWidget* iParent = nullptr);

    // Cell widths after the name, for the section's heads: area, weighting, ITZA, rent.
    static QList<int> CellWidths();
    static const QStringList& ZoneNames();
    static const QStringList& ZoneWeightings();

    void SetZone(TRVXZonedAccommodation* AZone, TRVXAccommodationList* AList);
    TRVXZonedAccommodation* Zone() const { return fZone; }

    void Refresh() override;
    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;
    QString DragKind() const override { return QStringLiteral("ZoneFrame"); }
    void MoveAccObjectTo(TAccomDataFrame* iTarget) override;
    void FocusFrame() override;

    // Focuses the area box with its text selected (a new row).
    void FocusAreaEdit();
    void Recalculate();
    // Shows the area and rate in the other unit too, under the "both units" view.
    void SetBothUnits(bool iShown);

Q_SIGNALS:
    // "Masked area..." was chosen on the row's menu.
    void MaskedAreaRequested();

public:
private:
    void StoreZone();
    void edZoneNameChange();
    void edZoneAreaChange();
    void cbWeightingsChange();

    TRVXAccommodationList* fList = nullptr;
    TRVXZonedAccommodation* fZone = nullptr;
    TRVXShownNumber fShownWeighting;

    TRVXChoiceEdit* edZoneName;
    TRVXSpinEdit* edZoneArea;
    QLabel* lblWeighting;
    TRVXChoiceEdit* cbWeightings;
    TRVXDisplayBox* edWeightedArea;
    TRVXDisplayBox* edRent;
    QLabel* lblOtherUnits = nullptr; // made when the view is first chosen
};
