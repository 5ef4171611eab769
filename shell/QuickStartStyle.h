#pragma once

#include <QProxyStyle>

namespace korvix {

// The platform's style with three start-up costs taken out, and the same look:
// - the icons of the menu bar's overflow button are fetched only when the button is shown.
//   Fetching an icon file made the image reader load every image plugin on the system, for a
//   button that our short menu bar never shows;
// - over the Fusion style, whose drawing these copy: frames are drawn without an image file,
//   for the same reason, and the tab pane's frame is blended on this thread (see the .cpp).
class QuickStartStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool OverFusion() const;
};

} // namespace korvix
