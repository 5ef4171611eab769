#include "BoxText.h"

#include "Globals.h"

#include <charconv>
#include <string>

namespace korvix::BoxText {

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

struct Scan {
    qsizetype end = 0; // one past the last character of the number; 0 when there is none
    double value = 0;
};

// A number at `from`: sign, digits with at most one decimal point, and an exponent.
Scan ScanNumber(const QString& text, qsizetype from) {
    qsizetype i = from;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::string digits;
    int mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        digits += char(text[i++].unicode());
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        digits += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            digits += char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return {};
    }
    // An exponent counts only when digits follow it; otherwise the number ends before the "e".
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            exponent += char(text[j++].unicode());
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                exponent += char(text[j++].unicode());
            }
            digits += exponent;
            i = j;
        }
    }
    Scan scan;
    if (digits.front() == '.') {
        digits.insert(digits.begin(), '0');
    }
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), scan.value,
                                           std::chars_format::general);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return {}; // an exponent too large to hold is no number either
    }
    if (negative) {
        scan.value = -scan.value;
    }
    scan.end = i;
    return scan;
}

qsizetype SkipBlanks(const QString& text, qsizetype i) {
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return i;
}

} // namespace

double LeadingNumber(const QString& text) {
    return ScanNumber(text, SkipBlanks(text, 0)).value;
}

std::optional<double> WholeNumber(const QString& text) {
    const Scan scan = ScanNumber(text, SkipBlanks(text, 0));
    if (scan.end == 0 || SkipBlanks(text, scan.end) != text.size()) {
        return std::nullopt;
    }
    return RoundHalfEven(scan.value);
}

} // namespace korvix::BoxText
