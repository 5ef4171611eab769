// Time from process start to the window shown and idle (offscreen), for the tool finding and
// loading a typical host file through a Wine prefix, against a bare Qt window. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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
    std::ofstream(prefix / "system.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n#arch=win32\n\n"
           "[Software\\\\Halverd] 1700000000\n\"CurrentVersion\"=\"v17\"\n\n"
           "[Software\\\\Halverd\\\\v17] 1700000000\n"
           "\"KorvixUserPath\"=\"C:\\\\users\\\\ann\\\\Halverd\"\n";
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

void RunToIdle(benchmark::State& state, const char* program, const fs::path& prefix) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (v.rfind("WINEPREFIX=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(v);
        }
    }
    env.push_back("WINEPREFIX=" + prefix.string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& v : env) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
    }
}

// Collects the mean time of each benchmark, and prints the ratio once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                m_seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double tool = 0, bare = 0;
        for (const auto& [name, s] : m_seconds) {
            (name.rfind("KorvixConfigStartup", 0) == 0 ? tool : bare) = s;
        }
        if (tool > 0 && bare > 0) {
            std::cout << "start-up: tool " << tool * 1e3 << " ms, bare Qt window " << bare * 1e3
                      << " ms, ratio " << tool / bare << " (target <= 1.5)\n";
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv) {
    const fs::path prefix = MakePrefix();
    benchmark::RegisterBenchmark(
        "BareQtWindow", [&](benchmark::State& s) { RunToIdle(s, KORVIX_BARE_WINDOW, prefix); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark(
        "KorvixConfigStartup",
        [&](benchmark::State& s) { RunToIdle(s, KORVIX_STARTUP_PROBE, prefix); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(prefix);
    return 0;
}
