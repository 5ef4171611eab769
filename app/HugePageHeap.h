#pragma once

#include <vector>

namespace korvix {

// While it lives, the heap grows in huge pages, where the system hands them out on request.
// Start-up fills a megabyte and a half of fresh heap, and on a virtual machine each fresh page
// costs a fault of some microseconds: hundreds of them were several milliseconds of the start.
// Costs about two megabytes more of resident memory. Does nothing where the C library or the
// system has no such thing.
class HugePageHeap {
public:
    HugePageHeap();
    ~HugePageHeap();
    HugePageHeap(const HugePageHeap&) = delete;
    HugePageHeap& operator=(const HugePageHeap&) = delete;

private:
    // What lies below the first huge page, kept from use.
    std::vector<void*> m_below;
};

} // namespace korvix
