// The colour-triple read and the number readers must take any text without crashing, and what
// they accept must survive the tool's own formatting.
#include "IniProfile.h"
#include "ValueFormats.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace korvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto c = ValueFormats::ParseColorTriple(text)) {
        if (ValueFormats::ParseColorTriple(ValueFormats::FormatColorTriple(*c)) != c) {
            std::abort();
        }
    }
    if (const auto v = ValueFormats::ParseDecimal(text)) {
        const std::string back = ValueFormats::DecimalText(*v, 15);
        const auto again = ValueFormats::ParseDecimal(back);
        if (!again || (*v != 0 && std::abs(*again - *v) > std::abs(*v) * 1e-14)) {
            std::abort();
        }
    }
    (void)IniProfile::ParseProfileInt(text);
    (void)ValueFormats::LeadingNumber(text);
    return 0;
}
