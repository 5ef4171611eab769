#pragma once

#include "Globals.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvix {

// One field of Globals under the name and in the format that korvix-ini dump prints and edit
// takes, with the section and key of the settings file that holds it (none for the state of the
// edit and for the flags that say whether a key was there).
struct SettingsField {
    struct Place {
        std::string name;
        std::string section{};
        std::string key{};
    };

    Place place;
    std::function<std::string(const Globals&)> print;
    std::function<bool(Globals&, const std::string&)> parse; // nothing: not settable
    std::int32_t Globals::*number = nullptr;                 // a whole number's member

    // Every field, in Globals' order.
    static const std::vector<SettingsField>& All();
    // The row of a whole-number field: where the file keeps it, and its name.
    static const SettingsField& Of(std::int32_t Globals::*number);
};

} // namespace korvix
