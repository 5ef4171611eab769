#include "WineRegistry.h"

#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace korvix {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kWow64Key = "software\\wow6432node";

// Software\Wow6432Node or a key below it (folded).
bool IsWow64Path(std::string_view path) {
    return path.starts_with(kWow64Key) &&
           (path.size() == kWow64Key.size() || path[kWow64Key.size()] == '\\');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void SkipSpaces(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && IsSpace(line[pos])) {
        ++pos;
    }
}

class Lines {
public:
    explicit Lines(std::string_view text, std::size_t from = 0) : m_text(text), m_pos(from) {}
    std::size_t Position() const { return m_pos; }
    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size()) {
            return false;
        }
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) {
            end = m_text.size();
        }
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        m_pos = end + 1;
        return true;
    }
    // The next line that is not blank, without its leading blanks; at is where that text starts.
    bool NextContent(std::string_view& line, std::size_t& at) {
        for (std::size_t start = m_pos; Next(line); start = m_pos) {
            std::size_t pos = 0;
            SkipSpaces(line, pos);
            if (pos < line.size()) {
                line.remove_prefix(pos);
                at = start + pos;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view m_text;
    std::size_t m_pos;
};

// An escaped string up to the unescaped end character: "\\", "\"", C escapes, "\x" with one to
// four hex digits (a UTF-16 code unit) and octal escapes. Other bytes are UTF-8. Nothing when
// the end character is missing.
std::optional<std::u16string> ParseEscaped(std::string_view line, std::size_t& pos, char end) {
    std::u16string units;
    while (pos < line.size() && line[pos] != end) {
        const char c = line[pos];
        if (c != '\\') {
            const std::size_t start = pos;
            const std::optional<char32_t> cp = Windows1252::NextUtf8(line, pos);
            const char32_t value = cp ? *cp : static_cast<unsigned char>(line[start]);
            if (value > 0xFFFF) {
                units.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(value));
            }
            continue;
        }
        ++pos;
        if (pos >= line.size()) {
            break;
        }
        const char e = line[pos++];
        switch (e) {
        case 'a':
            units.push_back(u'\a');
            break;
        case 'b':
            units.push_back(u'\b');
            break;
        case 'e':
            units.push_back(0x1B);
            break;
        case 'f':
            units.push_back(u'\f');
            break;
        case 'n':
            units.push_back(u'\n');
            break;
        case 'r':
            units.push_back(u'\r');
            break;
        case 't':
            units.push_back(u'\t');
            break;
        case 'v':
            units.push_back(u'\v');
            break;
        case 'x': {
            if (pos >= line.size() || HexDigit(line[pos]) < 0) {
                units.push_back(u'x');
                break;
            }
            unsigned value = 0;
            for (int i = 0; i < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++i) {
                value = value * 16 + static_cast<unsigned>(HexDigit(line[pos++]));
            }
            units.push_back(static_cast<char16_t>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                for (int i = 0; i < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++i) {
                    value = value * 8 + static_cast<unsigned>(line[pos++] - '0');
                }
                units.push_back(static_cast<char16_t>(value));
            } else {
                units.push_back(static_cast<unsigned char>(e)); // "\\", "\"", "\]" and the like
            }
            break;
        }
    }
    if (pos >= line.size()) {
        return std::nullopt;
    }
    ++pos; // the end character
    return units;
}

std::string FoldUnits(std::u16string_view units) {
    std::string folded;
    folded.reserve(units.size());
    for (char16_t unit : units) {
        Windows1252::AppendUtf8(folded, Windows1252::FoldCase(unit));
    }
    return folded;
}

// The folded name of a header "[name]"; nothing when it is malformed.
std::optional<std::string> FoldedHeader(std::string_view line) {
    std::size_t at = 1;
    if (const auto name = ParseEscaped(line, at, ']')) {
        return FoldUnits(*name);
    }
    return std::nullopt;
}

// For each byte of a plain name (ASCII whose only escape is the doubled backslash, as nearly
// every key name is): itself folded, or 0 for a byte that needs a closer look (the closing
// bracket, a backslash) or that no plain name holds.
constexpr std::array<char, 256> kPlainFolded = [] {
    std::array<char, 256> table{};
    for (int c = 1; c < 0x80; ++c) {
        table[std::size_t(c)] = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    table[std::size_t(']')] = table[std::size_t('\\')] = 0;
    table[std::size_t('\n')] = table[std::size_t('\r')] = 0;
    return table;
}();

// The text of the header "[name]" of a plain name that folds to a path: the path with each
// backslash doubled, then the closing bracket; empty when no plain name folds to it. For each
// eight bytes of it, where the character they end in starts, in the text and in the path.
struct PlainHeader {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> blockStarts;
};

PlainHeader PlainHeaderOf(std::string_view folded) {
    PlainHeader plain;
    for (const char c : folded) {
        if (c == '\\') {
            plain.text += "\\\\";
        } else if (c != 0 && kPlainFolded[static_cast<unsigned char>(c)] == c) {
            plain.text += c;
        } else {
            return {};
        }
    }
    plain.text += ']';
    std::size_t i = 0;
    std::size_t j = 0;
    for (std::size_t k = 0; k <= plain.text.size(); k += 8) {
        while (i < k) {
            i += plain.text[i] == '\\' ? 2 : 1;
            ++j;
        }
        // Blocks that end between the two bytes of a doubled backslash start the walk at it.
        plain.blockStarts.emplace_back(i > k ? i - 2 : i, i > k ? j - 1 : j);
    }
    return plain;
}

// How many bytes from the start of the name equal the plain header text, ignoring ASCII case,
// compared eight at a time: a block that holds a difference is left to the byte walk.
std::size_t PlainBlocksEqual(std::string_view name, std::string_view plain) {
    constexpr std::uint64_t kHigh = 0x8080808080808080U;
    std::size_t k = 0;
    for (; k + 8 <= plain.size() && k + 8 <= name.size(); k += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, name.data() + k, 8);
        std::memcpy(&b, plain.data() + k, 8);
        if (a == b) {
            continue;
        }
        if ((a & kHigh) != 0) {
            break;
        }
        // 0x80 in each byte from 'A' to 'Z' (no byte carries into the next below 0x80).
        const std::uint64_t upper = (a + 0x3F3F3F3F3F3F3F3FU) & ~(a + 0x2525252525252525U) & kHigh;
        if ((a | (upper >> 2)) != b) {
            break;
        }
    }
    return k;
}

// Whether the header "[name]" that starts the text names the key whose folded path is given;
// plain is that path's PlainHeaderOf. A plain name is left at its first difference, which is
// where the general decoder's result would differ too.
bool HeaderNames(std::string_view text, std::string_view folded, const PlainHeader& plain) {
    // Nearly every name of a file starts as the names around it do: the blocks that equal the
    // plain text are passed over whole, and the walk starts at the character they end in.
    std::size_t i = 0;
    std::size_t j = 0;
    if (!plain.text.empty()) {
        const std::size_t equal = PlainBlocksEqual(text.substr(1), plain.text);
        if (equal == plain.text.size()) {
            return true;
        }
        std::tie(i, j) = plain.blockStarts[equal / 8];
    }
    for (i += 1; i < text.size(); ++i) {
        char c = kPlainFolded[static_cast<unsigned char>(text[i])];
        if (c == 0) {
            if (text[i] == ']') {
                return j == folded.size();
            }
            if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != '\\') {
                break; // not a plain name
            }
            c = '\\';
            ++i;
        }
        if (j >= folded.size() || folded[j] != c) {
            return false;
        }
        ++j;
    }
    std::string_view line;
    Lines(text).Next(line);
    return FoldedHeader(line) == folded;
}

// The lookup form of an ANSI name: the part before any zero character, as the system functions
// see it, folded.
std::string FoldAnsi(const std::string& ansi) {
    std::string folded;
    folded.reserve(ansi.size());
    for (char c : std::string_view(ansi.c_str())) {
        Windows1252::AppendUtf8(
            folded, Windows1252::FoldCase(Windows1252::ToUnicode(static_cast<unsigned char>(c))));
    }
    return folded;
}

// What RegQueryValueExA makes of UTF-16 text: one ANSI byte for each code unit.
std::string UnitsToAnsi(std::u16string_view units) {
    std::string ansi;
    ansi.reserve(units.size());
    for (char16_t unit : units) {
        ansi.push_back(static_cast<char>(Windows1252::FromUnicode(unit).value_or('?')));
    }
    return ansi;
}

bool IsTextType(std::uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Comma-separated hex bytes; a backslash at the end of a line continues on the next.
bool ParseHexBytes(std::string_view line, std::size_t pos, Lines& lines, std::string& bytes) {
    for (;;) {
        SkipSpaces(line, pos);
        if (pos >= line.size()) {
            return true;
        }
        if (line[pos] == '\\') {
            if (!lines.Next(line)) {
                return false;
            }
            pos = 0;
            continue;
        }
        int value = HexDigit(line[pos]);
        if (value < 0) {
            return false;
        }
        ++pos;
        if (pos < line.size() && HexDigit(line[pos]) >= 0) {
            value = value * 16 + HexDigit(line[pos++]);
        }
        bytes.push_back(static_cast<char>(value));
        SkipSpaces(line, pos);
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
        }
    }
}

// One value line; nothing when it is malformed.
std::optional<std::pair<std::string, RegistryValue>> ParseValue(std::string_view line,
                                                                Lines& lines) {
    std::size_t pos = 1;
    std::string name;
    if (line[0] == '"') {
        const std::optional<std::u16string> units = ParseEscaped(line, pos, '"');
        if (!units) {
            return std::nullopt;
        }
        name = FoldUnits(*units);
    }
    SkipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    ++pos;
    SkipSpaces(line, pos);
    const std::string_view data = line.substr(pos);

    RegistryValue value;
    std::size_t textStart = 0;
    if (data.starts_with("\"")) {
        value.type = kRegSz;
        textStart = 1;
    } else if (data.starts_with("str:\"")) {
        value.type = kRegSz;
        textStart = 5;
    } else if (data.starts_with("str(2):\"")) {
        value.type = kRegExpandSz;
        textStart = 8;
    } else if (data.starts_with("str(7):\"")) {
        value.type = kRegMultiSz;
        textStart = 8;
    }
    if (textStart != 0) {
        std::size_t at = pos + textStart;
        std::optional<std::u16string> units = ParseEscaped(line, at, '"');
        if (!units) {
            return std::nullopt;
        }
        units->push_back(0); // the file leaves out the terminator that the value holds
        value.data = UnitsToAnsi(*units);
        return std::pair{std::move(name), std::move(value)};
    }

    if (data.starts_with("dword:")) {
        std::uint32_t number = 0;
        for (std::size_t i = 6; i < data.size() && HexDigit(data[i]) >= 0; ++i) {
            number = number * 16 + static_cast<std::uint32_t>(HexDigit(data[i]));
        }
        value.type = kRegDword;
        for (int i = 0; i < 4; ++i) {
            value.data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
        }
        return std::pair{std::move(name), std::move(value)};
    }

    std::size_t bytesStart = 0;
    if (data.starts_with("hex:")) {
        value.type = kRegBinary;
        bytesStart = 4;
    } else if (data.starts_with("hex(")) {
        std::size_t i = 4;
        std::uint32_t type = 0;
        while (i < data.size() && HexDigit(data[i]) >= 0) {
            type = type * 16 + static_cast<std::uint32_t>(HexDigit(data[i++]));
        }
        if (i == 4 || data.substr(i, 2) != "):") {
            return std::nullopt;
        }
        value.type = type;
        bytesStart = i + 2;
    } else {
        return std::nullopt;
    }
    std::string bytes;
    if (!ParseHexBytes(line, pos + bytesStart, lines, bytes)) {
        return std::nullopt;
    }
    if (IsTextType(value.type)) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        value.data = UnitsToAnsi(units);
    } else {
        value.data = std::move(bytes);
    }
    return std::pair{std::move(name), std::move(value)};
}

} // namespace

WineRegistry::WineRegistry(const std::string& prefix) {
    if (prefix.empty()) {
        return;
    }
    m_prefix = prefix;
    m_path = prefix + "/system.reg";
    Reread();
}

bool WineRegistry::Reread() const {
    m_snapshot = FileSnapshot::Read(m_path);
    m_index = m_snapshot ? IndexOf(m_snapshot->Bytes()) : KeyIndex{};
    if (m_snapshot) {
        m_index.stamp = m_snapshot->Stamp();
    }
    m_read.clear();
    return m_snapshot.has_value();
}

WineRegistry WineRegistry::FromText(std::string_view text) {
    WineRegistry registry;
    registry.m_text = std::string(text);
    registry.m_index = IndexOf(registry.m_text);
    return registry;
}

// A real prefix's file holds tens of thousands of keys and we query a handful, so only where
// the key headers stand is noted here; a key is looked for, and its values read, when it is
// first queried.
WineRegistry::KeyIndex WineRegistry::IndexOf(std::string_view text) {
    KeyIndex index;
    Lines lines(text);
    std::string_view line;
    if (!lines.Next(line) || line != kHeader) {
        return index;
    }
    std::optional<bool> declared64Bit;
    std::size_t at = 0;
    while (lines.NextContent(line, at)) {
        if (line[0] == '[') {
            index.headers.push_back(at);
            break;
        }
        if (line == "#arch=win64") {
            // Options of a key (#time, #class, #link) do not concern us; the prefix's own do.
            declared64Bit = true;
        } else if (line == "#arch=win32") {
            declared64Bit = false;
        }
    }
    // Past the first header only the headers matter, and a file of tens of thousands of keys
    // holds a few hundred thousand lines: look for the brackets, and keep those with nothing but
    // blanks before them on their line.
    for (std::size_t open = index.headers.empty() ? std::string_view::npos : text.find('[', at + 1);
         open != std::string_view::npos; open = text.find('[', open + 1)) {
        std::size_t before = open;
        while (before > 0 && text[before - 1] != '\n' && IsSpace(text[before - 1])) {
            --before;
        }
        if (before == 0 || text[before - 1] == '\n') {
            index.headers.push_back(open);
        }
    }

    // Files of older Wine versions do not declare the architecture.
    if (declared64Bit) {
        index.is64Bit = *declared64Bit;
        return index;
    }
    for (const std::size_t header : index.headers) {
        Lines(text.substr(header)).Next(line);
        if (const auto path = FoldedHeader(line); path && IsWow64Path(*path)) {
            index.is64Bit = true;
            break;
        }
    }
    return index;
}

// The value lines below each header of the key, up to the next header.
const WineRegistry::Values& WineRegistry::ValuesOf(std::string_view text,
                                                   const std::string& folded) const {
    if (const auto known = m_read.find(folded); known != m_read.end()) {
        return known->second;
    }
    Values& values = m_read[folded];
    std::string_view line;
    // Every header is compared, in file order so that a key written twice has its later values
    // win. A plain name is left at its first difference, a few bytes in, which costs less than
    // hashing every name of the file when a handful are asked for.
    const PlainHeader plain = PlainHeaderOf(folded);
    for (const std::size_t header : m_index.headers) {
        if (!HeaderNames(text.substr(header), folded, plain)) {
            continue;
        }
        Lines lines(text, header);
        lines.Next(line);
        std::size_t at = 0;
        while (lines.NextContent(line, at)) {
            if (line[0] == '[') {
                break;
            }
            if (line[0] == '@' || line[0] == '"') {
                if (auto value = ParseValue(line, lines)) {
                    values[std::move(value->first)] = std::move(value->second);
                }
            }
        }
    }
    return values;
}

std::optional<RegistryValue> WineRegistry::Query(const std::string& subKey,
                                                 const std::string& valueName,
                                                 RegistryView view) const {
    // The file is read again, and indexed again, when it has changed. Never mapped: a mapping
    // kills the process (SIGBUS) when Wine shrinks the file under it.
    if (!m_path.empty()) {
        const auto stamp = StampOf(m_path);
        if (!stamp || (*stamp != m_index.stamp && !Reread())) {
            return std::nullopt;
        }
    }
    const std::string_view text = m_snapshot ? m_snapshot->Bytes() : std::string_view(m_text);

    std::string path = FoldAnsi(subKey);
    if (view == RegistryView::Bits32 && m_index.is64Bit) {
        const bool underSoftware = path == "software" || path.starts_with("software\\");
        if (underSoftware && !IsWow64Path(path)) {
            path = std::string(kWow64Key) + path.substr(8);
        }
    }
    const Values& values = ValuesOf(text, path);
    const auto value = values.find(FoldAnsi(valueName));
    if (value == values.end()) {
        return std::nullopt;
    }
    return value->second;
}

} // namespace korvix
