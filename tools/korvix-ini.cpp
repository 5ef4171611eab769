// Developer tool over our INI layer: profile calls from a script, a dump of what a load reads,
// a load+save round trip, and the host lookup.
#include "FileServices.h"
#include "FindHostIni.h"
#include "IniProfile.h"
#include "KorvixConfigFunctions.h"
#include "NullDisplay.h"
#include "ValueFormats.h"
#include "WinFunctions.h"
#ifdef _WIN32
#include "Win32Registry.h"
#else
#include "WineRegistry.h"
#endif

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace korvix;

namespace {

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
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto f = SplitTabs(line);
        if (f[0] == "get" && f.size() == 5) {
            const std::string v = ini.GetString(f[1], f[2], f[3], 255, f[4]);
            std::cout << v.size() << "[" << v << "]\n";
        } else if (f[0] == "int" && f.size() == 4) {
            std::cout << ini.GetInt(f[1], f[2], -1, f[3]) << "\n";
        } else if (f[0] == "set" && f.size() == 5) {
            std::cout << (ini.WriteString(f[1], f[2], f[3], f[4]) ? "ok" : "fail") << "\n";
        } else {
            std::cerr << "bad script line: " << line << "\n";
            ++bad;
        }
    }
    return bad ? 1 : 0;
}

std::string FlagText(bool b) {
    return b ? "True" : "False";
}

void Dump(const Globals& g) {
    for (int i = 0; i < 16; ++i) {
        std::cout << "ColorTable[" << i
                  << "]=" << ValueFormats::FormatColorTriple(g.ColorTable[std::size_t(i)]) << "\n";
    }
    std::cout << "FixedFaceColor=" << ValueFormats::FormatColorTriple(g.FixedFaceColor) << "\n"
              << "FixedShadowColor=" << ValueFormats::FormatColorTriple(g.FixedShadowColor) << "\n"
              << "BlackColor=" << ValueFormats::FormatColorTriple(g.BlackColor) << "\n"
              << "GrayColor=" << ValueFormats::FormatColorTriple(g.GrayColor) << "\n"
              << "SelectedPanelItemTextColor="
              << ValueFormats::FormatColorTriple(g.SelectedPanelItemTextColor) << "\n"
              << "BackgroundColorIndex=" << ValueFormats::DecimalText(g.BackgroundColorIndex)
              << "\n"
              << "ForegroundColorIndex=" << ValueFormats::DecimalText(g.ForegroundColorIndex)
              << "\n";
    for (int i = 0; i < 16; ++i) {
        std::cout << "ColorTableIndex[" << i << "]=" << int(g.ColorTableIndex[std::size_t(i)])
                  << "\n";
    }
    std::cout << "MaxElements=" << g.MaxElements << "\n"
              << "MaxSteps=" << g.MaxSteps << "\n"
              << "SwapMouse=" << g.SwapMouse << "\n"
              << "TimeMemoryValue=" << g.TimeMemoryValue << "\n"
              << "MemoryLimitValue=" << g.MemoryLimitValue << "\n"
              << "MenuOnRight=" << FlagText(g.MenuOnRight) << "\n"
              << "FontSizeValue=" << ValueFormats::DecimalText(g.FontSizeValue) << "\n"
              << "FontWeightValue=" << ValueFormats::DecimalText(g.FontWeightValue) << "\n"
              << "FontName=" << g.FontName << "\n"
              << "FontSizeSet=" << FlagText(g.FontSizeSet) << "\n"
              << "FontWeightSet=" << FlagText(g.FontWeightSet) << "\n"
              << "FontNameSet=" << FlagText(g.FontNameSet) << "\n"
              << "IsDirty=" << FlagText(g.IsDirty) << "\n"
              << "UserName=" << g.UserName << "\n"
              << "CompanyName=" << g.CompanyName << "\n"
              << "IniPath=" << g.IniPath << "\n";
}

int Usage() {
    std::cerr << "usage: korvix-ini batch SCRIPT | dump PATH | save IN OUT | lookup\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage();
    }
    NullDisplay display;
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
    if (args[0] == "lookup" && args.size() == 1) {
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
