#pragma once

#include <QStringList>

// `shopwise-cli designer-password`: keeps a new password for the report designer, read from the
// standard input (never from the command line, where other users of the machine could see it), as a
// salted hash in the settings file. iArgs are the arguments after "designer-password". Returns the
// exit status.
int RunDesignerPasswordCommand(const QStringList& iArgs);
