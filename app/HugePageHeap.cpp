#include "HugePageHeap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) // known once a header of the C library is in
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#if __GLIBC_PREREQ(2, 33) && defined(MADV_HUGEPAGE)
#define KORVIX_HUGE_PAGE_HEAP 1
#endif
#endif

namespace korvix {

HugePageHeap::HugePageHeap() {
#ifdef KORVIX_HUGE_PAGE_HEAP
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    constexpr int kGrowth = 8 << 20;
    constexpr std::size_t kBlock = std::size_t(96) << 10; // below the size malloc maps apart
    constexpr std::size_t kMostBlocks = 32;
    m_below.reserve(kMostBlocks); // before the heap is measured
    void* const before = sbrk(0);
    if (before == reinterpret_cast<void*>(-1) || mallopt(M_TOP_PAD, kGrowth) == 0) {
        return;
    }
    // The heap grows by the new margin at once; what is freed here stays in its top.
    std::array<void*, kMostBlocks> growing{};
    std::size_t taken = 0;
    while (taken < growing.size() && sbrk(0) == before) {
        growing[taken++] = std::malloc(kBlock);
    }
    for (std::size_t i = 0; i < taken; ++i) {
        std::free(growing[i]);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only whole huge pages within the new part of the heap.
    const std::uintptr_t first =
        (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last <= first ||
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) {
        return;
    }
    // The heap hands out its top from the bottom up: what lies below the first huge page is
    // taken, untouched, so that the allocations to come start on it.
    for (;;) {
        const std::uintptr_t top = end - mallinfo2().keepcost;
        if (top >= first || m_below.size() == kMostBlocks) {
            break;
        }
        m_below.push_back(std::malloc(std::min<std::size_t>(kBlock, first - top)));
    }
#endif
}

HugePageHeap::~HugePageHeap() {
    for (void* block : m_below) {
        std::free(block);
    }
}

} // namespace korvix
