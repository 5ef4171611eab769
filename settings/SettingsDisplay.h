#pragma once

#include "Globals.h"

#include <cstdint>
#include <string>

namespace korvix {

enum class GuiColor { FixedFace, FixedShadow, Black, Gray, SelectedPanelItemText };

// Where a load shows each value as it reads it. Each tab of the window shows its own values and
// leaves the rest alone, so every method does nothing unless overridden; tests record them all.
// Colours are colour values (red in the low byte); texts are ANSI bytes.
class SettingsDisplay {
public:
    virtual ~SettingsDisplay() = default;
    virtual void ShowColorTableEntry(int /*entry*/, std::uint32_t /*color*/) {} // picArray, picCTbl
    virtual void ShowColorIndexEntry(int /*entry*/, std::uint32_t /*color*/) {} // picClrIndex
    virtual void ShowUserName(const std::string& /*text*/) {}                   // txtUName
    virtual void ShowCompanyName(const std::string& /*text*/) {}                // txtCompany
    // A whole-number field of Globals: the tab with a control for it shows it.
    virtual void ShowNumber(std::int32_t Globals::* /*field*/, std::int32_t /*value*/) {}
    virtual void ShowMenuSide(bool /*onRight*/) {}               // rdRight / rdLeft
    virtual void ShowForegroundColor(std::uint32_t /*color*/) {} // picCoord
    virtual void ShowBackgroundColor(std::uint32_t /*color*/) {} // picGRView
    virtual void ShowGuiColor(GuiColor /*which*/, std::uint32_t /*color*/) {}
    // lblMenu
    virtual void ShowMenuFont(const std::string& /*name*/, double /*size*/, bool /*bold*/) {}
    virtual void ShowStatusText(const std::string& /*text*/) {} // panel 1
    // A completed load; the editors may re-seed themselves from the new values.
    virtual void LoadCompleted() {}
};

} // namespace korvix
