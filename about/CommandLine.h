#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvix::CommandLine {

// A command line from the registry as the program and its arguments, so that it can start
// without a shell. A quoted program ends at its closing quote. An unquoted one may hold blanks
// and is read as Windows reads it: the shortest part that ends at a blank or at the end of the
// line and names an existing file (as it stands or with ".exe"); when none does, the part before
// the first blank. The arguments follow the C runtime's rules for quotes and backslashes.
std::vector<std::string> Split(const std::string& commandLine,
                               const std::function<bool(const std::string&)>& fileExists);

} // namespace korvix::CommandLine
