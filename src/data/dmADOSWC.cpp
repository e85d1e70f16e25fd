// The database module: the queries over the property database's views and their providers.

#include "data/dmADOSWC.h"

#include "data/dmSWCEstateColumns.h"
#include "objects/RVXError.h"
#include "objects/rvxsaveableobject.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A select that does not depend on the parameters' values.
TRVXSqlProvider::TSelectFor Fixed(const QString& iSql, const QStringList& iParams)
{
    return [iSql, iParams](const TRVXDataTable&) { return TRVXSqlSelect{iSql, iParams}; };
}

// The rows of one analysis's child view, in the view's order.
TRVXSqlProvider::TSelectFor ChildRows(const QString& iView, const QString& iOrder, const QString& iCondition = {})
{
    return Fixed(QStringLiteral("SELECT * FROM %1 WHERE AccommodationCode = :AccommodationCode%2%3")
                     .arg(iView, iCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + iCondition,
                          iOrder.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + iOrder),
                 {QStringLiteral("AccommodationCode")});
}

bool ParamIsSet(const TRVXDataTable& iTable, const QString& iName)
{
    return !iTable.Param(iName).toString().isEmpty();
}

// The ground-floor adjustment codes of the adjustment view.
const QString kGroundFloorCodes = QStringLiteral("('A','B','G','H','P')");

} // namespace

TdmdADOSWC::TdmdADOSWC(QObject* AOwner, const QSqlDatabase& AnADOConnection) : QObject(AOwner)
{
    CreateProviders();
    SetConnection(AnADOConnection);
}

TdmdADOSWC::~TdmdADOSWC() = default;

QSqlDatabase TdmdADOSWC::Connection() const
{
    return QSqlDatabase::database(fConnectionName, false);
}

void TdmdADOSWC::SetConnection(const QSqlDatabase& AnADOConnection)
{
    fConnectionName = AnADOConnection.connectionName();
    for (auto& [name, provider] : fProviders)
        provider->SetConnectionName(fConnectionName);
}

TRVXDataProvider* TdmdADOSWC::Provider(const QString& iProviderName) const
{
    const auto found = fProviders.find(iProviderName);
    return found == fProviders.end() ? nullptr : found->second.get();
}

QStringList TdmdADOSWC::ProviderNames() const
{
    QStringList names;
    for (const auto& [name, provider] : fProviders)
        names.append(name);
    return names;
}

QString TdmdADOSWC::EstateDataSelect()
{
    // The town's name, every column of the estate view, every column of the tenancy view; a tenancy
    // column whose name the estate view already has is read under that name with "_1".
    QStringList estate;
    QStringList fields;
    bool inTenancy = false;
    const QList<TRVXColumnDef> columns = EstateDataColumns();
    for (int c = 1; c < columns.size(); ++c) {
        const QString name = columns.at(c).Name;
        if (name == u"EstateCode_1")
            inTenancy = true;
        if (!inTenancy) {
            estate.append(name.toLower());
            fields.append(QStringLiteral("E.") + name);
            continue;
        }
        const QString base = name.endsWith(u"_1") ? name.chopped(2) : name;
        fields.append(base == name || !estate.contains(base.toLower()) ? QStringLiteral("T.") + name
                                                                       : QStringLiteral("T.%1 AS %2").arg(base, name));
    }
    return QStringLiteral("SELECT Tn.Town, %1 FROM Estates_v E, Tenancy_v T, Towns_v Tn WHERE T.TenancyCode = "
                          ":TenancyCode AND E.EstateCode = T.EstateCode AND Tn.TownCode = E.TownCode")
        .arg(fields.join(u", "));
}

void TdmdADOSWC::CreateProviders()
{
    const auto add = [this](const QString& iName, TRVXSqlProvider::TSelectFor iSelect, const QString& iView,
                            const QString& iKey, const QStringList& iReadOnly = {}) {
        auto provider = std::make_unique<TRVXSqlProvider>(fConnectionName, std::move(iSelect), iView, iKey, iReadOnly);
        TRVXSqlProvider* raw = provider.get();
        fProviders[iName] = std::move(provider);
        return raw;
    };

    // A tenancy's transactions, or one transaction when its code is given.
    add(
        QStringLiteral("prAccTransactions"),
        [](const TRVXDataTable& iTable) {
            if (ParamIsSet(iTable, QStringLiteral("TransactionCode")))
                return TRVXSqlSelect{QStringLiteral("SELECT * FROM AccTransactions_v WHERE TransactionCode = "
                                                    ":TransactionCode ORDER BY EventDate DESC"),
                                     {QStringLiteral("TransactionCode")}};
            return TRVXSqlSelect{
                QStringLiteral(
                    "SELECT * FROM AccTransactions_v WHERE TenancyCode = :TenancyCode ORDER BY EventDate DESC"),
                {QStringLiteral("TenancyCode")}};
        },
        QStringLiteral("AccTransactions_v"), QStringLiteral("TransactionCode"));

    // One analysis by its code, or every analysis of a transaction; the agents' names come from the
    // company view.
    const QString analyses = QStringLiteral(
        "SELECT A.*, L.CompanyName AS LandlordAgentName, T.CompanyName AS TenantAgentName FROM AccMaster_v A "
        "LEFT OUTER JOIN Company_v L ON A.LandlordAgentCode = L.CompanyCode "
        "LEFT OUTER JOIN Company_v T ON A.TenantAgentCode = T.CompanyCode WHERE %1 "
        "ORDER BY A.AccommodationDate DESC, A.AccommodationCode");
    add(QStringLiteral("prAccMaster"),
        [analyses](const TRVXDataTable& iTable) {
            if (!ParamIsSet(iTable, QStringLiteral("AccomodationCode")) &&
                ParamIsSet(iTable, QStringLiteral("TransactionCode")))
                return TRVXSqlSelect{analyses.arg(QStringLiteral("A.TransactionCode = :TransactionCode")),
                                     {QStringLiteral("TransactionCode")}};
            return TRVXSqlSelect{analyses.arg(QStringLiteral("A.AccommodationCode = :AccomodationCode")),
                                 {QStringLiteral("AccomodationCode")}};
        },
        QStringLiteral("AccMaster_v"), QStringLiteral("AccommodationCode"),
        {QStringLiteral("LandlordAgentName"), QStringLiteral("TenantAgentName")});

    add(QStringLiteral("prZones"), ChildRows(QStringLiteral("AccZones_v"), QStringLiteral("ZoneIndex, ZoneName")),
        QStringLiteral("AccZones_v"), QStringLiteral("ZoneCode"));
    add(QStringLiteral("prAncillary"),
        ChildRows(QStringLiteral("AccAncillary_v"), QStringLiteral("AncillaryIndex, AncillaryName")),
        QStringLiteral("AccAncillary_v"), QStringLiteral("AncillaryCode"));
    add(QStringLiteral("prSpec"),
        ChildRows(QStringLiteral("AccSpecifications_v"), QStringLiteral("SortIndex, Specification")),
        QStringLiteral("AccSpecifications_v"), QStringLiteral("SpecCode"));
    // At most 100 other-income rows an analysis: the reader stops there.
    // Other income and the adjustments come in the order they were written (the views keep no position).
    add(QStringLiteral("prMisc"), ChildRows(QStringLiteral("AccMisc_v"), QString()), QStringLiteral("AccMisc_v"),
        QStringLiteral("AccMiscCode"))
        ->SetRowLimit(100);
    add(QStringLiteral("prGFDis"),
        ChildRows(QStringLiteral("AccDisab_v"), QString(), QStringLiteral("DisabilityType IN ") + kGroundFloorCodes),
        QStringLiteral("AccDisab_v"), QStringLiteral("DisabilityCode"));
    add(QStringLiteral("prOtherDis"),
        ChildRows(QStringLiteral("AccDisab_v"), QString(),
                  QStringLiteral("DisabilityType NOT IN ") + kGroundFloorCodes),
        QStringLiteral("AccDisab_v"), QStringLiteral("DisabilityCode"));

    add(QStringLiteral("prEvents"),
        Fixed(QStringLiteral("SELECT * FROM Events_v WHERE TenancyCode = :TenancyCode ORDER BY EventDate, EventCode"),
              {QStringLiteral("TenancyCode")}),
        QStringLiteral("Events_v"), QStringLiteral("EventCode"));
    add(QStringLiteral("prEstateData"), Fixed(EstateDataSelect(), {QStringLiteral("TenancyCode")}), QString(),
        QString());
    add(QStringLiteral("prCompanyName"),
        Fixed(QStringLiteral("SELECT CompanyName FROM Company_v WHERE CompanyCode = :CompanyCode"),
              {QStringLiteral("CompanyCode")}),
        QString(), QString());
    add(QStringLiteral("prMasterAnalysis"),
        Fixed(QStringLiteral("SELECT AccommodationCode FROM AccMaster_v WHERE TransactionCode IN (SELECT "
                             "TransactionCode FROM AccTransactions_v AccT WHERE AccT.TenancyCode = :TenancyCode) AND "
                             "MasterAnalysis = 'T'"),
              {QStringLiteral("TenancyCode")}),
        QString(), QString());
}

QList<TdmdADOSWC::TClearedMaster> TdmdADOSWC::ClearMasterAnalysisForTenancy(const QString& iTenancyCode,
                                                                            const QString& iExceptAnalysisCode)
{
    QSqlDatabase db = Connection();
    if (!db.isValid() || (!db.isOpen() && !db.open()))
        throw TRVXError(QStringLiteral("The database cannot be opened: %1").arg(db.lastError().text()));
    const QString version = TRVXSqlProvider::RowVersionColumn();
    const bool versioned = TRVXSqlProvider::HasRowVersion(db, QStringLiteral("AccMaster_v"));
    const QString tenancyAnalyses =
        QStringLiteral(
            "TransactionCode IN (SELECT TransactionCode FROM AccTransactions_v AccT WHERE AccT.TenancyCode = "
            ":TenancyCode) AND MasterAnalysis = 'T'%1")
            .arg(iExceptAnalysisCode.isEmpty() ? QString() : QStringLiteral(" AND AccommodationCode <> :Except"));
    const auto bindCodes = [&](QSqlQuery& ioQuery) {
        ioQuery.bindValue(QStringLiteral(":TenancyCode"), iTenancyCode);
        if (!iExceptAnalysisCode.isEmpty())
            ioQuery.bindValue(QStringLiteral(":Except"), iExceptAnalysisCode);
    };
    QList<TClearedMaster> cleared;
    if (!versioned) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE AccMaster_v SET MasterAnalysis = 'F' WHERE ") + tenancyAnalyses);
        bindCodes(query);
        if (!query.exec())
            throw TRVXError(QStringLiteral("Clearing the master analysis: %1").arg(query.lastError().text().trimmed()));
        return cleared;
    }
    // Each master found is cleared only while it has the version it was found with, and gets a new one.
    QSqlQuery masters(db);
    masters.prepare(QStringLiteral("SELECT AccommodationCode, %1 FROM AccMaster_v WHERE ").arg(version) +
                    tenancyAnalyses);
    bindCodes(masters);
    if (!masters.exec())
        throw TRVXError(QStringLiteral("Clearing the master analysis: %1").arg(masters.lastError().text().trimmed()));
    while (masters.next())
        cleared.append({masters.value(0).toString(), masters.value(1).toString(), MakeTimeStampedID(8)});
    auto* provider = static_cast<TRVXSqlProvider*>(Provider(QStringLiteral("prAccMaster")));
    for (const TClearedMaster& entry : std::as_const(cleared)) {
        QSqlQuery clear(db);
        clear.prepare(QStringLiteral("UPDATE AccMaster_v SET MasterAnalysis = 'F', %1 = ? WHERE AccommodationCode = ? "
                                     "AND (%1 = ? OR %1 IS NULL)")
                          .arg(version));
        clear.addBindValue(entry.NewVersion);
        clear.addBindValue(entry.AnalysisCode);
        clear.addBindValue(entry.OldVersion);
        if (!clear.exec())
            throw TRVXError(QStringLiteral("Clearing the master analysis: %1").arg(clear.lastError().text().trimmed()));
        provider->NoteRowVersion(entry.AnalysisCode, entry.NewVersion);
    }
    return cleared;
}
