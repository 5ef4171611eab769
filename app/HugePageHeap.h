#pragma once

namespace korvix {

// Lets the heap grow from here on in huge pages, where the system hands them out on request.
// Start-up fills a few megabytes of fresh heap, and on a virtual machine each fresh page costs a
// fault of some microseconds: hundreds of them were several milliseconds of the start. Costs
// some megabytes of memory more. Does nothing where the C library or the system has no such
// thing.
void PutHeapOnHugePages();

} // namespace korvix
