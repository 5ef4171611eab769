// Arbitrary bytes as the file, then a read and a write of a section, key and value taken from
// the input. The write must read back (and pass the check a save makes), leave every other
// line's bytes alone, and a second identical write must change nothing.
#include "IniDocument.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korvix;

namespace {

// How the file's text is stored: bytes, or UTF-16 code units in one byte order (an even number
// of bytes after a UTF-16 mark, as the document reads it).
struct Units {
    std::size_t width = 1;
    bool littleEndian = true;

    static Units Of(std::string_view file) {
        if (file.size() % 2 == 0 &&
            (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF"))) {
            return Units{2, file[0] == '\xFF'};
        }
        return Units{};
    }
    char32_t At(std::string_view s, std::size_t i) const {
        const auto lo = static_cast<unsigned char>(s[i]);
        if (width == 1) {
            return lo;
        }
        const auto hi = static_cast<unsigned char>(s[i + 1]);
        return littleEndian ? char32_t(lo | hi << 8) : char32_t(hi | lo << 8);
    }
};

// Lines with their line ends, as the file holds them.
std::vector<std::string_view> Lines(std::string_view s, Units u) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i + u.width <= s.size(); i += u.width) {
        const char32_t c = u.At(s, i);
        const bool last = i + 2 * u.width > s.size();
        if (c == '\n' || (c == '\r' && (last || u.At(s, i + u.width) != '\n'))) {
            out.push_back(s.substr(start, i + u.width - start));
            start = i + u.width;
        }
    }
    if (start < s.size()) {
        out.push_back(s.substr(start));
    }
    return out;
}

std::string_view WithoutLineEnd(std::string_view line, Units u) {
    while (line.size() >= u.width) {
        const char32_t c = u.At(line, line.size() - u.width);
        if (c != '\n' && c != '\r') {
            break;
        }
        line.remove_suffix(u.width);
    }
    return line;
}

bool HasEquals(std::string_view line, Units u) {
    for (std::size_t i = 0; i + u.width <= line.size(); i += u.width) {
        if (u.At(line, i) == '=') {
            return true;
        }
    }
    return false;
}

// The profile functions trim white space and the old end-of-file mark (Ctrl-Z).
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '\x1a';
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

// A name out of the fuzzer's bytes: letters, digits and blanks inside.
std::string Name(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out += char('A' + u % 26);
        if (u % 7 == 0) {
            out += ' ';
        }
    }
    return out.empty() ? std::string("K") : out;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: 1 byte section length, 1 byte key length, 1 byte value length, then the three
    // parts, then the file.
    if (size < 3) {
        return 0;
    }
    const std::size_t ls = data[0] % 8, lk = data[1] % 8, lv = data[2] % 32;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    if (rest.size() < ls + lk + lv) {
        return 0;
    }
    const std::string section = Name(rest.substr(0, ls));
    const std::string key = Name(rest.substr(ls, lk));
    const std::string value(rest.substr(ls + lk, lv));
    const std::string file(rest.substr(ls + lk + lv));

    IniDocument doc(file);
    (void)doc.Get(section, key);
    if (IniDocument::RejectWrite(section, key, value) || doc.RejectWrites()) {
        Check(!doc.Set(section, key, value), "a refused write changed the file");
        Check(doc.Bytes() == file, "a refused write changed the bytes");
        return 0;
    }
    doc.Set(section, key, value);
    const std::string after = doc.Bytes();

    // Reads back, also after a fresh parse of the written bytes.
    const std::string expected(IniDocument::StripQuotes(Trim(value)));
    Check(doc.Get(section, key) == expected, "value does not read back");
    Check(IniDocument(after).Get(section, key) == expected, "value does not read back after parse");

    // Every other line keeps its bytes: the lines differ in one place only, where one line was
    // replaced or new lines were added (a last line without a line end may gain one).
    const Units units = Units::Of(file);
    const auto a = Lines(file, units), b = Lines(after, units);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t changedOld = a.size() - prefix - suffix;
    const std::size_t changedNew = b.size() - prefix - suffix;
    Check(changedOld <= 1, "more than one old line changed");
    Check(changedNew <= 3, "more than three lines written");
    if (changedOld == 1 && changedNew >= 1) {
        const std::string_view old = a[prefix];
        const bool gainedLineEnd = prefix + 1 == a.size() && WithoutLineEnd(old, units) == old &&
                                   WithoutLineEnd(b[prefix], units) == old;
        const bool replacedKey = HasEquals(old, units);
        // A file that is only its byte-order mark holds no line yet: the text follows the mark.
        const bool afterMarkOnly =
            prefix == 0 && a.size() == 1 &&
            (old == "\xFF\xFE" || old == "\xFE\xFF" || old == "\xEF\xBB\xBF") &&
            b[0].starts_with(old);
        Check(gainedLineEnd || replacedKey || afterMarkOnly, "a line that is no key line changed");
    }

    // The check a save makes before the replace passes, and the section list it read is the one
    // a parse of the written bytes makes.
    IniDocument checked(file);
    checked.Set(section, key, value);
    Check(!checked.ReadsBack({{std::string(Trim(section)), std::string(Trim(key))}}),
          "the check before a save refused a write that reads back");
    checked.Settle();
    Check(checked.SectionHashes() == IniDocument(after).SectionHashes(),
          "the sections the check read are not those of the written bytes");

    // A second identical write changes nothing.
    IniDocument again(after);
    Check(!again.Set(section, key, value), "second identical write reported a change");
    Check(again.Bytes() == after, "second identical write changed the bytes");
    return 0;
}
