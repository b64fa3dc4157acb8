// Meteorological files of the batch roles.
#include "baseline-engine/crbatch/bchmet.h"

#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/crbatch/bchsite.h"
#include "baseline-engine/crbatch/bchstn.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace bchmet_impl {

// Turns a role's meteorological file into a list of MetRecord kept in one table under the role.
// bchmet_init must come first, and the role needs its file name in bchstn; bchmet_read then passes
// each non-blank line to bchmet_parse_line, and bchmet_get hands out the stored list. Internal
// failures are traced through metFail, while a bad line sets the command error.
constexpr const char* kMetModule = "BCHMET";

HTab* mets = nullptr;

// The entry holds the bytes of a list pointer, not the list itself, so the pointer is copied out
// before the list is destroyed.
void metFreeEntry(void* data)
{
    EngineList* list = nullptr;
    std::memcpy(&list, data, sizeof list);
    list_destroy(list);
}

int metFail(int line)
{
    trace_error(kMetModule, line);
    return -1;
}

}  // namespace bchmet_impl

using namespace bchmet_impl;

int bchmet_init()
{
    bchmet_free();
    mets = htab_create(1, HTAB_TEXT);
    return mets ? 0 : metFail(__LINE__);
}

void bchmet_free()
{
    htab_destroy(mets);
    mets = nullptr;
}

int bchmet_read(const char* role)
{
    if (!mets || !role) return metFail(__LINE__);
    const char* path = bchstn_met_file(role);
    if (!path) return metFail(__LINE__);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return metFail(__LINE__);
    EngineList* list = list_create();
    if (!list) {
        std::fclose(file);
        return metFail(__LINE__);
    }
    std::string message;
    std::string line;
    int lineCount = 0;
    while (bch_read_line(file, line)) {
        ++lineCount;
        if (bch_is_blank(line)) continue;
        if (bch_is_end_mark(line)) break;
        if (bchmet_parse_line(bch_trim(line).c_str(), list) != 0) {
            // Kept for later instead of returning here, so that the file is closed and the records
            // read before the bad line are still stored.
            message = bch_text(BCH_TEXT_MET_LINE, lineCount, role);
            break;
        }
    }
    if (batch_echo_on() && message.empty()) log_printf(9, "%s\n", bch_text(BCH_TEXT_MET_READ, role).c_str());
    std::fclose(file);
    // The table takes over the list here; when the insert fails, the list is still this function's
    // to destroy.
    if (htab_insert(mets, role, &list, static_cast<std::int32_t>(sizeof list), metFreeEntry) != 0) {
        list_destroy(list);
        return metFail(__LINE__);
    }
    if (!message.empty()) {
        cmd_error_set(message.c_str());
        return -1;
    }
    return 0;
}

int bchmet_parse_line(const char* line, EngineList* list)
{
    if (!line || !list) return metFail(__LINE__);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char kind = 0;
    MetRecord r{};
    // All ten fields must convert: the header's sample line gives 2001, 12, 31, 23, 59, 59, 'H',
    // 15.0, 0.5 and 1013.2.
    if (std::sscanf(line, " %d.%d.%d %d:%d:%d %c %lf %lf %lf ", &year, &month, &day, &hour, &minute, &second, &kind,
                    &r.first, &r.second, &r.third) < 10)
        return -1;
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return -1;
    if (kind != 'H' && kind != 'T') return -1;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (kind == 'H' && !(r.second >= 0 && r.second <= 1)) return -1;
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so 2001.12 becomes 101 and 11.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    cal_gps_time(&fields, &r.time);
    r.kind = static_cast<std::uint8_t>(kind);
    return list_append_copy(list, &r, sizeof r) ? 0 : metFail(__LINE__);
}

EngineList* bchmet_get(const char* role)
{
    EngineList* list = nullptr;
    if (!mets || !role || !htab_find(mets, role, &list)) return nullptr;
    return list;
}
