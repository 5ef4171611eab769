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

QRect LabelRoomRect(const QLabel& label, const QFontMetrics& fm) {
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                               -label.margin());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0) {
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2; // what QLabel does then
    }
    room.setWidth(room.width() - std::max(indent, 0));
    return room;
}

int LabelRoom(const QLabel& label, const QFontMetrics& fm) {
    return LabelRoomRect(label, fm).width();
}

bool LabelFits(const QLabel& label, const QFontMetrics& fm) {
    const QRect room = LabelRoomRect(label, fm);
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
        return LabelFits(*label, label->fontMetrics());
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
    // Giving the whole tree a font, and even measuring text in a new font, is costly at start-up.
    // Text widths grow in proportion to size and stretch, so the single-line labels are measured
    // once, and a candidate they would overrun by more than rounding is passed over untried; the
    // full check below still decides.
    std::vector<const QLabel*> labels;
    for (const QWidget* w : controls) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label != nullptr && !label->wordWrap() && !label->testAttribute(Qt::WA_SetFont)) {
            labels.push_back(label);
        }
    }
    QFont font = platformFont;
    const double largest = platformFont.pointSizeF() > 0 ? platformFont.pointSizeF() : 9.0;
    // Each label's width / room at the largest size, unstretched; a stretch narrows every
    // glyph by its own factor (100 = unstretched).
    std::vector<double> ratios;
    bool measured = false;
    const auto predictedToFit = [&](double size, int stretch) {
        if (!measured) {
            QFont reference = platformFont;
            reference.setPointSizeF(largest);
            reference.setStretch(QFont::Unstretched);
            const QFontMetrics fm(reference);
            for (const QLabel* l : labels) {
                ratios.push_back(double(fm.size(kTextFlags, l->text()).width()) /
                                 std::max(1, LabelRoom(*l, fm)));
            }
            measured = true;
        }
        constexpr double kRounding = 1.03;
        const double scale = size / largest * stretch / 100.0;
        return std::all_of(ratios.begin(), ratios.end(),
                           [&](double r) { return r * scale <= kRounding; });
    };
    for (double size = largest; size >= 6.0; size -= 0.5) {
        for (const int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed)}) {
            if (!predictedToFit(size, stretch)) {
                continue;
            }
            font.setPointSizeF(size);
            font.setStretch(stretch);
            root.setFont(font);
            if (std::all_of(controls.begin(), controls.end(),
                            [](const QWidget* w) { return Fits(*w); })) {
                return font;
            }
        }
    }
    // Nothing fits: the smallest font cuts the least off.
    font.setPointSizeF(6.0);
    font.setStretch(QFont::SemiCondensed);
    root.setFont(font);
    return font;
}

} // namespace korvix::CaptionFit
