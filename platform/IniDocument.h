#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvix {

// An INI file held as its original lines, so that a write changes one line and keeps every
// other byte (comments, blank lines, spacing, key case, line ends, a BOM) as it was.
// Lookups follow the Windows profile functions: names compared case-insensitively and trimmed,
// values trimmed and stripped of one matching pair of quotes, first section and first key win.
//
// Writes are kept beside the parsed bytes and merged when the bytes are asked for, so that many
// writes into a large file cost one copy of it, not one per write.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string bytes);

    // The value as a profile read returns it, or nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // The value trimmed but with its quotes still on: the profile functions' buffer rules need
    // to know about them.
    std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

    // Gives the key this value. Returns true when the bytes changed; a value equal to what Get
    // returns now changes nothing, and neither does a write that RejectWrite refuses.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Why this write cannot be made without breaking the file's lines (a line break in a name
    // or the value, an empty name, a key that would read as a comment or a section); nothing
    // when it can.
    static std::optional<std::string> RejectWrite(std::string_view section, std::string_view key,
                                                  std::string_view value);

    // One matching pair of quotes taken off, as a profile read does.
    static std::string_view StripQuotes(std::string_view raw);

    const std::string& Bytes() const;
    // Whether the writes so far made the bytes differ from those the document was made from.
    bool Changed() const;

    // The line end that new lines get: the file's own (its first), CRLF for a file without one.
    // Keys added after a line that has a line end take that line's.
    const std::string& LineEnd() const { return m_lineEnd; }

private:
    // A line ends where the next one begins (the last one at the end of the bytes).
    struct Line {
        std::size_t begin = 0;      // offset of the line's first byte in m_bytes
        std::size_t contentEnd = 0; // offset of its line end (or of the end of the file)
    };
    struct Section {
        std::size_t nameBegin = 0; // trimmed name in m_bytes
        std::size_t nameEnd = 0;
        std::size_t header = 0;  // index of its header line
        std::size_t lineEnd = 0; // index after its last line
    };
    // A section that a write added at the end of the file.
    struct NewSection {
        std::string name;
        std::vector<std::string> lines;
    };
    // Where a key was found: a parsed line, or a line that a write added.
    struct KeyLine {
        std::string_view name;  // as spelled in the file
        std::string_view value; // trimmed, quotes on
        std::size_t line = 0;   // parsed line, when addedTo is None
        enum class Added { None, ToSection, ToNewSection } addedTo = Added::None;
        std::size_t owner = 0; // section or new section
        std::size_t index = 0; // within its added lines
    };

    void Parse();
    std::string_view Content(std::size_t line) const;
    std::size_t EndOf(std::size_t line) const;
    std::size_t FindSection(std::string_view name) const;
    std::size_t FindNewSection(std::string_view name) const;
    std::optional<KeyLine> FindKey(std::string_view section, std::string_view key) const;
    std::size_t InsertionLine(std::size_t section) const;
    void Render() const;

    std::string m_bytes;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::string m_lineEnd = "\r\n";

    // Writes over the parsed bytes.
    std::map<std::size_t, std::string> m_replaced;               // line -> new content
    std::map<std::size_t, std::vector<std::string>> m_addedKeys; // section -> new key lines
    std::vector<NewSection> m_newSections;
    mutable std::string m_rendered;
    mutable bool m_renderedValid = false;
};

} // namespace korvix
