/*
 * A multi-line editor plugged into the shared prompt form, where the editor holds only LF line
 * ends while callers give and get CR LF.
 */
#include "desktop/GetDateMultiLine.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

TGetDateMultiLineForm::TGetDateMultiLineForm(QWidget* iParent)
    : TRVXPromptForm(iParent), memText(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("GetDateMultiLineForm"));
    memText->setObjectName(QStringLiteral("memText"));
    memText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memText->setTabChangesFocus(true);
    memText->setFixedSize(400, 160);
    SetEditor(memText);
}

void TGetDateMultiLineForm::SetText(const QString& iText)
{
    // CR LF comes before lone CR in the pattern, so each pair becomes one LF and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r"));
    memText->setPlainText(QString(iText).replace(lineEnd, QStringLiteral("\n")));
}

QString TGetDateMultiLineForm::Text() const
{
    return memText->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void TGetDateMultiLineForm::ClearEditor()
{
    memText->clear();
}

void TGetDateMultiLineForm::showEvent(QShowEvent* iEvent)
{
    TRVXPromptForm::showEvent(iEvent);
    // Selecting all lets the first keystroke replace the initial text.
    memText->selectAll();
    memText->setFocus();
}
