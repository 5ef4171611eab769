/*
 * Holds test registry values in a map keyed by view, folded subkey and folded value name, so Set
 * and Query find a value whatever the case of either name. Each name is cut at its first zero
 * character before it is folded.
 */
#include "MemoryRegistry.h"

#include "Windows1252.h"

#include <utility>

namespace korvix {

namespace {

// Names end at their first zero character, as they do for the system functions.
std::string Folded(const std::string& name) {
    // With no zero character, find gives npos and substr keeps the whole name.
    std::string folded = name.substr(0, name.find('\0'));
    for (char& c : folded) {
        c = Windows1252::FoldByte(c);
    }
    return folded;
}

} // namespace

MemoryRegistry::Name MemoryRegistry::MakeName(RegistryView view, const std::string& subKey,
                                              const std::string& valueName) {
    return {view, Folded(subKey), Folded(valueName)};
}

void MemoryRegistry::Set(RegistryView view, const std::string& subKey, const std::string& valueName,
                         RegistryValue value) {
    // Setting a name again, in any case, replaces its earlier value.
    m_values[MakeName(view, subKey, valueName)] = std::move(value);
}

void MemoryRegistry::SetText(RegistryView view, const std::string& subKey,
                             const std::string& valueName, const std::string& text) {
    // The stored bytes carry one terminating zero: text "ab" is stored as three bytes.
    Set(view, subKey, valueName, RegistryValue{kRegSz, text + '\0'});
}

std::optional<RegistryValue> MemoryRegistry::Query(const std::string& subKey,
                                                   const std::string& valueName,
                                                   RegistryView view) const {
    const auto it = m_values.find(MakeName(view, subKey, valueName));
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace korvix
