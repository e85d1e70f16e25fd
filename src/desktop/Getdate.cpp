/*
 * A one-line text prompt built on the shared prompt form, plus the free functions that choose it
 * or the multi-line form, run it modally and return the trimmed answer, or nothing on cancel.
 */
#include "desktop/Getdate.h"

#include "desktop/GetDateMultiLine.h"
#include "desktop/RVXMainForm.h"

#include <QLineEdit>

TGetDateForm::TGetDateForm(QWidget* iParent) : TRVXPromptForm(iParent), edText(new QLineEdit(this))
{
    setObjectName(QStringLiteral("GetDateForm"));
    edText->setObjectName(QStringLiteral("edText"));
    edText->setMinimumWidth(360);
    SetEditor(edText);
}

void TGetDateForm::SetText(const QString& iText)
{
    edText->setText(iText);
}

QString TGetDateForm::Text() const
{
    return edText->text();
}

void TGetDateForm::ClearEditor()
{
    edText->clear();
}

void TGetDateForm::showEvent(QShowEvent* iEvent)
{
    TRVXPromptForm::showEvent(iEvent);
    // Selecting all lets the first keystroke replace the initial text.
    edText->selectAll();
    edText->setFocus();
}

std::optional<QString> AskForTextOrCancel(const QString& InitialText, const QString& Prompt, bool MultiLine)
{
    if (MultiLine) {
        TGetDateMultiLineForm form;
        form.SetPrompt(Prompt);
        form.SetText(InitialText);
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        // Trimming also drops leading and trailing line breaks, so an answer of only blank lines
        // comes back empty.
        return form.Text().trimmed();
    }
    TGetDateForm form;
    form.SetPrompt(Prompt);
    form.SetText(InitialText);
    // Of the two forms, only the one-line form takes the main form's look.
    TakeMainFormLook(&form, true);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Text().trimmed();
}

QString AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine)
{
    return AskForTextOrCancel(InitialText, Prompt, MultiLine).value_or(QString());
}
