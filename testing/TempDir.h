#pragma once
// A folder of its own for one test, removed with everything in it when the object goes.
#include <string>

namespace suite_testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to a file in the folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Reads a whole file; an empty string when it cannot be read.
std::string readFile(const std::string& path);

} // namespace suite_testing
