#pragma once
// The DFHBF height reference library's description of one installed database, as its
// GetHBFsfromReg fills it. The loader and the tests' stand-in library share this one type, so that a
// call through the loader's function pointer has the type of the function it calls.

#include <cstdint>

namespace drummel {

struct DfhbfDatabaseInfo {
    std::int32_t unused0;
    std::int32_t unused1;
    std::int32_t unused2;
    char name[256];
    char location[256];
    char other[256];
    std::int32_t unused3;
};
static_assert(sizeof(DfhbfDatabaseInfo) == 784, "the library's record is 784 bytes");

} // namespace drummel
