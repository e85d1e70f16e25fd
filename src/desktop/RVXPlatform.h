#pragma once

#include <QString>

// What each operating system does its own way; RVXPlatform_unix.cpp or RVXPlatform_win.cpp implements it.
namespace rvx::platform {

// Asks the system to open a document, folder, address or program; false when it refuses.
bool ShellOpen(const QString& iFileName, const QString& iParameters, const QString& iDirectory);

// The account name of the current user; throws TRVXError with the system's message when it cannot.
QString LogonUserName();

} // namespace rvx::platform
