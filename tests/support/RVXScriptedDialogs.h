#pragma once

// A dialogs service for tests: it answers from a script, in order, and records every question.

#include "desktop/RVXDialogs.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <variant>

struct TRVXAskedQuestion
{
    QString Kind;                   // the service operation: "ConfirmYesNo", "AskForText", "ShowError", ...
    QString Text;                   // the question, prompt, message or title
    QString Detail;                 // initial text, start path or filter; never a password
    bool ConfirmsOverwrite = false; // a save dialog that asks before replacing a file the user chose
};

class TRVXScriptedDialogs : public TRVXDialogs
{
public:
    // Queues the next answers. Yes/No/Cancel answer confirmations; a text answers a prompt, a file or
    // folder choice (an empty text is a cancel).
    TRVXScriptedDialogs& Answer(TRVXAnswer iAnswer);
    TRVXScriptedDialogs& Answer(const QString& iText);

    const QList<TRVXAskedQuestion>& Asked() const { return fAsked; }
    QStringList AskedKinds() const;
    QStringList AskedTexts() const;
    int UnusedAnswers() const { return static_cast<int>(fAnswers.size()); }
    // Questions that found no answer of their kind in the script (they got No, Cancel or empty).
    const QStringList& Unanswered() const { return fUnanswered; }
    void Clear();

    bool ConfirmYesNo(const QString& iQuestion) override;
    TRVXAnswer ConfirmYesNoCancel(const QString& iQuestion) override;
    void ShowInformation(const QString& iText) override;
    void ShowError(const QString& iText) override;
    QString AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine) override;
    QString AskForPassword(const QString& InitialText, const QString& Prompt) override;
    // A text answers; Cancel cancels (as does no answer in the script).
    std::optional<QString> AskForTextOrCancel(const QString& InitialText, const QString& Prompt,
                                              bool MultiLine) override;
    // A text answers by the choice's caption; Cancel, or a caption not offered, closes the message. The
    // choices are recorded as the question's detail, one a line.
    int Choose(const QString& iText, const QStringList& iChoices) override;
    // Recorded as "CopyToClipboard" with the text; what was copied last is in Clipboard().
    void CopyToClipboard(const QString& iText) override;
    const QString& Clipboard() const { return fClipboard; }
    QString ChooseFileToOpen(const TRVXFileChoice& iChoice) override;
    // The next text answer, one path per line.
    QStringList ChooseFilesToOpen(const TRVXFileChoice& iChoice) override;
    QString ChooseFileToSave(const TRVXFileChoice& iChoice) override;
    QString ChooseFolder(const QString& iTitle, const QString& iStartFolder, const QString& iAcceptLabel) override;
    void ShowFlashMessage(const QString& Text, double Seconds) override;

private:
    using Answer_t = std::variant<TRVXAnswer, QString>;

    void Record(const QString& iKind, const QString& iText, const QString& iDetail = {});
    TRVXAnswer NextChoice(TRVXAnswer iIfUnanswered);
    QString NextText();

    QList<TRVXAskedQuestion> fAsked;
    QString fClipboard;
    std::deque<Answer_t> fAnswers;
    QStringList fUnanswered;
};
