#pragma once

#include <QFont>
#include <QObject>

class QLineEdit;

namespace korvix {

// Keeps a number box's whole text in view: the window's boxes are as narrow as the host's, made
// for its small font, so a long number gets a narrower, then a smaller font than the window's.
// Text that fits keeps the window's font.
class BoxTextFit : public QObject {
    Q_OBJECT
public:
    explicit BoxTextFit(QLineEdit* box);

    // The width the box gives its text, in pixels.
    static int Room(const QLineEdit& box);
    // True when the text shows whole in the box's font.
    static bool Fits(const QLineEdit& box, const QFont& font);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();

    QLineEdit& m_box;
};

} // namespace korvix
