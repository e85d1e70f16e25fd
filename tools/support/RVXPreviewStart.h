#pragma once

// The start-up the preview tools share: the application named and set up as the program sets itself up
// (British forms where the machine has no regional setting, the Qt dialogs, the analysis classes known).
// Called once, right after the QApplication is made.
void StartPreviewTool();
