/*
 * Presents the evidence schedule's entries as a flat table of sccColumnCount columns. DisplayValue
 * formats each cell as text in the schedule's current unit, SortValue gives the plain number, date
 * or lower-case text that sorting reads under kScheduleSortRole, and data() adds the tick,
 * alignment, colours and tooltips for each role. Ticking the first column writes through to the
 * schedule with SetIncluded and emits IncludedChanged so the window can redo its summary. The
 * model holds only a reference to the schedule and cannot see it change, so its owner must call
 * Refresh after entries are added or removed and UnitChanged after the unit changes.
 */
#include "schedule/RVXScheduleTableModel.h"

#include "objects/RVXDisplayFormat.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace {

// Rents show with no decimals and the Zone A rates in kRateFormat with two, in the same pattern as
// the area formats below.
const QString kMoneyFormat = QStringLiteral("£###,##0");
const QString kRateFormat = QStringLiteral("£###,##0.00");
// Square feet in whole feet, square metres to the hundredth.
QString AreaFormat(TRVXScheduleUnit iUnit)
{
    return iUnit == TRVXScheduleUnit::SquareMetres ? QStringLiteral("###,##0.00") : QStringLiteral("###,##0");
}

// A row whose basis differs from most, in the warning colour of the calculator's notices.
const QColor kBasisWarning(255, 236, 179);
// The text colour of rows whose Counts() is false, so that they still show in the table but read
// as set aside.
const QColor kErrorText(128, 128, 128);

// Unreadable rows and rows with no basis text pass, so only a readable entry whose Basis is some
// text other than "ok" gets the warning background and tooltip.
bool IsBasisOk(const TRVXScheduleEntry& iEntry)
{
    return !iEntry.IsReadable() || iEntry.Basis.isEmpty() || iEntry.Basis == u"ok";
}

} // namespace

QString ScheduleUnitLabel(TRVXScheduleUnit iUnit)
{
    return iUnit == TRVXScheduleUnit::SquareMetres ? QStringLiteral("m²") : QStringLiteral("sq ft");
}

// Example: File "C:/a/Shop.rvxacc" with Analysis "Shop" or "Shop.rvxacc" gives "Shop.rvxacc"; with
// Analysis "Ground floor" it gives "Shop.rvxacc — Ground floor".
QString ScheduleEntryTitle(const TRVXScheduleEntry& iEntry)
{
    // An analysis described by its file's own name is not named twice.
    const QFileInfo file(iEntry.File);
    if (iEntry.Analysis.isEmpty() || iEntry.Analysis == file.completeBaseName() || iEntry.Analysis == file.fileName())
        return file.fileName();
    return QStringLiteral("%1 — %2").arg(file.fileName(), iEntry.Analysis);
}

TRVXScheduleTableModel::TRVXScheduleTableModel(TRVXEvidenceSchedule& ioSchedule, QObject* AOwner)
    : QAbstractTableModel(AOwner), fSchedule(ioSchedule)
{
}

// A valid parent has no children, which keeps the model a flat table for the views.
int TRVXScheduleTableModel::rowCount(const QModelIndex& iParent) const
{
    return iParent.isValid() ? 0 : static_cast<int>(fSchedule.Entries().size());
}

int TRVXScheduleTableModel::columnCount(const QModelIndex& iParent) const
{
    return iParent.isValid() ? 0 : sccColumnCount;
}

// Unreadable entries show blank figures because they have none to show. Areas pass through AreaIn
// for the schedule's unit on each call, so a unit change alters the text without touching the
// entries. The Zone A rates come from the schedule, not from the entry.
QVariant TRVXScheduleTableModel::DisplayValue(const TRVXScheduleEntry& iEntry, int iColumn) const
{
    const TRVXScheduleUnit unit = fSchedule.Unit();
    const bool readable = iEntry.IsReadable();
    switch (iColumn) {
    case sccFile:
        return ScheduleEntryTitle(iEntry);
    case sccAddress:
        return iEntry.Address;
    case sccTown:
        return iEntry.Town;
    case sccTransactionType:
        return iEntry.TransactionType;
    case sccDate:
        // An entry with no valid date shows an empty cell rather than the text of an invalid date.
        return iEntry.Date.isValid() ? FormatDate(kDateFormNumeric, iEntry.Date) : QString();
    case sccModel:
        return iEntry.Model;
    case sccFloorType:
        return iEntry.FloorType;
    case sccTotalArea:
        return readable ? FormatFloat(AreaFormat(unit), iEntry.AreaIn(unit, iEntry.TotalArea)) : QString();
    case sccItzaOrArea:
        return readable ? FormatFloat(AreaFormat(unit), iEntry.AreaIn(unit, iEntry.ItzaOrArea)) : QString();
    case sccHeadlineRent:
        return readable ? FormatFloat(kMoneyFormat, iEntry.HeadlineRent) : QString();
    case sccNetEffectiveRent:
        return readable ? FormatFloat(kMoneyFormat, iEntry.NetEffectiveRent) : QString();
    case sccZoneARate:
        return readable ? FormatFloat(kRateFormat, fSchedule.ZoneARate(iEntry)) : QString();
    case sccZoneARateNoIncentives:
        return readable ? FormatFloat(kRateFormat, fSchedule.ZoneARateNoIncentives(iEntry)) : QString();
    case sccPattern:
        return iEntry.Pattern;
    case sccBasis:
        return iEntry.Basis;
    case sccError:
        return iEntry.Error;
    default:
        return {};
    }
}

// Numeric columns give doubles so that they sort by value and not as text; every column not listed
// here falls back to the text it displays.
QVariant TRVXScheduleTableModel::SortValue(const TRVXScheduleEntry& iEntry, int iColumn) const
{
    const TRVXScheduleUnit unit = fSchedule.Unit();
    // Unreadable rows sort below every figure.
    const bool readable = iEntry.IsReadable();
    switch (iColumn) {
    case sccDate:
        return iEntry.Date;
    case sccTotalArea:
        return readable ? iEntry.AreaIn(unit, iEntry.TotalArea) : -1.0;
    case sccItzaOrArea:
        return readable ? iEntry.AreaIn(unit, iEntry.ItzaOrArea) : -1.0;
    case sccHeadlineRent:
        return readable ? iEntry.HeadlineRent : -1.0;
    case sccNetEffectiveRent:
        return readable ? iEntry.NetEffectiveRent : -1.0;
    case sccZoneARate:
        return readable ? fSchedule.ZoneARate(iEntry) : -1.0;
    case sccZoneARateNoIncentives:
        return readable ? fSchedule.ZoneARateNoIncentives(iEntry) : -1.0;
    default:
        // Lower-casing makes text columns sort without regard to case; the file column sorts by
        // its shown title.
        return DisplayValue(iEntry, iColumn).toString().toLower();
    }
}

QVariant TRVXScheduleTableModel::data(const QModelIndex& iIndex, int iRole) const
{
    // An index past the current entries gets no data, rather than reading past the end of the
    // schedule's list.
    if (!iIndex.isValid() || iIndex.row() >= rowCount())
        return {};
    const TRVXScheduleEntry& entry = Entry(iIndex.row());
    const int column = iIndex.column();
    switch (iRole) {
    case Qt::DisplayRole:
        return DisplayValue(entry, column);
    case kScheduleSortRole:
        return SortValue(entry, column);
    case Qt::CheckStateRole:
        // Only readable rows carry a check state, so unreadable rows show no tick box; flags()
        // keeps the same rule.
        if (column == sccFile && entry.IsReadable())
            return entry.Included ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // This relies on the enum order: every column from sccTotalArea to
        // sccZoneARateNoIncentives is a figure, so a new column placed in that range would also be
        // right-aligned.
        if (column >= sccTotalArea && column <= sccZoneARateNoIncentives)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (!entry.Counts())
            return QBrush(kErrorText);
        return {};
    case Qt::BackgroundRole:
        if (!IsBasisOk(entry))
            return QBrush(kBasisWarning);
        return {};
    // Only the first matching case gives the tooltip: unreadable, then off-basis, then no rate,
    // and only then the path on the file column.
    case Qt::ToolTipRole:
        if (!entry.IsReadable())
            return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(entry.File), entry.Error);
        if (!IsBasisOk(entry))
            return QStringLiteral("Not on the same basis as most entries: %1").arg(entry.Basis);
        if (!entry.HasRate())
            return QStringLiteral("The analysis has no Zone A rate, so it is not counted.");
        if (column == sccFile)
            return QDir::toNativeSeparators(entry.File);
        return {};
    default:
        return {};
    }
}

bool TRVXScheduleTableModel::setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole)
{
    // The file column's tick is the only editable thing in the table.
    if (!iIndex.isValid() || iIndex.column() != sccFile || iRole != Qt::CheckStateRole)
        return false;
    const int row = iIndex.row();
    if (!Entry(row).IsReadable())
        return false;
    // Any state but Checked, a partial check included, counts as not included.
    const bool included = iValue.value<Qt::CheckState>() == Qt::Checked;
    // An unchanged tick reports success without signals, so the window does not redo its summary
    // for nothing.
    if (included == Entry(row).Included)
        return true;
    fSchedule.SetIncluded(row, included);
    // The whole row is redrawn, not only the tick cell.
    Q_EMIT dataChanged(index(row, 0), index(row, sccColumnCount - 1));
    Q_EMIT IncludedChanged(row);
    return true;
}

Qt::ItemFlags TRVXScheduleTableModel::flags(const QModelIndex& iIndex) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(iIndex);
    // The same condition as the check state in data(), so a box appears only where a state is
    // given.
    if (iIndex.isValid() && iIndex.column() == sccFile && Entry(iIndex.row()).IsReadable())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TRVXScheduleTableModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const
{
    // Vertical headings and roles other than display are left to the base class.
    if (iOrientation != Qt::Horizontal || iRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(iSection, iOrientation, iRole);
    const QString unit = ScheduleUnitLabel(fSchedule.Unit());
    switch (iSection) {
    case sccFile:
        return QStringLiteral("File / Analysis");
    case sccAddress:
        return QStringLiteral("Address");
    case sccTown:
        return QStringLiteral("Town");
    case sccTransactionType:
        return QStringLiteral("Transaction");
    case sccDate:
        return QStringLiteral("Date");
    case sccModel:
        return QStringLiteral("Model");
    case sccFloorType:
        return QStringLiteral("Floor type");
    case sccTotalArea:
        return QStringLiteral("Total area (%1)").arg(unit);
    case sccItzaOrArea:
        return QStringLiteral("ITZA / area (%1)").arg(unit);
    case sccHeadlineRent:
        return QStringLiteral("Headline rent");
    case sccNetEffectiveRent:
        return QStringLiteral("NER");
    case sccZoneARate:
        return QStringLiteral("Zone A (£/%1)").arg(unit);
    case sccZoneARateNoIncentives:
        return QStringLiteral("Zone A without incentives");
    case sccPattern:
        return QStringLiteral("Pattern");
    case sccBasis:
        return QStringLiteral("Basis");
    case sccError:
        return QStringLiteral("Error");
    default:
        return {};
    }
}

// An empty reset makes every view ask for all rows and columns again; selections in the views do
// not survive it.
void TRVXScheduleTableModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// Headings are redone because three of them name the unit; with no rows there is no valid range to
// report as changed.
void TRVXScheduleTableModel::UnitChanged()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, sccColumnCount - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, sccColumnCount - 1));
}
