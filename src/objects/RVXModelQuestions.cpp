/*
 * Keeps one confirmation handler and one text-prompt handler for the whole process, each in a
 * function-local static created on first use and shared by every thread. A setter replaces the
 * stored handler, and each question goes to whichever handler is stored when it is asked.
 */
#include "objects/RVXModelQuestions.h"

namespace {
TRVXConfirmationHandler& confirmationHandler()
{
    static TRVXConfirmationHandler theHandler;
    return theHandler;
}

TRVXTextPromptHandler& textPromptHandler()
{
    static TRVXTextPromptHandler theHandler;
    return theHandler;
}
} // namespace

void SetConfirmationHandler(TRVXConfirmationHandler iHandler)
{
    confirmationHandler() = std::move(iHandler);
}

bool ConfirmYesNo(const QString& iQuestion)
{
    return confirmationHandler() ? confirmationHandler()(iQuestion) : false;
}

void SetTextPromptHandler(TRVXTextPromptHandler iHandler)
{
    textPromptHandler() = std::move(iHandler);
}

QString PromptForText(const QString& iPrompt, const QString& iDefault)
{
    return textPromptHandler() ? textPromptHandler()(iPrompt, iDefault) : iDefault;
}
