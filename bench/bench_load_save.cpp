// Load and save of the tool's keys in host files of growing size, against the least a save that
// never leaves a half-written file can do: the durable replace (the file read, its bytes written
// to a new file beside it and flushed, renamed over it, the folder flushed). The CPU time (user
// and system, the whole process) goes against a plain read and write of the same bytes, which
// leaves the flushing to the system. Each benchmark runs several times in turn with the others
// (interleaved), and the table at the end gives medians: time to the durable replace, CPU time
// to the plain read and write and to the durable replace; then the time for a file that was not
// written in the last seconds.
//
// With --memory (or --memory=100 to add 100 MB), it prints instead, for files of 1 and 10 MB, the
// time and the peak memory of one load and save, each in a process of its own, against the
// memory the process had before it: what a large file costs beyond the file itself.
#include "IniProfile.h"
#include "KorvixConfigFunctions.h"
#include "NullDisplay.h"
#include "ScratchDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;
using korvix::IniProfile;

std::string ColorKey(int i) {
    return std::to_string(i) + "Color";
}

std::string ToolSection(int which) {
    std::string s;
    switch (which) {
    case 0:
        s = "[ColorTable]\r\n";
        for (int i = 0; i < 16; ++i) {
            s += ColorKey(i) + "=" + std::to_string(i * 16) + " " + std::to_string(255 - i * 16) +
                 " 128\r\n";
        }
        break;
    case 1:
        s = "[ColorTableIndex]\r\n";
        for (int i = 0; i < 16; ++i) {
            s += ColorKey(i) + "=" + std::to_string(15 - i) + "\r\n";
        }
        break;
    case 2:
        s = "[Defaults]\r\nusername=Ann Example\r\ncompany=Example Works\r\nElements=10000\r\n"
            "Numsteps=500\r\nMenuSide=Left\r\nSwapMidRightMouse=0\r\nTimeMemory=0\r\n"
            "ArtificialMemoryLimit=0\r\nForegroundColor=7\r\nBackgroundColor=7\r\n";
        break;
    case 3:
        s = "[Gui]\r\nFixedFace=192 192 192\r\nFixedShadow=0 64 128\r\nBlack=0 0 0\r\n"
            "Gray=128 128 128\r\nSelectedPanelItemText=0 0 255\r\n";
        break;
    default:
        s = "[Setup]\r\nFont=MS Sans Serif\r\nFontSize=9.5\r\nFontWeight=3\r\n";
        break;
    }
    return s + "\r\n";
}

// A host INI file of about this many bytes: many host sections with comments, blank lines and
// CRLF line ends, and the tool's five sections spread among them.
std::string MakeHostIni(std::size_t approxBytes) {
    std::string out = "; Settings of the host application\r\n; Do not edit while it runs\r\n\r\n";
    std::mt19937 random(42);
    const std::size_t toolSections = 5;
    std::size_t nextTool = 0;
    for (int section = 0; out.size() < approxBytes || nextTool < toolSections; ++section) {
        // The tool's sections sit at fifths of the file.
        if (nextTool < toolSections && out.size() >= approxBytes * nextTool / toolSections) {
            out += ToolSection(static_cast<int>(nextTool++));
        }
        out += "[HostModule" + std::to_string(section) + "]\r\n";
        out += "; options of module " + std::to_string(section) + "\r\n";
        const int keys = 4 + static_cast<int>(random() % 12);
        for (int k = 0; k < keys; ++k) {
            out += "Option" + std::to_string(k) + " = " + std::to_string(random() % 100000) +
                   " ; unit " + std::to_string(k) + "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

// The tool's load and save, with one key edited so that every save really changes the file.
bool LoadAndSave(IniProfile& ini, const std::string& path, int round) {
    korvix::Globals g;
    korvix::NullDisplay display;
    if (!korvix::KorvixConfigFunctions::LoadIniFile(g, ini, display, path).ok) {
        return false;
    }
    g.UserName = round % 2 ? "Ann" : "Bob";
    return korvix::KorvixConfigFunctions::SaveIniFile(g, ini, path).ok;
}

// One read of the whole file into a buffer of its size.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The baseline: the whole file read into memory and written back, without any parsing.
void PlainReadWrite(const std::string& path) {
    std::string bytes = ReadWhole(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
}

#ifndef _WIN32
void WriteAllTo(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
}

// The least a save that can never leave a half-written file must do: the bytes into a new file
// beside the old one, flushed, renamed over it, and the folder flushed so that the rename lasts.
void PlainDurableReplace(const std::string& path, const std::string& folder) {
    const std::string bytes = ReadWhole(path);
    const std::string temp = path + ".replace";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    WriteAllTo(fd, bytes);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
#endif

// A scratch folder holding a generated host file, removed at the end of a benchmark.
class HostFile {
public:
    explicit HostFile(std::size_t approxBytes) {
        korvix::testsupport::WriteAll(Path(), MakeHostIni(approxBytes));
    }

    std::string Path() const { return m_dir.File("Halverd.ini"); }
    std::string Folder() const { return m_dir.Path().string(); }

private:
    korvix::testsupport::ScratchDir m_dir{"bench-load-save"};
};

void BM_LoadSave(benchmark::State& state) {
    const HostFile file(static_cast<std::size_t>(state.range(0)));
    const std::string path = file.Path();
    int round = 0;
    for (auto _ : state) {
        IniProfile ini{korvix::PathMapper()}; // a cold cache, as at the tool's start
        if (!LoadAndSave(ini, path, ++round)) {
            state.SkipWithError("load or save failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

// The same for a file that nobody wrote in the last seconds, as a host's file is when the tool
// opens it: its time stamp settles whether it changed, so neither the load nor the save has to
// read it a second time. The difference to BM_LoadSave is what those second reads cost.
void BM_LoadSaveSettled(benchmark::State& state) {
    const HostFile file(static_cast<std::size_t>(state.range(0)));
    const std::string path = file.Path();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        state.ResumeTiming();
        IniProfile ini{korvix::PathMapper()};
        if (!LoadAndSave(ini, path, ++round)) {
            state.SkipWithError("load or save failed");
            break;
        }
    }
}

void BM_PlainReadWrite(benchmark::State& state) {
    const HostFile file(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        PlainReadWrite(file.Path());
    }
}

#ifndef _WIN32
void BM_DurableReplace(benchmark::State& state) {
    const HostFile file(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        PlainDurableReplace(file.Path(), file.Folder());
    }
}
#endif

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(18 * 1024)->Arg(1024 * 1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadSave)->Apply(Sizes);
BENCHMARK(BM_LoadSaveSettled)->Apply(Sizes);
BENCHMARK(BM_PlainReadWrite)->Apply(Sizes);
#ifndef _WIN32
BENCHMARK(BM_DurableReplace)->Apply(Sizes);
#endif

// Passes everything to the console and keeps each repetition's times, for the medians at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            Times& times = m_times[{run.run_name.function_name, std::stoll(run.run_name.args)}];
            times.real.push_back(run.GetAdjustedRealTime());
            times.cpu.push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // False when a benchmark failed (a load or a save that did not succeed).
    bool PrintRatios() const {
        std::printf("\nMedians of %zu interleaved repetitions; CPU is user + system time of the "
                    "process.\n",
                    Repetitions());
        std::printf("%-10s %10s %10s %8s %10s %10s %8s %10s %8s %10s %8s\n", "bytes", "ours ms",
                    "replace ms", "to repl", "ours CPU", "plain CPU", "to plain", "repl CPU",
                    "to repl", "settled ms", "to repl");
        for (const auto& [key, ours] : m_times) {
            if (key.first != "BM_LoadSave") {
                continue;
            }
            const auto median = [this, size = key.second](const char* benchmark, bool cpu) {
                const auto it = m_times.find({benchmark, size});
                return it == m_times.end() ? 0.0 : Median(cpu ? it->second.cpu : it->second.real);
            };
            const double time = Median(ours.real);
            const double cpu = Median(ours.cpu);
            const double replace = median("BM_DurableReplace", false);
            const double plainCpu = median("BM_PlainReadWrite", true);
            const double replaceCpu = median("BM_DurableReplace", true);
            const double settled = median("BM_LoadSaveSettled", false);
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            std::printf(
                "%-10lld %10.3f %10.3f %8.2f %10.3f %10.3f %8.2f %10.3f %8.2f %10.3f %8.2f\n",
                key.second, time, replace, ratio(time, replace), cpu, plainCpu,
                ratio(cpu, plainCpu), replaceCpu, ratio(cpu, replaceCpu), settled,
                ratio(settled, replace));
        }
        std::printf("Goal: ours <= 1.3 x the durable replace; ours' CPU <= 2 x the plain read "
                    "and write's (1 and 10 MB).\n"
                    "The durable replace's own CPU time is beside it: a save that flushes cannot "
                    "take less.\n");
        return !m_failed;
    }

private:
    struct Times {
        std::vector<double> real; // ms, one a repetition
        std::vector<double> cpu;
    };

    static double Median(std::vector<double> v) {
        if (v.empty()) {
            return 0;
        }
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::size_t Repetitions() const {
        const auto it = m_times.begin();
        return it == m_times.end() ? 0 : it->second.real.size();
    }

    std::map<std::pair<std::string, long long>, Times> m_times; // (benchmark, size)
    bool m_failed = false;
};

#ifndef _WIN32
// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it is missing.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return 0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// In a process of its own: one load and save (or one durable replace) of the file, printed as
// "ms baseKb peakKb".
int MeasureOne(bool replace, const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    // One load and save of a small file first: the code it runs is then in memory, and the base
    // is a process that has saved before, as the tool is.
    const std::string small = fs::path(folder) / "small.ini";
    korvix::testsupport::WriteAll(small, MakeHostIni(18 * 1024));
    {
        IniProfile warm{korvix::PathMapper()};
        if (replace) {
            PlainDurableReplace(small, folder);
        } else if (!LoadAndSave(warm, small, 1)) {
            return 1;
        }
    }
    fs::remove(small);
    IniProfile ini{korvix::PathMapper()};
    const long base = StatusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    if (replace) {
        PlainDurableReplace(path, folder);
    } else if (!LoadAndSave(ini, path, 1)) {
        return 1;
    }
    const double ms = MsSince(start);
    std::printf("%.3f %ld %ld\n", ms, base, StatusKb("VmHWM"));
    return 0;
}

struct Measured {
    double ms = 0;
    long baseKb = 0;
    long peakKb = 0;
};

// Runs this program again to measure one file in a fresh process.
std::optional<Measured> MeasureApart(const char* mode, const std::string& path) {
    int out[2];
    if (::pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    std::vector<char*> args{self.data(), const_cast<char*>(mode), const_cast<char*>(path.c_str()),
                            nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    Measured m;
    if (std::sscanf(text.c_str(), "%lf %ld %ld", &m.ms, &m.baseKb, &m.peakKb) != 3) {
        return std::nullopt;
    }
    return m;
}

int MemoryTable(bool with100) {
    std::vector<std::size_t> sizes{std::size_t(1) << 20, std::size_t(10) << 20};
    if (with100) {
        sizes.push_back(std::size_t(100) << 20);
    }
    std::printf("%-10s %10s %10s %8s %12s %12s %14s\n", "bytes", "load+save", "replace", "ratio",
                "base MB", "peak-base MB", "(peak-base)/file");
    for (const std::size_t size : sizes) {
        const HostFile file(size);
        const auto bytes = static_cast<double>(fs::file_size(file.Path()));
        // The fastest of three runs of each, the least disturbed by the rest of the machine; the
        // most memory any of them took above its base.
        double ours = 0;
        double replace = 0;
        long baseKb = 0;
        long aboveKb = 0;
        for (int round = 0; round < 3; ++round) {
            const auto o = MeasureApart("--measure-load-save", file.Path());
            const auto r = MeasureApart("--measure-replace", file.Path());
            if (!o || !r) {
                std::fprintf(stderr, "measuring %zu bytes failed\n", size);
                return 1;
            }
            ours = round == 0 ? o->ms : std::min(ours, o->ms);
            replace = round == 0 ? r->ms : std::min(replace, r->ms);
            baseKb = o->baseKb;
            aboveKb = std::max(aboveKb, o->peakKb - o->baseKb);
        }
        const double above = static_cast<double>(aboveKb) * 1024.0;
        std::printf("%-10.0f %7.2f ms %7.2f ms %8.2f %12.1f %12.1f %16.2f\n", bytes, ours, replace,
                    ours / replace, static_cast<double>(baseKb) / 1024.0, above / 1048576.0,
                    above / bytes);
    }
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    if (argc == 3 && (std::strcmp(argv[1], "--measure-load-save") == 0 ||
                      std::strcmp(argv[1], "--measure-replace") == 0)) {
        return MeasureOne(std::strcmp(argv[1], "--measure-replace") == 0, argv[2]);
    }
    if (argc == 2 && std::strncmp(argv[1], "--memory", 8) == 0) {
        return MemoryTable(std::strcmp(argv[1], "--memory=100") == 0);
    }
#endif
    // Repetitions taking turns with the other benchmarks, unless the command line says otherwise
    // (its flags come after these and win).
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], repetitions.data(), interleaved.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool ok = reporter.PrintRatios();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
