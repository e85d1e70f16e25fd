#include "desktop/RVXMailHandOff.h"

// Linux desktops take a new message through xdg-email, or through the mail command the user set.
std::unique_ptr<TRVXMailHandOff> CreateMailHandOff()
{
    return CreateMailCommandHandOff();
}
