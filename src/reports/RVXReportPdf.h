#pragma once

// Reports as PDF files: A4 pages painted by the report painter, fonts embedded as subsets, and the
// document information a PDF reader shows (title, subject, author, creator).

#include "reports/RVXReportPages.h"

#include <QByteArray>
#include <QString>

struct TRVXPdfInfo
{
    QString Title = QStringLiteral("Shopwise Analysis");
    QString Subject = QStringLiteral("Analysis");
    QString Author = QStringLiteral("RVX Shopwise");
    QString Creator = QStringLiteral("RVX Shopwise");
};

// The PDF file's bytes; throws TRVXError when the document cannot be made.
QByteArray ReportPdfBytes(const TRVXReportPages& iPages, const TRVXPdfInfo& iInfo = {});

// Writes the PDF file whole or not at all: a file that was there stays untouched on any failure.
// Throws TRVXError naming the file and the reason.
void WriteReportPdf(const TRVXReportPages& iPages, const QString& iFileName, const TRVXPdfInfo& iInfo = {});
