#pragma once

// The database tests' fixture: a fresh database of the data row's kind (an SQLite file, or the throwaway
// PostgreSQL server's database emptied; its connection string is in the file RVX_TEST_PG_CONNINFO_FILE
// names), connections closed after each test function, small query helpers, and shopwise-host run on the
// database (the test defines SHOPWISE_HOST).

#include "data/RVXDatabaseSchema.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

inline QString PostgresConnInfo()
{
    QFile file(qEnvironmentVariable("RVX_TEST_PG_CONNINFO_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

inline int Count(QSqlDatabase& ioDatabase, const QString& iSql)
{
    QSqlQuery query(ioDatabase);
    if (!query.exec(iSql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

inline QString TextOf(QSqlDatabase& ioDatabase, const QString& iSql)
{
    QSqlQuery query(ioDatabase);
    if (!query.exec(iSql) || !query.next())
        return QStringLiteral("<%1>").arg(query.lastError().text());
    return query.value(0).toString();
}

// Throws away every object of the schema on PostgreSQL (the server is shared by the test functions).
inline void DropEverything(QSqlDatabase& ioDatabase)
{
    QSqlQuery query(ioDatabase);
    query.exec(QStringLiteral("SET client_min_messages = warning"));
    query.exec(QStringLiteral("DROP SCHEMA public CASCADE"));
    query.exec(QStringLiteral("CREATE SCHEMA public"));
}

// The base of a database test class: its slots initTestCase_data and cleanup call AddDatabaseKinds and
// CloseConnections.
class TDatabaseTestFixture : public QObject
{
protected:
    QTemporaryDir fDir;
    int fConnections = 0;
    QStringList fOpened;

    // A fresh database of the current data row: an empty SQLite file, or the PostgreSQL database emptied.
    TRVXDatabaseLocation FreshLocation()
    {
        QFETCH_GLOBAL(QString, kind);
        TRVXDatabaseLocation location;
        if (kind == u"sqlite") {
            location.Kind = TRVXDatabaseLocation::dkSQLite;
            location.Target = fDir.filePath(QStringLiteral("db%1.sqlite").arg(++fConnections));
            return location;
        }
        location.Kind = TRVXDatabaseLocation::dkPostgreSQL;
        location.Target = PostgresConnInfo();
        QSqlDatabase db = Open(location);
        DropEverything(db);
        return location;
    }

    QSqlDatabase Open(const TRVXDatabaseLocation& iLocation)
    {
        const QString name = QStringLiteral("test%1").arg(++fConnections);
        fOpened.append(name);
        return OpenDatabase(iLocation, name);
    }

    // A seeded database and one connection to it.
    QSqlDatabase Seeded(TRVXDatabaseLocation* oLocation = nullptr)
    {
        const TRVXDatabaseLocation location = FreshLocation();
        QSqlDatabase db = Open(location);
        SeedDemoDatabase(db);
        if (oLocation)
            *oLocation = location;
        return db;
    }

    // Runs shopwise-host on the location; its standard output.
    QString Host(const TRVXDatabaseLocation& iLocation, const QStringList& iArgs, int iExpectedStatus = 0)
    {
        QProcess process;
        QStringList args{iLocation.Kind == TRVXDatabaseLocation::dkSQLite ? QStringLiteral("--sqlite")
                                                                          : QStringLiteral("--pg"),
                         iLocation.Target};
        process.start(QStringLiteral(SHOPWISE_HOST), args + iArgs);
        process.waitForFinished(60000);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (process.exitCode() != iExpectedStatus)
            qWarning("shopwise-host %s: %s", qPrintable(iArgs.join(u' ')), qPrintable(err));
        [&] { QCOMPARE(process.exitCode(), iExpectedStatus); }();
        return QString::fromUtf8(process.readAllStandardOutput()) + err;
    }

    // The data rows: SQLite, and PostgreSQL where the test server runs.
    static void AddDatabaseKinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        if (!PostgresConnInfo().isEmpty())
            QTest::newRow("postgresql") << QStringLiteral("postgresql");
        else
            qWarning("no PostgreSQL test server (RVX_TEST_PG_CONNINFO_FILE): only SQLite is tested");
    }

    void CloseConnections()
    {
        for (const QString& name : std::as_const(fOpened)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        fOpened.clear();
    }
};
