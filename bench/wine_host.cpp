// A stand-in for the host application, built for Windows and run under Wine by
// wine_host_probe.sh: it writes its settings file through the system's own profile function, as
// the host does, every 0 to 50 ms for a given time. Each write is a new key of its own
// ([HostLog] TAG-N), or now and then a new value for an earlier one or for a key the host already
// had ([Window] Left), so that the driver can count what a concurrent save lost.
//
//   wine_host.exe FILE SECONDS TAG SEED
//
// Standard output: "start" once, then one line a write: "ok|fail<TAB>SECTION<TAB>KEY<TAB>VALUE",
// "ok" when the call returned TRUE (the write is acknowledged), then "end".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

bool Write(const char* section, const std::string& key, const std::string& value,
           const char* file) {
    const BOOL ok = WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file);
    std::printf("%s\t%s\t%s\t%s\n", ok ? "ok" : "fail", section, key.c_str(), value.c_str());
    // The driver may read the log while we run; each line must be out before the next write.
    std::fflush(stdout);
    return ok != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: wine_host.exe FILE SECONDS TAG SEED\n");
        return 2;
    }
    const char* file = argv[1];
    const ULONGLONG runFor = std::strtoull(argv[2], nullptr, 10) * 1000;
    const std::string tag = argv[3];
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    std::uniform_int_distribution<int> pause(0, 50);
    std::uniform_int_distribution<int> kind(0, 7);
    // Each host rewrites a key of the original file that the other host does not touch.
    const std::string windowKey = tag == "a" ? "Left" : "Top";

    std::printf("start\n");
    std::fflush(stdout);
    const ULONGLONG begin = GetTickCount64();
    int next = 0; // the next new key
    // Every value written is new, so a lost rewrite cannot hide behind an equal earlier one.
    for (int write = 0; GetTickCount64() - begin < runFor; ++write) {
        Sleep(static_cast<DWORD>(pause(random)));
        const int k = kind(random);
        const std::string value = "v" + std::to_string(write);
        if (k == 0 && next > 0) {
            std::uniform_int_distribution<int> earlier(0, next - 1);
            Write("HostLog", tag + "-" + std::to_string(earlier(random)), value, file);
        } else if (k == 1) {
            Write("Window", windowKey, std::to_string(write), file);
        } else {
            Write("HostLog", tag + "-" + std::to_string(next), value, file);
            ++next;
        }
    }
    std::printf("end\n");
    return 0;
}
