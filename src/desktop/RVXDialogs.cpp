/*
 * Keeps the process-wide dialogs service as a function-local static pointer, and hands out either
 * that service or a built-in fallback that never asks the user. SetDialogs and TRVXDialogsScope
 * write the pointer, and Dialogs reads it at every call, so a newly installed service takes effect
 * at the next call. A scope saves the previous pointer and restores it when it ends, so nested
 * scopes must end in reverse order. ConnectModelQuestionsToDialogs registers lambdas that look up
 * the service when they run rather than capturing it.
 */
#include "desktop/RVXDialogs.h"

#include "objects/RVXModelQuestions.h"

#include <QtDebug>

namespace {

// Each answer is the one that changes nothing: No, Cancel, -1, and empty texts, paths and lists.
// Messages go to the Qt log instead of a window.
class TRVXCautiousDialogs : public TRVXDialogs
{
public:
    bool ConfirmYesNo(const QString& iQuestion) override
    {
        qWarning("No dialogs service: answered No to \"%s\"", qPrintable(iQuestion));
        return false;
    }
    TRVXAnswer ConfirmYesNoCancel(const QString& iQuestion) override
    {
        qWarning("No dialogs service: answered Cancel to \"%s\"", qPrintable(iQuestion));
        return TRVXAnswer::Cancel;
    }
    void ShowInformation(const QString& iText) override { qInfo("%s", qPrintable(iText)); }
    void ShowError(const QString& iText) override { qWarning("%s", qPrintable(iText)); }
    QString AskForText(const QString&, const QString&, bool) override { return {}; }
    QString AskForPassword(const QString&, const QString&) override { return {}; }
    // An empty optional stands for a cancelled prompt, not an empty answer.
    std::optional<QString> AskForTextOrCancel(const QString&, const QString&, bool) override { return {}; }
    int Choose(const QString& iText, const QStringList&) override
    {
        qWarning("No dialogs service: no choice made at \"%s\"", qPrintable(iText));
        return -1;
    }
    void CopyToClipboard(const QString&) override {}
    QString ChooseFileToOpen(const TRVXFileChoice&) override { return {}; }
    QStringList ChooseFilesToOpen(const TRVXFileChoice&) override { return {}; }
    QString ChooseFileToSave(const TRVXFileChoice&) override { return {}; }
    QString ChooseFolder(const QString&, const QString&, const QString&) override { return {}; }
    void ShowFlashMessage(const QString& Text, double) override { qInfo("%s", qPrintable(Text)); }
};

TRVXDialogs*& installedDialogs()
{
    // A function-local static is initialised on first use, so the pointer is ready even when it is
    // used from other static initialisers.
    static TRVXDialogs* theDialogs = nullptr;
    return theDialogs;
}

} // namespace

TRVXDialogs& Dialogs()
{
    static TRVXCautiousDialogs theCautiousDialogs;
    // The fallback lives until the program exits. The installed service is not owned here and must
    // outlive its installation.
    return installedDialogs() ? *installedDialogs() : theCautiousDialogs;
}

void SetDialogs(TRVXDialogs* iDialogs)
{
    installedDialogs() = iDialogs;
}

// fPrevious is read before the new service is installed; it may be nullptr, and restoring nullptr
// goes back to the fallback.
TRVXDialogsScope::TRVXDialogsScope(TRVXDialogs& iDialogs) : fPrevious(installedDialogs())
{
    SetDialogs(&iDialogs);
}

TRVXDialogsScope::~TRVXDialogsScope()
{
    SetDialogs(fPrevious);
}

void ConnectModelQuestionsToDialogs()
{
    SetConfirmationHandler([](const QString& iQuestion) { return Dialogs().ConfirmYesNo(iQuestion); });
    SetTextPromptHandler(
        [](const QString& iPrompt, const QString& iDefault) { return Dialogs().AskForText(iDefault, iPrompt, false); });
}
