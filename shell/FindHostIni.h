#pragma once

#include "FileServices.h"
#include "Globals.h"
#include "KorvixConfigFunctions.h"
#include "RegistryReader.h"

#include <functional>
#include <optional>
#include <string>

namespace korvix {

struct HostLookupServices {
    const RegistryReader& registry;
    const FileServices& files;
    std::function<std::string()> windowsDirectory;
};

// Resets the flags, finds the host's INI file through the registry and the Windows directory and
// loads it with load. Returns the load's result, or nothing when no file was found.
std::optional<LoadResult> FindHostIni(Globals& g, const HostLookupServices& services,
                                      const std::function<LoadResult(const std::string&)>& load);

} // namespace korvix
