/*
 * Builds and reads the data a report prints: each pipeline is a named copy of one table's columns
 * and filtered rows, found by name without regard to case. Value resolves the pipeline, then the
 * row, then the column, and gives an empty QVariant when any is absent, so the typed readers turn
 * an absent value into 0, empty text or false.
 */
#include "reports/RVXReportData.h"

#include "analytics/RVXNetEffectiveRent.h"
#include "data/dmSWC.h"

int TRVXReportPipeline::ColumnIndex(const QString& iColumn) const
{
    // A linear scan where the first matching column wins, so a duplicate name is never reached.
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).Name.compare(iColumn, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TRVXReportPipeline::ColumnNames() const
{
    QStringList names;
    for (const TRVXColumnDef& column : Columns)
        names.append(column.Name);
    return names;
}

void TRVXReportData::Add(TRVXReportPipeline iPipeline)
{
    fPipelines.append(std::move(iPipeline));
}

const TRVXReportPipeline* TRVXReportData::Pipeline(const QString& iName) const
{
    // When two pipelines share a name apart from case, the one added first is returned.
    for (const TRVXReportPipeline& pipeline : fPipelines)
        if (pipeline.Name.compare(iName, Qt::CaseInsensitive) == 0)
            return &pipeline;
    return nullptr;
}

QVariant TRVXReportData::Value(const QString& iPipeline, const QString& iColumn, int iRow) const
{
    const TRVXReportPipeline* pipeline = Pipeline(iPipeline);
    if (!pipeline || iRow < 0 || iRow >= pipeline->Rows.size())
        return {};
    const int column = pipeline->ColumnIndex(iColumn);
    // QVariantList::value also gives an empty QVariant for a row shorter than the column list.
    return column < 0 ? QVariant() : pipeline->Rows.at(iRow).value(column);
}

double TRVXReportData::AsFloat(const QString& iPipeline, const QString& iColumn, int iRow) const
{
    return Value(iPipeline, iColumn, iRow).toDouble();
}

QString TRVXReportData::AsText(const QString& iPipeline, const QString& iColumn, int iRow) const
{
    return Value(iPipeline, iColumn, iRow).toString();
}

bool TRVXReportData::AsBoolean(const QString& iPipeline, const QString& iColumn, int iRow) const
{
    const QString text = AsText(iPipeline, iColumn, iRow);
    // Only a first character of T, t, Y or y counts as true: "Yes" is true, while "1" and "" are
    // false.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
}

int TRVXReportData::RowCount(const QString& iPipeline) const
{
    const TRVXReportPipeline* pipeline = Pipeline(iPipeline);
    return pipeline ? static_cast<int>(pipeline->Rows.size()) : 0;
}

TRVXReportPipeline PipelineFromTable(const QString& iName, const TRVXDataTable& iTable)
{
    return {iName, iTable.Columns(), iTable.VisibleRows()};
}

TRVXReportData ReportDataFromModule(TdmdSWC& ioModule)
{
    TRVXReportData data;
    for (const TSWCTableRole& role : ioModule.ReportPipelines())
        data.Add(PipelineFromTable(role.Name, *role.Table));
    return data;
}

TRVXReportPipeline DiscountedRentPipeline(const TRVXAccommodationList& iAnalysis, double iRatePercent)
{
    // The rate arrives in percent and is passed on as a fraction, so 5 becomes 0.05.
    const double discounted = DiscountedNetEffectiveRent(iAnalysis, iRatePercent / 100);
    return {kDiscountedRentPipeline,
            {FloatColumn(QStringLiteral("DiscountRate")), FloatColumn(QStringLiteral("StraightLineNER")),
             FloatColumn(QStringLiteral("DiscountedNER")), FloatColumn(QStringLiteral("ZoneARateDiscounted"))},
            {{iRatePercent, StraightLineNetEffectiveRent(iAnalysis), discounted,
              ZoneARateForNetEffectiveRent(iAnalysis, discounted)}}};
}
