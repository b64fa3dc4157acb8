/*
 * Formats summary rows as tab-separated report markup, for a stored solution or for a point
 * position. A row starts by binding its builder to the caller's buffer and then adds cells one
 * after another. Because the builder stays full after the first refusal, the row code ignores the
 * results of single adds and tests the full flag once at the end. The entry that takes a row item
 * loads the solution, passes it to the row formatter and frees it again.
 */
#include "baseline-engine/crblsum/blsum.h"

#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A null buffer counts as capacity 0, and capacity 0 starts out full, so later adds are refused
// without touching memory.
void blsum_text_begin(BlsumText* text, char* buffer, std::size_t capacity)
{
    text->buffer = buffer;
    text->capacity = buffer ? capacity : 0;
    text->used = 0;
    text->full = text->capacity == 0;
    if (text->capacity) buffer[0] = 0;
}

int blsum_text_add(BlsumText* text, const char* format, ...)
{
    if (!text || text->full) return -1;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It runs on a copy because vsnprintf uses up its argument list
    // and the writing pass needs a fresh one.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The 1 is for the terminator: with capacity 10 and 6 used, a piece of 3 characters fits
    // exactly and one of 4 fills the builder.
    if (n < 0 || text->used + static_cast<std::size_t>(n) + 1 > text->capacity) {
        va_end(args);
        text->full = true;
        return -1;
    }
    std::vsnprintf(text->buffer + text->used, text->capacity - text->used, format, args);
    va_end(args);
    text->used += static_cast<std::size_t>(n);
    return 0;
}

namespace {

int blsum_fail(const char* module, int line)
{
    trace_error(module, line);
    return -1;
}

// The file name of a path without its folder and extension.
std::string blsum_base_name(const char* path)
{
    std::string s(path);
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const std::size_t dot = s.rfind('.');
    // Only the last extension goes, so "a/x.y.obs" gives "x.y"; a leading dot is kept, so ".obs"
    // stays whole.
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    return s;
}

}  // namespace

int blsum_point_position_row(const BlsumPointPosition* item, char* text, std::size_t capacity)
{
    if (!item || !text) return blsum_fail("BLSUM", __LINE__);
    BlsumText t;
    blsum_text_begin(&t, text, capacity);
    char latitude[64], longitude[64];
    angle_text(item->latitude, latitude, 1, ANGLE_LATITUDE, 5, 1);
    angle_text(item->longitude, longitude, 1, ANGLE_LONGITUDE, 5, 1);
    // The stored name may use all its bytes without a terminator; the zeroed extra byte supplies
    // one.
    char name[sizeof item->name + 1] = {};
    std::memcpy(name, item->name, sizeof item->name);
    blsum_text_add(&t, "%s\t%s\t%s\t\033^%.3f\t\033^%.3f", name, latitude, longitude, item->height, item->sigma);
    return t.full ? -1 : 0;
}

int blsum_solution_row(const LoadedSolution* solution, std::int32_t vectorNumber, std::int32_t solutionNumber,
                       std::int32_t staticFlag, std::int32_t* inProject, char* text, std::size_t capacity)
{
    if (!solution || !text) return blsum_fail("BLSUM", __LINE__);
    BlsumText t;
    blsum_text_begin(&t, text, capacity);
    const auto& s = solution->summary;
    // Set before any formatting, so the caller gets it even when the row does not fit.
    if (inProject) *inProject = s.accepted;
    static const LoadedVector kNoVector{};
    // A solution without vectors is formatted from an all-zero one, which keeps every column in
    // place.
    const LoadedVector& v = solution->vectors && s.vectorCount > 0 ? solution->vectors[0] : kNoVector;

    // Vector 12 is shown as "12" when the solution number is negative, and as "12.3" for solution
    // 3.
    if (solutionNumber < 0)
        blsum_text_add(&t, "\t\033^%ld", static_cast<long>(vectorNumber));
    else
        blsum_text_add(&t, "\t\033^%ld.%ld", static_cast<long>(vectorNumber), static_cast<long>(solutionNumber));

    char first[sizeof v.firstName + 1] = {}, second[sizeof v.secondName + 1] = {};
    std::memcpy(first, v.firstName, sizeof v.firstName);
    std::string to;
    // A static row names the second station; otherwise the cell shows the base name of the second
    // observation file, and stays empty when the lookup fails.
    if (staticFlag) {
        std::memcpy(second, v.secondName, sizeof v.secondName);
        to = second;
    } else {
        const std::uint32_t id = static_cast<std::uint32_t>(v.secondFileId);
        ObsFileInfo info{};
        if (mcqcdb_read_selected(&id, 1, &info) == 0) {
            info.path[sizeof info.path - 1] = 0;
            to = blsum_base_name(info.path);
        }
    }
    blsum_text_add(&t, "\t%s\t%s", first, to.c_str());

    // Solution type; the mark of a negative type stands directly behind its texts, in its cell.
    const int type = s.type < 0 ? -s.type : s.type;
    // Limited to 0 to 6 because the count comes from the stored solution and bounds the index into
    // the statistics.
    const int stages = s.statisticsCount < 0 ? 0 : s.statisticsCount > 6 ? 6 : s.statisticsCount;
    const char* mark = s.type < 0 ? res_string(23045) : "";
    const std::string markText = mark;
    if (type == 7) {
        blsum_text_add(&t, "\t%s%s\t", res_string(23012), markText.c_str());
    } else if (type == 4) {
        blsum_text_add(&t, "\t");
        for (int i = 0; i < stages; ++i) {
            // The low byte comes first: code bytes 3 and 1 give 3 + 256 = 259.
            const auto code = static_cast<std::uint16_t>(s.statistics[i].code[0] | (s.statistics[i].code[1] << 8));
            blsum_text_add(&t, "%s ", stage_text(code));
        }
        blsum_text_add(&t, "%s%s\t", res_string(23010), markText.c_str());
    } else {
        // The first stage's second code byte selects the leading text, 0 when there are no stages.
        // Type 2 with combination 1 takes texts 23029 and 23007.
        const int combination = stages > 0 ? s.statistics[0].code[1] : 0;
        const std::string kind = res_string(static_cast<std::uint16_t>(23028 + combination));
        const std::string typeText = res_string(static_cast<std::uint16_t>(23005 + type));
        blsum_text_add(&t, "\t%s %s%s\t", kind.c_str(), typeText.c_str(), markText.c_str());
    }

    // Lengths under 1.0 get six decimals, others three. The bare tab in the other branch keeps the
    // later cells in their columns.
    if (staticFlag)
        blsum_text_add(&t, "\t\033^%.*f", v.length < 1.0 ? 6 : 3, v.length);
    else
        blsum_text_add(&t, "\t");

    if (s.ratio > 0.0f) {
        if (s.type == 5)
            blsum_text_add(&t, "\t\033^(%.1f)", s.ratio);
        else
            blsum_text_add(&t, s.fixed ? "\t\033^%.1f" : "\t\033^*%.1f", s.ratio);
    } else {
        blsum_text_add(&t, "\t");
    }
    // An asterisk before the number marks a variance test that was not passed, as it marks an
    // unfixed solution in the ratio cell.
    blsum_text_add(&t, s.varianceTestPassed ? "\t\033^%.3f" : "\t\033^*%.3f", s.varianceFactor);
    blsum_text_add(&t, "\t\033^%.3f\t\033^%.3f", v.firstAntenna.measuredHeight, v.secondAntenna.measuredHeight);
    return t.full ? -1 : 0;
}

int mcdbbl_summary_row(const ReportRowItem* item, std::int32_t* inProject, char* text, std::size_t capacity)
{
    if (!item || !inProject || !text) return blsum_fail("MCDBBL", __LINE__);
    // Emptied first, so a failed load leaves an empty string instead of the previous row's text.
    if (capacity) text[0] = 0;
    LoadedSolution* s = mcdbsolo_load(item->solution_id);
    if (!s) return blsum_fail("MCDBBL", __LINE__);
    const int result =
        blsum_solution_row(s, item->vector_number, item->solution_number, item->static_flag, inProject, text, capacity);
    mcdbsolo_free(s);
    return result;
}
