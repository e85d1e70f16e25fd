#pragma once

// The host's window: the tenancies of the database, the transactions and analyses of the chosen one, the
// calculator window on an analysis (through the main window's host interface), saving it back, and the
// "Import into ED" hand-over. The database is read and written on a thread of its own, so that the window
// stays responsive while it answers.

#include <QMainWindow>
#include <QSet>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QSqlDatabase;
class QTimer;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class THostSession;
class TRVXAccommodationList;
class TRVXDatabaseThread;
class TdmdSWC;
struct TSWCImportToEDRec;

class THostWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit THostWindow(THostSession& ioSession, QWidget* AOwner = nullptr);
    ~THostWindow() override;

    // Opens the tenancy of this code and lists its transactions and analyses.
    void OpenTenancy(const QString& iTenancyCode);
    // The analysis a property-management system hands over: the tenancy's analysis of that code, or its
    // master analysis when no code is given, with the tenancy chosen in the list. Null, with a message
    // naming the code, when the tenancy or the analysis is not in the database.
    TRVXAccommodationList* OpenHandedOver(const QString& iTenancyCode, const QString& iAnalysisCode, QString& oError);
    // Shows the calculator window on the analysis, then offers to save the changes to the database.
    void EditAnalysis(TRVXAccommodationList* iAnalysis);
    // The import hand-over of the calculator window: the file's analysis joins the open tenancy.
    void ImportToED(const TSWCImportToEDRec& iRec);
    // Lists the page of tenancies the search box finds.
    void RefreshTenancies();

    // Tenancies listed a page at a time.
    static constexpr int kTenanciesPerPage = 200;
    // How long the database may take before the window shows that it waits.
    static constexpr int kBusyDelayMs = 250;

protected:
    void closeEvent(QCloseEvent* iEvent) override;
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    // Runs the work on the database's thread and waits for it while the window stays painted and the
    // user's input is held; after a moment a busy indicator says what it waits for, with Cancel when
    // iCancellable. Rethrows what the work threw; TRVXCancelled when the user cancelled, the window then
    // going on at once while the database finishes or stops the work: cancellable work must own what it
    // uses (nothing of the caller's stack) and leave the analyses shown alone.
    void RunDatabaseWork(const QString& iWhat, bool iCancellable, std::function<void(QSqlDatabase&)> iWork);

    void twTenanciesSelectionChanged();
    void tvAnalysesDoubleClick(QTreeWidgetItem* iItem);
    void btnOpenAnalysisClick();
    void btnNewAnalysisClick();
    void ShowAnalyses();
    TRVXAccommodationList* SelectedAnalysis() const;

    // Whether the user agrees to leave the open tenancy's unsaved analyses.
    bool MayLeaveUnsaved();

    std::unique_ptr<TRVXDatabaseThread> fDatabase;
    std::unique_ptr<TdmdSWC> fModule; // made, used and destroyed on the database's thread
    bool fBusy = false;               // database work is running and the window waits for it
    quint64 fWork = 0;                // the number of the work waited for
    QString fTenancyCode;
    QSet<TRVXAccommodationList*> fUnsaved; // edited analyses whose save failed, kept for another try
    int fFirstTenancy = 0;
    QLineEdit* edSearch;
    QPushButton* btnPrevious;
    QPushButton* btnNext;
    QLabel* lblPage;
    QTimer* fSearchDelay;
    QLabel* lblBusy;
    QProgressBar* pbBusy;
    QPushButton* btnCancel;
    QTableWidget* twTenancies;
    QTreeWidget* tvAnalyses;
};
