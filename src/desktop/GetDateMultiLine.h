#pragma once

#include "desktop/RVXPromptForm.h"

class QPlainTextEdit;

// Multi-line text prompt.
class TGetDateMultiLineForm : public TRVXPromptForm
{
    Q_OBJECT

public:
    explicit TGetDateMultiLineForm(QWidget* iParent = nullptr);

    // Takes lines ended by CR LF, LF or CR; gives them back joined by CR LF.
    void SetText(const QString& iText);
    QString Text() const;

protected:
    void ClearEditor() override;
    void showEvent(QShowEvent* iEvent) override;

private:
    QPlainTextEdit* memText;
};
