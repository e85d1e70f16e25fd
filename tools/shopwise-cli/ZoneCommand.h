#pragma once

#include <QStringList>

// `shopwise-cli zone`: the zone rows of a shop from its internal width and depth. iArgs are the
// arguments after "zone". Returns the exit status.
int RunZoneCommand(const QStringList& iArgs);
