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

}  // namespace suite_fuzz

#define SUITE_FUZZ_TARGET(name)                                                                      \
    static int SuiteFuzz_##name(const std::uint8_t* data, std::size_t size);                          \
    static const ::suite_fuzz::Registration suiteFuzzRegistration_##name(#name, &SuiteFuzz_##name);   \
    static int SuiteFuzz_##name(const std::uint8_t* data, std::size_t size)
