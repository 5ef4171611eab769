#pragma once

#include "UiTab.h"

#include <QObject>
#include <QPointF>

class QPainter;
class QRect;

namespace korvix {

class frmMain;
class PictureBox;
class SettingsDocument;
struct Globals;
struct RGBColor;

// The editors of the User Interface tab and the host-window preview: the five colour boxes, the
// drops on the graphics-view and coordinate-line boxes, the menu side, the menu font, and the
// preview's paint and hover handlers.
class UiTabEditor : public QObject {
    Q_OBJECT
public:
    explicit UiTabEditor(frmMain* window);

private:
    void PickColor(PictureBox& swatch, RGBColor Globals::*field);
    void DropEntry(PictureBox& target, const PictureBox& source, float Globals::*index);
    void ChooseMenuSide(bool onRight);
    void ChooseMenuFont();
    void PaintPreviewArea(QPainter& painter, const QRect& drawingArea);
    void NameRegionUnderPointer(QPointF position);
    void ClearRegionName();
    void RefreshPreview();
    void DescribePreview();
    bool IsColorTableSwatch(const PictureBox& box) const;

    frmMain& m_window;
    Globals& m_g; // read, and the preview's layout
    SettingsDocument& m_doc;
    const UiTab::Controls m_c;
    PictureBox& m_preview;
};

} // namespace korvix
