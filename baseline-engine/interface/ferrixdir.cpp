// The engine's directory slots.
#include "baseline-engine/interface/ferrixdir.h"

#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>

namespace ferrixdir_impl {

constexpr const char* kModule = "FERRIXDIR";
char* directories[FERRIX_DIRECTORY_SLOTS] = {};

}  // namespace ferrixdir_impl

void ferrix_SetDirectory(int slot, const char* path)
{
    using namespace ferrixdir_impl;
    if (slot < 0 || slot >= FERRIX_DIRECTORY_SLOTS || !path) {
        trace_error(kModule, __LINE__);
        return;
    }
    const std::size_t n = std::strlen(path);
    const bool separator = n == 0 || path[n - 1] == '/' || path[n - 1] == '\\';
    char* copy = static_cast<char*>(std::malloc(n + (separator ? 1 : 2)));
    if (!copy) {
        trace_error(kModule, __LINE__);
        return;
    }
    std::memcpy(copy, path, n);
    if (!separator) copy[n] = '/';
    copy[n + (separator ? 0 : 1)] = '\0';
    std::free(directories[slot]);
    directories[slot] = copy;
}

const char* ferrix_GetDirectory(int slot)
{
    using namespace ferrixdir_impl;
    if (slot < 0 || slot >= FERRIX_DIRECTORY_SLOTS) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    return directories[slot];
}

void ferrix_free_directories()
{
    for (char*& d : ferrixdir_impl::directories) {
        std::free(d);
        d = nullptr;
    }
}
