#pragma once

#ifdef _WIN32

#include "RegistryReader.h"

namespace korvix {

// HKEY_LOCAL_MACHINE through the system's registry functions, opened for reading only.
class Win32Registry : public RegistryReader {
public:
    // Values longer than the 1024-byte buffer read as absent.
    std::optional<RegistryValue> Query(const std::string& subKey, const std::string& valueName,
                                       RegistryView view) const override;
};

} // namespace korvix

#endif
