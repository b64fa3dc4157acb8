// The ionosphere coefficient cache and its archive file.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int ionopriGrowth = 10;

struct IonoCache {
    IonoRecord* records = nullptr;
    int count = 0;
    int capacity = 0;
};

// The one cache behind all functions here. A null records pointer means that no cache exists yet,
// and count is then 0.
IonoCache& ionopriCache()
{
    static IonoCache cache;
    return cache;
}

const IonoRecord ionopriDefault = {
    895, 3, {1.0244548321e-8, 0.0, -5.9604644775e-8, -5.9604644775e-8}, {90112.0, 0.0, -196608.0, 0.0}};

// The file name is appended directly, so the directory has to arrive with its closing separator.
bool ionopriArchivePath(std::string* path)
{
    char dir[PROJINFO_DIR_CHARS];
    if (projinfo_engine_dir(dir, sizeof dir) != 0) return false;
    *path = std::string(dir) + IONO_FILE_NAME;
    return true;
}

// Every whole record of the archive; a trailing partial record is left out.
bool ionopriReadArchive(const std::string& path, std::vector<IonoRecord>* out)
{
    // False means only that the file could not be opened. An empty archive gives true and no
    // records, a difference iono_archive_write relies on.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char image[IONO_RECORD_BYTES];
    while (std::fread(image, 1, sizeof image, f) == sizeof image) {
        IonoRecord r;
        iono_record_xlat(image, &r, XLAT_TO_MEMORY);
        out->push_back(r);
    }
    std::fclose(f);
    return true;
}

// Signed distance in days, positive when the requested day is later than the record. Week 900 day
// 1 against week 899 day 6 gives 7 + (1 - 6) = 2.
long ionopriOffset(std::int16_t week, std::int16_t day, const IonoRecord& r)
{
    return (static_cast<long>(week) - r.week) * 7 + (day - r.day);
}

} // namespace

void iono_record_xlat(unsigned char* image, IonoRecord* record, short direction)
{
    // The direction is a setting shared with other users of the translation routines, so it is put
    // back at the end.
    const short saved = xlat_get_direction();
    xlat_set_direction(direction);
    // Fields are moved one by one because the image is packed (2 + 2 + 32 + 32 = 68 bytes), while
    // the structure in memory may have padding before its doubles.
    xlat_short(image, &record->week);
    xlat_short(image + 2, &record->day);
    for (int i = 0; i < 4; ++i) xlat_double(image + 4 + 8 * i, &record->alpha[i]);
    for (int i = 0; i < 4; ++i) xlat_double(image + 36 + 8 * i, &record->beta[i]);
    xlat_set_direction(saved);
}

// Growth may move the array, so record pointers handed out earlier hold only until the next add or
// release. For the same reason alpha and beta must not point into the cache.
int iono_cache_add(std::int16_t week, std::int16_t day, const double alpha[4], const double beta[4])
{
    IonoCache& c = ionopriCache();
    if (!c.records) {
        c.records = static_cast<IonoRecord*>(std::calloc(ionopriGrowth, sizeof(IonoRecord)));
        if (!c.records) {
            trace_error("ionopri", __LINE__);
            return -1;
        }
        c.capacity = ionopriGrowth;
        c.count = 0;
        // Registration happens once for each cache made. After a release records is null again, so
        // the next add allocates and registers anew.
        mcmemory_register_cleanup(iono_cache_release);
    }
    // The first set for a day wins: a later one with other coefficients is dropped, and the call
    // still returns 0.
    if (iono_cache_find(week, day, 1)) return 0;
    if (c.count == c.capacity) {
        // The result goes to a separate pointer so that a failed growth leaves the existing
        // records reachable.
        auto* grown = static_cast<IonoRecord*>(std::realloc(c.records, (c.capacity + ionopriGrowth) * sizeof(IonoRecord)));
        if (!grown) {
            trace_error("ionopri", __LINE__);
            return -1;
        }
        c.records = grown;
        c.capacity += ionopriGrowth;
    }
    IonoRecord& r = c.records[c.count++];
    r.week = week;
    r.day = day;
    std::memcpy(r.alpha, alpha, sizeof r.alpha);
    std::memcpy(r.beta, beta, sizeof r.beta);
    return 0;
}

int iono_add_broadcast(std::int16_t week, double secondsOfWeek, const double alpha[4], const double beta[4])
{
    return iono_cache_add(week, static_cast<std::int16_t>(secondsOfWeek / 86400.0), alpha, beta);
}

const IonoRecord* iono_cache_find(std::int16_t week, std::int16_t day, int exactOnly)
{
    const IonoCache& c = ionopriCache();
    for (int i = 0; i < c.count; ++i)
        if (c.records[i].week == week && c.records[i].day == day) return &c.records[i];
    if (exactOnly) return nullptr;
    const IonoRecord* best = nullptr;
    long bestOffset = 9999999;
    for (int i = 0; i < c.count; ++i) {
        const long d = std::labs(ionopriOffset(week, day, c.records[i]));
        // The strict comparison lets the earlier added record win a tie, for instance between one
        // a day before and one a day after.
        if (d < bestOffset) {
            bestOffset = d;
            best = &c.records[i];
        }
    }
    return best;
}

// Starts from the built-in record and replaces it when the archive yields a choice. The choice is
// cached under its own week and day, not the requested ones, and the final search uses those too.
const IonoRecord* iono_file_lookup(std::int16_t week, std::int16_t day)
{
    std::string path;
    if (!ionopriArchivePath(&path)) {
        trace_error("ionopri", __LINE__);
        return nullptr;
    }
    std::vector<IonoRecord> archive;
    IonoRecord chosen = ionopriDefault;
    if (ionopriReadArchive(path, &archive) && !archive.empty()) {
        std::size_t nearest = 0, season = 0;
        long bestD = -1, bestSeason = -1;
        for (std::size_t i = 0; i < archive.size(); ++i) {
            const long d = std::labs(ionopriOffset(week, day, archive[i]));
            if (bestD < 0 || d < bestD) {
                bestD = d;
                nearest = i;
            }
            // 364 days are 52 whole weeks, so the remainder measures the distance within the year.
            // With records 40 and 370 days away, the nearest is 40 days off, past the limit of 30,
            // and the second is taken for its remainder of 6.
            if (bestSeason < 0 || d % 364 < bestSeason) {
                bestSeason = d % 364;
                season = i;
            }
        }
        chosen = archive[bestD >= 30 ? season : nearest];
    }
    if (iono_cache_add(chosen.week, chosen.day, chosen.alpha, chosen.beta) != 0) return nullptr;
    if (chosen.week != week) log_printf(LOG_WARNING, "%s %d\n", res_string(28500), chosen.week);
    return iono_cache_find(chosen.week, chosen.day, 1);
}

const IonoRecord* iono_coefficients(std::int16_t week, std::int16_t day)
{
    // Once anything is cached the archive is not read again, however far the nearest cached day
    // lies.
    if (ionopriCache().count > 0) return iono_cache_find(week, day, 0);
    return iono_file_lookup(week, day);
}

int iono_archive_write()
{
    const IonoCache& c = ionopriCache();
    if (c.count == 0) return 0;
    std::string path;
    if (!ionopriArchivePath(&path)) return 0;
    std::vector<IonoRecord> archive;
    if (!ionopriReadArchive(path, &archive)) return 0;  // the engine never creates the archive
    // A mark of 1 means the cached record still has to be appended; the comparison with the
    // archive clears it.
    std::vector<char> fresh(static_cast<std::size_t>(c.count), 1);
    for (const IonoRecord& f : archive)
        for (int i = 0; i < c.count; ++i) {
            if (!fresh[i]) continue;
            const IonoRecord& r = c.records[i];
            double sa = 0.0, sb = 0.0;
            for (int k = 0; k < 4; ++k) {
                sa += (r.alpha[k] - f.alpha[k]) * (r.alpha[k] - f.alpha[k]);
                sb += (r.beta[k] - f.beta[k]) * (r.beta[k] - f.beta[k]);
            }
            if (sa == 0.0 && sb == 0.0 && ionopriOffset(r.week, r.day, f) < 15) fresh[i] = 0;
        }
    bool any = false;
    for (char m : fresh) any = any || m;
    if (!any) return 0;
    // The temporary file lies in the same directory, so the rename stays within one file system
    // and replaces the archive in a single step.
    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return -1;
    bool ok = true;
    unsigned char image[IONO_RECORD_BYTES];
    // Each record is copied because iono_record_xlat takes a pointer it may write through.
    for (IonoRecord r : archive) {
        iono_record_xlat(image, &r, XLAT_TO_IMAGE);
        ok = ok && std::fwrite(image, 1, sizeof image, out) == sizeof image;
    }
    for (int i = 0; i < c.count; ++i) {
        if (!fresh[i]) continue;
        IonoRecord r = c.records[i];
        iono_record_xlat(image, &r, XLAT_TO_IMAGE);
        ok = ok && std::fwrite(image, 1, sizeof image, out) == sizeof image;
    }
    // The stream buffer must reach the system before fsync can put it on disk, and both must
    // succeed before the rename. Each call stands before "&& ok" so that the file is closed even
    // after a failed write.
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return -1;
    }
    return 0;
}

void iono_cache_release()
{
    // Archiving needs the records, so it comes before the free. Its status is ignored: the cache
    // is freed even when writing failed.
    iono_archive_write();
    IonoCache& c = ionopriCache();
    std::free(c.records);
    c = IonoCache{};
}

int iono_cache_count() { return ionopriCache().count; }
