#include "IniDocument.h"

#include "Windows1252.h"

#include <algorithm>
#include <cstring>

namespace korvix {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The blanks the profile functions trim: white space and the old end-of-file mark (Ctrl-Z).
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare without regard to ASCII case only: the real functions do not fold accented
// letters either.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A header runs from '[' to the last ']' of the line; text after that is ignored. A '[' line
// without ']' is no header.
std::optional<std::string_view> HeaderName(std::string_view content) {
    content = Trim(content);
    if (content.empty() || content.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = content.rfind(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(content.substr(1, close - 1));
}

struct KeyValue {
    std::string_view name;
    std::string_view value;
};

// Comments (';' as the first non-blank character) and lines without '=' hold no key.
std::optional<KeyValue> ParseKeyLine(std::string_view content) {
    content = Trim(content);
    if (content.empty() || content.front() == ';') {
        return std::nullopt;
    }
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyValue{Trim(content.substr(0, eq)), Trim(content.substr(eq + 1))};
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Where the first CR or LF of the size bytes at from lies, or size. memchr looks in short
// windows, so that in a file whose lines end in CR alone no search runs on to the file's end.
std::size_t LineBreakIn(const char* from, std::size_t size) {
    constexpr std::size_t kWindow = 256;
    for (std::size_t at = 0; at < size; at += kWindow) {
        const char* window = from + at;
        const std::size_t n = std::min(kWindow, size - at);
        const auto* lf = static_cast<const char*>(std::memchr(window, '\n', n));
        const auto upTo = lf ? static_cast<std::size_t>(lf - window) : n;
        if (const auto* cr = static_cast<const char*>(std::memchr(window, '\r', upTo))) {
            return at + static_cast<std::size_t>(cr - window);
        }
        if (lf) {
            return at + upTo;
        }
    }
    return size;
}

// Eight characters folded as Lower folds them: 0x20 added to each byte from 'A' to 'Z'.
std::uint64_t LowerEight(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low = x & ~kHigh; // each byte below 0x80, so the sums stay in their byte
    const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = fromA & ~pastZ & ~x & kHigh;
    return x | (upper >> 2);
}

// A hash of a name folded as SameName compares, eight characters at a step: a large file has
// tens of thousands of section names to hash.
std::uint64_t HashName(std::string_view name) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = (name.size() + 1) * kMultiplier;
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ LowerEight(word)) * kMultiplier;
        h ^= h >> 29;
    };
    const auto load = [&name](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + at, sizeof word);
        return word;
    };
    if (name.size() >= 8) {
        for (std::size_t i = 0; i + 8 < name.size(); i += 8) {
            mix(load(i));
        }
        mix(load(name.size() - 8)); // the last eight, overlapping the word before
    } else {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            word |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
        }
        mix(word);
    }
    return h;
}

} // namespace

IniDocument::IniDocument(std::string bytes) {
    const std::string_view b(bytes);
    // An odd number of bytes is no UTF-16 text; such a file is kept as bytes, as any other.
    const bool utf16Mark = b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF");
    if (utf16Mark && b.size() % 2 == 0) {
        Decode(std::move(bytes));
    } else {
        m_damagedUtf16 = utf16Mark;
        m_bytes = std::move(bytes);
    }
    Parse();
}

// As the profile functions' ANSI side sees the text: a character the code page has becomes its
// byte, any other "?" (a surrogate pair, and a stray surrogate, one "?" each).
void IniDocument::Decode(std::string source) {
    m_encoding = source[0] == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
    m_source = std::move(source);
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto lo = static_cast<unsigned char>(m_source[at]);
        const auto hi = static_cast<unsigned char>(m_source[at + 1]);
        return m_encoding == Encoding::Utf16LE ? char32_t(lo | hi << 8) : char32_t(hi | lo << 8);
    };
    const std::size_t size = m_source.size();
    m_bytes.reserve(size / 2);
    m_sourceAt.reserve(size / 2 + 1);
    std::size_t pos = 2;
    while (pos + 1 < size) {
        const char32_t c = unit(pos);
        std::size_t length = 2;
        if (c >= 0xD800 && c < 0xDC00 && pos + 3 < size && unit(pos + 2) >= 0xDC00 &&
            unit(pos + 2) < 0xE000) {
            length = 4;
        }
        const bool surrogate = c >= 0xD800 && c < 0xE000;
        const auto byte = surrogate ? std::nullopt : Windows1252::FromUnicode(c);
        m_sourceAt.push_back(pos);
        m_bytes.push_back(byte ? static_cast<char>(*byte) : '?');
        pos += length;
    }
    m_sourceAt.push_back(size);
}

std::string IniDocument::Encode(std::string_view ansi) const {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (const char byte : ansi) {
        const char32_t c = Windows1252::ToUnicode(static_cast<unsigned char>(byte));
        const char lo = static_cast<char>(c & 0xFF);
        const char hi = static_cast<char>(c >> 8);
        if (m_encoding == Encoding::Utf16LE) {
            out.append({lo, hi});
        } else {
            out.append({hi, lo});
        }
    }
    return out;
}

// Only lines whose first non-blank character is '[' can start a section, so the pass jumps from
// one '[' to the next instead of walking every line.
void IniDocument::Parse() const {
    m_sections.clear();
    m_foundSections.clear();
    m_keys.clear();
    m_parsed = true;
    // The names' hashes while their lines are in the cache: hashed later, each costs a trip to
    // memory in a large file.
    const bool hashing = !m_sectionHashesValid;
    if (hashing) {
        m_sectionHashes.clear();
    }
    const char* data = m_bytes.data();
    const std::size_t size = m_bytes.size();
    const std::size_t start = std::string_view(m_bytes).starts_with(kBom) ? kBom.size() : 0;

    if (const std::size_t first = m_bytes.find_first_of("\r\n", start);
        first != std::string::npos) {
        const bool crlf = data[first] == '\r' && first + 1 < size && data[first + 1] == '\n';
        m_lineEnd.assign(data + first, crlf ? 2 : 1);
    }

    std::size_t pos = start;
    while (pos < size) {
        const void* hit = std::memchr(data + pos, '[', size - pos);
        if (!hit) {
            break;
        }
        const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        std::size_t lineBegin = bracket;
        while (lineBegin > start && IsBlank(data[lineBegin - 1])) {
            --lineBegin;
        }
        if (lineBegin > start && data[lineBegin - 1] != '\r' && data[lineBegin - 1] != '\n') {
            pos = bracket + 1; // a '[' inside a line
            continue;
        }
        const Line line = LineAt(lineBegin);
        const auto name =
            HeaderName(std::string_view(data + line.begin, line.contentEnd - line.begin));
        if (name) {
            if (!m_sections.empty()) {
                m_sections.back().end = line.begin;
            }
            Section section;
            section.nameBegin = static_cast<std::size_t>(name->data() - data);
            section.nameEnd = section.nameBegin + name->size();
            section.header = line.begin;
            section.body = line.end;
            m_sections.push_back(section);
            if (hashing) {
                m_sectionHashes.push_back(HashName(*name));
            }
        }
        pos = line.end;
    }
    if (!m_sections.empty()) {
        m_sections.back().end = size;
    }
    m_sectionHashesValid = true;
}

IniDocument::Line IniDocument::LineAt(std::size_t begin) const {
    const char* data = m_bytes.data();
    const std::size_t size = m_bytes.size();
    const std::size_t p = begin < size ? begin + LineBreakIn(data + begin, size - begin) : begin;
    Line line{begin, p, p};
    if (p < size) {
        line.end = p + 1;
        if (data[p] == '\r' && line.end < size && data[line.end] == '\n') {
            ++line.end;
        }
    }
    return line;
}

std::string_view IniDocument::Content(const Line& line) const {
    if (!m_replaced.empty()) {
        if (const auto it = m_replaced.find(line.begin); it != m_replaced.end()) {
            return it->second;
        }
    }
    return std::string_view(m_bytes).substr(line.begin, line.contentEnd - line.begin);
}

std::size_t IniDocument::FindSection(std::string_view name) const {
    if (!m_parsed) {
        Parse();
    }
    name = Trim(name);
    const std::string_view bytes(m_bytes);
    const auto named = [&](const Section& s) {
        return s.nameEnd - s.nameBegin == name.size() &&
               SameName(bytes.substr(s.nameBegin, s.nameEnd - s.nameBegin), name);
    };
    for (const auto& [found, index] : m_foundSections) {
        if (SameName(found, name)) {
            return index; // the sections do not change between parses
        }
    }
    std::size_t index = kNone;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (named(m_sections[i])) {
            index = i;
            break;
        }
    }
    m_foundSections.emplace_back(name, index);
    return index;
}

std::size_t IniDocument::FindNewSection(std::string_view name) const {
    name = Trim(name);
    for (std::size_t i = 0; i < m_newSections.size(); ++i) {
        if (SameName(m_newSections[i].name, name)) {
            return i;
        }
    }
    return kNone;
}

// A key added by a write is one the section did not have, so the parsed lines are searched
// first and the added ones after them.
std::optional<IniDocument::KeyLine> IniDocument::FindKey(std::string_view section,
                                                         std::string_view key) const {
    key = Trim(key);
    const auto match = [&](std::string_view content) -> std::optional<KeyLine> {
        const auto kv = ParseKeyLine(content);
        if (kv && SameName(kv->name, key)) {
            KeyLine found;
            found.name = kv->name;
            found.value = kv->value;
            return found;
        }
        return std::nullopt;
    };
    const auto matchAdded = [&](const std::vector<std::string>& lines, KeyLine::Added kind,
                                std::size_t owner) -> std::optional<KeyLine> {
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (auto found = match(lines[j])) {
                found->addedTo = kind;
                found->owner = owner;
                found->index = j;
                return found;
            }
        }
        return std::nullopt;
    };

    if (const std::size_t s = FindSection(section); s != kNone) {
        const std::string_view bytes(m_bytes);
        for (const Key& k : KeysOf(s)) {
            if (k.nameSize != key.size() || !SameName(bytes.substr(k.nameBegin, k.nameSize), key)) {
                continue;
            }
            const Line line = LineAt(k.line);
            if (auto found = match(Content(line))) {
                found->line = line.begin;
                return found;
            }
        }
        if (const auto it = m_addedKeys.find(s); it != m_addedKeys.end()) {
            return matchAdded(it->second, KeyLine::Added::ToSection, s);
        }
        return std::nullopt;
    }
    if (const std::size_t n = FindNewSection(section); n != kNone) {
        return matchAdded(m_newSections[n].lines, KeyLine::Added::ToNewSection, n);
    }
    return std::nullopt;
}

const std::vector<IniDocument::Key>& IniDocument::KeysOf(std::size_t section) const {
    const auto [it, added] = m_keys.try_emplace(section);
    if (added) {
        const Section& sec = m_sections[section];
        const std::string_view bytes(m_bytes);
        for (std::size_t pos = sec.body; pos < sec.end;) {
            const Line line = LineAt(pos);
            if (const auto kv =
                    ParseKeyLine(bytes.substr(line.begin, line.contentEnd - line.begin))) {
                it->second.push_back({line.begin,
                                      static_cast<std::size_t>(kv->name.data() - bytes.data()),
                                      kv->name.size()});
            }
            pos = line.end;
        }
    }
    return it->second;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    if (const auto found = FindKey(section, key)) {
        return std::string(StripQuotes(found->value));
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::RawValue(std::string_view section,
                                                 std::string_view key) const {
    if (const auto found = FindKey(section, key)) {
        return std::string(found->value);
    }
    return std::nullopt;
}

bool IniDocument::IsUtf32(std::string_view bytes) {
    using namespace std::string_view_literals;
    return bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv);
}

std::string_view IniDocument::StripQuotes(std::string_view raw) {
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
        raw.back() == raw.front()) {
        return raw.substr(1, raw.size() - 2);
    }
    return raw;
}

std::optional<std::string> IniDocument::RejectWrite(std::string_view section, std::string_view key,
                                                    std::string_view value) {
    // Built by appends: GCC 12 at -O3 takes "[" + a string for an overlapping copy (-Wrestrict).
    std::string where = "[";
    where.append(section).append("] ").append(key);
    if (HasLineBreak(section) || HasLineBreak(key)) {
        return "The name " + where + " holds a line break and cannot be written.";
    }
    if (HasLineBreak(value)) {
        return "The value of " + where +
               " holds a line break, which would split it into several lines of the file.";
    }
    if (Trim(section).empty()) {
        return "A key cannot be written without a section name.";
    }
    const std::string_view k = Trim(key);
    if (k.empty()) {
        return "A key without a name cannot be written into [" + std::string(section) + "].";
    }
    if (k.find('=') != std::string_view::npos) {
        return "The key name " + where + " holds '=', which would end the name early.";
    }
    if (k.front() == ';' || k.front() == '[') {
        return "The key name " + where + " starts with '" + k.front() +
               "' and would not read back as a key.";
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::RejectWrites() const {
    if (m_damagedUtf16) {
        return std::string("it starts like a UTF-16 file but holds an odd number of bytes, so it "
                           "is damaged; a write could change how all of it reads.");
    }
    return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (m_damagedUtf16 || RejectWrite(section, key, value)) {
        return false;
    }
    section = Trim(section);
    key = Trim(key);

    if (const auto found = FindKey(section, key)) {
        if (StripQuotes(found->value) == value) {
            return false;
        }
        std::string content;
        content.reserve(found->name.size() + 1 + value.size());
        content.append(found->name).append("=").append(value);
        std::string* target = nullptr;
        switch (found->addedTo) {
        case KeyLine::Added::None:
            if (Content(LineAt(found->line)) == content) {
                return false;
            }
            target = &m_replaced[found->line];
            break;
        case KeyLine::Added::ToSection:
            target = &m_addedKeys[found->owner][found->index];
            break;
        case KeyLine::Added::ToNewSection:
            target = &m_newSections[found->owner].lines[found->index];
            break;
        }
        if (*target == content) {
            return false;
        }
        *target = std::move(content);
        m_renderedValid = false;
        ++m_writes;
        return true;
    }

    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append("=").append(value);
    if (const std::size_t s = FindSection(section); s != kNone) {
        m_addedKeys[s].push_back(std::move(line));
    } else if (const std::size_t n = FindNewSection(section); n != kNone) {
        m_newSections[n].lines.push_back(std::move(line));
    } else {
        m_newSections.push_back(NewSection{std::string(section), {std::move(line)}});
    }
    m_renderedValid = false;
    ++m_writes;
    return true;
}

// New keys of a section go after its last key line, or right after its header.
IniDocument::Line IniDocument::InsertionLine(std::size_t section) const {
    const Section& sec = m_sections[section];
    Line last = LineAt(sec.header);
    for (std::size_t pos = sec.body; pos < sec.end;) {
        const Line line = LineAt(pos);
        if (ParseKeyLine(Content(line))) {
            last = line;
        }
        pos = line.end;
    }
    return last;
}

// A UTF-16 file: the pieces that come from the file are its own bytes again, the new ones are
// encoded.
std::vector<std::string_view> IniDocument::Pieces() const {
    std::vector<std::string_view> pieces = AnsiPieces();
    if (m_encoding == Encoding::Ansi) {
        return pieces;
    }
    m_encoded.clear();
    std::vector<std::string_view> out;
    out.reserve(pieces.size() + 1);
    const std::string_view source(m_source);
    out.push_back(source.substr(0, 2)); // the BOM
    const char* const begin = m_bytes.data();
    for (const std::string_view piece : pieces) {
        if (piece.empty()) {
            continue;
        }
        if (piece.data() >= begin && piece.data() + piece.size() <= begin + m_bytes.size()) {
            const auto first = static_cast<std::size_t>(piece.data() - begin);
            const std::size_t from = m_sourceAt[first];
            out.push_back(source.substr(from, m_sourceAt[first + piece.size()] - from));
        } else {
            out.push_back(m_encoded.emplace_back(Encode(piece)));
        }
    }
    return out;
}

std::vector<std::string_view> IniDocument::AnsiPieces() const {
    const std::string_view bytes(m_bytes);
    std::vector<std::string_view> out;
    if (m_replaced.empty() && m_addedKeys.empty() && m_newSections.empty()) {
        out.push_back(bytes);
        return out;
    }

    std::map<std::size_t, std::pair<Line, const std::vector<std::string>*>> insertions;
    for (const auto& [section, lines] : m_addedKeys) {
        const Line after = InsertionLine(section);
        insertions.emplace(after.begin, std::make_pair(after, &lines));
    }
    std::size_t pos = 0; // bytes before pos are in out
    auto replaced = m_replaced.begin();
    auto inserted = insertions.begin();
    while (replaced != m_replaced.end() || inserted != insertions.end()) {
        const std::size_t at = std::min(replaced != m_replaced.end() ? replaced->first : kNone,
                                        inserted != insertions.end() ? inserted->first : kNone);
        const Line line = LineAt(at);
        if (replaced != m_replaced.end() && replaced->first == at) {
            out.push_back(bytes.substr(pos, line.begin - pos));
            out.push_back(replaced->second);
            pos = line.contentEnd;
            ++replaced;
        }
        if (inserted != insertions.end() && inserted->first == at) {
            out.push_back(bytes.substr(pos, line.end - pos));
            pos = line.end;
            // New lines end as the line before them: in a file of mixed line ends, a CR of ours
            // before the LF of the next line would otherwise fuse the two into one line end.
            std::string_view lineEnd(m_lineEnd);
            if (line.end == line.contentEnd) {
                out.push_back(m_lineEnd); // the last line had none
            } else {
                lineEnd = bytes.substr(line.contentEnd, line.end - line.contentEnd);
            }
            for (const std::string& added : *inserted->second.second) {
                out.push_back(added);
                out.push_back(lineEnd);
            }
            ++inserted;
        }
    }
    out.push_back(bytes.substr(pos));

    if (!m_newSections.empty()) {
        const auto last = std::find_if(out.rbegin(), out.rend(),
                                       [](std::string_view piece) { return !piece.empty(); });
        if (last != out.rend() && last->back() != '\n' && last->back() != '\r') {
            out.push_back(m_lineEnd);
        }
        for (const NewSection& section : m_newSections) {
            out.push_back("[");
            out.push_back(section.name);
            out.push_back("]");
            out.push_back(m_lineEnd);
            for (const std::string& added : section.lines) {
                out.push_back(added);
                out.push_back(m_lineEnd);
            }
        }
    }
    return out;
}

const std::string& IniDocument::Bytes() const {
    if (m_replaced.empty() && m_addedKeys.empty() && m_newSections.empty()) {
        return m_encoding == Encoding::Ansi ? m_bytes : m_source;
    }
    if (!m_renderedValid) {
        m_rendered = Render();
        m_renderedValid = true;
    }
    return m_rendered;
}

std::string IniDocument::Render() const {
    const std::vector<std::string_view> pieces = Pieces();
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string out;
    out.reserve(size);
    for (const std::string_view piece : pieces) {
        out.append(piece);
    }
    return out;
}

void IniDocument::Settle() {
    if (m_replaced.empty() && m_addedKeys.empty() && m_newSections.empty()) {
        return;
    }
    if (m_encoding != Encoding::Ansi) {
        *this = IniDocument(Render());
        return;
    }
    // Each piece from the bytes moves to where it lies in the new bytes. Those that move towards
    // the front go first, front to back, those that move towards the end after them, back to
    // front: neither then overwrites a piece that has still to move. New text goes in last.
    // (Pieces of the bytes that are not in order, such as a line end repeated after added keys,
    // are copied out before anything moves.)
    struct Move {
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t size = 0;
        std::string_view text; // new text, when it does not come from the bytes in order
    };
    const std::vector<std::string_view> pieces = AnsiPieces();
    std::vector<Move> moves;
    moves.reserve(pieces.size());
    std::deque<std::string> copies;
    const char* const begin = m_bytes.data();
    std::size_t size = 0;
    std::size_t inOrder = 0; // bytes before this have been taken in order
    for (const std::string_view piece : pieces) {
        if (piece.empty()) {
            continue;
        }
        Move move;
        move.to = size;
        move.size = piece.size();
        const bool inBytes = piece.data() >= begin && piece.data() < begin + m_bytes.size();
        const auto from = static_cast<std::size_t>(piece.data() - begin);
        if (inBytes && from >= inOrder) {
            move.from = from;
            inOrder = from + piece.size();
        } else {
            move.text = inBytes ? std::string_view(copies.emplace_back(piece)) : piece;
        }
        moves.push_back(move);
        size += piece.size();
    }
    if (size > m_bytes.capacity()) {
        *this = IniDocument(Render());
        return;
    }
    if (size > m_bytes.size()) {
        m_bytes.resize(size); // within its capacity: the bytes stay where they are
    }
    char* const data = m_bytes.data();
    for (const Move& m : moves) {
        if (m.text.data() == nullptr && m.to < m.from) {
            std::memmove(data + m.to, data + m.from, m.size);
        }
    }
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        if (m->text.data() == nullptr && m->to > m->from) {
            std::memmove(data + m->to, data + m->from, m->size);
        }
    }
    for (const Move& m : moves) {
        if (m.text.data() != nullptr) {
            std::memcpy(data + m.to, m.text.data(), m.size);
        }
    }
    m_bytes.resize(size);

    m_replaced.clear();
    m_addedKeys.clear();
    m_newSections.clear();
    m_rendered.clear();
    m_rendered.shrink_to_fit();
    m_renderedValid = false;
    m_sections.clear();
    m_foundSections.clear();
    m_keys.clear();
    m_parsed = false;
    // The check before the save read these very bytes: its section list is theirs, and the
    // bytes need no parse until a lookup comes.
    m_sectionHashesValid = m_checkedAt == m_writes;
    if (m_sectionHashesValid) {
        m_sectionHashes = std::move(m_checkedSections);
    }
    m_checkedSections = {};
    m_checkedAt.reset();
}

std::string_view IniDocument::Original() const {
    return m_encoding == Encoding::Ansi ? std::string_view(m_bytes) : std::string_view(m_source);
}

bool IniDocument::Changed() const {
    const std::vector<std::string_view> pieces = AnsiPieces();
    std::size_t pos = 0;
    for (const std::string_view piece : pieces) {
        // A piece that is the bytes at its own place needs no compare.
        if (piece.data() != m_bytes.data() + pos &&
            std::string_view(m_bytes).substr(pos, piece.size()) != piece) {
            return true;
        }
        pos += piece.size();
    }
    return pos != m_bytes.size();
}

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// A document's pieces read as one text, without joining them: positions count from the start
// of the first piece.
class JoinedPieces {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    explicit JoinedPieces(const std::vector<std::string_view>& pieces) {
        for (const std::string_view piece : pieces) {
            if (!piece.empty()) {
                m_pieces.push_back(piece);
                m_starts.push_back(m_size);
                m_size += piece.size();
            }
        }
    }

    std::size_t Size() const { return m_size; }

    char At(std::size_t at) const {
        const std::size_t i = PieceOf(at);
        return m_pieces[i][at - m_starts[i]];
    }

    bool StartsWith(std::string_view prefix) const {
        if (m_size < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (At(i) != prefix[i]) {
                return false;
            }
        }
        return true;
    }

    std::size_t Count() const { return m_pieces.size(); }
    std::string_view Piece(std::size_t i) const { return m_pieces[i]; }
    std::size_t Start(std::size_t i) const { return m_starts[i]; }

    // The first c at or after from and before to, or npos; memchr within each piece.
    std::size_t Find(char c, std::size_t from, std::size_t to) const {
        to = std::min(to, m_size);
        for (std::size_t i = from < to ? PieceOf(from) : m_pieces.size();
             i < m_pieces.size() && m_starts[i] < to; ++i) {
            const std::size_t begin = std::max(from, m_starts[i]) - m_starts[i];
            const std::size_t end = std::min(m_pieces[i].size(), to - m_starts[i]);
            const char* data = m_pieces[i].data();
            if (const void* hit = std::memchr(data + begin, c, end - begin)) {
                return m_starts[i] + static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            }
        }
        return npos;
    }

    // Where the line holding from ends (its CR or LF), or the end of the text.
    std::size_t LineEnd(std::size_t from) const {
        for (std::size_t i = from < m_size ? PieceOf(from) : m_pieces.size(); i < m_pieces.size();
             ++i) {
            const std::size_t begin = std::max(from, m_starts[i]) - m_starts[i];
            const std::string_view piece = m_pieces[i];
            const std::size_t found = LineBreakIn(piece.data() + begin, piece.size() - begin);
            if (found < piece.size() - begin) {
                return m_starts[i] + begin + found;
            }
        }
        return m_size;
    }

    // Where the next line starts after a line that ends at end (CR, LF or CR LF).
    std::size_t NextLine(std::size_t end) const {
        if (end >= m_size) {
            return m_size;
        }
        return At(end) == '\r' && end + 1 < m_size && At(end + 1) == '\n' ? end + 2 : end + 1;
    }

    // The text from begin to end: a view into its piece, or a copy in scratch where it spans
    // several.
    std::string_view Slice(std::size_t begin, std::size_t end, std::string& scratch) const {
        if (begin >= end) {
            return {};
        }
        std::size_t i = PieceOf(begin);
        if (end <= m_starts[i] + m_pieces[i].size()) {
            return m_pieces[i].substr(begin - m_starts[i], end - begin);
        }
        scratch.clear();
        for (; i < m_pieces.size() && m_starts[i] < end; ++i) {
            const std::size_t from = std::max(begin, m_starts[i]) - m_starts[i];
            const std::size_t to = std::min(end - m_starts[i], m_pieces[i].size());
            scratch.append(m_pieces[i].substr(from, to - from));
        }
        return scratch;
    }

private:
    std::size_t PieceOf(std::size_t at) const {
        return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), at) -
                                        m_starts.begin()) -
               1;
    }

    std::vector<std::string_view> m_pieces; // none empty
    std::vector<std::size_t> m_starts;
    std::size_t m_size = 0;
};

} // namespace

const std::vector<std::uint64_t>& IniDocument::SectionHashes() const {
    if (!m_sectionHashesValid) {
        Parse(); // hashes the names as it goes
    }
    return m_sectionHashes;
}

bool IniDocument::HasEverySection(const std::vector<std::uint64_t>& have,
                                  const std::vector<std::uint64_t>& wanted) {
    // Found in the same order: surely all there.
    auto next = have.begin();
    std::size_t inOrder = 0;
    for (const std::uint64_t hash : wanted) {
        next = std::find(next, have.end(), hash);
        if (next == have.end()) {
            break;
        }
        ++next;
        ++inOrder;
    }
    if (inOrder == wanted.size()) {
        return true;
    }
    // Moved, repeated or gone: compared as sets of names.
    const auto sorted = [](std::vector<std::uint64_t> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const std::vector<std::uint64_t> h = sorted(have);
    const std::vector<std::uint64_t> w = sorted(wanted);
    return std::includes(h.begin(), h.end(), w.begin(), w.end());
}

// The text is read as a load reads it, but a piece that shows the document's own bytes holds the
// very lines the parse of those bytes found: each line that starts after a line break within the
// piece and ends within it is read from that parse. Only the lines around the seams between
// pieces are read byte by byte, so a save of a large file does not parse it a second time.
std::optional<std::string>
IniDocument::ReadsBack(const std::vector<std::pair<std::string, std::string>>& keys) const {
    constexpr std::size_t npos = JoinedPieces::npos;
    if (!m_parsed) {
        Parse();
    }
    // The section names asked for, each once, with the keys asked for in it.
    struct Asked {
        std::string_view section;
        std::vector<std::size_t> keys;
        std::uint64_t hash = 0; // of the name: most headers are told apart by it alone
        // Where its first section (the one lookups find) starts and ends in the text.
        std::size_t header = npos;
        std::size_t end = npos;
    };
    std::vector<Asked> asked;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto same = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) {
            return SameName(a.section, keys[i].first);
        });
        if (same != asked.end()) {
            same->keys.push_back(i);
        } else {
            asked.push_back(Asked{keys[i].first, {i}, HashName(keys[i].first)});
        }
    }

    const JoinedPieces text(AnsiPieces());
    const std::size_t start = text.StartsWith(kBom) ? kBom.size() : 0;
    std::vector<std::uint64_t> sections;
    Asked* open = nullptr; // the asked section that the next header ends
    const auto header = [&](std::string_view name, std::uint64_t hash, std::size_t at) {
        sections.push_back(hash);
        if (open != nullptr) {
            open->end = at;
            open = nullptr;
        }
        for (Asked& a : asked) {
            if (a.hash == hash && SameName(a.section, name)) {
                if (a.header == npos) {
                    a.header = at;
                    open = &a;
                }
                break;
            }
        }
    };
    std::string scratch;
    // The headers of the lines that start in [from, to), byte by byte, jumping from one '[' to
    // the next as Parse does.
    const auto read = [&](std::size_t from, std::size_t to) {
        for (std::size_t pos = from; pos < to;) {
            const std::size_t bracket = text.Find('[', pos, to);
            if (bracket == npos) {
                return;
            }
            std::size_t lineBegin = bracket;
            while (lineBegin > start && IsBlank(text.At(lineBegin - 1))) {
                --lineBegin;
            }
            if (lineBegin > start && !IsLineBreak(text.At(lineBegin - 1))) {
                pos = bracket + 1; // a '[' inside a line
                continue;
            }
            const std::size_t contentEnd = text.LineEnd(lineBegin);
            if (const auto name = HeaderName(text.Slice(lineBegin, contentEnd, scratch))) {
                header(*name, HashName(*name), lineBegin);
            }
            pos = text.NextLine(contentEnd);
        }
    };
    const std::string_view bytes(m_bytes);
    const bool hashed = m_sectionHashesValid && m_sectionHashes.size() == m_sections.size();
    std::size_t pos = start;
    for (std::size_t p = 0; p < text.Count(); ++p) {
        const std::string_view piece = text.Piece(p);
        if (piece.data() < bytes.data() ||
            piece.data() + piece.size() > bytes.data() + bytes.size()) {
            continue; // new text
        }
        const std::size_t firstBreak = LineBreakIn(piece.data(), piece.size());
        const std::size_t lastBreak = piece.find_last_of("\r\n");
        if (firstBreak >= lastBreak || lastBreak == std::string_view::npos) {
            continue; // no line lies wholly within it
        }
        // Lines that start in [first, last] of the text start after a break within the piece
        // and end at the latest at its last break.
        const std::size_t first = text.Start(p) + firstBreak + 1;
        const std::size_t last = text.Start(p) + lastBreak;
        if (first < pos) {
            continue;
        }
        read(pos, first);
        // The same lines in the document's bytes.
        const auto from = static_cast<std::size_t>(piece.data() - bytes.data());
        auto s = std::lower_bound(m_sections.begin(), m_sections.end(), from + firstBreak + 1,
                                  [](const Section& sec, std::size_t h) { return sec.header < h; });
        for (; s != m_sections.end() && s->header <= from + lastBreak; ++s) {
            const std::string_view name = bytes.substr(s->nameBegin, s->nameEnd - s->nameBegin);
            const auto index = static_cast<std::size_t>(s - m_sections.begin());
            header(name, hashed ? m_sectionHashes[index] : HashName(name),
                   text.Start(p) + (s->header - from));
        }
        pos = last + 1;
    }
    read(pos, text.Size());

    // The key lines of the first section of each name asked for, up to the next header.
    std::vector<std::optional<std::string>> found(keys.size());
    for (const Asked& a : asked) {
        if (a.header == npos) {
            continue;
        }
        const std::size_t end = std::min(a.end, text.Size());
        for (std::size_t line = text.NextLine(text.LineEnd(a.header)); line < end;) {
            const std::size_t contentEnd = text.LineEnd(line);
            if (const auto kv = ParseKeyLine(text.Slice(line, contentEnd, scratch))) {
                for (const std::size_t i : a.keys) {
                    if (!found[i] && SameName(keys[i].second, kv->name)) {
                        found[i] = std::string(StripQuotes(kv->value));
                    }
                }
            }
            line = text.NextLine(contentEnd);
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto expected = Get(keys[i].first, keys[i].second);
        if (found[i] != expected) {
            return "[" + keys[i].first + "] " + keys[i].second +
                   "= would not read back as written.";
        }
    }
    const bool kept = HasEverySection(sections, SectionHashes());
    m_checkedSections = std::move(sections);
    m_checkedAt = m_writes;
    if (!kept) {
        return std::string("a section of the file would be lost.");
    }
    return std::nullopt;
}

bool IniDocument::EndsWithLineBreak() const {
    return m_bytes.empty() || m_bytes.back() == '\n' || m_bytes.back() == '\r';
}

} // namespace korvix
