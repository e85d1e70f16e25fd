/*
 * Builds the shared prompt dialog: a label, an editor that a subclass supplies, and OK and Cancel
 * buttons. Any ending other than OK calls the subclass's ClearEditor before the dialog closes, and
 * each showing centres the dialog on screen.
 */
#include "desktop/RVXPromptForm.h"

#include "desktop/RVXMainForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRVXPromptForm::TRVXPromptForm(QWidget* iParent)
    : QDialog(iParent), fLayout(new QVBoxLayout(this)), lblPrompt(new QLabel(this))
{
    setWindowTitle(QString());
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    // Plain text makes markup in a prompt appear literally.
    lblPrompt->setTextFormat(Qt::PlainText);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The fixed-size constraint makes the dialog fit its contents and stops the user resizing it.
    fLayout->setSizeConstraint(QLayout::SetFixedSize);
    fLayout->addWidget(lblPrompt);
    fLayout->addSpacing(12);
    fLayout->addWidget(buttons);
}

void TRVXPromptForm::SetPrompt(const QString& iPrompt)
{
    lblPrompt->setText(iPrompt);
}

QString TRVXPromptForm::Prompt() const
{
    return lblPrompt->text();
}

void TRVXPromptForm::SetEditor(QWidget* iEditor)
{
    lblPrompt->setBuddy(iEditor);
    // The layout holds the label, the spacing and the buttons, so index 1 puts the editor right
    // after the label and above the spacing.
    fLayout->insertWidget(1, iEditor);
}

void TRVXPromptForm::done(int iResult)
{
    // The editor is cleared before QDialog::done, so a caller reading it after exec returns sees
    // an empty text.
    if (iResult != QDialog::Accepted)
        ClearEditor();
    QDialog::done(iResult);
}

void TRVXPromptForm::showEvent(QShowEvent* iEvent)
{
    QDialog::showEvent(iEvent);
    // Centring happens after the base show, once the window has its frame size.
    CentreOnScreen(this);
}
