#include "BoxTextFit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace korvix {

namespace {

// QLineEdit keeps this many pixels clear at either side of its text, and one for the cursor.
constexpr int kLineEditMargin = 2;
constexpr int kCursorWidth = 1;
constexpr double kSmallest = 1.0; // points

} // namespace

BoxTextFit::BoxTextFit(QLineEdit* box) : QObject(box), m_box(*box) {
    connect(box, &QLineEdit::textChanged, this, &BoxTextFit::Fit);
    box->installEventFilter(this);
}

int BoxTextFit::Room(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QRect contents =
        box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box) - box.textMargins();
    return contents.width() - 2 * kLineEditMargin;
}

bool BoxTextFit::Fits(const QLineEdit& box, const QFont& font) {
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.horizontalAdvance(box.text())) + kCursorWidth <= Room(box) &&
           metrics.height() <= box.height();
}

bool BoxTextFit::eventFilter(QObject*, QEvent* event) {
    // The window gives its controls their font after they are built.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        Fit();
    }
    return false;
}

void BoxTextFit::Fit() {
    const QWidget* parent = m_box.parentWidget();
    const QFont window = parent != nullptr ? parent->font() : QFont();
    if (Fits(m_box, window)) {
        m_box.setFont(QFont()); // the window's font again
        return;
    }
    QFont font = window;
    const double largest = window.pointSizeF() > 0 ? window.pointSizeF() : 9.0;
    // Narrower glyphs first, as they keep the digits' height; smaller ones when that is not
    // enough.
    for (double size = largest; size >= kSmallest; size -= 0.5) {
        for (const int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed),
                                  int(QFont::Condensed), int(QFont::ExtraCondensed)}) {
            font.setPointSizeF(size);
            font.setStretch(stretch);
            if (Fits(m_box, font)) {
                m_box.setFont(font);
                return;
            }
        }
    }
    m_box.setFont(font);
}

} // namespace korvix
