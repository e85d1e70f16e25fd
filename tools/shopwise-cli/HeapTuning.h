#pragma once

// Readies the memory allocator for a large file: reading one makes many small objects, and where the
// system allows, their memory should arrive in few large pages rather than thousands of small ones.
void PrepareHeapForLargeFiles();
