/*
 * Test double for SettingsDisplay that turns each show call into one text entry appended to calls,
 * so a test can compare the whole sequence of calls against expected strings. Numbers print as
 * decimal integers through the two Add overloads. ShowNumber names its entry after the field's
 * place name, found through SettingsField::Of. Text arguments are inserted as given, with no
 * quoting or escaping.
 */
#pragma once

#include "SettingsDisplay.h"
#include "SettingsField.h"

#include <string>
#include <vector>

namespace korvix {

// Records every show as one line, "ShowX(args)", in the order of the calls.
class RecordingDisplay : public SettingsDisplay {
public:
    // Only ever appended to here, so it holds every call since the display was made, unless a test
    // clears it.
    std::vector<std::string> calls;

    void ShowColorTableEntry(int e, std::uint32_t c) override { Add("ColorTable", e, c); }
    void ShowColorIndexEntry(int e, std::uint32_t c) override { Add("ColorIndex", e, c); }
    void ShowUserName(const std::string& t) override { calls.push_back("UserName(" + t + ")"); }
    void ShowCompanyName(const std::string& t) override {
        calls.push_back("CompanyName(" + t + ")");
    }
    void ShowNumber(std::int32_t Globals::*f, std::int32_t v) override {
        Add(SettingsField::Of(f).place.name.c_str(), v);
    }
    void ShowMenuSide(bool r) override {
        calls.push_back(r ? "MenuSide(Right)" : "MenuSide(Left)");
    }
    void ShowForegroundColor(std::uint32_t c) override { Add("Foreground", c); }
    void ShowBackgroundColor(std::uint32_t c) override { Add("Background", c); }
    void ShowGuiColor(GuiColor w, std::uint32_t c) override { Add("Gui", int(w), c); }
    void ShowMenuFont(const std::string& n, double s, bool b) override {
        // std::to_string prints a double with six decimals, so size 9.5 records as "9.500000".
        calls.push_back("MenuFont(" + n + "," + std::to_string(s) + "," + (b ? "bold" : "regular") +
                        ")");
    }
    void ShowStatusText(const std::string& t) override { calls.push_back("Status(" + t + ")"); }

private:
    // Taking long long lets unsigned 32-bit colors and int indices share one path without
    // wrapping, so color 0xFFFFFFFF records as 4294967295.
    void Add(const char* what, long long a) {
        calls.push_back(std::string(what) + "(" + std::to_string(a) + ")");
    }
    void Add(const char* what, long long a, long long b) {
        calls.push_back(std::string(what) + "(" + std::to_string(a) + "," + std::to_string(b) +
                        ")");
    }
};

} // namespace korvix
