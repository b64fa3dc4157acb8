// Batch run state.
#include "baseline/engine/crbatch/batch.h"

#include "baseline/engine/crbatch/bchmet.h"
#include "baseline/engine/crbatch/bchstn.h"
#include "baseline/engine/util/enginelog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace batch_impl {

constexpr const char* kModule = "BATCH";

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

const char* batch_role_name(int role)
{
    return role == BATCH_ROLE_BASE ? BATCH_ROLE_BASE_NAME : role == BATCH_ROLE_REMOTE ? BATCH_ROLE_REMOTE_NAME : nullptr;
}

int batch_set_session_name(const char* text) { return batch_impl::replace(&state().sessionName, text); }
int batch_set_file_c(const char* text) { return batch_impl::replace(&state().fileC, text); }
int batch_set_file_d(const char* text) { return batch_impl::replace(&state().fileD, text); }
int batch_set_summary_name(const char* text) { return batch_impl::replace(&state().summaryName, text, "ferrix.sum"); }
int batch_set_log_name(const char* text) { return batch_impl::replace(&state().logName, text, "ferrix.log"); }
const char* batch_session_name() { return state().sessionName; }
const char* batch_file_c() { return state().fileC; }
const char* batch_file_d() { return state().fileD; }
const char* batch_summary_name() { return state().summaryName; }
const char* batch_log_name() { return state().logName; }

int batch_set_host_window_text(const char* text)
{
    if (!text) return trace_error(batch_impl::kModule, __LINE__), -1;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    if (end == text || errno == ERANGE) return trace_error(batch_impl::kModule, __LINE__), -1;
    state().hostWindow = reinterpret_cast<WindowObject*>(static_cast<std::uintptr_t>(number));
    return 0;
}

void batch_set_host_window(WindowObject* window) { state().hostWindow = window; }
WindowObject* host_window() { return state().hostWindow; }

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

void batch_reset_state()
{
    batch_impl::State& s = state();
    for (char** p : {&s.sessionName, &s.fileC, &s.fileD, &s.summaryName, &s.logName}) {
        std::free(*p);
        *p = nullptr;
    }
    s = batch_impl::State{};
}
