/*
 * Password prompt built on the shared prompt form. The constructor gives a line editor a proxy
 * style that answers "*" as the mask character, and hands the editor to the form with SetEditor.
 * AskForPassword sets the prompt and the starting text, runs the form modally, and returns
 * whatever the editor holds when exec returns.
 */
#include "desktop/fmGetPassword.h"

#include "desktop/RVXMainForm.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {
// Styles pick their own mask character (often a dot); the password editor always shows "*".
class TAsteriskMaskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint iHint, const QStyleOption* iOption, const QWidget* iWidget,
                  QStyleHintReturn* oReturnData) const override
    {
        // Every other hint goes to the base style, so the mask character is the only change.
        if (iHint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(iHint, iOption, iWidget, oReturnData);
    }
};
} // namespace

TGetPasswordForm::TGetPasswordForm(QWidget* iParent) : TRVXPromptForm(iParent), edPassword(new QLineEdit(this))
{
    setObjectName(QStringLiteral("GetPasswordForm"));
    edPassword->setObjectName(QStringLiteral("edPassword"));
    auto* maskStyle = new TAsteriskMaskStyle;
    maskStyle->setParent(this); // outlives the editor, which is created first
    edPassword->setStyle(maskStyle);
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setMinimumWidth(280);
    SetEditor(edPassword);
}

void TGetPasswordForm::SetPassword(const QString& iPassword)
{
    edPassword->setText(iPassword);
}

QString TGetPasswordForm::Password() const
{
    return edPassword->text();
}

void TGetPasswordForm::ClearEditor()
{
    edPassword->clear();
}

void TGetPasswordForm::showEvent(QShowEvent* iEvent)
{
    TRVXPromptForm::showEvent(iEvent);
    // The whole starting text is selected when the form shows, so the first key typed replaces it.
    edPassword->selectAll();
    edPassword->setFocus();
}

QString AskForPassword(const QString& InitialText, const QString& Prompt)
{
    TGetPasswordForm form;
    form.SetPrompt(Prompt);
    form.SetPassword(InitialText);
    TakeMainFormLook(&form, false);
    form.exec();
    // The form lives on the stack and is destroyed on return, so the text is copied out first.
    return form.Password();
}
