/*
 * Looks for the host's INI file in three places, in order. First it tries the user folder stored
 * under the registry's current version. Then it tries fixed newer and older version keys, and last
 * the Windows directory. Where the folder was found sets NewerHost. Each probed path is left in
 * StartupIniPath, so after a miss it holds the last path tried.
 */
#include "FindHostIni.h"

#include "FilePathFunctions.h"
#include "RegFunctions.h"

#include <array>

namespace korvix {

namespace {

constexpr const char* kHostKey = "SOFTWARE\\Halverd";
constexpr const char* kUserPathValue = "KorvixUserPath";
constexpr std::array kNewerVersions = {"v18", "v17", "v16"};
constexpr std::array kOlderVersions = {"v15", "v14", "v13", "v12"};

} // namespace

std::optional<LoadResult> FindHostIni(Globals& g, const HostLookupServices& services,
                                      const std::function<LoadResult(const std::string&)>& load) {
    using FilePathFunctions::AddBackslash;
    using RegFunctions::QueryRegValue;

    g.IsDirty = false;
    g.LayoutDirty = true;
    g.NewerHost = false;

    // Each read counts by what it leaves in userDir, not by what it returns.
    std::string userDir;
    const auto readUserPath = [&](const std::string& version) {
        QueryRegValue(services.registry, std::string(kHostKey) + "\\" + version, kUserPathValue,
                      userDir);
    };

    std::string version;
    QueryRegValue(services.registry, kHostKey, "CurrentVersion", version);
    if (!version.empty()) {
        readUserPath(version);
        if (!userDir.empty()) {
            g.NewerHost = true;
        }
    }
    // These keys are tried only when CurrentVersion gave no folder. A folder under v18 to v16
    // marks a newer host, but one under v15 to v12 does not.
    for (const char* v : kNewerVersions) {
        if (!userDir.empty()) {
            break;
        }
        readUserPath(v);
        if (!userDir.empty()) {
            g.NewerHost = true;
        }
    }
    for (const char* v : kOlderVersions) {
        if (!userDir.empty()) {
            break;
        }
        readUserPath(v);
    }

    const auto probe = [&](const std::string& path) {
        g.StartupIniPath = path;
        return services.files.FileExistsVisible(path);
    };
    // The user folder's Halverd.ini is tried first, and || stops at the first path that exists.
    bool found = !userDir.empty() && probe(AddBackslash(userDir) + "Halverd.ini");
    if (!found) {
        // With no windowsDirectory function the probes become "\Halverd.ini" and "\Korvix.ini".
        const std::string windowsDir = services.windowsDirectory ? services.windowsDirectory() : "";
        found = probe(AddBackslash(windowsDir) + "Halverd.ini") ||
                probe(AddBackslash(windowsDir) + "Korvix.ini");
    }
    if (!found) {
        return std::nullopt;
    }
    return load(g.StartupIniPath);
}

} // namespace korvix
