#pragma once

// The sensitivity strip under the calculator's totals: the Zone A rate (or the overall rate) re-solved
// with one assumption changed at a time. Re-solving six times takes a while on a large analysis, so after
// a change the strip asks to be shown again once the typing pauses, not at every keystroke.

#include <QFrame>
#include <QList>

class QGridLayout;
class QLabel;
class QTimer;
class TRVXAccommodationList;

class TSensitivityStrip : public QFrame
{
    Q_OBJECT

public:
    explicit TSensitivityStrip(QWidget* iParent);

    // Shows the re-solved rates of the analysis, titled for its model; hidden without an analysis.
    void ShowFor(const TRVXAccommodationList* iAnalysis, bool iZoned);
    // The analysis changed: Due follows once the changes pause.
    void FollowSoon();
    // How the strip names a change the sensitivity rows make to the analysis, by the value it tries
    // ("Rent free 5 months", "Amortised over 48 months").
    static QString Caption(const QString& iChange, const TRVXAccommodationList& iAnalysis);

Q_SIGNALS:
    // The changes have paused: time to show the strip again.
    void Due();

private:
    QLabel* lblSensitivityTitle;
    QGridLayout* fGrid;
    QList<QLabel*> fLabels;
    QTimer* fFollowTimer;
};
