#pragma once

#include "Globals.h"
#include "SettingsDisplay.h"

#include <span>
#include <string>

namespace korvix {

class IniProfile;

struct LoadResult {
    bool ok = true;
    std::string file;
    std::string section; // empty when the file itself could not be read
    std::string key;
    std::string value; // the offending value as it stands in the file (empty when missing)
    std::string reason;
    // "In <file>, [section] key=value: reason" for a message box.
    std::string Message() const;
};

struct SaveResult {
    bool ok = true;
    std::string file;
    std::string reason;
    std::string Message() const;
};

namespace KorvixConfigFunctions {

// Reads the five sections into a scratch record; only a completed load reaches g and the display,
// in the order the values are read, then IniPath, IsDirty = false and the status text.
LoadResult LoadIniFile(Globals& g, IniProfile& ini, SettingsDisplay& display,
                       const std::string& path);
// The same, shown on several displays (the window's tabs), each value on each in turn.
LoadResult LoadIniFile(Globals& g, IniProfile& ini, std::span<SettingsDisplay* const> displays,
                       const std::string& path);

// Writes the five sections in one transaction. IsDirty becomes false only when it landed.
SaveResult SaveIniFile(Globals& g, IniProfile& ini, const std::string& path);

} // namespace KorvixConfigFunctions
} // namespace korvix
