#pragma once

#include "ColorTabHarness.h"
#include "PaintCounter.h"
#include "UiTabEditor.h"

#include <QApplication>
#include <QFile>

#include <sstream>
#include <string>

namespace korvix {

// Every stored field of Globals as text, to compare two runs with one compare. The paths are
// left out: two runs edit files in different folders.
inline std::string GlobalsText(const Globals& g) {
    std::ostringstream s;
    const auto rect = [&s](const LayoutRect& r) {
        s << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ' ';
    };
    const auto color = [&s](const RGBColor& c) {
        s << int(c.Red) << '/' << int(c.Green) << '/' << int(c.Blue) << ' ';
    };
    for (const RGBColor& c : g.ColorTable) {
        color(c);
    }
    for (const LayoutRect& r : {g.IconBarRect, g.InsertBarRect, g.WorkBenchRect, g.ListViewRect,
                                g.ScrollBarRect, g.GraphicsViewRect}) {
        rect(r);
    }
    s << g.LayoutDirty << ' ';
    for (const RGBColor& c : {g.FixedFaceColor, g.FixedShadowColor, g.BlackColor, g.GrayColor,
                              g.SelectedPanelItemTextColor}) {
        color(c);
    }
    s << g.BackgroundColorIndex << ' ' << g.ForegroundColorIndex << ' ';
    for (const std::uint8_t k : g.ColorTableIndex) {
        s << int(k) << ' ';
    }
    s << g.MaxElements << ' ' << g.MaxSteps << ' ' << g.SwapMouse << ' ' << g.TimeMemoryValue << ' '
      << g.MemoryLimitValue << ' ' << g.MenuOnRight << ' ' << g.FontSizeValue << ' '
      << g.FontWeightValue << ' ' << g.FontName << ' ' << g.FontSizeSet << g.FontWeightSet
      << g.FontNameSet << ' ' << g.IsDirty << ' ' << g.SelectedEntry << ' ' << g.CurrentTab << ' '
      << g.UserName << ' ' << g.CompanyName << ' ' << g.NewerHost;
    return s.str();
}

// Both colour tabs' editors on one window with a file loaded, shown, and a counter of the
// preview's paints.
class KeyboardHarness : public ColorTabHarness {
public:
    KeyboardHarness() : ColorTabHarness([](frmMain* w) { new UiTabEditor(w); }) {
        Open(tables);
        paints = new PaintCounter(Pic("picKorvixWindow"));
    }

    // The file as a Save leaves it.
    std::string SavedBytes() {
        window->FileMenuClick(2);
        QFile f(QString::fromStdString(g.IniPath));
        if (!f.open(QIODevice::ReadOnly)) {
            return "<missing>";
        }
        return f.readAll().toStdString();
    }

    SampleTables tables;
    PaintCounter* paints = nullptr;
};

} // namespace korvix
