#include "CaptionFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace korvix::CaptionFit {

namespace {

constexpr int kTextFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

bool LabelFits(const QLabel& label) {
    const QFontMetrics fm = label.fontMetrics();
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                               -label.margin());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0) {
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2; // what QLabel does then
    }
    room.setWidth(room.width() - std::max(indent, 0));
    if (label.wordWrap()) {
        const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                             Qt::TextWordWrap | Qt::TextShowMnemonic, label.text());
        return needed.height() <= room.height();
    }
    const QSize needed = fm.size(kTextFlags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

bool ButtonFits(const QAbstractButton& button) {
    const QFontMetrics fm = button.fontMetrics();
    const QSize text = fm.size(kTextFlags, button.text());
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        const QSize needed =
            button.style()->sizeFromContents(QStyle::CT_RadioButton, &option, text, &button);
        return needed.width() <= button.width() && text.height() <= button.height();
    }
    // A push button's style asks for more height than the fixed boxes give any font; the text
    // itself must fit within the bevel.
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    return text.width() + 2 * (frame + margin) <= button.width() &&
           text.height() + 2 * frame <= button.height();
}

} // namespace

bool Fits(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return LabelFits(*label);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return ButtonFits(*button);
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&widget)) {
        return frame->minimumSizeHint().width() <= frame->width();
    }
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget)) {
        return tabs->tabBar()->sizeHint().width() <= tabs->width();
    }
    return true;
}

QFont ApplyFittingFont(QWidget& root, const QFont& platformFont,
                       const std::vector<QWidget*>& controls) {
    QFont font = platformFont;
    const double largest = platformFont.pointSizeF() > 0 ? platformFont.pointSizeF() : 9.0;
    for (double size = largest; size >= 6.0; size -= 0.5) {
        for (const int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed)}) {
            font.setPointSizeF(size);
            font.setStretch(stretch);
            root.setFont(font);
            if (std::all_of(controls.begin(), controls.end(),
                            [](const QWidget* w) { return Fits(*w); })) {
                return font;
            }
        }
    }
    return font;
}

} // namespace korvix::CaptionFit
