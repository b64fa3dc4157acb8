// Opening and closing the observables database with its companion files.
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbpriv.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/mcdb/mcsetting.h"

#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/nardo/nardo.h"

#include <string>

namespace mcopen_impl {

const char* const kModule = "mcopen.c";
const char* const kDatabase = "mcdb027";

// The three flags record how far an open has got, and closing undoes what they mark. The identity
// outlives a close, so it need not be set for each open.
struct Session {
    NardoTask task{};
    bool taskBegun = false;
    bool databaseOpen = false;
    bool fileSetOpen = false;
    std::string phaseFile;  // data folder + file part + ".atd"
    std::string name;
    std::string identity = "10001";
};

Session& session()
{
    static Session s;
    return s;
}

// Kept outside Session, so mcdb_reset_state leaves it alone. mcdb_open and the writing close both
// read it, so a change between them affects only the close.
bool& scratchMark()
{
    static bool b = false;
    return b;
}

// Ends the task after a failed step of the open.
void endTask(Session& s)
{
    nardo_end_task(&s.task);
    s.taskBegun = false;
}

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

}  // namespace mcopen_impl

// Opens the task, the seven database files, the database and then the companions. Once the task
// has begun, a failing step undoes those before it, so no flag stays set and the open can be tried
// again.
int mcdb_open(const char* name)
{
    using namespace mcopen_impl;
    Session& s = session();
    mcdb_read_settings();
    if (s.databaseOpen || s.fileSetOpen) return fail(MCDB_E_ALREADY_OPEN, __LINE__);
    if (s.taskBegun) return fail(MCDB_E_TASK_BEGUN, __LINE__);
    if (!name || !*name) return fail(MCDB_E_FILE, __LINE__);

    std::string schema, data, activity, paths[7], scratch, phase;
    // Paths are built before the task begins, so a name that yields none fails with nothing to
    // undo.
    bool named = mcdb_priv::schemaDir(schema) && mcdb_priv::dataDir(data) &&
                 mcdb_priv::fileName(name, MCDB_FILE_ACTIVITY, activity) &&
                 mcdb_priv::fileName(name, MCDB_FILE_SCRATCH, scratch) &&
                 mcdb_priv::fileName(name, MCDB_FILE_PHASE, phase);
    for (int k = 0; named && k < 7; ++k) named = mcdb_priv::fileName(name, k, paths[k]);
    if (!named) return fail(MCDB_E_FILE, __LINE__);

    if (nardo_begin_task(&s.task) != NARDO_OK) return fail(MCDB_E_TASK_BEGIN, __LINE__);
    s.taskBegun = true;
    nardo_sync_writes(scratchMark() ? 0 : 1, &s.task);
    nardo_activity_file(activity.c_str(), &s.task);
    nardo_schema_folder(schema.c_str(), &s.task);
    nardo_data_folder(data.c_str(), &s.task);
    if (nardo_user_identity(s.identity.c_str(), &s.task) != NARDO_OK) {
        endTask(s);
        return fail(MCDB_E_IDENTITY, __LINE__);
    }
    nardo_data_path(data.c_str(), &s.task);
    nardo_buffers(16, 4, &s.task);
    for (int k = 0; k < 7; ++k) {
        const int status = nardo_bind_file(kDatabase, k, paths[k].c_str(), &s.task);
        if (status == NARDO_OK) continue;
        endTask(s);
        return fail(status == -1 ? MCDB_E_ALREADY_OPEN : status == -36 ? MCDB_E_BAD_FILE : MCDB_E_OPEN_FAILED,
                    __LINE__);
    }
    nardo_system_folder(data.c_str(), &s.task);
    if (nardo_open(kDatabase, "o", &s.task) != NARDO_OK) {
        endTask(s);
        return fail(MCDB_E_NO_DATABASE, __LINE__);
    }
    s.databaseOpen = true;

    // A phase store can still be in memory, for example after a close whose write failed; it is
    // removed before the file is read.
    if (ph_exists()) ph_destroy();
    s.phaseFile = phase;
    // Evaluation stops at the first failure, so the clean-up below cannot tell what was created
    // and tests for the phase store and the obsmp object before destroying them.
    const bool companions = ph_store_read(phase.c_str()) == 0 && ph_svctl_create() == 0 && ph_obsmp_create() == 0 &&
                            ephdb_open(scratch.c_str()) == 0;
    if (!companions) {
        nardo_close(&s.task);
        s.databaseOpen = false;
        endTask(s);
        if (ph_exists()) ph_destroy();
        if (ph_obsmp_get()) ph_obsmp_destroy();
        ph_svctl_destroy();
        ephdb_close();
        s.phaseFile.clear();
        s.fileSetOpen = false;
        return fail(MCDB_E_COMPANION, __LINE__);
    }
    s.fileSetOpen = true;
    s.name = name;
    return 0;
}

void mcdb_set_scratch(int scratch) { mcopen_impl::scratchMark() = scratch != 0; }

int mcdb_scratch() { return mcopen_impl::scratchMark() ? 1 : 0; }

namespace mcopen_impl {

// The close of mcdb_close; without `write` the database image and the phase store are left
// unwritten (mcdb_discard).
int closeSession(bool write)
{
    Session& s = session();
    // Closing a session that is not open succeeds, and the registered clean-ups do not run.
    if (!s.taskBegun && !s.databaseOpen && !s.fileSetOpen) return 0;
    int result = 0;
    if (s.databaseOpen) {
        // A failed step sets the result to -1 but the remaining steps still run, so the three
        // flags end up cleared either way.
        if ((write ? nardo_close(&s.task) : nardo_discard(&s.task)) != NARDO_OK) result = fail(MCDB_E_CLOSE, __LINE__);
        s.databaseOpen = false;
        if (nardo_release_task(&s.task) != NARDO_OK) result = fail(MCDB_E_CLOSE, __LINE__);
    }
    if (s.taskBegun) {
        if (nardo_end_task(&s.task) != NARDO_OK) result = fail(MCDB_E_TASK_END, __LINE__);
        s.taskBegun = false;
    }
    if (s.fileSetOpen) {
        // When writing, the store is destroyed only after ph_store_write succeeds; a failed write
        // leaves it undestroyed. Discarding destroys it unwritten.
        if (!write) {
            if (ph_destroy() != 0) result = fail(MCDB_E_COMPANION, __LINE__);
        } else if (s.phaseFile.empty() || ph_store_write(s.phaseFile.c_str(), !scratchMark()) != 0)
            result = fail(MCDB_E_COMPANION, __LINE__);
        else if (ph_destroy() != 0)
            result = fail(MCDB_E_COMPANION, __LINE__);
        if (ph_obsmp_get()) ph_obsmp_destroy();
        s.fileSetOpen = false;
    }
    ephdb_close();
    s.phaseFile.clear();
    s.name.clear();
    // The database is closed and its task ended by now, so a registered function must not count on
    // either.
    mcmemory_run_cleanups();
    mcposit_reset();
    mcdbseg_session_reset();
    ph_svctl_destroy();
    return result;
}

}  // namespace mcopen_impl

int mcdb_close() { return mcopen_impl::closeSession(true); }

int mcdb_discard() { return mcopen_impl::closeSession(false); }

int mcdb_is_open()
{
    const mcopen_impl::Session& s = mcopen_impl::session();
    return s.taskBegun && s.databaseOpen && s.fileSetOpen ? 1 : 0;
}

// The task is available as soon as it has begun, earlier than mcdb_is_open returns 1, which waits
// for the companions as well.
NardoTask* mcdb_task()
{
    mcopen_impl::Session& s = mcopen_impl::session();
    return s.taskBegun ? &s.task : nullptr;
}

// The pointer leads into the session's string, so a later open, close or reset can invalidate it.
const char* mcdb_name() { return mcopen_impl::session().name.c_str(); }

// Takes effect at the next mcdb_open, which hands it to the task; null becomes an empty string.
void mcdb_set_user_identity(const char* identity) { mcopen_impl::session().identity = identity ? identity : ""; }

// Ends a begun task without calling nardo_close or the registered clean-ups, and puts the identity
// back to its default.
void mcdb_reset_state()
{
    mcopen_impl::Session& s = mcopen_impl::session();
    if (s.taskBegun) nardo_end_task(&s.task);
    s = mcopen_impl::Session{};
    mcposit_reset();
    mcdbseg_session_reset();
    mcdb_error_clear();
}
