/*
 * Reads one registry value through a RegistryReader and turns it into text. FindRegValue tries the
 * 32-bit view, then the 64-bit one, and keeps the first value that fits the buffer. ReadRegValue
 * formats that value, and QueryRegValue chains the two.
 */
#include "RegFunctions.h"

#include <cstddef>

namespace korvix::RegFunctions {

namespace {

constexpr std::size_t kBufferSize = 1024;

} // namespace

std::optional<RegistryValue> FindRegValue(const RegistryReader& registry, const std::string& subKey,
                                          const std::string& valueName) {
    // The host may be a 32-bit program; its keys then live in the 32-bit view.
    for (const RegistryView view : {RegistryView::Bits32, RegistryView::Bits64}) {
        std::optional<RegistryValue> value = registry.Query(subKey, valueName, view);
        // A value longer than the buffer is passed over as though absent, so the 64-bit view is
        // still tried after an oversized 32-bit one.
        if (value && value->data.size() <= kBufferSize) {
            return value;
        }
    }
    return std::nullopt;
}

void ReadRegValue(const RegistryValue& value, std::string& result) {
    std::string data = value.data;
    // The terminator of a text; the rule holds for every type.
    if (!data.empty() && data.back() == '\0') {
        data.pop_back();
    }
    if (value.type == kRegSz) {
        result = data;
    } else if (value.type == kRegDword) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text = "&h";
        // Bytes are read last to first, so the most significant byte of little-endian data comes
        // first: bytes 78 56 34 12 give "&h12345678".
        for (auto it = data.rbegin(); it != data.rend(); ++it) {
            const auto byte = static_cast<unsigned char>(*it);
            text.push_back(kDigits[byte >> 4]);
            text.push_back(kDigits[byte & 0x0F]);
        }
        result = text;
    }
}

bool QueryRegValue(const RegistryReader& registry, const std::string& subKey,
                   const std::string& valueName, std::string& result) {
    const std::optional<RegistryValue> value = FindRegValue(registry, subKey, valueName);
    if (!value) {
        return false;
    }
    ReadRegValue(*value, result);
    return true;
}

} // namespace korvix::RegFunctions
