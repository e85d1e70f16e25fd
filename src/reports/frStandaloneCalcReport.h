#pragma once

// The report page of the main window: a preview of the printed analysis with its template, printing,
// the PDF file and the e-mail of the report and the analysis file, the template store with its pop-up
// and designer, and the logo and footer settings.

#include "data/dmSWC.h"
#include "reports/RVXPrintTimeRules.h"
#include "reports/RVXReportData.h"
#include "reports/RVXReportPages.h"
#include "reports/RVXReportTemplate.h"
#include "reports/RVXReportTemplateStore.h"

#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QSlider;
class QToolBar;
class QToolButton;
class TRVXReportSettings;
class TZoneAReportTemplateFrame;

// What a report e-mail carries.
enum TSWCEMailType
{
    swcetDataAndPDF,
    swcetJustPDF,
    swcetJustData
};

class TZoneAReportFrame : public QFrame
{
    Q_OBJECT

public:
    enum TZoomMode
    {
        zmActualSize,
        zmPageWidth,
        zmWholePage,
        zmZoomBar // set with the zoom bar
    };

    // Opens the template store (creating it with the built-in reports on first use) and builds the page.
    explicit TZoneAReportFrame(QWidget* AOwner = nullptr,
                               const QString& iTemplatesFile = TRVXReportTemplateStore::DefaultFileName());
    ~TZoneAReportFrame() override;

    // --- set by the main window ---
    // The analysis file's name; the PDF takes the same name with ".pdf" (none when empty).
    void SetCurrentFileName(const QString& Value);
    QString CurrentFileName() const { return fCurrentFileName; }
    QString AnalysisFileName() const { return fAnalysisFileName; }
    void SetIniFileName(const QString& Value) { fIniFileName = Value; }
    QString IniFileName() const { return fIniFileName; }
    void SetHomePageAddress(const QString& Value) { fHomePageAddress = Value; }
    // Raised when an e-mail needs the analysis saved first; the handler saves, then calls EmailDataFile.
    void SetOnNeedDataFileSaved(std::function<void(TZoneAReportFrame*)> Handler)
    {
        fOnNeedDataFileSaved = std::move(Handler);
    }
    void SetColor(const QColor& AColor);

    // --- the report ---
    // Binds the pipelines to the module's tables, chooses the analysis's template and shows the report.
    // Errors of the template reach the caller.
    void RefreshReport(TdmdSWC* ADM, TRVXAccommodationList* AccList);
    // Forgets the shown pages.
    void ClearReport();
    // Writes the report to a PDF file, opened in the PDF viewer when asked; an empty name does nothing.
    void ExportToPDF(const QString& APDFName, bool iOpenPDF);
    // Paints the report on a printer already set up.
    void PrintReport(QPrinter& ioPrinter);
    void SendViaEmail(TSWCEMailType iAttatchmentType);
    // Hands the e-mail of the current kind to the mail program (the analysis saved, where it must be).
    void EmailDataFile();
    // The Temp folder, "Analysis" and, with an address, " - " and the address fit for a file name.
    QString DefaultBaseName() const;
    QString DefaultPDFName() const { return DefaultBaseName() + QStringLiteral(".pdf"); }
    // The PDF the PDF button writes: beside the analysis's file when it has one (asking before an earlier
    // PDF there is replaced), else the file the user chooses, offered in the Documents folder under the
    // default name. Empty when the user cancels.
    QString ChoosePdfName();

    // --- templates and settings ---
    QString TemplatesCDSFileName() const { return fTemplates.FileName(); }
    TRVXReportTemplateStore& Templates() { return fTemplates; }
    // Re-reads the store file ("Refresh Templates").
    void RefreshTemplates();
    QString FooterText() const;
    void SetFooterText(const QString& Value);
    QString LogoFilePath() const;
    void SetLogoFilePath(const QString& Value);
    // Asks for the designer password and opens the designer on the current template.
    void DesignReport();
    // Replaces the printer dialog (tests); the function sets the printer up and says whether to print.
    void SetPrinterChoice(std::function<bool(QPrinter& ioPrinter)> iChoose) { fChoosePrinter = std::move(iChoose); }

    // --- what is shown ---
    const TRVXReportPages& Pages() const { return fPages; }
    QString ShownTemplateCode() const;
    TZoomMode ZoomMode() const { return fZoomMode; }
    int ZoomBarPosition() const;
    double PreviewZoomFactor() const;
    void SetZoomMode(TZoomMode iMode);
    QPrintPreviewWidget* Preview() const { return fPreview; }
    TZoneAReportTemplateFrame* TemplatePopUp() const { return fTemplatePopUp; }

Q_SIGNALS:
    // The user chose another template for the analysis in the preview, which changes its file.
    void TemplateSwitched();

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
    void CreateButtonBar();
    void CreateTemplateBar();
    void CreateSecondaryToolBar();
    QToolButton* MakeButton(const char* iName, const QString& iCaption, const QString& iHint);
    void InitialiseReportTemplates();
    void LoadTemplate(const QString& iReportCode);
    void Produce();
    TRVXPrintContext PrintContext() const;
    // The report's pipelines, with the net effective rents when reports print them.
    TRVXReportData PrintedData() const;
    TRVXReportSettings Settings() const;
    void ShowProblems();
    void SwitchToTemplate(int iRow);
    void SetPdfName(const QString& iName);

    void btnRefreshClick();
    void btnPrintClick();
    void btnPDFClick();
    void btnPriorTemplateClick();
    void btnNextTemplateClick();
    void btnDesignClick();
    void actSetLogoExecute();
    void actFooterTextExecute();
    void actDiscountedNERToggled(bool iChecked);
    void mnuEmailClick(TSWCEMailType iType);
    void sldZoomChange(int iPosition);
    void PaintPreview(QPrinter* ioPrinter);
    void Guarded(const std::function<void()>& iAction);

    TRVXReportTemplateStore fTemplates;
    TdmdSWC* fDM = nullptr;
    TRVXAccommodationList* fAccList = nullptr;
    QString fCurrentFileName;
    QString fAnalysisFileName;
    QString fIniFileName;
    QString fHomePageAddress;
    bool fLoading = false;
    TSWCEMailType fEmailType = swcetDataAndPDF;
    std::function<void(TZoneAReportFrame*)> fOnNeedDataFileSaved;
    std::function<bool(QPrinter&)> fChoosePrinter;

    TRVXReportTemplate fTemplate;
    QString fTemplateCode;
    TRVXReportData fData;
    TRVXReportPages fPages;
    TZoomMode fZoomMode = zmActualSize;
    bool fSettingZoomBar = false;
    QColor fColour;

    QToolBar* tbButtons;
    QToolButton* btnRefresh;
    QToolButton* btnPrint;
    QToolButton* btnEmail;
    QToolButton* btnPDF;
    QToolButton* btn100;
    QToolButton* btnPageWidth;
    QToolButton* btnWholePage;
    QToolButton* btnDesign;
    QSlider* sldZoom;
    QMenu* mnuEmail;
    QLabel* lblSelectTemplate;
    QToolButton* btnReportTemplate;
    QToolButton* btnPriorTemplate;
    QToolButton* btnNextTemplate;
    QToolBar* tbSecondary;
    QAction* actDiscountedNER;
    QLabel* lblProblems;
    std::unique_ptr<QPrinter> fPreviewPrinter;
    QPrintPreviewWidget* fPreview;
    TZoneAReportTemplateFrame* fTemplatePopUp;
};
