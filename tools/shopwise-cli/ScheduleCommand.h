#pragma once

#include <QStringList>

// `shopwise-cli schedule`: the evidence schedule of the analyses in the files and folders named, with
// the summary of their Zone A rates. iArgs are the arguments after "schedule". Returns the exit status.
int RunScheduleCommand(const QStringList& iArgs);
