#pragma once

#include "desktop/RVXPromptForm.h"

#include <optional>

class QLineEdit;

// One-line text prompt.
class TGetDateForm : public TRVXPromptForm
{
    Q_OBJECT

public:
    explicit TGetDateForm(QWidget* iParent = nullptr);

    void SetText(const QString& iText);
    QString Text() const;

protected:
    void ClearEditor() override;
    void showEvent(QShowEvent* iEvent) override;

private:
    QLineEdit* edText;
};

// Asks for a text, one line or several; returns it trimmed, or an empty text when cancelled. Several
// lines come back joined by CR LF.
QString AskForText(const QString& InitialText, const QString& Prompt, bool MultiLine);
// The same, telling a cancelled prompt (nothing) from an empty answer.
std::optional<QString> AskForTextOrCancel(const QString& InitialText, const QString& Prompt, bool MultiLine);
