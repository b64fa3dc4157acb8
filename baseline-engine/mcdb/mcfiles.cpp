// The folders of the observables database, the names of its file set and the free space of its
// disk.
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbpriv.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/util/enginelog.h"
#include "platform/win/FolderSpace.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mcfiles_impl {

const char* const kModule = "mcfiles";
const char* const kSchemaFile = "mcdb027.dbd";
// The project information keeps environment values to this many characters.
constexpr std::size_t kProjinfoEnvChars = PROJINFO_DIR_CHARS - 2;

const char* const kExtensions[MCDB_FILE_KINDS] = {".d01", ".d02", ".k01", ".d11", ".d12", ".k11", ".k12",
                                                  ".xcx", ".atd", ".r21", ".taf", ".obs", ".mod"};

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string withSeparator(std::string dir)
{
    if (!dir.empty() && !isSeparator(dir.back()) && dir.back() != ':') dir += '/';
    return dir;
}

std::string parent(std::string dir)
{
    if (!dir.empty() && isSeparator(dir.back())) dir.pop_back();
    while (!dir.empty() && !isSeparator(dir.back()) && dir.back() != ':') dir.pop_back();
    if (!dir.empty() && isSeparator(dir.back())) dir.pop_back();
    return dir;
}

// A folder of the project information, whole: the project information holds environment values
// to a fixed length, so a longer value of the variable it fell back to is taken from the
// environment itself rather than cut. False when the folder does not fit the path length.
bool projectFolder(std::int16_t (*get)(char*, int), const char* variable, std::string& out)
{
    out.clear();
    std::string buffer(PATH_MAX, '\0');
    if (get(buffer.data(), PATH_MAX) != 0) return false;
    out = buffer.c_str();
    const std::string value = env(variable);
    if (value.size() > kProjinfoEnvChars && out == withSeparator(value.substr(0, kProjinfoEnvChars)))
        out = withSeparator(value);
    return out.size() < PATH_MAX;
}

int copyOut(bool ok, const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    if (!ok || text.size() >= static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// The file system's figures of the data folder, which must let the caller create files (what the
// test file "mcdbtest.tmp" made there would prove).
bool probe(win::FolderSpace* fs)
{
    std::string dir;
    if (!mcdb_priv::dataDir(dir)) return false;
    *fs = win::folderSpace(dir, true);
    return fs->ok;
}

}  // namespace mcfiles_impl

namespace mcdb_priv {

bool schemaDir(std::string& out)
{
    using namespace mcfiles_impl;
    if (!projectFolder(projinfo_schema_dir, "DBDCORE", out)) return false;
    if (out.empty() && !env("CORLITH").empty()) out = withSeparator(env("CORLITH") + "/dbd");
    if (out.empty()) out = withSeparator(env("DBDCORE"));
    return true;
}

bool dataDir(std::string& out)
{
    using namespace mcfiles_impl;
    if (!projectFolder(projinfo_dbf_dir, "DBFCORE", out)) return false;
    // The project information answers "./" when it knows no folder at all.
    if (out == "./") out.clear();
    if (out.empty() && !env("CORLITH").empty()) out = withSeparator(env("CORLITH") + "/dbf");
    if (out.empty()) out = withSeparator(env("DBFCORE"));
    return true;
}

bool preciseDir(std::string& out)
{
    using namespace mcfiles_impl;
    std::string schema;
    if (!projectFolder(projinfo_schema_dir, "DBDCORE", schema)) return false;
    if (!schema.empty())
        out = parent(schema) + "/precise";
    else if (!env("CORLITH").empty())
        out = env("CORLITH") + "/precise";
    else if (!env("DBDCORE").empty())
        out = parent(env("DBDCORE")) + "/precise";
    else
        out = ".";
    return true;
}

std::string filePart(const char* name)
{
    if (!name) return std::string();
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\') part = p + 1;
    return part;
}

bool fileName(const char* name, int kind, std::string& out)
{
    using namespace mcfiles_impl;
    out.clear();
    if (!name || kind < 0 || kind >= MCDB_FILE_KINDS) return false;
    std::string dir;
    if (!dataDir(dir)) return false;
    if (dir.empty() && kind <= MCDB_FILE_K12) dir = "./";
    out = dir + filePart(name) + kExtensions[kind];
    return true;
}

}  // namespace mcdb_priv

int mcdb_schema_dir(char* buffer, int size)
{
    std::string dir;
    const bool ok = mcdb_priv::schemaDir(dir);
    return mcfiles_impl::copyOut(ok, dir, buffer, size);
}

int mcdb_data_dir(char* buffer, int size)
{
    std::string dir;
    const bool ok = mcdb_priv::dataDir(dir);
    return mcfiles_impl::copyOut(ok, dir, buffer, size);
}

int mcdb_precise_dir(char* buffer, int size)
{
    std::string dir;
    const bool ok = mcdb_priv::preciseDir(dir);
    return mcfiles_impl::copyOut(ok, dir, buffer, size);
}

void mcdb_parent_dir(char* folder)
{
    if (!folder) return;
    const std::string p = mcfiles_impl::parent(folder);
    std::memcpy(folder, p.c_str(), p.size() + 1);
}

int mcdb_schema_file_name(char* buffer, int length)
{
    if (!buffer || length < 13) return -1;
    std::strcpy(buffer, mcfiles_impl::kSchemaFile);
    return 0;
}

int mcdb_file_name(const char* name, int kind, char* buffer, int size)
{
    std::string path;
    const bool ok = mcdb_priv::fileName(name, kind, path);
    if (!ok) trace_error(mcfiles_impl::kModule, __LINE__);
    return mcfiles_impl::copyOut(ok, path, buffer, size);
}

bool mcdb_disk_has_room(double bytes)
{
    // The file system's blocks: at least one, and as many as the bytes fill.
    win::FolderSpace fs;
    if (!mcfiles_impl::probe(&fs)) return false;
    double needed = bytes > 0 ? std::ceil(bytes / static_cast<double>(fs.blockSize)) : 0.0;
    if (needed < 1) needed = 1;
    return static_cast<double>(fs.freeBlocks) >= needed;
}

int mcdb_disk_free(double* bytes)
{
    if (!bytes) return -1;
    *bytes = 0;
    win::FolderSpace fs;
    if (!mcfiles_impl::probe(&fs)) return -1;
    *bytes = static_cast<double>(fs.freeBlocks) * static_cast<double>(fs.blockSize);
    return 0;
}
