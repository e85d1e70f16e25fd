#pragma once

#include <QDateTime>

// A date-time as a day count from 30 December 1899; the fraction is the time of day.
using TDateTime = double;

TDateTime DateTimeToDayCount(const QDateTime& iDateTime);
TDateTime DateToDayCount(QDate iDate);
QDateTime DayCountToDateTime(TDateTime iDayCount);
QDate DayCountToDate(TDateTime iDayCount);
