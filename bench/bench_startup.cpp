// Time from process start to the window shown and idle (offscreen), for the tool finding and
// loading a typical host file through a Wine prefix, against a bare Qt window. Prints the ratio.
// Both programs end once idle, so each time runs to the process's end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A prefix whose registry names the user folder of a v17 host, holding a host file of ~18 KB.
fs::path MakePrefix() {
    std::random_device rd;
    const fs::path prefix = fs::temp_directory_path() / ("korvix-startup-" + std::to_string(rd()));
    const fs::path user = prefix / "drive_c" / "users" / "ann" / "Halverd";
    fs::create_directories(user);
    fs::create_directories(prefix / "drive_c" / "windows");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    // A fresh prefix's registry holds some 1.7 MB of keys that the tool never asks for.
    std::string reg = "WINE REGISTRY Version 2\n#arch=win32\n\n";
    for (int i = 0; i < 11000; ++i) {
        reg +=
            "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(10000000 + i) +
            "-0000-0000-C000-000000000046}\\\\InprocServer32] 1700000000\n#time=1d9c8a7b6e5f4a3\n"
            "@=\"C:\\\\windows\\\\system32\\\\ole32.dll\"\n\"ThreadingModel\"=\"Both\"\n\n";
    }
    reg += "[Software\\\\Halverd] 1700000000\n\"CurrentVersion\"=\"v17\"\n\n"
           "[Software\\\\Halverd\\\\v17] 1700000000\n"
           "\"KorvixUserPath\"=\"C:\\\\users\\\\ann\\\\Halverd\"\n";
    std::ofstream(prefix / "system.reg", std::ios::binary) << reg;
    std::string s = "; host settings\r\n";
    for (int sec = 0; sec < 40; ++sec) {
        s += "[HostSection" + std::to_string(sec) + "]\r\n";
        for (int k = 0; k < 12; ++k) {
            s += "Key" + std::to_string(k) + "=value " + std::to_string(sec * k) + "\r\n";
        }
    }
    s += "[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i * 16) + " 128 " +
             std::to_string(255 - i * 16) + "\r\n";
    }
    s += "[ColorTableIndex]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i) + "\r\n";
    }
    s += "[Defaults]\r\nusername=Ann\r\ncompany=Example\r\nElements=10000\r\nNumsteps=500\r\n"
         "MenuSide=Left\r\nSwapMidRightMouse=0\r\nTimeMemory=0\r\nArtificialMemoryLimit=0\r\n"
         "ForegroundColor=11\r\nBackgroundColor=4\r\n[Gui]\r\nBlack=0 0 0\r\nGray=128 128 128\r\n"
         "[Setup]\r\nFont=MS Sans Serif\r\nFontSize=8\r\nFontWeight=3\r\n";
    std::ofstream(user / "Halverd.ini", std::ios::binary) << s;
    return prefix;
}

// The environment both programs run in: the fixture's prefix, offscreen.
class Launcher {
public:
    explicit Launcher(const fs::path& prefix) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            if (v.rfind("WINEPREFIX=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) {
                m_env.push_back(v);
            }
        }
        m_env.push_back("WINEPREFIX=" + prefix.string());
        m_env.push_back("QT_QPA_PLATFORM=offscreen");
        for (auto& v : m_env) {
            m_envp.push_back(v.data());
        }
        m_envp.push_back(nullptr);
    }

    // Seconds from spawning the program to its end, or a negative value when it failed.
    double Run(const char* program) {
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, m_envp.data()) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return -1;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::vector<std::string> m_env;
    std::vector<char*> m_envp;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration starts the bare window and the tool one after the other, taking turns at going
// first, so that a machine that speeds up or slows down during the run weighs on both alike.
// The ratio is the median of the ratios of each pair; the times are medians too, as a start-up
// time's spread is one-sided (a busy machine only ever makes it slower).
void StartupAgainstBareWindow(benchmark::State& state, const fs::path& prefix) {
    Launcher launcher(prefix);
    std::vector<double> tool, bare, ratios;
    bool toolFirst = false;
    for (auto _ : state) {
        double t = 0, b = 0;
        if (toolFirst) {
            t = launcher.Run(KORVIX_STARTUP_PROBE);
            b = launcher.Run(KORVIX_BARE_WINDOW);
        } else {
            b = launcher.Run(KORVIX_BARE_WINDOW);
            t = launcher.Run(KORVIX_STARTUP_PROBE);
        }
        toolFirst = !toolFirst;
        if (t < 0 || b < 0) {
            state.SkipWithError("a program did not start or did not end cleanly");
            return;
        }
        tool.push_back(t);
        bare.push_back(b);
        ratios.push_back(t / b);
    }
    state.counters["tool_ms"] = Median(tool) * 1e3;
    state.counters["bare_ms"] = Median(bare) * 1e3;
    state.counters["ratio"] = Median(ratios);
    std::cout << "start-up: tool " << Median(tool) * 1e3 << " ms, bare Qt window "
              << Median(bare) * 1e3 << " ms, ratio " << Median(ratios) << " (target <= 1.5; "
              << "medians of " << ratios.size() << " interleaved pairs)\n";
}

} // namespace

int main(int argc, char** argv) {
    // --pairs=N: fewer pairs for a smoke run (the figure then means little).
    int pairs = 31;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
            pairs = std::max(1, std::atoi(argv[i] + 8));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    const fs::path prefix = MakePrefix();
    benchmark::RegisterBenchmark("StartupAgainstBareWindow",
                                 [&](benchmark::State& s) { StartupAgainstBareWindow(s, prefix); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(pairs);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(prefix);
    return 0;
}
