#pragma once

class QWidget;

// The program's main window, when it has one: dialogs take its colour (and some its font).
QWidget* MainForm();

// Gives a dialog the main window's background colour, and its font family and size when asked.
void TakeMainFormLook(QWidget* ioDialog, bool iWithFont);

// Centres a window on the screen of the main window (or the primary screen).
void CentreOnScreen(QWidget* ioWindow);
