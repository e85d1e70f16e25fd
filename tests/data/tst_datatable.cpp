// The in-memory table and the table utilities: columns, values, editing, locate, filter, display
// updates, calculated columns and pending changes sent to a provider.

#include "data/RVXDataTable.h"
#include "data/dmCDSUtils.h"
#include "objects/RVXError.h"

#include <QTest>

#include <utility>

namespace {

// Eight columns, in an order the tests rely on by index: Code is 0, Name 1, Area 3 and the
// calculated Half 7. Name keeps at most ten characters and Code fifteen, while the memo column has
// no width.
QList<TRVXColumnDef> PartColumns()
{
    return {TextColumn("Code", 15), TextColumn("Name", 10), MemoColumn("Notes"),    FloatColumn("Area"),
            IntegerColumn("Index"), FlagColumn("Agreed"),   DateTimeColumn("Date"), Calculated(FloatColumn("Half"))};
}

// A provider standing in for a database: serves fixed rows and keeps the changes it is sent,
// refusing the change whose Name is FailOn.
class TListProvider : public TRVXDataProvider
{
public:
    // Rows are given in column order. The rows used here fill only Code and Name, so every later
    // column of a fetched row starts null.
    QList<QVariantList> Rows;
    QList<TRVXPendingChange> Received; // the changes of committed batches
    // Holds the changes applied since BeginChanges. Only CommitChanges moves them into Received,
    // so a rolled-back save leaves Received as it was.
    QList<TRVXPendingChange> Batch;
    QString FailOn;
    // Records the Code parameter as Fetch sees it, so a test can check that a parameter set on the
    // table reaches the provider.
    QVariant SeenParam;
    int Rollbacks = 0;

    QList<QVariantList> Fetch(const TRVXDataTable& iTable) override
    {
        SeenParam = iTable.Param("Code");
        return Rows;
    }
    void ApplyChange(const TRVXDataTable& iTable, const TRVXPendingChange& iChange) override
    {
        // A delete carries its row only in Original, and its Values are empty, so the Name that
        // FailOn is matched against has to be read from there.
        const QVariantList& values = iChange.Kind == ckDelete ? iChange.Original : iChange.Values;
        // An empty FailOn refuses nothing. A throw here is what makes the save roll its batch back
        // in saveSendsChangesAsOneBatchAndStopsAtTheFirstError.
        if (!FailOn.isEmpty() && values.value(iTable.ColumnIndex("Name")).toString() == FailOn)
            throw TRVXError(QStringLiteral("the database refused ") + FailOn);
        Batch.append(iChange);
    }
    void BeginChanges() override { Batch.clear(); }
    // std::exchange appends the whole batch to Received and leaves Batch empty in one step, ready
    // for the next save.
    void CommitChanges() override { Received += std::exchange(Batch, {}); }
    // Counting rollbacks lets a test check that a failed save ends in exactly one rollback.
    void RollbackChanges() override
    {
        Batch.clear();
        ++Rollbacks;
    }
};

// Appends, fills three columns and posts, which leaves the new row current. Area is always
// written, 0 by default, so it is never null in rows added this way.
void AddRow(TRVXDataTable& ioTable, const QString& iCode, const QString& iName, double iArea = 0)
{
    ioTable.Append();
    ioTable.SetText("Code", iCode);
    ioTable.SetText("Name", iName);
    ioTable.SetFloat("Area", iArea);
    ioTable.Post();
}

// Walks from First to Eof, so the current row ends past the last one and callers must Locate
// again. On a filtered table only the rows that show are listed. Because moving posts an edit,
// calling this during an edit posts it.
QStringList Names(TRVXDataTable& ioTable)
{
    QStringList names;
    for (ioTable.First(); !ioTable.Eof(); ioTable.Next())
        names << ioTable.AsText("Name");
    return names;
}

} // namespace

class TestDataTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The UK English locale makes the comma a group separator and the dot a decimal point, so the
    // typed text "1,250.5" reads as 1250.5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Checks that each setter converts its value to the column's type: text is cut to the width, a
    // number is parsed from text, a float is rounded into an integer column and a flag is stored
    // as text.
    void valuesTakeTheColumnType()
    {
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        table.Append();
        table.SetText("Name", QStringLiteral("A name longer than ten"));
        table.SetText("Notes", QString(600, u'x'));
        table.SetText("Area", QStringLiteral("1,250.5")); // as a user types it
        // Rounding goes half to even, so 2.5 stores 2, whereas 3.5 would store 4.
        table.SetFloat("Index", 2.5);                     // halves go to the even neighbour
        table.SetBoolean("Agreed", true);
        // A date and time is a day count with the time of day as the fraction, and 46000.5 reads
        // back unchanged.
        table.SetDateTime("Date", 46000.5);
        table.Post();
        QCOMPARE(table.AsText("Name"), QStringLiteral("A name lon"));
        QCOMPARE(table.AsText("Notes").size(), 600);
        QCOMPARE(table.AsFloat("Area"), 1250.5);
        QCOMPARE(table.AsInteger("Index"), 2);
        QCOMPARE(table.AsText("Agreed"), QStringLiteral("T"));
        QVERIFY(table.AsBoolean("Agreed"));
        QCOMPARE(table.AsDateTime("Date"), 46000.5);
        // A column never written stays null, and reads of a null value give empty text and 0.0.
        QVERIFY(table.IsNull("Code"));
        QCOMPARE(table.AsText("Code"), QString());
        QCOMPARE(table.AsFloat("Code"), 0.0);

        // A cut never splits a character outside the basic plane.
        table.Edit();
        // Nine letters plus one emoji make eleven UTF-16 units. A cut at ten would split the
        // emoji's surrogate pair, so only the nine letters are kept.
        table.SetText("Name", QString(9, u'a') + QString::fromUtf8("\U0001F600"));
        QCOMPARE(table.AsText("Name"), QString(9, u'a'));
        // Cancel takes the row back to its last posted values.
        table.Cancel();
        QCOMPARE(table.AsText("Name"), QStringLiteral("A name lon"));
    }

    // The rows show that T, t, Y and yes read as true. F, N, 1 and an empty value read as false,
    // so a digit is not taken as a flag.
    void flagsReadLeniently_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("value");
        QTest::newRow("T") << "T" << true;
        QTest::newRow("t") << "t" << true;
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("F") << "F" << false;
        QTest::newRow("N") << "N" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }
    // No Post is made: the read comes from the row that is still being inserted.
    void flagsReadLeniently()
    {
        QFETCH(QString, stored);
        QFETCH(bool, value);
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        table.Append();
        table.SetText("Agreed", stored);
        QCOMPARE(table.AsBoolean("Agreed"), value);
    }

    // A closed table reads every value as its empty default and reports no rows and Eof, but any
    // change or search on it throws.
    void closedTableReadsEmptyAndRefusesEdits()
    {
        TRVXDataTable table("cdParts", PartColumns());
        QVERIFY(!table.Active());
        QCOMPARE(table.AsText("Name"), QString());
        QCOMPARE(table.AsFloat("Area"), 0.0);
        QCOMPARE(table.AsInteger("Index"), 0);
        QVERIFY(!table.AsBoolean("Agreed"));
        QCOMPARE(table.RecordCount(), 0);
        QVERIFY(table.Eof());
        try {
            table.Append();
            QFAIL("appending to a closed table must fail");
        } catch (const TRVXError& e) {
            // The message names both the table and the refused operation.
            QCOMPARE(e.Message(), QStringLiteral("Table cdParts is closed: cannot append a row"));
        }
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.Locate("Code", "X"));
    }

    // An unknown column name always throws, naming the table and the misspelt column, and it
    // throws whether or not the table is open.
    void unknownColumnNamesTableAndColumn()
    {
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        table.Append();
        try {
            table.SetText("Nmae", "x");
            QFAIL("an unknown column must fail");
        } catch (const TRVXError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Table cdParts has no column named \"Nmae\""));
        }
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.AsText("Nmae"));
        table.Close();
        // Unlike a known column, which reads as empty on a closed table, a misspelt one still
        // throws.
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.AsText("Nmae")); // closed or not
        QCOMPARE(table.ColumnIndex("AREA"), 3);                    // names compare without case
        // Column names in a filter are checked when the filter is set, not when it is applied.
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.SetFilter("Nmae='x'"));
    }

    void editingAndNavigation()
    {
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        AddRow(table, "C1", "One");
        AddRow(table, "C2", "Two");
        AddRow(table, "C3", "Three");
        QCOMPARE(table.RecordCount(), 3);
        QCOMPARE(table.AsText("Name"), QStringLiteral("Three")); // a posted row is current
        QCOMPARE(Names(table), QStringList({"One", "Two", "Three"}));

        // Moving posts a row being edited; cancelling drops the edit.
        QVERIFY(table.Locate("Code", "c2"));
        table.Edit();
        table.SetText("Name", "Deux");
        // Moving posts the edit: the state goes back to browse and Deux stays, as the following
        // Locate shows.
        table.First();
        QCOMPARE(table.State(), tsBrowse);
        QVERIFY(table.Locate("Name", "DEUX"));
        table.Edit();
        table.SetText("Name", "Zwei");
        table.Cancel();
        QCOMPARE(table.AsText("Name"), QStringLiteral("Deux"));
        // Cancelling an Append drops the new row altogether, so the count stays at 3.
        table.Append();
        table.SetText("Name", "Dropped");
        table.Cancel();
        QCOMPARE(table.RecordCount(), 3);

        // Deleting leaves the next row current, or the last when the last went.
        QVERIFY(table.Locate("Code", "C2"));
        // With Two gone from One, Two, Three, the next row, Three, becomes current. Deleting
        // Three, the last row, then leaves One current.
        table.Delete();
        QCOMPARE(table.AsText("Name"), QStringLiteral("Three"));
        table.Delete();
        QCOMPARE(table.AsText("Name"), QStringLiteral("One"));
        QVERIFY(!table.Locate("Code", "C3"));
        // With a single row left, Last already reports Eof, and Prior from there reports Bof.
        table.Last();
        QVERIFY(table.Eof());
        table.Prior();
        QVERIFY(table.Bof());
        table.DeleteAllRecords();
        QVERIFY(table.IsEmpty());
        // On an empty table Delete and Edit throw, and SetText throws because no Append or Edit is
        // in progress.
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.Delete());
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.Edit());
        QVERIFY_THROWS_EXCEPTION(TRVXError, table.SetText("Name", "x")); // not editing
    }

    // A filter has the form Column='value'. Blanks around it are ignored, a doubled quote inside
    // the value stands for one quote, and values compare with case, unlike Locate. An empty filter
    // shows every row.
    void filterOnQuotedValue_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "Code='C1'" << QStringList{"One", "Uno"};
        QTest::newRow("blanks") << " Code = 'C2' " << QStringList{"Two"};
        QTest::newRow("inner quote") << "Code='O''Neil'" << QStringList{"Quote"};
        QTest::newRow("case counts") << "Code='c1'" << QStringList{};
        QTest::newRow("empty filter") << "" << QStringList{"One", "Two", "Uno", "Quote"};
    }
    void filterOnQuotedValue()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        AddRow(table, "C1", "One");
        AddRow(table, "C2", "Two");
        AddRow(table, "C1", "Uno");
        AddRow(table, "O'Neil", "Quote");
        table.SetFilter(filter);
        table.SetFiltered(true);
        QCOMPARE(Names(table), names);
        // While the filter is on, RecordCount counts only the rows that show. Turning it off
        // brings back all four rows and keeps the filter text.
        QCOMPARE(table.RecordCount(), names.size());
        table.SetFiltered(false);
        QCOMPARE(table.RecordCount(), 4);
        QCOMPARE(table.Filter(), filter);
    }

    void theKeyIndexFollowsEveryChange()
    {
        TRVXDataTable table("cdParts", PartColumns());
        // The key column is set before CreateDataSet. The fifty rows below give the key index
        // enough entries to be searched.
        table.SetKeyColumn("Code");
        table.CreateDataSet();
        for (int i = 0; i < 50; ++i)
            AddRow(table, QStringLiteral("K%1").arg(i), QStringLiteral("Part %1").arg(i));
        QVERIFY(table.Locate("Code", "k7")); // keys compare without regard to case
        QCOMPARE(table.AsText("Name"), QStringLiteral("Part 7"));
        table.Edit();
        // Changing a key moves the row in the index: after Post the old key no longer finds it and
        // the new key does.
        table.SetText("Code", "Renamed");
        table.Post();
        QVERIFY(!table.Locate("Code", "K7"));
        QVERIFY(table.Locate("Code", "renamed"));
        QVERIFY(table.Locate("Code", "K3"));
        table.Delete();
        QVERIFY(!table.Locate("Code", "K3"));
        QVERIFY(table.Locate("Code", "K49"));
        QCOMPARE(table.AsText("Name"), QStringLiteral("Part 49"));
        // Duplicate keys are accepted, and Locate returns the row that comes first in row order.
        AddRow(table, "K49", "Again 49");
        QVERIFY(table.Locate("Code", "K49"));
        QCOMPARE(table.AsText("Name"), QStringLiteral("Part 49")); // the first row with the key
        // A filtered table finds the first row of the key that shows.
        table.SetFilter("Name='Again 49'");
        table.SetFiltered(true);
        QVERIFY(table.Locate("Code", "K49"));
        QCOMPARE(table.AsText("Name"), QStringLiteral("Again 49"));
        // Part 10 is hidden by the filter, so its key is not found even though the row exists.
        QVERIFY(!table.Locate("Code", "K10"));
        table.SetFiltered(false);
        table.Close();
        // Closing and creating again empties the key index along with the rows.
        table.CreateDataSet();
        QVERIFY(!table.Locate("Code", "K10"));
    }

    // VisibleRows returns the rows that pass the filter, including unposted edits and a row being
    // inserted, without posting anything or moving the current row.
    void visibleRowsReadAsTheyStandWithoutMoving()
    {
        TRVXDataTable table("cdParts", PartColumns());
        // A closed table has no visible rows.
        QVERIFY(table.VisibleRows().isEmpty());
        table.CreateDataSet();
        AddRow(table, "C1", "One");
        AddRow(table, "C2", "Two");
        AddRow(table, "C1", "Uno");
        table.SetFilter("Code='C1'");
        table.SetFiltered(true);
        table.First();
        table.Edit();
        table.SetText("Name", "Edited");
        const auto names = [&] {
            QStringList out;
            for (const QVariantList& row : table.VisibleRows())
                out << row.at(table.ColumnIndex("Name")).toString();
            return out;
        };
        QCOMPARE(names(), QStringList({"Edited", "Uno"}));
        table.Post();
        table.Append();
        table.SetText("Code", "C1");
        table.SetText("Name", "Added");
        // The row being inserted already matches the filter, so it shows as the third row.
        QCOMPARE(names(), QStringList({"Edited", "Uno", "Added"}));
        // Changing Code to C3 hides the insert at once. The next check shows the table is still
        // inserting.
        table.SetText("Code", "C3");
        QCOMPARE(names(), QStringList({"Edited", "Uno"}));
        QCOMPARE(table.State(), tsInsert);
        // Cancelling the insert returns to the row that was current before the Append.
        table.Cancel();
        QCOMPARE(table.AsText("Name"), QStringLiteral("Edited"));
    }

    void filterOfAnotherFormIsRefused_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unquoted") << "Code=C1";
        QTest::newRow("other operator") << "Area>5";
        QTest::newRow("unpaired quote") << "Code='a'b'";
        QTest::newRow("two conditions") << "Code='a' and Name='b'";
    }
    void filterOfAnotherFormIsRefused()
    {
        QFETCH(QString, filter);
        TRVXDataTable table("cdParts", PartColumns());
        try {
            table.SetFilter(filter);
            QFAIL("the filter must be refused");
        } catch (const TRVXError& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Table cdParts cannot use the filter")));
        }
        // A refused filter leaves the previous filter, here the empty one, in place.
        QCOMPARE(table.Filter(), QString());
    }

    // Disabling is counted. Two disables need two enables, and extra enables do not take the count
    // below zero: one disable after three enables disables again.
    void displayUpdatesNest()
    {
        TRVXDataTable table("cdParts", PartColumns());
        table.DisableControls();
        table.DisableControls();
        table.EnableControls();
        QVERIFY(table.ControlsDisabled());
        table.EnableControls();
        QVERIFY(!table.ControlsDisabled());
        table.EnableControls(); // one too many is harmless
        table.DisableControls();
        QVERIFY(table.ControlsDisabled());
    }

    // The calculation handler runs at Post, and only when a stored column's value has changed.
    void calculatedColumnsFollowStoredChangesAtPost()
    {
        TRVXDataTable table("cdParts", PartColumns());
        int runs = 0;
        table.SetOnCalcFields([&runs](TRVXDataTable& t) {
            ++runs;
            t.SetFloat("Half", t.AsFloat("Area") / 2);
        });
        table.CreateDataSet();
        table.Append();
        table.SetFloat("Area", 10);
        QCOMPARE(runs, 0); // not while the row is written
        table.Post();
        QCOMPARE(runs, 1);
        QCOMPARE(table.AsFloat("Half"), 5.0);

        table.Edit();
        // The written 99 stays because the handler does not run: setting a calculated column, or
        // storing the same value again, is no change.
        table.SetFloat("Half", 99); // a calculated column alone is no change
        table.SetFloat("Area", 10); // nor is the same value again
        table.Post();
        QCOMPARE(runs, 1);
        QCOMPARE(table.AsFloat("Half"), 99.0);

        table.Edit();
        // Area going from 10 to 30 is a change, so the handler runs a second time and Half becomes
        // 15.
        table.SetFloat("Area", 30);
        table.Post();
        QCOMPARE(runs, 2);
        QCOMPARE(table.AsFloat("Half"), 15.0);
    }

    void newRowDefaultsComeFirst()
    {
        TRVXDataTable table("cdParts", PartColumns());
        // The key column is found without regard to case and is kept under the column's own
        // spelling, Code.
        table.SetKeyColumn("code");
        QCOMPARE(table.KeyColumn(), QStringLiteral("Code"));
        // The new-row handler runs inside Append, so the defaults are already in place while the
        // row is still being inserted.
        table.SetOnNewRecord([](TRVXDataTable& t) { t.SetText("Code", "NEW"); });
        table.CreateDataSet();
        table.Append();
        QCOMPARE(table.AsText("Code"), QStringLiteral("NEW"));
        QCOMPARE(table.State(), tsInsert);
    }

    void closeAndCreateEmptiesAnOpenTable()
    {
        TRVXDataTable table("cdParts", PartColumns());
        table.CreateDataSet();
        AddRow(table, "C1", "One");
        table.Append();
        table.SetText("Name", "Open row");
        // Drops the unposted row, all rows and all pending changes, and leaves the table open in
        // browse. The column definitions stay, including the calculated flag of Half.
        TdmdCDSUtils::cp_CloseAndCreateDataset(table);
        QVERIFY(table.Active());
        QCOMPARE(table.State(), tsBrowse);
        QCOMPARE(table.RecordCount(), 0);
        QCOMPARE(table.ChangeCount(), 0);
        QCOMPARE(table.ColumnCount(), 8);
        QCOMPARE(table.Columns().at(7).Name, QStringLiteral("Half"));
        QVERIFY(table.Columns().at(7).Calculated);
    }

    void pendingChangesAreMergedPerRow()
    {
        TRVXDataTable table("cdParts", PartColumns());
        TListProvider provider;
        provider.Rows = {{"C1", "One"}, {"C2", "Two"}, {"C3", "Three"}};
        // The parameter is declared as Code and set as code, so parameter names match without
        // case. Its value reaches the provider's Fetch during Open.
        table.DeclareParam("Code");
        table.SetParam("code", "T1");
        table.SetProvider(&provider);
        table.Open();
        QCOMPARE(provider.SeenParam, QVariant("T1"));
        QCOMPARE(Names(table), QStringList({"One", "Two", "Three"}));
        // Fetched rows are the starting state, so opening makes no pending changes.
        QCOMPARE(table.ChangeCount(), 0);

        // Each row's changes merge into one: an insert stays a single insert carrying its latest
        // values, and an insert that is later deleted sends nothing.
        AddRow(table, "C4", "Four"); // inserted, then changed: still one insert
        table.Edit();
        table.SetText("Name", "Vier");
        table.Post();
        AddRow(table, "C5", "Five"); // inserted, then deleted: nothing to send
        table.Delete();
        // Two edits make one modify whose Original is the row as it was fetched, One, and whose
        // Values hold the last edit, Eins.
        QVERIFY(table.Locate("Code", "C1")); // changed twice: one change from the original
        table.Edit();
        table.SetText("Name", "Uno");
        table.Post();
        table.Edit();
        table.SetText("Name", "Eins");
        table.Post();
        // A delete after an edit carries the row as fetched, with Name Two, not the edited values.
        QVERIFY(table.Locate("Code", "C2")); // changed, then deleted: a delete of the original
        table.Edit();
        table.SetFloat("Area", 5);
        table.Post();
        table.Delete();
        QVERIFY(table.Locate("Code", "C3")); // edited without a change: nothing
        table.Edit();
        table.SetText("Name", "Three");
        table.Post();

        // Here the three merged changes come out as the insert of C4, the modify of C1 and the
        // delete of C2.
        const QList<TRVXPendingChange> changes = table.PendingChanges();
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(0).Kind, ckInsert);
        QCOMPARE(changes.at(0).Values.at(1), QVariant("Vier"));
        QCOMPARE(changes.at(1).Kind, ckModify);
        QCOMPARE(changes.at(1).Original.at(1), QVariant("One"));
        QCOMPARE(changes.at(1).Values.at(1), QVariant("Eins"));
        QCOMPARE(changes.at(2).Kind, ckDelete);
        QCOMPARE(changes.at(2).Original.at(1), QVariant("Two"));
        QVERIFY(changes.at(2).Values.isEmpty());
    }

    // A table emptied and filled again under the same codes (as a save converts the analysis again):
    // what reaches the database is only what changed.
    void rowsReplacedUnderTheirCodesAreWrittenOnlyWhereTheyChanged_data()
    {
        // Passed to MergeReplacedRows. Without it, refilled rows are matched to the fetched rows
        // by code, so only a changed row gives a modify, a missing code a delete and a new code an
        // insert, and a new order alone sends nothing. With it, any difference in order or content
        // sends deletes of all fetched rows, last first, and then inserts of all rows in refill
        // order.
        QTest::addColumn<bool>("writtenOrder");
        QTest::addColumn<QStringList>("refill"); // "code=name", in the order added back
        QTest::addColumn<QStringList>("sent");   // kind and code of each change sent
        const QStringList same{"C1=One", "C2=Two", "C3=Three"};
        QTest::newRow("nothing changed") << false << same << QStringList();
        QTest::newRow("one changed, one gone, one new") << false << QStringList{"C1=One", "C3=Drei", "C4=Four"}
                                                        << QStringList{"delete C2", "modify C3", "insert C4"};
        QTest::newRow("positioned rows in another order")
            << false << QStringList{"C3=Three", "C1=One", "C2=Two"} << QStringList();
        QTest::newRow("written order, nothing changed") << true << same << QStringList();
        QTest::newRow("written order, another order")
            << true << QStringList{"C2=Two", "C1=One", "C3=Three"}
            << QStringList{"delete C3", "delete C2", "delete C1", "insert C2", "insert C1", "insert C3"};
        QTest::newRow("written order, one changed")
            << true << QStringList{"C1=One", "C2=Zwei", "C3=Three"}
            << QStringList{"delete C3", "delete C2", "delete C1", "insert C1", "insert C2", "insert C3"};
    }
    void rowsReplacedUnderTheirCodesAreWrittenOnlyWhereTheyChanged()
    {
        QFETCH(bool, writtenOrder);
        QFETCH(QStringList, refill);
        QFETCH(QStringList, sent);
        TRVXDataTable table("cdParts", PartColumns());
        // Rows are matched by this key column when the replaced rows are merged.
        table.SetKeyColumn("Code");
        TListProvider provider;
        provider.Rows = {{"C1", "One"}, {"C2", "Two"}, {"C3", "Three"}};
        table.DeclareParam("Code");
        table.SetProvider(&provider);
        table.Open();
        // Emptying and refilling on its own would leave three deletes plus one insert per added
        // row pending. MergeReplacedRows reduces them to the differences.
        table.DeleteAllRecords();
        for (const QString& row : std::as_const(refill)) {
            table.Append();
            table.SetText("Code", row.section(u'=', 0, 0));
            table.SetText("Name", row.section(u'=', 1));
            table.Post();
        }
        table.MergeReplacedRows(writtenOrder);
        TdmdCDSUtils::cp_SaveDataset(table);
        QStringList received;
        for (const TRVXPendingChange& change : std::as_const(provider.Received)) {
            // Inserts carry their row in Values, while modifies and deletes name the row by
            // Original. Column 0 is Code.
            const QVariantList& row = change.Kind == ckInsert ? change.Values : change.Original;
            received.append(QStringLiteral("%1 %2").arg(change.Kind == ckInsert   ? QStringLiteral("insert")
                                                        : change.Kind == ckModify ? QStringLiteral("modify")
                                                                                  : QStringLiteral("delete"),
                                                        row.at(0).toString()));
        }
        QCOMPARE(received, sent);
        // In the only case that has a modify, C3 Drei, the Original still holds the fetched name
        // Three.
        for (const TRVXPendingChange& change : std::as_const(provider.Received)) {
            if (change.Kind == ckModify) // an update names the row as it was and carries it as it is now
                QCOMPARE(change.Original.at(1), QVariant("Three"));
        }
        // A successful save leaves no change pending.
        QCOMPARE(table.ChangeCount(), 0);
    }

    void saveSendsChangesAsOneBatchAndStopsAtTheFirstError()
    {
        TRVXDataTable table("cdParts", PartColumns());
        TListProvider provider;
        table.SetProvider(&provider);
        table.CreateDataSet();
        AddRow(table, "C1", "One");
        AddRow(table, "C2", "Bad");
        AddRow(table, "C3", "Three");
        // The row still being inserted is posted by the save, which makes it the fourth pending
        // change.
        table.Append(); // a row still being added is posted first
        table.SetText("Name", "Four");
        // FailOn is set only after the rows are posted, because the provider refuses a change only
        // when it is applied during the save.
        provider.FailOn = "Bad";
        try {
            TdmdCDSUtils::cp_SaveDataset(table);
            QFAIL("the refused change must be raised");
        } catch (const TRVXError& e) {
            QCOMPARE(e.Message(), QStringLiteral("the database refused Bad"));
        }
        // the table's changes are one batch: the one before the refused change is taken back too, and
        // every change stays pending
        QCOMPARE(provider.Rollbacks, 1);
        // The change to One was applied before Bad failed, but the rollback cleared it from the
        // batch, so nothing was received. All four changes stay pending and the insert stays
        // posted.
        QCOMPARE(provider.Received.size(), 0);
        QCOMPARE(table.ChangeCount(), 4);
        QCOMPARE(table.State(), tsBrowse);

        provider.FailOn.clear();
        TdmdCDSUtils::cp_SaveDataset(table);
        // The retry sends all four changes in the order the rows were added, from One to Four.
        QCOMPARE(provider.Received.size(), 4);
        QCOMPARE(provider.Received.at(0).Values.at(1), QVariant("One"));
        QCOMPARE(provider.Received.at(3).Values.at(1), QVariant("Four"));
        QCOMPARE(table.ChangeCount(), 0);

        // With nothing pending, Received is unchanged.
        TdmdCDSUtils::cp_SaveDataset(table); // no changes: nothing sent
        QCOMPARE(provider.Received.size(), 4);
    }

    void saveOfAClosedTableOrWithoutProviderSendsNothing()
    {
        TRVXDataTable table("cdParts", PartColumns());
        // Saving a closed table throws nothing and leaves it closed.
        TdmdCDSUtils::cp_SaveDataset(table); // closed
        QVERIFY(!table.Active());

        table.CreateDataSet();
        AddRow(table, "C1", "One");
        table.Append();
        table.SetText("Name", "Two");
        // Without a provider the save still posts the open row, and both rows' changes stay
        // pending.
        TdmdCDSUtils::cp_SaveDataset(table); // no provider: posted, kept pending
        QCOMPARE(table.State(), tsBrowse);
        QCOMPARE(table.ChangeCount(), 2);

        TListProvider provider;
        table.SetProvider(&provider);
        table.Close();
        // With a provider set but the table closed, nothing is sent.
        TdmdCDSUtils::cp_SaveDataset(table);
        QVERIFY(provider.Received.isEmpty());
    }
};

// Runs without any application object, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestDataTable)
#include "tst_datatable.moc"
