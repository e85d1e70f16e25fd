#pragma once

// The additional details of an overall analysis, under its sections: the parking spaces and notes, and for
// the overall model the floor the areas were measured on and the review clause.

#include "analysis/RVXAccommodation.h"

#include <QFrame>

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class TRVXSpinEdit;

class TAdditionalDetailsPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TAdditionalDetailsPanel(QWidget* iParent);

    // The analysis's details into the controls.
    void ShowDetails(const TRVXAccommodationList& iList);
    // The controls' details into the analysis.
    void WriteDetails(TRVXAccommodationList& ioList) const;
    // Shows the panel for an overall model: the floor type and review clause for the overall model alone.
    void ShowForOverallModel(TRVXAccommodationType iType);

Q_SIGNALS:
    // The user changed a detail.
    void DetailEdited();

private:
    TRVXSpinEdit* edParkingSpaces;
    QPlainTextEdit* memParkingNotes;
    QGroupBox* rgFloorType;
    QButtonGroup* fFloorTypeButtons;
    QGroupBox* rgReviewClause;
    QButtonGroup* fReviewClauseButtons;
};
