// The host's commands: seed, list, import and export.

#include "HostCommands.h"

#include "analysis/RVXAccTransaction.h"
#include "data/dmSWC.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectCopier.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "objects/rvxsaveableobject.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Database text as a terminal should show it: control characters (an escape sequence, a line break)
// written as \xNN instead of acting on the terminal.
QString Printable(const QString& iText)
{
    // Builds the result one character at a time. Reserving the input's length covers text with no
    // control characters, and each control character grows the result by three. For example, a
    // character of code 10 comes out as \x0a: the field width of 2 with the fill '0' pads a single
    // hex digit. Only characters of category Other_Control are rewritten; all others pass through
    // unchanged.
    QString shown;
    shown.reserve(iText.size());
    for (const QChar c : iText) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(static_cast<int>(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void PrintError(const QString& iMessage)
{
    // Every message goes to stderr with the tool's name in front, so it stays apart from the
    // listing or JSON written to stdout.
    std::fprintf(stderr, "shopwise-host: %s\n", qPrintable(iMessage));
}

// The value after an option ("--tenancy CODE"), removed from ioArgs with it; empty when absent.
QString TakeOption(QStringList& ioArgs, const QString& iOption)
{
    // Only the first occurrence of the option is taken. When the option is the last word, so that
    // no value follows, ioArgs is left as it was and the result is empty; the command checks in
    // RunHostCommand then refuse the command, because the tenancy is empty.
    const qsizetype at = ioArgs.indexOf(iOption);
    if (at < 0 || at + 1 >= ioArgs.size())
        return QString();
    const QString value = ioArgs.at(at + 1);
    // The option and its value are removed together, so that the caller can count the remaining
    // positional words exactly.
    ioArgs.remove(at, 2);
    return value;
}

} // namespace

// Builds a single statement. The LEFT OUTER JOINs keep tenancies that have no estate, town or
// master analysis. The master is the smallest AccommodationCode among the analyses marked 'T' in
// any of the tenancy's transactions. A search adds bound LIKE conditions, and a count adds
// LIMIT/OFFSET.
QList<TTenancyLine> ReadTenancies(QSqlDatabase& ioDatabase, const QString& iSearch, int iFirst, int iCount)
{
    // The masters joined once for all tenancies (a subquery per tenancy costs a scan each).
    QString sql =
        QStringLiteral("SELECT T.TenancyCode, T.EstateCode, T.UnitName, E.Address1, Tn.Town, T.TenantName, M.Master "
                       "FROM Tenancy_v T LEFT OUTER JOIN Estates_v E ON E.Estatecode = T.EstateCode "
                       "LEFT OUTER JOIN Towns_v Tn ON Tn.TownCode = E.TownCode "
                       "LEFT OUTER JOIN (SELECT X.TenancyCode, MIN(A.AccommodationCode) AS Master FROM AccMaster_v A "
                       "JOIN AccTransactions_v X ON A.TransactionCode = X.TransactionCode WHERE A.MasterAnalysis = 'T' "
                       "GROUP BY X.TenancyCode) M ON M.TenancyCode = T.TenancyCode");
    QVariantList values;
    // A search that is blank or only whitespace adds no WHERE clause, so every tenancy is listed.
    if (!iSearch.trimmed().isEmpty()) {
        // the words typed are matched as they are: "%" and "_" are no wildcards
        QString term = iSearch.trimmed().toLower();
        // '!' is the escape character, so it is doubled first; otherwise the escapes added for '%'
        // and '_' would be escaped again. For example, "50%_a!" becomes "50!!"-free "50%_a!!",
        // then "50!%_a!!", then "50!%!_a!!".
        term.replace(u'!', QStringLiteral("!!"))
            .replace(u'%', QStringLiteral("!%"))
            .replace(u'_', QStringLiteral("!_"));
        QStringList conditions;
        // Each of the six columns gets its own placeholder and the same bound pattern, so values
        // holds six copies in the order of the placeholders. Lowering both the column and the term
        // makes the match ignore case.
        for (const char* column :
             {"T.TenancyCode", "T.EstateCode", "T.UnitName", "E.Address1", "Tn.Town", "T.TenantName"}) {
            conditions.append(QStringLiteral("LOWER(%1) LIKE ? ESCAPE '!'").arg(QLatin1String(column)));
            values.append(u'%' + term + u'%');
        }
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
    }
    // The tenancy code comes last and breaks ties between equal estate and print order, so that
    // successive pages read with LIMIT/OFFSET follow one fixed order.
    sql += QStringLiteral(" ORDER BY T.EstateCode, T.PrintOrder, T.TenancyCode");
    // With a count of zero or less, every row is read and iFirst is ignored. A negative iFirst is
    // treated as 0. For example, iFirst 50 and iCount 51 give " LIMIT 51 OFFSET 50". Only integers
    // are placed in the text; the search itself is always bound.
    if (iCount > 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(iCount).arg(std::max(iFirst, 0));
    QSqlQuery query(ioDatabase);
    // The rows are read once and in order, so no scrollable result is needed.
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    // If prepare fails, the failure shows up here, because exec then fails with the driver's
    // message.
    if (!query.exec())
        throw TRVXError(QStringLiteral("Listing the tenancies: %1").arg(query.lastError().text().trimmed()));
    QList<TTenancyLine> lines;
    while (query.next()) {
        // The field order follows the SELECT list. NULLs from the outer joins become empty
        // strings, so a tenancy with no master gets an empty MasterAnalysis.
        lines.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                      query.value(6).toString()});
    }
    return lines;
}

bool TenancyExists(QSqlDatabase& ioDatabase, const QString& iTenancyCode)
{
    QSqlQuery query(ioDatabase);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM Tenancy_v WHERE TenancyCode = ?"));
    query.addBindValue(iTenancyCode);
    // COUNT(*) returns one row. The check on next() guards against a driver that returns none.
    if (!query.exec() || !query.next())
        throw TRVXError(
            QStringLiteral("Looking for the tenancy %1: %2").arg(iTenancyCode, query.lastError().text().trimmed()));
    return query.value(0).toInt() > 0;
}

namespace {

int ListTenancies(THostSession& ioSession, bool iJson)
{
    // Reads every tenancy, with no search and no paging.
    const QList<TTenancyLine> lines = ReadTenancies(ioSession.Database());
    if (iJson) {
        QJsonArray array;
        for (const TTenancyLine& line : lines) {
            QJsonObject object;
            object.insert(QStringLiteral("TenancyCode"), line.TenancyCode);
            object.insert(QStringLiteral("EstateCode"), line.EstateCode);
            object.insert(QStringLiteral("UnitName"), line.UnitName);
            object.insert(QStringLiteral("Address"), line.Address);
            object.insert(QStringLiteral("Town"), line.Town);
            object.insert(QStringLiteral("Tenant"), line.Tenant);
            // A missing master is written as JSON null rather than as an empty string.
            object.insert(QStringLiteral("MasterAnalysis"),
                          line.MasterAnalysis.isEmpty() ? QJsonValue() : QJsonValue(line.MasterAnalysis));
            array.append(object);
        }
        std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }
    // The estate code is read but not printed. The widths are minimums only: a longer value is not
    // cut and pushes the rest of its line to the right.
    std::printf("%-15s %-20s %-30s %-15s %-30s %s\n", "Tenancy", "Unit", "Address", "Town", "Tenant", "Master");
    for (const TTenancyLine& line : lines) {
        // Each text taken from the database goes through Printable before it reaches the terminal.
        // "-" marks a tenancy with no master.
        std::printf("%-15s %-20s %-30s %-15s %-30s %s\n", qPrintable(Printable(line.TenancyCode)),
                    qPrintable(Printable(line.UnitName)), qPrintable(Printable(line.Address)),
                    qPrintable(Printable(line.Town)), qPrintable(Printable(line.Tenant)),
                    qPrintable(line.MasterAnalysis.isEmpty() ? QStringLiteral("-") : Printable(line.MasterAnalysis)));
    }
    return 0;
}

// Opens the tenancy in a database-mode module; throws when there is no such tenancy.
void OpenTenancy(TdmdSWC& ioModule, const QString& iTenancyCode)
{
    ioModule.MoveToTenancyRecord(iTenancyCode, true);
    // An empty estate dataset after the move is the only sign that the code matched no tenancy.
    if (ioModule.cdEstateData.IsEmpty())
        throw TRVXError(QStringLiteral("There is no tenancy \"%1\" in the database.").arg(iTenancyCode));
}

int ImportFile(THostSession& ioSession, const QString& iFile, const QString& iTenancyCode, bool iLenient)
{
    // This load only checks that the file holds an object. ImportAnalysisFile loads the file again
    // for the actual import.
    std::unique_ptr<TRVXSaveableObject> root = TRVXObjectLoader::LoadObject(iFile);
    if (!root)
        throw TRVXError(QStringLiteral("%1 holds no analysis.").arg(iFile));
    // The completeness check runs after a successful load. Without --lenient the command stops
    // with status 1 before the database is touched; with it, the problem is only reported as a
    // warning.
    if (!ObjectFileIsComplete(iFile)) {
        const QString why = QStringLiteral("%1 looks incomplete: it does not end with the FileCreated= line every "
                                           "save writes, so it may have been cut off or damaged")
                                .arg(iFile);
        if (!iLenient) {
            PrintError(why + QStringLiteral(" (--lenient imports what it holds)"));
            return 1;
        }
        PrintError(QStringLiteral("warning: ") + why);
    }

    // The module works on the session's own connection and is destroyed when this function
    // returns.
    TdmdSWC module(nullptr, ioSession.Database());
    OpenTenancy(module, iTenancyCode);
    // Prints the code that the database holds for the imported master analysis.
    std::printf("%s\n", qPrintable(ImportAnalysisFile(module, iFile)));
    return 0;
}

int ExportMaster(THostSession& ioSession, const QString& iTenancyCode, const QString& iOutFile)
{
    TdmdSWC module(nullptr, ioSession.Database());
    module.MoveToTenancyRecord(iTenancyCode, false);
    if (module.cdEstateData.IsEmpty())
        throw TRVXError(QStringLiteral("There is no tenancy \"%1\" in the database.").arg(iTenancyCode));
    // The TenancyCode parameter only takes effect when the dataset is opened again, so the order
    // Close, SetParam, Open matters.
    module.cdMasterAnalysis.Close();
    module.cdMasterAnalysis.SetParam(QStringLiteral("TenancyCode"), iTenancyCode);
    module.cdMasterAnalysis.Open();
    if (module.cdMasterAnalysis.IsEmpty())
        throw TRVXError(QStringLiteral("The tenancy \"%1\" has no master analysis.").arg(iTenancyCode));
    // Takes the AccommodationCode from the current row of the reopened master dataset.
    std::unique_ptr<TRVXAccommodationList> analysis =
        module.GetAccListForAnalysisCode(module.cdMasterAnalysis.AsText("AccommodationCode"), false);
    analysis->CalculateZoneARateFromERVSay(); // the figures kept with the Rent Say, as opening the tenancy does
    TRVXObjectSaver::SaveObject(analysis.get(), iOutFile);
    return 0;
}

} // namespace

// Accepts two kinds of file. A single analysis becomes a new transaction of its own. A transaction
// file adds its transaction through the module. In both cases exactly one analysis of that
// transaction ends up marked as master before the transaction is saved.
QString ImportAnalysisFile(TdmdSWC& ioModule, const QString& iFile)
{
    std::unique_ptr<TRVXSaveableObject> root = TRVXObjectLoader::LoadObject(iFile);
    if (!root)
        throw TRVXError(QStringLiteral("%1 holds no analysis.").arg(iFile));
    TRVXAccTransactionManager& manager = *ioModule.TransactionManager();
    TRVXAccTransaction* transaction = nullptr;
    TRVXAccommodationList* master = nullptr;
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(root.get())) {
        // A date of 0 means the date is not set. The fallback is first the analysis date, then the
        // present moment. For example, with both dates at 0 the transaction is dated with today's
        // day count.
        TDateTime when = analysis->TransactionDate();
        if (when == 0)
            when = analysis->AnalysisDate() != 0 ? analysis->AnalysisDate()
                                                 : DateTimeToDayCount(QDateTime::currentDateTime());
        transaction = manager.AddTransaction(false, when);
        transaction->SetEventType(analysis->Transaction().isEmpty() ? QStringLiteral("Not Set")
                                                                    : analysis->Transaction());
        transaction->SetNewRent(analysis->ERVSay());
        // The copy is handed to the transaction through release(), while root still frees the
        // loaded original when the function ends.
        std::unique_ptr<TRVXAccommodationList> copy = TRVXObjectCopier::CopyObjectAs(analysis);
        copy->ClearExternalReferences();
        master = copy.get();
        transaction->AddAnalysis(copy.release(), false);
    } else if (auto* file = dynamic_cast<TRVXAccTransactionManager*>(root.get())) {
        // A transaction file with no transactions is refused before the module's manager is
        // changed.
        if (file->NumberOfTransactions() == 0)
            throw TRVXError(QStringLiteral("%1 holds no transaction.").arg(iFile));
        ioModule.AddTransactionFromFileToCurrentManager(iFile);
        // The module reads the file itself and appends to its manager, so the last transaction in
        // the manager is taken as the one just added.
        transaction = manager.Transaction(manager.NumberOfTransactions() - 1);
        // The first analysis already marked as master wins. Failing that, the first analysis of
        // the transaction is used.
        for (int a = 0; a < transaction->NumberOfAnalyses() && !master; ++a) {
            if (transaction->Analysis(a)->IsMasterAnalysis())
                master = transaction->Analysis(a);
        }
        if (!master && transaction->NumberOfAnalyses() > 0)
            master = transaction->Analysis(0);
    } else {
        throw TRVXError(QStringLiteral("%1 is neither an analysis nor a transaction file.").arg(iFile));
    }
    if (!master)
        throw TRVXError(QStringLiteral("%1 holds no analysis.").arg(iFile));
    // After this loop exactly one analysis of the transaction carries the master mark: the chosen
    // one.
    for (int a = 0; a < transaction->NumberOfAnalyses(); ++a)
        transaction->Analysis(a)->SetIsMasterAnalysis(transaction->Analysis(a) == master);
    ioModule.SaveTransactionToDB(*transaction);
    // The code is read after the save, from the master analysis as it stands once it has been
    // saved.
    return master->ExternalReference();
}

// The members are initialised in the order they are declared, so fConnectionName is set before
// OpenDatabase uses it. The time-stamped suffix gives each session its own Qt connection name.
THostSession::THostSession(const TRVXDatabaseLocation& iLocation)
    : fLocation(iLocation), fConnectionName(QStringLiteral("shopwise-host-") + MakeTimeStampedID(4)),
      fDatabase(OpenDatabase(iLocation, fConnectionName))
{
}

THostSession::~THostSession()
{
    fDatabase.close();
    // Qt's removeDatabase expects no QSqlDatabase handle to the connection to remain in use, so
    // this member's handle is released first.
    fDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(fConnectionName);
}

void THostSession::RequireViews()
{
    // The database is refused only when it has no schema version and none of the views. Any other
    // database is passed to the upgrade.
    if (DatabaseSchemaVersion(fDatabase) == 0 && !HasPropertyViews(fDatabase))
        throw TRVXError(QStringLiteral("The database has none of the property database's views (--seed makes "
                                       "a demonstration database)."));
    UpgradeDatabaseSchema(fDatabase); // views another program made are refused with the way to upgrade them
}

int RunHostCommand(THostSession& ioSession, const QStringList& iArgs)
{
    QStringList args = iArgs;
    // --seed takes precedence over every other word, and the other words are then ignored.
    if (args.removeAll(QStringLiteral("--seed")) > 0) {
        SeedDemoDatabase(ioSession.Database());
        std::printf("The demonstration estate is written.\n");
        return 0;
    }
    // removeAll runs before the emptiness test, so --upgrade is always removed. It only acts when
    // no other word is left; for example, "--upgrade list" runs list.
    if (args.removeAll(QStringLiteral("--upgrade")) > 0 && args.isEmpty()) {
        QStringList notes;
        UpgradeDatabaseSchema(ioSession.Database(), true, &notes);
        for (const QString& note : notes)
            PrintError(QStringLiteral("note: ") + note);
        std::printf("The database is at schema %d.\n", DatabaseSchemaVersion(ioSession.Database()));
        return 0;
    }
    // Flags may appear anywhere on the line. A flag given to a command that does not use it, such
    // as --json with import, is accepted without notice.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const bool lenient = args.removeAll(QStringLiteral("--lenient")) > 0;
    const QString tenancy = TakeOption(args, QStringLiteral("--tenancy"));
    const QString command = args.value(0);
    // Each command needs an exact number of remaining words, so any stray word makes it fall
    // through to the usage error.
    if (command == u"list" && args.size() == 1) {
        ioSession.RequireViews();
        return ListTenancies(ioSession, json);
    }
    if (command == u"import" && args.size() == 2 && !tenancy.isEmpty()) {
        ioSession.RequireViews();
        return ImportFile(ioSession, args.at(1), tenancy, lenient);
    }
    if (command == u"export" && args.size() == 2 && !tenancy.isEmpty()) {
        ioSession.RequireViews();
        return ExportMaster(ioSession, tenancy, args.at(1));
    }
    // The message quotes the words left after the flags were removed. Status 2 marks a usage
    // error, while 1 and 0 come from the commands themselves.
    PrintError(command.isEmpty() ? QStringLiteral("say what to do: --seed, --upgrade, list, import or export")
                                 : QStringLiteral("cannot understand \"%1\" (see --help)").arg(args.join(u' ')));
    return 2;
}
