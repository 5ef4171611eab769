#pragma once

#include "RegistryReader.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace korvix {

// A registry held in memory, for tests. Key and value names compare without regard to case.
class MemoryRegistry : public RegistryReader {
public:
    void Set(RegistryView view, const std::string& subKey, const std::string& valueName,
             RegistryValue value);
    // A REG_SZ value as RegQueryValueExA hands it back: the text and its terminator.
    void SetText(RegistryView view, const std::string& subKey, const std::string& valueName,
                 const std::string& text);

    std::optional<RegistryValue> Query(const std::string& subKey, const std::string& valueName,
                                       RegistryView view) const override;

    // The Wine prefix it stands for the registry of; none for a real one on Windows.
    void SetWinePrefix(std::string prefix) { m_prefix = std::move(prefix); }
    std::string WinePrefix() const override { return m_prefix; }

private:
    using Name = std::tuple<RegistryView, std::string, std::string>;
    static Name MakeName(RegistryView view, const std::string& subKey,
                         const std::string& valueName);

    std::map<Name, RegistryValue> m_values;
    std::string m_prefix;
};

} // namespace korvix
