// Removing an observation file with everything under it.
#include "baseline-engine/mcdb/mc_cdbi.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/nardo/nardo.h"

namespace mcremove_impl {

const char* const kModule = "mcremove";
constexpr int kFiles = 20000;
constexpr int kEpochs = 20001;
constexpr int kReportEvery = 10;

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

}  // namespace mcremove_impl

int mcremove_obs_file(std::uint32_t id, std::int32_t total, bool report)
{
    using namespace mcremove_impl;
    NardoTask* task = mcdb_task();
    if (!task) return fail(MCDB_E_NO_DATABASE, __LINE__);
    if (report && total <= 0) return fail(MCDB_E_FIND, __LINE__);
    pump_messages();

    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    for (int status = mc_cdbi_first(image);; status = mc_cdbi_next(image)) {
        if (status != 0) return -1;
        if (mcdb_get32(image + 272) == id) break;
    }
    NardoAddress file = 0;
    if (nardo_current_address(&file, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);

    if (mcdbseg_delete_of_file(static_cast<std::int32_t>(id)) != 0) return fail(MCDB_E_DELETE_SEGMENTS, __LINE__);
    pump_messages();

    std::int32_t left = total;
    for (std::int32_t removed = 0;;) {
        if (nardo_set_owner(kEpochs, file, 0, task) != NARDO_OK) return fail(MCDB_E_SET_POSITION, __LINE__);
        const int status = nardo_first_member(kEpochs, 0, task);
        if (status == NARDO_END_OF_SET) {
            mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
            break;
        }
        if (status != NARDO_OK) return fail(MCDB_E_FIND, __LINE__);
        --left;
        if (++removed % kReportEvery == 0) {
            if (report) progress_update(static_cast<std::uint16_t>(left > 0 ? left * 100LL / total : 0), nullptr);
            pump_messages();
        }
        if (nardo_disconnect_delete(0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    }

    if (nardo_make_current(file, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
    if (nardo_disconnect_delete(0, task) != NARDO_OK) return fail(MCDB_E_WRITE, __LINE__);
    if (report) progress_update(0, nullptr);
    pump_messages();
    return 0;
}
