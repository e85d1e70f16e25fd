#pragma once

// The evidence schedule written out for others: CSV, an Excel workbook and a PDF report. Each writes
// the schedule it is given (the window gives the rows it shows) whole or not at all, and throws
// TRVXError naming the file and the reason; a file that was there stays as it was on any failure.

#include "reports/RVXReportData.h"
#include "reports/RVXReportTemplate.h"
#include "schedule/RVXEvidenceSchedule.h"
#include "xlsx/RVXXlsxWriter.h"

#include <QByteArray>
#include <QString>

// The model's CSV text, written as UTF-8.
void WriteScheduleCsv(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName);

// The workbook of one worksheet: one header row (kept in view and heading every printed page), one row
// per entry with real dates, areas, pounds and rates in their formats, a blank row, then the summary (a
// label and its figure a row); it prints landscape on A4, one page wide.
TRVXXlsxWorkbook ScheduleWorkbook(const TRVXEvidenceSchedule& iSchedule);
void WriteScheduleXlsx(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName);

// The landscape report the PDF prints: a heading, a line per entry, the summary beneath.
TRVXReportTemplate ScheduleReportTemplate();
// Its pipelines: "Schedule" (one row: the unit and the summary) and "Entries" (one row per entry).
TRVXReportData ScheduleReportData(const TRVXEvidenceSchedule& iSchedule);
void WriteSchedulePdf(const TRVXEvidenceSchedule& iSchedule, const QString& iFileName);
