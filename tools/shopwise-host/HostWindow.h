#pragma once

// The host's window: the tenancies of the database, the transactions and analyses of the chosen one, the
// calculator window on an analysis (through the main window's host interface), saving it back, and the
// "Import into ED" hand-over.

#include <QMainWindow>
#include <QSet>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class THostSession;
class TRVXAccommodationList;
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

private:
    void twTenanciesSelectionChanged();
    void tvAnalysesDoubleClick(QTreeWidgetItem* iItem);
    void btnOpenAnalysisClick();
    void btnNewAnalysisClick();
    void ShowAnalyses();
    TRVXAccommodationList* SelectedAnalysis() const;

    // Whether the user agrees to leave the open tenancy's unsaved analyses.
    bool MayLeaveUnsaved();

    THostSession& fSession;
    std::unique_ptr<TdmdSWC> fModule;
    QString fTenancyCode;
    QSet<TRVXAccommodationList*> fUnsaved; // edited analyses whose save failed, kept for another try
    int fFirstTenancy = 0;
    QLineEdit* edSearch;
    QPushButton* btnPrevious;
    QPushButton* btnNext;
    QLabel* lbPage;
    QTableWidget* twTenancies;
    QTreeWidget* tvAnalyses;
};
