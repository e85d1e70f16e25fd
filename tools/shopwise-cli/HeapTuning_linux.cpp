#include "HeapTuning.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

// The heap is grown once by a block that is then freed and kept, and that stretch is marked for
// transparent huge pages: what glibc's malloc.hugetlb tunable does, done here for this program alone.
// Nothing is touched up front, so a small file costs nothing more.
void PrepareHeapForLargeFiles()
{
    constexpr std::size_t kReserve = 32u << 20;
    constexpr std::uintptr_t kHugePage = 2u << 20;
    mallopt(M_MMAP_THRESHOLD, 256 << 20); // objects and buffers come from the heap
    mallopt(M_TRIM_THRESHOLD, 512 << 20); // and the heap keeps what is freed
    void* block = std::malloc(kReserve);
    if (!block)
        return;
    auto* end = static_cast<char*>(sbrk(0));
    auto* from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1));
    if (end > from)
        madvise(from, static_cast<std::size_t>(end - from), MADV_HUGEPAGE);
    std::free(block);
}
