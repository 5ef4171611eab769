/*
 * Reads numbers typed in boxes: either the number that leads a text, through the shared value
 * formats, or the whole text, blanks trimmed, as a decimal rounded half to even.
 */
#include "BoxText.h"

#include "Globals.h"
#include "ValueFormats.h"

#include <string>

namespace korvix::BoxText {

namespace {

std::string Trimmed(const QString& text) {
    std::string s = text.toStdString();
    const auto first = s.find_first_not_of(" \t");
    // Only spaces and tabs count as blanks; an all-blank text gives an empty string, and "  12 "
    // gives "12".
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

double LeadingNumber(const QString& text) {
    return ValueFormats::LeadingNumber(text.toStdString());
}

std::optional<double> WholeNumber(const QString& text) {
    const auto v = ValueFormats::ParseDecimal(Trimmed(text));
    if (!v) {
        return std::nullopt;
    }
    return RoundHalfEven(*v);
}

} // namespace korvix::BoxText
