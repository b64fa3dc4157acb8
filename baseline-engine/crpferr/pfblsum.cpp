/*
 * Builds tab-separated report text for kinematic and code solutions and counts a stored solution's
 * epochs by precision. The solution row takes its precision cell from the class of the whole
 * solution or from the histogram, which opens the result file for the length of the call. Row and
 * heading append to a BlsumText over the caller's buffer and test its full flag once, at the end.
 * Both use the first vector of the solution, or an all-zero one when there is none.
 */
#include "baseline-engine/crpferr/pfblsum.h"

#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/crblsum/mcdbbl.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstring>
#include <string>

int pfblerr_quality_histogram(std::int32_t solutionId, int classes, const double* thresholds, int* counts)
{
    // Cleared before anything can fail, so a caller sees zeros rather than old counts after an
    // error.
    if (counts && classes > 0) std::memset(counts, 0, sizeof(int) * static_cast<std::size_t>(classes));
    char path[1024];
    const auto number = static_cast<std::int32_t>(mcsolssf_number_of_stored(solutionId));
    if (mcdbssf_path(nullptr, number, nullptr, path, sizeof path) != 0) return trace_error("PFBLERR", __LINE__), -1;
    // The count doubles as the ordinal of the last point solution, since ordinals start at 1. A
    // count of 0 skips the open and fails below.
    const int n = mcdbbl_solution_count(path, 0);
    std::FILE* f = n > 0 ? mcdbbl_open_result_file(path) : nullptr;
    if (!f) return trace_error("PFBLERR", __LINE__), -1;
    const int result = pfblerr_quality_histogram_of_file(f, n, classes, thresholds, counts);
    std::fclose(f);
    return result;
}

namespace {

int pfblsum_fail(int line)
{
    trace_error("BLSUM", line);
    return -1;
}

// The observation file's name without its folder and extension; empty when it cannot be read.
std::string pfblsum_file_name(std::int32_t fileId)
{
    const std::uint32_t id = static_cast<std::uint32_t>(fileId);
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&id, 1, &info) != 0) return "";
    // Forces a terminator before the field is read as a C string.
    info.path[sizeof info.path - 1] = 0;
    std::string s(info.path);
    // Both separators are accepted. The folder goes first so that a dot in a folder name cannot be
    // taken for the extension: "a.b/ROVR0010.dat" becomes "ROVR0010".
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const std::size_t dot = s.rfind('.');
    // A dot in first place is kept, otherwise a name such as ".dat" would become empty.
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    return s;
}

// Latitude and longitude cells with 4 decimals of seconds.
void pfblsum_position(BlsumText* t, double latitude, double longitude)
{
    char lat[64], lon[64];
    angle_text(latitude, lat, 1, ANGLE_LATITUDE, 4, 1);
    angle_text(longitude, lon, 1, ANGLE_LONGITUDE, 4, 1);
    blsum_text_add(t, "\t%s\t%s", lat, lon);
}

// strnlen stops at the field's size, so a name that fills its field without a terminator is still
// read within bounds.
std::string pfblsum_name(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

int blsum_pf_solution_row(std::int32_t solutionId, const SolutionDetail* solution, char* text, std::size_t capacity,
                          std::int32_t* inProject, int precisionFlag)
{
    if (!solution || !text) return pfblsum_fail(__LINE__);
    BlsumText t;
    blsum_text_begin(&t, text, capacity);
    const SolutionDetail& s = *solution;
    if (inProject) *inProject = s.accepted;
    // Stands in for a missing vector, so the cells below need no null checks and show zeros and
    // empty names.
    static const DetailVector kNoVector{};
    const DetailVector& v = s.vectors && s.vector_count > 0 ? s.vectors[0] : kNoVector;

    char segment[32] = {};
    // The occupation at the solution's start names the point; the name stored in the vector is
    // used only when no occupation or no name is found.
    const std::uint32_t id = mcdbutil_segment_at_time(static_cast<std::uint32_t>(v.to_number), s.start);
    const char* name = id ? mcdbutil_segment_name(id, segment) : nullptr;
    const std::string point = name && *name ? std::string(name) : pfblsum_name(v.to_name, sizeof v.to_name);
    blsum_text_add(&t, "%s", point.c_str());
    blsum_text_add(&t, "\t%s", pfblsum_file_name(v.to_number).c_str());
    // The vector stores the rover as a difference from the reference, so latitude, longitude and
    // height are sums.
    pfblsum_position(&t, v.from_llh[0] + v.llh_difference[0], v.from_llh[1] + v.llh_difference[1]);
    blsum_text_add(&t, "\t\033^%.*f", 3, v.from_llh[2] + v.llh_difference[2]);
    blsum_text_add(&t, "\t\033^%.3f", static_cast<double>(v.to_antenna.height));
    if (precisionFlag) {
        blsum_text_add(&t, "\t\033^\033I+\033\\B+\033\\C0000FF");
        const double c = pfblerr_solution_expected_rms(&s);
        // The class is in centimetres and the cell in metres: 20 becomes "< 0.20". A class of 1
        // gets "~ 0.01", and a negative one the resource text. The margin of 0.1 avoids an exact
        // comparison of doubles.
        if (c < 0.0)
            blsum_text_add(&t, "%s", res_string(428));
        else if (c - 1.0 < 0.1)
            blsum_text_add(&t, "~ 0.01");
        else
            blsum_text_add(&t, "< %.2f", c / 100.0);
    } else {
        const double thresholds[2] = {10.0, 50.0};
        int counts[3] = {};
        // A failed count is treated like one without epochs, which also keeps the division below
        // from a total of 0. Counts of 4, 2 and 2 give 50%, 25% and 25%. Each share is rounded on
        // its own, so counts of 1, 1 and 1 show 33% three times.
        const int total = pfblerr_quality_histogram(solutionId, 3, thresholds, counts) == 0
                              ? counts[0] + counts[1] + counts[2]
                              : 0;
        if (total > 0)
            blsum_text_add(&t, "\t\033^%.0f%% / %.0f%% / %.0f%%", counts[0] * 100.0 / total, counts[1] * 100.0 / total,
                           counts[2] * 100.0 / total);
        else
            blsum_text_add(&t, "\t\033^0%% / 0%% / 0%%");
    }
    // Written after both branches. The length follows the six colour digits directly, so 1000 m
    // reads "C0000001000.000".
    blsum_text_add(&t, "\033>\033I-\033\\B-\033\\C000000%.*f", 3, v.length);
    return t.full ? -1 : 0;
}

int blsum_pf_heading(const SolutionDetail* solution, char* text, std::size_t capacity, int* headingLines)
{
    if (!solution || !text) return pfblsum_fail(__LINE__);
    // Set before any text is built, so the caller gets it even when the heading does not fit.
    if (headingLines) *headingLines = 5;
    BlsumText t;
    blsum_text_begin(&t, text, capacity);
    const SolutionDetail& s = *solution;
    static const DetailVector kNoVector{};
    const DetailVector& v = s.vectors && s.vector_count > 0 ? s.vectors[0] : kNoVector;
    blsum_text_add(&t, "%cC-", 27);
    blsum_text_add(&t, "%s", pfblsum_name(v.from_name, sizeof v.from_name).c_str());
    blsum_text_add(&t, "\t%s", pfblsum_file_name(v.from_number).c_str());
    pfblsum_position(&t, v.from_llh[0], v.from_llh[1]);
    blsum_text_add(&t, "\t\033^%.*f", 3, v.from_llh[2]);
    blsum_text_add(&t, "\t\033^%.3f", static_cast<double>(v.from_antenna.height));
    blsum_text_add(&t, "\033>%s", res_string(23182));
    GpsTime start{}, end{};
    const std::uint32_t id = mcdbutil_segment_at_time(static_cast<std::uint32_t>(s.first_station), s.start);
    // Without an occupation both times stay zero and are still formatted, so the line keeps its
    // shape.
    if (id) {
        mcdbutil_segment_start(id, &start);
        mcdbutil_segment_end(id, &end);
    }
    char from[40], to[40];
    const std::uint32_t flags = locale_date_order() | 0x40;
    format_time_text(from, start.week, start.seconds, flags | 0x10);
    format_time_text(to, end.week, end.seconds, flags);
    blsum_text_add(&t, "%s", from);
    const std::string system = res_string(404);
    blsum_text_add(&t, " - %s %s\n\n", to, system.c_str());
    blsum_text_add(&t, "%s", res_string(23183));
    blsum_text_add(&t, "%cC+", 27);
    return t.full ? -1 : 0;
}
