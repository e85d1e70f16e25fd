#pragma once

// The rows of the evidence schedule the user asked to see: one town, a date range, one model. A row
// with an error stays in view whatever the filters, so that an unreadable file is never out of sight.

#include "schedule/RVXScheduleEntry.h"

#include <QDate>
#include <QSortFilterProxyModel>

class TRVXScheduleTableModel;

class TRVXScheduleFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TRVXScheduleFilterModel(QObject* AOwner = nullptr);

    // An empty town or model shows all; a null date leaves that end of the range open.
    void SetTown(const QString& iTown);
    void SetModel(const QString& iModel);
    void SetDateRange(QDate iFrom, QDate iTo);
    QString Town() const { return fTown; }
    QString Model() const { return fModel; }
    bool FiltersSet() const;

    // Whether the filters let the entry through; an entry without a date is left out by a date range.
    bool Accepts(const TRVXScheduleEntry& iEntry) const;

protected:
    bool filterAcceptsRow(int iSourceRow, const QModelIndex& iSourceParent) const override;

private:
    QString fTown;
    QString fModel;
    QDate fFrom;
    QDate fTo;
};
