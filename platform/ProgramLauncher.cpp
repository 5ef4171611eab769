#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
extern char** environ;
#endif

#include "ProgramLauncher.h"

#include <algorithm>
#include <cstring>

namespace korvix {

namespace {

#ifdef _WIN32

// One argument of a command line as the C runtime splits it again: quotes around it when it has
// blanks or quotes, backslashes doubled where they come before a quote.
std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

#endif

// Whether a NAME=value entry of an environment sets name. Windows compares names without
// regard to case.
bool Sets(const char* entry, const std::string& name) {
#ifdef _WIN32
    return _strnicmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
#else
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
#endif
}

// Our environment's NAME=value entries, those the new values replace left out, then the new ones.
template <typename Entries>
std::vector<std::string> Merged(Entries ours, const ProgramLauncher::Environment& environment) {
    std::vector<std::string> merged;
    ours([&](const char* entry) {
        const bool replaced =
            std::any_of(environment.begin(), environment.end(),
                        [entry](const auto& variable) { return Sets(entry, variable.first); });
        if (!replaced) {
            merged.emplace_back(entry);
        }
    });
    for (const auto& [name, value] : environment) {
        merged.push_back(name + '=' + value);
    }
    return merged;
}

} // namespace

bool ProgramLauncher::Start(const std::vector<std::string>& argv,
                            const Environment& environment) const {
    if (argv.empty() || argv.front().empty()) {
        return false;
    }
#ifdef _WIN32
    std::string commandLine;
    for (const std::string& argument : argv) {
        if (!commandLine.empty()) {
            commandLine.push_back(' ');
        }
        commandLine += QuoteArgument(argument);
    }
    // The block of the merged entries, each ended by a NUL, and one more NUL after the last.
    std::string block;
    if (!environment.empty()) {
        const std::vector<std::string> merged = Merged(
            [](const auto& each) {
                char* strings = GetEnvironmentStringsA();
                for (const char* entry = strings; entry != nullptr && *entry != '\0';
                     entry += std::strlen(entry) + 1) {
                    each(entry);
                }
                FreeEnvironmentStringsA(strings);
            },
            environment);
        for (const std::string& entry : merged) {
            block += entry;
            block.push_back('\0');
        }
        block.push_back('\0');
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                        block.empty() ? nullptr : block.data(), nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
#else
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        args.push_back(const_cast<char*>(argument.c_str()));
    }
    args.push_back(nullptr);
    const std::vector<std::string> merged = Merged(
        [](const auto& each) {
            for (char** entry = environ; *entry != nullptr; ++entry) {
                each(*entry);
            }
        },
        environment);
    std::vector<char*> env;
    env.reserve(merged.size() + 1);
    for (const std::string& entry : merged) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args.front(), nullptr, nullptr, args.data(), env.data()) != 0) {
        return false;
    }
    // Collect its exit status whenever it ends, so that it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
#endif
}

} // namespace korvix
