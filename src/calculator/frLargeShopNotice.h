#pragma once

// The notice above the calculator's sections that suggests the overall model for a shop too large or
// too deep for zoning to be the usual basis. The user may close it; it stays closed for the analysis shown.

#include <QFrame>

class QLabel;
class QToolButton;
class TRVXAccommodationList;

class TLargeShopNotice : public QFrame
{
    Q_OBJECT

public:
    explicit TLargeShopNotice(QWidget* iParent);

    // Shows the reason the analysis suggests the overall model, unless there is none or the user closed
    // the notice; hidden without an analysis.
    void ShowFor(const TRVXAccommodationList* iAnalysis);
    // A newly attached analysis shows the notice again.
    void Reopen() { fClosed = false; }

private:
    QLabel* lblLargeShop;
    QToolButton* btnCloseLargeShop;
    bool fClosed = false;
};
