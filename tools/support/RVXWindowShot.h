#pragma once

// Pictures of windows for the screenshot tools: the area of the screen a window covers, frame included,
// at the screen's own pixel density.

#include <QString>

class QWidget;

// Saves the window as the window manager framed it; prints "wrote FILE" or "FAILED FILE".
bool SaveWindowShot(QWidget* iWindow, const QString& iFile);
