/*
 * Builds, once per process, the table that ties each field of Globals to a display name, an
 * optional section and key of the settings file, a printer and a parser. Small factory functions
 * turn a member pointer or a pair of accessors into those two lambdas, and each parser returns
 * false and leaves Globals as it was when the text does not convert. MakeAll fills the rows in a
 * fixed order, All keeps them in a function-local static, and Of finds a whole-number row by the
 * member pointer that only IntField stores.
 */
#include "SettingsField.h"

#include "ValueFormats.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>

namespace korvix {

namespace {

// Key of table entry i in both the ColorTable and ColorTableIndex sections: 3 gives "3Color".
std::string EntryKey(std::size_t i) {
    return std::to_string(i) + "Color";
}

// The only spellings FlagField prints, and the only ones ParseFlag takes back.
std::string FlagText(bool b) {
    return b ? "True" : "False";
}

// Only the exact words match: "true", "TRUE" or "1" give nothing, so the field's parser reports
// failure.
std::optional<bool> ParseFlag(const std::string& text) {
    if (text == "True") {
        return true;
    }
    if (text == "False") {
        return false;
    }
    return std::nullopt;
}

// A whole number as dump prints it: an optional minus sign and decimal digits, nothing else.
template <typename T> std::optional<T> ParseWhole(const std::string& text) {
    // from_chars in base 10 takes a leading minus but no plus sign or blanks, so "-4" gives -4
    // while "+4" and " 4" fail. A value outside T, such as "300" for a uint8_t, reports
    // result_out_of_range and also fails.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr != end rejects trailing text: "12pt" converts 12 and stops at 'p', so the whole field
    // fails.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

SettingsField ColorField(SettingsField::Place place,
                         std::function<const RGBColor&(const Globals&)> get,
                         std::function<void(Globals&, RGBColor)> set) {
    // The printer formats whatever get returns; the parser calls set only when all three
    // components were valid, so a bad triple changes nothing.
    return {std::move(place),
            [get](const Globals& g) { return ValueFormats::FormatColorTriple(get(g)); },
            [set](Globals& g, const std::string& text) {
                const auto c = ValueFormats::ParseColorTriple(text);
                if (c) {
                    set(g, *c);
                }
                return c.has_value();
            }};
}

// Shortcut for a plain RGBColor member, reading and writing through the member pointer.
SettingsField ColorField(SettingsField::Place place, RGBColor Globals::*member) {
    return ColorField(
        std::move(place), [member](const Globals& g) -> const RGBColor& { return g.*member; },
        [member](Globals& g, RGBColor c) { g.*member = c; });
}

// The member pointer is also stored as the row's number, which is what Of matches on; no other
// factory fills it.
SettingsField IntField(SettingsField::Place place, std::int32_t Globals::*member) {
    return {std::move(place), [member](const Globals& g) { return std::to_string(g.*member); },
            [member](Globals& g, const std::string& text) {
                const auto v = ParseWhole<std::int32_t>(text);
                if (v) {
                    g.*member = *v;
                }
                return v.has_value();
            },
            member};
}

// MenuOnRight and the *Set flags print as True/False and parse back only from those two words.
SettingsField FlagField(SettingsField::Place place, Flag Globals::*member) {
    return {std::move(place), [member](const Globals& g) { return FlagText(g.*member); },
            [member](Globals& g, const std::string& text) {
                const auto v = ParseFlag(text);
                if (v) {
                    g.*member = *v;
                }
                return v.has_value();
            }};
}

// Shared by members of any arithmetic type: the text is read as a double, rejected when infinite,
// and converted to T. DecimalText then picks its precision by T's overload, seven digits for float
// and fifteen for double.
template <typename T> SettingsField RealField(SettingsField::Place place, T Globals::*member) {
    return {std::move(place),
            [member](const Globals& g) { return ValueFormats::DecimalText(g.*member); },
            [member](Globals& g, const std::string& text) {
                const auto v = ValueFormats::ParseDecimal(text);
                if (v) {
                    g.*member = T(*v);
                }
                return v.has_value();
            }};
}

SettingsField TextField(SettingsField::Place place, std::string Globals::*member) {
    return {std::move(place), [member](const Globals& g) { return g.*member; },
            [member](Globals& g, const std::string& text) {
                // Any text is accepted, the empty one included, so a TextField row never reports a
                // parse failure.
                g.*member = text;
                return true;
            }};
}

std::vector<SettingsField> MakeAll() {
    std::vector<SettingsField> f;
    // One row per table entry, named ColorTable[i]. The lambdas capture i by value, so each row
    // keeps its own entry.
    for (std::size_t i = 0; i < std::size_t(kColorTableSize); ++i) {
        f.push_back(ColorField(
            {"ColorTable[" + std::to_string(i) + "]", "ColorTable", EntryKey(i)},
            [i](const Globals& g) -> const RGBColor& { return g.ColorTable[i]; },
            [i](Globals& g, RGBColor c) { g.ColorTable[i] = c; }));
    }
    f.push_back(ColorField({"FixedFaceColor", "Gui", "FixedFace"}, &Globals::FixedFaceColor));
    f.push_back(ColorField({"FixedShadowColor", "Gui", "FixedShadow"}, &Globals::FixedShadowColor));
    f.push_back(ColorField({"BlackColor", "Gui", "Black"}, &Globals::BlackColor));
    f.push_back(ColorField({"GrayColor", "Gui", "Gray"}, &Globals::GrayColor));
    f.push_back(ColorField({"SelectedPanelItemTextColor", "Gui", "SelectedPanelItemText"},
                           &Globals::SelectedPanelItemTextColor));
    // The colour indices go through RealField and print with DecimalText, so a stored 7 prints as
    // "7".
    f.push_back(RealField({"BackgroundColorIndex", "Defaults", "BackgroundColor"},
                          &Globals::BackgroundColorIndex));
    f.push_back(RealField({"ForegroundColorIndex", "Defaults", "ForegroundColor"},
                          &Globals::ForegroundColorIndex));
    for (std::size_t i = 0; i < std::size_t(kColorTableSize); ++i) {
        f.push_back({{"ColorTableIndex[" + std::to_string(i) + "]", "ColorTableIndex", EntryKey(i)},
                     [i](const Globals& g) { return std::to_string(int(g.ColorTableIndex[i])); },
                     [i](Globals& g, const std::string& text) {
                         // Read as uint8_t, so 0..255 convert while a negative number or one such
                         // as 300 fails here. Printing goes through int so the entry shows as
                         // digits.
                         const auto v = ParseWhole<std::uint8_t>(text);
                         if (v) {
                             g.ColorTableIndex[i] = *v;
                         }
                         return v.has_value();
                     }});
    }
    // Only these IntField rows carry a number, so they are the only rows Of can return.
    f.push_back(IntField({"MaxElements", "Defaults", "Elements"}, &Globals::MaxElements));
    f.push_back(IntField({"MaxSteps", "Defaults", "Numsteps"}, &Globals::MaxSteps));
    f.push_back(IntField({"SwapMouse", "Defaults", "SwapMidRightMouse"}, &Globals::SwapMouse));
    f.push_back(IntField({"TimeMemoryValue", "Defaults", "TimeMemory"}, &Globals::TimeMemoryValue));
    f.push_back(IntField({"MemoryLimitValue", "Defaults", "ArtificialMemoryLimit"},
                         &Globals::MemoryLimitValue));
    f.push_back(FlagField({"MenuOnRight", "Defaults", "MenuSide"}, &Globals::MenuOnRight));
    f.push_back(RealField({"FontSizeValue", "Setup", "FontSize"}, &Globals::FontSizeValue));
    f.push_back(RealField({"FontWeightValue", "Setup", "FontWeight"}, &Globals::FontWeightValue));
    f.push_back(TextField({"FontName", "Setup", "Font"}, &Globals::FontName));
    // A Place with only a name: no section or key, so these flags have no line of their own in the
    // file.
    f.push_back(FlagField({"FontSizeSet"}, &Globals::FontSizeSet));
    f.push_back(FlagField({"FontWeightSet"}, &Globals::FontWeightSet));
    f.push_back(FlagField({"FontNameSet"}, &Globals::FontNameSet));
    // The state of the edit itself, not a setting: printed, never set.
    f.push_back({{"IsDirty"}, [](const Globals& g) { return FlagText(g.IsDirty); }, {}});
    f.push_back(TextField({"UserName", "Defaults", "username"}, &Globals::UserName));
    f.push_back(TextField({"CompanyName", "Defaults", "company"}, &Globals::CompanyName));
    // Like IsDirty, an empty parse function marks the row as print-only.
    f.push_back({{"IniPath"}, [](const Globals& g) { return g.IniPath; }, {}});
    return f;
}

} // namespace

const std::vector<SettingsField>& SettingsField::All() {
    // Built on the first call. The static is initialised exactly once even if threads race, and
    // the returned reference stays valid for the rest of the program.
    static const std::vector<SettingsField> all = MakeAll();
    return all;
}

const SettingsField& SettingsField::Of(std::int32_t Globals::*number) {
    const auto& all = All();
    // A linear search. Rows that are not whole numbers hold a null number and never match a real
    // member pointer.
    const auto it = std::find_if(all.begin(), all.end(),
                                 [number](const SettingsField& f) { return f.number == number; });
    // Every whole-number member of Globals has its row; a missing one is a fault of this table.
    if (number == nullptr || it == all.end()) {
        // Also reached for a null argument, which find_if above would otherwise have matched to
        // the first row that holds no number.
        std::abort();
    }
    return *it;
}

} // namespace korvix
