// Writes the template project of the tests (testing/TemplateProject.h) into a folder: the
// template project database "qvx_v160.MDB" and the schema cache "qvx_v160.DBS" of that database,
// as a project server writes it when the project closes.
//   suite_make_template_project <folder>
// The folder is replaced as a whole: it is written beside and renamed into place.
#include "engine/base/tStream.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/com/ComBase.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

void WriteTemplateProject(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    // The schema is loaded from a scratch copy of the database: opening a database may change
    // its file, and the tests' copies start from the database as the template writes it.
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);
    const std::string scratchDatabase = (scratch / "qvx_v160.MDB").string();
    CreateTemplateDatabase(scratchDatabase);
    {
        KodrinDatabase db{tString(scratchDatabase.c_str())};
        tSchema schema(*db.m_pCatalog, db.m_pConnection, tString(scratch.string().c_str()));
        if (!schema.Load()) throw std::runtime_error("the schema of the template database does not load");
        const std::string cache = (folder / "qvx_v160.DBS").string();
        std::FILE* f = std::fopen(cache.c_str(), "wb");
        if (!f) throw std::runtime_error("cannot write " + cache);
        tFileOutputStream out(f);
        schema.Serialize(out);
        const bool written = out.Error() == 0;
        if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + cache);
    }
    fs::remove_all(scratch);
    CreateTemplateDatabase((folder / "qvx_v160.MDB").string());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path target(argv[1]);
    fs::path fresh = target;
    fresh += ".new";
    fs::path old = target;
    old += ".old";
    std::error_code ec;
    try {
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        WriteTemplateProject(fresh);
        fs::remove_all(old);
        if (fs::exists(target)) fs::rename(target, old);
        fs::rename(fresh, target);
        fs::remove_all(old, ec);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], static_cast<const char*>(e.Description()));
        fs::remove_all(fresh, ec);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        fs::remove_all(fresh, ec);
        return 1;
    }
    return 0;
}
