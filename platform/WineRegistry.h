#pragma once

#include "RegistryReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvix {

// HKEY_LOCAL_MACHINE of a Wine prefix, read once from its system.reg. Values come back as
// RegQueryValueExA hands them out: text in the ANSI code page (Windows-1252).
class WineRegistry : public RegistryReader {
public:
    // No prefix, or a missing or unreadable system.reg, gives an empty registry.
    explicit WineRegistry(const std::string& prefix);
    // The registry held by text in the system.reg format.
    static WineRegistry FromText(std::string_view text);

    // The 32-bit view of a 64-bit prefix finds the keys under Software in Software\Wow6432Node.
    std::optional<RegistryValue> Query(const std::string& subKey, const std::string& valueName,
                                       RegistryView view) const override;
    bool IsWine() const override { return true; }

    bool Is64BitPrefix() const { return m_is64Bit; }

private:
    using Values = std::unordered_map<std::string, RegistryValue>;
    struct Key {
        std::vector<std::size_t> bodies;      // where the lines after each of its headers start
        mutable std::optional<Values> values; // read on first query
    };

    WineRegistry() = default;
    void Index();
    const Values& ValuesOf(const Key& key) const;

    std::string m_text;
    // Keyed by folded UTF-8 names, so that lookups ignore case.
    std::unordered_map<std::string, Key> m_keys;
    bool m_is64Bit = false;
};

} // namespace korvix
