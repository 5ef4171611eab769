#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvix {

// An INI file held as its original bytes, so that a write changes one line and keeps every
// other byte (comments, blank lines, spacing, key case, line ends, a BOM) as it was.
// Lookups follow the Windows profile functions: names compared case-insensitively and trimmed,
// values trimmed and stripped of one matching pair of quotes, first section and first key win.
//
// Writes are kept beside the parsed bytes and merged only when the bytes are asked for, so that
// many writes into a large file cost one pass over it, not one each.
//
// A file in UTF-16 (either byte order, with its BOM) is held as ANSI text for lookups and writes,
// as the ANSI profile functions see it ("?" for a character the code page lacks), and written
// back in UTF-16: each line no write touched keeps its original bytes, characters outside the
// code page included.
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
    // returns now changes nothing, and neither does a write that RejectWrite or RejectWrites
    // refuses.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Why this write cannot be made without breaking the file's lines (a line break in a name
    // or the value, an empty name, a key that would read as a comment or a section); nothing
    // when it can.
    static std::optional<std::string> RejectWrite(std::string_view section, std::string_view key,
                                                  std::string_view value);
    // Why no write at all can be made into this file: it starts with a UTF-16 byte-order mark
    // but holds an odd number of bytes, so it is read as bytes, and a write that made its length
    // even would make it read as UTF-16, as other text. Nothing when writes can be made.
    std::optional<std::string> RejectWrites() const;

    // Whether the bytes start with a UTF-32 byte-order mark: text that the profile functions
    // cannot read as either encoding they know.
    static bool IsUtf32(std::string_view bytes);

    // One matching pair of quotes taken off, as a profile read does.
    static std::string_view StripQuotes(std::string_view raw);

    // The file's bytes, in its own encoding.
    const std::string& Bytes() const;
    // The same bytes as consecutive pieces that point into the document (valid until the next
    // Set or Pieces), so that a large file can be written out without first being copied whole.
    std::vector<std::string_view> Pieces() const;
    // The same bytes in a string of their own, built once from the pieces.
    std::string Render() const;
    // Makes the bytes with every write so far the document's own, as if it had just been made
    // from them, within its own memory where that has room: a large file is never held twice.
    void Settle();
    // The bytes the document was made from, in the file's encoding, whatever the writes since.
    std::string_view Original() const;
    // Whether the writes so far made the bytes differ from those the document was made from.
    bool Changed() const;

    // Every section name of the bytes the document was made from (or last settled), as the
    // profile functions tell names apart, each as a hash, in the order of the file: enough to
    // tell whether another version of the file lost a section of this one, without a walk over
    // its lines. Worked out once for each parse.
    const std::vector<std::uint64_t>& SectionHashes() const;
    // Whether every hash of `wanted` is among `have` (two SectionHashes lists). A file keeps its
    // sections in order, so this is mostly one walk over both; only sections that moved cost a
    // sort.
    static bool HasEverySection(const std::vector<std::uint64_t>& have,
                                const std::vector<std::uint64_t>& wanted);
    // Reads the bytes that Pieces gives (every write so far in) as a load reads them, and says
    // what differs from what this document answers: a key of these that reads otherwise or not
    // at all, or a section of the original bytes that is gone. Nothing when all reads back.
    // Without a copy of the file, and reading byte by byte only the lines around the writes: the
    // rest are the document's own lines, as its parse found them.
    std::optional<std::string>
    ReadsBack(const std::vector<std::pair<std::string, std::string>>& keys) const;
    // Whether those bytes end with a line break, or are empty: a file cut off mid-line does not.
    bool EndsWithLineBreak() const;

private:
    // A line as offsets into m_bytes.
    struct Line {
        std::size_t begin = 0;      // its first byte
        std::size_t contentEnd = 0; // its line end (or the end of the bytes)
        std::size_t end = 0;        // after its line end
    };
    // Only the sections are indexed. Their lines are walked when a lookup needs them, so a large
    // file costs one pass and no memory per line.
    struct Section {
        std::size_t nameBegin = 0; // trimmed name in m_bytes
        std::size_t nameEnd = 0;
        std::size_t header = 0; // offset of its header line
        std::size_t body = 0;   // offset after the header line
        std::size_t end = 0;    // offset of the next header line, or the end of the bytes
    };
    // A key line of a section.
    struct Key {
        std::size_t line = 0; // offset of the line
        std::size_t nameBegin = 0;
        std::size_t nameSize = 0;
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
        std::size_t line = 0;   // offset of the parsed line, when addedTo is None
        enum class Added { None, ToSection, ToNewSection } addedTo = Added::None;
        std::size_t owner = 0; // section or new section
        std::size_t index = 0; // within its added lines
    };

    enum class Encoding { Ansi, Utf16LE, Utf16BE };

    void Decode(std::string source);
    std::string Encode(std::string_view ansi) const;
    std::vector<std::string_view> AnsiPieces() const;
    void Parse() const;
    Line LineAt(std::size_t begin) const;
    std::string_view Content(const Line& line) const;
    std::size_t FindSection(std::string_view name) const;
    std::size_t FindNewSection(std::string_view name) const;
    std::optional<KeyLine> FindKey(std::string_view section, std::string_view key) const;
    const std::vector<Key>& KeysOf(std::size_t section) const;
    Line InsertionLine(std::size_t section) const;

    std::string m_bytes; // ANSI text
    // Parsed from m_bytes at the first lookup after they change (a save's new bytes are parsed
    // only if another lookup comes).
    mutable std::vector<Section> m_sections;
    mutable bool m_parsed = false;
    // The sections looked up so far, found or not: a load and a save ask for the same few names
    // over and over, and a large file has many sections to search.
    mutable std::vector<std::pair<std::string, std::size_t>> m_foundSections;
    // The key lines of each section looked up in, made at its first lookup: a load and a save
    // look up each of its keys, and would otherwise parse every line of it each time. A write
    // keeps a line's key.
    mutable std::map<std::size_t, std::vector<Key>> m_keys;
    // SectionHashes of m_bytes.
    mutable std::vector<std::uint64_t> m_sectionHashes;
    mutable bool m_sectionHashesValid = false;
    // How many writes changed the document, and the section list of the bytes with the writes
    // in as ReadsBack read them after that many: Settle takes it over for those bytes.
    std::size_t m_writes = 0;
    mutable std::vector<std::uint64_t> m_checkedSections;
    mutable std::optional<std::size_t> m_checkedAt;
    // A UTF-16 file as read, and where in it each byte of m_bytes came from (one more entry
    // for the end).
    Encoding m_encoding = Encoding::Ansi;
    bool m_damagedUtf16 = false;
    std::string m_source;
    std::vector<std::size_t> m_sourceAt;
    mutable std::deque<std::string> m_encoded; // new lines in UTF-16, for Pieces
    mutable std::string m_lineEnd = "\r\n";

    // Writes over the parsed bytes.
    std::map<std::size_t, std::string> m_replaced;               // line offset -> new content
    std::map<std::size_t, std::vector<std::string>> m_addedKeys; // section -> new key lines
    std::vector<NewSection> m_newSections;
    mutable std::string m_rendered;
    mutable bool m_renderedValid = false;
};

} // namespace korvix
