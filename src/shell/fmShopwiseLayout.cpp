// The construction of the main window: its commands and menus, the top bar, the left panel, the analysis
// and getting-started pages and the status bar.

#include "shell/fmShopwiseLayout.h"
#include "shell/fmShopwise.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "data/dmSWC.h"
#include "desktop/RVXDateBox.h"
#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXFileTypes.h"
#include "objects/RVXDateTime.h"
#include "objects/RVXError.h"
#include "reports/frStandaloneCalcReport.h"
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

// Fixed width of the left panel in pixels. CreateLeftPanel applies it with setFixedWidth, so the
// panel never grows or shrinks with the window, and the stretch factors inside the panel only
// share out its height.
constexpr int kLeftPanelWidth = 196;

// Each entry is one line of the getting-started text, and the empty entries become blank lines
// once the list is joined with '\n'. PlaceGettingStartedControls also measures every entry: the
// widest one sets the text box's width, and the count of entries (ten here) sets its height.
// Adding or removing lines therefore moves the wizard button too.
const QStringList kGettingStartedLines{
    QStringLiteral("The Shopwise Quick Calculator allows you to quickly analyse the potential rent from a "),
    QStringLiteral("property, either working from a Zone A Rate to a final rent or vice-versa."),
    QString(),
    QStringLiteral("You can analyse on a zoned or overall model, or use the templates for industrial or "),
    QStringLiteral("offices."),
    QString(),
    QStringLiteral("The calculator allows you to see the impact of adjustments, incentives and different "),
    QStringLiteral("amortisation periods."),
    QString(),
    QStringLiteral("You can then save your calculations to a file, print them, or export them to PDF or Excel.")};

} // namespace

// Builds a command owned by the form and returns it for the caller to finish (icon, extra
// shortcuts, visibility). When the hint is empty, the tooltip falls back to the caption with its
// '&' mnemonic markers stripped, so "Cu&t" would show as "Cut". The status tip always takes the
// hint as given, even when it is empty. Passing a null handler gives a command that is not
// connected to anything.
QAction* TShopwiseQuickCalcForm::MakeAction(const char* iName, const QString& iCaption, const QString& iHint,
                                            const QKeySequence& iShortcut, void (TShopwiseQuickCalcForm::*iHandler)())
{
    auto* action = new QAction(iCaption, this);
    action->setObjectName(QLatin1String(iName));
    // A copy is made because iCaption is a const reference and QString::remove changes the string
    // in place.
    action->setToolTip(iHint.isEmpty() ? QString(iCaption).remove(QLatin1Char('&')) : iHint);
    action->setStatusTip(iHint);
    action->setShortcut(iShortcut);
    if (iHandler)
        connect(action, &QAction::triggered, this, iHandler);
    // A shortcut only works once its command is added to a widget. Adding every command to the
    // form makes its shortcut fire while the window is active, even when the command sits in no
    // visible menu or bar.
    addAction(action);
    return action;
}

// Creates every command and the empty behaviour menu. It must run before CreateMenus, CreateTopBar
// and CreateStatusBar, because those methods place these pointers and mnuBehaviour into menus,
// buttons and context menus; run later, they would be working with unset pointers. Nothing here
// adds entries to mnuBehaviour or fBehaviourGroup.
void TShopwiseQuickCalcForm::CreateActions()
{
    using F = TShopwiseQuickCalcForm;
    actNewAnalysis =
        MakeAction("actNewAnalysis", QStringLiteral("New Analysis"), QStringLiteral("Create a new analysis"),
                   QKeySequence(Qt::CTRL | Qt::Key_N), &F::actNewAnalysisExecute);
    actNewAnalysis->setIcon(ShellIcon(TShellIcon::NewAnalysis));
    actWizard =
        MakeAction("actWizard", QStringLiteral("New Analysis with Wizard..."),
                   QStringLiteral("Shows the Wizard screen for quickly inputting number of areas and adjustments"),
                   QKeySequence(Qt::CTRL | Qt::Key_W), &F::actWizardExecute);
    actWizard->setIcon(ShellIcon(TShellIcon::Wizard));
    actOpenFile =
        MakeAction("actOpenFile", QStringLiteral("Open File..."), QStringLiteral("Open a previously saved file"),
                   QKeySequence(Qt::CTRL | Qt::Key_O), &F::actOpenFileExecute);
    actOpenFile->setIcon(ShellIcon(TShellIcon::Open));
    actSave = MakeAction("actSave", QStringLiteral("Save"), QStringLiteral("Save the analysis"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), &F::actSaveExecute);
    actSave->setIcon(ShellIcon(TShellIcon::Save));
    actSaveAs = MakeAction("actSaveAs", QStringLiteral("Save As..."),
                           QStringLiteral("Save a new copy of the current valuation"),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), &F::actSaveAsExecute);
    // setShortcuts replaces the single shortcut that MakeAction set. The first sequence in the
    // list becomes the primary one, which is the one a menu displays; the second works as well.
    actSaveAs->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    actSaveAs->setIcon(ShellIcon(TShellIcon::SaveAs));
    actPrint = MakeAction("actPrint", QStringLiteral("Print Preview"), QStringLiteral("Show the print preview"),
                          QKeySequence(Qt::CTRL | Qt::Key_P), &F::actPrintExecute);
    actPrint->setIcon(ShellIcon(TShellIcon::PrintPreview));
    actBackToRecord = MakeAction("actBackToRecord", QStringLiteral("Back to Record"),
                                 QStringLiteral("Return to the calculation screen"), QKeySequence(Qt::CTRL | Qt::Key_B),
                                 &F::actBackToRecordExecute);
    actBackToRecord->setIcon(ShellIcon(TShellIcon::BackToRecord));
    // An empty key sequence {} gives this command no shortcut; the same applies to the other
    // commands built with {}.
    actXLS = MakeAction("actXLS", QStringLiteral("Export to Excel..."), QStringLiteral("Export to Excel"), {},
                        &F::actXLSExecute);
    actXLS->setIcon(ShellIcon(TShellIcon::Excel));
    actEmailReport = MakeAction("actEmailReport", QStringLiteral("Email File..."),
                                QStringLiteral("Email a copy of the current file"), {}, &F::actEmailReportExecute);
    actEmailReport->setIcon(ShellIcon(TShellIcon::Email));
    // "Transfer to tablet" is the tool-bar button's hint; it is held by the command because a button takes
    // its command's hint again whenever the command changes (enabled, disabled).
    actSendToPhone = MakeAction("actSendToPhone", QStringLiteral("Send To Phone"), QStringLiteral("Transfer to tablet"),
                                {}, &F::actSendToPhoneExecute);
    actSendToPhone->setIcon(ShellIcon(TShellIcon::Phone));
    actEvidenceSchedule =
        MakeAction("actEvidenceSchedule", QStringLiteral("&Evidence Schedule..."),
                   QStringLiteral("Gather analyses side by side and find the tone of their Zone A rates"),
                   QKeySequence(Qt::CTRL | Qt::Key_E), &F::actEvidenceScheduleExecute);
    // Routed to btnImportToEDClick rather than an ...Execute handler. The long hint doubles as its
    // tooltip.
    actImportToED = MakeAction("actImportToED", QStringLiteral("Import into ED"),
                               QStringLiteral("Import into ED: hand this analysis to the property-management program "
                                              "that opened the calculator, which files it with the chosen tenancy"),
                               {}, &F::btnImportToEDClick);
    actImportToED->setIcon(ShellIcon(TShellIcon::ImportToED));
    // A hidden command also hides the tool-bar button made for it, so the button takes no room
    // until the command is made visible.
    actImportToED->setVisible(false);
    // actClose and actExit both run actCloseExecute. actClose carries the icon used by btnClose,
    // while actExit holds Ctrl+Q and sits in the File menu.
    actClose =
        MakeAction("actClose", QStringLiteral("Close"), QStringLiteral("Exit the Calculator"), {}, &F::actCloseExecute);
    actClose->setIcon(ShellIcon(TShellIcon::Close));
    actExit = MakeAction("actExit", QStringLiteral("E&xit"), QStringLiteral("Exit the Calculator"),
                         QKeySequence(Qt::CTRL | Qt::Key_Q), &F::actCloseExecute);
    actUserGuide =
        MakeAction("actUserGuide", QStringLiteral("&User Guide"), QStringLiteral("Read how to use the calculator"),
                   QKeySequence(Qt::Key_F1), &F::actUserGuideExecute);
    actAbout =
        MakeAction("actAbout", QStringLiteral("&About Shopwise"),
                   QStringLiteral("The version, the licence and the home page of Shopwise"), {}, &F::actAboutExecute);
    // The three edit commands use the usual clipboard keys; since they are added to the form,
    // those keys reach these handlers at window level.
    actEditCut = MakeAction("actEditCut", QStringLiteral("Cu&t"),
                            QStringLiteral("Cuts the selection and puts it on the Clipboard"),
                            QKeySequence(Qt::CTRL | Qt::Key_X), &F::actEditCutExecute);
    EditCopy1 = MakeAction("EditCopy1", QStringLiteral("&Copy"),
                           QStringLiteral("Copies the selection and puts it on the Clipboard"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), &F::EditCopy1Execute);
    EditPaste1 = MakeAction("EditPaste1", QStringLiteral("&Paste"), QStringLiteral("Inserts Clipboard contents"),
                            QKeySequence(Qt::CTRL | Qt::Key_V), &F::EditPaste1Execute);
    actCheckForUpdate =
        MakeAction("actCheckForUpdate", QStringLiteral("Check for an update..."),
                   QStringLiteral("Check for a newer version of Shopwise"), {}, &F::actCheckForUpdateExecute);

    // A single menu, parented to the form, serves both the drop-down of btnRecalc and the status
    // bar's right-click menu, so the two always list the same entries.
    mnuBehaviour = new QMenu(this);
    mnuBehaviour->setObjectName(QStringLiteral("mnuBehaviour"));
    fBehaviourGroup = new QActionGroup(this);
    // Exclusive: checking one checkable command in the group unchecks the others, so at most one
    // behaviour is checked at a time.
    fBehaviourGroup->setExclusive(true);
}

// Puts the commands from CreateActions into the File, Edit and Help menus. The menus hold the same
// QAction objects as the tool bar, so enabling, disabling or hiding a command changes both places
// at once.
void TShopwiseQuickCalcForm::CreateMenus()
{
    MainMenuSWC = new QMenuBar(this);
    MainMenuSWC->setObjectName(QStringLiteral("MainMenuSWC"));
    QMenu* file = MainMenuSWC->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(actNewAnalysis);
    file->addAction(actWizard);
    file->addSeparator();
    file->addAction(actOpenFile);
    // The recent-files submenu is created empty and filled elsewhere; it sits between Open and
    // Save As.
    mnuRecentFiles = file->addMenu(QStringLiteral("&Recent Files"));
    mnuRecentFiles->setObjectName(QStringLiteral("mnuRecentFiles"));
    file->addAction(actSaveAs);
    file->addAction(actSave);
    file->addSeparator();
    file->addAction(actEvidenceSchedule);
    file->addSeparator();
    file->addAction(actPrint);
    file->addAction(actBackToRecord);
    file->addSeparator();
    file->addAction(actExit);
    QMenu* edit = MainMenuSWC->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(actEditCut);
    edit->addAction(EditCopy1);
    edit->addAction(EditPaste1);
    QMenu* help = MainMenuSWC->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(actUserGuide);
    help->addAction(actCheckForUpdate);
    help->addSeparator();
    help->addAction(actAbout);
    // The main window takes ownership of the menu bar it is given.
    setMenuBar(MainMenuSWC);
}

// Builds the top frame on a grid: row 0 holds the title, an empty stretching column, the
// recalculation button and the close button; row 1 holds the tool bar across all four columns; row
// 2 holds a sunken rule. The frame is parented to the form, and placing it in the window is left
// to the caller. Every button here routes its events through the form's eventFilter.
void TShopwiseQuickCalcForm::CreateTopBar()
{
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(6, 4, 6, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);

    lblTitle = MakeLabel(QStringLiteral("  Shopwise Quick Calculator    "), top, "lblTitle");
    QFont title = lblTitle->font();
    title.setBold(true);
    // The title font is one and a half times the label's current size and is bold.
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblTitle->setFont(title);
    SetRole(lblTitle, QPalette::WindowText, QColor(37, 86, 150));

    tbMain = new QToolBar(top);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbMain->setIconSize(QSize(24, 24));
    tbMain->setMovable(false);
    tbMain->setFloatable(false);
    tbMain->addAction(actWizard);
    tbMain->addAction(actNewAnalysis);
    tbMain->addSeparator();
    tbMain->addAction(actOpenFile);
    tbMain->addAction(actSave);
    tbMain->addAction(actSaveAs);
    tbMain->addSeparator();
    tbMain->addAction(actPrint);
    tbMain->addAction(actBackToRecord);
    tbMain->addSeparator();
    tbMain->addAction(actXLS);
    tbMain->addSeparator();
    tbMain->addAction(actEmailReport);
    tbMain->addSeparator();
    tbMain->addAction(actSendToPhone);
    tbMain->addAction(actImportToED);
    // Maps each tool-bar command to the object name its generated button should carry, so the
    // buttons can be found by name.
    const struct
    {
        QAction* Action;
        const char* Name;
    } buttons[] = {{actWizard, "btnWizardTool"},
                   {actNewAnalysis, "btnNewAnalysis"},
                   {actOpenFile, "btnOpenFile"},
                   {actSave, "btnSave"},
                   {actSaveAs, "btnSaveAs"},
                   {actPrint, "btnPrintPreview"},
                   {actBackToRecord, "btnBackToRecord"},
                   {actXLS, "btnExportToExcel"},
                   {actEmailReport, "btnEmail"},
                   {actSendToPhone, "btnSendToPhone"},
                   {actImportToED, "btnImportToED"}};
    for (const auto& button : buttons) {
        // widgetForAction returns null for a command that is not in the tool bar; the guard skips
        // such entries instead of dereferencing them. All the commands listed are added above.
        if (QWidget* widget = tbMain->widgetForAction(button.Action)) {
            widget->setObjectName(QLatin1String(button.Name));
            // With the filter installed, the form's eventFilter sees each button's events before
            // the button handles them.
            widget->installEventFilter(this);
        }
    }

    btnRecalc = new QToolButton(top);
    btnRecalc->setObjectName(QStringLiteral("btnRecalc"));
    btnRecalc->setText(QStringLiteral("Calculations: Let me decide when to recalculate"));
    btnRecalc->setIcon(ShellIcon(TShellIcon::Calculations));
    btnRecalc->setIconSize(QSize(20, 20));
    btnRecalc->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnRecalc->setToolTip(QStringLiteral("Choose how the calculator recalculates after each change"));
    // MenuButtonPopup normally splits the button into a main part and an arrow. Connecting clicked
    // to showMenu below makes the main part open the behaviour menu too, so both parts do the same
    // thing.
    btnRecalc->setMenu(mnuBehaviour);
    btnRecalc->setPopupMode(QToolButton::MenuButtonPopup);
    connect(btnRecalc, &QToolButton::clicked, btnRecalc, &QToolButton::showMenu);
    btnRecalc->installEventFilter(this);
    btnClose = new QToolButton(top);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // With a default action, the button takes its text, icon and tooltip from actClose, follows
    // that command's state, and triggers it when clicked.
    btnClose->setDefaultAction(actClose);
    btnClose->setIconSize(QSize(20, 20));
    btnClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnClose->installEventFilter(this);

    grid->addWidget(lblTitle, 0, 0);
    // Column 1 holds nothing and takes all the spare width, pushing the recalculation and close
    // buttons to the right edge.
    grid->setColumnStretch(1, 1);
    grid->addWidget(btnRecalc, 0, 2);
    grid->addWidget(btnClose, 0, 3);
    grid->addWidget(tbMain, 1, 0, 1, 4);
    auto* line = new QFrame(top);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, 4);
}

// Builds the fixed-width left panel: recent files and templates lists with their right-click
// menus, the model choice, and the logo, home page, version and download bar at the foot.
// Double-clicks, menu commands, model clicks and the home-page link are all connected to form
// handlers at the end.
void TShopwiseQuickCalcForm::CreateLeftPanel()
{
    pnlLeft = new QFrame(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kLeftPanelWidth);
    auto* layout = new QVBoxLayout(pnlLeft);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(4);

    QLabel* recentCaption = MakeLabel(QStringLiteral("Recent Files"), pnlLeft, "lblRecentFiles");
    QFont bold = recentCaption->font();
    bold.setBold(true);
    recentCaption->setFont(bold);
    lstRecentFiles = new QListWidget(pnlLeft);
    lstRecentFiles->setObjectName(QStringLiteral("lstRecentFiles"));
    // With CustomContextMenu, a right-click makes the list emit customContextMenuRequested instead
    // of showing a default menu; the lambdas below answer it with pmRecentFiles or pmTemplates.
    lstRecentFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    QLabel* templatesCaption = MakeLabel(QStringLiteral("Templates"), pnlLeft, "lblTemplates");
    templatesCaption->setFont(bold);
    lstTemplates = new QListWidget(pnlLeft);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAddTemplate = new QPushButton(QStringLiteral("Add as Template"), pnlLeft);
    btnAddTemplate->setObjectName(QStringLiteral("btnAddTemplate"));
    btnAddTemplate->setToolTip(QStringLiteral("Save the analysis as a template for new analyses"));
    btnAddTemplate->installEventFilter(this);

    rgModel = new QGroupBox(QStringLiteral("&Model"), pnlLeft);
    rgModel->setObjectName(QStringLiteral("rgModel"));
    auto* models = new QVBoxLayout(rgModel);
    models->setContentsMargins(8, 4, 8, 4);
    models->setSpacing(1);
    // Each radio's id is its index in modelCaptions (0 Retail Zoning to 4 Industrial), and
    // rgModelClick receives that id. The group is exclusive by default, so exactly one model stays
    // checked.
    fModelButtons = new QButtonGroup(rgModel);
    const QStringList modelCaptions{QStringLiteral("Retail Zoning"), QStringLiteral("Overall Analysis"),
                                    QStringLiteral("Food/A3"), QStringLiteral("Offices"), QStringLiteral("Industrial")};
    for (int i = 0; i < modelCaptions.size(); ++i) {
        auto* radio = new QRadioButton(modelCaptions.at(i), rgModel);
        radio->setObjectName(QStringLiteral("rgModel%1").arg(i));
        fModelButtons->addButton(radio, i);
        models->addWidget(radio);
    }
    // Checking the first model in code does not emit idClicked, which is sent only on a click, so
    // rgModelClick does not run at start-up.
    fModelButtons->button(0)->setChecked(true);

    lblHomePage = MakeLabel(QString(), pnlLeft, "lblHomePage");
    lblHomePage->setToolTip(QStringLiteral("The home page for this product."));
    lblHomePage->setTextFormat(Qt::RichText);
    lblHomePage->setAlignment(Qt::AlignHCenter);
    // The link target is always the fixed text "home". Only the host and path are shown, so the
    // scheme and any query are left off the visible text. toHtmlEscaped keeps characters such as
    // '&' from being read as markup.
    const QUrl home(HomePageAddress());
    lblHomePage->setText(QStringLiteral("<a href=\"home\">%1</a>").arg((home.host() + home.path()).toHtmlEscaped()));
    imgLogo = MakeLabel(QString(), pnlLeft, "imgLogo");
    imgLogo->setPixmap(ShopwiseLogo(64, devicePixelRatioF()));
    imgLogo->setAlignment(Qt::AlignHCenter);
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(QStringLiteral("The home page for this product."));
    imgLogo->installEventFilter(this);
    lblVersion = MakeLabel(QString(), pnlLeft, "lblVersion");
    lblVersion->setToolTip(QStringLiteral("Click to check for an update"));
    lblVersion->setAlignment(Qt::AlignHCenter);
    lblVersion->setCursor(Qt::PointingHandCursor);
    lblVersion->installEventFilter(this);
    // The version label and the download bar below both start hidden.
    lblVersion->hide();
    pbDownload = new QProgressBar(pnlLeft);
    pbDownload->setObjectName(QStringLiteral("pbDownload"));
    pbDownload->setTextVisible(false);
    pbDownload->setFixedHeight(8);
    pbDownload->hide();

    layout->addWidget(recentCaption);
    // Stretch factors 3 and 2 split the panel's spare height 3:2 between the two lists; for
    // example, 250 spare pixels give 150 and 100.
    layout->addWidget(lstRecentFiles, 3);
    layout->addSpacing(6);
    layout->addWidget(templatesCaption);
    layout->addWidget(lstTemplates, 2);
    layout->addWidget(btnAddTemplate);
    layout->addSpacing(6);
    layout->addWidget(rgModel);
    layout->addSpacing(8);
    layout->addWidget(imgLogo);
    layout->addWidget(lblHomePage);
    layout->addWidget(lblVersion);
    layout->addWidget(pbDownload);

    // Right-click menus for the two lists. Their items are connected to handlers further down.
    pmRecentFiles = new QMenu(this);
    pmRecentFiles->setObjectName(QStringLiteral("pmRecentFiles"));
    QAction* removeRecent = pmRecentFiles->addAction(QStringLiteral("Remove File From List"));
    removeRecent->setObjectName(QStringLiteral("mnuRemoveRecentFile"));
    pmRecentFiles->addSeparator();
    QAction* openDefault = pmRecentFiles->addAction(QStringLiteral("Open Default Folder for Files..."));
    openDefault->setObjectName(QStringLiteral("mnuOpenDefaultFolder"));
    pmTemplates = new QMenu(this);
    pmTemplates->setObjectName(QStringLiteral("pmTemplates"));
    QAction* removeTemplate = pmTemplates->addAction(QStringLiteral("Remove this template"));
    removeTemplate->setObjectName(QStringLiteral("mnuRemoveTemplate"));
    pmTemplates->addSeparator();
    QAction* openTemplates = pmTemplates->addAction(QStringLiteral("Open Templates Folder..."));
    openTemplates->setObjectName(QStringLiteral("mnuOpenTemplatesFolder"));

    connect(lstRecentFiles, &QListWidget::itemDoubleClicked, this, &TShopwiseQuickCalcForm::lstRecentFilesDblClick);
    connect(lstTemplates, &QListWidget::itemDoubleClicked, this, &TShopwiseQuickCalcForm::lstTemplatesDblClick);
    connect(lstRecentFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { pmRecentFiles->popup(lstRecentFiles->viewport()->mapToGlobal(iAt)); });
    connect(lstTemplates, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& iAt) { pmTemplates->popup(lstTemplates->viewport()->mapToGlobal(iAt)); });
    connect(removeRecent, &QAction::triggered, this, &TShopwiseQuickCalcForm::mnuRemoveRecentFileClick);
    connect(openDefault, &QAction::triggered, this, &TShopwiseQuickCalcForm::mnuOpenDefaultFolderClick);
    connect(removeTemplate, &QAction::triggered, this, &TShopwiseQuickCalcForm::mnuRemoveTemplateClick);
    connect(openTemplates, &QAction::triggered, this, &TShopwiseQuickCalcForm::mnuOpenTemplatesFolderClick);
    connect(btnAddTemplate, &QPushButton::clicked, this, &TShopwiseQuickCalcForm::btnAddTemplateClick);
    connect(fModelButtons, &QButtonGroup::idClicked, this, &TShopwiseQuickCalcForm::rgModelClick);
    // Clicking the home-page link runs the same handler as clicking the logo.
    connect(lblHomePage, &QLabel::linkActivated, this, &TShopwiseQuickCalcForm::imgLogoClick);
}

// Builds the analysis page inside pcMain, which must already exist because it is both the parent
// and the container the page is added to. The page is a property strip above two panels that share
// the remaining height with stretch 1 each. With the report panel hidden, the calculator panel
// takes all of that height.
void TShopwiseQuickCalcForm::CreateAnalysisPage()
{
    tsAnalysis = new QWidget(pcMain);
    tsAnalysis->setObjectName(QStringLiteral("tsAnalysis"));
    auto* layout = new QVBoxLayout(tsAnalysis);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlProperty = new QFrame(tsAnalysis);
    pnlProperty->setObjectName(QStringLiteral("pnlProperty"));
    auto* strip = new QHBoxLayout(pnlProperty);
    strip->setContentsMargins(8, 6, 8, 6);
    strip->setSpacing(6);
    edAddress = new QLineEdit(pnlProperty);
    edAddress->setObjectName(QStringLiteral("edAddress"));
    edTown = new QLineEdit(pnlProperty);
    edTown->setObjectName(QStringLiteral("edTown"));
    dtpTransactionDate = new TRVXDateBox(pnlProperty); // empty: no date
    dtpTransactionDate->setObjectName(QStringLiteral("dtpTransactionDate"));
    dtpTransactionDate->setMinimumWidth(110);
    cbxTransaction = new QComboBox(pnlProperty);
    cbxTransaction->setObjectName(QStringLiteral("cbxTransaction"));
    cbxTransaction->setEditable(true);
    cbxTransaction->addItems({QStringLiteral("Letting"), QStringLiteral("Rent Review"), QStringLiteral("Expiry"),
                              QStringLiteral("Break"), QStringLiteral("Regear")});
    // Index -1 leaves the box blank, so no transaction type is preselected. Because the box is
    // editable, the user may also type a value not in the list.
    cbxTransaction->setCurrentIndex(-1);
    cbxTransaction->setMinimumWidth(130);
    // Makes a caption label and links it to its field with setBuddy.
    const auto caption = [this](const QString& iText, QWidget* iBuddy) {
        QLabel* label = MakeLabel(iText, pnlProperty);
        label->setBuddy(iBuddy);
        return label;
    };
    strip->addWidget(caption(QStringLiteral("Address"), edAddress));
    strip->addWidget(edAddress, 3);
    strip->addSpacing(6);
    strip->addWidget(caption(QStringLiteral("Town"), edTown));
    strip->addWidget(edTown, 2);
    strip->addSpacing(6);
    strip->addWidget(caption(QStringLiteral("Date"), dtpTransactionDate));
    strip->addWidget(dtpTransactionDate);
    strip->addSpacing(6);
    strip->addWidget(caption(QStringLiteral("Transaction"), cbxTransaction));
    strip->addWidget(cbxTransaction);
    layout->addWidget(pnlProperty);

    pnlCalculator = new QFrame(tsAnalysis);
    pnlCalculator->setObjectName(QStringLiteral("pnlCalculator"));
    auto* calculator = new QVBoxLayout(pnlCalculator);
    calculator->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlCalculator, 1);
    pnlReport = new QFrame(tsAnalysis);
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    auto* report = new QVBoxLayout(pnlReport);
    report->setContentsMargins(0, 0, 0, 0);
    pnlReport->hide();
    layout->addWidget(pnlReport, 1);
    pcMain->addWidget(tsAnalysis);

    // All four property fields report to PropertyFieldChange. The connections are made only after
    // the combo is filled and cleared, so those set-up steps do not reach the handler.
    // currentTextChanged also fires on each typed character.
    connect(edAddress, &QLineEdit::textChanged, this, &TShopwiseQuickCalcForm::PropertyFieldChange);
    connect(edTown, &QLineEdit::textChanged, this, &TShopwiseQuickCalcForm::PropertyFieldChange);
    connect(dtpTransactionDate, &TRVXDateBox::DateChanged, this, &TShopwiseQuickCalcForm::PropertyFieldChange);
    connect(cbxTransaction, &QComboBox::currentTextChanged, this, &TShopwiseQuickCalcForm::PropertyFieldChange);
    // Each time the analysis page is brought to the front, the calculator frame's panel heights
    // are refreshed. The null check covers the case where no frame exists yet.
    connect(pcMain, &QStackedWidget::currentChanged, this, [this] {
        if (pcMain->currentWidget() == tsAnalysis && FShopwiseFrame)
            FShopwiseFrame->RefreshPanelHeights();
    });
}

// Builds the getting-started page as a scroll area around one panel whose children use no layout;
// PlaceGettingStartedControls positions them by hand. The panel's events pass through the form's
// eventFilter, and its buttons are wired to the wizard, update-check and guide handlers.
void TShopwiseQuickCalcForm::CreateGettingStartedPage()
{
    tsGettingStarted = new QScrollArea(pcMain);
    tsGettingStarted->setObjectName(QStringLiteral("tsGettingStarted"));
    tsGettingStarted->setFrameShape(QFrame::NoFrame);
    tsGettingStarted->setWidgetResizable(true);
    // Created without a parent; setWidget makes the scroll area its owner.
    pnlGettingStarted = new QWidget;
    pnlGettingStarted->setObjectName(QStringLiteral("pnlGettingStarted"));
    tsGettingStarted->setWidget(pnlGettingStarted);
    // With auto-fill off on both the viewport and the panel, the window's own background shows
    // behind the page.
    tsGettingStarted->viewport()->setAutoFillBackground(false);
    pnlGettingStarted->setAutoFillBackground(false);

    btnWizard = new QPushButton(QStringLiteral("Launch the wizard to get started..."), pnlGettingStarted);
    btnWizard->setObjectName(QStringLiteral("btnWizard"));
    btnWizard->setToolTip(
        QStringLiteral("Shows the Wizard screen for quickly inputting number of areas and adjustments"));
    btnWizard->setIcon(ShellIcon(TShellIcon::Wizard));
    btnWizard->setIconSize(QSize(24, 24));
    QFont big = btnWizard->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    btnWizard->setFont(big);
    // Since no layout manages the button, this fixed size (the hint's width plus 40, by 48 pixels
    // high) stays as set.
    btnWizard->resize(btnWizard->sizeHint().width() + 40, 48);
    btnWizard->installEventFilter(this);

    memGettingStarted = new QPlainTextEdit(pnlGettingStarted);
    memGettingStarted->setObjectName(QStringLiteral("memGettingStarted"));
    memGettingStarted->setReadOnly(true);
    memGettingStarted->setPlainText(kGettingStartedLines.join(QLatin1Char('\n')));
    memGettingStarted->setFrameShape(QFrame::NoFrame);
    memGettingStarted->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memGettingStarted->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memGettingStarted->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memGettingStarted->setFocusPolicy(Qt::NoFocus);
    SetRole(memGettingStarted, QPalette::Base, QColor(246, 249, 252));

    btnCheckForUpdate = new QPushButton(QStringLiteral("Check for a newer version"), pnlGettingStarted);
    btnCheckForUpdate->setObjectName(QStringLiteral("btnCheckForUpdate"));
    // As with the wizard button, the size set here stays because no layout manages the button; it
    // starts hidden.
    btnCheckForUpdate->resize(btnCheckForUpdate->sizeHint().width() + 24, 30);
    btnCheckForUpdate->installEventFilter(this);
    btnCheckForUpdate->hide();

    chkShowToolbarGuide = new QCheckBox(QStringLiteral("Show me a guide to the toolbar"), pnlGettingStarted);
    chkShowToolbarGuide->setObjectName(QStringLiteral("chkShowToolbarGuide"));
    // adjustSize is needed because, outside a layout, the check box would otherwise keep a default
    // size unrelated to its text.
    chkShowToolbarGuide->adjustSize();

    // The guide: each group of the tool bar with what it is for.
    imgToolbarGuide = new QFrame(pnlGettingStarted);
    imgToolbarGuide->setObjectName(QStringLiteral("imgToolbarGuide"));
    imgToolbarGuide->setFrameShape(QFrame::StyledPanel);
    auto* guide = new QGridLayout(imgToolbarGuide);
    guide->setContentsMargins(12, 10, 12, 10);
    guide->setHorizontalSpacing(10);
    guide->setVerticalSpacing(6);
    // Each row pairs the icons of one tool-bar group with a line of text, in the same order as the
    // groups on the tool bar.
    const struct
    {
        QList<TShellIcon> Icons;
        const char* Text;
    } rows[] = {
        {{TShellIcon::Wizard, TShellIcon::NewAnalysis}, "Start a new analysis, laid out by the wizard or blank"},
        {{TShellIcon::Open, TShellIcon::Save, TShellIcon::SaveAs},
         "Open an analysis file, save it, or save a copy under a new name"},
        {{TShellIcon::PrintPreview, TShellIcon::BackToRecord},
         "Show the report of the analysis, and come back to the calculator"},
        {{TShellIcon::Excel}, "Export the analysis to an Excel workbook"},
        {{TShellIcon::Email}, "E-mail the analysis file"},
        {{TShellIcon::Phone}, "Send analyses to the phone or tablet app"},
        {{TShellIcon::Calculations}, "Choose whether the rate or the Rent Say follows each change"}};
    int row = 0;
    for (const auto& item : rows) {
        auto* icons = new QHBoxLayout;
        icons->setSpacing(2);
        for (TShellIcon icon : item.Icons) {
            QLabel* picture = MakeLabel(QString(), imgToolbarGuide);
            picture->setPixmap(ShellIcon(icon).pixmap(QSize(24, 24), devicePixelRatioF()));
            icons->addWidget(picture);
        }
        icons->addStretch(1);
        guide->addLayout(icons, row, 0);
        // The row texts are plain ASCII literals, read as Latin-1.
        guide->addWidget(MakeLabel(QString::fromLatin1(item.Text), imgToolbarGuide), row, 1);
        ++row;
    }
    // 78 pixels leaves room in the icon column for the longest group, three 24-pixel icons with
    // their spacing.
    guide->setColumnMinimumWidth(0, 3 * 26);
    guide->setColumnStretch(1, 1);
    imgToolbarGuide->adjustSize();
    // The guide is sized now but stays hidden until the check box is used.
    imgToolbarGuide->hide();

    pnlGettingStarted->installEventFilter(this);
    pcMain->addWidget(tsGettingStarted);

    connect(btnWizard, &QPushButton::clicked, this, &TShopwiseQuickCalcForm::actWizardExecute);
    connect(btnCheckForUpdate, &QPushButton::clicked, this, &TShopwiseQuickCalcForm::actCheckForUpdateExecute);
    connect(chkShowToolbarGuide, &QCheckBox::clicked, this, &TShopwiseQuickCalcForm::chkShowToolbarGuideClick);
}

// Places the page's controls at absolute positions from the viewport's size, and sets the panel's
// minimum height so the scroll area can scroll when the content does not fit. It reads the guide's
// visibility, so it has to run again after the guide is shown or hidden for the scrolling height
// to follow.
void TShopwiseQuickCalcForm::PlaceGettingStartedControls()
{
    // The wizard button is centred and sits 100 pixels above the middle; the update button 80 below it. The
    // text stands above them and the guide below; the page scrolls when the window is too short for them.
    const int width = tsGettingStarted->viewport()->width();
    const int height = tsGettingStarted->viewport()->height();
    int longest = 0;
    for (const QString& line : kGettingStartedLines)
        longest = qMax(longest, memGettingStarted->fontMetrics().horizontalAdvance(line));
    // Capping the box at the viewport width minus 40 leaves at least 20 pixels on each side;
    // longer lines wrap.
    const int textWidth = qMin(longest + 40, width - 40);
    // For example, with a line spacing of 16, the text height is 16 × 10 + 20 = 180.
    const int textHeight = memGettingStarted->fontMetrics().lineSpacing() * kGettingStartedLines.size() + 20;
    const int gap = 32;
    // The lower bound keeps the text box at least 24 pixels from the top. With a viewport 600 high
    // and a text height of 180, the result is max(200, 236) = 236, which puts the text at 24. With
    // a viewport 800 high, the result is max(300, 236) = 300, which puts the text at 88.
    const int wizardTop = qMax(qRound(height / 2.0) - 100, 24 + textHeight + gap);
    const int wizardLeft = (width - btnWizard->width()) / 2;
    memGettingStarted->setGeometry((width - textWidth) / 2, wizardTop - gap - textHeight, textWidth, textHeight);
    btnWizard->move(wizardLeft, wizardTop);
    btnCheckForUpdate->move(wizardLeft, wizardTop + 80);
    // The guide's position counts the update button's height even while that button is hidden, so
    // the guide does not move when the button appears.
    const int guideTop = wizardTop + 80 + btnCheckForUpdate->height() + 20;
    chkShowToolbarGuide->move(wizardLeft, guideTop);
    imgToolbarGuide->move((width - imgToolbarGuide->width()) / 2, guideTop + chkShowToolbarGuide->height() + 8);
    const int bottom =
        imgToolbarGuide->isVisible() ? imgToolbarGuide->geometry().bottom() : chkShowToolbarGuide->geometry().bottom();
    // As a minimum height on a resizable scroll widget, this value makes the scroll bar appear
    // whenever the viewport is shorter than the content plus 16 pixels.
    pnlGettingStarted->setMinimumHeight(bottom + 16);
}

// statusBar() creates the window's status bar if there is none yet. The bar starts hidden.
void TShopwiseQuickCalcForm::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setToolTip(QStringLiteral("Right-click to change this behaviour"));
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    fStatusFile = MakeLabel(QStringLiteral("Current File: New"), bar, "StatusPanel0");
    // Added as a permanent widget below, this label stays at the right-hand end and is not covered
    // by temporary status messages; the file label takes the rest of the width.
    fStatusBehaviour =
        MakeLabel(QStringLiteral("Calculations: Let me decide when to recalculate"), bar, "StatusPanel1");
    bar->addWidget(fStatusFile, 1);
    bar->addPermanentWidget(fStatusBehaviour);
    // A right-click on the bar opens mnuBehaviour, the same menu as btnRecalc. The position is
    // relative to the bar itself, so the bar maps it to screen coordinates.
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& iAt) { mnuBehaviour->popup(bar->mapToGlobal(iAt)); });
    bar->hide();
}
