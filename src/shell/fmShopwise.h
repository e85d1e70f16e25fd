#pragma once

// The program's main window: one rental analysis at a time on the calculator screen, with the file
// commands, the recent-files and templates lists, the model and recalculation choices, the getting-started
// page with the wizard, the update check and the commands that hand the analysis on (e-mail, the host's
// import). It owns the analysis it holds unless a host program lends it one.

#include "calculator/frGetStarted.h"
#include "calculator/frShopwise.h"
#include "shell/RVXFileList.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractAnimation;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class TRVXDateBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QThread;
class QToolBar;
class QToolButton;
class QUrl;
class TRVXAccTransactionManager;
class TRVXAccommodationList;
class TEvidenceScheduleForm;
class TRVXUpdateCheck;
class TZoneAReportFrame;
class TdmdSWC;

// What the import hand-over gives the host program: the analysis's town and the file written for it.
struct TSWCImportToEDRec
{
    QString Town;
    QString FileName;
};
using TSWCImportToEDEvent = std::function<void(const TSWCImportToEDRec& iRec)>;

class TShopwiseQuickCalcForm : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window with a new zoned analysis of its own; a command-line file that exists is opened.
    explicit TShopwiseQuickCalcForm(QWidget* AOwner = nullptr, const QString& iCommandLineFile = {});
    ~TShopwiseQuickCalcForm() override;

    // --- offered to a host program that embeds the window ---
    // Shows a window on the host's analysis, modally, and lets it go when the window closes.
    static void ShowShopwiseForm(TRVXAccommodationList* iAccList);
    // Lets go of the analysis held (freeing it when owned) and takes this one.
    void SetAccommodationList(TRVXAccommodationList* iAccList, bool iFormOwnsList);
    TRVXAccommodationList* AccList() const { return fAccList; }
    void PressRecalcRateButton();
    const TSWCImportToEDEvent& OnImportToED() const { return fOnImportToED; }
    // Setting a handler shows the "Import into ED" button.
    void SetOnImportToED(TSWCImportToEDEvent iHandler);

    // --- files ---
    // Opens an analysis or transaction file. The file is read first: a file that cannot be read shows its
    // error and leaves the open analysis as it was.
    void LoadAFile(const QString& AFileName, bool iSaveCurrentFile);
    // Save As: true when a file was written.
    bool SaveFile();
    // The "Save changes?" question; true when the caller may go on.
    bool QuerySaveChanges();
    // The report settings file ("Shopwise.ini" in the settings folder).
    QString IniFileName() const;
    QString CurrentFileName() const { return fCurrentFileName; }
    const TRVXFileList& RecentFiles() const { return fRecentFiles; }
    const TRVXFileList& Templates() const { return fTemplates; }

    // --- views ---
    // Switches between the calculator view and the report view.
    void ShowPrintPanel();
    void PrepareReport();
    bool ReportViewShown() const { return fPrintPanelInvisible; }
    bool SwitchingViews() const;

    void SetColor(QWidget* AParent, const QColor& AColor);
    // The title (the program, then the file's name, with the usual mark while there are unsaved changes)
    // and the status bar's file.
    void SetFormCaption();
    // Shows whether the analysis has unsaved changes, in the title.
    void ShowModifiedMark();
    // The model radio group from the analysis's model.
    void SetDisplayTypeFromAccList();

    // The window colour: light blue, or the colour of the host's main window.
    QColor WindowColour() const { return fWindowColour; }
    TShopwiseFrame* ShopwiseFrame() const { return FShopwiseFrame; }
    TZoneAReportFrame* ReportFrame() const { return fReportFrame; }
    TdmdSWC* ReportingDM() const { return fReportingDM; }
    TRVXUpdateCheck* UpdateCheck() const { return fUpdateCheck; }
    // The evidence schedule window, once opened (it stays until this window goes).
    TEvidenceScheduleForm* EvidenceScheduleForm() const;
    // Waits for the file-type registration started at the first showing of a window in this run.
    static void WaitForFileTypeRegistration();

Q_SIGNALS:
    // The window closed (after the save question let it).
    void Closed();

protected:
    void closeEvent(QCloseEvent* iEvent) override;
    void showEvent(QShowEvent* iEvent) override;
    void resizeEvent(QResizeEvent* iEvent) override;
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    enum class TSaveOutcome
    {
        Saved,
        Abandoned, // the user cancelled the file dialog
        Failed     // the file could not be written; the error has been shown
    };

    // Building the window.
    void CreateActions();
    void CreateMenus();
    void CreateTopBar();
    void CreateLeftPanel();
    void CreateAnalysisPage();
    void CreateGettingStartedPage();
    void CreateStatusBar();
    QAction* MakeAction(const char* iName, const QString& iCaption, const QString& iHint, const QKeySequence& iShortcut,
                        void (TShopwiseQuickCalcForm::*iHandler)());
    void PlaceGettingStartedControls();

    // Placement and start-up.
    void RestorePlacement();
    void SavePlacement();
    void FormShow();
    void StartFileTypeRegistration();

    // The analysis held.
    void TakeAnalysis(TRVXAccommodationList* iAccList, bool iFormOwnsList, TRVXAccTransactionManager* iTransMan,
                      bool iFileHoldsTransMan);
    void ReleaseHeldAnalysis();
    static void DetachLentAnalysis(TRVXAccommodationList* ioList);
    void ShowAccListInForm();
    void WritePropertyFields();
    bool NewAnalysis();
    void ResetAnalysisInPlace();
    int ModelIndex(TRVXAccommodationType iType) const;
    static TRVXAccommodationType ModelOfIndex(int iIndex);

    // Files.
    TSaveOutcome Save();
    TSaveOutcome SaveAs();
    void WriteAnalysisTo(const QString& iFileName);
    // Reads the recent files and templates lists (notes the entries that had to go).
    void ReadFileLists();
    void FillRecentFilesList();
    void FillTemplatesList();
    void AddToRecentFiles(const QString& iFileName);
    void AddToTemplates(const QString& iFileName);
    void OpenListedFile(const TRVXFileList& iList, int iIndex);

    // Views.
    void FinishViewAnimation();
    void SlideOut(QWidget* iWidget, int iDistance, std::function<void()> iThen);
    void SlideIn(QWidget* iWidget, int iFrom);
    void RepaintCalculatorEditors();
    void UpdateActions();
    void PlaceReportFrame();

    // Wizard.
    void RunWizard();
    void BuildAnalysisFromWizard(const TZoneAWizard& iWizard);

    // Handlers.
    void actNewAnalysisExecute();
    void actWizardExecute();
    void actOpenFileExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actPrintExecute();
    void actBackToRecordExecute();
    void actXLSExecute();
    void actEmailReportExecute();
    void actSendToPhoneExecute();
    void actEvidenceScheduleExecute();
    void ScheduleOpenAnalysis(const QString& iFile);
    void ReportNeedsDataFileSaved(TZoneAReportFrame* iFrame);
    void actCloseExecute();
    void actUserGuideExecute();
    void actAboutExecute();
    void actEditCutExecute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void actCheckForUpdateExecute();
    void btnAddTemplateClick();
    void btnImportToEDClick();
    void lstRecentFilesDblClick(QListWidgetItem* iItem);
    void lstTemplatesDblClick(QListWidgetItem* iItem);
    void mnuRemoveRecentFileClick();
    void mnuOpenDefaultFolderClick();
    void mnuRemoveTemplateClick();
    void mnuOpenTemplatesFolderClick();
    void rgModelClick(int iIndex);
    void PropertyFieldChange();
    void FillBehaviourMenu();
    void BehaviourClick(TCalculateBehaviour iBehaviour);
    void FrameBehaviourChanged();
    void chkShowToolbarGuideClick();
    void imgLogoClick();
    void UpdateCheckNoUpdate();
    void UpdateCheckUpdateAvailable(const QString& iVersion, const QUrl& iDownloadAddress);
    void UpdateCheckFailed(const QString& iMessage);
    void UpdateCheckProgress(qint64 iReceived, qint64 iTotal);
    void UpdateCheckFinished();
    void ClipboardCommand(const char* iSlot);

    bool fUpdatingForm = false;
    bool fFormOwnsList = true;
    TdmdSWC* fReportingDM = nullptr;
    TShopwiseFrame* FShopwiseFrame = nullptr;
    TZoneAReportFrame* fReportFrame = nullptr;
    TRVXFileList fRecentFiles;
    TRVXFileList fTemplates;
    // The analysis shown, and its transaction manager when it has one (a transaction file, or the
    // import hand-over); the owners below hold what the window owns, the rest a host lent.
    TRVXAccTransactionManager* fTransMan = nullptr;
    TRVXAccommodationList* fAccList = nullptr;
    std::unique_ptr<TRVXAccTransactionManager> fOwnedTransMan; // always the one shown when there is one
    std::unique_ptr<TRVXAccommodationList> fOwnedList;         // the analysis alone, when the window owns it
    QString fCurrentFileName;
    bool fPrintPanelInvisible = false; // the report is on screen (named after the panel it hides)
    TSWCImportToEDEvent fOnImportToED;

    bool fFileHoldsTransMan = false; // the analysis came from a transaction file: saving writes the tenancy
    bool fShownOnce = false;
    bool fMaximizeOnShow = false;
    QColor fWindowColour;
    QString fVersion;
    TRVXUpdateCheck* fUpdateCheck = nullptr;
    QPointer<QPropertyAnimation> fSlideOut;
    QPointer<TEvidenceScheduleForm> fScheduleForm;
    QPointer<QPropertyAnimation> fSlideIn;
    std::function<void()> fAfterSlideOut;

    // Actions and menus.
    QMenuBar* MainMenuSWC = nullptr;
    QAction* actNewAnalysis;
    QAction* actWizard;
    QAction* actOpenFile;
    QAction* actSave;
    QAction* actSaveAs;
    QAction* actPrint;
    QAction* actBackToRecord;
    QAction* actXLS;
    QAction* actEmailReport;
    QAction* actSendToPhone;
    QAction* actEvidenceSchedule;
    QAction* actClose;
    QAction* actExit;
    QAction* actUserGuide;
    QAction* actAbout;
    QMenu* mnuRecentFiles; // mirrors the recent-files list of the left panel
    QAction* actEditCut;
    QAction* EditCopy1;
    QAction* EditPaste1;
    QAction* actCheckForUpdate;
    QAction* actImportToED;
    QMenu* mnuBehaviour;
    QActionGroup* fBehaviourGroup;
    QMenu* pmRecentFiles;
    QMenu* pmTemplates;

    // Top bar.
    QLabel* lblTitle;
    QToolBar* tbMain;
    QToolButton* btnClose;
    QToolButton* btnRecalc;

    // Left panel.
    QFrame* pnlLeft;
    QListWidget* lstRecentFiles;
    QListWidget* lstTemplates;
    QPushButton* btnAddTemplate;
    QGroupBox* rgModel;
    QButtonGroup* fModelButtons;
    QLabel* lblHomePage;
    QLabel* imgLogo;
    QLabel* lblVersion;
    QProgressBar* pbDownload;

    // Main area.
    QStackedWidget* pcMain;
    QWidget* tsAnalysis;
    QScrollArea* tsGettingStarted;
    QFrame* pnlProperty;
    QLineEdit* edAddress;
    QLineEdit* edTown;
    TRVXDateBox* dtpTransactionDate;
    QComboBox* cbxTransaction;
    QFrame* pnlCalculator;
    QFrame* pnlReport;
    QFrame* pnlSpare;
    QStackedLayout* fSpareLayout;

    // Getting-started page.
    QWidget* pnlGettingStarted;
    QPushButton* btnWizard;
    QPlainTextEdit* memGettingStarted;
    QCheckBox* chkShowToolbarGuide;
    QFrame* imgToolbarGuide;
    QPushButton* btnCheckForUpdate;

    // Status bar.
    QLabel* fStatusFile;
    QLabel* fStatusBehaviour;
};
