#pragma once

#include "SettingsDisplay.h"

namespace korvix {

// A built tab as the window sees it: it shows its part of a load (the rest of SettingsDisplay it
// leaves alone), and follows the two states the window sets for every tab.
class TabView : public SettingsDisplay {
public:
    // The host is v15 or newer, or older.
    virtual void ShowNewerHost(bool /*newer*/) {}
    // Whether a colour-table entry is selected for editing.
    virtual void EnableEntryEdit(bool /*enabled*/) {}
};

} // namespace korvix
