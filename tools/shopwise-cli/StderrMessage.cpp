/*
 * Puts the program name before each message and writes it as one line on the standard error.
 */
#include "StderrMessage.h"

#include <cstdio>

void PrintToStderr(const QString& iMessage)
{
    std::fprintf(stderr, "shopwise-cli: %s\n", qPrintable(iMessage));
}
