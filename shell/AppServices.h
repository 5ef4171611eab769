#pragma once

#include <functional>
#include <string>

namespace korvix {

class DialogService;
class FileServices;
class IniProfile;
class RegistryReader;

// What the window needs of the world outside it. main() makes the real ones; tests make fakes.
struct AppServices {
    IniProfile& ini;
    const RegistryReader& registry;
    const FileServices& files;
    DialogService& dialogs;
    std::function<std::string()> windowsDirectory;
};

} // namespace korvix
