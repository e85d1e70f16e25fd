#pragma once

#include <QString>

// Registers the program as the opener of files with the given extension ("rvxacc"), so that opening
// such a file in the desktop starts ProgramPath with the file. Failures (no rights, missing desktop
// tools) are ignored; afterwards the desktop is told that file types changed.
void RegisterFileAssociation(const QString& Extension, const QString& ProgramPath);
