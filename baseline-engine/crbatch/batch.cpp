// Batch run state.
#include "baseline-engine/crbatch/batch.h"

#include "baseline-engine/crbatch/bcheval.h"

#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/crbatch/bchmet.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/crbatch/bchsite.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace batch_impl {

constexpr const char* kModule = "BATCH";

// The strings are owned here, allocated with malloc, and null until set. The destructor does not
// free them, so they have to be released before a State is overwritten.
struct State {
    char* sessionName = nullptr;
    char* fileC = nullptr;
    char* fileD = nullptr;
    char* summaryName = nullptr;
    char* logName = nullptr;
    WindowObject* hostWindow = nullptr;
    int mode = BATCH_MODE_NONE;
    int removeCommandFiles = 0;
    int autosave = 0;
    int skipFileChecks = 0;
};

State& state()
{
    static State s;
    return s;
}

// Replaces an owned string with a copy of text. The new copy is made before the old one is freed,
// so a failure keeps the old value, and text may be the slot's own string. A text that ends in a
// slash or backslash names a folder and gets folderDefault appended: "out/" with "ferrix.log"
// becomes "out/ferrix.log". An empty text stays empty.
int replace(char** slot, const char* text, const char* folderDefault = nullptr)
{
    if (!text) return trace_error(kModule, __LINE__), -1;
    std::string value(text);
    if (folderDefault && !value.empty() && (value.back() == '/' || value.back() == '\\')) value += folderDefault;
    char* copy = strdup(value.c_str());
    if (!copy) return trace_error(kModule, __LINE__), -1;
    std::free(*slot);
    *slot = copy;
    return 0;
}

}  // namespace batch_impl

using batch_impl::state;

// Null for a role that is neither base nor remote, which the callers that take a role from outside
// have to check.
const char* batch_role_name(int role)
{
    return role == BATCH_ROLE_BASE ? BATCH_ROLE_BASE_NAME : role == BATCH_ROLE_REMOTE ? BATCH_ROLE_REMOTE_NAME : nullptr;
}

int batch_set_session_name(const char* text) { return batch_impl::replace(&state().sessionName, text); }
int batch_set_file_c(const char* text) { return batch_impl::replace(&state().fileC, text); }
int batch_set_file_d(const char* text) { return batch_impl::replace(&state().fileD, text); }
int batch_set_summary_name(const char* text) { return batch_impl::replace(&state().summaryName, text, "ferrix.sum"); }
int batch_set_log_name(const char* text) { return batch_impl::replace(&state().logName, text, "ferrix.log"); }
// This and the getters below return the stored pointer itself. It is null until a name is set and
// stops being valid when the name is replaced, reset or freed.
const char* batch_session_name() { return state().sessionName; }
const char* batch_file_c() { return state().fileC; }
const char* batch_file_d() { return state().fileD; }
const char* batch_summary_name() { return state().summaryName; }
const char* batch_log_name() { return state().logName; }

// The window arrives as a decimal number in text form and is turned back into a pointer. On
// failure the window set before is kept.
int batch_set_host_window_text(const char* text)
{
    if (!text) return trace_error(batch_impl::kModule, __LINE__), -1;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // make a good number look too large.
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    // end equals text when there were no digits to read, which covers an empty text. Characters
    // after the digits are ignored.
    if (end == text || errno == ERANGE) return trace_error(batch_impl::kModule, __LINE__), -1;
    state().hostWindow = reinterpret_cast<WindowObject*>(static_cast<std::uintptr_t>(number));
    return 0;
}

void batch_set_host_window(WindowObject* window) { state().hostWindow = window; }
WindowObject* host_window() { return state().hostWindow; }

// The modes share one field, so of several mode words the last one counts.
void batch_set_test() { state().mode = BATCH_MODE_TEST; }
void batch_set_dat2dc() { state().mode = BATCH_MODE_DAT2DC; }
void batch_set_dat2ses() { state().mode = BATCH_MODE_DAT2SES; }
int batch_mode() { return state().mode; }
int batch_echo_on() { return state().mode == BATCH_MODE_TEST ? 1 : 0; }
int batch_is_dat2dc() { return state().mode == BATCH_MODE_DAT2DC ? 1 : 0; }
int batch_is_dat2ses() { return state().mode == BATCH_MODE_DAT2SES ? 1 : 0; }
int batch_is_dat_conversion() { return batch_is_dat2dc() || batch_is_dat2ses() ? 1 : 0; }
void batch_set_remove_command_files(int on) { state().removeCommandFiles = on ? 1 : 0; }
int batch_remove_command_files() { return state().removeCommandFiles; }
void batch_set_autosave(int on) { state().autosave = on ? 1 : 0; }
int batch_autosave() { return state().autosave; }
void batch_set_skip_file_checks(int on) { state().skipFileChecks = on ? 1 : 0; }
int batch_skip_file_checks() { return state().skipFileChecks; }

// A role without a site file is skipped and is no error. Reading stops at the first failure, so
// the base site may already have been read when the remote one fails.
int batch_read_site_files()
{
    for (int role : {BATCH_ROLE_BASE, BATCH_ROLE_REMOTE})
        if (bchstn_site_file(batch_role_name(role)) && bchsite_read(batch_role_name(role)) != 0) return -1;
    return 0;
}

int batch_read_met_files()
{
    for (int role : {BATCH_ROLE_BASE, BATCH_ROLE_REMOTE})
        if (bchstn_met_file(batch_role_name(role)) && bchmet_read(batch_role_name(role)) != 0) return -1;
    return 0;
}

int batch_role_site(int role, SiteRecord* out)
{
    const char* name = batch_role_name(role);
    if (!name || !out) return trace_error(batch_impl::kModule, __LINE__), -1;
    return bchsite_get(name, out);
}

EngineList* batch_role_mets(int role)
{
    const char* name = batch_role_name(role);
    if (!name) {
        trace_error(batch_impl::kModule, __LINE__);
        return nullptr;
    }
    return bchmet_get(name);
}

const char* batch_usage_title() { return res_string(22000); }

void batch_show_version()
{
    show_status_text(bch_text(22001, coreutil_file_version()).c_str());
    show_status_text(res_string(22002));
}

void batch_show_help()
{
    for (std::uint16_t id = 22003; id <= 22008; ++id) show_status_text(res_string(id));
}

namespace batch_impl {

int addObservationFile(const char* name)
{
    const FerrixSeams& seams = ferrix_seams();
    // A callback that is not installed counts as a failure, so a file is not dropped without
    // notice.
    if (!seams.bchcdb_add || seams.bchcdb_add(name, 0) != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// A file a command word names must exist unless the file checks are off.
int requireFile(const char* file, unsigned text, int code)
{
    if (state().skipFileChecks || path_exists(file) == 1) return 0;
    cmd_error_set(bch_text(text, file).c_str());
    return code;
}

}  // namespace batch_impl

// Handles one command word, given without its dash. 0 means carry on with the next word; anything
// else ends the parsing: 1 after the help text, -1 for a failed call, or an exit code with the
// command error text set.
int batch_command_word(const char* word)
{
    if (!word) return trace_error(batch_impl::kModule, __LINE__), -1;
    const std::string w(word);
    // "autosave" is noted and then goes through the other tests without effect.
    if (w == "autosave") state().autosave = 1;
    // The whole words have to be tested before the single letters. Otherwise "dat2dc" would be
    // taken as the letter d with the file "at2dc", and "removecmdfiles" as a remote site file.
    if (w == "removecmdfiles") return state().removeCommandFiles = 1, 0;
    if (w == "dat2dc") return batch_set_dat2dc(), 0;
    if (w == "dat2ses") return batch_set_dat2ses(), 0;
    if (w == "test") return batch_set_test(), 0;
    if (w == "version") return 0;
    if (w == "help" || (!w.empty() && w[0] == '?')) return batch_show_help(), 1;
    if (w == "autosave") return 0;
    const char first = w.empty() ? '\0' : w[0];
    // The value follows its letter directly: "bsite.txt" gives the base site file "site.txt". An
    // empty word has no letter and ends as an unknown word.
    const char* rest = w.empty() ? "" : word + 1;
    switch (first) {
    case 'I': {
        const FerrixSeams& seams = ferrix_seams();
        if (seams.bchcdb_set_ignore_errors) seams.bchcdb_set_ignore_errors(1);
        return 0;
    }
    // The letters are case sensitive: S sets the session name and s the summary name.
    case 'S': return batch_set_session_name(rest) == 0 ? 0 : -1;
    case 'b': return bchstn_set_site_file(BATCH_ROLE_BASE_NAME, rest) == 0 ? 0 : -1;
    case 'r': return bchstn_set_site_file(BATCH_ROLE_REMOTE_NAME, rest) == 0 ? 0 : -1;
    case 'c':
        // The name is stored before the file is looked for, so it stays set even when the missing
        // file's exit code is returned.
        if (batch_set_file_c(rest) != 0) return -1;
        return batch_impl::requireFile(rest, 22010, BATCH_EXIT_FILE_C);
    case 'd':
        if (batch_set_file_d(rest) != 0) return -1;
        return batch_impl::requireFile(rest, 22011, BATCH_EXIT_FILE_D);
    case 'l': return batch_set_log_name(rest) == 0 ? 0 : -1;
    case 's': return batch_set_summary_name(rest) == 0 ? 0 : -1;
    case 'w': return batch_set_host_window_text(rest) == 0 ? 0 : -1;
    default: break;
    }
    cmd_error_set(bch_text(22012, word).c_str());
    return BATCH_EXIT_UNKNOWN_WORD;
}

namespace batch_impl {

// The exit code with the command error of a folder that does not exist, or 0.
int checkFolder(const char* name, int code)
{
    // A name that was not set has no folder to check.
    if (!name) return 0;
    std::string folder(name);
    const size_t cut = folder.find_last_of("/\\");
    // Keeps the separator: "out/run.sum" gives "out/". A bare "run.sum" gives an empty folder and
    // passes, as it needs none.
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    if (folder.empty() || path_exists(folder.c_str()) == 1) return 0;
    cmd_error_set((folder + res_string(22016)).c_str());
    return code;
}

}  // namespace batch_impl

// Checks the observation files, then the site files, then the summary and session folders. The
// first problem decides the exit code and the error text. Names are tested as they stand at the
// time of the call, so changes to them belong before it.
int batch_check_files()
{
    std::vector<std::string> names;
    const FerrixSeams& seams = ferrix_seams();
    // Without a list of names, because the callback is absent or fails, the observation files are
    // skipped and the other checks still run.
    if (seams.bchcdb_names && seams.bchcdb_names(&names) == 0) {
        char folder[512] = {};
        projinfo_rawdata_dir(folder, sizeof folder);
        for (const std::string& name : names) {
            // Folder and name are joined with nothing between them, so the folder text must bring
            // its own trailing separator.
            const std::string full = path_is_explicit(name.c_str()) == 1 ? name : std::string(folder) + name;
            if (path_exists(full.c_str()) == 1) continue;
            // The message shows the file name without its path.
            cmd_error_set(bch_text(22015, path_file_name(name.c_str())).c_str());
            return BATCH_EXIT_OBSERVATION_FILE;
        }
    }
    for (int role : {BATCH_ROLE_BASE, BATCH_ROLE_REMOTE}) {
        const char* site = bchstn_site_file(batch_role_name(role));
        if (site && path_exists(site) != 1) {
            cmd_error_set(bch_text(22009, batch_role_name(role)).c_str());
            return BATCH_EXIT_SITE_FILE;
        }
    }
    if (const int r = batch_impl::checkFolder(state().summaryName, BATCH_EXIT_SUMMARY_FOLDER)) return r;
    return batch_impl::checkFolder(state().sessionName, BATCH_EXIT_SESSION_FOLDER);
}

// Words that start with a dash are commands, the others observation files. Parsing ends at the
// first command with a non-zero result, the 1 of the help word included; what earlier words set
// remains.
int batch_parse_args(int count, const char* const* words)
{
    if (count > 0 && !words) return trace_error(batch_impl::kModule, __LINE__), -1;
    int files = 0;
    // Starts at 1 because the first word is the program's own name.
    for (int i = 1; i < count; ++i) {
        const char* w = words[i];
        if (!w) return trace_error(batch_impl::kModule, __LINE__), -1;
        if (w[0] == '-') {
            // A lone "-" passes an empty word on, which is reported as unknown.
            const int r = batch_command_word(w + 1);
            if (r != 0) return r;
        } else if (files < 2) {
            // Two files are accepted this way; a third plain word and those after it are passed
            // over without an error.
            ++files;
            if (batch_impl::addObservationFile(w) != 0) return -1;
        }
    }
    return 0;
}

// Takes the first word of each line as an observation file name and ignores the rest of the line.
// Files added before a failure stay added. Unlike the command line, there is no limit of two.
int batch_read_file_list(const char* path)
{
    std::FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) return trace_error(batch_impl::kModule, __LINE__), -1;
    std::string line;
    int lineCount = 0;
    int result = 0;
    // Failures end the loop through result instead of returning, so the file is closed on those
    // paths too.
    while (result == 0 && bch_read_line(file, line)) {
        if (bch_is_end_mark(line)) break;
        line = bch_trim(line);
        // Blank lines are counted before they are skipped, so the number in the error text is the
        // line's place in the file.
        ++lineCount;
        if (line.empty()) continue;
        size_t end = 0;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        const std::string name = line.substr(0, end);
        // strlen sees the name as a C string, so a line that begins with a null byte is caught
        // here although its size is not 0.
        if (std::strlen(name.c_str()) == 0) {
            cmd_error_set(bch_text(22014, lineCount).c_str());
            result = BATCH_EXIT_LIST_LINE;
        } else if (batch_impl::addObservationFile(name.c_str()) != 0) {
            result = -1;
        }
    }
    std::fclose(file);
    return result;
}

void batch_reset_state()
{
    batch_impl::State& s = state();
    for (char** p : {&s.sessionName, &s.fileC, &s.fileD, &s.summaryName, &s.logName}) {
        std::free(*p);
        *p = nullptr;
    }
    // Puts the window, the mode and the flags back to their defaults. It also overwrites the
    // string pointers, which is why they are freed first.
    s = batch_impl::State{};
}

// Sets the two default names and then starts the modules, stopping at the first failure. What was
// already started is not undone here.
int batch_init()
{
    using batch_impl::kModule;
    if (batch_set_log_name("ferrix.log") != 0 || batch_set_summary_name("ferrix.sum") != 0)
        return trace_error(kModule, __LINE__), -1;
    if (bchctl_init() != 0) return trace_error(kModule, __LINE__), -1;
    if (session_init() != 0) return trace_error(kModule, __LINE__), -1;
    if (bchsite_init() != 0 || bchstn_init() != 0 || bchmet_init() != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

// Frees the strings and the modules' data but, unlike batch_reset_state, keeps the window, the
// mode and the flags. The pointers are set to null, so a later set or free does not touch released
// memory.
void batch_free()
{
    batch_impl::State& s = state();
    for (char** p : {&s.sessionName, &s.fileC, &s.logName, &s.summaryName, &s.fileD}) {
        std::free(*p);
        *p = nullptr;
    }
    bchctl_free();
    session_free_all();
    bchsite_free();
    bchstn_free();
    bchmet_free();
    bcheval_free();
}

namespace batch_impl {

// The slot's text before the name, when both are set and the name is not explicit.
std::string prefixed(int slot, const char* name)
{
    const char* folder = bchctl_directory(slot);
    // An empty result tells the caller to leave the name as it is: there is no name, no folder, or
    // the name is already explicit.
    if (!name || !folder || !*folder || path_is_explicit(name) == 1) return std::string();
    return std::string(folder) + name;
}

}  // namespace batch_impl

// Puts the configured folders in front of the met, site, log and summary names. Explicit names are
// kept. It stops at the first failure, and names changed before that stay changed.
int batch_apply_directories()
{
    using batch_impl::kModule;
    using batch_impl::prefixed;
    for (const char* role : {BATCH_ROLE_BASE_NAME, BATCH_ROLE_REMOTE_NAME}) {
        const std::string met = prefixed(BCHCTL_DIR_DATA, bchstn_met_file(role));
        if (!met.empty() && bchstn_set_met_file(role, met.c_str()) != 0) return trace_error(kModule, __LINE__), -1;
    }
    for (const char* role : {BATCH_ROLE_BASE_NAME, BATCH_ROLE_REMOTE_NAME}) {
        const std::string site = prefixed(BCHCTL_DIR_SITE, bchstn_site_file(role));
        if (!site.empty() && bchstn_set_site_file(role, site.c_str()) != 0) return trace_error(kModule, __LINE__), -1;
    }
    const std::string log = prefixed(BCHCTL_DIR_LOG, state().logName);
    if (!log.empty()) {
        if (log_is_open()) {
            // The flags and the old name are taken while the log is still open, since both are
            // needed after it is closed and renamed.
            const std::uint16_t flags = log_flags();
            const std::string old = log_file_name() ? log_file_name() : "";
            log_close();
            // Copied after closing, so that the lines written so far are complete in the file. The
            // old file is left in place.
            if (file_copy(old.c_str(), log.c_str()) != 0) return trace_error(kModule, __LINE__), -1;
            log_set_file_name(log.c_str());
            // Without clearing these two flags the reopened log would be replaced or moved aside,
            // and the lines just copied would be lost from it.
            if (log_open(static_cast<std::uint16_t>(flags & ~(LOG_REPLACE | LOG_BACKUP))) != 0)
                return trace_error(kModule, __LINE__), -1;
        }
        // The stored name changes last, once the log is running in its new place, so a failure
        // before this keeps the old name.
        if (batch_impl::replace(&state().logName, log.c_str()) != 0) return -1;
    }
    // For the summary it is enough to change the name; there is no open file to move here.
    const std::string summary = prefixed(BCHCTL_DIR_SUMMARY, state().summaryName);
    if (!summary.empty() && batch_impl::replace(&state().summaryName, summary.c_str()) != 0) return -1;
    return 0;
}
