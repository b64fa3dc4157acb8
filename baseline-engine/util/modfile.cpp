// The engine library's own file, found from the address of its code.
#include "baseline-engine/util/userutil.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

namespace modfile_impl {

struct Files {
    std::string file;
    std::string dir;
    Files()
    {
        Dl_info info{};
        // dladdr names the loaded object containing this function; if that fails, both strings
        // stay empty.
        if (!dladdr(reinterpret_cast<void*>(&engine_module_file), &info) || !info.dli_fname) return;
        char resolved[PATH_MAX];
        file = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
        const size_t slash = file.find_last_of('/');
        // Keeps the trailing slash, so "/a/b.so" gives "/a/" and a file name can be appended
        // directly.
        dir = slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
    }
};

const Files& files()
{
    // Built once and kept, so the returned character pointers stay valid.
    static const Files f;
    return f;
}

} // namespace modfile_impl

const char* engine_module_file() { return modfile_impl::files().file.c_str(); }
const char* engine_module_dir() { return modfile_impl::files().dir.c_str(); }
