#pragma once

#include "RegistryReader.h"

#include <optional>
#include <string>

namespace korvix::RegFunctions {

// One value of HKEY_LOCAL_MACHINE: the 32-bit view first, then the 64-bit view. Nothing when the
// key or value is absent or the data is longer than 1024 bytes.
std::optional<RegistryValue> FindRegValue(const RegistryReader& registry, const std::string& subKey,
                                          const std::string& valueName);

// A found value as text: REG_SZ gives its text, REG_DWORD "&h" and its hex digits, any other type
// leaves result as it was. A trailing zero byte is dropped.
void ReadRegValue(const RegistryValue& value, std::string& result);

// FindRegValue and ReadRegValue. False (result untouched) when there is no value.
bool QueryRegValue(const RegistryReader& registry, const std::string& subKey,
                   const std::string& valueName, std::string& result);

} // namespace korvix::RegFunctions
