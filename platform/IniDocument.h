#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvix {

// An INI file held as its original lines, so that a write changes one line and keeps every
// other byte (comments, blank lines, spacing, key case, line ends, a BOM) as it was.
// Lookups follow the Windows profile functions: names compared case-insensitively and trimmed,
// values trimmed and stripped of one matching pair of quotes, first section and first key win.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string bytes);

    // The value as a profile read returns it, or nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Gives the key this value. Returns true when the bytes changed; a value equal to what Get
    // returns now changes nothing.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    const std::string& Bytes() const { return m_bytes; }

private:
    struct Line {
        std::size_t begin = 0;     // offset of the line's first byte in m_bytes
        std::size_t contentEnd = 0; // offset of its line end (or of the end of the file)
        std::size_t end = 0;        // offset after its line end
    };
    void Parse();

    std::string m_bytes;
    std::vector<Line> m_lines;
};

} // namespace korvix
