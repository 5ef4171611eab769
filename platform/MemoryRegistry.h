#pragma once

#include "RegistryReader.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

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

    // Whether it stands for a Wine prefix's registry (a real one on Windows is not).
    void SetIsWine(bool wine) { m_wine = wine; }
    bool IsWine() const override { return m_wine; }

private:
    using Name = std::tuple<RegistryView, std::string, std::string>;
    static Name MakeName(RegistryView view, const std::string& subKey,
                         const std::string& valueName);

    std::map<Name, RegistryValue> m_values;
    bool m_wine = false;
};

} // namespace korvix
