// The schema cache file written beside a project database, read at the next open against that
// database.
#include "engine/base/tStream.h"
#include "engine/schema/tSchema.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"

#include <filesystem>
#include <memory>

namespace fuzz_schema_cache {

// One project of the template database for the whole run.
struct schemaCacheProject {
    ado::ConnectionPtr connection;
    adox::Catalog catalog;
    schemaCacheProject()
    {
        std::string path = suite_fuzz::ScratchFolder() + "/qvx_v160.MDB";
        std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, path, std::filesystem::copy_options::overwrite_existing);
        connection = ado::Connection::Create();
        connection->Open(path);
        catalog.PutActiveConnection(connection);
    }
};

}  // namespace fuzz_schema_cache

SUITE_FUZZ_TARGET(schema_cache)
{
    static fuzz_schema_cache::schemaCacheProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tSchema schema(project.catalog, project.connection, tString(suite_fuzz::ScratchFolder()));
    tBufferInputStream in(data, static_cast<std::uint32_t>(size));
    try {
        if (schema.Deserialize(in)) {
            tBufferOutputStream out(4096);
            schema.Serialize(out);
        }
    } catch (const _com_error&) {
        // Database errors pass to the caller, which ends the open.
    }
    return 0;
}
