#pragma once

// What the program sets up once, after the application object and before the main window: its names
// and icon, British number forms on a machine without a regional setting, the dialogs service and the
// class registry of the object files.
void SetUpShopwiseApplication();
