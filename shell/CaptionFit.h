#pragma once

#include <QFont>

#include <vector>

class QWidget;

namespace korvix::CaptionFit {

// True when the caption of a label, button, option button, frame or tab strip shows whole
// within the control's fixed size. Controls without a caption always fit.
bool Fits(const QWidget& widget);

// Gives root the platform's font at the largest size, at normal or else semi-condensed width,
// at which every caption of the controls fits; below that it stops at six points. Returns it.
QFont ApplyFittingFont(QWidget& root, const QFont& platformFont,
                       const std::vector<QWidget*>& controls);

} // namespace korvix::CaptionFit
