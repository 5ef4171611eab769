#include "KorvixConfigFunctions.h"

#include "IniProfile.h"
#include "SettingsField.h"
#include "ValueFormats.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace korvix {

std::string LoadResult::Message() const {
    const std::string head = "The settings file " + file + " could not be loaded.\n\n";
    if (section.empty()) {
        return head + reason; // the file itself, not one of its values
    }
    return head + "[" + section + "] " + key + "=" + value + "\n" + reason;
}

std::string SaveResult::Message() const {
    return "The settings file " + file + " could not be saved.\n\n" + reason;
}

namespace KorvixConfigFunctions {

namespace {

std::string EntryKey(int i) {
    return std::to_string(i) + "Color";
}

// One load in progress: values go into a scratch record, and every show is queued, so that only
// a load that completes reaches Globals and the window.
class Loader {
public:
    Loader(IniProfile& ini, const std::string& path, Globals& scratch)
        : m_ini(ini), m_path(path), m_g(scratch) {}

    bool Failed() const { return !m_result.ok; }
    LoadResult Result() const { return m_result; }
    std::vector<std::function<void(SettingsDisplay&)>>& Shows() { return m_shows; }

    void Show(std::function<void(SettingsDisplay&)> f) { m_shows.push_back(std::move(f)); }

    void Fail(const std::string& section, const std::string& key, const std::string& value,
              const std::string& reason) {
        m_result.ok = false;
        m_result.file = m_path;
        m_result.section = section;
        m_result.key = key;
        m_result.value = value;
        m_result.reason = reason;
    }

    std::optional<std::string> Value(const std::string& section, const std::string& key) {
        return m_ini.GetValue(section, key, m_path);
    }

    // Text read: the whole value, or the default when the key is missing.
    std::string Text(const std::string& section, const std::string& key,
                     const std::string& defaultText) {
        return Value(section, key).value_or(defaultText);
    }

    // Integer read with -1 as the default; every negative result means a missing key.
    std::optional<std::int32_t> Int(const std::string& section, const std::string& key) {
        const std::int32_t v = m_ini.GetInt(section, key, -1, m_path);
        if (v < 0) {
            return std::nullopt;
        }
        return v;
    }

    // A real: the whole text as a decimal number, else the integer read's rule.
    std::optional<double> Real(const std::string& section, const std::string& key) {
        const auto text = Value(section, key);
        if (!text) {
            return std::nullopt;
        }
        if (const auto v = ValueFormats::ParseDecimal(*text); v && *v >= 0) {
            return *v;
        }
        const auto i = IniProfile::ParseProfileInt(*text);
        if (!i || *i < 0) {
            return std::nullopt;
        }
        return double(*i);
    }

    std::optional<RGBColor> Color(const std::string& section, const std::string& key,
                                  const std::string& defaultText) {
        const auto text = Value(section, key);
        const std::string value = text.value_or(defaultText);
        const auto c = ValueFormats::ParseColorTriple(value);
        if (!c) {
            Fail(section, key, text.value_or(std::string()),
                 text ? "The value is not a colour of three numbers from 0 to 255 (\"R G B\")."
                      : "The key is missing.");
        }
        return c;
    }

    Globals& G() { return m_g; }

private:
    IniProfile& m_ini;
    const std::string& m_path;
    Globals& m_g;
    LoadResult m_result;
    std::vector<std::function<void(SettingsDisplay&)>> m_shows;
};

bool ReadColorTable(Loader& in) {
    for (int i = 0; i < kColorTableSize; ++i) {
        const auto c = in.Color("ColorTable", EntryKey(i), "NF");
        if (!c) {
            return false;
        }
        in.G().ColorTable[std::size_t(i)] = *c;
        const std::uint32_t v = c->Value();
        in.Show([i, v](SettingsDisplay& d) { d.ShowColorTableEntry(i, v); });
    }
    return true;
}

bool ReadColorTableIndex(Loader& in) {
    for (int i = 0; i < kColorTableSize; ++i) {
        const std::string key = EntryKey(i);
        const std::int32_t v = in.Int("ColorTableIndex", key).value_or(0);
        if (v > kColorTableSize) { // the spare is allowed
            in.Fail("ColorTableIndex", key, in.Value("ColorTableIndex", key).value_or(""),
                    "The value names no colour table entry (0 to 15).");
            return false;
        }
        in.G().ColorTableIndex[std::size_t(i)] = std::uint8_t(v);
        const std::uint32_t c = in.G().ColorTable[std::size_t(v)].Value();
        in.Show([i, c](SettingsDisplay& d) { d.ShowColorIndexEntry(i, c); });
    }
    return true;
}

bool ReadColorIndexField(Loader& in, const std::string& key, float& field) {
    const std::int32_t v = in.Int("Defaults", key).value_or(7);
    if (v > kColorTableSize) { // the spare is allowed
        in.Fail("Defaults", key, in.Value("Defaults", key).value_or(""),
                "The value names no colour table entry (0 to 15).");
        return false;
    }
    field = float(v);
    return true;
}

// A whole number under the key that the field's row names, the fallback when the key is missing.
void ReadNumber(Loader& in, std::int32_t Globals::*field, std::int32_t fallback) {
    const SettingsField::Place& at = SettingsField::Of(field).place;
    const std::int32_t v = in.Int(at.section, at.key).value_or(fallback);
    in.G().*field = v;
    in.Show([field, v](SettingsDisplay& d) { d.ShowNumber(field, v); });
}

bool ReadDefaults(Loader& in) {
    Globals& g = in.G();
    g.UserName = in.Text("Defaults", "username", "");
    in.Show([t = g.UserName](SettingsDisplay& d) { d.ShowUserName(t); });
    g.CompanyName = in.Text("Defaults", "company", "");
    in.Show([t = g.CompanyName](SettingsDisplay& d) { d.ShowCompanyName(t); });
    ReadNumber(in, &Globals::MaxElements, 10000);
    ReadNumber(in, &Globals::MaxSteps, 500);
    g.MenuOnRight = in.Text("Defaults", "MenuSide", "Left") == "Right";
    in.Show([v = g.MenuOnRight](SettingsDisplay& d) { d.ShowMenuSide(v); });
    ReadNumber(in, &Globals::SwapMouse, 0);
    ReadNumber(in, &Globals::TimeMemoryValue, 0);
    ReadNumber(in, &Globals::MemoryLimitValue, 0);
    if (!ReadColorIndexField(in, "ForegroundColor", g.ForegroundColorIndex)) {
        return false;
    }
    in.Show([c = g.ColorTable[std::size_t(ColorEntryOf(g.ForegroundColorIndex))].Value()](
                SettingsDisplay& d) { d.ShowForegroundColor(c); });
    if (!ReadColorIndexField(in, "BackgroundColor", g.BackgroundColorIndex)) {
        return false;
    }
    in.Show([c = g.ColorTable[std::size_t(ColorEntryOf(g.BackgroundColorIndex))].Value()](
                SettingsDisplay& d) { d.ShowBackgroundColor(c); });
    return true;
}

bool ReadGuiColors(Loader& in) {
    struct Row {
        const char* key;
        const char* defaultText;
        RGBColor Globals::*field;
        GuiColor which;
    };
    static constexpr Row rows[] = {
        {"FixedFace", "192 192 192", &Globals::FixedFaceColor, GuiColor::FixedFace},
        {"FixedShadow", "0 64 128", &Globals::FixedShadowColor, GuiColor::FixedShadow},
        {"Black", "0 64 128", &Globals::BlackColor, GuiColor::Black},
        {"Gray", "0 64 128", &Globals::GrayColor, GuiColor::Gray},
        {"SelectedPanelItemText", "0 0 255", &Globals::SelectedPanelItemTextColor,
         GuiColor::SelectedPanelItemText},
    };
    for (const Row& r : rows) {
        const auto c = in.Color("Gui", r.key, r.defaultText);
        if (!c) {
            return false;
        }
        in.G().*r.field = *c;
        in.Show([w = r.which, v = c->Value()](SettingsDisplay& d) { d.ShowGuiColor(w, v); });
    }
    return true;
}

void ReadFontSetup(Loader& in) {
    Globals& g = in.G();
    const auto size = in.Real("Setup", "FontSize");
    g.FontSizeValue = size.value_or(9.5);
    g.FontSizeSet = size.has_value();
    const auto weight = in.Real("Setup", "FontWeight");
    g.FontWeightValue = float(weight.value_or(3));
    g.FontWeightSet = weight.has_value();
    const std::string font = in.Text("Setup", "Font", "NF");
    g.FontNameSet = font != "NF";
    g.FontName = g.FontNameSet ? font : "MS Sans Serif";
    in.Show([name = g.FontName, s = g.FontSizeValue,
             bold = g.FontWeightValue >= 6](SettingsDisplay& d) { d.ShowMenuFont(name, s, bold); });
}

// The writes of a save, in their order, so that a load can take the same list as its merge base.
class Writes {
public:
    void Write(std::string section, std::string key, std::string value) {
        m_list.push_back({std::move(section), std::move(key), std::move(value)});
    }
    const std::vector<IniProfile::KeyWrite>& List() const { return m_list; }

private:
    std::vector<IniProfile::KeyWrite> m_list;
};

void WriteColorTable(const Globals& g, Writes& tx) {
    for (int i = 0; i < kColorTableSize; ++i) {
        tx.Write("ColorTable", EntryKey(i),
                 ValueFormats::FormatColorTriple(g.ColorTable[std::size_t(i)]));
    }
}

void WriteColorTableIndex(const Globals& g, Writes& tx) {
    for (int i = 0; i < kColorTableSize; ++i) {
        tx.Write("ColorTableIndex", EntryKey(i),
                 ValueFormats::DecimalText(std::int32_t(g.ColorTableIndex[std::size_t(i)])));
    }
}

// A whole number under the key that the field's row names.
void WriteNumber(const Globals& g, Writes& tx, std::int32_t Globals::*field,
                 std::string (*format)(std::int32_t) = ValueFormats::DecimalText) {
    const SettingsField::Place& at = SettingsField::Of(field).place;
    tx.Write(at.section, at.key, format(g.*field));
}

void WriteDefaults(const Globals& g, Writes& tx) {
    using namespace ValueFormats;
    tx.Write("Defaults", "username", g.UserName);
    tx.Write("Defaults", "company", g.CompanyName);
    WriteNumber(g, tx, &Globals::MaxElements, NinePlaceText);
    WriteNumber(g, tx, &Globals::MaxSteps, NinePlaceText);
    tx.Write("Defaults", "MenuSide", g.MenuOnRight ? "Right" : "Left");
    WriteNumber(g, tx, &Globals::SwapMouse);
    WriteNumber(g, tx, &Globals::TimeMemoryValue);
    WriteNumber(g, tx, &Globals::MemoryLimitValue);
    tx.Write("Defaults", "ForegroundColor", DecimalText(g.ForegroundColorIndex));
    tx.Write("Defaults", "BackgroundColor", DecimalText(g.BackgroundColorIndex));
}

void WriteGuiColors(const Globals& g, Writes& tx) {
    using ValueFormats::FormatColorTriple;
    if (!g.NewerHost) {
        tx.Write("Gui", "FixedFace", FormatColorTriple(g.FixedFaceColor));
        tx.Write("Gui", "FixedShadow", FormatColorTriple(g.FixedShadowColor));
    }
    tx.Write("Gui", "Black", FormatColorTriple(g.BlackColor));
    tx.Write("Gui", "Gray", FormatColorTriple(g.GrayColor));
    // Written too, so that its editor's changes are not lost.
    tx.Write("Gui", "SelectedPanelItemText", FormatColorTriple(g.SelectedPanelItemTextColor));
}

void WriteFontSetup(const Globals& g, Writes& tx) {
    if (g.FontNameSet) {
        tx.Write("Setup", "Font", g.FontName);
    }
    if (g.FontSizeSet) {
        tx.Write("Setup", "FontSize", ValueFormats::DecimalText(g.FontSizeValue));
    }
    if (g.FontWeightSet) {
        tx.Write("Setup", "FontWeight", ValueFormats::DecimalText(g.FontWeightValue));
    }
}

std::vector<IniProfile::KeyWrite> WritesOf(const Globals& g) {
    Writes writes;
    WriteColorTable(g, writes);
    WriteColorTableIndex(g, writes);
    WriteDefaults(g, writes);
    WriteGuiColors(g, writes);
    WriteFontSetup(g, writes);
    return writes.List();
}

// How long a load reads again a file that keeps changing while it fails to read, how long it
// pauses between reads, and how long a failing file must hold still for its fault to be its own
// (a host descheduled halfway through its rewrite on a busy machine can pause that long).
constexpr std::chrono::milliseconds kLoadPatience{1000};
constexpr std::chrono::milliseconds kReloadPause{20};
constexpr std::chrono::milliseconds kQuietTime{250};
constexpr const char* kBeingWritten = "Another program is writing it: it kept changing and was "
                                      "incomplete each time it was read. Try again in a moment.";

// The rest of a load whose values all read: into g and onto the displays.
LoadResult Complete(Globals& g, IniProfile& ini, std::span<SettingsDisplay* const> displays,
                    const std::string& path, Loader& in, Globals& scratch) {
    ReadFontSetup(in);
    // What a save right now would write, beside what the file holds: a later save leaves alone
    // the keys that the host changed meanwhile and the user did not.
    ini.SetMergeBase(path, WritesOf(scratch));

    g = scratch;
    for (const auto& show : in.Shows()) {
        for (SettingsDisplay* display : displays) {
            show(*display);
        }
    }
    g.IniPath = path;
    g.IsDirty = false;
    for (SettingsDisplay* display : displays) {
        display->ShowStatusText("Editing " + path);
    }
    for (SettingsDisplay* display : displays) {
        display->LoadCompleted();
    }
    return in.Result();
}

} // namespace

LoadResult LoadIniFile(Globals& g, IniProfile& ini, SettingsDisplay& display,
                       const std::string& path) {
    SettingsDisplay* const displays[] = {&display};
    return LoadIniFile(g, ini, displays, path);
}

LoadResult LoadIniFile(Globals& g, IniProfile& ini, std::span<SettingsDisplay* const> displays,
                       const std::string& path) {
    // A value that does not read may be a file caught while its host rewrites it (truncated,
    // then written back): read again while the file keeps changing, for a while.
    std::optional<FileStamp> lastStamp;
    bool changing = false;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + kLoadPatience;
    auto stillSince = start;
    for (;;) {
        Globals scratch = g;
        const IniProfile::Pin pin = ini.PinFile(path);
        LoadResult refused;
        refused.ok = false;
        refused.file = path;
        if (const std::error_code error = ini.PinnedError()) {
            // A file that never held still for one whole read is being written right now.
            if (error == std::errc::device_or_resource_busy) {
                changing = true;
                if (std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(kReloadPause);
                    continue;
                }
                refused.reason = kBeingWritten;
                return refused;
            }
            refused.reason = ini.DescribeError(path, error);
            return refused;
        }
        if (auto backup = ini.LeftoverBackup(path)) {
            refused.reason = std::move(*backup);
            return refused;
        }
        Loader in(ini, path, scratch);
        if (!ReadColorTable(in) || !ReadColorTableIndex(in) || !ReadDefaults(in) ||
            !ReadGuiColors(in)) {
            const auto stamp = ini.PinnedStamp();
            const auto now = std::chrono::steady_clock::now();
            if (lastStamp && stamp != lastStamp) {
                changing = true;
                stillSince = now;
            }
            lastStamp = stamp;
            const bool still = now - stillSince >= kQuietTime;
            if (still || now >= until) {
                LoadResult result = in.Result();
                if (changing && !still) {
                    result.section.clear();
                    result.reason = kBeingWritten;
                }
                return result;
            }
            std::this_thread::sleep_for(kReloadPause);
            continue;
        }
        return Complete(g, ini, displays, path, in, scratch);
    }
}

SaveResult SaveIniFile(Globals& g, IniProfile& ini, const std::string& path) {
    auto tx = ini.Begin(path);
    for (IniProfile::KeyWrite& w : WritesOf(g)) {
        tx.Write(std::move(w.section), std::move(w.key), std::move(w.value));
    }
    const AtomicWriteResult written = tx.Commit();
    SaveResult result;
    result.file = path;
    if (!written.ok) {
        result.ok = false;
        result.reason = written.error;
        return result;
    }
    g.IsDirty = false;
    // The file being edited, which had no base, now holds every value as written: later saves
    // merge against it. A save to another file (Save As) leaves the loaded file's base alone.
    if (path == g.IniPath && !ini.HasMergeBase(path)) {
        ini.SetMergeBase(path, WritesOf(g));
    }
    return result;
}

} // namespace KorvixConfigFunctions
} // namespace korvix
