#pragma once

// Zone rows from a shop's internal width and depth: the dimensions (prefilled from the analysis, in
// metres for a metric one), the depth of each zone, how many zones come before the remainder and the
// remainder's weighting, with the rows they give listed as they are typed.

#include "analytics/RVXAutoZoning.h"

#include <QDialog>
#include <QList>

#include <optional>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class TRVXAccommodationList;

// What the user typed: texts as typed, so that a text that is not a number can be named.
struct TZoneFromDimensionsInput
{
    bool Metric = false;
    QString Width;
    QString Depth;
    int DepthPreset = 0;     // 0: 20 ft / 6.1 m, 1: 30 ft / 9.14 m, 2: the custom depth
    QString CustomZoneDepth; // read for the custom preset only
    int Zones = 3;
    bool HalvingRemainder = true; // false: the remainder is weighted A/RemainderDivisor
    QString RemainderDivisor;
};

// The rows for the input, or nullopt with the message that says what to correct.
std::optional<QList<TRVXAutoZoneRow>> ZoneRowsFromInput(const TZoneFromDimensionsInput& iInput, QString& oError);

// The shop's width and depth held by the analysis (feet and inches), in feet, or in metres for a metric
// analysis; 0 when not given.
double AnalysisShopWidth(const TRVXAccommodationList& iAnalysis);
double AnalysisShopDepth(const TRVXAccommodationList& iAnalysis);

class TZoneFromDimensionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TZoneFromDimensionsForm(const TRVXAccommodationList& iAnalysis, QWidget* iParent = nullptr);

    TZoneFromDimensionsInput Input() const;
    // The rows shown in the list; empty while the input is refused.
    const QList<TRVXAutoZoneRow>& Rows() const { return fRows; }

private:
    void Refresh();

    bool fMetric;
    QList<TRVXAutoZoneRow> fRows;
    QLineEdit* edWidth;
    QLineEdit* edDepth;
    QComboBox* cbxZoneDepth;
    QLineEdit* edCustomZoneDepth;
    QSpinBox* edZones;
    QButtonGroup* fRemainderButtons;
    QLineEdit* edRemainderDivisor;
    QTreeWidget* lvRows;
    QLabel* lblError;
    QDialogButtonBox* fButtons;
};
