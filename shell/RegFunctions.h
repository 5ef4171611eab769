#pragma once

#include "RegistryReader.h"

#include <string>

namespace korvix::RegFunctions {

// Reads one value of HKEY_LOCAL_MACHINE as text: the 32-bit view first, then the 64-bit view.
// REG_SZ gives its text, REG_DWORD "&h" and its hex digits, any other type leaves result as it
// was. A trailing zero byte is dropped. False (result untouched) when the key or value is absent
// or the data is longer than 1024 bytes.
bool QueryRegValue(const RegistryReader& registry, const std::string& subKey,
                   const std::string& valueName, std::string& result);

} // namespace korvix::RegFunctions
