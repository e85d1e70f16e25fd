#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The common shape of the prompt dialogs: a prompt, one editor, OK (default) and Cancel. Cancel or the
// close box empties the editor, so a cancelled prompt gives an empty text.
class TRVXPromptForm : public QDialog
{
    Q_OBJECT

public:
    void SetPrompt(const QString& iPrompt);
    QString Prompt() const;

    void done(int iResult) override;

protected:
    explicit TRVXPromptForm(QWidget* iParent);
    // Puts the editor between the prompt and the buttons.
    void SetEditor(QWidget* iEditor);
    virtual void ClearEditor() = 0;
    void showEvent(QShowEvent* iEvent) override;

private:
    QVBoxLayout* fLayout;
    QLabel* lblPrompt;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
