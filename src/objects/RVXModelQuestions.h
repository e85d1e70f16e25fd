#pragma once

#include <QString>

#include <functional>

// Questions the model asks the user. The screens install handlers that show them through the dialogs
// service; the model itself never opens a window.

// Yes/No confirmation (removing a child from a tree node). With no handler the answer is No, so
// nothing is destroyed.
using TRVXConfirmationHandler = std::function<bool(const QString& iQuestion)>;

void SetConfirmationHandler(TRVXConfirmationHandler iHandler);
bool ConfirmYesNo(const QString& iQuestion);

// Single-line text prompt offering a default (the description of a new analysis). The handler
// returns the answer, empty when cancelled; with no handler the default is taken unchanged.
using TRVXTextPromptHandler = std::function<QString(const QString& iPrompt, const QString& iDefault)>;

void SetTextPromptHandler(TRVXTextPromptHandler iHandler);
QString PromptForText(const QString& iPrompt, const QString& iDefault);
