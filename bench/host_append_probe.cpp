// A host that never locks, appending a line to the settings file every 5 to 20 ms while the tool
// saves in a loop: how many of the host's lines are gone at the end. Not a test: a host that
// does not lock can only be beaten on timing, so this measures, it does not judge.
//
//   host_append_probe [APPENDS]   (default 1000)
#include "IniProfile.h"
#include "KorvixConfigFunctions.h"
#include "NullDisplay.h"
#include "ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvix;

namespace {

std::string HostFile() {
    std::string s = "; host settings\r\n[Host]\r\nWindowPos=10 20 300 400\r\n[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i) + " 2 3\r\n";
    }
    s += "[Defaults]\r\nusername=Ann\r\ncompany=Example\r\n[HostLog]\r\n";
    for (int i = 0; s.size() < 26 * 1024; ++i) {
        s += "old" + std::to_string(i) + "=" + std::string(60, 'h') + "\r\n";
    }
    return s;
}

// The host: open, append one line, close, as an unlocking writer of its own log would.
[[noreturn]] void Host(const std::string& path, int appends) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(5, 20);
    for (int i = 0; i < appends; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const std::string line = "append" + std::to_string(i) + "=1\r\n";
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) {
            if (::write(fd, line.data(), line.size()) != ssize_t(line.size())) {
                std::_Exit(2);
            }
            ::close(fd);
        }
    }
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    const int appends = argc > 1 ? std::atoi(argv[1]) : 1000;
    testsupport::ScratchDir dir("host-append-probe");
    const std::string path = dir.File("Halverd.ini");
    testsupport::WriteAll(path, HostFile());

    IniProfile ini{PathMapper()};
    NullDisplay display;
    Globals g;
    if (!KorvixConfigFunctions::LoadIniFile(g, ini, display, path).ok) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    const pid_t host = ::fork();
    if (host == 0) {
        Host(path, appends);
    }
    int saves = 0;
    int failed = 0;
    int status = 0;
    while (::waitpid(host, &status, WNOHANG) == 0) {
        g.UserName = "User " + std::to_string(saves);
        g.IsDirty = true;
        const SaveResult r = KorvixConfigFunctions::SaveIniFile(g, ini, path);
        ++saves;
        if (!r.ok) {
            ++failed;
        }
    }
    const std::string after = testsupport::ReadAll(path);
    int lost = 0;
    for (int i = 0; i < appends; ++i) {
        lost += after.find("\nappend" + std::to_string(i) + "=1\r\n") == std::string::npos;
    }
    std::printf("saves %d (failed %d), host appends %d, lost %d (%.1f%%)\n", saves, failed, appends,
                lost, 100.0 * lost / appends);
    return 0;
}
