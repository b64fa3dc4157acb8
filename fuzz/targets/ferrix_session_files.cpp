// The batch statement files come from the user's disk: the session, control, list, site and meteorological readers take
// any bytes, reject what they cannot read with a command error, and keep what they read before.
// Nothing may crash, leak or read outside; a stored site mask stays within its 400 points.
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/crbatch/bchmet.h"
#include "baseline-engine/crbatch/bchsite.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <string>

SUITE_FUZZ_TARGET(ferrix_session_files)
{
    static const bool registered = [] {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        return true;
    }();
    (void)registered;
    const suite_fuzz::RunFolder folder("stations");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Write("role.txt", bytes);
    if (bchstn_init() != 0 || bchsite_init() != 0 || bchmet_init() != 0) __builtin_trap();
    bchstn_set_site_file("Base", path.c_str());
    bchstn_set_met_file("Base", path.c_str());

    const int site = bchsite_read("Base");
    if (site != 0 && !cmd_error_is_set()) __builtin_trap();
    SiteRecord record{};
    if (bchsite_get("Base", &record) != 0) __builtin_trap();
    if (record.maskCount < 0 || record.maskCount > SITE_MASK_MAX_POINTS) __builtin_trap();
    if (record.name[sizeof record.name - 1] != '\0') __builtin_trap();
    cmd_error_clear();

    const int met = bchmet_read("Base");
    if (met != 0 && !cmd_error_is_set()) __builtin_trap();
    if (!bchmet_get("Base")) __builtin_trap();
    cmd_error_clear();
    if (std::strlen(cmd_error_text()) > CMD_ERROR_TEXT_MAX) __builtin_trap();

    // The same bytes as a list of observation files.
    auto saved = ferrix_seams().bchcdb_add;
    ferrix_seams().bchcdb_add = [](const char* name, std::uint32_t) {
        if (!name || !*name) __builtin_trap();
        return std::int16_t(0);
    };
    const int list = batch_read_file_list(path.c_str());
    if (list != 0 && list != BATCH_EXIT_LIST_LINE) __builtin_trap();
    if (list == BATCH_EXIT_LIST_LINE && !cmd_error_is_set()) __builtin_trap();
    cmd_error_clear();
    ferrix_seams().bchcdb_add = saved;

    // The same bytes as a session file; a copy of what it built outlives the list.
    if (session_init() != 0) __builtin_trap();
    const int session = session_read_file(path.c_str());
    if (session != 0 && !cmd_error_is_set()) __builtin_trap();
    if (session_count() < 1) __builtin_trap();
    for (FerrixSession* b = session_first(); b; b = session_next())
        if (b->name[sizeof b->name - 1] != '\0') __builtin_trap();
    FerrixSession* copy = session_copy_block(session_first());
    if (!copy) __builtin_trap();
    session_free_all();
    session_free_block(copy);
    std::free(copy);
    (void)session_file_check(path.c_str());
    cmd_error_clear();

    // The same bytes as a control file, merged into a block.
    if (bchctl_init() != 0) __builtin_trap();
    const int control = bchctl_read_file(path.c_str());
    if (control != 0 && !cmd_error_is_set()) __builtin_trap();
    auto_control_t block{};
    bchctl_merge(&block);
    bchctl_free();
    cmd_error_clear();

    bchmet_free();
    bchsite_free();
    bchstn_free();
    return 0;
}
