#pragma once

#include <QStringList>

// `shopwise-cli send`: sends analysis files to the phone apps that prove the code, without the window.
// iArgs are the arguments after "send". Returns the exit status.
int RunSendCommand(const QStringList& iArgs);
