// Writes the template project database from the compiled-in table and stored query definitions.
//   kodrin_make_template <path of qvx_v160.MDB>
// An existing file at the path is replaced.
#include "engine/schema/tTemplateDatabase.h"
#include "platform/com/ComBase.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template database path>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path target(argv[1]);
    fs::path fresh = target;
    fresh += ".new";
    std::error_code ec;
    fs::remove(fresh, ec);
    try {
        if (target.has_parent_path()) fs::create_directories(target.parent_path());
        CreateTemplateDatabase(fresh.string());
        fs::rename(fresh, target);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], static_cast<const char*>(e.Description()));
        fs::remove(fresh, ec);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        fs::remove(fresh, ec);
        return 1;
    }
    return 0;
}
