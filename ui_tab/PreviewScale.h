#pragma once

namespace korvix {

// The drawing area of the preview in pixels, as the picture box reports it.
struct PreviewScale {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

} // namespace korvix
