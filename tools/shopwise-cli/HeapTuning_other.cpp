#include "HeapTuning.h"

// Other systems keep their allocator's own settings.
void PrepareHeapForLargeFiles() {}
