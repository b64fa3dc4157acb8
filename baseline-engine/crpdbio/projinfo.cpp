#include "baseline-engine/crpdbio/projinfo.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/userutil.h"
#include "base/oxmere/Oxmere.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace projinfo_impl {

constexpr const char* kModule = "PROJINFO";
constexpr const char* kDefaultDir = "./";
constexpr const char* kDefaultGroup = "Corlith";
constexpr int kGroupChars = 40;

struct Record {
    std::int32_t projectId = 0;
    std::uint16_t fileId = 0;
    std::int32_t reservedValue = 0;
    std::string firstText, projectName, dbfDir, rawdataDir, dataDir, fourthDir;
};

struct State {
    std::unique_ptr<Record> record;
    std::optional<std::string> engineDir;
    std::optional<std::string> schemaDir;
    std::optional<std::string> mcdbName;
};

State& state()
{
    static State s;
    return s;
}

std::string withSeparator(std::string dir)
{
    if (!dir.empty()) {
        const char last = dir.back();
        if (last != '/' && last != '\\' && last != ':') dir += '/';
    }
    return dir;
}

std::string bounded(const char* text, int chars)
{
    return std::string(text, strnlen(text, static_cast<size_t>(chars)));
}

std::int16_t copyOut(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return text.size() >= static_cast<size_t>(size) ? -1 : 0;
}

bool ensureRecord()
{
    if (state().record) return true;
    return projinfo_alloc() == 0;
}

std::int16_t setDir(std::optional<std::string>& slot, const char* path)
{
    if (!path || std::strlen(path) > 258) return -1;
    slot = withSeparator(path);
    return 0;
}

} // namespace projinfo_impl


std::int16_t projinfo_alloc()
{
    try {
        projinfo_impl::state().record = std::make_unique<projinfo_impl::Record>();
    } catch (const std::bad_alloc&) {
        trace_error(projinfo_impl::kModule, __LINE__);
        return -1;
    }
    return 0;
}

std::int16_t projinfo_set(const ProjInfoBlock* block)
{
    if (!block) {
        trace_error(projinfo_impl::kModule, __LINE__);
        return -1;
    }
    if (!projinfo_impl::ensureRecord()) return -1;
    projinfo_impl::Record& r = *projinfo_impl::state().record;
    r.projectId = block->projectId;
    r.fileId = block->fileId;
    r.reservedValue = block->reservedValue;
    r.firstText = projinfo_impl::bounded(block->firstText, PROJINFO_TEXT_CHARS - 1);
    r.projectName = projinfo_impl::bounded(block->projectName, PROJINFO_TEXT_CHARS - 1);
    r.dbfDir = projinfo_impl::withSeparator(projinfo_impl::bounded(block->dbfDir, PROJINFO_DIR_CHARS - 1));
    r.rawdataDir = projinfo_impl::withSeparator(projinfo_impl::bounded(block->rawdataDir, PROJINFO_DIR_CHARS - 1));
    r.dataDir = projinfo_impl::withSeparator(projinfo_impl::bounded(block->dataDir, PROJINFO_DIR_CHARS - 1));
    r.fourthDir = projinfo_impl::withSeparator(projinfo_impl::bounded(block->fourthDir, PROJINFO_DIR_CHARS - 1));
    return 0;
}

void projinfo_free() { projinfo_impl::state().record.reset(); }

void projinfo_free_all() { projinfo_impl::state() = projinfo_impl::State{}; }

std::int32_t projinfo_project_id() { return projinfo_impl::state().record ? projinfo_impl::state().record->projectId : 0; }
std::uint16_t projinfo_file_id() { return projinfo_impl::state().record ? projinfo_impl::state().record->fileId : 0; }
std::int32_t projinfo_reserved_value() { return projinfo_impl::state().record ? projinfo_impl::state().record->reservedValue : 0; }
int projinfo_has_project() { return projinfo_impl::state().record && projinfo_impl::state().record->projectId != 0 ? 1 : 0; }

std::int16_t projinfo_project_name(char* buffer, int size)
{
    return projinfo_impl::copyOut(projinfo_impl::state().record ? projinfo_impl::state().record->projectName : std::string(), buffer, size);
}

std::int16_t projinfo_first_text(char* buffer, int size)
{
    return projinfo_impl::copyOut(projinfo_impl::state().record ? projinfo_impl::state().record->firstText : std::string(), buffer, size);
}

std::int16_t projinfo_dbf_dir(char* buffer, int size)
{
    if (!buffer || size <= 0) return projinfo_impl::copyOut(std::string(), buffer, size);
    if (!projinfo_impl::ensureRecord()) {
        buffer[0] = '\0';
        return -1;
    }
    projinfo_impl::Record& r = *projinfo_impl::state().record;
    if (r.dbfDir.empty()) {
        const char* env = std::getenv("DBFCORE");
        if (env) r.dbfDir = projinfo_impl::withSeparator(projinfo_impl::bounded(env, PROJINFO_DIR_CHARS - 2));
    }
    return projinfo_impl::copyOut(r.dbfDir.empty() ? std::string(projinfo_impl::kDefaultDir) : r.dbfDir, buffer, size);
}

std::int16_t projinfo_rawdata_dir(char* buffer, int size)
{
    const projinfo_impl::Record* r = projinfo_impl::state().record.get();
    return projinfo_impl::copyOut(r && !r->rawdataDir.empty() ? r->rawdataDir : std::string(projinfo_impl::kDefaultDir), buffer, size);
}

std::int16_t projinfo_data_dir(char* buffer, int size)
{
    const projinfo_impl::Record* r = projinfo_impl::state().record.get();
    return projinfo_impl::copyOut(r && !r->dataDir.empty() ? r->dataDir : std::string(projinfo_impl::kDefaultDir), buffer, size);
}

std::int16_t projinfo_set_engine_dir(const char* path) { return projinfo_impl::setDir(projinfo_impl::state().engineDir, path); }

std::int16_t projinfo_engine_dir(char* buffer, int size)
{
    auto& dir = projinfo_impl::state().engineDir;
    if (!dir) dir = std::string(engine_module_dir());
    return projinfo_impl::copyOut(*dir, buffer, size);
}

std::int16_t projinfo_set_schema_dir(const char* path) { return projinfo_impl::setDir(projinfo_impl::state().schemaDir, path); }

std::int16_t projinfo_schema_dir(char* buffer, int size)
{
    auto& dir = projinfo_impl::state().schemaDir;
    if (!dir) {
        const char* env = std::getenv("DBDCORE");
        if (env && *env)
            dir = projinfo_impl::withSeparator(projinfo_impl::bounded(env, PROJINFO_DIR_CHARS - 2));
        else
            dir = std::string(engine_module_dir());
    }
    return projinfo_impl::copyOut(*dir, buffer, size);
}

std::int16_t projinfo_set_mcdb_name(const char* name)
{
    if (!name || std::strlen(name) >= 80) return -1;
    projinfo_impl::state().mcdbName = std::string(name);
    return 0;
}

std::int16_t projinfo_mcdb_name(char* buffer, int size)
{
    return projinfo_impl::copyOut(projinfo_impl::state().mcdbName.value_or(std::string()), buffer, size);
}

std::int16_t projinfo_antenna_group(int flag, char* group)
{
    if (flag) return -1;
    if (!group) {
        trace_error(projinfo_impl::kModule, __LINE__);
        return -1;
    }
    const std::uint16_t fileId = projinfo_file_id();
    char path[kOxmerePathChars];
    if (fileId != 0 && OxmerePathOfFileId(fileId, path))
        profile_get_string("Antenna", "DefaultGroup", projinfo_impl::kDefaultGroup, group, projinfo_impl::kGroupChars, path);
    else
        projinfo_impl::copyOut(projinfo_impl::kDefaultGroup, group, projinfo_impl::kGroupChars);
    return 0;
}
