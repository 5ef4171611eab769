/*
 * Converts between the Windows-1252 code page and Unicode, UTF-8 and UTF-16. Single bytes map
 * through a table for 0x80..0x9F and to themselves elsewhere. The string converters build on
 * NextUtf8 and AppendUtf8. FoldCase gives the case-insensitive comparison, and FoldByte applies it
 * to raw bytes. FilterUtf16 runs typed text through FromUnicode so that only what the code page
 * can hold is kept.
 */
#include "Windows1252.h"

#include <algorithm>
#include <array>

namespace korvix::Windows1252 {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

char32_t ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> FromUnicode(char32_t c) {
    // ASCII and 0xA0..0xFF are their own bytes; every other code point, including one in
    // 0x80..0x9F, gets a byte only when the table lists it.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string ToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        AppendUtf8(out, ToUnicode(static_cast<unsigned char>(ch)));
    }
    return out;
}

Encoded FromUtf8(std::string_view utf8) {
    Encoded result;
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        // Both malformed UTF-8 and characters outside the code page become '?'; malformed input is
        // recorded as U+FFFD. NextUtf8 always advances pos by at least one byte, so the loop ends.
        const std::optional<unsigned char> b = c ? FromUnicode(*c) : std::nullopt;
        if (b) {
            result.bytes.push_back(static_cast<char>(*b));
        } else {
            result.bytes.push_back('?');
            result.unencodable.push_back(c ? *c : U'\uFFFD');
        }
    }
    return result;
}

char32_t FoldCase(char32_t c) {
    // A-Z and the Latin-1 capitals U+00C0..U+00DE sit 0x20 below their lower case; U+00D7 is the
    // multiplication sign, which has no case.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    switch (c) {
    case 0x0152: // OE ligature
    case 0x0160: // S caron
    case 0x017D: // Z caron
        // Each lower-case form is the next code point and is itself in the table, so FoldByte can
        // turn it back into a byte.
        return c + 1;
    case 0x0178: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

char FoldByte(char byte) {
    const char32_t folded = FoldCase(ToUnicode(static_cast<unsigned char>(byte)));
    // A folded character with no byte leaves the byte unchanged.
    return static_cast<char>(FromUnicode(folded).value_or(static_cast<unsigned char>(byte)));
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A truncated sequence at the end consumes only its lead byte, so the bytes after it are read
    // again on their own.
    if (pos + length > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(b)) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC gives ((2<<6)|2)<<6 | 0x2C = U+20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return c;
}

char32_t NextMixed(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    if (const std::optional<char32_t> c = NextUtf8(text, pos)) {
        return *c;
    }
    // Exactly one byte is taken whenever the bytes are not UTF-8.
    pos = start + 1;
    return ToUnicode(static_cast<unsigned char>(text[start]));
}

Filtered FilterUtf16(std::u16string_view text, std::size_t cursor) {
    Filtered out;
    out.cursor = cursor;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        std::size_t length = 1;
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high and low surrogate pair combines into one character and is kept or dropped as
            // two units.
            c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            length = 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (FromUnicode(c)) {
            out.kept.append(text.substr(i, length));
        } else {
            if (out.refused.find(c) == std::u32string::npos) {
                out.refused += c;
            }
            if (i < cursor) {
                // The min handles a pair that straddles the cursor, since only the units before it
                // move the cursor back: cursor 1 inside a dropped pair at 0 becomes 0.
                out.cursor -= std::min(length, cursor - i);
            }
        }
        i += length;
    }
    return out;
}

} // namespace korvix::Windows1252
