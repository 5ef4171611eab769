#pragma once

#include <QString>

#include <optional>

namespace korvix::BoxText {

// The decimal number that the first characters of a text spell, leading blanks skipped; 0 when
// the text does not begin with one ("12abc" gives 12, "abc" gives 0).
double LeadingNumber(const QString& text);

// The whole text, blanks around it allowed, read as a decimal number and rounded half to even;
// nothing when the text is not a number as a whole.
std::optional<double> WholeNumber(const QString& text);

} // namespace korvix::BoxText
