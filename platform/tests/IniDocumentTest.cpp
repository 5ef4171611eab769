/*
 * Tables of cases pin down IniDocument's rules for reading and writing. Get must read keys from
 * many odd lines. Set must change only the lines it needs to and keep the line-end style, byte
 * order mark and spelling of the key. Settle must take on the written bytes, and ReadsBack and
 * SectionHashes check a write before a save. A seeded random test builds files from lines that are
 * hard to classify and compares the read-back check with a fresh load. Further tests refuse writes
 * that would add lines, and check that UTF-16 files read as ANSI text and are written back in
 * their own byte order.
 */
#include "IniDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace korvix {
namespace {

// One file with many of the odd lines that host files hold.
const std::string kOddLines = "top=before\r\n"
                              "[Main]\r\n"
                              "Name = value here  \r\n"
                              "  Spaced  =  x y  \r\n"
                              "quoted=\"hello\"\r\n"
                              "sq='single'\r\n"
                              "unbal=\"abc\r\n"
                              "mixed=\"abc'\r\n"
                              "onlyq=\"\r\n"
                              "emptyq=\"\"\r\n"
                              "inner=a\"b\"c\r\n"
                              "qsp=\" padded \"\r\n"
                              "inline=abc ; not a comment\r\n"
                              ";comment=1\r\n"
                              "  ;indented=2\r\n"
                              "noeq\r\n"
                              "empty=\r\n"
                              "blank=   \r\n"
                              "dup=first\r\n"
                              "dup=second\r\n"
                              "=novalue\r\n"
                              "eq=a=b\r\n"
                              "tab=\tv\t\r\n"
                              "ctrlz=v\x1a\r\n"
                              "[main]\r\n"
                              "later=in dup section\r\n"
                              "[ Padded ]\r\n"
                              "pk=pv\r\n"
                              "[NoClose\r\n"
                              "nc=1\r\n"
                              "[Trail] junk\r\n"
                              "tk=tv\r\n"
                              "[\xC9t\xE9]\r\n"
                              "\xC9k=1\r\n";

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Prints only the case name when a case fails, instead of the whole file's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniDocumentRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniDocumentRead, ReturnsWhatTheRealFunctionReturns) {
    const ReadCase& c = GetParam();
    // Get gives nullopt for a missing key and a string, possibly empty, for a key that is present.
    EXPECT_EQ(IniDocument(c.file).Get(c.section, c.key), c.expected);
}

// Expected values recorded from the reference implementation (profile-oracle).
INSTANTIATE_TEST_SUITE_P(
    Recorded, IniDocumentRead,
    ::testing::Values(
        ReadCase{"ValueTrimmed", kOddLines, "Main", "Name", "value here"},
        ReadCase{"KeyCaseAndBlanksIgnored", kOddLines, "Main", " name ", "value here"},
        ReadCase{"SectionCaseAndBlanksIgnored", kOddLines, " MAIN ", "name", "value here"},
        ReadCase{"IndentedKey", kOddLines, "Main", "Spaced", "x y"},
        ReadCase{"DoubleQuotesStripped", kOddLines, "Main", "quoted", "hello"},
        ReadCase{"SingleQuotesStripped", kOddLines, "Main", "sq", "single"},
        ReadCase{"UnbalancedQuoteKept", kOddLines, "Main", "unbal", "\"abc"},
        ReadCase{"MismatchedQuotesKept", kOddLines, "Main", "mixed", "\"abc'"},
        ReadCase{"LoneQuoteKept", kOddLines, "Main", "onlyq", "\""},
        ReadCase{"EmptyQuotes", kOddLines, "Main", "emptyq", ""},
        ReadCase{"InnerQuotesKept", kOddLines, "Main", "inner", "a\"b\"c"},
        ReadCase{"BlanksInsideQuotesKept", kOddLines, "Main", "qsp", " padded "},
        ReadCase{"InlineSemicolonIsValue", kOddLines, "Main", "inline", "abc ; not a comment"},
        ReadCase{"CommentLineIsNoKey", kOddLines, "Main", "comment", std::nullopt},
        ReadCase{"IndentedCommentIsNoKey", kOddLines, "Main", "indented", std::nullopt},
        ReadCase{"LineWithoutEqualsIsNoKey", kOddLines, "Main", "noeq", std::nullopt},
        ReadCase{"EmptyValueExists", kOddLines, "Main", "empty", ""},
        ReadCase{"BlankValueExists", kOddLines, "Main", "blank", ""},
        ReadCase{"FirstKeyWins", kOddLines, "Main", "dup", "first"},
        ReadCase{"EmptyKeyName", kOddLines, "Main", "", "novalue"},
        ReadCase{"SplitAtFirstEquals", kOddLines, "Main", "eq", "a=b"},
        ReadCase{"TabsTrimmed", kOddLines, "Main", "tab", "v"},
        ReadCase{"CtrlZTrimmed", kOddLines, "Main", "ctrlz", "v"},
        ReadCase{"FirstSectionWins", kOddLines, "Main", "later", std::nullopt},
        ReadCase{"KeyBeforeFirstSectionNotInIt", kOddLines, "Main", "top", std::nullopt},
        ReadCase{"BlanksInsideHeaderTrimmed", kOddLines, "Padded", "pk", "pv"},
        ReadCase{"UnclosedHeaderStartsNoSection", kOddLines, "Padded", "nc", "1"},
        ReadCase{"TextAfterHeaderIgnored", kOddLines, "Trail", "tk", "tv"},
        ReadCase{"AccentedLettersMatchExactly", kOddLines, "\xC9t\xE9", "\xC9k", "1"},
        ReadCase{"AccentedLettersDoNotFold", kOddLines, "\xE9T\xC9", "\xE9K", std::nullopt},
        ReadCase{"MissingKey", kOddLines, "Main", "missing", std::nullopt},
        ReadCase{"MissingSection", kOddLines, "Nowhere", "Name", std::nullopt},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[B]\r\nk=bomv\r\n", "B", "k", "bomv"},
        ReadCase{"CarriageReturnLineEnds", "[C]\rk1=one\rk2=two\r", "C", "k2", "two"},
        ReadCase{"LineFeedWithoutFinalBreak", "[L]\nk1=one\nk2=two", "L", "k2", "two"},
        ReadCase{"MixedLineEndsLfCr", "[M]\r\na=1\nb=2\rc=3\n\rd=4", "M", "c", "3"},
        ReadCase{"MixedLineEndsLast", "[M]\r\na=1\nb=2\rc=3\n\rd=4", "M", "d", "4"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Write> writes;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniDocumentWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniDocumentWrite, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    // The same document takes every write in order, so later writes act on bytes that earlier
    // writes already changed.
    IniDocument document(c.before);
    for (const Write& w : c.writes) {
        document.Set(w.section, w.key, w.value);
    }
    EXPECT_EQ(document.Bytes(), c.after);
    // Changed must be true exactly when the bytes differ. In BackToTheOriginalValue, k goes from 1
    // to 2 and back to 1, so Changed is false.
    EXPECT_EQ(document.Changed(), c.before != c.after);
    for (const Write& w : c.writes) {
        SCOPED_TRACE(std::string(w.section) + "/" + w.key);
        // The last write of each key is what reads back; later writes of the same key win.
        std::string last;
        for (const Write& v : c.writes) {
            if (std::string(v.section) == w.section && std::string(v.key) == w.key) {
                last = v.value;
            }
        }
        EXPECT_EQ(document.Get(w.section, w.key), last);
        // Parsing the output bytes again checks that the written text itself holds the value, not
        // only the document's state in memory.
        EXPECT_EQ(IniDocument(document.Bytes()).Get(w.section, w.key), last);
    }
}

// After a save the document takes the written bytes as its own, moving them within its memory
// where that has room (every value of room here) and into new memory where it has none.
TEST_P(IniDocumentWrite, SettlesIntoTheBytesItWrote) {
    const WriteCase& c = GetParam();
    for (const std::size_t room : {std::size_t(0), std::size_t(8), std::size_t(256)}) {
        SCOPED_TRACE("room " + std::to_string(room));
        std::string before = c.before;
        // reserve sets the spare capacity of the string that is moved in next. That capacity is
        // what room varies.
        before.reserve(before.size() + room);
        // The string is moved in, so the document holds the buffer with that capacity.
        IniDocument document(std::move(before));
        for (const Write& w : c.writes) {
            document.Set(w.section, w.key, w.value);
        }
        document.Settle();
        // After Settle, the written bytes are both the original and the current bytes, so Changed
        // stays false until the next write that differs.
        EXPECT_EQ(document.Original(), c.after);
        EXPECT_EQ(document.Bytes(), c.after);
        EXPECT_FALSE(document.Changed());
        for (const Write& w : c.writes) {
            EXPECT_EQ(document.Get(w.section, w.key), IniDocument(c.after).Get(w.section, w.key))
                << w.section << "/" << w.key;
        }
        // A later write back to the value before the save is a change again.
        for (const Write& w : c.writes) {
            // Only keys that existed before the writes and now hold another value are tried.
            // Writing one back must count as a change, because Changed now compares against the
            // settled bytes.
            const auto was = IniDocument(c.before).Get(w.section, w.key);
            if (was && document.Get(w.section, w.key) != was) {
                document.Set(w.section, w.key, *was);
                EXPECT_TRUE(document.Changed()) << w.section << "/" << w.key;
            }
        }
    }
}

// The check before a save: the written bytes read back with every written key's value and every
// section; and the section list it read is the one a load of those bytes makes.
TEST_P(IniDocumentWrite, ReadsBackWhatItWrote) {
    const WriteCase& c = GetParam();
    for (const std::size_t room : {std::size_t(0), std::size_t(256)}) {
        SCOPED_TRACE("room " + std::to_string(room));
        std::string before = c.before;
        before.reserve(before.size() + room);
        IniDocument document(std::move(before));
        std::vector<std::pair<std::string, std::string>> keys;
        for (const Write& w : c.writes) {
            document.Set(w.section, w.key, w.value);
            keys.emplace_back(w.section, w.key);
        }
        // nullopt means that every written key reads back its written value from the new bytes.
        EXPECT_EQ(document.ReadsBack(keys), std::nullopt);
        document.Settle();
        // After Settle, the section list must equal the list from a fresh parse of the written
        // bytes, whatever the spare room.
        EXPECT_EQ(document.SectionHashes(), IniDocument(c.after).SectionHashes());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniDocumentWrite,
    ::testing::Values(
        WriteCase{"ExistingKeyRewrittenInItsSpelling",
                  "; head\r\n[S]\r\n  KEY = old ; x\r\n\r\nother=1\r\n",
                  {{"s", "key", "new"}},
                  "; head\r\n[S]\r\nKEY=new\r\n\r\nother=1\r\n"},
        WriteCase{"ExistingKeyKeepsItsOwnLineEnd",
                  "[S]\r\na=1\nb=2\r\n",
                  {{"S", "a", "9"}},
                  "[S]\r\na=9\nb=2\r\n"},
        WriteCase{"EqualValueChangesNothing",
                  "[S]\r\n  k =  \"v\"  \r\n",
                  {{"S", "k", "v"}},
                  "[S]\r\n  k =  \"v\"  \r\n"},
        WriteCase{"EqualEmptyValueChangesNothing", "[S]\nk=\n", {{"S", "k", ""}}, "[S]\nk=\n"},
        WriteCase{"MissingKeyAfterLastKeyLine",
                  "[S]\r\na=1\r\n; c\r\n\r\n[T]\r\nx=1\r\n",
                  {{"S", "b", "2"}},
                  "[S]\r\na=1\r\nb=2\r\n; c\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"MissingKeyRightAfterHeaderOfSectionWithoutKeys",
                  "[S]\r\n;k=old\r\n\r\n[T]\r\n",
                  {{"S", "k", "new"}},
                  "[S]\r\nk=new\r\n;k=old\r\n\r\n[T]\r\n"},
        WriteCase{"MissingKeyGoesIntoFirstSectionOfTheName",
                  "[S]\r\na=1\r\n[s]\r\nb=2\r\n",
                  {{"S", "b", "3"}},
                  "[S]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
        WriteCase{"KeyBeforeFirstSectionLeftAlone",
                  "k=0\r\n[S]\r\n",
                  {{"S", "k", "1"}},
                  "k=0\r\n[S]\r\nk=1\r\n"},
        WriteCase{"MissingKeyAtEndWithoutFinalBreak",
                  "[S]\r\na=1",
                  {{"S", "b", "2"}},
                  "[S]\r\na=1\r\nb=2\r\n"},
        WriteCase{"LastLineWithoutBreakKeptWhenUntouched",
                  "[S]\r\na=1\r\n[T]\r\nx=1",
                  {{"S", "a", "2"}},
                  "[S]\r\na=2\r\n[T]\r\nx=1"},
        WriteCase{"MissingSectionAppendedAfterAddedBreak",
                  "[S]\r\na=1",
                  {{"T", "k", "v"}},
                  "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
        WriteCase{"NewLinesTakeLineFeedStyle",
                  "[S]\na=1\n",
                  {{"S", "b", "2"}, {"T", "k", "v"}},
                  "[S]\na=1\nb=2\n[T]\nk=v\n"},
        WriteCase{
            "NewLinesTakeCarriageReturnStyle", "[S]\ra=1\r", {{"S", "b", "2"}}, "[S]\ra=1\rb=2\r"},
        WriteCase{"MixedLineEndsNoCrBeforeAnLf",
                  "a=0\r[K]\n\n; c\r",
                  {{"K", "k", "v"}},
                  "a=0\r[K]\nk=v\n\n; c\r"},
        WriteCase{"EmptyFileGetsCrLf", "", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
        WriteCase{"ByteOrderMarkAndPreambleKept",
                  "\xEF\xBB\xBF; head\r\n[S]\r\n",
                  {{"S", "k", "v"}},
                  "\xEF\xBB\xBF; head\r\n[S]\r\nk=v\r\n"},
        WriteCase{"WritesIntoNewSectionStayTogether",
                  "[S]\r\n",
                  {{"T", "a", "1"}, {"U", "x", "0"}, {"t", "b", "2"}, {"T", "a", "3"}},
                  "[S]\r\n[T]\r\na=3\r\nb=2\r\n[U]\r\nx=0\r\n"},
        WriteCase{"AddedKeyRewritten",
                  "[S]\r\nk=v\r\n[T]\r\n",
                  {{"S", "n", "1"}, {"S", "n", "2"}, {"S", "k", "w"}},
                  "[S]\r\nk=w\r\nn=2\r\n[T]\r\n"},
        WriteCase{"LongerThenShorterThenLongerValues",
                  "[S]\r\na=1\r\nk=keep\r\nb=2\r\nm=more\r\nc=a longer value\r\nd=4\r\n",
                  {{"S", "a", "123456789012345"},
                   {"S", "b", "234567"},
                   {"S", "c", "x"},
                   {"S", "d", "4444"}},
                  "[S]\r\na=123456789012345\r\nk=keep\r\nb=234567\r\nm=more\r\nc=x\r\nd=4444\r\n"},
        WriteCase{"ShorterThenLongerValuesAndAddedKeys",
                  "[S]\r\na=long one\r\nb=2\r\nc=3\r\n; note\r\n[T]\r\nx=1\r\n",
                  {{"S", "a", "1"}, {"S", "c", "333333"}, {"S", "e", "5"}, {"T", "y", "2"}},
                  "[S]\r\na=1\r\nb=2\r\nc=333333\r\ne=5\r\n; note\r\n[T]\r\nx=1\r\ny=2\r\n"},
        WriteCase{"HeadersAfterBlanksAndBracketsInValues",
                  "v=[S]\r\n \t[S]\r\na=[T]\r\n\x1a[T] junk\r\nb=1\r\n[NoClose\r\n",
                  {{"S", "a", "2"}, {"T", "b", "3"}},
                  "v=[S]\r\n \t[S]\r\na=2\r\n\x1a[T] junk\r\nb=3\r\n[NoClose\r\n"},
        WriteCase{"AddedKeyRightBeforeTheNextHeader",
                  "[S]\r\na=1\r\n[T]\r\nx=1\r\n[U]\r\n",
                  {{"S", "b", "2"}, {"T", "x", "3"}},
                  "[S]\r\na=1\r\nb=2\r\n[T]\r\nx=3\r\n[U]\r\n"},
        WriteCase{"HeaderOnTheLastLineThenNewSection",
                  "[S]\r\na=1\r\n[T]",
                  {{"U", "k", "v"}},
                  "[S]\r\na=1\r\n[T]\r\n[U]\r\nk=v\r\n"},
        WriteCase{"BackToTheOriginalValue",
                  "[S]\r\nk=1\r\n",
                  {{"S", "k", "2"}, {"S", "k", "1"}},
                  "[S]\r\nk=1\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

struct SectionsCase {
    const char* name;
    std::string have;
    std::string wanted;
    // The expected answer. Order and repeats do not count, only whether each section name is
    // present.
    bool all;
};

void PrintTo(const SectionsCase& c, std::ostream* os) {
    *os << c.name;
}

class IniDocumentSections : public ::testing::TestWithParam<SectionsCase> {};

// Whether a version of the file (have) still holds every section of another (wanted), names
// compared as the profile functions compare them.
TEST_P(IniDocumentSections, HasEverySectionOfTheOther) {
    // A name repeated in wanted needs one match in have. In RepeatedOnce, [A] and [a] are both met
    // by have's single [A].
    const SectionsCase& c = GetParam();
    EXPECT_EQ(IniDocument::HasEverySection(IniDocument(c.have).SectionHashes(),
                                           IniDocument(c.wanted).SectionHashes()),
              c.all);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniDocumentSections,
    ::testing::Values(SectionsCase{"SameSections", "[A]\n[B]\n", "[A]\nk=1\n[B]\n", true},
                      SectionsCase{"MoreSections", "[A]\n[X]\n[B]\n[Y]\n", "[A]\n[B]\n", true},
                      SectionsCase{"CaseAndBlanksDiffer", "[ a ]\n[b]\n", "[A]\n[B]\n", true},
                      SectionsCase{"Moved", "[B]\n[C]\n[A]\n", "[A]\n[B]\n[C]\n", true},
                      SectionsCase{"RepeatedOnce", "[A]\n[B]\n", "[A]\n[B]\n[a]\n", true},
                      SectionsCase{"NoneWanted", "", "k=1\n", true},
                      SectionsCase{"LastLost", "[A]\n[B]\n", "[A]\n[B]\n[C]\n", false},
                      SectionsCase{"FirstLost", "[B]\n[C]\n", "[A]\n[B]\n[C]\n", false},
                      SectionsCase{"LostAndMoved", "[C]\n[A]\n", "[A]\n[B]\n[C]\n", false},
                      SectionsCase{"LongNamesDifferAtTheEnd", "[Section name number 1]\n",
                                   "[Section name number 2]\n", false},
                      SectionsCase{"NamesDifferInLength", "[ab]\n", "[ab\x01]\n", false},
                      SectionsCase{"NoneLeft", "", "[A]\n", false}),
    [](const ::testing::TestParamInfo<SectionsCase>& info) {
        return std::string(info.param.name);
    });

// The check before a save takes the lines that a write left alone from the parse of the old
// bytes, and reads only those around the written ones. Files made of lines that tell sections
// apart in odd ways (blanks before the bracket, a bracket inside a line, no closing bracket,
// every line end), with writes that replace, add keys and add sections: the check passes, and the
// sections it read are those a load of the written bytes finds.
TEST(IniDocumentReadsBack, FindsTheSectionsThatALoadFinds) {
    // Lines picked to sit at the edge of being a header: blanks or a control byte before '[', a
    // '[' after '=' or ';', empty or unclosed brackets, and text after ']'.
    const std::vector<std::string> lines = {
        "[A]",   "[b]", " \t[C]", "\x1a[A] junk", "[NoClose", "x=[B]", "k=1",     "K = 2",
        "; [C]", "",    "a=3",    "[ D ]",        "[]",       "[e",    "k=\"q\"", "  [B]x"};
    // All three line-end styles, mixed freely within one file.
    const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
    // Names such as c and D must match the headers [C] and [ D ]. New has no line at all, so some
    // writes also add sections.
    const std::vector<std::string> names = {"A", "B", "c", "D", "E", "New"};
    const std::vector<std::string> keys = {"k", "a", "n"};
    // The fixed seed repeats the same rounds on every run, so a failing round number can be
    // replayed.
    std::mt19937 random(7);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    for (int round = 0; round < 400; ++round) {
        // Every fifth round, for example rounds 0, 5 and 10, starts with a byte order mark.
        std::string file = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            file += pick(lines);
            // The last line gets a line end three times in four, so some files also end without
            // one.
            if (i + 1 < count || random() % 4 != 0) {
                file += pick(ends);
            }
        }
        IniDocument document(file);
        std::vector<std::pair<std::string, std::string>> written;
        const int writes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < writes; ++i) {
            written.emplace_back(pick(names), pick(keys));
            document.Set(written.back().first, written.back().second,
                         "v" + std::to_string(random() % 100));
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", file " + ::testing::PrintToString(file));
        // The bytes are taken before Settle so that the reload below compares against exactly what
        // was written.
        const std::string after = document.Bytes();
        // A key asked for but not written reads as the document reads it, too.
        auto asked = written;
        asked.emplace_back(pick(names), pick(keys));
        // ASSERT stops at the first failing round, so the trace shows only that round's file.
        ASSERT_EQ(document.ReadsBack(asked), std::nullopt);
        document.Settle();
        ASSERT_EQ(document.SectionHashes(), IniDocument(after).SectionHashes());
    }
}

TEST(IniDocumentWriteRefused, LineBreaksAndUnreadableNamesCannotInjectLines) {
    const std::string before = "[S]\r\nk=v\r\n";
    // Each write would add or change lines. The cases are a line break in any field, an '=' or a
    // leading ';' or '[' in a key, a key made only of blanks, and an empty section name.
    const Write refused[] = {
        {"S", "k", "x\r\n[Evil]\r\ny=1"},
        {"S", "k", "x\ny=1"},
        {"S", "k", "x\ry=1"},
        {"S", "k\nz", "1"},
        {"S\r\n[T]", "k", "1"},
        {"S", "a=b", "1"},
        {"S", ";k", "1"},
        {"S", "[T]", "1"},
        {"S", "  ", "1"},
        {"", "k", "1"},
    };
    for (const Write& w : refused) {
        SCOPED_TRACE(std::string(w.section) + "/" + w.key + "/" + w.value);
        IniDocument document(before);
        // RejectWrite gives a reason without needing a document. Set must refuse the same writes
        // and leave every byte as it was.
        EXPECT_TRUE(IniDocument::RejectWrite(w.section, w.key, w.value).has_value());
        EXPECT_FALSE(document.Set(w.section, w.key, w.value));
        EXPECT_EQ(document.Bytes(), before);
    }
    // A value may hold ';', '=' and quotes. Such a value stays on one line, and a read splits at
    // the first '=' of the line.
    EXPECT_FALSE(IniDocument::RejectWrite("S", "k", "a ; b = 'c'").has_value());
}

} // namespace
} // namespace korvix

namespace korvix {
namespace {

enum class ByteOrder { LE, BE };

// The text in UTF-16 of the given byte order, with its BOM.
std::string Utf16(std::u16string_view text, ByteOrder order) {
    // The BOM goes first, then each 16-bit unit as two bytes. 'A' is 41 00 in LE and 00 41 in BE,
    // and a character beyond 16 bits is already two units in a u16string.
    std::string out = order == ByteOrder::LE ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char lo = static_cast<char>(unit & 0xFF);
        const char hi = static_cast<char>(unit >> 8);
        if (order == ByteOrder::LE) {
            out.append({lo, hi});
        } else {
            out.append({hi, lo});
        }
    }
    return out;
}

// A UTF-16 host file: read as the ANSI functions read it, written back in UTF-16 with only the
// written lines changed, characters outside the code page kept where nothing was written.
struct Utf16Case {
    const char* name;
    std::u16string file;
    std::vector<std::pair<std::string, std::optional<std::string>>> reads; // key in [S] -> value
    std::vector<std::pair<std::string, std::string>> writes;               // section.key -> value
    std::u16string after;
};

// Combine runs each case in both byte orders, and the name lambda adds _LE or _BE.
class IniDocumentUtf16 : public ::testing::TestWithParam<std::tuple<Utf16Case, ByteOrder>> {};

TEST_P(IniDocumentUtf16, ReadsAsAnsiAndWritesBackInTheSameEncoding) {
    const auto& [c, order] = GetParam();
    IniDocument document(Utf16(c.file, order));
    for (const auto& [key, value] : c.reads) {
        EXPECT_EQ(document.Get("S", key), value) << key;
    }
    for (const auto& [where, value] : c.writes) {
        const auto dot = where.find('.');
        // Splits "S.name" at the first dot into section S and key name.
        document.Set(where.substr(0, dot), where.substr(dot + 1), value);
    }
    EXPECT_EQ(document.Bytes(), Utf16(c.after, order));
    std::string joined;
    // The pieces must join to the same bytes as Bytes, so writing the pieces one after another
    // gives the same file.
    for (const std::string_view piece : document.Pieces()) {
        joined.append(piece);
    }
    EXPECT_EQ(joined, Utf16(c.after, order));
    // A reload followed by an unchanged write must give identical bytes, so parsing UTF-16 output
    // keeps it UTF-16.
    EXPECT_EQ(IniDocument(document.Bytes()).Bytes(), Utf16(c.after, order));
}

const std::u16string kUnicodeFile = u"; H\u00F6st \u6F22\r\n[S]\r\nname=Gr\u00FC\u00DFe \u20AC\r\n"
                                    u"cjk=\u6F22\u5B57 \U0001F600\r\n[T]\r\nx=1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentUtf16,
    ::testing::Combine(
        ::testing::Values(
            Utf16Case{"NothingWrittenKeepsEveryByte",
                      kUnicodeFile,
                      {{"name", "Gr\xFC\xDF"
                                "e \x80"},
                       {"cjk", "?? ?"},
                       {"none", std::nullopt}},
                      {},
                      kUnicodeFile},
            Utf16Case{"WrittenLineOnlyChanges",
                      kUnicodeFile,
                      {},
                      {{"S.name", "Caf\xE9 \x80"}},
                      u"; H\u00F6st \u6F22\r\n[S]\r\nname=Caf\u00E9 \u20AC\r\n"
                      u"cjk=\u6F22\u5B57 \U0001F600\r\n[T]\r\nx=1\r\n"},
            // The value read back unchanged is no change, though its line holds "?" for the
            // characters the code page lacks.
            Utf16Case{"WritingTheValueReadKeepsTheOriginalCharacters",
                      kUnicodeFile,
                      {},
                      {{"S.cjk", "?? ?"}},
                      kUnicodeFile},
            Utf16Case{"NewKeysAndSectionsAreUtf16Too",
                      kUnicodeFile,
                      {},
                      {{"S.new", "\xE9"}, {"U.k", "v"}},
                      u"; H\u00F6st \u6F22\r\n[S]\r\nname=Gr\u00FC\u00DFe \u20AC\r\n"
                      u"cjk=\u6F22\u5B57 \U0001F600\r\nnew=\u00E9\r\n[T]\r\nx=1\r\n[U]\r\nk=v\r\n"},
            Utf16Case{"LoneSurrogateReadsAsOneQuestionMark",
                      u"[S]\r\nbad=a\xD800z\r\n",
                      {{"bad", "a?z"}},
                      {{"S.ok", "1"}},
                      u"[S]\r\nbad=a\xD800z\r\nok=1\r\n"}),
        ::testing::Values(ByteOrder::LE, ByteOrder::BE)),
    [](const auto& info) {
        // Joins the case name with the byte order, so each combination is named, for example
        // NothingWrittenKeepsEveryByte_LE.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ByteOrder::LE ? "_LE" : "_BE");
    });

// UTF-8 with a BOM stays bytes: the BOM is kept and the text is not re-encoded.
TEST(IniDocumentEncoding, Utf8WithBomIsWrittenAsBytes) {
    IniDocument document("\xEF\xBB\xBF[S]\r\nk=1\r\n");
    EXPECT_EQ(document.Get("S", "k"), "1");
    document.Set("S", "k", "\xC3\xA9");
    // The value's bytes go in as given, and the BOM at the front stays.
    EXPECT_EQ(document.Bytes(), "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n");
}

} // namespace
} // namespace korvix
