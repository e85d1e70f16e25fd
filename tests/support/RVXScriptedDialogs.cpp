/*
 * Answers the dialogs service from a queue of scripted answers and logs each call as a question.
 * Each operation first records its kind, text and detail. It then takes the front answer only if
 * that answer is of the kind the operation wants. Otherwise the question's text goes to the
 * unanswered list and a fallback (No, Cancel or an empty text) is returned, leaving the answer
 * queued for a later question that fits it. A script must therefore list its answers in the order
 * the questions are asked.
 */
#include "support/RVXScriptedDialogs.h"

TRVXScriptedDialogs& TRVXScriptedDialogs::Answer(TRVXAnswer iAnswer)
{
    fAnswers.emplace_back(iAnswer);
    return *this;
}

TRVXScriptedDialogs& TRVXScriptedDialogs::Answer(const QString& iText)
{
    fAnswers.emplace_back(iText);
    return *this;
}

QStringList TRVXScriptedDialogs::AskedKinds() const
{
    QStringList kinds;
    for (const TRVXAskedQuestion& question : fAsked)
        kinds << question.Kind;
    return kinds;
}

QStringList TRVXScriptedDialogs::AskedTexts() const
{
    QStringList texts;
    for (const TRVXAskedQuestion& question : fAsked)
        texts << question.Text;
    return texts;
}

void TRVXScriptedDialogs::Clear()
{
    fAsked.clear();
    fAnswers.clear();
    fUnanswered.clear();
}

void TRVXScriptedDialogs::Record(const QString& iKind, const QString& iText, const QString& iDetail)
{
    fAsked.append({iKind, iText, iDetail});
}

// Reads fAsked.last(), so it must be called after a Record; a front answer of the wrong kind stays
// in place.
TRVXAnswer TRVXScriptedDialogs::NextChoice(TRVXAnswer iIfUnanswered)
{
    if (fAnswers.empty() || !std::holds_alternative<TRVXAnswer>(fAnswers.front())) {
        fUnanswered << fAsked.last().Text;
        return iIfUnanswered;
    }
    const TRVXAnswer answer = std::get<TRVXAnswer>(fAnswers.front());
    fAnswers.pop_front();
    return answer;
}

QString TRVXScriptedDialogs::NextText()
{
    if (fAnswers.empty() || !std::holds_alternative<QString>(fAnswers.front())) {
        fUnanswered << fAsked.last().Text;
        return {};
    }
    const QString answer = std::get<QString>(fAnswers.front());
    fAnswers.pop_front();
    return answer;
}

bool TRVXScriptedDialogs::ConfirmYesNo(const QString& iQuestion)
{
    Record(QStringLiteral("ConfirmYesNo"), iQuestion);
    return NextChoice(TRVXAnswer::No) == TRVXAnswer::Yes;
}

TRVXAnswer TRVXScriptedDialogs::ConfirmYesNoCancel(const QString& iQuestion)
{
    Record(QStringLiteral("ConfirmYesNoCancel"), iQuestion);
    return NextChoice(TRVXAnswer::Cancel);
}

void TRVXScriptedDialogs::ShowInformation(const QString& iText)
{
    Record(QStringLiteral("ShowInformation"), iText);
}

void TRVXScriptedDialogs::ShowError(const QString& iText)
{
    Record(QStringLiteral("ShowError"), iText);
}

QString TRVXScriptedDialogs::AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine)
{
    Record(MultiLine ? QStringLiteral("AskForTextMultiLine") : QStringLiteral("AskForText"), Prompt, InitialText);
    // Trimming happens here rather than in NextText, so passwords and file paths come back exactly
    // as scripted.
    return NextText().trimmed();
}

std::optional<QString> TRVXScriptedDialogs::AskForTextOrCancel(const QString& InitialText, const QString& Prompt,
                                                               bool MultiLine)
{
    Record(MultiLine ? QStringLiteral("AskForTextMultiLine") : QStringLiteral("AskForText"), Prompt, InitialText);
    // Unlike NextChoice, an answer of the wrong kind is consumed here: a Yes/No/Cancel at the
    // front counts as a cancel and is popped. Only an empty queue is logged as unanswered.
    if (fAnswers.empty() || !std::holds_alternative<QString>(fAnswers.front())) {
        if (fAnswers.empty())
            fUnanswered << Prompt;
        else
            fAnswers.pop_front(); // Cancel
        return std::nullopt;
    }
    return NextText().trimmed();
}

int TRVXScriptedDialogs::Choose(const QString& iText, const QStringList& iChoices)
{
    Record(QStringLiteral("Choose"), iText, iChoices.join(u'\n'));
    // A Yes/No/Cancel answer is consumed and gives -1. Otherwise the text answer is looked up
    // among the captions, and indexOf gives -1 for one not offered, e.g. choices A and B with the
    // answer C.
    if (!fAnswers.empty() && std::holds_alternative<TRVXAnswer>(fAnswers.front())) {
        fAnswers.pop_front();
        return -1;
    }
    return static_cast<int>(iChoices.indexOf(NextText()));
}

void TRVXScriptedDialogs::CopyToClipboard(const QString& iText)
{
    Record(QStringLiteral("CopyToClipboard"), iText);
    fClipboard = iText;
}

// The initial text is not recorded, so a password never reaches the log's Detail.
QString TRVXScriptedDialogs::AskForPassword(const QString&, const QString& Prompt)
{
    Record(QStringLiteral("AskForPassword"), Prompt);
    return NextText();
}

QString TRVXScriptedDialogs::ChooseFileToOpen(const TRVXFileChoice& iChoice)
{
    Record(QStringLiteral("ChooseFileToOpen"), iChoice.Title, iChoice.StartPath);
    return NextText();
}

QStringList TRVXScriptedDialogs::ChooseFilesToOpen(const TRVXFileChoice& iChoice)
{
    Record(QStringLiteral("ChooseFilesToOpen"), iChoice.Title, iChoice.StartPath);
    // Empty lines are dropped, so an empty answer gives an empty list.
    return NextText().split(u'\n', Qt::SkipEmptyParts);
}

QString TRVXScriptedDialogs::ChooseFileToSave(const TRVXFileChoice& iChoice)
{
    Record(QStringLiteral("ChooseFileToSave"), iChoice.Title, iChoice.StartPath);
    // Set on the record just added, so this must follow Record.
    fAsked.last().ConfirmsOverwrite = iChoice.ConfirmOverwrite;
    return NextText();
}

QString TRVXScriptedDialogs::ChooseFolder(const QString& iTitle, const QString& iStartFolder, const QString&)
{
    Record(QStringLiteral("ChooseFolder"), iTitle, iStartFolder);
    return NextText();
}

void TRVXScriptedDialogs::ShowFlashMessage(const QString& Text, double)
{
    Record(QStringLiteral("ShowFlashMessage"), Text);
}
