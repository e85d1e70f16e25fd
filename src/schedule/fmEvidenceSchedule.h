#pragma once

// The "Evidence Schedule" window: analyses gathered from files and folders into one table, ticked in or
// out, filtered by town, date and model, with the summary and tone of the Zone A rates of the rows shown
// and ticked, a chart of those rates over time, and the schedule saved, reopened and exported (CSV, Excel,
// PDF). Files are read in parallel with a progress bar and a Cancel button; what was read before a
// cancel stays.

#include "schedule/RVXEvidenceSchedule.h"
#include "schedule/RVXScheduleLoader.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class TRVXDateBox;
class TRVXScheduleChart;
class TRVXScheduleFilterModel;
class TRVXScheduleTableModel;

class TEvidenceScheduleForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TEvidenceScheduleForm(QWidget* AOwner = nullptr);
    ~TEvidenceScheduleForm() override;

    const TRVXEvidenceSchedule& Schedule() const { return fSchedule; }
    // Reads the files and folders named (folders through their subfolders) into the schedule.
    void AddPaths(const QStringList& iPaths);
    // Opens a schedule file and reads the files it names; false (the error shown) when it is not one.
    bool OpenSchedule(const QString& iFileName);
    // Saves the schedule; false (the error shown) when it could not be written.
    bool SaveSchedule(const QString& iFileName);
    bool IsLoading() const { return fLoader.IsLoading(); }
    // How many files the window reads at once (its loader's threads).
    int ReadingThreads() const { return fLoader.ReadingThreads(); }
    void SetReader(TScheduleReader iReader) { fLoader.SetReader(std::move(iReader)); }
    // Stops a load, keeping the entries read so far.
    void CancelLoad();

    // The entries the filters show, in the schedule's order, ticks and basis as they stand.
    TRVXEvidenceSchedule ShownSchedule() const;
    // The summary of the rows shown and ticked.
    TRVXScheduleSummary ShownSummary() const { return ShownSchedule().Summary(); }
    // The summary as the window's summary line shows it.
    QString SummaryText() const;

    TRVXScheduleTableModel* TableModel() const { return fTable; }
    TRVXScheduleFilterModel* FilterModel() const { return fFilter; }
    TRVXScheduleChart* Chart() const { return chtSchedule; }

Q_SIGNALS:
    // The user asked to open an entry's file in the calculator (a double-click on its row).
    void OpenAnalysisRequested(const QString& iFile, int iIndex);
    // A load finished, whole or cancelled.
    void LoadFinished();

protected:
    void closeEvent(QCloseEvent* iEvent) override;

private:
    // Building the window.
    void CreateActions();
    void CreateControls();
    QAction* MakeAction(const char* iName, const QString& iCaption, const QString& iHint,
                        void (TEvidenceScheduleForm::*iHandler)());

    // Loading.
    void StartLoad(const QStringList& iFiles, bool iApplyExclusions);
    void EntriesRead(const QList<TRVXScheduleEntry>& iEntries);
    void LoadDone();
    // Every column as wide as its heading and its cells, a long text column no wider than it needs.
    void FitColumns();
    // Asks, then reads the file of the row a schedule file named outside its folder.
    void ReadOutsideFile(int iRow);
    void ShowLoading(bool iLoading);

    // Showing the schedule.
    void ScheduleChanged();
    void ShownRowsChanged();
    void FillFilterChoices();
    void ShowTone();
    QString ExportStartPath(const QString& iSuffix) const;
    // Runs an export into a file the user chooses; the error is shown when it fails.
    void Export(const QString& iFilter, const QString& iSuffix,
                void (*iWrite)(const TRVXEvidenceSchedule&, const QString&));

    // Handlers.
    void actAddFilesExecute();
    void actAddFolderExecute();
    void actRemoveExecute();
    void actOpenScheduleExecute();
    void actSaveScheduleExecute();
    void actExportCsvExecute();
    void actExportExcelExecute();
    void actExportPdfExecute();
    void btnCancelLoadClick();
    void cbxUnitChange(int iIndex);
    void edToneEditingFinished();
    void FilterChange();
    void tvScheduleDoubleClicked(const QModelIndex& iIndex);

    TRVXEvidenceSchedule fSchedule;
    TRVXScheduleTableModel* fTable;
    TRVXScheduleFilterModel* fFilter;
    QString fScheduleFileName;
    QString fLastFolder;

    // The load under way, and whether the schedule file's exclusions apply once it ends.
    TRVXScheduleLoader fLoader;
    bool fApplyExclusions = false;

    QAction* actAddFiles;
    QAction* actAddFolder;
    QAction* actRemove;
    QAction* actOpenSchedule;
    QAction* actSaveSchedule;
    QAction* actExportCsv;
    QAction* actExportExcel;
    QAction* actExportPdf;
    QToolBar* tbSchedule;
    QComboBox* cbxUnit;
    QLineEdit* edTone;
    QComboBox* cbxTown;
    QComboBox* cbxModel;
    TRVXDateBox* dtpFrom;
    TRVXDateBox* dtpTo;
    QTabWidget* pcSchedule;
    QTableView* tvSchedule;
    TRVXScheduleChart* chtSchedule;
    QLabel* lblSummary;
    QLabel* lblLoad;
    QProgressBar* pbLoad;
    QPushButton* btnCancelLoad;
};
