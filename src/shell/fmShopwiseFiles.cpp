// The main window's files: opening, saving, templates, the "Save changes?" question and the recent-files
// and templates lists.

#include "shell/fmShopwise.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAccommodation.h"
#include "desktop/RVXDesktop.h"
#include "desktop/RVXDialogs.h"
#include "desktop/RVXLoadProgressForm.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"
#include "objects/RVXObjectSaver.h"
#include "shell/RVXShellSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>

namespace {

const QString kAnalysisFilter = QStringLiteral("Accommodation Analyses (*.rvxacc)");
const QString kTemplateFilter = QStringLiteral("Accommodation Analyses (*.rvxact)");
constexpr int kMostProblemsShown = 12;

void FillList(QListWidget* ioBox, const TRVXFileList& iList)
{
    ioBox->clear();
    for (int i = 0; i < iList.Count(); ++i) {
        auto* item = new QListWidgetItem(TRVXFileList::DisplayName(iList.Path(i)), ioBox);
        item->setToolTip(QDir::toNativeSeparators(iList.Path(i)));
    }
}

} // namespace

bool TShopwiseQuickCalcForm::QuerySaveChanges()
{
    if (!fAccList || !fAccList->Modified())
        return true;
    switch (Dialogs().ConfirmYesNoCancel(QStringLiteral("Save changes?"))) {
    case TRVXAnswer::Cancel:
        return false;
    case TRVXAnswer::No:
        return true;
    case TRVXAnswer::Yes:
        // Abandoning the file dialog lets the caller go on; a file that could not be written does not,
        // or the work would be lost right after its error.
        return Save() != TSaveOutcome::Failed;
    }
    return false;
}

void TShopwiseQuickCalcForm::actOpenFileExecute()
{
    // The open analysis's changes are settled before a file is chosen, as the user expects of Open.
    if (!QuerySaveChanges())
        return;
    TRVXFileChoice choice;
    choice.Filter = kAnalysisFilter;
    choice.DefaultSuffix = QStringLiteral("rvxacc");
    choice.StartPath = fCurrentFileName.isEmpty() ? BaseFolder() : fCurrentFileName;
    const QString file = Dialogs().ChooseFileToOpen(choice);
    if (!file.isEmpty())
        LoadAFile(file, false);
}

void TShopwiseQuickCalcForm::LoadAFile(const QString& AFileName, bool iSaveCurrentFile)
{
    if (AFileName.isEmpty())
        return;
    // A file that has gone is reported before the save question, which would be asked for nothing.
    if (!QFileInfo::exists(AFileName)) {
        Dialogs().ShowError(QStringLiteral("The file %1 does not exist.").arg(QDir::toNativeSeparators(AFileName)));
        return;
    }
    if (iSaveCurrentFile && !QuerySaveChanges())
        return;

    // "Loading Data..." shows while a large file is read and its screen built.
    const TRVXLoadProgressForm progress(this);

    // Read first; the open analysis stays until the new one is in hand.
    std::unique_ptr<TRVXSaveableObject> root;
    QString failure;
    QStringList problems;
    {
        const TRVXLoadMessages messages;
        try {
            root = TRVXObjectLoader::LoadObject(AFileName);
        } catch (const std::exception& error) {
            failure = ErrorText(error);
        }
        problems = messages.List();
    }

    TRVXAccommodationList* analysis = nullptr;
    auto* manager = dynamic_cast<TRVXAccTransactionManager*>(root.get());
    if (failure.isEmpty()) {
        if (manager)
            analysis = manager->AnalysisToOpen();
        else
            analysis = dynamic_cast<TRVXAccommodationList*>(root.get());
        if (!analysis)
            failure = root ? QStringLiteral("%1 holds no rental analysis.").arg(QDir::toNativeSeparators(AFileName))
                           : QStringLiteral("%1 is not an analysis file.").arg(QDir::toNativeSeparators(AFileName));
    }
    if (!failure.isEmpty()) {
        Dialogs().ShowError(failure);
        return;
    }
    if (!ObjectFileIsComplete(AFileName) &&
        !Dialogs().ConfirmYesNo(QStringLiteral("%1 looks incomplete: it does not end as every saved analysis does, "
                                               "so it may have been cut off or damaged, and part of the analysis "
                                               "may be missing.\n\nOpen what could be read?")
                                    .arg(QDir::toNativeSeparators(AFileName))))
        return;

    try {
        FinishViewAnimation();
        if (fPrintPanelInvisible)
            ShowPrintPanel(); // the report shown was of the analysis going away
        pnlCalculator->hide();
        (void)root.release(); // from here the window owns the tree
        TakeAnalysis(analysis, true, manager, manager != nullptr);
        fAccList->SetModified(false);
        ShowAccListInForm();

        // A template opens as a new analysis: a later Save asks for a name instead of overwriting it.
        if (AFileName.toUpper().contains(QLatin1String(".RVXACT"))) {
            fCurrentFileName.clear();
        } else {
            AddToRecentFiles(AFileName);
            fCurrentFileName = QFileInfo(AFileName).absoluteFilePath(); // named the same from any folder
        }
        SetFormCaption();
        pcMain->setCurrentWidget(tsAnalysis);
        pnlCalculator->show();
        FShopwiseFrame->RefreshPanelHeights();
        fAccList->SetModified(false);
    } catch (const std::exception& error) {
        pnlCalculator->show();
        Dialogs().ShowError(ErrorText(error));
        return;
    }

    if (!problems.isEmpty()) {
        QStringList shown = problems.mid(0, kMostProblemsShown);
        if (problems.size() > kMostProblemsShown)
            shown << QStringLiteral("... and %1 more.").arg(problems.size() - kMostProblemsShown);
        Dialogs().ShowError(QStringLiteral("Some entries of %1 could not be read and were skipped:\n\n%2")
                                .arg(QDir::toNativeSeparators(AFileName), shown.join(QLatin1Char('\n'))));
    }
}

void TShopwiseQuickCalcForm::WriteAnalysisTo(const QString& iFileName)
{
    // An analysis read from a transaction file is saved with its whole tenancy, so that the other
    // transactions of the file survive.
    TRVXSaveableObject* root = fFileHoldsTransMan && fTransMan ? static_cast<TRVXSaveableObject*>(fTransMan)
                                                               : static_cast<TRVXSaveableObject*>(fAccList);
    TRVXObjectSaver::SaveObject(root, iFileName);
}

TShopwiseQuickCalcForm::TSaveOutcome TShopwiseQuickCalcForm::Save()
{
    if (fCurrentFileName.isEmpty())
        return SaveAs();
    if (!RunShowingError([&] { WriteAnalysisTo(fCurrentFileName); }))
        return TSaveOutcome::Failed;
    fAccList->SetModified(false);
    ShowModifiedMark();
    return TSaveOutcome::Saved;
}

TShopwiseQuickCalcForm::TSaveOutcome TShopwiseQuickCalcForm::SaveAs()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Save your analysis");
    choice.Filter = kAnalysisFilter;
    choice.DefaultSuffix = QStringLiteral("rvxacc");
    choice.StartPath = fCurrentFileName.isEmpty() ? BaseFolder() : fCurrentFileName;
    choice.ConfirmOverwrite = true;
    const QString file = Dialogs().ChooseFileToSave(choice);
    if (file.isEmpty())
        return TSaveOutcome::Abandoned;
    if (!RunShowingError([&] { WriteAnalysisTo(file); }))
        return TSaveOutcome::Failed;
    fAccList->SetModified(false);
    AddToRecentFiles(file);
    fCurrentFileName = file;
    SetFormCaption();
    return TSaveOutcome::Saved;
}

bool TShopwiseQuickCalcForm::SaveFile()
{
    return SaveAs() == TSaveOutcome::Saved;
}

void TShopwiseQuickCalcForm::actSaveExecute()
{
    Save();
}

void TShopwiseQuickCalcForm::actSaveAsExecute()
{
    SaveAs();
}

void TShopwiseQuickCalcForm::btnAddTemplateClick()
{
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Save as a template");
    choice.Filter = kTemplateFilter;
    choice.DefaultSuffix = QStringLiteral("rvxact");
    choice.StartPath = TemplatesFolder();
    choice.ConfirmOverwrite = true;
    const QString file = Dialogs().ChooseFileToSave(choice);
    if (file.isEmpty())
        return;
    if (!RunShowingError([&] {
            // A template is one analysis, whatever file it came from.
            TRVXObjectSaver::SaveObject(fAccList, file);
        }))
        return;
    AddToTemplates(file);
    fAccList->SetModified(false);
}

QString TShopwiseQuickCalcForm::IniFileName() const
{
    return ReportSettingsFileName();
}

void TShopwiseQuickCalcForm::ReadFileLists()
{
    // Entries kept without their folder by earlier versions are looked for where the program starts and
    // in the usual folders; those found nowhere go, with a note once the window is up.
    const QStringList droppedFiles = fRecentFiles.Load({QDir::currentPath(), BaseFolder()});
    const QStringList droppedTemplates = fTemplates.Load({QDir::currentPath(), TemplatesFolder(), BaseFolder()});
    QStringList notes;
    const auto note = [&notes](const QString& iList, const QStringList& iDropped) {
        if (iDropped.isEmpty())
            return;
        QStringList shown = iDropped.mid(0, kMostProblemsShown);
        if (iDropped.size() > kMostProblemsShown)
            shown << QStringLiteral("... and %1 more.").arg(iDropped.size() - kMostProblemsShown);
        notes << QStringLiteral("%1 held %2 without its folder, and no such file was found; %3 taken off the "
                                "list:\n%4")
                     .arg(iList, iDropped.size() == 1 ? QStringLiteral("an entry") : QStringLiteral("entries"),
                          iDropped.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
                          shown.join(QLatin1Char('\n')));
    };
    note(QStringLiteral("Recent Files"), droppedFiles);
    note(QStringLiteral("Templates"), droppedTemplates);
    if (!notes.isEmpty())
        QTimer::singleShot(0, this, [notes] { Dialogs().ShowInformation(notes.join(QStringLiteral("\n\n"))); });
}

void TShopwiseQuickCalcForm::FillRecentFilesList()
{
    FillList(lstRecentFiles, fRecentFiles);
    // The menu's entries go later, not now: one of them may be the command that refills the list.
    for (QAction* old : mnuRecentFiles->actions()) {
        mnuRecentFiles->removeAction(old);
        old->deleteLater();
    }
    for (int i = 0; i < fRecentFiles.Count(); ++i) {
        const QString name = TRVXFileList::DisplayName(fRecentFiles.Path(i)).replace(u'&', QStringLiteral("&&"));
        auto* entry = new QAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(name) : name, mnuRecentFiles);
        entry->setToolTip(QDir::toNativeSeparators(fRecentFiles.Path(i)));
        entry->setStatusTip(entry->toolTip());
        connect(entry, &QAction::triggered, this, [this, i] { OpenListedFile(fRecentFiles, i); });
        mnuRecentFiles->addAction(entry);
    }
    mnuRecentFiles->setToolTipsVisible(true);
    mnuRecentFiles->setEnabled(fRecentFiles.Count() > 0);
}

void TShopwiseQuickCalcForm::FillTemplatesList()
{
    FillList(lstTemplates, fTemplates);
}

void TShopwiseQuickCalcForm::AddToRecentFiles(const QString& iFileName)
{
    fRecentFiles.Add(iFileName);
    FillRecentFilesList();
}

void TShopwiseQuickCalcForm::AddToTemplates(const QString& iFileName)
{
    fTemplates.Add(iFileName);
    FillTemplatesList();
}

void TShopwiseQuickCalcForm::OpenListedFile(const TRVXFileList& iList, int iIndex)
{
    if (iIndex < 0 || iIndex >= iList.Count())
        return;
    LoadAFile(iList.Path(iIndex), true);
}

void TShopwiseQuickCalcForm::lstRecentFilesDblClick(QListWidgetItem* iItem)
{
    if (iItem)
        OpenListedFile(fRecentFiles, lstRecentFiles->row(iItem));
}

void TShopwiseQuickCalcForm::lstTemplatesDblClick(QListWidgetItem* iItem)
{
    if (iItem)
        OpenListedFile(fTemplates, lstTemplates->row(iItem));
}

void TShopwiseQuickCalcForm::mnuRemoveRecentFileClick()
{
    const int row = lstRecentFiles->currentRow();
    if (row < 0)
        return;
    fRecentFiles.Remove(row);
    FillRecentFilesList();
}

void TShopwiseQuickCalcForm::mnuRemoveTemplateClick()
{
    const int row = lstTemplates->currentRow();
    if (row < 0)
        return;
    fTemplates.Remove(row);
    FillTemplatesList();
}

void TShopwiseQuickCalcForm::mnuOpenDefaultFolderClick()
{
    RunShowingError([&] { OpenFolder(BaseFolder()); });
}

void TShopwiseQuickCalcForm::mnuOpenTemplatesFolderClick()
{
    RunShowingError([&] { OpenFolder(TemplatesFolder()); });
}
