#include "schedule/RVXScheduleChart.h"

#include "schedule/RVXScheduleTableModel.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds since the epoch at noon of the day, as the date axis counts.
double ChartTime(QDate iDate)
{
    return static_cast<double>(QDateTime(iDate, QTime(12, 0)).toMSecsSinceEpoch());
}

} // namespace

TRVXScheduleChart::TRVXScheduleChart(QWidget* AOwner) : QChartView(AOwner)
{
    setObjectName(QStringLiteral("chtSchedule"));
    setRenderHint(QPainter::Antialiasing);
    // The view's own chart: one set in its place would leave the view's first chart to nobody.
    QChart* chart = this->chart();
    chart->setObjectName(QStringLiteral("chartSchedule"));
    chart->legend()->setAlignment(Qt::AlignBottom);

    fPoints = new QScatterSeries(chart);
    fPoints->setObjectName(QStringLiteral("serEvidence"));
    fPoints->setName(QStringLiteral("Zone A rate"));
    fPoints->setMarkerSize(11);
    fPoints->setColor(QColor(37, 86, 150));
    fPoints->setBorderColor(QColor(255, 255, 255));

    fToneLine = new QLineSeries(chart);
    fToneLine->setObjectName(QStringLiteral("serTone"));
    fToneLine->setName(QStringLiteral("Tone"));
    QPen tonePen(QColor(200, 90, 30));
    tonePen.setWidthF(2);
    tonePen.setStyle(Qt::DashLine);
    fToneLine->setPen(tonePen);

    chart->addSeries(fPoints);
    chart->addSeries(fToneLine);

    fDates = new QDateTimeAxis(chart);
    fDates->setFormat(QStringLiteral("MMM yyyy"));
    fDates->setTitleText(QStringLiteral("Transaction date"));
    fRates = new QValueAxis(chart);
    // The axis formats its labels with printf, which knows no "£": the pounds are in the axis title.
    fRates->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(fDates, Qt::AlignBottom);
    chart->addAxis(fRates, Qt::AlignLeft);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(fPoints), static_cast<QAbstractSeries*>(fToneLine)}) {
        series->attachAxis(fDates);
        series->attachAxis(fRates);
    }
    ShowSchedule(TRVXEvidenceSchedule());
}

void TRVXScheduleChart::ShowSchedule(const TRVXEvidenceSchedule& iSchedule)
{
    QList<QPointF> points;
    fUndated = 0;
    for (const TRVXScheduleEntry& entry : iSchedule.Entries()) {
        if (!entry.Counts())
            continue;
        if (!entry.Date.isValid()) {
            ++fUndated;
            continue;
        }
        points.append(QPointF(ChartTime(entry.Date), iSchedule.ZoneARate(entry)));
    }
    fPoints->replace(points);

    const TRVXScheduleSummary summary = iSchedule.Summary();
    const QString unit = ScheduleUnitLabel(iSchedule.Unit());
    fRates->setTitleText(QStringLiteral("Zone A rate (£ per %1)").arg(unit));

    // The dates span the points with a month either side; without points, the last twelve months.
    QDate first = QDate::currentDate().addYears(-1);
    QDate last = QDate::currentDate();
    if (!points.isEmpty()) {
        const auto [low, high] = std::minmax_element(points.cbegin(), points.cend(),
                                                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        first = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(low->x())).date().addMonths(-1);
        last = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(high->x())).date().addMonths(1);
    }
    fDates->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    fDates->setTickCount(std::clamp(static_cast<int>(first.daysTo(last) / 60) + 1, 3, 9));

    if (summary.Count > 0)
        fToneLine->replace({QPointF(ChartTime(first), summary.Tone), QPointF(ChartTime(last), summary.Tone)});
    else
        fToneLine->clear();
    fToneLine->setName(summary.Count > 0 ? QStringLiteral("Tone £%1").arg(summary.Tone, 0, 'f', 2)
                                         : QStringLiteral("Tone"));

    // The rates from nought (or below the lowest) to a round figure above the highest and the tone.
    double top = summary.Count > 0 ? std::max(summary.Max, summary.Tone) : 10;
    double bottom = summary.Count > 0 ? std::min(summary.Min, summary.Tone) : 0;
    bottom = bottom >= 0 ? 0 : bottom;
    const double span = std::max(top - bottom, 1.0);
    const double step = std::pow(10, std::floor(std::log10(span)));
    top = std::ceil((top + span * 0.1) / step) * step;
    fRates->setRange(bottom, top);
    fRates->applyNiceNumbers();

    chart()->setTitle(fUndated > 0 ? QStringLiteral("%1 without a date not shown").arg(fUndated) : QString());
}
