#pragma once

#include <cstdint>
#include <string>

namespace korvix {

enum class GuiColor { FixedFace, FixedShadow, Black, Gray, SelectedPanelItemText };

// Where a load shows each value as it reads it. The main window implements it; tests record it.
// Colours are colour values (red in the low byte); texts are ANSI bytes.
class SettingsDisplay {
public:
    virtual ~SettingsDisplay() = default;
    virtual void ShowColorTableEntry(int entry, std::uint32_t color) = 0; // picArray, picCTbl
    virtual void ShowColorIndexEntry(int entry, std::uint32_t color) = 0; // picClrIndex
    virtual void ShowUserName(const std::string& text) = 0;               // txtUName
    virtual void ShowCompanyName(const std::string& text) = 0;            // txtCompany
    virtual void ShowMaxElements(std::int32_t value) = 0;                 // updwnMaxElements
    virtual void ShowMaxSteps(std::int32_t value) = 0;                    // updwnMaxSteps
    virtual void ShowMenuSide(bool onRight) = 0;                          // rdRight / rdLeft
    virtual void ShowSwapMouse(std::int32_t value) = 0;                   // rdMouseButtons0/1
    virtual void ShowTimeMemory(std::int32_t value) = 0;                  // txtTimeMemory
    virtual void ShowMemoryLimit(std::int32_t value) = 0;      // txtArtificialMemoryLimit
    virtual void ShowForegroundColor(std::uint32_t color) = 0; // picCoord
    virtual void ShowBackgroundColor(std::uint32_t color) = 0; // picGRView
    virtual void ShowGuiColor(GuiColor which, std::uint32_t color) = 0;
    virtual void ShowMenuFont(const std::string& name, double size, bool bold) = 0; // lblMenu
    virtual void ShowStatusText(const std::string& text) = 0;                       // panel 1
    // A completed load; the editors may re-seed themselves from the new values.
    virtual void LoadCompleted() {}
};

} // namespace korvix
