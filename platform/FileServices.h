#pragma once

#include "PathMapper.h"

#include <string>
#include <utility>

namespace korvix {

// The file tests and the copy that the host lookup and the file commands use. DOS and native
// paths alike.
class FileServices {
public:
    explicit FileServices(PathMapper mapper) : m_mapper(std::move(mapper)) {}
    virtual ~FileServices() = default;

    // An existing file that is not a directory and is not hidden: on Windows the hidden or system
    // attribute; elsewhere a dot name, or those attributes as Wine keeps them (user.DOSATTRIB).
    // A test that fails counts as absent.
    virtual bool FileExistsVisible(const std::string& path) const;
    // Any existing entry that is not a directory, hidden or not.
    virtual bool FileExists(const std::string& path) const;
    // Copies the file; false (with the reason) when it cannot. Never leaves a partial target.
    virtual bool CopyFile(const std::string& from, const std::string& to, std::string* why) const;

    const PathMapper& Mapper() const { return m_mapper; }

private:
    PathMapper m_mapper;
};

} // namespace korvix
