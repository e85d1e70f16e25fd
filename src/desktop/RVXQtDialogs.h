#pragma once

#include "desktop/RVXDialogs.h"

// The dialogs service of the running program: message boxes, the prompt dialogs, file dialogs and the
// flash message, each modal over the active window.
class TRVXQtDialogs : public TRVXDialogs
{
public:
    bool ConfirmYesNo(const QString& iQuestion) override;
    TRVXAnswer ConfirmYesNoCancel(const QString& iQuestion) override;
    void ShowInformation(const QString& iText) override;
    void ShowError(const QString& iText) override;
    QString AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine) override;
    QString AskForPassword(const QString& InitialText, const QString& Prompt) override;
    std::optional<QString> AskForTextOrCancel(const QString& InitialText, const QString& Prompt,
                                              bool MultiLine) override;
    int Choose(const QString& iText, const QStringList& iChoices) override;
    void CopyToClipboard(const QString& iText) override;
    QString ChooseFileToOpen(const TRVXFileChoice& iChoice) override;
    QStringList ChooseFilesToOpen(const TRVXFileChoice& iChoice) override;
    QString ChooseFileToSave(const TRVXFileChoice& iChoice) override;
    QString ChooseFolder(const QString& iTitle, const QString& iStartFolder, const QString& iAcceptLabel) override;
    void ShowFlashMessage(const QString& Text, double Seconds) override;
};

// Start-up: installs the Qt dialogs service for the whole program and routes the model's questions to it.
void InstallDesktopDialogs();
