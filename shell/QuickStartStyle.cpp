/*
 * Passes every standard icon to the base style except the two toolbar extension icons, whose
 * engine asks the base style only when drawn.
 */
#include "QuickStartStyle.h"

#include "DeferredStyleIconEngine.h"

namespace korvix {

QIcon QuickStartStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                    const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton &&
        which != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(which, option, widget);
    }
    return QIcon(new DeferredStyleIconEngine(baseStyle(), which, option, widget));
}

} // namespace korvix
