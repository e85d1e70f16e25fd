#pragma once

// The evidence schedule as a table for the screen: one row per entry, the tick that counts it, its
// figures in the schedule's unit, its basis and its error. The window owns the schedule; the table
// only shows and ticks it.

#include "schedule/RVXEvidenceSchedule.h"

#include <QAbstractTableModel>

enum TRVXScheduleColumn
{
    sccFile, // the tick, the file's name and the analysis
    sccAddress,
    sccTown,
    sccTransactionType,
    sccDate,
    sccModel,
    sccFloorType,
    sccTotalArea,
    sccItzaOrArea,
    sccHeadlineRent,
    sccNetEffectiveRent,
    sccZoneARate,
    sccZoneARateNoIncentives,
    sccPattern,
    sccBasis,
    sccError,
    sccColumnCount
};

// The role that sorts: the plain value of a cell (a number, a date or a text).
inline constexpr int kScheduleSortRole = Qt::UserRole;

class TRVXScheduleTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TRVXScheduleTableModel(TRVXEvidenceSchedule& ioSchedule, QObject* AOwner = nullptr);

    int rowCount(const QModelIndex& iParent = {}) const override;
    int columnCount(const QModelIndex& iParent = {}) const override;
    QVariant data(const QModelIndex& iIndex, int iRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& iIndex) const override;
    QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole = Qt::DisplayRole) const override;

    const TRVXEvidenceSchedule& Schedule() const { return fSchedule; }
    const TRVXScheduleEntry& Entry(int iRow) const { return fSchedule.Entries().at(iRow); }
    // Shows the schedule again after its entries changed (added, removed, read from a file).
    void Refresh();
    // Shows the figures and headings again after the unit changed.
    void UnitChanged();

Q_SIGNALS:
    // The user ticked or unticked a row.
    void IncludedChanged(int iRow);

private:
    QVariant DisplayValue(const TRVXScheduleEntry& iEntry, int iColumn) const;
    QVariant SortValue(const TRVXScheduleEntry& iEntry, int iColumn) const;

    TRVXEvidenceSchedule& fSchedule;
};

// The unit as a heading shows it: "sq ft" or "m²".
QString ScheduleUnitLabel(TRVXScheduleUnit iUnit);
// An entry's file and analysis as the table's first column shows them.
QString ScheduleEntryTitle(const TRVXScheduleEntry& iEntry);
