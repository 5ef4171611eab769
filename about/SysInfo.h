#pragma once

#include <string>
#include <vector>

namespace korvix {

class FileServices;
class ProgramLauncher;
class RegistryReader;

// The system information tool of the About box: where the registry says it is, and starting it.
// Plain C++, so that it is tested without a window.
class SysInfo {
public:
    // How GetKeyValue ended. A value that is there but holds no data at all is an error that
    // ends Start, where a missing one lets it try the next place.
    enum class KeyRead { Read, Missing, NoData };

    SysInfo(const RegistryReader& registry, const FileServices& files,
            const ProgramLauncher& launcher)
        : m_registry(registry), m_files(files), m_launcher(launcher) {}

    // One value under HKEY_LOCAL_MACHINE as text, read as the host lookup reads it; the result
    // is emptied unless it is read.
    KeyRead GetKeyValue(const std::string& keyName, const std::string& valueName,
                        std::string& result) const;
    // Starts the tool; false when it is unavailable.
    bool Start() const;

private:
    bool Launch(std::vector<std::string> argv) const;

    const RegistryReader& m_registry;
    const FileServices& m_files;
    const ProgramLauncher& m_launcher;
};

} // namespace korvix
