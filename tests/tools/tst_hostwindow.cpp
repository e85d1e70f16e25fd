// The reference host's window on a demonstration database (SQLite): the tenancies, a tenancy's analyses,
// the calculator window on one of them with the change saved back, and the "Import into ED" hand-over.

#include "shell/ShellTestSupport.h"

#include "HostCommands.h"
#include "HostWindow.h"

#include "data/DatabaseTestFixture.h"
#include "data/RVXDatabaseSchema.h"
#include "reports/frStandaloneCalcReport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

double ERVSayInDatabase(QSqlDatabase& ioDatabase, const QString& iAnalysisCode)
{
    QSqlQuery query(ioDatabase);
    query.prepare(QStringLiteral("SELECT ERVSay FROM AccMaster_v WHERE AccommodationCode = ?"));
    query.addBindValue(iAnalysisCode);
    return query.exec() && query.next() ? query.value(0).toDouble() : -1;
}

// The calculator window the host opened, once it shows.
TShopwiseQuickCalcForm* ShownCalculator()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TShopwiseQuickCalcForm*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Runs iAct once iReady holds, checked as the event loop turns (also while the window waits in its own loop).
void WhenReady(QObject* iContext, std::function<bool()> iReady, std::function<void()> iAct)
{
    auto* poll = new QTimer(iContext);
    QObject::connect(poll, &QTimer::timeout, iContext, [poll, ready = std::move(iReady), act = std::move(iAct)] {
        if (ready()) {
            poll->stop();
            poll->deleteLater();
            act();
        }
    });
    poll->start(20);
}

// Runs iAct on the calculator window as soon as the host shows it (the host waits in the window's own loop).
void WhenCalculatorShows(QObject* iContext, std::function<void(TShopwiseQuickCalcForm*)> iAct)
{
    WhenReady(
        iContext, [] { return ShownCalculator() != nullptr; }, [act = std::move(iAct)] { act(ShownCalculator()); });
}

} // namespace

class TestHostWindow : public TShellTestCase
{
    Q_OBJECT

    std::unique_ptr<THostSession> fSession;

    void OpenSeeded()
    {
        TRVXDatabaseLocation location;
        location.Target = Work(QStringLiteral("estate.sqlite"));
        fSession = std::make_unique<THostSession>(location);
        SeedDemoDatabase(fSession->Database());
    }

    // Clicks the tenancy's row as a user does; gives the first analysis of its first transaction.
    QTreeWidgetItem* ChooseTenancy(THostWindow& ioWindow, int iRow)
    {
        auto* tenancies = ioWindow.findChild<QTableWidget*>(QStringLiteral("twTenancies"));
        const QRect place = tenancies->visualItemRect(tenancies->item(iRow, 0));
        ClickAt(tenancies->viewport(), place.center());
        auto* analyses = ioWindow.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        return analyses->topLevelItemCount() > 0 ? analyses->topLevelItem(0)->child(0) : nullptr;
    }

private Q_SLOTS:
    void cleanup() { fSession.reset(); }

    void theTenanciesAndTheAnalysesOfOne()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        ShowActive(window);
        auto* tenancies = window.findChild<QTableWidget*>(QStringLiteral("twTenancies"));
        auto* analyses = window.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        QCOMPARE(tenancies->rowCount(), 4);
        QCOMPARE(tenancies->item(2, 4)->text(), QStringLiteral("Kestrel Opticians Ltd"));
        tenancies->selectRow(2);
        QCOMPARE(analyses->topLevelItemCount(), 1);
        QCOMPARE(analyses->topLevelItem(0)->text(0), QStringLiteral("Letting"));
        QCOMPARE(analyses->topLevelItem(0)->child(0)->text(0), QStringLiteral("Agreed letting"));
        QCOMPARE(analyses->topLevelItem(0)->child(0)->text(3), QStringLiteral("Master"));
        // The code --open TENANCY --analysis CODE takes, explained on its heading.
        QCOMPARE(analyses->topLevelItem(0)->child(0)->text(4), QStringLiteral("ACC001"));
        QVERIFY(analyses->headerItem()->toolTip(4).contains("--analysis CODE"));
    }

    // Every way the host opens an analysis shows it on the calculator page: its address and its Zone A rate
    // where the user looks for them.
    void everyWayOfOpeningShowsTheAnalysis_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Open Analysis...") << QStringLiteral("button");
        QTest::newRow("double-click") << QStringLiteral("double-click");
        QTest::newRow("New Analysis from Master...") << QStringLiteral("new");
    }

    void everyWayOfOpeningShowsTheAnalysis()
    {
        QFETCH(QString, way);
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        QTreeWidgetItem* letting = ChooseTenancy(window, 2);
        QCOMPARE(letting->text(0), QStringLiteral("Agreed letting"));
        QString page, address, rate;
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            page = ShownPage(form);
            auto* addressBox = FindNamed<QLineEdit>(form, QStringLiteral("edAddress"));
            auto* rateBox = FindNamed<QLineEdit>(form, QStringLiteral("edZoneARate"));
            if (UserCanSee(addressBox) && UserCanSee(rateBox)) {
                address = addressBox->text();
                rate = rateBox->text();
            }
            form->close();
        });
        auto* analyses = window.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        if (way == u"button") {
            analyses->setCurrentItem(letting);
            ClickOn(FindNamed<QPushButton>(&window, QStringLiteral("btnOpenAnalysis")));
        } else if (way == u"double-click") {
            // A double-click is a click and a second press.
            const QRect place = analyses->visualItemRect(letting);
            ClickAt(analyses->viewport(), place.center());
            QTest::mouseDClick(analyses->viewport(), Qt::LeftButton, {}, place.center());
        } else {
            ClickOn(FindNamed<QPushButton>(&window, QStringLiteral("btnNewAnalysis")));
        }
        QCOMPARE(page, QStringLiteral("tsAnalysis"));
        QCOMPARE(address, QStringLiteral("12-20 High Street"));
        QCOMPARE(rate, QStringLiteral("£74.19"));
        // Nothing was changed: nothing is asked.
        QVERIFY2(fDialogs.AskedTexts().isEmpty(), qPrintable(fDialogs.AskedTexts().join(u'|')));
    }

    void anAnalysisEditedInTheCalculatorIsSavedBack()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        QTreeWidgetItem* item = ChooseTenancy(window, 2);
        auto* analysis = static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>());
        bool shown = false;
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            shown = true;
            QCOMPARE(form->AccList(), analysis);
            QCOMPARE(ShownPage(form), QStringLiteral("tsAnalysis"));
            TypeOver(FindNamed<QWidget>(form, QStringLiteral("edRentSay")), QStringLiteral("60000"));
            form->close();
        });
        fDialogs.Answer(TRVXAnswer::No).Answer(TRVXAnswer::Yes); // no file; yes, the database
        window.EditAnalysis(analysis);
        QVERIFY(shown);
        QCOMPARE(fDialogs.AskedTexts(),
                 (QStringList{QStringLiteral("Save changes?"),
                              QStringLiteral("Save the changes to the analysis in the database?")}));
        QCOMPARE(ERVSayInDatabase(fSession->Database(), QStringLiteral("ACC001")), 60000.0);
    }

    // A save the database refuses keeps the user's edited analysis in the window, marked as not saved,
    // says what failed; opened again it shows the edits, and saving it then succeeds.
    void aFailedSaveKeepsTheEditsForAnotherTry()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        QTreeWidgetItem* item = ChooseTenancy(window, 2);
        auto* analysis = static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>());
        QSqlQuery refuse(fSession->Database());
        QVERIFY(refuse.exec(QStringLiteral("CREATE TRIGGER RefuseSaves BEFORE UPDATE ON AccMaster_v BEGIN SELECT "
                                           "RAISE(ABORT, 'the server refused the update'); END")));
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            TypeOver(FindNamed<QWidget>(form, QStringLiteral("edRentSay")), QStringLiteral("60000"));
            form->close();
        });
        fDialogs.Answer(TRVXAnswer::No).Answer(TRVXAnswer::Yes); // no file; yes, the database
        window.EditAnalysis(analysis);
        const QStringList asked = fDialogs.AskedTexts();
        QVERIFY2(asked.size() == 3 &&
                     asked.at(2).startsWith(u"Saving the analysis \"Agreed letting\" of tenancy "
                                            u"TEN003 failed: the database refused it. Nothing of it "
                                            u"was written.") &&
                     asked.at(2).contains(u"Your changes are kept in this window"),
                 qPrintable(asked.join(u'|')));
        QCOMPARE(ERVSayInDatabase(fSession->Database(), QStringLiteral("ACC001")), 52500.0);
        auto* analyses = window.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        item = analyses->topLevelItem(0)->child(0);
        QCOMPARE(item->text(0), QStringLiteral("Agreed letting (not saved)"));

        // the database takes saves again; the analysis opens with the edits, and closing offers the save
        QVERIFY(refuse.exec(QStringLiteral("DROP TRIGGER RefuseSaves")));
        QString rentSay;
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            auto* box = FindNamed<QLineEdit>(form, QStringLiteral("edRentSay"));
            if (UserCanSee(box))
                rentSay = box->text();
            form->close();
        });
        fDialogs.Answer(TRVXAnswer::Yes); // nothing new for a file; the database still lacks the edits
        analyses->setCurrentItem(item);
        ClickOn(FindNamed<QPushButton>(&window, QStringLiteral("btnOpenAnalysis")));
        QCOMPARE(rentSay, QStringLiteral("£60,000"));
        QCOMPARE(fDialogs.AskedTexts().mid(3),
                 QStringList{QStringLiteral("Save the changes to the analysis in the database?")});
        QCOMPARE(ERVSayInDatabase(fSession->Database(), QStringLiteral("ACC001")), 60000.0);
        QCOMPARE(analyses->topLevelItem(0)->child(0)->text(0), QStringLiteral("Agreed letting"));
    }

    // The search box finds tenancies by any of their words, a page at a time.
    void theSearchBoxFindsTenancies()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        auto* search = FindNamed<QLineEdit>(&window, QStringLiteral("edSearch"));
        auto* tenancies = window.findChild<QTableWidget*>(QStringLiteral("twTenancies"));
        QVERIFY(UserCanSee(search));
        TypeOver(search, QStringLiteral("kestrel"));
        QTRY_COMPARE(tenancies->rowCount(), 1);
        QCOMPARE(tenancies->item(0, 4)->text(), QStringLiteral("Kestrel Opticians Ltd"));
        QVERIFY(!FindNamed<QPushButton>(&window, QStringLiteral("btnNext"))->isEnabled());
        TypeOver(search, QStringLiteral("nobody's shop"));
        QTRY_COMPARE(tenancies->rowCount(), 0);
        TypeOver(search, QStringLiteral("kestrel"));
        QTRY_COMPARE(tenancies->rowCount(), 1);
        TypeOver(search, QStringLiteral("%")); // a percent sign is searched for, not a wildcard
        QTRY_COMPARE(tenancies->rowCount(), 0);
        QCOMPARE(FindNamed<QLabel>(&window, QStringLiteral("lblPage"))->text(), QStringLiteral("No tenancies found"));
        search->selectAll(); // the user empties the box
        QTest::keyClick(search, Qt::Key_Backspace);
        QTRY_COMPARE(tenancies->rowCount(), 4);
    }

    // Looking at the report and going back changes nothing the user made: closing asks nothing.
    void thePrintPreviewAloneChangesNothing()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        QTreeWidgetItem* item = ChooseTenancy(window, 2);
        auto* analysis = static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>());
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            const auto close = qScopeGuard([form] { form->close(); });
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            PressKey(form, Qt::Key_P, Qt::ControlModifier);
            QTRY_VERIFY(!form->SwitchingViews());
            QVERIFY(UserCanSee(form->ReportFrame()));
            PressKey(form, Qt::Key_B, Qt::ControlModifier);
            QTRY_VERIFY(!form->SwitchingViews());
            QCOMPARE(ShownPage(form), QStringLiteral("tsAnalysis"));
        });
        window.EditAnalysis(analysis);
        QCOMPARE(fDialogs.AskedTexts(), QStringList());
    }

    // A property-management system hands one analysis over: the tenancy's master, or the analysis named (in
    // any case), with the tenancy chosen in the list; the calculator then shows it.
    void openHandsOverTheMasterOrTheAnalysisNamed()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        QVERIFY(ShowActive(window));
        QString error;
        TRVXAccommodationList* master = window.OpenHandedOver(QStringLiteral("TEN003"), QString(), error);
        QVERIFY2(master, qPrintable(error));
        QCOMPARE(master->ExternalReference(), QStringLiteral("ACC001"));
        QVERIFY(master->IsMasterAnalysis());
        QCOMPARE(window.OpenHandedOver(QStringLiteral("TEN003"), QStringLiteral("acc001"), error), master);
        auto* tenancies = window.findChild<QTableWidget*>(QStringLiteral("twTenancies"));
        QCOMPARE(tenancies->item(tenancies->currentRow(), 0)->text(), QStringLiteral("TEN003"));
        QString page;
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            page = ShownPage(form);
            form->close();
        });
        window.EditAnalysis(master);
        QCOMPARE(page, QStringLiteral("tsAnalysis"));
    }

    // What cannot be handed over is said, naming the code, and the host ends without a window.
    void openWithAnUnknownCodeSaysSoAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown tenancy") << QStringList{"--open", "TEN999"} << 1
                                         << "shopwise-host: There is no tenancy TEN999 in the database.\n";
        QTest::newRow("unknown analysis") << QStringList{"--open", "TEN003", "--analysis", "ACC999"} << 1
                                          << "shopwise-host: The tenancy TEN003 has no analysis ACC999.\n";
        QTest::newRow("no master") << QStringList{"--open", "TEN001"} << 1
                                   << "shopwise-host: The tenancy TEN001 has no master analysis; name one with "
                                      "--analysis.\n";
        QTest::newRow("no code") << QStringList{"--open"} << 2 << "shopwise-host: --open needs a code\n";
        QTest::newRow("an analysis alone")
            << QStringList{"--analysis", "ACC001"} << 2 << "shopwise-host: --analysis goes with --open TENANCY\n";
    }

    void openWithAnUnknownCodeSaysSoAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        OpenSeeded();
        fSession.reset();
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(SHOPWISE_HOST),
                   QStringList{QStringLiteral("--sqlite"), Work(QStringLiteral("estate.sqlite"))} + arguments);
        QVERIFY(host.waitForFinished(30000)); // no window waits for the user
        QCOMPARE(host.exitCode(), status);
        // What the host says (Qt's own notes about the platform aside).
        QString said;
        for (const QString& line : QString::fromUtf8(host.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("shopwise-host:")))
                said += line + u'\n';
        QCOMPARE(said, message);
    }

    // On PostgreSQL, with another program holding the analyses' table: the window keeps handling events and
    // says what it waits for; a read can be cancelled (the server stops the statement, the tenancy is not
    // shown, and choosing it again reads it); a save cannot be, and ends once the database lets it.
    void theWindowStaysResponsiveWhileTheDatabaseWorks()
    {
        const QString conninfo = PostgresConnInfo();
        if (conninfo.isEmpty())
            QSKIP("no PostgreSQL test server");
        TRVXDatabaseLocation location;
        location.Kind = TRVXDatabaseLocation::dkPostgreSQL;
        location.Target = conninfo;
        fSession = std::make_unique<THostSession>(location);
        DropEverything(fSession->Database());
        SeedDemoDatabase(fSession->Database());
        QSqlDatabase other = OpenDatabase(location, QStringLiteral("other program"));
        const auto closeOther = qScopeGuard([&other] {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other program"));
        });
        QSqlQuery hold(other);
        const auto holdAnalyses = [&hold] {
            return hold.exec(QStringLiteral("BEGIN")) &&
                   hold.exec(QStringLiteral("LOCK TABLE AccMaster_v IN ACCESS EXCLUSIVE MODE"));
        };
        const auto waitingStatements = [&other] {
            return Count(other, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                                               "'Lock' AND datname = current_database()"));
        };

        THostWindow window(*fSession);
        const auto letGo = qScopeGuard([&hold] { hold.exec(QStringLiteral("ROLLBACK")); }); // before the window ends
        QVERIFY(ShowActive(window));
        auto* tenancies = window.findChild<QTableWidget*>(QStringLiteral("twTenancies"));
        auto* analyses = window.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        auto* busy = window.findChild<QLabel*>(QStringLiteral("lblBusy"));
        auto* cancel = window.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        QVERIFY(!busy->isVisible() && !cancel->isVisible());
        tenancies->clearSelection();

        // a read waits for the other program; the window turns its loop, greys the list and offers Cancel
        QVERIFY(holdAnalyses());
        int turns = 0;
        QTimer turning;
        connect(&turning, &QTimer::timeout, this, [&turns] { ++turns; });
        turning.start(10);
        bool checked = false;
        WhenReady(
            this, [&] { return UserCanSee(cancel) && waitingStatements() == 1; },
            [&] {
                checked = true;
                QCOMPARE(busy->text(), QStringLiteral("Opening the tenancy TEN003..."));
                QVERIFY(UserCanSee(window.findChild<QProgressBar*>(QStringLiteral("pbBusy"))));
                QVERIFY(!tenancies->isEnabled());
                QVERIFY(turns > 5);
                QVERIFY(!window.grab().isNull()); // it paints
                ClickOn(cancel);
            });
        ClickAt(tenancies->viewport(), tenancies->visualItemRect(tenancies->item(2, 0)).center());
        QVERIFY(checked);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Opening the tenancy TEN003 was cancelled."));
        QCOMPARE(analyses->topLevelItemCount(), 0);
        QVERIFY(tenancies->isEnabled() && !busy->isVisible() && !cancel->isVisible());
        QTRY_COMPARE(waitingStatements(), 0); // the server stopped the statement
        QVERIFY(hold.exec(QStringLiteral("COMMIT")));
        QTreeWidgetItem* item = ChooseTenancy(window, 2); // chosen again, it is read
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("Agreed letting"));
        QVERIFY(fDialogs.AskedTexts().isEmpty());

        // a save waits too, without Cancel, and ends once the other program lets go
        auto* analysis = static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>());
        WhenCalculatorShows(this, [&](TShopwiseQuickCalcForm* form) {
            TypeOver(FindNamed<QWidget>(form, QStringLiteral("edRentSay")), QStringLiteral("60000"));
            QVERIFY(holdAnalyses());
            form->close();
        });
        bool sawSaving = false;
        WhenReady(
            this, [&] { return UserCanSee(busy) && waitingStatements() == 1; },
            [&] {
                sawSaving = busy->text() == u"Saving the analysis..." && !cancel->isVisible();
                window.close(); // refused while the save runs
                QVERIFY(window.isVisible());
                QVERIFY(hold.exec(QStringLiteral("COMMIT")));
            });
        fDialogs.Answer(TRVXAnswer::No).Answer(TRVXAnswer::Yes); // no file; yes, the database
        window.EditAnalysis(analysis);
        QVERIFY(sawSaving);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("The analysis is saved."));
        QCOMPARE(ERVSayInDatabase(fSession->Database(), QStringLiteral("ACC001")), 60000.0);
    }

    void importIntoEDMakesTheFileTheTenancysMaster()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        window.OpenTenancy(QStringLiteral("TEN001"));
        window.ImportToED({QStringLiteral("Leeds"), QStringLiteral(RVX_EXAMPLES_DIR "/high-street-shop.rvxacc")});
        QCOMPARE(fDialogs.AskedKinds(), QStringList{QStringLiteral("ShowInformation")});
        const QList<TTenancyLine> lines = ReadTenancies(fSession->Database());
        QVERIFY(!lines.at(0).MasterAnalysis.isEmpty());
        QCOMPARE(ERVSayInDatabase(fSession->Database(), lines.at(0).MasterAnalysis), 52500.0);
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
