#include "desktop/RVXMailHandOff.h"

// Linux desktops take a new message through xdg-email (or the configured mail command).
std::unique_ptr<TRVXMailHandOff> CreateMailHandOff()
{
    return CreateMailCommandHandOff();
}
