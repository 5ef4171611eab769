#include "QuickStartStyle.h"

#include "DeferredStyleIconEngine.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace korvix {

namespace {

// The raster engine hands a translucent blend of 96 spans or more to worker threads and waits
// for them; on the first paint, waking them costs more than these thin frames take to blend.
// So they are drawn a band of rows at a time. A frame whose children cut its rows into several
// spans each needs narrow bands.
constexpr int kFrameBandRows = 8;
constexpr int kPaneBandRows = 64;

void FillInBands(QPainter& painter, const QRect& rect, const QColor& color) {
    for (int y = rect.top(); y <= rect.bottom(); y += kFrameBandRows) {
        painter.fillRect(
            QRect(rect.left(), y, rect.width(), std::min(kFrameBandRows, rect.bottom() - y + 1)),
            color);
    }
}

} // namespace

QIcon QuickStartStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                    const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton &&
        which != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(which, option, widget);
    }
    return QIcon(new DeferredStyleIconEngine(baseStyle(), which, option, widget));
}

bool QuickStartStyle::OverFusion() const {
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void QuickStartStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (!OverFusion()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (element == PE_FrameTabWidget && option->rect.height() > kPaneBandRows) {
        const QRect& all = option->rect;
        for (int y = all.top(); y <= all.bottom(); y += kPaneBandRows) {
            painter->save();
            painter->setClipRect(QRect(all.left(), y, all.width(), kPaneBandRows),
                                 Qt::IntersectClip);
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            painter->restore();
        }
        return;
    }
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The platform style draws this frame from an image, and reading the first image file loads
    // every image plugin on the system. The same frame, in the same colours: a faint fill, a
    // faint inner ring and a grey edge whose corners are left out, which rounds them.
    int top = 3;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (box == nullptr || box->isCheckable() || !box->title().isEmpty()) {
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
    }
    const QRect edge = option->rect.adjusted(1, top + 1, 0, 0);
    if (edge.width() < 4 || edge.height() < 4) {
        return;
    }
    const QRect inner = edge.adjusted(1, 1, -1, -1);
    FillInBands(*painter, inner, QColor(0, 0, 0, 3));
    const QColor ring(0, 0, 0, 4);
    FillInBands(*painter, QRect(inner.left(), inner.top(), inner.width(), 1), ring);
    FillInBands(*painter, QRect(inner.left(), inner.bottom(), inner.width(), 1), ring);
    FillInBands(*painter, QRect(inner.left(), inner.top() + 1, 1, inner.height() - 2), ring);
    FillInBands(*painter, QRect(inner.right(), inner.top() + 1, 1, inner.height() - 2), ring);
    const QColor grey(0x75, 0x75, 0x75, 0x32);
    FillInBands(*painter, QRect(edge.left() + 1, edge.top(), edge.width() - 2, 1), grey);
    FillInBands(*painter, QRect(edge.left() + 1, edge.bottom(), edge.width() - 2, 1), grey);
    FillInBands(*painter, QRect(edge.left(), edge.top() + 1, 1, edge.height() - 2), grey);
    FillInBands(*painter, QRect(edge.right(), edge.top() + 1, 1, edge.height() - 2), grey);
}

} // namespace korvix
