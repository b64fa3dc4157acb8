#include "engine/db/tTemplateProjectFiles.h"

#include "engine/base/tStream.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/com/ComBase.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace templateprojectfiles {

namespace fs = std::filesystem;

void WriteSchemaCache(const fs::path& folder)
{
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
}

int ReplaceFolder(const fs::path& target, const std::function<void(const fs::path&)>& write)
{
    fs::path fresh = target;
    fresh += ".new";
    fs::path old = target;
    old += ".old";
    std::error_code ec;
    try {
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        write(fresh);
        fs::remove_all(old);
        if (fs::exists(target)) fs::rename(target, old);
        fs::rename(fresh, target);
        fs::remove_all(old, ec);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "%s: %s\n", target.string().c_str(), static_cast<const char*>(e.Description()));
        fs::remove_all(fresh, ec);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", target.string().c_str(), e.what());
        fs::remove_all(fresh, ec);
        return 1;
    }
    return 0;
}

}  // namespace templateprojectfiles
