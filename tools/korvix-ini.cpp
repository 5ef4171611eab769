// Developer tool over our INI layer: profile calls from a script, a dump of what a load reads,
// a load+save round trip, the window's load and save with fields set in between, and the host
// lookup.
#include "FileServices.h"
#include "FindHostIni.h"
#include "IniProfile.h"
#include "KorvixConfigFunctions.h"
#include "NullDisplay.h"
#include "SettingsField.h"
#include "ValueFormats.h"
#include "WinFunctions.h"
#ifdef _WIN32
#include "Win32Registry.h"
#else
#include "WineRegistry.h"
#endif

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace korvix;

namespace {

// Every tab starts a new field and empty fields are kept, so "a\t\tb" gives {"a", "", "b"}. The
// result is never empty, which is why Batch can read f[0] without a check. When no tab is left,
// npos - start wraps around and substr takes the rest of the line.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return out;
        }
        start = tab + 1;
    }
}

// Runs every line of the script against one IniProfile and prints one answer line per command.
// Returns 1 if the script cannot be opened, or if any line was malformed; malformed lines are
// reported and skipped, not fatal.
int Batch(const std::string& script) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << script << "\n";
        return 1;
    }
    IniProfile ini;
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        // Strips the carriage return so that scripts with CRLF endings give the same field counts
        // and paths.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto f = SplitTabs(line);
        // The fields are section, key, default and file, and 255 is passed as the size limit. The
        // output is the length, then the value in brackets: a missing key with default "none"
        // prints 4[none].
        if (f[0] == "get" && f.size() == 5) {
            const std::string v = ini.GetString(f[1], f[2], f[3], 255, f[4]);
            std::cout << v.size() << "[" << v << "]\n";
        } else if (f[0] == "int" && f.size() == 4) {
            // A missing key prints the -1 default.
            std::cout << ini.GetInt(f[1], f[2], -1, f[3]) << "\n";
        } else if (f[0] == "set" && f.size() == 5) {
            // Prints "fail" when WriteString returns false, for example when the target folder
            // does not exist.
            std::cout << (ini.WriteString(f[1], f[2], f[3], f[4]) ? "ok" : "fail") << "\n";
        } else {
            std::cerr << "bad script line: " << line << "\n";
            ++bad;
        }
    }
    return bad ? 1 : 0;
}

// The same True/False spelling that the edit command accepts for flags.
std::string FlagText(bool b) {
    return b ? "True" : "False";
}

// Prints each field in the order SettingsField::All returns them, as name=value; these names and
// value forms are the ones edit accepts.
void Dump(const Globals& g) {
    for (const SettingsField& field : SettingsField::All()) {
        std::cout << field.place.name << "=" << field.print(g) << "\n";
    }
}

// The window's load and save without the window. With --hold it waits for a line on standard
// input between the two, so that a test (or a person) can change the file meanwhile.
int Edit(const std::vector<std::string>& args) {
    // args[0] is "edit". The first argument that is not --hold is the path, and --hold may appear
    // anywhere. Each later argument splits at its first '=', so "ColorTable[2]=9 8 7" gives the
    // name "ColorTable[2]" and the value "9 8 7".
    std::string path;
    bool hold = false;
    std::vector<std::pair<std::string, std::string>> assignments;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--hold") {
            hold = true;
        } else if (path.empty()) {
            path = args[i];
        } else if (const auto eq = args[i].find('='); eq != std::string::npos) {
            assignments.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
        } else {
            std::cout << "Not FIELD=VALUE: " << args[i] << "\n";
            return 1;
        }
    }
    if (path.empty()) {
        std::cout << "usage: korvix-ini edit PATH FIELD=VALUE... [--hold]\n";
        return 1;
    }
    const std::vector<SettingsField> fields = SettingsField::All();
    const auto fieldNamed = [&fields](const std::string& name) {
        return std::find_if(fields.begin(), fields.end(),
                            [&name](const SettingsField& f) { return f.place.name == name; });
    };
    // All names are checked before the load, so an unknown name, or a field with no parse such as
    // IsDirty, leaves the file untouched.
    for (const auto& [name, value] : assignments) {
        const auto field = fieldNamed(name);
        if (field == fields.end() || !field->parse) {
            std::cout << "No field " << name << " that edit can set.\n";
            return 1;
        }
    }

    IniProfile ini;
    NullDisplay display;
    Globals g;
    // The load comes first so that the assigned values overwrite what it read. A failed load
    // returns before any save.
    const LoadResult loaded = KorvixConfigFunctions::LoadIniFile(g, ini, display, path);
    if (!loaded.ok) {
        std::cout << loaded.Message() << "\n";
        return 1;
    }
    if (hold) {
        std::cerr << "Loaded " << path << "; press Enter to save." << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    // fieldNamed cannot return end here, because every name was checked above. A bad value returns
    // before the save, so the file stays as it was. With no assignments IsDirty is never set here,
    // yet the save below still runs.
    for (const auto& [name, value] : assignments) {
        const auto field = fieldNamed(name);
        if (!field->parse(g, value)) {
            std::cout << "The value of " << name << " is not in the form dump prints: " << value
                      << "\n";
            return 1;
        }
        g.IsDirty = true;
    }
    const SaveResult saved = KorvixConfigFunctions::SaveIniFile(g, ini, path);
    if (!saved.ok) {
        std::cout << saved.Message() << "\n";
        return 1;
    }
    std::cout << "ok\n";
    return 0;
}

// Exit code 2 marks wrong usage, separate from the 1 returned when a command fails.
int Usage() {
    std::cerr << "usage: korvix-ini batch SCRIPT | dump PATH | save IN OUT | edit PATH "
                 "FIELD=VALUE... [--hold] | lookup\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage();
    }
    NullDisplay display;
    // Each command needs an exact argument count; any other shape falls through to Usage.
    if (args[0] == "batch" && args.size() == 2) {
        return Batch(args[1]);
    }
    if (args[0] == "dump" && args.size() == 2) {
        IniProfile ini;
        Globals g;
        const LoadResult r = KorvixConfigFunctions::LoadIniFile(g, ini, display, args[1]);
        if (!r.ok) {
            std::cerr << r.Message() << "\n";
            return 1;
        }
        Dump(g);
        return 0;
    }
    // The copy is loaded and saved, not IN itself, so the input file is never written.
    if (args[0] == "save" && args.size() == 3) {
        IniProfile ini;
        FileServices files(ini.Mapper());
        std::string why;
        if (!files.CopyFile(args[1], args[2], &why)) {
            std::cerr << "cannot copy " << args[1] << " to " << args[2] << ": " << why << "\n";
            return 1;
        }
        Globals g;
        const LoadResult r = KorvixConfigFunctions::LoadIniFile(g, ini, display, args[2]);
        if (!r.ok) {
            std::cerr << r.Message() << "\n";
            return 1;
        }
        const SaveResult s = KorvixConfigFunctions::SaveIniFile(g, ini, args[2]);
        if (!s.ok) {
            std::cerr << s.Message() << "\n";
            return 1;
        }
        return 0;
    }
    if (args[0] == "edit" && args.size() >= 2) {
        return Edit(args);
    }
    if (args[0] == "lookup" && args.size() == 1) {
        // The mapper is built from the environment; off Windows, the registry is read from the
        // mapper's Wine prefix.
        const PathMapper mapper = PathMapper::FromEnvironment();
#ifdef _WIN32
        Win32Registry registry;
#else
        WineRegistry registry(mapper.WinePrefix());
#endif
        FileServices files(mapper);
        IniProfile ini(mapper);
        Globals g;
        const HostLookupServices services{registry, files,
                                          [&] { return WinFunctions::GetWindowsDir(mapper); }};
        // The three globals are printed whatever happens. Only a result that is present and failed
        // gives exit 1; an empty result still exits 0.
        const auto result = FindHostIni(g, services, [&](const std::string& path) {
            return KorvixConfigFunctions::LoadIniFile(g, ini, display, path);
        });
        std::cout << "StartupIniPath=" << g.StartupIniPath << "\n"
                  << "NewerHost=" << FlagText(g.NewerHost) << "\n"
                  << "IniPath=" << g.IniPath << "\n";
        if (result && !result->ok) {
            std::cerr << result->Message() << "\n";
            return 1;
        }
        return 0;
    }
    return Usage();
}
