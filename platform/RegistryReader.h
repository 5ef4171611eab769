#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvix {

enum class RegistryView { Bits32, Bits64 };

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

struct RegistryValue {
    std::uint32_t type = 0;
    std::string data; // the raw bytes RegQueryValueExA would hand back (ANSI text, terminator)
};

// Read-only access to HKEY_LOCAL_MACHINE, in one of its two views.
class RegistryReader {
public:
    virtual ~RegistryReader() = default;
    // Nothing when the key cannot be opened for reading or the value is absent.
    virtual std::optional<RegistryValue>
    Query(const std::string& subKey, const std::string& valueName, RegistryView view) const = 0;
    // The Wine prefix the values come from, where the programs they name run (through wine);
    // empty for a registry of no prefix.
    virtual std::string WinePrefix() const { return {}; }
};

} // namespace korvix
