#pragma once

#include "AtomicFile.h"
#include "FileSnapshot.h"
#include "RegistryReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvix {

// HKEY_LOCAL_MACHINE of a Wine prefix, from a copy of its system.reg, read again when the file
// has changed. Values come back as RegQueryValueExA hands them out: text in the ANSI code page
// (Windows-1252).
class WineRegistry : public RegistryReader {
public:
    // No prefix, or a missing or unreadable system.reg, gives an empty registry.
    explicit WineRegistry(const std::string& prefix);
    // The registry held by text in the system.reg format.
    static WineRegistry FromText(std::string_view text);

    // The 32-bit view of a 64-bit prefix finds the keys under Software in Software\Wow6432Node.
    std::optional<RegistryValue> Query(const std::string& subKey, const std::string& valueName,
                                       RegistryView view) const override;
    std::string WinePrefix() const override { return m_prefix; }

    bool Is64BitPrefix() const { return m_index.is64Bit; }

private:
    using Values = std::unordered_map<std::string, RegistryValue>;
    // Where each key's header line starts, by a hash of its folded name.
    struct KeyIndex {
        std::vector<std::size_t> headers; // where each key's header starts, in file order
        bool is64Bit = false;
        FileStamp stamp; // of the file indexed
    };

    WineRegistry() = default;
    static KeyIndex IndexOf(std::string_view text);
    // Empty for a key that is not there.
    const Values& ValuesOf(std::string_view text, const std::string& folded) const;
    // Takes a new copy of system.reg; false (and an empty registry) when it cannot be read.
    bool Reread() const;

    std::string m_prefix;
    std::string m_path; // system.reg; empty for a registry held as text
    std::string m_text; // the registry held as text
    // The copy of system.reg; mutable, as a query reads the file as it is then.
    mutable std::optional<FileSnapshot> m_snapshot;
    // Filled as the file is read; mutable, as a query reads the file as it is then.
    mutable KeyIndex m_index;
    // The keys queried so far, by folded UTF-8 path, so that lookups ignore case.
    mutable std::unordered_map<std::string, Values> m_read;
};

} // namespace korvix
