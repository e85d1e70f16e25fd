/*
 * Holds one process-wide Yes/No handler in a function-local static. ConfirmYesNo forwards the
 * question to it, or answers No when none is set.
 */
#include "objects/RVXConfirmation.h"

namespace {
TRVXConfirmationHandler& handler()
{
    static TRVXConfirmationHandler theHandler;
    return theHandler;
}
} // namespace

void SetConfirmationHandler(TRVXConfirmationHandler iHandler)
{
    handler() = std::move(iHandler);
}

bool ConfirmYesNo(const QString& iQuestion)
{
    return handler() ? handler()(iQuestion) : false;
}
