#pragma once

// What a report reads: named pipelines, each the rows of one table as they stood when the report was
// prepared. Reading them never moves the tables the data module keeps.

#include "data/RVXDataTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TdmdSWC;
class TRVXAccommodationList;

struct TRVXReportPipeline
{
    QString Name;
    QList<TRVXColumnDef> Columns;
    QList<QVariantList> Rows;

    // Position of a column, compared without regard to case; -1 when absent.
    int ColumnIndex(const QString& iColumn) const;
    QStringList ColumnNames() const;
};

class TRVXReportData
{
public:
    void Add(TRVXReportPipeline iPipeline);
    // The pipeline of that name, compared without regard to case; null when absent.
    const TRVXReportPipeline* Pipeline(const QString& iName) const;
    const QList<TRVXReportPipeline>& Pipelines() const { return fPipelines; }

    // A value of a row; an empty QVariant for an absent pipeline, column or row.
    QVariant Value(const QString& iPipeline, const QString& iColumn, int iRow = 0) const;
    double AsFloat(const QString& iPipeline, const QString& iColumn, int iRow = 0) const;
    QString AsText(const QString& iPipeline, const QString& iColumn, int iRow = 0) const;
    bool AsBoolean(const QString& iPipeline, const QString& iColumn, int iRow = 0) const;
    int RowCount(const QString& iPipeline) const;

private:
    QList<TRVXReportPipeline> fPipelines;
};

// The rows of one table that its filter lets through; the table's current row is kept.
TRVXReportPipeline PipelineFromTable(const QString& iName, const TRVXDataTable& iTable);

// The report pipelines of the analysis data module ("KeyData", "Zones", ... "Specifications").
TRVXReportData ReportDataFromModule(TdmdSWC& ioModule);

// The name of the pipeline with the net effective rents, which reports print when it is there.
inline const QString kDiscountedRentPipeline = QStringLiteral("DiscountedNER");
// One row: the discount rate in percent ("DiscountRate"), the straight-line and discounted net
// effective rents ("StraightLineNER", "DiscountedNER") and the Zone A rate the discounted one implies
// ("ZoneARateDiscounted").
TRVXReportPipeline DiscountedRentPipeline(const TRVXAccommodationList& iAnalysis, double iRatePercent);
