#pragma once

#include "desktop/RVXPromptForm.h"

class QLineEdit;

// Password prompt; every character shows as "*".
class TGetPasswordForm : public TRVXPromptForm
{
    Q_OBJECT

public:
    explicit TGetPasswordForm(QWidget* iParent = nullptr);

    void SetPassword(const QString& iPassword);
    QString Password() const;

protected:
    void ClearEditor() override;
    void showEvent(QShowEvent* iEvent) override;

private:
    QLineEdit* edPassword;
};

// Asks for a password; returns it as typed (not trimmed), or an empty text when cancelled.
QString AskForPassword(const QString& InitialText, const QString& Prompt);
