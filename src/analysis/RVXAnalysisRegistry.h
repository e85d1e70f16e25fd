#pragma once

// Binds the classes of the rental analysis model to their keys in the object-file class registry.
// Every program calls it once before reading or copying object files; calling it again is harmless.
void RegisterAnalysisClasses();
