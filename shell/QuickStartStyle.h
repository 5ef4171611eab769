#pragma once

#include <QProxyStyle>

namespace korvix {

// The platform's style, its look unchanged, with one start-up cost taken out: the icons of the
// menu bar's overflow button are fetched only when the button is shown. Fetching an icon file
// made the image reader load every image plugin on the system, for a button that our short menu
// bar never shows.
class QuickStartStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace korvix
