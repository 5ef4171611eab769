#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvix::Windows1252 {

// The character a byte stands for. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, as on Windows.
char32_t ToUnicode(unsigned char byte);
// The byte for a character; nothing when the code page has none.
std::optional<unsigned char> FromUnicode(char32_t c);

// ANSI bytes as UTF-8. Every byte has a character, so this never fails.
std::string ToUtf8(std::string_view ansi);

struct Encoded {
    std::string bytes;          // "?" in place of each character that has no byte
    std::u32string unencodable; // those characters in order; U+FFFD for malformed UTF-8
    bool Complete() const { return unencodable.empty(); }
};
Encoded FromUtf8(std::string_view utf8);

// Text typed into a box whose value the file keeps in this code page: the characters that have a
// byte, the others (each once, in order; U+FFFD for a lone surrogate), and the cursor (in UTF-16
// units) moved back by the units dropped before it.
struct Filtered {
    std::u16string kept;
    std::u32string refused;
    std::size_t cursor = 0;
};
Filtered FilterUtf16(std::u16string_view text, std::size_t cursor);

// Lower case within the code page's repertoire: how names of files and registry keys compare.
char32_t FoldCase(char32_t c);
// The same on ANSI bytes.
char FoldByte(char byte);

void AppendUtf8(std::string& out, char32_t c);
// The character at pos, advancing pos past it; nothing (pos past one byte) when the bytes there
// are not well-formed UTF-8.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos);
// The same for text that is mostly UTF-8 (names on disk, under Wine): a byte that is not
// well-formed UTF-8 reads as the code page's character.
char32_t NextMixed(std::string_view text, std::size_t& pos);

} // namespace korvix::Windows1252
