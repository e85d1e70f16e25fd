// The host's window over the property database.

#include "HostWindow.h"

#include "HostCommands.h"

#include "analysis/RVXAccTransaction.h"
#include "data/RVXDatabaseThread.h"
#include "data/dmSWC.h"
#include "desktop/RVXDialogs.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "shell/fmShopwise.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The analysis as its object file would hold it: what changed while the calculator was open. The file's
// own time and the analysis's "modified" mark are no change of the analysis, nor is the template the report
// page fell back on (a template the user chooses marks the analysis modified).
QStringList Snapshot(TRVXAccommodationList* iAnalysis)
{
    // Writes the analysis out as its object-file lines and drops the lines that change without an
    // edit. Comparing two such snapshots, taken before and after the calculator, shows whether the
    // user changed anything.
    QStringList lines;
    TRVXObjectSaver::SaveObject(iAnalysis, lines);
    lines.removeIf([](const QString& iLine) {
        return iLine.startsWith(u"FileCreated=") || iLine.startsWith(u"Modified=") ||
               iLine.startsWith(u"TemplateCode=");
    });
    return lines;
}

// Whether the event is the user's input (held while the window waits for the database).
bool IsUserInput(QEvent::Type iType)
{
    switch (iType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// What the window and the work share: the outcome, and the loop waiting for it while there is one.
struct TDatabaseWait
{
    // The record is held by a shared_ptr, so that the completion callback can still write to it
    // after RunDatabaseWork has returned, for instance after a cancel. Loop becomes null when the
    // loop is destroyed, and it is also cleared explicitly.
    bool Finished = false;
    std::exception_ptr Failure;
    QPointer<QEventLoop> Loop;
};

} // namespace

THostWindow::THostWindow(THostSession& ioSession, QWidget* AOwner)
    : QMainWindow(AOwner), fDatabase(std::make_unique<TRVXDatabaseThread>(ioSession.Location()))
{
    // The module is created on the database thread with that thread's connection. The destructor
    // destroys it on the same thread.
    fDatabase->Run([this](QSqlDatabase& ioConnection) { fModule = std::make_unique<TdmdSWC>(nullptr, ioConnection); });
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Shopwise Host - %1").arg(ioSession.Database().databaseName()));

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    edSearch = new QLineEdit(left);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Search tenancies: code, estate, unit, address, town or tenant"));
    edSearch->setClearButtonEnabled(true);
    leftLayout->addWidget(edSearch);
    // Five columns, which match the five header labels set below.
    twTenancies = new QTableWidget(0, 5, left);
    leftLayout->addWidget(twTenancies);
    auto* paging = new QHBoxLayout;
    btnPrevious = new QPushButton(QStringLiteral("< Previous"), left);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    btnNext = new QPushButton(QStringLiteral("Next >"), left);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    lblPage = new QLabel(left);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    paging->addWidget(btnPrevious);
    paging->addWidget(lblPage, 1, Qt::AlignCenter);
    paging->addWidget(btnNext);
    leftLayout->addLayout(paging);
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

    lblBusy = new QLabel(this);
    lblBusy->setObjectName(QStringLiteral("lblBusy"));
    pbBusy = new QProgressBar(this);
    pbBusy->setObjectName(QStringLiteral("pbBusy"));
    pbBusy->setRange(0, 0); // no end known: the bar moves to and fro
    pbBusy->setMaximumWidth(160);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Stop reading; nothing in the database changes"));
    // These three widgets stay hidden until a wait lasts longer than kBusyDelayMs.
    for (QWidget* widget :
         {static_cast<QWidget*>(lblBusy), static_cast<QWidget*>(pbBusy), static_cast<QWidget*>(btnCancel)}) {
        statusBar()->addPermanentWidget(widget);
        widget->hide();
    }

    connect(twTenancies, &QTableWidget::itemSelectionChanged, this, &THostWindow::twTenanciesSelectionChanged);
    // the list follows the search box as the user types, from its first page
    fSearchDelay = new QTimer(this);
    fSearchDelay->setSingleShot(true);
    fSearchDelay->setInterval(250);
    // Connecting to textEdited rather than textChanged means that setText in OpenHandedOver does
    // not start the timer. Each keystroke restarts the 250 ms timer, so the list is read once
    // typing pauses.
    connect(edSearch, &QLineEdit::textEdited, fSearchDelay, qOverload<>(&QTimer::start));
    connect(fSearchDelay, &QTimer::timeout, this, [this] {
        if (fBusy) { // typed just before the database got busy: the list follows once it is free
            fSearchDelay->start();
            return;
        }
        fFirstTenancy = 0;
        RefreshTenancies();
    });
    connect(btnPrevious, &QPushButton::clicked, this, [this] {
        // Clamped at 0, so Previous never asks for a negative offset.
        fFirstTenancy = std::max(0, fFirstTenancy - kTenanciesPerPage);
        RefreshTenancies();
    });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        // Next is only enabled when the last read found another page, so this offset has rows
        // behind it.
        fFirstTenancy += kTenanciesPerPage;
        RefreshTenancies();
    });
    connect(tvAnalyses, &QTreeWidget::itemDoubleClicked, this, &THostWindow::tvAnalysesDoubleClick);
    connect(btnOpenAnalysis, &QPushButton::clicked, this, &THostWindow::btnOpenAnalysisClick);
    connect(btnNewAnalysis, &QPushButton::clicked, this, &THostWindow::btnNewAnalysisClick);
    // The first read runs in the constructor. Selecting the first row emits the selection signal,
    // which opens that tenancy.
    RefreshTenancies();
    if (twTenancies->rowCount() > 0)
        twTenancies->selectRow(0);
}

THostWindow::~THostWindow()
{
    qApp->removeEventFilter(this);
    // Cancelling first means the module is destroyed only after any work still queued ahead of it.
    fDatabase->CancelAll(); // reads the user stopped waiting for may still be under way
    // the module belongs to the database's thread, and goes there, whether or not the connection is open
    fDatabase->RunOnThread([this] { fModule.reset(); });
}

// Posts the work to the database thread and waits in a nested event loop while the window keeps
// painting. Only one wait can run at a time, guarded by fBusy. On Cancel it throws TRVXCancelled,
// and any exception the work threw is rethrown here on the window's side.
void THostWindow::RunDatabaseWork(const QString& iWhat, bool iCancellable, std::function<void(QSqlDatabase&)> iWork)
{
    if (fBusy)
        throw TRVXError(QStringLiteral("The database is still busy with an earlier request; try again."));
    fBusy = true;
    qApp->installEventFilter(this); // the user's input is held, but for Cancel
    QEventLoop loop;
    const auto wait = std::make_shared<TDatabaseWait>();
    wait->Loop = &loop;
    // The callback captures only the shared record, never the local loop or the window, so a
    // completion that arrives after this function has returned touches nothing that is gone.
    fWork = fDatabase->Post(std::move(iWork), [wait](std::exception_ptr iFailure) {
        wait->Finished = true;
        wait->Failure = iFailure;
        if (wait->Loop)
            wait->Loop->quit();
    });
    // The focus widget is remembered because disabling the central widget takes focus away; it
    // gets focus back when the wait ends.
    QPointer<QWidget> focus = QApplication::focusWidget();
    bool shown = false;
    // The busy display only appears after kBusyDelayMs, so short reads do not make the window
    // flicker.
    QTimer showBusy;
    showBusy.setSingleShot(true);
    connect(&showBusy, &QTimer::timeout, this, [&] {
        shown = true;
        lblBusy->setText(iWhat + QStringLiteral("..."));
        btnCancel->setVisible(iCancellable);
        btnCancel->setEnabled(true);
        lblBusy->show();
        pbBusy->show();
        centralWidget()->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    });
    bool cancelled = false;
    QMetaObject::Connection cancel;
    // Cancel is only wired up, and only shown, for work that may be cancelled.
    if (iCancellable)
        cancel = connect(btnCancel, &QPushButton::clicked, &loop, [&] {
            fDatabase->Cancel(fWork); // the database stops the statement, or the work never starts
            cancelled = true;
            loop.quit(); // the window goes on at once
        });
    showBusy.start(kBusyDelayMs);
    // only the work's end or Cancel ends the wait (a loop may also be ended by the application's quitting)
    while (!wait->Finished && !cancelled) {
        if (loop.exec() == -1) { // the application is quitting, and its loops end at once: the work's end is
            QThread::msleep(5);  // awaited all the same
            QCoreApplication::processEvents();
        }
    }
    // The Cancel handler captures locals of this function by reference, so it is disconnected
    // before they go out of scope.
    disconnect(cancel);
    // A completion that arrives later, after a cancel, then finds no loop to quit.
    wait->Loop = nullptr;
    if (shown) {
        QGuiApplication::restoreOverrideCursor();
        centralWidget()->setEnabled(true);
        for (QWidget* widget :
             {static_cast<QWidget*>(lblBusy), static_cast<QWidget*>(pbBusy), static_cast<QWidget*>(btnCancel)})
            widget->hide();
        if (focus)
            focus->setFocus();
    }
    qApp->removeEventFilter(this);
    fBusy = false;
    // An unfinished wait can only mean Cancel ended it.
    if (!wait->Finished)
        throw TRVXCancelled(QStringLiteral("%1 was cancelled.").arg(iWhat));
    if (wait->Failure)
        std::rethrow_exception(wait->Failure);
}

bool THostWindow::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    // Input is swallowed only for widgets other than Cancel while the window waits; all other
    // events pass through.
    if (fBusy && IsUserInput(iEvent->type()) && iWatched->isWidgetType() && iWatched != btnCancel)
        return true;
    return QMainWindow::eventFilter(iWatched, iEvent);
}

void THostWindow::closeEvent(QCloseEvent* iEvent)
{
    if (fBusy) { // the work waited for refers to the window
        iEvent->ignore();
        statusBar()->showMessage(QStringLiteral("The window closes once the database has answered."), 5000);
        return;
    }
    QMainWindow::closeEvent(iEvent);
}

void THostWindow::RefreshTenancies()
{
    // one line more than a page tells whether there is a next page
    const auto read = std::make_shared<QList<TTenancyLine>>();
    // If the read fails with an error other than a cancel, the list is still refilled from the
    // empty result: it shows "No tenancies found" and Next is disabled.
    try {
        RunDatabaseWork(QStringLiteral("Reading the tenancies"), true,
                        [read, search = edSearch->text(), first = fFirstTenancy](QSqlDatabase& ioConnection) {
                            *read = ReadTenancies(ioConnection, search, first, kTenanciesPerPage + 1);
                        });
    } catch (const TRVXCancelled& cancelled) {
        statusBar()->showMessage(cancelled.Message());
        return; // the list stays as it was
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
    QList<TTenancyLine> lines = *read;
    // With a page of 50, for example, 51 lines are read. Then more is true, 50 lines are shown,
    // and at offset 0 the label reads "Tenancies 1-50".
    const bool more = lines.size() > kTenanciesPerPage;
    if (more)
        lines.removeLast();
    btnPrevious->setEnabled(fFirstTenancy > 0);
    btnNext->setEnabled(more);
    lblPage->setText(lines.isEmpty() ? QStringLiteral("No tenancies found")
                                     : QStringLiteral("Tenancies %1-%2")
                                           .arg(fFirstTenancy + 1)
                                           .arg(fFirstTenancy + static_cast<int>(lines.size())));
    const QSignalBlocker quiet(twTenancies); // refilling the list is no choice of the user's
    // setRowCount keeps the existing rows, and setItem replaces the items in each cell.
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
    if (selected.isEmpty())
        return;
    // Column 0 holds the tenancy code, whichever cell of the row is selected.
    const QString code = twTenancies->item(selected.first()->row(), 0)->text();
    if (code != fTenancyCode && MayLeaveUnsaved())
        OpenTenancy(code);
}

bool THostWindow::MayLeaveUnsaved()
{
    if (fUnsaved.isEmpty())
        return true;
    if (!Dialogs().ConfirmYesNo(QStringLiteral("The tenancy %1 has analyses whose changes were not saved. Leave it "
                                               "and lose those changes?")
                                    .arg(fTenancyCode)))
        return false;
    fUnsaved.clear();
    return true;
}

void THostWindow::OpenTenancy(const QString& iTenancyCode)
{
    if (fBusy) // the database is still at work on what the window shows
        return;
    // the analyses shown are let go of before the read replaces them; a tenancy half read is not shown,
    // nor saved into
    fUnsaved.clear();
    fTenancyCode.clear();
    tvAnalyses->clear();
    try {
        // The lambda captures the module's raw pointer. The window stays in the wait while the
        // work runs and refuses to close during it.
        RunDatabaseWork(
            QStringLiteral("Opening the tenancy %1").arg(iTenancyCode), true,
            [module = fModule.get(), iTenancyCode](QSqlDatabase&) { module->MoveToTenancyRecord(iTenancyCode, true); });
        // Reached only when the read completed, so fTenancyCode names a tenancy only when it was
        // read in full.
        fTenancyCode = iTenancyCode;
    } catch (const TRVXCancelled& cancelled) {
        statusBar()->showMessage(cancelled.Message());
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
    if (fTenancyCode.isEmpty()) { // choosing the tenancy again reads it again
        const QSignalBlocker quiet(twTenancies);
        twTenancies->clearSelection();
    }
    ShowAnalyses();
}

TRVXAccommodationList* THostWindow::OpenHandedOver(const QString& iTenancyCode, const QString& iAnalysisCode,
                                                   QString& oError)
{
    // Returns the last row whose code matches exactly, or -1 when none does.
    const auto rowOf = [this](const QString& iCode) {
        int row = -1;
        for (int i = 0; i < twTenancies->rowCount(); ++i)
            if (twTenancies->item(i, 0)->text() == iCode)
                row = i;
        return row;
    };
    int row = rowOf(iTenancyCode);
    if (row < 0) { // not on the page shown: the list finds it
        // A search by code can also match other tenancies by substring, so the exact row is looked
        // for again afterwards. When the code is still not on the first page, the database is
        // asked directly.
        edSearch->setText(iTenancyCode);
        fFirstTenancy = 0;
        RefreshTenancies();
        row = rowOf(iTenancyCode);
    }
    bool exists = row >= 0;
    if (!exists) {
        try {
            // Not cancellable, because the caller needs a definite answer.
            RunDatabaseWork(QStringLiteral("Looking for the tenancy %1").arg(iTenancyCode), false,
                            [&exists, &iTenancyCode](QSqlDatabase& ioConnection) {
                                exists = TenancyExists(ioConnection, iTenancyCode);
                            });
        } catch (const std::exception& error) {
            oError = ErrorText(error);
            return nullptr;
        }
    }
    if (!exists) {
        oError = QStringLiteral("There is no tenancy %1 in the database.").arg(iTenancyCode);
        return nullptr;
    }
    if (fTenancyCode != iTenancyCode) {
        if (!MayLeaveUnsaved()) {
            oError = QStringLiteral("The tenancy %1 was not opened: the open tenancy has unsaved analyses.")
                         .arg(iTenancyCode);
            return nullptr;
        }
        OpenTenancy(iTenancyCode);
        // OpenTenancy leaves fTenancyCode empty when it fails, so this comparison detects a failed
        // or cancelled read.
        if (fTenancyCode != iTenancyCode) {
            oError = QStringLiteral("The tenancy %1 could not be read.").arg(iTenancyCode);
            return nullptr;
        }
    }
    if (row >= 0) {
        const QSignalBlocker quiet(twTenancies); // the tenancy is open already
        twTenancies->selectRow(row);
    }
    TRVXAccTransactionManager* manager = fModule->TransactionManager();
    for (int t = 0; manager && t < manager->NumberOfTransactions(); ++t) {
        TRVXAccTransaction* transaction = manager->Transaction(t);
        for (int a = 0; a < transaction->NumberOfAnalyses(); ++a) {
            TRVXAccommodationList* analysis = transaction->Analysis(a);
            // An empty code asks for the master analysis. Otherwise the codes are compared without
            // regard to case. The first match in transaction order is returned.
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
    if (fTenancyCode.isEmpty()) // no tenancy read whole (and the module may still be reading one)
        return;
    TRVXAccTransactionManager* manager = fModule->TransactionManager();
    if (!manager)
        return;
    // Dates and amounts are shown in the default locale.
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
            if (fUnsaved.contains(analysis)) {
                item->setText(0, item->text(0) + QStringLiteral(" (not saved)"));
                item->setToolTip(0, QStringLiteral("Its save failed; open it to save it again"));
            }
            // The item holds a raw pointer to an analysis owned by the module's manager.
            // OpenTenancy clears the tree before a read replaces those analyses. Transaction rows
            // carry no pointer.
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
    // Double-clicking a transaction row gives a null pointer and does nothing.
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
    // New analyses require a tenancy that was read in full.
    TRVXAccTransactionManager* manager = fTenancyCode.isEmpty() ? nullptr : fModule->TransactionManager();
    if (!manager || manager->NumberOfTransactions() == 0) {
        Dialogs().ShowInformation(QStringLiteral("Choose a tenancy with a transaction first."));
        return;
    }
    try {
        // The new analysis always goes into the first transaction of the tenancy.
        TRVXAccTransaction* transaction = manager->Transaction(0);
        std::unique_ptr<TRVXAccommodationList> analysis;
        RunDatabaseWork(QStringLiteral("Reading the master analysis"), false,
                        [this, &analysis, transactionCode = transaction->ExternalReference()](QSqlDatabase&) {
                            analysis = fModule->AddAnalysisForTransactionFromMaster(transactionCode, fTenancyCode);
                        });
        // The pointer is kept before release() hands ownership to the transaction.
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
        // The form lives in this block and is destroyed before the changes are checked. The nested
        // loop holds the code here until the form emits Closed.
        TShopwiseQuickCalcForm form;
        form.SetAccommodationList(iAnalysis, false);
        form.SetOnImportToED([this](const TSWCImportToEDRec& iRec) { ImportToED(iRec); });
        form.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(&form, &TShopwiseQuickCalcForm::Closed, &loop, &QEventLoop::quit);
        form.show();
        loop.exec();
    }
    // An analysis counts as changed when it is marked modified, when its snapshot differs, or when
    // an earlier save of it failed.
    const bool changed = iAnalysis->Modified() || Snapshot(iAnalysis) != before || fUnsaved.contains(iAnalysis);
    // Declining to save keeps the edit in memory and marks it unsaved, so that leaving the tenancy
    // asks for confirmation first.
    if (!changed || !Dialogs().ConfirmYesNo(QStringLiteral("Save the changes to the analysis in the database?"))) {
        if (changed)
            fUnsaved.insert(iAnalysis);
        ShowAnalyses();
        return;
    }
    try {
        // Not cancellable, because this work writes to the database.
        RunDatabaseWork(QStringLiteral("Saving the analysis"), false,
                        [this, iAnalysis](QSqlDatabase&) { fModule->SaveSingleAnalysis(*iAnalysis, fTenancyCode); });
    } catch (const std::exception& error) {
        // the edited copy stays in the window, so that the user can save it again or copy from it
        fUnsaved.insert(iAnalysis);
        ShowAnalyses();
        Dialogs().ShowError(ErrorText(error) + QStringLiteral("\n\nYour changes are kept in this window: open the "
                                                              "analysis again to save them once more."));
        return;
    }
    fUnsaved.remove(iAnalysis);
    if (fUnsaved.isEmpty()) {
        const QString tenancy = fTenancyCode;
        OpenTenancy(tenancy); // read again: the master and the figures as the database now has them
    } else {
        // other analyses wait for another try: they stay as they are, the new master marked in memory
        TRVXAccTransactionManager* manager = fModule->TransactionManager();
        // This only runs when the saved analysis is the master. Every other analysis loses its
        // master mark in memory, so only one is shown as master.
        for (int t = 0; iAnalysis->IsMasterAnalysis() && manager && t < manager->NumberOfTransactions(); ++t) {
            for (int a = 0; a < manager->Transaction(t)->NumberOfAnalyses(); ++a) {
                if (manager->Transaction(t)->Analysis(a) != iAnalysis)
                    manager->Transaction(t)->Analysis(a)->SetIsMasterAnalysis(false);
            }
        }
        ShowAnalyses();
    }
    statusBar()->showMessage(QStringLiteral("The analysis is saved."));
}

void THostWindow::ImportToED(const TSWCImportToEDRec& iRec)
{
    // The import needs a tenancy that was read in full to add its transaction to.
    if (fTenancyCode.isEmpty()) {
        Dialogs().ShowError(QStringLiteral("Choose the tenancy to import into first."));
        return;
    }
    try {
        QString code;
        RunDatabaseWork(
            QStringLiteral("Importing the analysis"), false,
            [this, &code, file = iRec.FileName](QSqlDatabase&) { code = ImportAnalysisFile(*fModule, file); });
        Dialogs().ShowInformation(
            QStringLiteral("The analysis is imported into tenancy %1 as its master analysis. Its code in the "
                           "database, shown in the Code column, is %2.")
                .arg(fTenancyCode, code));
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
}
