#pragma once
// Fuzz targets: each reader of outside bytes has one entry that takes any bytes and must neither
// crash, leak nor hang on them. Every targets/<name>.cpp defines one with SUITE_FUZZ_TARGET(name).
// The test build replays each target's committed corpus (corpus/<name>/) through its entry;
// scripts/fuzz builds each target alone with libFuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace suite_fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string name;
    Entry entry;
};

// Every target linked into the program, in the order of registration.
std::vector<Target>& Targets();

struct Registration {
    Registration(const char* name, Entry entry) { Targets().push_back({name, entry}); }
};

// A folder of the process's own for files a target writes (removed at exit).
const std::string& ScratchFolder();

// A fresh folder under the scratch folder for one run of a target, removed with its files when the
// run ends, so that no run reads what an earlier one wrote.
class RunFolder {
public:
    explicit RunFolder(const std::string& stem);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& Path() const { return path_; }
    // Writes the bytes as the file of that name in the folder and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

}  // namespace suite_fuzz

#define SUITE_FUZZ_TARGET(name)                                                                      \
    static int SuiteFuzz_##name(const std::uint8_t* data, std::size_t size);                          \
    static const ::suite_fuzz::Registration suiteFuzzRegistration_##name(#name, &SuiteFuzz_##name);   \
    static int SuiteFuzz_##name(const std::uint8_t* data, std::size_t size)
