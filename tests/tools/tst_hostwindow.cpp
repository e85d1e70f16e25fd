// The reference host's window on a demonstration database (SQLite): the tenancies, a tenancy's analyses,
// the calculator window on one of them with the change saved back, and the "Import into ED" hand-over.

#include "shell/ShellTestSupport.h"

#include "HostCommands.h"
#include "HostWindow.h"

#include "data/RVXDatabaseSchema.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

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
    }

    void anAnalysisEditedInTheCalculatorIsSavedBack()
    {
        OpenSeeded();
        THostWindow window(*fSession);
        ShowActive(window);
        window.OpenTenancy(QStringLiteral("TEN003"));
        auto* analyses = window.findChild<QTreeWidget*>(QStringLiteral("tvAnalyses"));
        QTreeWidgetItem* item = analyses->topLevelItem(0)->child(0);
        auto* analysis = static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>());
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            TShopwiseQuickCalcForm* form = ShownCalculator();
            QVERIFY(form);
            shown = true;
            QCOMPARE(form->AccList(), analysis);
            auto* rentSay = Find<QWidget>(form, QStringLiteral("edRentSay"));
            TypeOver(rentSay, QStringLiteral("60000"));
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
