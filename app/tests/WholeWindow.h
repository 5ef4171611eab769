#pragma once

#include "ColorTableEditor.h"
#include "StartupOptionsEditor.h"
#include "UiTabEditor.h"
#include "WindowHarness.h"

#include <string>

namespace korvix {

// The whole window as main() builds it, with its three tabs' editors, over the given file in
// the host's user folder (none: nothing loaded), shown and asked to become active.
inline void ShowWholeWindow(WindowHarness& h, const std::string& ini) {
    if (!ini.empty()) {
        WindowHarness::Write(h.UserDir() + "/Halverd.ini", ini);
    }
    frmMain& w = h.Window();
    new UiTabEditor(&w);
    new ColorTableEditor(&w);
    new StartupOptionsEditor(&w);
    w.RunLoadStep();
    w.show();
    w.activateWindow();
}

} // namespace korvix
