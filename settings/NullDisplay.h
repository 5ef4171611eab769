#pragma once

#include "SettingsDisplay.h"

namespace korvix {

// For loads without a window (tools, benchmarks).
class NullDisplay : public SettingsDisplay {
public:
    void ShowColorTableEntry(int, std::uint32_t) override {}
    void ShowColorIndexEntry(int, std::uint32_t) override {}
    void ShowUserName(const std::string&) override {}
    void ShowCompanyName(const std::string&) override {}
    void ShowMaxElements(std::int32_t) override {}
    void ShowMaxSteps(std::int32_t) override {}
    void ShowMenuSide(bool) override {}
    void ShowSwapMouse(std::int32_t) override {}
    void ShowTimeMemory(std::int32_t) override {}
    void ShowMemoryLimit(std::int32_t) override {}
    void ShowForegroundColor(std::uint32_t) override {}
    void ShowBackgroundColor(std::uint32_t) override {}
    void ShowGuiColor(GuiColor, std::uint32_t) override {}
    void ShowMenuFont(const std::string&, double, bool) override {}
    void ShowStatusText(const std::string&) override {}
};

} // namespace korvix
