/*
 * Counts the openings of a project and, once the count reaches the configured frequency, asks
 * whether to compact its database. A yes leads into CompactProject, which has the engine write a
 * copy beside the database, renames it into place and sets the count back to 0. The count lives in
 * the project's own settings, the frequency in the application's. The rename goes through a
 * replaceable function, so that its failure can be tried out.
 */
#include "desktop/project/tCompaction.h"

#include "framework/app/tDesktop.h"
#include "desktop/project/tProjectTexts.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace project_compaction {

constexpr const char* kCountSection = "General";
constexpr const char* kCountKey = "Compaction Count";
constexpr unsigned kQuestionHelp = 274;

void putCount(const tString& folder, long count) { tProjCfg::Put(kCountSection, kCountKey, count, &folder); }

}  // namespace project_compaction

// The function lives in a static and is handed out by reference, so an assignment to the result
// holds for later compactions in this process until it is set back.
std::function<int(const char* from, const char* to)>& CompactionRename()
{
    static std::function<int(const char*, const char*)> rename = [](const char* from, const char* to) { return std::rename(from, to); };
    return rename;
}

int CheckCompaction(const tString& folder, int isTemplate)
{
    using namespace project_compaction;
    if (isTemplate) {
        // The template's own file: a project made from it starts counting from 0.
        putCount(folder, 0);
        return 1;
    }
    long frequency = 0, count = 0;
    // If either value cannot be read, this opening is neither counted nor asked about.
    if (!tAppConfig::Get("General", "Compaction Frequency", frequency) || !tProjCfg::Get(kCountSection, kCountKey, count, &folder))
        return 1;
    ++count;
    // With a frequency of 10 and a stored count of 9, this opening makes 10 and asks. Any answer
    // but yes stores 10 / 2 = 5, so the question returns after five more openings; a frequency of
    // 0 or 1 asks each time.
    if (count >= frequency) {
        const CString question = project_texts::Format(project_texts::kCompactQuestion, {folder.GetString()});
        if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO, kQuestionHelp) == IDYES) {
            if (!CompactProject(folder)) {
                // The stored count stays at or above the frequency, so the next opening asks
                // again.
                putCount(folder, count);
                return 0;
            }
            count = 0;
        } else {
            count = frequency / 2;
        }
    }
    putCount(folder, count);
    return 1;
}

int CompactProject(const tString& folder)
{
    using namespace project_compaction;
    const tString temp = tOSFile::Join(folder, "TempData.mdb");
    const tString database = tOSFile::Join(folder, "qvx_v160.MDB");
    if (tOSFile::Exists(temp)) {
        AfxMessageBox(project_texts::Format(project_texts::kTempDatabaseExists, {temp.GetString()}), MB_OK);
        return 0;
    }
    int compacted = 0;
    {
        win::WaitCursorScope wait;
        tDesktop::StatusText(project_texts::Text(project_texts::kCompacting));
        compacted = KodrinClient::DoCompactDatabase(database, temp);
        tDesktop::StatusText(tString());
    }
    if (!compacted)
        return 0;
    // The copy takes the database's place in one step: if that fails the original stays as it is
    // and the copy stays beside it for the user to look at (the next compaction names it).
    tString error;
    if (CompactionRename()(temp.GetString(), database.GetString()) != 0) {
        error.Format("File %s cannot be renamed to %s.", temp.GetString(), database.GetString());
    } else {
        // Journal files of the replaced database must not be replayed into the compacted one.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            std::remove((database + suffix).GetString());
    }
    const tString schemaCache = tOSFile::Join(folder, "qvx_v160.DBS");
    // The newly written database can carry a later time than the schema cache. The cache then gets
    // the database's time, so that it no longer counts as the older of the two.
    if (tOSFile::Exists(schemaCache) && tOSFile::NewerThan(database, schemaCache) == 1)
        CopyFileWriteTime(schemaCache, database);
    if (!error.IsEmpty()) {
        AfxMessageBox(error, MB_OK);
        return 0;
    }
    putCount(folder, 0);
    return 1;
}

int RepairProject(const tString& folder) { return KodrinClient::DoRepairProject(folder); }

void CopyFileWriteTime(const tString& target, const tString& source)
{
    const int in = ::open(source.GetString(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    // Without O_CREAT and O_TRUNC a missing target is not made and an existing one keeps its
    // content.
    const int out = ::open(target.GetString(), O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (out >= 0 && ::fstat(in, &st) == 0) {
        // UTIME_OMIT keeps the access time.
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(out, times);
    }
    if (out >= 0)
        ::close(out);
    ::close(in);
}
