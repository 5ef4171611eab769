/*
 * Rejects any edit that leaves the text longer than the limit.
 */
#include "TypedLengthValidator.h"

namespace korvix {

QValidator::State TypedLengthValidator::validate(QString& input, int&) const {
    return input.size() <= m_limit ? Acceptable : Invalid;
}

} // namespace korvix
