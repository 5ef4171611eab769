/*
 * Converts settings values between numbers and text. ScanDecimal marks out a decimal number by its
 * own grammar and then converts only that span with std::from_chars, so no locale setting can
 * change the result. ParseDecimal, ParseBoxNumber and LeadingNumber differ only in the blanks they
 * allow, whether text may follow the number and whether an infinity passes. ParseColorTriple
 * builds on ParseDecimal, and DecimalText searches for the fewest significant digits that read
 * back to the same value, then writes them without an exponent.
 */
#include "ValueFormats.h"

#include "Globals.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace korvix::ValueFormats {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain decimal notation of a %g result that may carry an exponent.
std::string ExpandExponent(const std::string& g) {
    // Trace: "1.5e-05" gives mantissa "1.5", exponent -5, digits "15" and pointPos 1-5 = -4, so
    // the result is "0." plus four zeros plus "15", that is "0.000015". "1e+20" gives digits "1"
    // and pointPos 21, so twenty zeros follow.
    const auto e = g.find_first_of("eE");
    if (e == std::string::npos) {
        return g;
    }
    std::string mantissa = g.substr(0, e);
    // atoi accepts the sign that to_chars writes, so "+01" reads as 1.
    const int exponent = std::atoi(g.c_str() + e + 1);
    bool negative = false;
    if (!mantissa.empty() && mantissa[0] == '-') {
        negative = true;
        mantissa.erase(0, 1);
    }
    std::string digits;
    int pointPos = 0;
    const auto dot = mantissa.find('.');
    if (dot == std::string::npos) {
        digits = mantissa;
        pointPos = int(mantissa.size());
    } else {
        digits = mantissa.substr(0, dot) + mantissa.substr(dot + 1);
        pointPos = int(dot);
    }
    // pointPos is now the count of digits before the point: "1.234e+01" gives 1+1 = 2 and so
    // "12.34".
    pointPos += exponent;
    std::string out;
    if (pointPos <= 0) {
        out = "0." + std::string(std::size_t(-pointPos), '0') + digits;
    } else if (pointPos >= int(digits.size())) {
        out = digits + std::string(std::size_t(pointPos - int(digits.size())), '0');
    } else {
        out = digits.substr(0, std::size_t(pointPos)) + "." + digits.substr(std::size_t(pointPos));
    }
    return negative ? "-" + out : out;
}

} // namespace

DecimalScan ScanDecimal(std::string_view text, std::size_t from) {
    const std::size_t n = text.size();
    std::size_t i = from;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // digits counts both sides of the point, so ".5" and "5." are numbers while ".", "-" and the
    // empty text are not.
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return {from, 0};
    }
    bool negativeExponent = false;
    // An exponent is consumed only when a digit follows e and its optional sign: in "12e" or
    // "12e+" the number ends after "12".
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    // from_chars ignores the C locale, which a Qt program sets from the user's environment; it
    // takes no plus sign.
    std::size_t first = from;
    // The sign is stripped here and applied after conversion, because the scan allows '+', which
    // from_chars rejects.
    const bool negative = text[first] == '-';
    if (text[first] == '+' || negative) {
        ++first;
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + first, text.data() + i, v);
    // from_chars leaves v unchanged on overflow or underflow, so the value is set here. "1e400"
    // gives infinity and "1e-400" the smallest denormal, each negated afterwards when a leading
    // minus was present.
    if (ec == std::errc::result_out_of_range) {
        v = negativeExponent ? std::numeric_limits<double>::denorm_min()
                             : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != text.data() + i) {
        // A conversion that stops before the scanned end counts as no number at all.
        return {from, 0};
    }
    return {i, negative ? -v : v};
}

std::optional<double> ParseDecimal(std::string_view text) {
    const DecimalScan scan = ScanDecimal(text, 0);
    // end == 0 means nothing was scanned from position 0. An end short of the size rejects
    // trailing text, so "12pt" fails here even though LeadingNumber reads 12.
    if (scan.end == 0 || scan.end != text.size() || !std::isfinite(scan.value)) {
        return std::nullopt;
    }
    return scan.value;
}

std::optional<double> ParseBoxNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    // Unlike ParseDecimal, an infinite result is returned, so "1e400" in a box reads as infinity
    // rather than as no number.
    const DecimalScan scan = ScanDecimal(text, 0);
    if (scan.end == 0 || scan.end != text.size()) {
        return std::nullopt;
    }
    return scan.value;
}

double LeadingNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    // ScanDecimal's value is 0 when no number starts at that position, and that 0 is this
    // function's result for such text.
    return ScanDecimal(text, start).value;
}

std::optional<RGBColor> ParseColorTriple(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        // Each single space ends a field, so two spaces in a row make an empty field that
        // ParseDecimal rejects, and "0  255 0" fails. When no space remains, npos - start is
        // clamped by substr to the rest of the text.
        const auto blank = text.find(' ', start);
        fields.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos) {
            break;
        }
        start = blank + 1;
    }
    // Fields past the third are split off and ignored: "1 2 3 4" gives 1, 2, 3.
    if (fields.size() < 3) {
        return std::nullopt;
    }
    std::uint8_t parts[3] = {};
    for (int k = 0; k < 3; ++k) {
        const auto v = ParseDecimal(fields[std::size_t(k)]);
        if (!v) {
            return std::nullopt;
        }
        // Rounding comes before the range test: 255.4 becomes 255 and passes, while 255.5 rounds
        // to the even 256 and fails.
        const double r = RoundHalfEven(*v);
        if (r < 0 || r > 255) {
            return std::nullopt;
        }
        parts[k] = std::uint8_t(r);
    }
    return RGBColor{parts[0], parts[1], parts[2]};
}

std::string FormatColorTriple(const RGBColor& c) {
    // to_string promotes each uint8_t to an integer, so the components print as digits.
    return std::to_string(c.Red) + " " + std::to_string(c.Green) + " " + std::to_string(c.Blue);
}

std::string DecimalText(double value, int significantDigits) {
    // Zero, both infinities and NaN all print as "0".
    if (value == 0 || !std::isfinite(value)) {
        return "0";
    }
    std::string best;
    // Tries 1, 2, ... significant digits and stops at the first text that reads back equal. For
    // 9.75 the attempts are "1e+01", then "9.8", then "9.75". If none matches, the last and widest
    // attempt is kept.
    for (int p = 1; p <= significantDigits; ++p) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, p);
        best.assign(buf, res.ptr);
        double back = 0;
        std::from_chars(buf, res.ptr, back);
        // Up to seven digits the comparison is made in float, so a float widened to double, such
        // as 0.1f, stops at "0.1" instead of needing all its double digits.
        const bool same = significantDigits <= 7 ? float(back) == float(value) : back == value;
        if (same) {
            break;
        }
    }
    std::string out = ExpandExponent(best);
    // Drops the zero before the point: "0.5" becomes ".5" and "-0.5" becomes "-.5".
    if (out.rfind("0.", 0) == 0) {
        out.erase(0, 1);
    } else if (out.rfind("-0.", 0) == 0) {
        out.erase(1, 1);
    }
    return out;
}

std::string NinePlaceText(std::int32_t value) {
    // Zero prints as the empty text; any other value prints as plain digits, with a minus sign
    // when negative.
    return value == 0 ? std::string() : std::to_string(value);
}

} // namespace korvix::ValueFormats
