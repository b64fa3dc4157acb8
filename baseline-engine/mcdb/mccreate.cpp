// Making a new observables database and removing a database's file set.
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbpriv.h"

#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace mccreate_impl {

// Creates a database by writing the marker and an empty-run phase store, opening the database once
// to empty it and closing it again; removal unlinks the same file set. Both clear the error record
// first and leave the reason for a failure in it.
const char* const kModule = "mccreate.c";

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace mccreate_impl

int mcdb_create(const char* name)
{
    using namespace mccreate_impl;
    mcdb_error_clear();
    std::string marker, phase;
    if (!name || !*name || !mcdb_priv::fileName(name, MCDB_FILE_MARKER, marker) ||
        !mcdb_priv::fileName(name, MCDB_FILE_PHASE, phase)) {
        // The later code replaces this one in the record, so the file error shows only in the
        // trace.
        mcdb_error_set(MCDB_E_FILE, kModule, __LINE__);
        return fail(MCDB_E_CREATE_FAILED, __LINE__);
    }
    std::FILE* f = std::fopen(marker.c_str(), "w");
    if (!f || std::fclose(f) != 0) {
        mcdb_error_set(MCDB_E_FILE, kModule, __LINE__);
        return fail(MCDB_E_CREATE_FAILED, __LINE__);
    }
    // A phase store already present belongs to someone else. Returning here keeps the clean-up at
    // the end from destroying it.
    if (ph_exists()) return fail(MCDB_E_COMPANION, __LINE__);
    if (ph_create(1) != 0) return fail(MCDB_E_COMPANION, __LINE__);
    int result = 0;
    if (ph_store_write(phase.c_str(), mcdb_scratch() == 0) != 0) {
        result = fail(MCDB_E_COMPANION, __LINE__);
    } else if (mcdb_open(name) != 0) {
        if (mcdb_last_error() == 0) mcdb_error_set(MCDB_E_OPEN_FAILED, kModule, __LINE__);
        result = -1;
    } else {
        const bool emptied = nardo_empty(0, mcdb_task()) == NARDO_OK;
        // The close runs even when emptying failed, so the session does not stay open.
        const bool closed = mcdb_close() == 0;
        if (!emptied) result = fail(MCDB_E_CREATE_FAILED, __LINE__);
        else if (!closed) result = -1;
    }
    if (result != 0 && ph_exists()) ph_destroy();
    return result;
}

int mcdb_remove_files(const char* name)
{
    using namespace mccreate_impl;
    mcdb_error_clear();
    std::string path;
    if (!name || !*name || !mcdb_priv::fileName(name, MCDB_FILE_MARKER, path)) return fail(MCDB_E_FILE, __LINE__);
    bool ok = removeFile(path);
    // ok stands last so that the deletion is tried even after an earlier failure. A file that does
    // not exist counts as a failure.
    ok = mcdb_priv::fileName(name, MCDB_FILE_PHASE, path) && removeFile(path) && ok;
    // The activity file and the work files need not exist.
    for (int kind : {MCDB_FILE_ACTIVITY, MCDB_FILE_OBS, MCDB_FILE_MOD})
        if (mcdb_priv::fileName(name, kind, path)) removeFile(path);
    // Relies on the seven database kinds being consecutive in the enum.
    for (int k = MCDB_FILE_D01; k <= MCDB_FILE_K12; ++k)
        ok = mcdb_priv::fileName(name, k, path) && removeFile(path) && ok;
    return ok ? 0 : fail(MCDB_E_FILE, __LINE__);
}
