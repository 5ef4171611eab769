/*
 * Reads one value from HKEY_LOCAL_MACHINE through the Win32 API. It picks the 32- or 64-bit view
 * with the WOW64 access flags and closes the key before returning.
 */
#ifdef _WIN32

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "Win32Registry.h"

#include <array>

namespace korvix {

std::optional<RegistryValue> Win32Registry::Query(const std::string& subKey,
                                                  const std::string& valueName,
                                                  RegistryView view) const {
    const REGSAM access =
        KEY_READ | (view == RegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::array<BYTE, 1024> buffer{};
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    const LONG status =
        RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer.data(), &size);
    RegCloseKey(key);
    // A value larger than the buffer makes the query fail with ERROR_MORE_DATA; the size check
    // also keeps the copy below within the 1024 bytes.
    if (status != ERROR_SUCCESS || size > buffer.size()) {
        return std::nullopt;
    }
    return RegistryValue{type, std::string(reinterpret_cast<const char*>(buffer.data()), size)};
}

} // namespace korvix

#endif
