/*
 * Holds one process-wide project record plus optional overrides for the engine directory, schema
 * directory and database name, and serves them by copying text into buffers the caller owns.
 * projinfo_set fills the record from a block, and the getters read it or fall back to an
 * environment variable, the module directory or "./". Directories gain their trailing separator
 * when they are stored, so a caller can append a file name directly. projinfo_free drops the
 * record alone, while projinfo_free_all also forgets the overrides and cached directories.
 */
#include "baseline/engine/crpdbio/projinfo.h"

#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/inifile.h"
#include "baseline/engine/util/userutil.h"
#include "components/oxmere/Oxmere.h"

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
// projinfo_antenna_group takes no buffer size, so its caller must provide at least this many
// characters, terminator included.
constexpr int kGroupChars = 40;

// An empty directory string means "not set" and makes the getters use their fallback.
struct Record {
    std::int32_t projectId = 0;
    std::uint16_t fileId = 0;
    std::int32_t reservedValue = 0;
    std::string firstText, projectName, dbfDir, rawdataDir, dataDir, fourthDir;
};

// The optionals tell "not resolved yet" from "set to empty": an engine directory set to "" is
// returned as "" and does not fall back to the module directory.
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

// "data" becomes "data/", while "data\" and "C:" stay as they are. Empty input stays empty;
// otherwise an unset directory would turn into the root "/".
std::string withSeparator(std::string dir)
{
    if (!dir.empty()) {
        const char last = dir.back();
        if (last != '/' && last != '\\' && last != ':') dir += '/';
    }
    return dir;
}

// The length search stops at chars, so a fixed-width field without a terminator is not read past
// that limit.
std::string bounded(const char* text, int chars)
{
    return std::string(text, strnlen(text, static_cast<size_t>(chars)));
}

// Text that does not fit is cut and terminated, and -1 reports the cut: "abcd" into size 4 leaves
// "abc" and gives -1, while "abc" fits and gives 0. After -1 with a valid buffer, the shortened
// text is still there.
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

// Keeps an existing record, because projinfo_alloc would replace it with an empty one.
bool ensureRecord()
{
    if (state().record) return true;
    return projinfo_alloc() == 0;
}

// The limit of 258 is tested before the separator is added, so up to 259 characters are stored. A
// refused path leaves the earlier value in place.
std::int16_t setDir(std::optional<std::string>& slot, const char* path)
{
    if (!path || std::strlen(path) > 258) return -1;
    slot = withSeparator(path);
    return 0;
}

} // namespace projinfo_impl

using namespace projinfo_impl;

// Replaces any current record with a blank one. The new record is built before the assignment, so
// running out of memory leaves the old one untouched.
std::int16_t projinfo_alloc()
{
    try {
        state().record = std::make_unique<Record>();
    } catch (const std::bad_alloc&) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    return 0;
}

std::int16_t projinfo_set(const ProjInfoBlock* block)
{
    if (!block) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    if (!ensureRecord()) return -1;
    Record& r = *state().record;
    r.projectId = block->projectId;
    r.fileId = block->fileId;
    r.reservedValue = block->reservedValue;
    r.firstText = bounded(block->firstText, PROJINFO_TEXT_CHARS - 1);
    r.projectName = bounded(block->projectName, PROJINFO_TEXT_CHARS - 1);
    // An empty field in the block clears the stored directory, which brings the getter's fallback
    // back into play.
    r.dbfDir = withSeparator(bounded(block->dbfDir, PROJINFO_DIR_CHARS - 1));
    r.rawdataDir = withSeparator(bounded(block->rawdataDir, PROJINFO_DIR_CHARS - 1));
    r.dataDir = withSeparator(bounded(block->dataDir, PROJINFO_DIR_CHARS - 1));
    r.fourthDir = withSeparator(bounded(block->fourthDir, PROJINFO_DIR_CHARS - 1));
    return 0;
}

void projinfo_free() { state().record.reset(); }

// Assigning a fresh State releases the record and makes the next directory getter resolve its
// environment variable or module directory again.
void projinfo_free_all() { state() = State{}; }

std::int32_t projinfo_project_id() { return state().record ? state().record->projectId : 0; }
std::uint16_t projinfo_file_id() { return state().record ? state().record->fileId : 0; }
std::int32_t projinfo_reserved_value() { return state().record ? state().record->reservedValue : 0; }
// An id of 0 stands for no project, so a blank record created by projinfo_dbf_dir still answers 0
// here.
int projinfo_has_project() { return state().record && state().record->projectId != 0 ? 1 : 0; }

std::int16_t projinfo_project_name(char* buffer, int size)
{
    return copyOut(state().record ? state().record->projectName : std::string(), buffer, size);
}

std::int16_t projinfo_first_text(char* buffer, int size)
{
    return copyOut(state().record ? state().record->firstText : std::string(), buffer, size);
}

// Creates the record if needed, because the value found in DBFCORE is cached there. The "./"
// fallback is not cached, so the variable is looked up again on the next call.
std::int16_t projinfo_dbf_dir(char* buffer, int size)
{
    // copyOut does the tracing and returns -1; this has to come before the write to buffer[0]
    // below.
    if (!buffer || size <= 0) return copyOut(std::string(), buffer, size);
    if (!ensureRecord()) {
        buffer[0] = '\0';
        return -1;
    }
    Record& r = *state().record;
    if (r.dbfDir.empty()) {
        const char* env = std::getenv("DBFCORE");
        // One character less than in projinfo_set, which leaves room for the separator that may be
        // added.
        if (env) r.dbfDir = withSeparator(bounded(env, PROJINFO_DIR_CHARS - 2));
    }
    return copyOut(r.dbfDir.empty() ? std::string(kDefaultDir) : r.dbfDir, buffer, size);
}

std::int16_t projinfo_rawdata_dir(char* buffer, int size)
{
    const Record* r = state().record.get();
    return copyOut(r && !r->rawdataDir.empty() ? r->rawdataDir : std::string(kDefaultDir), buffer, size);
}

std::int16_t projinfo_data_dir(char* buffer, int size)
{
    const Record* r = state().record.get();
    return copyOut(r && !r->dataDir.empty() ? r->dataDir : std::string(kDefaultDir), buffer, size);
}

std::int16_t projinfo_set_engine_dir(const char* path) { return setDir(state().engineDir, path); }

std::int16_t projinfo_engine_dir(char* buffer, int size)
{
    auto& dir = state().engineDir;
    if (!dir) dir = std::string(engine_module_dir());
    return copyOut(*dir, buffer, size);
}

std::int16_t projinfo_set_schema_dir(const char* path) { return setDir(state().schemaDir, path); }

// An explicit setting wins, then a non-empty DBDCORE, then the module directory. The choice is
// kept, so later changes to the variable have no effect until the setting is replaced or cleared.
std::int16_t projinfo_schema_dir(char* buffer, int size)
{
    auto& dir = state().schemaDir;
    if (!dir) {
        const char* env = std::getenv("DBDCORE");
        if (env && *env)
            dir = withSeparator(bounded(env, PROJINFO_DIR_CHARS - 2));
        else
            dir = std::string(engine_module_dir());
    }
    return copyOut(*dir, buffer, size);
}

// A name of 80 characters or more is refused rather than cut, and the earlier name stays.
std::int16_t projinfo_set_mcdb_name(const char* name)
{
    if (!name || std::strlen(name) >= 80) return -1;
    state().mcdbName = std::string(name);
    return 0;
}

std::int16_t projinfo_mcdb_name(char* buffer, int size)
{
    return copyOut(state().mcdbName.value_or(std::string()), buffer, size);
}

std::int16_t projinfo_antenna_group(int flag, char* group)
{
    if (flag) return -1;
    if (!group) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const std::uint16_t fileId = projinfo_file_id();
    char path[kOxmerePathChars];
    // The default group is used when there is no file id or no path for it; it is also the default
    // handed to the profile read.
    if (fileId != 0 && OxmerePathOfFileId(fileId, path))
        profile_get_string("Antenna", "DefaultGroup", kDefaultGroup, group, kGroupChars, path);
    else
        copyOut(kDefaultGroup, group, kGroupChars);
    return 0;
}
