#pragma once

#include "objects/RVXError.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

// The questions and messages the program puts to the user. Screens ask the installed service and never
// open message boxes, prompts or file dialogs themselves; the program installs the Qt one at start-up,
// tests install a scripted one.

enum class TRVXAnswer
{
    Yes,
    No,
    Cancel
};

struct TRVXFileChoice
{
    QString Title;                // empty: the dialog's own title
    QString Filter;               // for example "Accommodation Analyses (*.rvxacc)"
    QString DefaultSuffix;        // added to a typed name without one, for example "rvxacc"
    QString StartPath;            // a folder, or a file whose folder and name are preset
    bool ConfirmOverwrite = true; // saving only
};

class TRVXDialogs
{
public:
    virtual ~TRVXDialogs() = default;

    virtual bool ConfirmYesNo(const QString& iQuestion) = 0;
    virtual TRVXAnswer ConfirmYesNoCancel(const QString& iQuestion) = 0;
    virtual void ShowInformation(const QString& iText) = 0;
    virtual void ShowError(const QString& iText) = 0;
    // Both give an empty text when cancelled; the text is trimmed, the password is not.
    virtual QString AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine) = 0;
    virtual QString AskForPassword(const QString& InitialText, const QString& Prompt) = 0;
    // The text typed (trimmed), or nothing when the prompt was cancelled (Cancel, Escape, the close box):
    // for prompts whose empty answer means something (an empty footer, say).
    virtual std::optional<QString> AskForTextOrCancel(const QString& InitialText, const QString& Prompt,
                                                      bool MultiLine) = 0;
    // A message with a button for each choice; the index of the one pressed, or -1 when it was closed.
    virtual int Choose(const QString& iText, const QStringList& iChoices) = 0;
    // Puts a text on the clipboard, to be pasted elsewhere.
    virtual void CopyToClipboard(const QString& iText) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString ChooseFileToOpen(const TRVXFileChoice& iChoice) = 0;
    // The paths of one or more files chosen at once; empty when cancelled.
    virtual QStringList ChooseFilesToOpen(const TRVXFileChoice& iChoice) = 0;
    virtual QString ChooseFileToSave(const TRVXFileChoice& iChoice) = 0;
    virtual QString ChooseFolder(const QString& iTitle, const QString& iStartFolder, const QString& iAcceptLabel) = 0;
    // A self-closing message shown for the given time.
    virtual void ShowFlashMessage(const QString& Text, double Seconds) = 0;
};

// The installed service. Until one is installed, a cautious one answers No, Cancel or empty to every
// question and sends messages to the log, so nothing is destroyed behind the user's back.
TRVXDialogs& Dialogs();

// Runs a screen's call into the model: an error it throws is shown to the user, and the answer is false;
// true when the call went through.
template <class TWork> bool RunShowingError(TWork&& iWork)
{
    try {
        std::forward<TWork>(iWork)();
        return true;
    } catch (const std::exception& error) {
        Dialogs().ShowError(ErrorText(error));
        return false;
    }
}

// Installs a service the caller keeps alive; nullptr goes back to the cautious one.
void SetDialogs(TRVXDialogs* iDialogs);

// Installs a service for the lifetime of the scope and then puts the previous one back.
class TRVXDialogsScope
{
public:
    explicit TRVXDialogsScope(TRVXDialogs& iDialogs);
    ~TRVXDialogsScope();
    TRVXDialogsScope(const TRVXDialogsScope&) = delete;
    TRVXDialogsScope& operator=(const TRVXDialogsScope&) = delete;

private:
    TRVXDialogs* fPrevious;
};

// Routes the model's confirmations and text prompts to the installed service. The program calls it
// once at start-up (InstallDesktopDialogs does).
void ConnectModelQuestionsToDialogs();
