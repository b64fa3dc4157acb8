// The directory-names library: the path of a project file by its id. Which file an id names is
// decided by the installation that keeps the project's files; this system ships no such
// installation, so the library in place finds nothing until a directory is installed (a program
// that keeps such files, or a test).
//
// The number after "ordinal" is the call's number in the library's export table, which callers
// name.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kOxmerePathChars = 260;

// What finds the files: a replacement answers the same path for the same id.
class tOxmereDirectory {
public:
    virtual ~tOxmereDirectory();
    // true with the path of the file that the id names.
    virtual bool PathOfFileId(std::uint16_t fileId, std::string& path) = 0;
};

// ordinal 7: copies the path of the file the id names into path (at most 259 characters and a
// zero); nonzero when it was found and fits, 0 otherwise (path then empty).
int OxmerePathOfFileId(std::uint16_t fileId, char path[kOxmerePathChars]);

// Installs a directory (null: the one that finds nothing) and answers the one it replaces; the
// caller keeps ownership.
tOxmereDirectory* OxmereSetDirectory(tOxmereDirectory* directory);
