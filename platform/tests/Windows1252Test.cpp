/*
 * Tests the Windows1252 helpers. ToUtf8 decodes bytes. FromUtf8 encodes text back, putting '?' for
 * each character it cannot encode and listing those characters. FoldByte folds case within the
 * code page. FilterUtf16 drops typed characters the code page lacks and moves the cursor to match.
 * The round trip over all 256 bytes shows that decoding loses nothing and that encoding inverts
 * it.
 */
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace korvix {
namespace {

TEST(Windows1252Test, DecodesEveryByteAndEncodesItBack) {
    // Every byte value, zero and the undefined ones included, so any byte that decoded to
    // something FromUtf8 could not map back would show up.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const Windows1252::Encoded back = Windows1252::FromUtf8(Windows1252::ToUtf8(all));
    // Complete is true only when nothing was unencodable.
    EXPECT_TRUE(back.Complete());
    EXPECT_EQ(back.bytes, all);
}

TEST(Windows1252Test, DecodesTheBytesThatDifferFromLatin1) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x80, "\u20AC"},
        {0x83, "\u0192"},
        {0x8A, "\u0160"},
        {0x8C, "\u0152"},
        {0x92, "\u2019"},
        {0x99, "\u2122"},
        {0x9F, "\u0178"},
        {0xA0, "\u00A0"},
        {0xE9, "\u00E9"},
        {0xFF, "\u00FF"},
        // Undefined in the code page: Windows hands them through as C1 controls.
        {0x81, "\xC2\x81"},
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x9D, "\xC2\x9D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Windows1252::ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(Windows1252Test, ReportsWhatItCannotEncode) {
    const struct {
        const char* name;
        std::string utf8;
        std::string bytes;
        std::u32string unencodable;
    } cases[] = {
        {"all encodable", "Caf\u00E9 \u20AC5",
         "Caf\xE9 \x80"
         "5",
         U""},
        {"greek and emoji", "a\u03A9b\U0001F600c", "a?b?c", U"\u03A9\U0001F600"},
        // C1 controls the code page does give a byte to other characters have none.
        {"unused C1 control", "\xC2\x80", "?", U"\u0080"},
        {"cut sequence", "x\xC3", "x?", U"\uFFFD"},
        {"stray continuation", "\x80y", "?y", U"\uFFFD"},
        {"overlong slash", "\xC0\xAF", "??", U"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", "???", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad byte of malformed input gives its own '?' and its own U+FFFD entry, so the
        // overlong pair adds two and the encoded surrogate three.
        const Windows1252::Encoded encoded = Windows1252::FromUtf8(c.utf8);
        EXPECT_EQ(encoded.bytes, c.bytes);
        // Unencodable characters are listed in input order, one entry for each occurrence.
        EXPECT_EQ(encoded.unencodable, c.unencodable);
        EXPECT_EQ(encoded.Complete(), c.unencodable.empty());
    }
}

// Only letters with a partner in the code page change; digits, punctuation and letters without a
// partner fold to themselves.
TEST(Windows1252Test, FoldsCaseWithinTheCodePage) {
    const struct {
        unsigned char byte;
        unsigned char folded;
    } cases[] = {
        {'A', 'a'},   {'z', 'z'},   {'[', '['},   {0xC0, 0xE0}, {0xC9, 0xE9},
        {0xDE, 0xFE}, {0xD7, 0xD7}, // multiplication sign
        {0xDF, 0xDF},               // sharp s has no capital here
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0x80, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        // The cast to unsigned char makes bytes above 0x7F compare as 128 to 255 rather than as
        // negative char values.
        EXPECT_EQ(static_cast<unsigned char>(Windows1252::FoldByte(static_cast<char>(c.byte))),
                  c.folded);
    }
}

// The user name and company boxes: what stays, what is refused, where the cursor goes.
TEST(Windows1252Test, FiltersTypedText) {
    const struct {
        const char* name;
        std::u16string text;
        // Cursor positions count UTF-16 code units, not characters.
        std::size_t cursor;
        std::u16string kept;
        std::u32string refused;
        std::size_t keptCursor;
    } cases[] = {
        {"all in the code page", u"J\u00FCrgen \u20AC", 3, u"J\u00FCrgen \u20AC", U"", 3},
        {"one refused before the cursor", u"a\u0100b", 3, u"ab", U"\u0100", 2},
        {"refused after the cursor", u"ab\u0100", 1, u"ab", U"\u0100", 1},
        {"each refused once, in order", u"\u0101x\u0100\u0101", 4, u"x", U"\u0101\u0100", 1},
        {"a pair of surrogates is one character", u"a\U0001F600b", 3, u"ab", U"\U0001F600", 1},
        {"a lone surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, 3, u"ab", U"\uFFFD", 2},
        {"cursor inside a refused pair", u"\U0001F600", 1, u"", U"\U0001F600", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cursor moves back by the units removed before it; for "a\U0001F600b" with the cursor
        // at 3, the pair's two units go and the cursor lands on 1. Repeats are listed once, in the
        // order first seen.
        const Windows1252::Filtered f = Windows1252::FilterUtf16(c.text, c.cursor);
        EXPECT_EQ(f.kept, c.kept);
        EXPECT_EQ(f.refused, c.refused);
        EXPECT_EQ(f.cursor, c.keptCursor);
    }
}

} // namespace
} // namespace korvix
