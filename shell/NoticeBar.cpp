/*
 * Builds a bar that starts hidden, holding an icon, a word-wrapped label and a row of choice
 * buttons that each Show builds fresh. Show swaps the buttons, shows the bar and raises an
 * accessibility alert. A click hides the bar and emits chosen with that button's text. paintEvent
 * draws a rounded panel tinted by the current kind.
 */
#include "NoticeBar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace korvix {

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent), m_icon(new QLabel(this)), m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("noticeBar"));
    setAccessibleName(tr("Notice"));
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    // Plain text, so any markup in a notice shows as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
}

void NoticeBar::Show(Kind kind, const QString& text, const QStringList& choices) {
    m_kind = kind;
    const QStyle::StandardPixmap icon =
        kind == Kind::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
    m_text->setText(text);
    // Buttons from an earlier Show are deleted first, so Button and Buttons see only the current
    // choices.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (const QString& choice : choices) {
        auto* button = new QPushButton(choice, this);
        button->setObjectName(QStringLiteral("notice:") + choice);
        button->setAutoDefault(false);
        // choice is captured by value, so each button emits its own text.
        connect(button, &QPushButton::clicked, this, [this, choice] {
            hide();
            emit chosen(choice);
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons << button;
    }
    show();
    update();
    // Screen readers hear of it as they hear of a message box.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QString NoticeBar::Text() const {
    return m_text->text();
}

QPushButton* NoticeBar::Button(const QString& choice) const {
    for (QPushButton* button : m_buttons) {
        // With duplicate choices the first button wins.
        if (button->text() == choice) {
            return button;
        }
    }
    return nullptr;
}

QColor NoticeBar::Tint() const {
    return m_kind == Kind::Warning ? QColor(0xf6, 0x74, 0x00) : QColor(0x3d, 0xae, 0xe9);
}

void NoticeBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette().color(QPalette::Window);
    const QColor tint = Tint();
    // A fifth of the tint over the window colour keeps the text's contrast in either theme.
    const QColor fill = QColor::fromRgbF(base.redF() * 0.8f + tint.redF() * 0.2f,
                                         base.greenF() * 0.8f + tint.greenF() * 0.2f,
                                         base.blueF() * 0.8f + tint.blueF() * 0.2f);
    // On a white window a warning fill comes to about (253, 227, 204), outlined in the full tint.
    painter.setPen(QPen(tint, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the antialiased one-pixel pen on whole pixels, with corners of
    // radius 4.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
}

} // namespace korvix
