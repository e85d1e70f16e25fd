/*
 * Hides the schedule table's rows that fail the town, model and date filters, reading each row's
 * entry from the source table model, and sorts on the table's sort role without regard to case.
 * Each setter stores its value and re-runs the filter at once.
 */
#include "schedule/RVXScheduleFilterModel.h"

#include "schedule/RVXScheduleTableModel.h"

TRVXScheduleFilterModel::TRVXScheduleFilterModel(QObject* AOwner) : QSortFilterProxyModel(AOwner)
{
    setSortRole(kScheduleSortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void TRVXScheduleFilterModel::SetTown(const QString& iTown)
{
    fTown = iTown;
    invalidateFilter();
}

void TRVXScheduleFilterModel::SetModel(const QString& iModel)
{
    fModel = iModel;
    invalidateFilter();
}

void TRVXScheduleFilterModel::SetDateRange(QDate iFrom, QDate iTo)
{
    fFrom = iFrom;
    fTo = iTo;
    invalidateFilter();
}

bool TRVXScheduleFilterModel::FiltersSet() const
{
    return !fTown.isEmpty() || !fModel.isEmpty() || fFrom.isValid() || fTo.isValid();
}

bool TRVXScheduleFilterModel::Accepts(const TRVXScheduleEntry& iEntry) const
{
    // Checked before any filter, so an unreadable row passes even when its empty town or date
    // would fail.
    if (!iEntry.IsReadable())
        return true;
    if (!fTown.isEmpty() && iEntry.Town.compare(fTown, Qt::CaseInsensitive) != 0)
        return false;
    // The model must match exactly, case included, unlike the town.
    if (!fModel.isEmpty() && iEntry.Model != fModel)
        return false;
    // With either end of the range set, an undated entry is dropped.
    if ((fFrom.isValid() || fTo.isValid()) && !iEntry.Date.isValid())
        return false;
    if (fFrom.isValid() && iEntry.Date < fFrom)
        return false;
    if (fTo.isValid() && iEntry.Date > fTo)
        return false;
    return true;
}

bool TRVXScheduleFilterModel::filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const
{
    // Only top-level rows are accepted.
    if (iSourceParent.isValid())
        return false;
    const auto* table = qobject_cast<const TRVXScheduleTableModel*>(sourceModel());
    // With any source other than the schedule table, every row passes.
    return table == nullptr || Accepts(table->Entry(iSourceRow));
}
