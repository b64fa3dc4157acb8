// Result file records of the observables database.
#include "baseline/engine/mcdb/mcdbssf.h"

#include "baseline/engine/crpdbio/projinfo.h"
#include "baseline/engine/phase/ssf.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/mcdb/mcdbset.h"

#include <string>

namespace mcdbssf_impl {

const char* const kModule = "mcdbssf";
constexpr std::int16_t kSolution = 112;
constexpr std::int16_t kSolutionData = 72;
// Counted from the start of the record's data, not from its header.
constexpr int kFlagOffset = 10;

int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

}  // namespace mcdbssf_impl

std::FILE* mcdbssf_open(const char* name, std::int32_t solutionId, const char* extension, const char* mode)
{
    using namespace mcdbssf_impl;
    if (!mode) {
        fail(__LINE__);
        return nullptr;
    }
    std::string path;
    if (name && name[0]) {
        path = name;
    } else {
        char folder[1024] = {};
        if (projinfo_data_dir(folder, sizeof folder) != 0) {
            fail(__LINE__);
            return nullptr;
        }
        char file[64];
        std::snprintf(file, sizeof file, "%08ld.%s", static_cast<long>(solutionId),
                      extension && extension[0] ? extension : "sst");
        path = folder;
        // The separator is added only when the folder lacks one; an empty folder stays empty, so
        // that the name does not turn into one at the root.
        if (!path.empty() && path.back() != '/') path += '/';
        path += file;
    }
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) trace_error_text(kModule, __LINE__, (path + "\n").c_str());
    return f;
}

int mcdbssf_set_solution_flag(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension,
                              int n, std::int8_t flag)
{
    using namespace mcdbssf_impl;
    // Forward counting starts at 1, so 0 names no record. Values below -1 pass this check but
    // match no record, and end in -1 too.
    if (n == 0) return fail(__LINE__);
    std::FILE* f = file ? file : mcdbssf_open(name, solutionId, extension, "r+b");
    if (!f) return fail(__LINE__);
    const long kept = std::ftell(f);
    int result = -1;
    std::int16_t length = 0;
    // From the first record forward counting from 1; from the last (numbered -1) forward.
    if (ssf_find_record(f, n == -1 ? SSF_FROM_END : SSF_FROM_START, kSolution, &length) == 0) {
        // Starting at -1 makes the first solution record met after the search from the end match
        // at once.
        int number = n == -1 ? -1 : 1;
        for (;;) {
            // Taken before every read, so that it marks where the current record begins, whatever
            // its length.
            const long start = std::ftell(f);
            std::uint8_t data[SSF_MAX_DATA];
            std::int16_t type = 0, got = 0;
            if (ssf_read_record(f, data, sizeof data, &type, &got) != 0) break;
            // Records of other types do not advance the number: with types 112, 113, 112 in the
            // file, n = 2 is the third record.
            if (type != kSolution) continue;
            if (number == n) {
                if (got != kSolutionData) {
                    trace_error_text(kModule, __LINE__, "solution record of an unexpected length\n");
                    break;
                }
                // The flag is widened with its sign, so -2 is stored as 0xFFFE rather than 0x00FE.
                mcdb_put16(data + kFlagOffset, static_cast<std::uint16_t>(static_cast<std::int16_t>(flag)));
                // Back over the whole framed record just read: its header, data and trailer.
                if (std::fseek(f, start, SEEK_SET) != 0) break;
                // Type and length are those just read, so the new record covers exactly the old
                // one and the records after it stay where they were.
                if (ssf_write_record(f, data, kSolution, got) != 0) break;
                result = 0;
                break;
            }
            ++number;
        }
    }
    if (result != 0) trace_error(kModule, __LINE__);
    // A file given by the caller gets its position back even after a failure. For a file opened
    // here, closing may be what writes the buffered data, so a failed close turns success into -1.
    if (file) std::fseek(f, kept, SEEK_SET);
    else if (std::fclose(f) != 0) result = fail(__LINE__);
    return result;
}
