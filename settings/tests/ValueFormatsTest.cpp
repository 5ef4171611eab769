/*
 * Checks the text conversions in ValueFormats: reading and writing color triples, shortest decimal
 * text, blank-for-zero integer text, and three ways of reading numbers that differ in how much of
 * the text must be a number. The table-driven tests wrap each case in SCOPED_TRACE, so a failure
 * reports the input text. Together the cases pin edge behaviour: rounding, range limits,
 * separators, exponents, overflow and underflow.
 */
#include "ValueFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace korvix;
using namespace korvix::ValueFormats;

// Each field is read as a decimal, rounded half to even, and then range checked, so 255.4 is kept
// as 255 but 255.5 rounds to 256 and fails, and -0.4 rounds to 0 and passes.
TEST(ValueFormats, ColorTripleReadsThreeFieldsOrNothing) {
    struct Case {
        const char* text;
        std::optional<RGBColor> expected;
    };
    const Case cases[] = {
        {"192 192 192", RGBColor{192, 192, 192}},
        {"0 64 128 7 extra", RGBColor{0, 64, 128}}, // fields after the third are ignored
        {"254.5 1.5 0.5", RGBColor{254, 2, 0}},     // halves go to the even neighbour
        {"255.4 0 0", RGBColor{255, 0, 0}},
        {"255.5 0 0", std::nullopt}, // rounds to 256
        {"-0.4 0 0", RGBColor{0, 0, 0}},
        {"-1 0 0", std::nullopt},
        {"256 0 0", std::nullopt},
        {"0  64 128", std::nullopt}, // two blanks make an empty field
        {"0 64", std::nullopt},
        {"NF", std::nullopt},
        {"", std::nullopt},
        {"a b c", std::nullopt},
        {"12abc 0 0", std::nullopt},
        {"0\t64 128", std::nullopt}, // only a blank separates
        {"1e2 0 0", RGBColor{100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseColorTriple(c.text), c.expected);
    }
    // Writing joins the three channels with single blanks, the only separator that reading
    // accepts.
    EXPECT_EQ(FormatColorTriple({0, 64, 128}), "0 64 128");
}

// Trailing zeros and the zero before the point are dropped, and 1e20 is written out in full digits
// rather than with an exponent.
TEST(ValueFormats, DecimalTextIsShortestWithoutLeadingZero) {
    EXPECT_EQ(DecimalText(7.0f), "7");
    EXPECT_EQ(DecimalText(10000.0), "10000");
    EXPECT_EQ(DecimalText(9.5), "9.5");
    EXPECT_EQ(DecimalText(9.75), "9.75");
    EXPECT_EQ(DecimalText(0.5), ".5");
    EXPECT_EQ(DecimalText(-0.25), "-.25");
    EXPECT_EQ(DecimalText(10.5), "10.5");
    EXPECT_EQ(DecimalText(0.0), "0");
    // A Single keeps at most 7 significant digits, a Double 15.
    EXPECT_EQ(DecimalText(0.1f), ".1");
    // A double yields 15 significant digits of 1/3, while the float cast on the next line yields
    // only 7.
    EXPECT_EQ(DecimalText(1.0 / 3.0), ".333333333333333");
    EXPECT_EQ(DecimalText(float(1.0 / 3.0)), ".3333333");
    EXPECT_EQ(DecimalText(1e20), "100000000000000000000");
    EXPECT_EQ(DecimalText(std::int32_t(-5)), "-5");
}

// Zero gives empty text, and any other value gives its plain integer digits.
TEST(ValueFormats, NinePlaceTextIsEmptyForZero) {
    EXPECT_EQ(NinePlaceText(0), "");
    EXPECT_EQ(NinePlaceText(500), "500");
    EXPECT_EQ(NinePlaceText(-12), "-12");
    EXPECT_EQ(NinePlaceText(2000000000), "2000000000");
}

// The whole text must be a number, with no blanks. An exponent needs digits, so "1e" fails here,
// while LeadingNumber reads "2e" as 2.
TEST(ValueFormats, ParseDecimalNeedsTheWholeText) {
    EXPECT_EQ(ParseDecimal("10.5"), 10.5);
    EXPECT_EQ(ParseDecimal("+3"), 3.0);
    EXPECT_EQ(ParseDecimal(".5"), 0.5);
    EXPECT_EQ(ParseDecimal("5."), 5.0);
    EXPECT_EQ(ParseDecimal("12abc"), std::nullopt);
    EXPECT_EQ(ParseDecimal(" 1"), std::nullopt);
    EXPECT_EQ(ParseDecimal("."), std::nullopt);
    EXPECT_EQ(ParseDecimal("1e"), std::nullopt);
    EXPECT_EQ(ParseDecimal(""), std::nullopt);
}

// Reads the number that starts the text after leading blanks, and gives 0 if there is none.
// Overflow gives plus or minus HUGE_VAL rather than failing.
TEST(ValueFormats, LeadingNumberReadsWhatTheTextBeginsWith) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {{"12abc", 12}, {"abc", 0},          {"", 0},
                          {" 17", 17},   {"-1", -1},          {"255.4x", 255.4},
                          {"1e3", 1000}, {"2e", 2},           {"+.5", 0.5},
                          {"-", 0},      {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
                          {"5 6", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingNumber(c.text), c.expected);
    }
}

// Blanks and tabs around the number are skipped, but "\n5" fails, so a newline is not. Unlike
// ParseDecimal, overflow gives HUGE_VAL.
TEST(ValueFormats, BoxNumberIsTheWholeTextBetweenBlanks) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {{" 17\t", 17}, {"254.5", 254.5}, {"-0", 0}, {"1e999", HUGE_VAL},
                          {"12abc", {}}, {"1 2", {}},      {"", {}},  {" \t", {}},
                          {"\n5", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBoxNumber(c.text), c.expected);
    }
}

// The scan gives the value and the index just after the digits it used. Starting at 1 in "x1" ends
// at 2, and finding no number leaves the end at the start. A number too small for a double still
// gives a value above zero.
TEST(ValueFormats, ScanDecimalKeepsTooSmallNumbersApartFromZero) {
    EXPECT_GT(ScanDecimal("1e-99999", 0).value, 0.0);
    EXPECT_EQ(ScanDecimal("1e-99999", 0).end, 8u);
    EXPECT_EQ(ScanDecimal("x1", 1).end, 2u);
    EXPECT_EQ(ScanDecimal("x", 0).end, 0u);
    // Overflow makes ParseDecimal fail, where LeadingNumber and ParseBoxNumber give HUGE_VAL.
    EXPECT_EQ(ParseDecimal("1e999"), std::nullopt);
}
