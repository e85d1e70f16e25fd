/*
 * Builds the quick calculator's main window and holds the analysis it shows. The constructor lays
 * out the top bar, left panel, page stack and status bar, then gives the calculator frame the same
 * accommodation list. TakeAnalysis swaps the analysis held. It tracks whether the form owns the
 * list, owns a transaction manager, or only borrows a host's list, and it repoints the calculator
 * before anything old is freed. Placement is read from and written to the form settings. The
 * update check runs from a window command, and the file-type registration thread starts at the
 * first show.
 */
#include "shell/fmShopwise.h"
#include "shell/fmShopwiseLayout.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "data/dmSWC.h"
#include "desktop/RVXDateBox.h"
#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXFileTypes.h"
#include "desktop/RVXFormSettings.h"
#include "desktop/RVXWindowShortcuts.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "reports/frStandaloneCalcReport.h"
#include "schedule/fmEvidenceSchedule.h"
#include "shell/RVXShellIcons.h"
#include "shell/RVXShellSettings.h"
#include "shell/RVXUpdateCheck.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace {

using namespace RVXShellLayout;

// Also the start of every caption, which SetFormCaption ends with "[*]".
const QString kTitle = QStringLiteral("Shopwise Quick Calculator");
const QString kModelQuestion =
    QStringLiteral("Changing the Analysis Model will reset the Analysis. Do you wish to continue?");
// Kept only until the constructor finds a visible host main window whose colour replaces it.
const QColor kDefaultWindowColour(218, 230, 243);
// The colour of a button under the mouse: the gradient of an active window caption.
const QColor kHoverColour(185, 209, 234);
// Narrow enough for a small laptop screen; wide enough, where the screen allows, for the whole calculator.
constexpr int kMinimumWidth = 960;
constexpr int kCalculatorWidth = 1140;
constexpr int kMinimumHeight = 600;

// The file-type registration runs once a run, off the user-interface thread: the desktop's tools take
// longer than the whole start-up may.
QThread* theRegistration = nullptr;
// Kept apart from theRegistration, which WaitForFileTypeRegistration clears, so the registration
// still starts at most once a run.
bool theRegistrationStarted = false;

// Accepts only a valid http or https address with a host; it guards the home page address read
// from the settings.
bool IsWebAddress(const QUrl& iUrl)
{
    const QString scheme = iUrl.scheme().toLower();
    return iUrl.isValid() && !iUrl.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

TShopwiseQuickCalcForm::TShopwiseQuickCalcForm(QWidget* AOwner, const QString& iCommandLineFile)
    : QMainWindow(AOwner), fRecentFiles(SettingsFolder() + QStringLiteral("RecentZoneAFiles.txt"), 20),
      fTemplates(SettingsFolder() + QStringLiteral("ZoneATemplates.txt"), 10), fWindowColour(kDefaultWindowColour),
      fUpdateCheck(new TRVXUpdateCheck(this))
{
    setObjectName(QStringLiteral("ShopwiseQuickCalcForm"));
    setWindowTitle(kTitle);
    setWindowIcon(ShopwiseAppIcon());

    // The actions come first because the menus and the window shortcuts below take them.
    CreateActions();
    CreateMenus();
    // The window's commands work wherever the cursor is; cut, copy and paste stay with the boxes.
    new TRVXWindowShortcuts(this, {actNewAnalysis, actWizard, actOpenFile, actSave, actSaveAs, actPrint,
                                   actBackToRecord, actEvidenceSchedule, actExit, actUserGuide});
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    // Must come before the next line, which adds the bar through lblTitle's parent.
    CreateTopBar();
    clientLayout->addWidget(lblTitle->parentWidget());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    clientLayout->addLayout(body, 1);
    CreateLeftPanel();
    body->addWidget(pnlLeft);
    pcMain = new QStackedWidget(client);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    body->addWidget(pcMain, 1);
    CreateAnalysisPage();
    CreateGettingStartedPage();
    // A third column, hidden for now, holding a stack whose only page is a centred caption.
    pnlSpare = new QFrame(client);
    pnlSpare->setObjectName(QStringLiteral("pnlSpare"));
    pnlSpare->setFrameShape(QFrame::StyledPanel);
    fSpareLayout = new QStackedLayout(pnlSpare);
    auto* spareCaption = MakeLabel(QStringLiteral("This space free"), pnlSpare, "lblSpare");
    spareCaption->setAlignment(Qt::AlignCenter);
    fSpareLayout->addWidget(spareCaption);
    pnlSpare->hide();
    body->addWidget(pnlSpare, 1);
    setCentralWidget(client);
    CreateStatusBar();

    // A default size and place, which the placement saved at the last close replaces.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // The minimum width follows the screen between the two limits: 1366 px available gives 1140,
    // 1024 gives 1024, and 800 still gives 960.
    setMinimumSize(qBound(kMinimumWidth, available.width(), kCalculatorWidth), kMinimumHeight);
    // On a 1366 by 768 work area the width is qBound(1140, 1320, 1326) = 1320 and the height is
    // qBound(600, 900, 708) = 708.
    resize(qBound(minimumWidth(), 1320, qMax(minimumWidth(), available.width() - 40)),
           qBound(kMinimumHeight, 900, qMax(kMinimumHeight, available.height() - 60)));
    move(available.center() - rect().center());
    RestorePlacement();

    pcMain->setCurrentWidget(tsGettingStarted);
    ReadFileLists();
    FillRecentFilesList();
    FillTemplatesList();

    // Until a host hands one over or a file is loaded, the form owns a fresh zoned analysis.
    fOwnedList = std::make_unique<TRVXAccommodationList>(nullptr);
    fAccList = fOwnedList.get();
    fAccList->SetAccommodationType(accZoned);
    fFormOwnsList = true;

    // The calculator is made only after the analysis exists, because it is given the list straight
    // away.
    FShopwiseFrame = new TShopwiseFrame(pnlCalculator);
    pnlCalculator->layout()->addWidget(FShopwiseFrame);
    FShopwiseFrame->SetIniFileName(IniFileName());
    FShopwiseFrame->SetAccList(fAccList);
    // Queued: the analysis counts as changed only once its change event has run.
    connect(FShopwiseFrame, &TShopwiseFrame::AnalysisEdited, this, &TShopwiseQuickCalcForm::ShowModifiedMark,
            Qt::QueuedConnection);
    // Needs the calculator frame, whose behaviour actions it mirrors.
    FillBehaviourMenu();

    fReportFrame = new TZoneAReportFrame(pnlReport);
    pnlReport->layout()->addWidget(fReportFrame);
    fReportFrame->SetIniFileName(IniFileName());
    fReportFrame->SetHomePageAddress(HomePageAddress());
    fReportFrame->SetOnNeedDataFileSaved([this](TZoneAReportFrame* iFrame) { ReportNeedsDataFileSaved(iFrame); });
    connect(fReportFrame, &TZoneAReportFrame::TemplateSwitched, this, &TShopwiseQuickCalcForm::ShowModifiedMark);

    // A window inside a host program takes the colour of the host's main window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && qobject_cast<QMainWindow*>(window) && window->isVisible())
            fWindowColour = window->palette().color(QPalette::Window);
    SetColor(this, fWindowColour);
    SetColor(FShopwiseFrame, fWindowColour);
    SetColor(fReportFrame, fWindowColour);
    fReportFrame->SetColor(fWindowColour);

    connect(fUpdateCheck, &TRVXUpdateCheck::NoUpdateAvailable, this, &TShopwiseQuickCalcForm::UpdateCheckNoUpdate);
    connect(fUpdateCheck, &TRVXUpdateCheck::UpdateAvailable, this, &TShopwiseQuickCalcForm::UpdateCheckUpdateAvailable);
    connect(fUpdateCheck, &TRVXUpdateCheck::CheckFailed, this, &TShopwiseQuickCalcForm::UpdateCheckFailed);
    connect(fUpdateCheck, &TRVXUpdateCheck::Progress, this, &TShopwiseQuickCalcForm::UpdateCheckProgress);
    connect(fUpdateCheck, &TRVXUpdateCheck::Finished, this, &TShopwiseQuickCalcForm::UpdateCheckFinished);
    // A build-time version for now; FormShow replaces it with the version read from the program
    // file.
    fUpdateCheck->SetCurrentVersion(QStringLiteral(RVX_SHELL_VERSION));

    // The model comes from the checked model button only when no existing file was named.
    if (iCommandLineFile.isEmpty() || !QFileInfo::exists(iCommandLineFile))
        fAccList->SetAccommodationType(ModelOfIndex(fModelButtons->checkedId()));
    if (!iCommandLineFile.isEmpty())
        LoadAFile(iCommandLineFile, false); // says so when the file does not exist
    SetRole(statusBar(), QPalette::Window, fWindowColour);
    // Whatever start-up set, the analysis begins unmodified.
    fAccList->SetModified(false);
    UpdateActions();
}

TShopwiseQuickCalcForm::~TShopwiseQuickCalcForm()
{
    FinishViewAnimation();
    delete fScheduleForm;
    // The rows of the calculator point into the analysis: they go first.
    delete FShopwiseFrame;
    FShopwiseFrame = nullptr;
    // Depending on who owns them, the analysis and manager are freed or only let go; a list lent
    // by the host is not deleted here.
    ReleaseHeldAnalysis();
}

// ---------------------------------------------------------------------------------------------
// Placement, showing and closing

void TShopwiseQuickCalcForm::RestorePlacement()
{
    // Missing edges come from the default geometry. With that at (200, 100) and 1320 wide, a saved
    // Left of 100 alone gives a right edge of 1520, so a width of 1420.
    const TRVXFormSettings::TPlacement saved = TRVXFormSettings(FormSettingsFileName()).Placement();
    if (!saved.Saved)
        return;
    const QRect current = geometry();
    const int left = saved.Left.value_or(current.left());
    const int top = saved.Top.value_or(current.top());
    const int right = saved.Right.value_or(current.left() + current.width());
    const int bottom = saved.Bottom.value_or(current.top() + current.height());
    QRect placement(QPoint(left, top), QSize(right - left, bottom - top));
    // An empty or inverted rectangle keeps its top left but takes the default size.
    if (placement.width() <= 0 || placement.height() <= 0)
        placement.setSize(current.size());
    // Never smaller than the minimum set in the constructor.
    placement.setSize(placement.size().expandedTo(minimumSize()));
    // A rectangle left on a monitor that is gone comes back to the top left, keeping its size.
    if (!QGuiApplication::screenAt(placement.topLeft()))
        placement.moveTopLeft(QPoint(0, 0));
    setGeometry(placement);
    // Applied at the first show, in showEvent.
    fMaximizeOnShow = saved.Maximized;
}

void TShopwiseQuickCalcForm::SavePlacement()
{
    // A maximized or full-screen window saves its normal rectangle, so the next start restores
    // that size and then maximizes from the flag.
    TRVXFormSettings(FormSettingsFileName())
        .SetPlacement(isMaximized() || isFullScreen() ? normalGeometry() : geometry(), isMaximized());
    // Each save also fills in any missing address entries in the same store.
    WriteMissingAddressSettings();
}

void TShopwiseQuickCalcForm::showEvent(QShowEvent* iEvent)
{
    QMainWindow::showEvent(iEvent);
    // Later show events, such as after the window is hidden and shown again, repeat none of the
    // one-time setup below.
    if (fShownOnce)
        return;
    fShownOnce = true;
    FormShow();
    if (fMaximizeOnShow)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Started only once the window is up, so start-up does not wait for it.
    StartFileTypeRegistration();
}

void TShopwiseQuickCalcForm::FormShow()
{
    // The frame's DoOnShow runs with the frame, the page stack and the left panel hidden; all
    // three are shown again afterwards.
    FShopwiseFrame->hide();
    pcMain->hide();
    pnlLeft->hide();
    RunShowingError([&] { FShopwiseFrame->DoOnShow(); });
    FShopwiseFrame->show();
    pcMain->show();
    pnlLeft->show();
    btnCheckForUpdate->show();
    // If the version cannot be read from the program file, the build's version is used.
    try {
        fVersion = GetExeVersionInfo(QString()).FileVersion;
    } catch (const TRVXError&) {
        fVersion = QStringLiteral(RVX_SHELL_VERSION);
    }
    lblVersion->setText(QStringLiteral("v") + fVersion);
    lblVersion->show();
    // The update check compares against the version shown in the label.
    fUpdateCheck->SetCurrentVersion(fVersion);
    PlaceGettingStartedControls();
}

void TShopwiseQuickCalcForm::StartFileTypeRegistration()
{
    if (theRegistrationStarted)
        return;
    theRegistrationStarted = true;
    const QString program = QCoreApplication::applicationFilePath();
    // The thread registers the three extensions in turn for this program; it captures only its own
    // copy of the path.
    theRegistration = QThread::create([program] {
        for (const char* extension : {"rvxacc", "edacc", "rvxact"})
            RegisterFileAssociation(QLatin1String(extension), program);
    });
    theRegistration->setObjectName(QStringLiteral("FileTypeRegistration"));
    theRegistration->start(QThread::LowPriority);
}

// Blocks until the registration ends, then frees the thread. With none started, or on a later
// call, it returns at once.
void TShopwiseQuickCalcForm::WaitForFileTypeRegistration()
{
    if (!theRegistration)
        return;
    theRegistration->wait();
    delete theRegistration;
    theRegistration = nullptr;
}

void TShopwiseQuickCalcForm::closeEvent(QCloseEvent* iEvent)
{
    // Placement is saved before the save question, so a close the user cancels still records where
    // the window was.
    FinishViewAnimation();
    SavePlacement();
    if (!QuerySaveChanges()) {
        iEvent->ignore();
        return;
    }
    iEvent->accept();
    if (fScheduleForm)
        fScheduleForm->close();
    // Ends the event loop in ShowShopwiseForm when the form was shown from there.
    Q_EMIT Closed();
}

void TShopwiseQuickCalcForm::resizeEvent(QResizeEvent* iEvent)
{
    QMainWindow::resizeEvent(iEvent);
    // The report frame is placed again at every new window size.
    PlaceReportFrame();
}

// Reacts to resizes of the getting-started panel, to clicks on the version label and the logo, and
// to the mouse entering or leaving any watched button. Every event still goes on to the base
// class.
bool TShopwiseQuickCalcForm::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    switch (iEvent->type()) {
    case QEvent::Resize:
        if (iWatched == pnlGettingStarted)
            PlaceGettingStartedControls();
        break;
    case QEvent::MouseButtonRelease:
        if (iWatched == lblVersion)
            actCheckForUpdateExecute();
        else if (iWatched == imgLogo)
            imgLogoClick();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // A watched button takes the hover colour on Enter and returns to the window colour on
        // Leave.
        if (auto* button = qobject_cast<QAbstractButton*>(iWatched))
            SetRole(button, QPalette::Button, iEvent->type() == QEvent::Enter ? kHoverColour : fWindowColour);
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(iWatched, iEvent);
}

void TShopwiseQuickCalcForm::SetColor(QWidget* AParent, const QColor& AColor)
{
    if (!AParent)
        return;
    // Children take the window and button colours from their parent; scroll areas and rules get theirs.
    SetRole(AParent, QPalette::Window, AColor);
    SetRole(AParent, QPalette::Button, AColor);
    AParent->setAutoFillBackground(true);
    // A button whose palette was set explicitly does not inherit the new colour, so it is set here
    // as well.
    for (QAbstractButton* button : AParent->findChildren<QAbstractButton*>())
        if (button->testAttribute(Qt::WA_SetPalette))
            SetRole(button, QPalette::Button, AColor);
    for (QScrollArea* area : AParent->findChildren<QScrollArea*>())
        SetRole(area->viewport(), QPalette::Window, AColor);
    // Horizontal and vertical rules are drawn sunken with a light grey dark role, whatever the
    // window colour.
    for (QFrame* frame : AParent->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) {
            frame->setFrameShadow(QFrame::Sunken);
            SetRole(frame, QPalette::Dark, QColor(192, 192, 192));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Host interface

void TShopwiseQuickCalcForm::ShowShopwiseForm(TRVXAccommodationList* iAccList)
{
    // The form lives on the stack only for this call. The list is passed as not owned, so the
    // host's analysis is not deleted when the form is destroyed on return.
    TShopwiseQuickCalcForm form;
    form.SetAccommodationList(iAccList, false);
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(&form, &TShopwiseQuickCalcForm::Closed, &loop, &QEventLoop::quit);
    form.show();
    // Blocks until the form emits Closed, which closeEvent does only after the user has answered
    // the question about unsaved changes.
    loop.exec();
}

void TShopwiseQuickCalcForm::SetAccommodationList(TRVXAccommodationList* iAccList, bool iFormOwnsList)
{
    FinishViewAnimation();
    if (fPrintPanelInvisible)
        ShowPrintPanel(); // a report shown was of the analysis going away
    TakeAnalysis(iAccList, iFormOwnsList, nullptr, false);
    ShowAccListInForm();
    // The analysis handed over is what the user came to see: the calculator page shows it.
    if (fAccList) {
        pcMain->setCurrentWidget(tsAnalysis);
        FShopwiseFrame->RefreshPanelHeights();
        fAccList->SetModified(false);
    }
    SetFormCaption();
}

void TShopwiseQuickCalcForm::PressRecalcRateButton()
{
    FShopwiseFrame->RecalculateRate();
}

void TShopwiseQuickCalcForm::SetOnImportToED(TSWCImportToEDEvent iHandler)
{
    fOnImportToED = std::move(iHandler);
    // The import command is visible only while a handler is set; an empty handler hides it.
    actImportToED->setVisible(static_cast<bool>(fOnImportToED));
}

// ---------------------------------------------------------------------------------------------
// The analysis held

void TShopwiseQuickCalcForm::TakeAnalysis(TRVXAccommodationList* iAccList, bool iFormOwnsList,
                                          TRVXAccTransactionManager* iTransMan, bool iFileHoldsTransMan)
{
    // What was held is freed at the end, once the calculator has let go of it; an analysis or a manager
    // taken again stays.
    TRVXAccommodationList* oldList = fAccList;
    // The old manager and owned list are moved into locals, so they are freed only when this
    // method returns, after the calculator points at the new list.
    std::unique_ptr<TRVXAccTransactionManager> oldTransMan = std::move(fOwnedTransMan);
    std::unique_ptr<TRVXAccommodationList> oldOwnedList = std::move(fOwnedList);
    // The old analysis was lent when a manager was held for it but the form did not own the list.
    const bool lentOld = oldTransMan && !fFormOwnsList;
    // The calculator is repointed first, before anything old can be freed.
    FShopwiseFrame->SetAccList(iAccList);
    fAccList = iAccList;
    fTransMan = iTransMan;
    fFormOwnsList = iFormOwnsList;
    fFileHoldsTransMan = iFileHoldsTransMan;
    // Taking the same manager again keeps it; a different one becomes the form's to free.
    if (oldTransMan && oldTransMan.get() == iTransMan)
        fOwnedTransMan = std::move(oldTransMan);
    else if (iTransMan)
        fOwnedTransMan.reset(iTransMan);
    // Without this, a list handed in again would be freed when the local goes out of scope.
    if (oldOwnedList && oldOwnedList.get() == iAccList)
        oldOwnedList.release(); // its new owner is below, or the manager that holds it
    // The form owns a bare list only when no manager came with it.
    if (!iTransMan && iFormOwnsList)
        fOwnedList.reset(iAccList);
    // Detached here, before the old manager is freed as the method ends.
    if (oldTransMan && lentOld)
        DetachLentAnalysis(oldList);
}

void TShopwiseQuickCalcForm::DetachLentAnalysis(TRVXAccommodationList* ioList)
{
    // A tenancy made for the import hand-over wraps a lent analysis: the lender keeps it, unhooked.
    if (!ioList)
        return;
    // Only a list whose parent is a transaction is taken out of it; the make-master hook is
    // cleared in either case.
    if (auto* transaction = dynamic_cast<TRVXAccTransaction*>(ioList->Parent()))
        transaction->DeleteAnalysis(ioList, false);
    ioList->SetOnMakeMasterAnalysis(nullptr);
}

void TShopwiseQuickCalcForm::ReleaseHeldAnalysis()
{
    // The lent list is detached before the manager that wraps it is freed on the next line.
    if (fOwnedTransMan && !fFormOwnsList)
        DetachLentAnalysis(fAccList);
    fOwnedTransMan.reset();
    fOwnedList.reset();
    fTransMan = nullptr;
    fAccList = nullptr;
}

void TShopwiseQuickCalcForm::ShowAccListInForm()
{
    if (!fAccList)
        return;
    // While the flag is set, PropertyFieldChange and rgModelClick ignore the changes the filling
    // makes. The rollback restores the old value on return or on an exception.
    const QScopedValueRollback updating(fUpdatingForm, true);
    SetDisplayTypeFromAccList();
    edAddress->setText(fAccList->Address());
    edTown->setText(fAccList->Town());
    // A day count of 0 or less shows an empty date.
    dtpTransactionDate->SetDate(fAccList->TransactionDate() > 0 ? DayCountToDate(fAccList->TransactionDate())
                                                                : QDate());
    cbxTransaction->setCurrentText(fAccList->Transaction());
}

void TShopwiseQuickCalcForm::SetDisplayTypeFromAccList()
{
    if (!fAccList)
        return;
    const QScopedValueRollback updating(fUpdatingForm, true);
    if (QAbstractButton* button = fModelButtons->button(ModelIndex(fAccList->AccommodationType())))
        button->setChecked(true);
}

void TShopwiseQuickCalcForm::PropertyFieldChange()
{
    // Changes made by the form itself, or made with no analysis held, are not written back.
    if (fUpdatingForm || !fAccList)
        return;
    WritePropertyFields();
    ShowModifiedMark();
}

void TShopwiseQuickCalcForm::WritePropertyFields()
{
    RunShowingError([&] {
        fAccList->SetAddress(edAddress->text());
        fAccList->SetTown(edTown->text());
        const QDate date = dtpTransactionDate->Date();
        // An empty date is stored as 0, which ShowAccListInForm shows as empty again.
        fAccList->SetTransactionDate(date.isValid() ? DateToDayCount(date) : 0);
        fAccList->SetTransaction(cbxTransaction->currentText());
    });
}

// The model's position among the model buttons. Every type not listed shares index 4, which
// ModelOfIndex reads back as accIndustrial.
int TShopwiseQuickCalcForm::ModelIndex(TRVXAccommodationType iType) const
{
    switch (iType) {
    case accZoned:
        return 0;
    case accGeneric:
        return 1;
    case accA3:
        return 2;
    case accOffices:
        return 3;
    default:
        return 4;
    }
}

// Any index outside 0 to 3 gives accIndustrial, including -1 when no button is checked.
TRVXAccommodationType TShopwiseQuickCalcForm::ModelOfIndex(int iIndex)
{
    switch (iIndex) {
    case 0:
        return accZoned;
    case 1:
        return accGeneric;
    case 2:
        return accA3;
    case 3:
        return accOffices;
    default:
        return accIndustrial;
    }
}

bool TShopwiseQuickCalcForm::NewAnalysis()
{
    // If the user cancels at the save question, everything stays as it was and false is returned.
    if (!QuerySaveChanges())
        return false;
    FinishViewAnimation();
    pcMain->setCurrentWidget(tsAnalysis);
    if (fFormOwnsList) {
        // A fresh analysis of the same model: nothing of the old one (its notes, its locks, its tenancy)
        // may travel on hidden into the new one.
        auto* fresh = new TRVXAccommodationList(nullptr);
        // Keeps the current model; with no analysis held, it starts zoned.
        fresh->SetAccommodationType(fAccList ? fAccList->AccommodationType() : accZoned);
        TakeAnalysis(fresh, true, nullptr, false);
    } else {
        ResetAnalysisInPlace(); // the host lent this analysis and reads it back afterwards
    }
    edAddress->clear();
    edTown->clear();
    dtpTransactionDate->SetDate(QDate());
    // Index -1 clears the selection, and the text is cleared too for a combo box that accepts
    // typing.
    cbxTransaction->setCurrentIndex(-1);
    cbxTransaction->setCurrentText(QString());
    fPrintPanelInvisible = true;
    ShowPrintPanel();
    edAddress->setFocus(Qt::OtherFocusReason);
    // After all the clearing, the new analysis starts unmodified and without a file name.
    fAccList->SetModified(false);
    fCurrentFileName.clear();
    SetFormCaption();
    return true;
}

void TShopwiseQuickCalcForm::ResetAnalysisInPlace()
{
    // The screen is reset first, then the analysis, and the emptied screen is then written back
    // into the analysis.
    FShopwiseFrame->ResetCalculator(true, false);
    fAccList->ResetAccommodationList();
    // The notes box was emptied with the screen: the analysis follows it.
    FShopwiseFrame->UpdateAccList();
}

void TShopwiseQuickCalcForm::actNewAnalysisExecute()
{
    RunShowingError([&] { NewAnalysis(); });
}

void TShopwiseQuickCalcForm::rgModelClick(int iIndex)
{
    if (fUpdatingForm || !fAccList)
        return;
    const TRVXAccommodationType selected = ModelOfIndex(iIndex);
    const TRVXAccommodationType current = fAccList->AccommodationType();
    // Choosing the current model again does nothing.
    if (selected == current)
        return;
    // Only a change to or from the zoned model needs confirming, and only that change resets the
    // analysis. Generic to Offices just changes the type; Generic to Zoned asks first. If the user
    // refuses, the buttons go back to the current model.
    if ((current == accZoned || selected == accZoned) && !Dialogs().ConfirmYesNo(kModelQuestion)) {
        SetDisplayTypeFromAccList();
        return;
    }
    RunShowingError([&] {
        if (current == accZoned || selected == accZoned) {
            FinishViewAnimation();
            pcMain->setCurrentWidget(tsAnalysis);
            ResetAnalysisInPlace();
        }
        fAccList->SetAccommodationType(selected);
    });
}

void TShopwiseQuickCalcForm::FillBehaviourMenu()
{
    // The twin of the calculator's own behaviour menu (on the rate and Rent Say boxes): the same items in
    // the same order, each following the other.
    for (QAction* source : FShopwiseFrame->BehaviourActions()) {
        // Each twin takes the source's text and data. Its object name replaces the first three
        // characters of the source's name with "mnu".
        QAction* action = mnuBehaviour->addAction(source->text());
        action->setObjectName(QStringLiteral("mnu") + source->objectName().mid(3));
        action->setCheckable(true);
        action->setData(source->data());
        fBehaviourGroup->addAction(action);
        const auto behaviour = static_cast<TCalculateBehaviour>(source->data().toInt());
        connect(action, &QAction::triggered, this, [this, behaviour] { BehaviourClick(behaviour); });
        // A change made from the calculator's own menu brings this menu and the captions back into
        // step.
        connect(source, &QAction::triggered, this, &TShopwiseQuickCalcForm::FrameBehaviourChanged);
    }
    FrameBehaviourChanged();
}

void TShopwiseQuickCalcForm::BehaviourClick(TCalculateBehaviour iBehaviour)
{
    FShopwiseFrame->SetCalculateBehaviour(iBehaviour);
    FrameBehaviourChanged();
}

void TShopwiseQuickCalcForm::FrameBehaviourChanged()
{
    // Checks the item whose data matches the frame's behaviour and shows its text without
    // accelerator marks. "&Manual" becomes "Calculations: Manual" in the status bar and on the
    // recalculate button.
    const int behaviour = static_cast<int>(FShopwiseFrame->CalculateBehaviour());
    for (QAction* action : fBehaviourGroup->actions()) {
        if (action->data().toInt() != behaviour)
            continue;
        action->setChecked(true);
        const QString text = QStringLiteral("Calculations: ") + QString(action->text()).remove(QLatin1Char('&'));
        fStatusBehaviour->setText(text);
        btnRecalc->setText(text);
    }
}

void TShopwiseQuickCalcForm::SetFormCaption()
{
    // "[*]" is where the window shows its mark of unsaved changes.
    setWindowTitle(fCurrentFileName.isEmpty() ? kTitle + QStringLiteral("[*]")
                                              : kTitle + QStringLiteral(" - ") +
                                                    QFileInfo(fCurrentFileName).fileName() + QStringLiteral("[*]"));
    ShowModifiedMark();
    // The path is shown with the platform's separators.
    fStatusFile->setText(fCurrentFileName.isEmpty()
                             ? QStringLiteral("Current File: New")
                             : QStringLiteral("Current File: ") + QDir::toNativeSeparators(fCurrentFileName));
}

void TShopwiseQuickCalcForm::ShowModifiedMark()
{
    // With no analysis held, the mark is off.
    setWindowModified(fAccList && fAccList->Modified());
}

void TShopwiseQuickCalcForm::chkShowToolbarGuideClick()
{
    // Shows or hides the guide picture and lays out the page again around it.
    imgToolbarGuide->setVisible(chkShowToolbarGuide->isChecked());
    PlaceGettingStartedControls();
}

// ---------------------------------------------------------------------------------------------
// The product's web pages and the update check

void TShopwiseQuickCalcForm::imgLogoClick()
{
    const QUrl home(HomePageAddress(), QUrl::StrictMode);
    // The address is read from the settings and opened only if it is an http or https address;
    // otherwise the user is shown the address in an error.
    if (!IsWebAddress(home)) {
        Dialogs().ShowError(
            QStringLiteral("The home page address in the settings is not a web address: %1").arg(HomePageAddress()));
        return;
    }
    RunShowingError([&] { LaunchFile(home.toString()); });
}

void TShopwiseQuickCalcForm::actCheckForUpdateExecute()
{
    // A second request while a check is running is ignored.
    if (fUpdateCheck->Checking())
        return;
    Dialogs().ShowFlashMessage(QStringLiteral("Checking for update..."), 1);
    // The address is read from the settings at every check, so a change there applies without a
    // restart.
    fUpdateCheck->SetAddress(UpdateInformationAddress());
    fUpdateCheck->Check();
}

void TShopwiseQuickCalcForm::UpdateCheckNoUpdate()
{
    Dialogs().ShowFlashMessage(QStringLiteral("No updates available"), 1);
}

void TShopwiseQuickCalcForm::UpdateCheckUpdateAvailable(const QString& iVersion, const QUrl& iDownloadAddress)
{
    const QString available =
        QStringLiteral("Shopwise %1 is available; this is version %2.").arg(iVersion, fUpdateCheck->CurrentVersion());
    // An empty URL means the page gave no web address to download from, so the user is pointed to
    // the home page instead.
    if (!iDownloadAddress.isValid()) {
        Dialogs().ShowInformation(available + QStringLiteral("\n\nYou can download it from %1").arg(HomePageAddress()));
        return;
    }
    // The download is the user's to make, in the browser; nothing is fetched or run from here.
    if (!Dialogs().ConfirmYesNo(
            available +
            QStringLiteral("\n\nOpen the download page in your web browser?\n%1").arg(iDownloadAddress.toString())))
        return;
    RunShowingError([&] { LaunchFile(iDownloadAddress.toString()); });
}

void TShopwiseQuickCalcForm::UpdateCheckFailed(const QString& iMessage)
{
    Dialogs().ShowError(QStringLiteral("Could not check for a newer version: %1").arg(iMessage));
}

void TShopwiseQuickCalcForm::UpdateCheckProgress(qint64 iReceived, qint64 iTotal)
{
    // A total of 0 or less means the size is unknown, and the bar is left as it is.
    if (iTotal <= 0)
        return;
    // The total is clamped to the bar's int range, and the received count is clamped to the total.
    pbDownload->setMaximum(static_cast<int>(qMin<qint64>(iTotal, std::numeric_limits<int>::max())));
    pbDownload->setValue(static_cast<int>(qMin(iReceived, iTotal)));
    pbDownload->show();
}

void TShopwiseQuickCalcForm::UpdateCheckFinished()
{
    // Finished follows every outcome, so the bar is hidden whether or not the check succeeded.
    pbDownload->hide();
}
