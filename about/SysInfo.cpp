#include "SysInfo.h"

#include "CommandLine.h"
#include "FileServices.h"
#include "ProgramLauncher.h"
#include "RegFunctions.h"
#include "RegistryReader.h"
#include "Windows1252.h"

#include <optional>

namespace korvix {

SysInfo::KeyRead SysInfo::GetKeyValue(const std::string& keyName, const std::string& valueName,
                                      std::string& result) const {
    // The host lookup reads the same way; a value without data is the one case it does not share.
    const std::optional<RegistryValue> value =
        RegFunctions::FindRegValue(m_registry, keyName, valueName);
    if (!value || value->data.empty()) {
        result.clear();
        return value ? KeyRead::NoData : KeyRead::Missing;
    }
    RegFunctions::ReadRegValue(*value, result);
    return KeyRead::Read;
}

bool SysInfo::Start() const {
    std::string result;
    switch (GetKeyValue("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", result)) {
    case KeyRead::Read: {
        const auto exists = [this](const std::string& path) { return m_files.FileExists(path); };
        return Launch(CommandLine::Split(result, exists));
    }
    case KeyRead::NoData:
        return false;
    case KeyRead::Missing:
        break;
    }
    if (GetKeyValue("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", result) ==
        KeyRead::Read) {
        const std::string program = result + "\\MSINFO32.EXE";
        return m_files.FileExists(program) && Launch({program});
    }
    return false;
}

bool SysInfo::Launch(std::vector<std::string> argv) const {
    if (argv.empty() || argv.front().empty()) {
        return false;
    }
#ifndef _WIN32
    // A Windows program from a Wine prefix runs under wine, in that prefix (not the one wine
    // would pick by itself), and wine takes its DOS paths as they are; without a prefix there is
    // no system information tool to run.
    const std::string prefix = m_registry.WinePrefix();
    if (prefix.empty()) {
        return false;
    }
    // Its command line is ANSI text; wine reads ours in the system's UTF-8.
    for (std::string& arg : argv) {
        arg = Windows1252::ToUtf8(arg);
    }
    argv.insert(argv.begin(), "wine");
    return m_launcher.Start(argv, {{"WINEPREFIX", prefix}});
#else
    return m_launcher.Start(argv, {});
#endif
}

} // namespace korvix
