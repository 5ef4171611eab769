#include "HugePageHeap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) // known once a header of the C library is in
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace korvix {

void PutHeapOnHugePages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    constexpr int kGrowth = 8 << 20;
    constexpr std::size_t kBlock = std::size_t(64) << 10; // below the size malloc maps apart
    void* const before = sbrk(0);
    if (before == reinterpret_cast<void*>(-1) || mallopt(M_TOP_PAD, kGrowth) == 0) {
        return;
    }
    // The heap grows by the new margin at once; what is freed here stays in its top, for the
    // allocations to come.
    std::array<void*, 32> blocks{};
    std::size_t taken = 0;
    while (taken < blocks.size() && sbrk(0) == before) {
        blocks[taken++] = std::malloc(kBlock);
    }
    for (std::size_t i = 0; i < taken; ++i) {
        std::free(blocks[i]);
    }
    const auto start = reinterpret_cast<std::uintptr_t>(before);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only whole huge pages within the new part of the heap.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

} // namespace korvix
