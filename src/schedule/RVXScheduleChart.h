#pragma once

// The evidence on a chart: the Zone A rate of each entry that counts against its transaction date, and
// the tone as a level line across the dates.

#include "schedule/RVXEvidenceSchedule.h"

#include <QChartView>

class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class TRVXScheduleChart : public QChartView
{
    Q_OBJECT

public:
    explicit TRVXScheduleChart(QWidget* AOwner = nullptr);

    // Plots the entries of the schedule that count and have a date, in its unit, with its tone.
    void ShowSchedule(const TRVXEvidenceSchedule& iSchedule);

    QScatterSeries* Points() const { return fPoints; }
    QLineSeries* ToneLine() const { return fToneLine; }
    // Entries that count but have no date, and so have no place on the chart.
    int UndatedCount() const { return fUndated; }

private:
    QScatterSeries* fPoints;
    QLineSeries* fToneLine;
    QDateTimeAxis* fDates;
    QValueAxis* fRates;
    int fUndated = 0;
};
