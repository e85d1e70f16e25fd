#pragma once

// The database module: one query and one data provider per table of the analysis data module, on a
// Qt SQL connection owned by the host (SQLite or PostgreSQL, one code path). Providers are matched to
// the tables by name ("prAccMaster" feeds cdAccMaster, ...).

#include "data/RVXSqlProvider.h"

#include <QObject>
#include <QSqlDatabase>

#include <map>
#include <memory>

class TdmdADOSWC : public QObject
{
    Q_OBJECT

public:
    // Attaches every query to the connection (none: the providers fail until SetConnection).
    explicit TdmdADOSWC(QObject* AOwner = nullptr, const QSqlDatabase& AnADOConnection = QSqlDatabase());
    ~TdmdADOSWC() override;

    QSqlDatabase Connection() const;
    void SetConnection(const QSqlDatabase& AnADOConnection);

    // The provider of this name, or null.
    TRVXDataProvider* Provider(const QString& iProviderName) const;
    QStringList ProviderNames() const;

    // One analysis the clearing of the master changed: its code and its row version before and after.
    struct TClearedMaster
    {
        QString AnalysisCode;
        QString OldVersion;
        QString NewVersion;
    };
    // Marks every analysis of the tenancy as not the master one, except iExceptAnalysisCode (the one
    // about to be saved as master); each analysis changed gets a new row version, and is listed.
    QList<TClearedMaster> ClearMasterAnalysisForTenancy(const QString& iTenancyCode,
                                                        const QString& iExceptAnalysisCode = QString());

    // The statements of the queries, for a reader of this module.
    static QString EstateDataSelect();

private:
    void CreateProviders();

    QString fConnectionName;
    std::map<QString, std::unique_ptr<TRVXSqlProvider>> fProviders;
};
