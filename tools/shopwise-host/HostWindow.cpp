// The host's window over the property database.

#include "HostWindow.h"

#include "HostCommands.h"

#include "analysis/RVXAccTransaction.h"
#include "data/dmSWC.h"
#include "desktop/RVXDialogs.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "shell/fmShopwise.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The analysis as its object file would hold it: what changed while the calculator was open. The file's
// own time and the analysis's "modified" mark are no change of the analysis, nor is the template the report
// page fell back on (a template the user chooses marks the analysis modified).
QStringList Snapshot(TRVXAccommodationList* iAnalysis)
{
    QStringList lines;
    TRVXObjectSaver::SaveObject(iAnalysis, lines);
    lines.removeIf([](const QString& iLine) {
        return iLine.startsWith(u"FileCreated=") || iLine.startsWith(u"Modified=") ||
               iLine.startsWith(u"TemplateCode=");
    });
    return lines;
}

} // namespace

THostWindow::THostWindow(THostSession& ioSession, QWidget* AOwner)
    : QMainWindow(AOwner), fSession(ioSession), fModule(std::make_unique<TdmdSWC>(nullptr, ioSession.Database()))
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Shopwise Host - %1").arg(ioSession.Database().databaseName()));

    auto* splitter = new QSplitter(this);
    twTenancies = new QTableWidget(0, 5, splitter);
    twTenancies->setObjectName(QStringLiteral("twTenancies"));
    twTenancies->setHorizontalHeaderLabels({QStringLiteral("Tenancy"), QStringLiteral("Unit"),
                                            QStringLiteral("Address"), QStringLiteral("Town"),
                                            QStringLiteral("Tenant")});
    twTenancies->setSelectionBehavior(QAbstractItemView::SelectRows);
    twTenancies->setSelectionMode(QAbstractItemView::SingleSelection);
    twTenancies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twTenancies->verticalHeader()->hide();
    twTenancies->horizontalHeader()->setStretchLastSection(true);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    tvAnalyses = new QTreeWidget(right);
    tvAnalyses->setObjectName(QStringLiteral("tvAnalyses"));
    tvAnalyses->setHeaderLabels({QStringLiteral("Transaction / Analysis"), QStringLiteral("Date"),
                                 QStringLiteral("Rent Say"), QStringLiteral("Master"), QStringLiteral("Code")});
    tvAnalyses->headerItem()->setToolTip(
        4, QStringLiteral("The analysis's code in the database: the program gives each analysis a unique code when "
                          "it is made (ACC001, or one like 46373317476CGOW); --open TENANCY --analysis CODE opens it"));
    rightLayout->addWidget(new QLabel(QStringLiteral("Transactions and analyses of the tenancy:"), right));
    tvAnalyses->header()->resizeSection(0, 280);
    rightLayout->addWidget(tvAnalyses);
    auto* buttons = new QHBoxLayout;
    auto* btnOpenAnalysis = new QPushButton(QStringLiteral("Open Analysis..."), right);
    btnOpenAnalysis->setObjectName(QStringLiteral("btnOpenAnalysis"));
    auto* btnNewAnalysis = new QPushButton(QStringLiteral("New Analysis from Master..."), right);
    btnNewAnalysis->setObjectName(QStringLiteral("btnNewAnalysis"));
    buttons->addWidget(btnOpenAnalysis);
    buttons->addWidget(btnNewAnalysis);
    buttons->addStretch();
    rightLayout->addLayout(buttons);
    setCentralWidget(splitter);
    resize(1100, 600);

    connect(twTenancies, &QTableWidget::itemSelectionChanged, this, &THostWindow::twTenanciesSelectionChanged);
    connect(tvAnalyses, &QTreeWidget::itemDoubleClicked, this, &THostWindow::tvAnalysesDoubleClick);
    connect(btnOpenAnalysis, &QPushButton::clicked, this, &THostWindow::btnOpenAnalysisClick);
    connect(btnNewAnalysis, &QPushButton::clicked, this, &THostWindow::btnNewAnalysisClick);
    RefreshTenancies();
    if (twTenancies->rowCount() > 0)
        twTenancies->selectRow(0);
}

THostWindow::~THostWindow() = default;

void THostWindow::RefreshTenancies()
{
    const QList<TTenancyLine> lines = ReadTenancies(fSession.Database());
    twTenancies->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const TTenancyLine& line = lines.at(row);
        const QStringList cells{line.TenancyCode, line.UnitName, line.Address, line.Town, line.Tenant};
        for (int column = 0; column < cells.size(); ++column)
            twTenancies->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    twTenancies->resizeColumnsToContents();
}

void THostWindow::twTenanciesSelectionChanged()
{
    const QList<QTableWidgetItem*> selected = twTenancies->selectedItems();
    if (!selected.isEmpty())
        OpenTenancy(twTenancies->item(selected.first()->row(), 0)->text());
}

void THostWindow::OpenTenancy(const QString& iTenancyCode)
{
    try {
        fModule->MoveToTenancyRecord(iTenancyCode, true);
        fTenancyCode = iTenancyCode;
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
    ShowAnalyses();
}

TRVXAccommodationList* THostWindow::OpenHandedOver(const QString& iTenancyCode, const QString& iAnalysisCode,
                                                   QString& oError)
{
    int row = -1;
    for (int i = 0; i < twTenancies->rowCount(); ++i)
        if (twTenancies->item(i, 0)->text() == iTenancyCode)
            row = i;
    if (row < 0) {
        oError = QStringLiteral("There is no tenancy %1 in the database.").arg(iTenancyCode);
        return nullptr;
    }
    twTenancies->selectRow(row);
    if (fTenancyCode != iTenancyCode)
        OpenTenancy(iTenancyCode);
    TRVXAccTransactionManager* manager = fModule->TransactionManager();
    for (int t = 0; manager && t < manager->NumberOfTransactions(); ++t) {
        TRVXAccTransaction* transaction = manager->Transaction(t);
        for (int a = 0; a < transaction->NumberOfAnalyses(); ++a) {
            TRVXAccommodationList* analysis = transaction->Analysis(a);
            const bool wanted = iAnalysisCode.isEmpty()
                                    ? analysis->IsMasterAnalysis()
                                    : analysis->ExternalReference().compare(iAnalysisCode, Qt::CaseInsensitive) == 0;
            if (wanted)
                return analysis;
        }
    }
    oError = iAnalysisCode.isEmpty()
                 ? QStringLiteral("The tenancy %1 has no master analysis; name one with --analysis.").arg(iTenancyCode)
                 : QStringLiteral("The tenancy %1 has no analysis %2.").arg(iTenancyCode, iAnalysisCode);
    return nullptr;
}

void THostWindow::ShowAnalyses()
{
    tvAnalyses->clear();
    TRVXAccTransactionManager* manager = fModule->TransactionManager();
    if (!manager || fTenancyCode.isEmpty())
        return;
    const QLocale locale;
    for (int t = 0; t < manager->NumberOfTransactions(); ++t) {
        TRVXAccTransaction* transaction = manager->Transaction(t);
        auto* top = new QTreeWidgetItem(
            tvAnalyses, {transaction->EventType(),
                         locale.toString(DayCountToDate(transaction->EventDate()), QLocale::ShortFormat)});
        for (int a = 0; a < transaction->NumberOfAnalyses(); ++a) {
            TRVXAccommodationList* analysis = transaction->Analysis(a);
            auto* item = new QTreeWidgetItem(
                top,
                {analysis->Description().isEmpty() ? analysis->ExternalReference() : analysis->Description(),
                 locale.toString(DayCountToDate(analysis->AnalysisDate()), QLocale::ShortFormat),
                 locale.toCurrencyString(analysis->ERVSay(), QString(), 0),
                 analysis->IsMasterAnalysis() ? QStringLiteral("Master") : QString(), analysis->ExternalReference()});
            item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(analysis)));
        }
    }
    tvAnalyses->expandAll();
    statusBar()->showMessage(QStringLiteral("Tenancy %1: %2 transactions, %3 analyses")
                                 .arg(fTenancyCode)
                                 .arg(manager->NumberOfTransactions())
                                 .arg(manager->NumberOfAnalyses()));
}

TRVXAccommodationList* THostWindow::SelectedAnalysis() const
{
    QTreeWidgetItem* item = tvAnalyses->currentItem();
    return item ? static_cast<TRVXAccommodationList*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void THostWindow::tvAnalysesDoubleClick(QTreeWidgetItem* iItem)
{
    if (auto* analysis = static_cast<TRVXAccommodationList*>(iItem->data(0, Qt::UserRole).value<void*>()))
        EditAnalysis(analysis);
}

void THostWindow::btnOpenAnalysisClick()
{
    if (TRVXAccommodationList* analysis = SelectedAnalysis())
        EditAnalysis(analysis);
    else
        Dialogs().ShowInformation(QStringLiteral("Choose an analysis of the tenancy first."));
}

void THostWindow::btnNewAnalysisClick()
{
    TRVXAccTransactionManager* manager = fModule->TransactionManager();
    if (!manager || manager->NumberOfTransactions() == 0) {
        Dialogs().ShowInformation(QStringLiteral("Choose a tenancy with a transaction first."));
        return;
    }
    try {
        TRVXAccTransaction* transaction = manager->Transaction(0);
        std::unique_ptr<TRVXAccommodationList> analysis =
            fModule->AddAnalysisForTransactionFromMaster(transaction->ExternalReference(), fTenancyCode);
        TRVXAccommodationList* added = analysis.get();
        transaction->AddAnalysis(analysis.release(), true);
        EditAnalysis(added);
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
}

void THostWindow::EditAnalysis(TRVXAccommodationList* iAnalysis)
{
    const QStringList before = Snapshot(iAnalysis);
    {
        TShopwiseQuickCalcForm form;
        form.SetAccommodationList(iAnalysis, false);
        form.SetOnImportToED([this](const TSWCImportToEDRec& iRec) { ImportToED(iRec); });
        form.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(&form, &TShopwiseQuickCalcForm::Closed, &loop, &QEventLoop::quit);
        form.show();
        loop.exec();
    }
    if ((iAnalysis->Modified() || Snapshot(iAnalysis) != before) &&
        Dialogs().ConfirmYesNo(QStringLiteral("Save the changes to the analysis in the database?"))) {
        try {
            fModule->SaveSingleAnalysis(*iAnalysis, fTenancyCode);
            statusBar()->showMessage(QStringLiteral("The analysis is saved."));
        } catch (const std::exception& error) {
            Dialogs().ShowError(ErrorText(error));
        }
    }
    const QString tenancy = fTenancyCode;
    OpenTenancy(tenancy); // read again: the master and the figures as the database now has them
    RefreshTenancies();
}

void THostWindow::ImportToED(const TSWCImportToEDRec& iRec)
{
    if (fTenancyCode.isEmpty()) {
        Dialogs().ShowError(QStringLiteral("Choose the tenancy to import into first."));
        return;
    }
    try {
        const QString code = ImportAnalysisFile(*fModule, iRec.FileName);
        Dialogs().ShowInformation(
            QStringLiteral("The analysis is imported into tenancy %1 as its master analysis. Its code in the "
                           "database, shown in the Code column, is %2.")
                .arg(fTenancyCode, code));
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
}
