#pragma once

#include "Globals.h"
#include "LayoutRect.h"
#include "PreviewCanvas.h"
#include "PreviewScale.h"

#include <string_view>

namespace korvix::DrawKorvix {

// Works out the six preview regions of Globals from the drawing area and MenuOnRight.
void ComputeLayout(Globals& g, double scaleLeft, double scaleTop, double scaleWidth,
                   double scaleHeight);

// Draws the miniature: a background and sixteen primitives. Recomputes the layout first while
// LayoutDirty is set, and clears it.
void PaintPreview(Globals& g, PreviewCanvas& canvas, const PreviewScale& scale);

// Edges count as inside.
bool PointInRect(const LayoutRect& r, float x, float y);

// Where the coordinate lines run: the unrounded centre of the graphics view.
double CenterLineX(const LayoutRect& graphicsView);
double CenterLineY(const LayoutRect& graphicsView);

// The name of the preview region under a point, as the status bar shows it.
std::string_view NameRegionAt(const Globals& g, float x, float y);

} // namespace korvix::DrawKorvix
