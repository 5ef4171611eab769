#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvix {

// Starts other programs. Tests put a recording launcher in its place.
class ProgramLauncher {
public:
    // Variables set for the program on top of ours, by name.
    using Environment = std::map<std::string, std::string>;

    virtual ~ProgramLauncher() = default;

    // Starts argv[0] (looked for on the search path) with the other elements as its arguments,
    // without a shell, in a normal window, in our environment with `environment` set on top;
    // does not wait for it. False when it did not start.
    virtual bool Start(const std::vector<std::string>& argv, const Environment& environment) const;
};

} // namespace korvix
