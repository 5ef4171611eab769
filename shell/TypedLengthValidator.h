#pragma once

#include <QValidator>

namespace korvix {

// Holds typed and pasted text to a number of characters. Text the program sets is not validated,
// so a value that a load puts into the box stays whole however long it is.
class TypedLengthValidator : public QValidator {
    Q_OBJECT
public:
    TypedLengthValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}

    int Limit() const { return m_limit; }
    State validate(QString& input, int& pos) const override;

private:
    int m_limit;
};

} // namespace korvix
