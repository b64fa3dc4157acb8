#include "baseline-engine/interface/coreutil.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/ResourceStrings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace coreutil_impl {

struct State {
    int running = 0;
    char version[80] = {};
};

State& state()
{
    static State s;
    return s;
}

} // namespace coreutil_impl

void coreutil_set_running(int running) { coreutil_impl::state().running = running ? 1 : 0; }

int coreutil_running() { return coreutil_impl::state().running; }

const char* coreutil_file_version()
{
    char* version = coreutil_impl::state().version;
    if (version[0]) return version;
    const char* file = engine_module_file();
    const int result = *file ? file_version_info(file, version, 80, nullptr) : -2;
    // -3: the text was longer than 79 characters and is kept cut.
    if (result != 0 && result != -3) {
        version[0] = '\0';
        trace_error("coreutil", __LINE__);
    }
    return version;
}

int coreutil_test_code_matches(const char* text)
{
    if (!text) return 0;
    char code[64];
    int n = profile_get_string(CORE_SETTINGS_SECTION, CORE_TEST_CODE_KEY, "", code, sizeof code, CORE_SETTINGS_FILE);
    // Without a code of the installation's own, the one the engine is delivered with: a text of
    // its resource library, taken from the table itself, so that no stand-in text of a missing
    // library or text can serve as a code.
    if (n <= 0) {
        const ResModule* module = res_string_instance();
        const std::string* delivered =
            module && module->strings ? module->strings->Find(CORE_DELIVERED_TEST_CODE_TEXT) : nullptr;
        n = delivered ? std::snprintf(code, sizeof code, "%s", delivered->c_str()) : 0;
    }
    const int matches = n > 0 && std::strcmp(text, code) == 0 ? 1 : 0;
    std::memset(code, 0, sizeof code);
    return matches;
}

void coreutil_reset_state() { coreutil_impl::state() = coreutil_impl::State{}; }
