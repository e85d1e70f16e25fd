#pragma once

#include <QString>

// Writes "shopwise-cli: " and the message as one line on the standard error, where every command says
// what went wrong and how a send goes.
void PrintToStderr(const QString& iMessage);
