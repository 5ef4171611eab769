/*
 * Acts as the engine behind a QIcon for one standard icon of a style. It calls the style's
 * standardIcon only when the icon is first painted, sized or listed, and caches that result in
 * m_icon. The style and widget are held as QPointer, so a style that has gone by then gives an
 * empty icon. Clones carry the option and any icon already fetched.
 */
#include "DeferredStyleIconEngine.h"

namespace korvix {

DeferredStyleIconEngine::DeferredStyleIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                                                 const QStyleOption* option, const QWidget* widget)
    : m_style(style), m_which(which), m_widget(widget) {
    // Without an option the style is later asked with none, and m_option stays empty.
    if (option != nullptr) {
        m_option = *option;
    }
}

const QIcon& DeferredStyleIconEngine::Icon() {
    if (!m_icon) {
        // The fetch runs once, and a null result is cached too, so the style is never asked again.
        m_icon = m_style ? m_style->standardIcon(m_which, m_option ? &*m_option : nullptr,
                                                 m_widget.data())
                         : QIcon();
    }
    return *m_icon;
}

void DeferredStyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                                    QIcon::State state) {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredStyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().pixmap(size, mode, state);
}

QPixmap DeferredStyleIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode,
                                              QIcon::State state, qreal scale) {
    // The size is divided by scale and scale is passed as the pixel ratio, so 32×32 at scale 2
    // asks for 16×16 at ratio 2.
    return Icon().pixmap(size / scale, scale, mode, state);
}

QSize DeferredStyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().actualSize(size, mode, state);
}

QList<QSize> DeferredStyleIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return Icon().availableSizes(mode, state);
}

bool DeferredStyleIconEngine::isNull() {
    // Asked by every button that is given the icon; the answer must not load it.
    return m_icon ? m_icon->isNull() : m_style.isNull();
}

QIconEngine* DeferredStyleIconEngine::clone() const {
    // The constructor is given no option, and m_option is then copied over whole.
    auto* copy = new DeferredStyleIconEngine(m_style, m_which, nullptr, m_widget.data());
    copy->m_option = m_option;
    copy->m_icon = m_icon;
    return copy;
}

QString DeferredStyleIconEngine::key() const {
    return QStringLiteral("DeferredStyleIconEngine");
}

} // namespace korvix
