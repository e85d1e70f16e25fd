// The main window's commands that take the analysis somewhere else: the wizard that lays out a new one,
// the switch between the calculator and the report, e-mailing the file, sending files to the phone app,
// the host's import, and the clipboard commands.

#include "shell/fmShopwise.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "calculator/RVXAccomScrollBox.h"
#include "data/dmSWC.h"
#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXMailHandOff.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectSaver.h"
#include "reports/dmZoneAXlsxReport.h"
#include "reports/frStandaloneCalcReport.h"
#include "schedule/fmEvidenceSchedule.h"
#include "shell/RVXShellSettings.h"
#include "shell/fmUserGuide.h"
#include "transfer/fmPhoneLinkWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

constexpr int kSlideMs = 200;
constexpr int kWideWindow = 1800;

// Keeps a widget shrunk to a strip while rows are added to it, and gives it its room back however the
// scope ends.
class TShrunkWhileBuilding
{
public:
    explicit TShrunkWhileBuilding(QWidget* ioWidget) : fWidget(ioWidget) { fWidget->setMaximumHeight(3); }
    ~TShrunkWhileBuilding() { fWidget->setMaximumHeight(QWIDGETSIZE_MAX); }
    TShrunkWhileBuilding(const TShrunkWhileBuilding&) = delete;
    TShrunkWhileBuilding& operator=(const TShrunkWhileBuilding&) = delete;

private:
    QWidget* fWidget;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The wizard

void TShopwiseQuickCalcForm::actWizardExecute()
{
    RunShowingError([&] { RunWizard(); });
}

void TShopwiseQuickCalcForm::RunWizard()
{
    const QStringList templateNames = fTemplates.DisplayNames();
    const TZoneAWizard wizard = TGetStartedFrame::ShowAsModalForm(&templateNames);
    if (wizard.Cancelled)
        return;
    if (!NewAnalysis()) // shows the analysis page once the save question lets it go on
        return;
    if (!wizard.TemplateName.isEmpty()) {
        const int index = fTemplates.IndexOfDisplayName(wizard.TemplateName);
        if (index >= 0) {
            lstTemplates->setCurrentRow(index);
            OpenListedFile(fTemplates, index);
        }
        return;
    }
    BuildAnalysisFromWizard(wizard);
}

void TShopwiseQuickCalcForm::BuildAnalysisFromWizard(const TZoneAWizard& iWizard)
{
    RunShowingError([&] {
        {
            const QScopedValueRollback updating(fUpdatingForm, true);
            fAccList->SetAccommodationType(iWizard.AnalysisType);
        }
        SetDisplayTypeFromAccList();

        // The rows are made exactly as the calculator's own buttons make them.
        TShopwiseFrame& frame = *FShopwiseFrame;
        const bool zoned = iWizard.AnalysisType == accZoned;
        {
            TShrunkWhileBuilding shrunk(FShopwiseFrame);
            frame.AddRowsAsTheButtonDoes(TShopwiseFrame::rsOtherAdjustments, iWizard.OtherAdjCount);
            frame.TickSection(TShopwiseFrame::rsOtherAdjustments, iWizard.OtherAdjCount > 0);
            if (zoned || iWizard.AnalysisType == accGeneric || iWizard.AnalysisType == accA3) {
                frame.AddRowsAsTheButtonDoes(TShopwiseFrame::rsAncillary, iWizard.AncillaryCount);
                if (iWizard.AncillaryCount == 1 && iWizard.AnalysisType == accGeneric) {
                    if (TRVXAncillaryAccommodation* area = fAccList->AncillaryAccommodation(0))
                        area->SetAccUnitName(QStringLiteral("Ground Floor"));
                    FShopwiseFrame->BuildDisplayAfterLoading();
                }
                frame.TickSection(TShopwiseFrame::rsAncillary, iWizard.AncillaryCount > 0);
            } else {
                frame.AddRowsAsTheButtonDoes(TShopwiseFrame::rsBasicAcc, iWizard.BasicAccCount);
            }
            if (zoned) {
                frame.AddRowsAsTheButtonDoes(TShopwiseFrame::rsGFAdjustments, iWizard.GFAdjustmentCount);
                frame.TickSection(TShopwiseFrame::rsGFAdjustments, iWizard.GFAdjustmentCount > 0);
                if (iWizard.ZoneCount <= 0) {
                    frame.AddGroundFloorZoneFrame();
                    frame.TickManualITZA();
                } else {
                    frame.AddRowsAsTheButtonDoes(TShopwiseFrame::rsZones, iWizard.ZoneCount);
                }
            }
        }
        if (zoned && iWizard.ZoneCount > 0)
            frame.FocusFirstZone();
    });
}

// ---------------------------------------------------------------------------------------------
// Switching between the calculator and the report

void TShopwiseQuickCalcForm::ShowPrintPanel()
{
    FinishViewAnimation();
    if (fPrintPanelInvisible) {
        fPrintPanelInvisible = false;
        const auto toCalculator = [this] {
            pnlReport->hide();
            pnlCalculator->show();
            SlideIn(FShopwiseFrame, -pnlCalculator->width());
            RepaintCalculatorEditors();
        };
        if (pnlReport->isVisible() && fReportFrame->parentWidget() == pnlReport)
            SlideOut(fReportFrame, pnlReport->width(), toCalculator);
        else
            toCalculator();
    } else {
        // The report shows what the calculator holds, typed values included, on the analysis's page (asked
        // for on the start page, the report would otherwise come up where nobody sees it).
        FShopwiseFrame->UpdateAccList();
        fPrintPanelInvisible = true;
        pcMain->setCurrentWidget(tsAnalysis);
        SlideOut(FShopwiseFrame, -pnlCalculator->width(), [this] {
            pnlCalculator->hide();
            pnlReport->show();
            SlideIn(fReportFrame, pnlReport->width());
            RepaintCalculatorEditors();
        });
        PrepareReport();
    }
    UpdateActions();
}

bool TShopwiseQuickCalcForm::SwitchingViews() const
{
    return fSlideOut || fSlideIn || fAfterSlideOut;
}

void TShopwiseQuickCalcForm::SlideOut(QWidget* iWidget, int iDistance, std::function<void()> iThen)
{
    if (!iWidget->isVisible() || iDistance == 0) {
        iThen();
        return;
    }
    const QPoint start = iWidget->pos();
    QPointer<QWidget> widget(iWidget);
    fAfterSlideOut = [widget, start, then = std::move(iThen)] {
        if (widget)
            widget->move(start);
        then();
    };
    auto* animation = new QPropertyAnimation(iWidget, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setStartValue(start);
    animation->setEndValue(start + QPoint(iDistance, 0));
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        auto then = std::move(fAfterSlideOut);
        fAfterSlideOut = nullptr;
        if (then)
            then();
    });
    fSlideOut = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TShopwiseQuickCalcForm::SlideIn(QWidget* iWidget, int iFrom)
{
    if (!iWidget->isVisible() || iFrom == 0)
        return;
    // The panel was just shown: lay it out now so the slide ends where the layout puts the frame.
    tsAnalysis->layout()->activate();
    iWidget->parentWidget()->layout()->activate();
    const QPoint end = iWidget->pos();
    auto* animation = new QPropertyAnimation(iWidget, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setStartValue(end + QPoint(iFrom, 0));
    animation->setEndValue(end);
    fSlideIn = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TShopwiseQuickCalcForm::FinishViewAnimation()
{
    if (fSlideOut) {
        fSlideOut->disconnect(this);
        fSlideOut->stop();
    }
    auto then = std::move(fAfterSlideOut);
    fAfterSlideOut = nullptr;
    if (then)
        then();
    if (fSlideIn) {
        fSlideIn->setCurrentTime(fSlideIn->duration());
        fSlideIn->stop();
    }
}

void TShopwiseQuickCalcForm::RepaintCalculatorEditors()
{
    FShopwiseFrame->RepaintEditors();
}

void TShopwiseQuickCalcForm::UpdateActions()
{
    actPrint->setEnabled(!fPrintPanelInvisible);
    actBackToRecord->setEnabled(fPrintPanelInvisible);
    actXLS->setEnabled(true);
}

void TShopwiseQuickCalcForm::PrepareReport()
{
    RunShowingError([&] {
        if (!fReportingDM) {
            fReportingDM = new TdmdSWC(this);
            fReportingDM->SetShopwiseMode(swcmStandAlone);
        }
        fReportingDM->PopulateDatasetsWithAnalysisForPrinting(fAccList);
        fReportFrame->SetCurrentFileName(fCurrentFileName);
        fReportFrame->SetHomePageAddress(HomePageAddress());
        fReportFrame->RefreshReport(fReportingDM, fAccList);
    });
}

void TShopwiseQuickCalcForm::PlaceReportFrame()
{
    if (!fReportFrame)
        return;
    const bool wide = width() > kWideWindow;
    const bool inSpare = fReportFrame->parentWidget() == pnlSpare;
    if (wide && !inSpare) {
        fSpareLayout->addWidget(fReportFrame);
        fSpareLayout->setCurrentWidget(fReportFrame);
        fReportFrame->show();
        pnlSpare->show();
    } else if (!wide && inSpare) {
        fSpareLayout->removeWidget(fReportFrame);
        pnlReport->layout()->addWidget(fReportFrame);
        fReportFrame->show();
        pnlSpare->hide();
    }
}

void TShopwiseQuickCalcForm::actPrintExecute()
{
    if (!fPrintPanelInvisible)
        ShowPrintPanel();
}

void TShopwiseQuickCalcForm::actBackToRecordExecute()
{
    if (fPrintPanelInvisible)
        ShowPrintPanel();
}

// ---------------------------------------------------------------------------------------------
// Excel

void TShopwiseQuickCalcForm::actXLSExecute()
{
    PrepareReport();
    if (!fReportingDM)
        return;
    // The workbook is named after the analysis's address in the Export folder; the dialog asks before
    // it replaces a workbook that is there.
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Export to Excel");
    choice.Filter = QStringLiteral("Excel Workbooks (*.xlsx)");
    choice.DefaultSuffix = QStringLiteral("xlsx");
    choice.StartPath = TdmdZoneAXlsx::DefaultOutputFileName(fReportingDM->cdKeyReportData.AsText("Address"));
    choice.ConfirmOverwrite = true;
    const QString output = Dialogs().ChooseFileToSave(choice);
    if (output.isEmpty())
        return;
    // An export that could not be made says why; the earlier workbook stays as it was.
    RunShowingError([&] {
        // The first model is the zoned one; every other model exports with the overall template.
        const QString name =
            fModelButtons->checkedId() == 0 ? QStringLiteral("ZoneATemplate") : QStringLiteral("OverallTemplate");
        TdmdZoneAXlsx module;
        module.SetHistDM(fReportingDM);
        module.Export(TdmdZoneAXlsx::TemplateFile(name, TemplatesFolder()), output, true);
    });
}

// ---------------------------------------------------------------------------------------------
// E-mail, the host's import, closing and the clipboard

void TShopwiseQuickCalcForm::actEmailReportExecute()
{
    if (Save() != TSaveOutcome::Saved || fCurrentFileName.isEmpty())
        return;
    TRVXMailMessage message = AnalysisMailMessage(fAccList->Address(), fAccList->Town(), HomePageAddress());
    message.Attachments = {fCurrentFileName};
    RunShowingError([&] { SendMailOrOfferFile(message); });
}

void TShopwiseQuickCalcForm::actSendToPhoneExecute()
{
    TPhoneLinkForm form(this);
    form.SetIniFileName(IniFileName());
    form.SetAccList(fAccList);
    form.SetFileList(fRecentFiles.Paths());
    form.exec();
}

TEvidenceScheduleForm* TShopwiseQuickCalcForm::EvidenceScheduleForm() const
{
    return fScheduleForm;
}

void TShopwiseQuickCalcForm::actEvidenceScheduleExecute()
{
    // One schedule window per main window, kept while hidden so that its rows wait for the next opening.
    if (!fScheduleForm) {
        fScheduleForm = new TEvidenceScheduleForm;
        connect(fScheduleForm, &TEvidenceScheduleForm::OpenAnalysisRequested, this,
                [this](const QString& iFile, int) { ScheduleOpenAnalysis(iFile); });
    }
    fScheduleForm->show();
    fScheduleForm->raise();
    fScheduleForm->activateWindow();
}

void TShopwiseQuickCalcForm::ScheduleOpenAnalysis(const QString& iFile)
{
    // A transaction file opens at the analysis it opens with; the schedule's row is only the way in.
    LoadAFile(iFile, true);
    raise();
    activateWindow();
}

void TShopwiseQuickCalcForm::ReportNeedsDataFileSaved(TZoneAReportFrame* iFrame)
{
    // A cancelled file dialog sends nothing; a save that failed has said why.
    if (Save() != TSaveOutcome::Saved || fCurrentFileName.isEmpty())
        return;
    iFrame->SetCurrentFileName(fCurrentFileName);
    iFrame->EmailDataFile();
}

void TShopwiseQuickCalcForm::btnImportToEDClick()
{
    RunShowingError([&] {
        if (!fTransMan) {
            auto manager = std::make_unique<TRVXAccTransactionManager>(nullptr);
            manager->SetTown(fAccList->Town());
            // Reading the file gives each transaction its tenancy's address: the tenancy must carry it.
            manager->SetAddress(fAccList->Address());
            TRVXAccTransaction* transaction = manager->AddTransaction(true, 0);
            transaction->SetAddress(fAccList->Address());
            transaction->SetEventDate(fAccList->TransactionDate());
            transaction->SetEventType(fAccList->Transaction());
            // the manager holds the analysis from now on (a lent one is unhooked again when let go)
            transaction->AddAnalysis(fOwnedList ? fOwnedList.release() : fAccList, false);
            fOwnedTransMan = std::move(manager);
            fTransMan = fOwnedTransMan.get();
        }
        const QString fileName = TempFolder() + QStringLiteral("SWCImport.rvxacc");
        TRVXObjectSaver::SaveObject(fTransMan, fileName);
        if (fOnImportToED)
            fOnImportToED({fAccList->Town(), fileName});
    });
}

void TShopwiseQuickCalcForm::actCloseExecute()
{
    close();
}

void TShopwiseQuickCalcForm::actUserGuideExecute()
{
    // One guide window, brought to the front when it is open already.
    auto* guide = findChild<TUserGuideForm*>();
    if (!guide)
        guide = new TUserGuideForm(this);
    guide->show();
    guide->raise();
    guide->activateWindow();
}

void TShopwiseQuickCalcForm::actAboutExecute()
{
    QString version = QStringLiteral(RVX_SHELL_VERSION);
    QString copyright;
    try {
        const TEXEVersionData info = GetExeVersionInfo(QString());
        version = info.ProductVersion;
        copyright = info.LegalCopyright;
    } catch (const std::exception&) {
        // a test program carries no version of its own: the shell's is the one to show
    }
    Dialogs().ShowInformation(
        QStringLiteral("Shopwise Quick Calculator\nVersion %1\n%2\n\n"
                       "Licence: proprietary software, used under the licence agreement of its publisher. "
                       "Built with Qt %3, used under the GNU Lesser General Public License version 3.\n\n"
                       "Home page: %4")
            .arg(version, copyright, QString::fromLatin1(qVersion()), HomePageAddress()));
}

void TShopwiseQuickCalcForm::ClipboardCommand(const char* iSlot)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // A spin box edits through the line edit inside it.
    if (qobject_cast<QAbstractSpinBox*>(focused))
        if (auto* inner = focused->findChild<QLineEdit*>())
            focused = inner;
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) ||
        qobject_cast<QTextEdit*>(focused))
        QMetaObject::invokeMethod(focused, iSlot);
}

void TShopwiseQuickCalcForm::actEditCutExecute()
{
    ClipboardCommand("cut");
}

void TShopwiseQuickCalcForm::EditCopy1Execute()
{
    ClipboardCommand("copy");
}

void TShopwiseQuickCalcForm::EditPaste1Execute()
{
    ClipboardCommand("paste");
}
