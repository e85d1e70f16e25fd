/*
 * Shows an analysis as a printed report: a template from the template store is filled with the
 * analysis's data, and the pages are previewed, printed, written to PDF or e-mailed. RefreshReport
 * is the entry point. It keeps the data module and analysis, rebuilds the report data, picks and
 * loads the template, and then Produce turns them into fPages, which PaintPreview draws whenever
 * the preview asks. While templates load, reload or are designed, fLoading is raised so that
 * SwitchToTemplate and the net effective rent toggle do nothing. Print and PDF produce the pages
 * afresh, and every command's errors go through Guarded to an error dialog.
 */
#include "reports/frStandaloneCalcReport.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXMailHandOff.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportPainter.h"
#include "reports/RVXReportPdf.h"
#include "reports/RVXReportSettings.h"
#include "reports/dmSWCReportTemplates.h"
#include "reports/fmReportDesigner.h"
#include "reports/frZoneAReportTemplates.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The slider position shown for each button's zoom. Only actual size sets the preview's factor
// from its value; for the other two the preview fits itself to the width or the page, and the
// slider merely shows 74 or 60.
constexpr int kActualSizeZoom = 100;
constexpr int kPageWidthZoom = 74;
constexpr int kWholePageZoom = 60;

// The busy cursor for the length of a scope.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that each override set here is restored exactly once, by the one
    // object that set it.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TZoneAReportFrame::TZoneAReportFrame(QWidget* AOwner, const QString& iTemplatesFile)
    : QFrame(AOwner), fTemplates(iTemplatesFile), fIniFileName(TRVXReportSettings::DefaultIniFileName())
{
    setObjectName(QStringLiteral("ZoneAReportFrame"));
    RegisterReportFonts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // CreateSecondaryToolBar adds its actions to btnRefresh, so the button bar has to be built
    // first.
    CreateButtonBar();
    layout->addWidget(tbButtons);
    CreateSecondaryToolBar();
    layout->addWidget(tbSecondary);
    // CreateTemplateBar appends its bar through layout(), which puts it below the two toolbars and
    // above the problems label.
    CreateTemplateBar();

    lblProblems = new QLabel(this);
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    lblProblems->setWordWrap(true);
    lblProblems->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblProblems->hide();
    layout->addWidget(lblProblems);

    // The preview paints onto this printer. Its page layout is set again in Produce, from the
    // pages produced.
    fPreviewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fPreviewPrinter->setFullPage(true);
    fPreviewPrinter->setPageLayout(ReportPageLayout(fPages));
    fPreview = new QPrintPreviewWidget(fPreviewPrinter.get(), this);
    fPreview->setObjectName(QStringLiteral("ppReport"));
    // Each updatePreview call raises paintRequested, which repaints fPages through PaintPreview.
    connect(fPreview, &QPrintPreviewWidget::paintRequested, this, &TZoneAReportFrame::PaintPreview);
    // Double-clicks on the page reach eventFilter only through this filter on the preview's inner
    // graphics view. If no such view is found, double-click zoom stepping is lost.
    if (auto* view = fPreview->findChild<QGraphicsView*>())
        view->viewport()->installEventFilter(this);
    layout->addWidget(fPreview, 1);

    // The store is opened, and fTemplateCode is set, before the pop-up that lists its templates is
    // created.
    InitialiseReportTemplates();
    fTemplatePopUp = new TZoneAReportTemplateFrame(fTemplates, this);
    connect(fTemplatePopUp, &TZoneAReportTemplateFrame::TemplateChosen, this, &TZoneAReportFrame::SwitchToTemplate);
    connect(fTemplatePopUp, &TZoneAReportTemplateFrame::DesignRequested, this, &TZoneAReportFrame::btnDesignClick);
    // A renamed template stays the analysis's template under its new name.
    connect(fTemplatePopUp, &TZoneAReportTemplateFrame::TemplatesChanged, this,
            [this] { SwitchToTemplate(fTemplates.Current()); });
    // The frame starts at actual size: slider at 100, factor 1.0.
    SetZoomMode(zmActualSize);
}

TZoneAReportFrame::~TZoneAReportFrame() = default;

// ---------------------------------------------------------------------------------------------
// Building the page

QToolButton* TZoneAReportFrame::MakeButton(const char* iName, const QString& iCaption, const QString& iHint)
{
    // The hint serves as both tooltip and status-bar tip. The buttons show text only and stay flat
    // until hovered.
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(iName));
    button->setText(iCaption);
    button->setToolTip(iHint);
    button->setStatusTip(iHint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

void TZoneAReportFrame::CreateButtonBar()
{
    tbButtons = new QToolBar(this);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbButtons->setMovable(false);
    btnRefresh =
        MakeButton("btnRefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh the report after any changes"));
    // Because of the ActionsContextMenu policy, this action is reached only by right-clicking
    // Refresh.
    auto* refreshTemplates = new QAction(QStringLiteral("Refresh Templates"), btnRefresh);
    refreshTemplates->setObjectName(QStringLiteral("actRefreshTemplates"));
    btnRefresh->addAction(refreshTemplates);
    btnRefresh->setContextMenuPolicy(Qt::ActionsContextMenu);
    btnPrint = MakeButton("btnPrint", QStringLiteral("Print"), QStringLiteral("Print the report"));
    btnEmail = MakeButton("btnEmail", QStringLiteral("Email"), QStringLiteral("Email the report"));
    mnuEmail = new QMenu(btnEmail);
    mnuEmail->setObjectName(QStringLiteral("mnuEmail"));
    // The three attachment choices of the Email menu, each with its own action.
    const QList<std::pair<QString, TSWCEMailType>> kinds{{QStringLiteral("Data and PDF"), swcetDataAndPDF},
                                                         {QStringLiteral("Just PDF"), swcetJustPDF},
                                                         {QStringLiteral("Just Data"), swcetJustData}};
    for (const auto& [caption, kind] : kinds) {
        QAction* action = mnuEmail->addAction(caption);
        // The kind is init-captured by value because a structured binding cannot be captured
        // directly before C++20.
        connect(action, &QAction::triggered, this, [this, kind = kind] { mnuEmailClick(kind); });
    }
    btnEmail->setMenu(mnuEmail);
    // With InstantPopup, a click on Email opens the menu straight away; the button has no click
    // handler of its own.
    btnEmail->setPopupMode(QToolButton::InstantPopup);
    btnPDF = MakeButton("btnPDF", QStringLiteral("PDF"), QStringLiteral("Create a PDF"));
    btn100 = MakeButton("btn100", QStringLiteral("100%"), QStringLiteral("Preview Width 100% (Actual Size)"));
    btnPageWidth =
        MakeButton("btnPageWidth", QStringLiteral("Page Width"), QStringLiteral("Use the available width for preview"));
    btnWholePage = MakeButton("btnWholePage", QStringLiteral("Whole Page"), QStringLiteral("Show whole page preview"));
    btnDesign = MakeButton("btnDesign", QStringLiteral("Design"), QStringLiteral("Advanced Template Design..."));
    sldZoom = new QSlider(Qt::Horizontal, this);
    sldZoom->setObjectName(QStringLiteral("sldZoom"));
    // Zoom runs from 10% to 200%, and both the arrow keys and the page keys move it by 10.
    sldZoom->setRange(10, 200);
    sldZoom->setTickInterval(10);
    sldZoom->setTickPosition(QSlider::TicksBelow);
    sldZoom->setSingleStep(10);
    sldZoom->setPageStep(10);
    sldZoom->setValue(kActualSizeZoom);
    sldZoom->setMaximumWidth(220);
    sldZoom->setToolTip(QStringLiteral("%1%").arg(kActualSizeZoom));

    for (QToolButton* button : {btnRefresh, btnPrint, btnEmail, btnPDF, btn100, btnPageWidth, btnWholePage})
        tbButtons->addWidget(button);
    tbButtons->addWidget(sldZoom);
    tbButtons->addWidget(btnDesign);

    connect(btnRefresh, &QToolButton::clicked, this, &TZoneAReportFrame::btnRefreshClick);
    connect(refreshTemplates, &QAction::triggered, this, [this] { Guarded([this] { RefreshTemplates(); }); });
    connect(btnPrint, &QToolButton::clicked, this, &TZoneAReportFrame::btnPrintClick);
    connect(btnPDF, &QToolButton::clicked, this, &TZoneAReportFrame::btnPDFClick);
    connect(btn100, &QToolButton::clicked, this, [this] { SetZoomMode(zmActualSize); });
    connect(btnPageWidth, &QToolButton::clicked, this, [this] { SetZoomMode(zmPageWidth); });
    connect(btnWholePage, &QToolButton::clicked, this, [this] { SetZoomMode(zmWholePage); });
    connect(btnDesign, &QToolButton::clicked, this, &TZoneAReportFrame::btnDesignClick);
    // valueChanged also fires when SetZoomMode sets the slider; sldZoomChange ignores those
    // changes through fSettingZoomBar.
    connect(sldZoom, &QSlider::valueChanged, this, &TZoneAReportFrame::sldZoomChange);
}

void TZoneAReportFrame::CreateSecondaryToolBar()
{
    // The same commands with the logo and footer settings; hidden in the standard layout.
    tbSecondary = new QToolBar(this);
    tbSecondary->setObjectName(QStringLiteral("tbSecondary"));
    tbSecondary->addAction(QStringLiteral("Refresh"), this, &TZoneAReportFrame::btnRefreshClick);
    tbSecondary->addAction(QStringLiteral("Print"), this, &TZoneAReportFrame::btnPrintClick);
    tbSecondary->addAction(QStringLiteral("PDF"), this, &TZoneAReportFrame::btnPDFClick);
    QAction* logo = tbSecondary->addAction(QStringLiteral("Set Logo..."), this, &TZoneAReportFrame::actSetLogoExecute);
    logo->setObjectName(QStringLiteral("actSetLogo"));
    QAction* footer =
        tbSecondary->addAction(QStringLiteral("Footer Text..."), this, &TZoneAReportFrame::actFooterTextExecute);
    footer->setObjectName(QStringLiteral("actFooterText"));
    // A checkable action whose state is saved to the report settings when toggled; RefreshReport
    // sets it from those settings.
    actDiscountedNER = tbSecondary->addAction(QStringLiteral("Print Discounted NER"));
    actDiscountedNER->setObjectName(QStringLiteral("actDiscountedNER"));
    actDiscountedNER->setCheckable(true);
    actDiscountedNER->setToolTip(QStringLiteral("Print the net effective rent straight-line and discounted at the "
                                                "calculator's discount rate beneath the incentives"));
    connect(actDiscountedNER, &QAction::toggled, this, &TZoneAReportFrame::actDiscountedNERToggled);
    tbSecondary->hide();
    // With that toolbar hidden, the logo, footer and net effective rent commands are on the Refresh
    // button's menu as well.
    btnRefresh->addAction(logo);
    btnRefresh->addAction(footer);
    btnRefresh->addAction(actDiscountedNER);
}

void TZoneAReportFrame::CreateTemplateBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTemplateBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 6, 0);
    lblSelectTemplate = new QLabel(QStringLiteral("Select your template for printing:"), bar);
    lblSelectTemplate->setObjectName(QStringLiteral("lblSelectTemplate"));
    btnReportTemplate = new QToolButton(bar);
    btnReportTemplate->setObjectName(QStringLiteral("btnReportTemplate"));
    btnReportTemplate->setMinimumWidth(180);
    btnReportTemplate->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnReportTemplate->setArrowType(Qt::NoArrow);
    btnReportTemplate->setToolTip(QStringLiteral("The template the report prints with"));
    btnPriorTemplate = MakeButton("btnPriorTemplate", QStringLiteral("<"), QStringLiteral("Previous template"));
    btnNextTemplate = MakeButton("btnNextTemplate", QStringLiteral(">"), QStringLiteral("Next template"));
    row->addWidget(lblSelectTemplate);
    row->addWidget(btnReportTemplate);
    row->addWidget(btnPriorTemplate);
    row->addWidget(btnNextTemplate);
    row->addStretch(1);
    // Assumes the frame's layout is the QVBoxLayout made in the constructor, and adds the template
    // bar to the end of it.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);

    // fTemplatePopUp is created later in the constructor, but it is used here only when the button
    // is clicked.
    connect(btnReportTemplate, &QToolButton::clicked, this, [this] { fTemplatePopUp->PopUpBelow(btnReportTemplate); });
    connect(btnPriorTemplate, &QToolButton::clicked, this, &TZoneAReportFrame::btnPriorTemplateClick);
    connect(btnNextTemplate, &QToolButton::clicked, this, &TZoneAReportFrame::btnNextTemplateClick);
}

// Calls fTemplatePopUp, so it can be used only after construction. The hover look is a vertical
// gradient from the highlight colour at 160% brightness to that shade darkened by a further 15%.
void TZoneAReportFrame::SetColor(const QColor& AColor)
{
    fColour = AColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AColor);
    setPalette(palette);
    setAutoFillBackground(true);
    // A button takes the window caption's highlight while the mouse is over it.
    const QColor hover = QApplication::palette().color(QPalette::Active, QPalette::Highlight).lighter(160);
    tbButtons->setStyleSheet(QStringLiteral("QToolBar { background: %1; border: none; }"
                                            "QToolButton { background: %1; padding: 3px 8px; }"
                                            "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                            " stop:0 %2, stop:1 %3); }")
                                 .arg(AColor.name(), hover.name(), hover.darker(115).name()));
    fTemplatePopUp->SetColor(AColor);
}

// ---------------------------------------------------------------------------------------------
// Templates

void TZoneAReportFrame::InitialiseReportTemplates()
{
    // Open throws TRVXError for a template file it cannot read. The user may restore the built-in
    // templates; if they decline, or the restore fails, the store works in memory only. Any other
    // exception leaves the constructor.
    try {
        fTemplates.Open();
    } catch (const TRVXError& error) {
        const QString question =
            error.Message() +
            QStringLiteral("\n\nRestore the built-in report templates? The damaged file is kept beside it under "
                           "another name. Without restoring, the built-in templates are used until the program "
                           "closes and template changes are not saved.");
        if (Dialogs().ConfirmYesNo(question)) {
            try {
                const QString aside = fTemplates.RestoreBuiltIns();
                Dialogs().ShowInformation(QStringLiteral("The built-in report templates were restored. The damaged "
                                                         "file was kept as %1.")
                                              .arg(aside));
            } catch (const TRVXError& restoreError) {
                Dialogs().ShowError(restoreError.Message());
                fTemplates.OpenInMemory();
            }
        } else {
            fTemplates.OpenInMemory();
        }
    }
    // Takes the store's current template as the one to show. fLoading is raised only for this
    // scope, and the rollback lowers it again on exit.
    const QScopedValueRollback loading(fLoading, true);
    // With no current row, fTemplateCode keeps its previous value, which is empty at startup.
    if (const TRVXReportTemplateRow* row = fTemplates.CurrentRow())
        fTemplateCode = row->ReportCode;
}

void TZoneAReportFrame::RefreshTemplates()
{
    {
        // Reloads with fLoading raised, so any template choice that reaches SwitchToTemplate
        // during the reload is ignored. The pop-up is refilled only after the flag is lowered.
        const QScopedValueRollback loading(fLoading, true);
        fTemplates.Reload();
    }
    fTemplatePopUp->Refill();
    // The report is produced again only once an analysis has been shown.
    if (fDM && fAccList)
        RefreshReport(fDM, fAccList);
}

void TZoneAReportFrame::LoadTemplate(const QString& iReportCode)
{
    const int row = fTemplates.IndexOf(iReportCode);
    // The code is shown on the button even when the store has no such template; the template is
    // then empty, and the report is produced from that empty template.
    fTemplateCode = iReportCode;
    btnReportTemplate->setText(iReportCode);
    if (row < 0) {
        fTemplate = TRVXReportTemplate();
        return;
    }
    // The store's current row is moved before parsing, so it points at the template even when
    // parsing throws.
    fTemplates.SetCurrent(row);
    try {
        fTemplate = TRVXReportTemplate::FromXml(fTemplates.Row(row).Report);
    } catch (const TRVXError& error) {
        fTemplate = TRVXReportTemplate();
        // Leaves an empty template behind and prefixes the error with the template's code, so the
        // message says which template failed.
        throw TRVXError(QStringLiteral("The template \"%1\": %2").arg(iReportCode, error.Message()));
    }
}

QString TZoneAReportFrame::ShownTemplateCode() const
{
    // This may name a template the store lacks, because LoadTemplate shows the code even when no
    // row matches.
    return btnReportTemplate->text();
}

void TZoneAReportFrame::SwitchToTemplate(int iRow)
{
    // Out-of-range rows are ignored, as is anything that arrives while templates load or the
    // designer is open.
    if (fLoading || iRow < 0 || iRow >= fTemplates.Count())
        return;
    fTemplates.SetCurrent(iRow);
    const QString code = fTemplates.Row(iRow).ReportCode;
    btnReportTemplate->setText(code);
    // With no analysis shown, only the store's current row and the button caption change.
    if (!fDM || !fAccList)
        return;
    Guarded([&] {
        // The analysis records the chosen template, so its file keeps the choice.
        fAccList->SetTemplateCode(code);
        RefreshReport(fDM, fAccList);
    });
    // Emitted only when an analysis is shown, after the refresh.
    Q_EMIT TemplateSwitched();
}

void TZoneAReportFrame::btnPriorTemplateClick()
{
    // There is no wrapping: at the first template Previous does nothing. Likewise, with three
    // templates and the third current, Next does nothing.
    if (fTemplates.Current() > 0)
        SwitchToTemplate(fTemplates.Current() - 1);
}

void TZoneAReportFrame::btnNextTemplateClick()
{
    if (fTemplates.Current() + 1 < fTemplates.Count())
        SwitchToTemplate(fTemplates.Current() + 1);
}

// ---------------------------------------------------------------------------------------------
// The report

void TZoneAReportFrame::RefreshReport(TdmdSWC* ADM, TRVXAccommodationList* AccList)
{
    // Both the data module and the analysis are needed; with either missing, the previous report
    // stays as it was.
    if (!ADM || !AccList)
        return;
    TBusyCursor busy;
    fDM = ADM;
    fAccList = AccList;
    // The report data are rebuilt from the data module on each refresh; Produce, printing, PDF and
    // the designer all read this copy.
    fData = ReportDataFromModule(*ADM);
    // The blocker keeps setChecked from reaching actDiscountedNERToggled, which would write the
    // setting back and produce the report a second time.
    const QSignalBlocker quiet(actDiscountedNER);
    actDiscountedNER->setChecked(Settings().ShowDiscountedNER());
    const QScopedValueRollback loading(fLoading, true);
    try {
        // The analysis's own code is used when the store has it; otherwise TemplateCodeForAnalysis
        // picks one for the accommodation type.
        const QString code = TemplateCodeForAnalysis(fTemplates, AccList->TemplateCode(), AccList->AccommodationType());
        // The analysis records the template it prints with, so its file keeps the choice; looking at the
        // report alone is no change the user made, so the analysis stays as modified as it was.
        if (fTemplates.IndexOf(AccList->TemplateCode()) < 0) {
            const bool modified = AccList->Modified();
            AccList->SetTemplateCode(code);
            AccList->SetModified(modified);
        }
        LoadTemplate(code);
        Produce();
    } catch (...) {
        // On any failure the preview is emptied, so it shows no stale pages, and the exception
        // goes on to the caller, usually Guarded.
        fPages = TRVXReportPages();
        fPreview->updatePreview();
        throw;
    }
}

void TZoneAReportFrame::Produce()
{
    // fPages is replaced wholesale, including its problem list, which is shown at once.
    fPages = ProduceReport(fTemplate, PrintedData(), PrintContext());
    ShowProblems();
    // The printer's layout is set before updatePreview so that the preview draws pages of the size
    // just produced.
    fPreviewPrinter->setPageLayout(ReportPageLayout(fPages));
    fPreview->updatePreview();
}

TRVXReportSettings TZoneAReportFrame::Settings() const
{
    // Each call makes a fresh settings object on the same ini file, so the frame keeps no copy and
    // a value just written is read back straight away.
    return TRVXReportSettings(fIniFileName);
}

TRVXPrintContext TZoneAReportFrame::PrintContext() const
{
    const TRVXReportSettings settings = Settings();
    TRVXPrintContext context;
    // Without an analysis, the report is produced as if there were no incentives.
    context.AreThereIncentives = fAccList && fAccList->AreThereIncentives();
    context.FooterText = settings.FooterText();
    context.LogoPath = settings.LogoFilePath();
    return context;
}

TRVXReportData TZoneAReportFrame::PrintedData() const
{
    const TRVXReportSettings settings = Settings();
    // The report data are copied only when the discounted net effective rent is on. That copy
    // gains one more pipeline, built from the analysis and the discount rate in the settings.
    if (!fAccList || !settings.ShowDiscountedNER())
        return fData;
    TRVXReportData printed = fData;
    printed.Add(DiscountedRentPipeline(*fAccList, settings.DiscountRatePercent()));
    return printed;
}

void TZoneAReportFrame::actDiscountedNERToggled(bool iChecked)
{
    // The setting is saved even with no analysis shown. The report is produced again only when an
    // analysis is shown and nothing is loading.
    Settings().SetShowDiscountedNER(iChecked);
    if (fAccList && !fLoading)
        Guarded([this] { Produce(); });
}

void TZoneAReportFrame::ShowProblems()
{
    // One problem per line; the label is hidden while there are none.
    lblProblems->setText(fPages.Problems.join(u'\n'));
    lblProblems->setVisible(!fPages.Problems.isEmpty());
}

void TZoneAReportFrame::ClearReport()
{
    fPages = TRVXReportPages();
    ShowProblems();
    fPreview->updatePreview();
}

void TZoneAReportFrame::PaintPreview(QPrinter* ioPrinter)
{
    QPainter painter;
    // If the printer cannot be started, nothing is drawn and no error is raised. The painter ends
    // when it goes out of scope.
    if (!painter.begin(ioPrinter))
        return;
    PaintReportPages(painter, *ioPrinter, fPages);
}

void TZoneAReportFrame::PrintReport(QPrinter& ioPrinter)
{
    // The print date and time are those of the printing.
    const TRVXReportPages pages = ProduceReport(fTemplate, PrintedData(), PrintContext());
    ioPrinter.setFullPage(true);
    ioPrinter.setPageLayout(ReportPageLayout(pages));
    QPainter painter;
    // A failure to start or to finish printing becomes a TRVXError naming the printer, for Guarded
    // to show.
    if (!painter.begin(&ioPrinter))
        throw TRVXError(QStringLiteral("The printer %1 could not be started.").arg(ioPrinter.printerName()));
    PaintReportPages(painter, ioPrinter, pages);
    if (!painter.end())
        throw TRVXError(QStringLiteral("The report could not be printed on %1.").arg(ioPrinter.printerName()));
}

void TZoneAReportFrame::ExportToPDF(const QString& APDFName, bool iOpenPDF)
{
    // An empty name means the choice was cancelled, and nothing is written.
    if (APDFName.isEmpty())
        return;
    WriteReportPdf(ProduceReport(fTemplate, PrintedData(), PrintContext()), APDFName);
    if (iOpenPDF)
        OpenWrittenFile(APDFName, QStringLiteral("The PDF file"));
}

QString TZoneAReportFrame::ChoosePdfName()
{
    // A name in the program's Temp folder was made for an e-mail; the user has not chosen it.
    const bool chosen = !fCurrentFileName.isEmpty() &&
                        !fCurrentFileName.startsWith(GetDocumentsFolder(dfTemp, QStringLiteral("Shopwise"), false));
    // For example, with fCurrentFileName "C:/Leases/Shop 12.pdf" and no such file, that name is
    // used with no dialog at all.
    if (chosen && !QFileInfo::exists(fCurrentFileName))
        return fCurrentFileName;
    if (chosen) {
        switch (Dialogs().ConfirmYesNoCancel(QStringLiteral("%1 is there already, from an earlier PDF. Replace it "
                                                            "with this report?\n\nNo chooses another name.")
                                                 .arg(QDir::toNativeSeparators(fCurrentFileName)))) {
        // Yes overwrites the earlier PDF; Cancel returns an empty name, so ExportToPDF does
        // nothing; No falls through to the file dialog.
        case TRVXAnswer::Yes:
            return fCurrentFileName;
        case TRVXAnswer::Cancel:
            return {};
        case TRVXAnswer::No:
            break;
        }
    }
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Save the Report as PDF");
    choice.Filter = QStringLiteral("PDF Files (*.pdf)");
    choice.DefaultSuffix = QStringLiteral("pdf");
    // The dialog starts at the chosen name, or else in the Documents folder with the file name of
    // the default PDF.
    choice.StartPath = chosen ? fCurrentFileName
                              : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                    .filePath(QFileInfo(DefaultPDFName()).fileName());
    choice.ConfirmOverwrite = true;
    const QString name = Dialogs().ChooseFileToSave(choice);
    if (!name.isEmpty())
        SetPdfName(name);
    return name;
}

QString TZoneAReportFrame::DefaultBaseName() const
{
    // For example, with a nonempty address this gives "<Temp folder>Analysis - " followed by the
    // address as AddressForFileName makes it; with no address it is just "Analysis".
    QString name = GetDocumentsFolder(dfTemp, QStringLiteral("Shopwise"), true) + QStringLiteral("Analysis");
    const QString address = fData.AsText(QStringLiteral("KeyData"), QStringLiteral("Address"));
    if (!address.isEmpty())
        name += QStringLiteral(" - ") + AddressForFileName(address);
    return name;
}

void TZoneAReportFrame::SetCurrentFileName(const QString& Value)
{
    fAnalysisFileName = Value;
    if (Value.isEmpty()) {
        fCurrentFileName.clear();
        return;
    }
    const QFileInfo file(Value);
    // The PDF goes beside the analysis under its base name: "/data/Shop 12.rvxacc" gives
    // "/data/Shop 12.pdf". completeBaseName drops only the last suffix, so "a.b.rvxacc" gives
    // "a.b.pdf".
    fCurrentFileName = file.path() + u'/' + file.completeBaseName() + QStringLiteral(".pdf");
}

void TZoneAReportFrame::SetPdfName(const QString& iName)
{
    fCurrentFileName = iName;
}

// ---------------------------------------------------------------------------------------------
// E-mail

void TZoneAReportFrame::mnuEmailClick(TSWCEMailType iType)
{
    // Just PDF switches to the default name, which is in the Temp folder. After that,
    // ChoosePdfName no longer treats the PDF name as the user's and asks for one afresh.
    if (iType == swcetJustPDF)
        SetPdfName(DefaultPDFName());
    Guarded([&] { SendViaEmail(iType); });
}

void TZoneAReportFrame::SendViaEmail(TSWCEMailType iAttatchmentType)
{
    fEmailType = iAttatchmentType;
    // Just PDF, and analyses from the database, are sent at once. Otherwise the owner is asked to
    // save the data file first, and with no callback set nothing is sent.
    if (iAttatchmentType == swcetJustPDF || (fDM && fDM->ShopwiseMode() == swcmDB)) {
        EmailDataFile();
        return;
    }
    if (fOnNeedDataFileSaved)
        fOnNeedDataFileSaved(this);
}

void TZoneAReportFrame::EmailDataFile()
{
    TRVXMailMessage message =
        AnalysisMailMessage(fData.AsText(QStringLiteral("KeyData"), QStringLiteral("Address")),
                            fData.AsText(QStringLiteral("KeyData"), QStringLiteral("Town")), fHomePageAddress);
    if (fEmailType != swcetJustData) {
        // With no PDF name set, the default one is used, and it is written without asking.
        QString pdf = fCurrentFileName.isEmpty() ? DefaultPDFName() : fCurrentFileName;
        // A PDF of the user's beside the analysis is replaced only when they say so; otherwise the message
        // takes one of its own.
        if (pdf != DefaultPDFName() && QFileInfo::exists(pdf)) {
            const TRVXAnswer answer = Dialogs().ConfirmYesNoCancel(
                QStringLiteral("%1 is there already, from an earlier PDF. Replace it with this report?\n\nNo sends "
                               "the report without replacing it.")
                    .arg(QDir::toNativeSeparators(pdf)));
            if (answer == TRVXAnswer::Cancel)
                return;
            if (answer == TRVXAnswer::No)
                pdf = DefaultPDFName();
        }
        // The PDF is written without opening it, then attached.
        ExportToPDF(pdf, false);
        message.Attachments.append(pdf);
    }
    if (fEmailType != swcetJustPDF && fAccList) {
        // The analysis file the window has just saved goes as it is: writing the analysis alone over it
        // would cut a tenancy's transaction file down to this one analysis.
        const bool saved = fDM && fDM->ShopwiseMode() == swcmStandAlone && QFileInfo(fAnalysisFileName).isFile();
        // For example, in stand-alone mode, with "/data/Shop 12.rvxacc" on disk, that file is
        // attached untouched. In any other case a file named from DefaultBaseName with ".rvxacc"
        // is attached.
        const QString dataFile = saved ? fAnalysisFileName : DefaultBaseName() + QStringLiteral(".rvxacc");
        if (fDM && fDM->ShopwiseMode() == swcmDB && fDM->DatabaseModule()) {
            // from the database: a transaction file of the analysis as saved there, with its transaction
            std::unique_ptr<TRVXAccTransactionManager> single = fDM->GetSingleAnalysisToSend(*fAccList);
            TRVXObjectSaver::SaveObject(single.get(), dataFile);
        } else if (!saved) {
            TRVXObjectSaver::SaveObject(fAccList, dataFile);
        }
        message.Attachments.append(dataFile);
    }
    // The message is sent, or its files are offered to the user some other way.
    SendMailOrOfferFile(message);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TZoneAReportFrame::Guarded(const std::function<void()>& iAction)
{
    // Only std::exception is caught and shown; any other exception passes to the caller.
    try {
        iAction();
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
    }
}

void TZoneAReportFrame::btnRefreshClick()
{
    if (!fDM || !fAccList)
        return;
    Guarded([this] {
        // The datasets are filled from the analysis again before the report is rebuilt, so changes
        // made since the last refresh are printed.
        fDM->PopulateDatasetsWithAnalysisForPrinting(fAccList);
        RefreshReport(fDM, fAccList);
    });
}

void TZoneAReportFrame::btnPrintClick()
{
    if (!fDM)
        return;
    Guarded([this] {
        QPrinter printer(QPrinter::HighResolution);
        // The dialog opens on the layout of the pages shown; PrintReport then sets the layout of
        // the pages it produces.
        printer.setFullPage(true);
        printer.setPageLayout(ReportPageLayout(fPages));
        printer.setDocName(QStringLiteral("Shopwise Analysis"));
        // When set, fChoosePrinter takes the place of the print dialog and decides whether to
        // print.
        const bool print = fChoosePrinter ? fChoosePrinter(printer) : [&] {
            QPrintDialog dialog(&printer, this);
            return dialog.exec() == QDialog::Accepted;
        }();
        if (print)
            PrintReport(printer);
    });
}

void TZoneAReportFrame::btnPDFClick()
{
    if (!fDM)
        return;
    // The preview is left alone while the file is written; it shows the same pages.
    fPreview->setUpdatesEnabled(false);
    Guarded([this] { ExportToPDF(ChoosePdfName(), true); });
    fPreview->setUpdatesEnabled(true);
}

void TZoneAReportFrame::btnDesignClick()
{
    Guarded([this] { DesignReport(); });
}

void TZoneAReportFrame::DesignReport()
{
    const QString entered = Dialogs().AskForPassword(QString(), QStringLiteral("Enter password"));
    // The designer opens only after the settings accept the password. A wrong entry gets a brief
    // message and nothing more.
    if (!Settings().IsDesignerPassword(entered)) {
        Dialogs().ShowFlashMessage(QStringLiteral("Incorrect password"), 1);
        return;
    }
    QString saved;
    {
        // fLoading stays raised for the whole time the modal designer is open, so template choices
        // made meanwhile are ignored by SwitchToTemplate.
        const QScopedValueRollback loading(fLoading, true);
        const TRVXReportData printed = PrintedData(); // the designer keeps a reference to it
        TReportDesignerForm designer(fTemplates, fTemplateCode, printed, this);
        designer.exec();
        saved = designer.LastSavedReportCode();
    }
    // The pop-up is refilled because the designer may have saved new or renamed templates into the
    // store.
    fTemplatePopUp->Refill();
    // A template just designed is the one the analysis prints with.
    if (fAccList && !saved.isEmpty())
        fAccList->SetTemplateCode(saved);
    // The report is rebuilt, so a template just saved, and the one the analysis now names, show at
    // once.
    if (fDM && fAccList)
        RefreshReport(fDM, fAccList);
}

QString TZoneAReportFrame::FooterText() const
{
    return Settings().FooterText();
}

void TZoneAReportFrame::SetFooterText(const QString& Value)
{
    // Written straight to the settings file; the report changes only when it is next produced.
    Settings().SetFooterText(Value);
}

QString TZoneAReportFrame::LogoFilePath() const
{
    return Settings().LogoFilePath();
}

void TZoneAReportFrame::SetLogoFilePath(const QString& Value)
{
    Settings().SetLogoFilePath(Value);
}

void TZoneAReportFrame::actSetLogoExecute()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Set Logo");
    choice.Filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)");
    // The file dialog starts in the folder of the present logo.
    choice.StartPath = QFileInfo(LogoFilePath()).path();
    const QString path = Dialogs().ChooseFileToOpen(choice);
    if (path.isEmpty())
        return;
    SetLogoFilePath(path);
    // Cancelling the file choice leaves the logo as it was; a new logo is shown by rebuilding the
    // report.
    if (fDM && fAccList)
        Guarded([this] { RefreshReport(fDM, fAccList); });
}

void TZoneAReportFrame::actFooterTextExecute()
{
    // Cancel or Escape keeps the footer as it was; an emptied box is an empty footer.
    const std::optional<QString> footer =
        Dialogs().AskForTextOrCancel(FooterText(), QStringLiteral("Enter the new footer text"), true);
    if (!footer)
        return;
    // Spaces at either end are dropped before the footer is saved.
    SetFooterText(footer->trimmed());
    if (fDM && fAccList)
        Guarded([this] { RefreshReport(fDM, fAccList); });
}

// ---------------------------------------------------------------------------------------------
// Zoom

void TZoneAReportFrame::SetZoomMode(TZoomMode iMode)
{
    fZoomMode = iMode;
    // While this is raised, sldZoomChange ignores the slider's own valueChanged, so setting the
    // value here cannot loop back into zoom-bar mode.
    const QScopedValueRollback settingZoomBar(fSettingZoomBar, true);
    switch (iMode) {
    case zmActualSize:
        sldZoom->setValue(kActualSizeZoom);
        fPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        fPreview->setZoomFactor(1.0);
        break;
    case zmPageWidth:
        sldZoom->setValue(kPageWidthZoom);
        fPreview->fitToWidth();
        break;
    case zmWholePage:
        sldZoom->setValue(kWholePageZoom);
        fPreview->fitInView();
        break;
    case zmZoomBar:
        fPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // For example, a slider at 130 gives a zoom factor of 1.3.
        fPreview->setZoomFactor(sldZoom->value() / 100.0);
        break;
    }
    // The tooltip follows the slider value in every mode, including 74 and 60 for the fitted
    // zooms.
    sldZoom->setToolTip(QStringLiteral("%1%").arg(sldZoom->value()));
}

void TZoneAReportFrame::sldZoomChange(int iPosition)
{
    if (fSettingZoomBar)
        return;
    // Any user move of the slider switches to zoom-bar mode, which takes the factor from the
    // slider.
    SetZoomMode(zmZoomBar);
    // While the slider is being dragged, its value is shown beside the cursor.
    if (sldZoom->isSliderDown())
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1%").arg(iPosition), sldZoom);
}

int TZoneAReportFrame::ZoomBarPosition() const
{
    return sldZoom->value();
}

double TZoneAReportFrame::PreviewZoomFactor() const
{
    return fPreview->zoomFactor();
}

bool TZoneAReportFrame::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    // Only double-clicks are taken, and they are consumed; every other event is passed on.
    if (iEvent->type() == QEvent::MouseButtonDblClick) {
        // Double-clicking the page steps through the three zooms of the buttons.
        switch (fZoomMode) {
        case zmActualSize:
            SetZoomMode(zmPageWidth);
            break;
        case zmPageWidth:
            SetZoomMode(zmWholePage);
            break;
        case zmWholePage:
        // From a zoom set by the slider, a double-click returns to actual size.
        case zmZoomBar:
            SetZoomMode(zmActualSize);
            break;
        }
        return true;
    }
    return QFrame::eventFilter(iWatched, iEvent);
}
