#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvix {

enum class AtomicStep { CreateTemp, Write, Flush, Rename };

// Returns an errno value to make that step fail, or 0 to let it run.
using AtomicFaultHook = std::function<int(AtomicStep)>;

struct AtomicWriteResult {
    bool ok = true;
    std::string error; // "why", for the user; empty on success
};

// Reads a whole file. Nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& nativePath);

// Replaces the file with these bytes: a temporary file in the same folder, flushed, then renamed
// over the target. Keeps the file's permissions and writes through a symbolic link to its
// target. On failure the target is untouched and the temporary file is gone.
AtomicWriteResult WriteFileAtomically(const std::string& nativePath, const std::string& bytes,
                                      const AtomicFaultHook& fault = {});

} // namespace korvix
