/*
 * Lists a folder of precise orbit files into one module-wide store, links the files that continue
 * each other, and turns their samples into satellite positions, velocities and clocks at a given
 * time. A request moves a cursor along the chain to the file holding the start of a 17-epoch
 * window, reads the window's records, and fits one polynomial each for X, Y, Z and clock. A
 * satellite's coefficients stay in its slot, so later times in the same window need no reading.
 * The store must be opened before anything is interpolated, and cursor, slots and the single file
 * handle are shared by every call.
 */
#include "baseline-engine/observations/precise.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <system_error>
#include <vector>

namespace precise_impl {

const char* const kModule = "precise";
// Seconds. Epoch times come from sums and products of doubles, so exact comparison would miss
// times meant to be equal.
constexpr double kTolerance = 1e-6;
constexpr double kRelativity = 2.2253001121e-11;  // 2 / c^2 for km and km/s
constexpr double kEarthRotation = 7.2921151467e-5;

std::int16_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }
std::int32_t le32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
// Assembles the bits from the highest byte down, so the result does not depend on the host's byte
// order; memcpy moves them into the double without an aliasing or alignment problem.
double le64(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// -1, 0, 1 within the tolerance.
int compare(const GpsTime& a, const GpsTime& b) { return gps_time_compare_tol(&a, &b, kTolerance); }
GpsTime plus(GpsTime t, double seconds)
{
    gps_time_add(&t, seconds);
    return t;
}

// Owns everything tied to one folder. The files sit behind unique_ptr, so the raw pointers in the
// cursor and in the files' links stay valid while the vector grows, and end with the store.
struct Store {
    std::string directory;
    std::vector<std::unique_ptr<PreciseFile>> files;  // in list order
    PreciseFile* current = nullptr;
    PreciseFile* following = nullptr;
    std::FILE* open = nullptr;
    // The file that the open handle belongs to; it is set and cleared together with the handle.
    const PreciseFile* openFile = nullptr;
    // A slot is taken at a satellite's first request and keeps that satellite until the store is
    // replaced.
    PreciseSlot slots[PRECISE_SLOTS];
    int lastSlot = 0;
    // Set by prepareWindow for the window just prepared; precise_interpolate reads it to turn
    // rates per interval into rates per second.
    double intervalMinutes = 0.0;
    // The window: record numbers, serving files and samples (X, Y, Z in km, clock in s).
    std::int32_t windowRecord[PRECISE_WINDOW] = {};
    // 0 when the epoch is read from the current file, 1 when from the following one.
    std::int16_t windowFile[PRECISE_WINDOW] = {};
    double samples[4][PRECISE_WINDOW] = {};
    long refits = 0;

    ~Store() { closeFile(); }
    void closeFile()
    {
        if (open) std::fclose(open);
        open = nullptr;
        openFile = nullptr;
    }
    std::string pathOf(const PreciseFile& f) const { return directory + "/" + f.name; }
    // Keeps the handle when the same file is asked for again, so consecutive records cost no
    // reopening. After a failure no file is open.
    bool openServing(const PreciseFile* f)
    {
        if (openFile == f && open) return true;
        closeFile();
        open = std::fopen(pathOf(*f).c_str(), "rb");
        if (!open) return false;
        openFile = f;
        return true;
    }
};

std::unique_ptr<Store> store;
// Kept outside the store, so closing or reopening a folder does not change it.
bool used = false;

// Reads and checks a header; false for a file to skip.
bool readHeader(const std::string& path, PreciseFile& f)
{
    std::uint8_t h[PRECISE_HEADER_SIZE];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool complete = std::fread(h, 1, sizeof h, file) == sizeof h;
    std::fclose(file);
    if (!complete) return false;
    const int year = le16(h);
    const int month = static_cast<std::int8_t>(h[2]);
    const int hour = static_cast<std::int8_t>(h[4]);
    const int week = le16(h + 36);
    const double seconds = le64(h + 38);
    const int satellites = static_cast<std::int8_t>(h[66]);
    if (year < 1980 || year > 2999 || week < 0 || week > 9999 || month < 0 || month > 12 || hour < 0 || hour > 24)
        return false;
    // Written as a negated range so that a NaN is rejected too.
    if (!(seconds >= 0.0 && seconds < 1210000.0) || satellites < 1 || satellites > PRECISE_MAX_SATELLITES) return false;
    // Every position in the file is computed from these two: a file without epochs or with an
    // interval that is no positive number has no data to offer.
    f.epochs = le32(h + 14);
    f.interval = le64(h + 46);
    if (f.epochs < 1 || !(f.interval > 0.0 && f.interval < 1e6)) return false;
    f.satellites = static_cast<std::int16_t>(satellites);
    std::memcpy(f.svs, h + 72, PRECISE_MAX_SATELLITES);
    f.start = GpsTime{static_cast<std::int16_t>(week), {}, seconds};
    // The check above admits seconds beyond one week of 604800, so the start is normalized before
    // the other times are derived from it.
    gps_time_normalize(&f.start);
    // The end is the last epoch itself, not one interval past it: 96 epochs of 900 s end 85500 s
    // after the start.
    f.end = plus(f.start, (f.epochs - 1) * f.interval);
    // A file standing alone is usable over its whole span; chain narrows these limits where files
    // overlap.
    f.usableStart = f.start;
    f.usableEnd = f.end;
    return true;
}

// Chains an earlier file a and a later file b when b continues a.
void chain(PreciseFile& a, PreciseFile& b)
{
    if (a.interval != b.interval) return;
    const double dt = a.interval;
    // g runs from a's last epoch to b's first: one interval when b follows on directly, zero when
    // they share an epoch, negative when they overlap. h is the distance between the two starts.
    const double g = gps_time_diff(&b.start, &a.end);
    const double h = gps_time_diff(&b.start, &a.start);
    // The small addition keeps an interval such as 899.9999999 from being cut to 899. An interval
    // below one second gives step 0 and is not chained, which also keeps the remainder below from
    // dividing by zero.
    const long step = static_cast<long>(dt + 1e-6);
    if (g > dt + 1e-6 || step <= 0 || static_cast<long>(h + 1e-6) % step != 0) return;
    // b must both start and end later than a; a file lying inside a adds nothing and is no
    // continuation.
    if (h <= 0.0 || gps_time_diff(&b.end, &a.end) <= 0.0) return;
    a.following = &b;
    b.preceding = &a;
    // Only a's end and b's start are touched, so the limit that a received from its own
    // predecessor stays.
    a.usableEnd = a.end;
    b.usableStart = b.start;
    if (std::fabs(g) < 1e-6) {
        // b's first epoch repeats a's last: b serves it.
        a.usableEnd = plus(a.end, -dt);
    } else if (g < 0.0) {
        // The overlap is shared, a keeping its first half.
        const long k = static_cast<long>(-g / dt + 1e-6) / 2;
        // With 900 s intervals and b starting 3600 s before a's end, k is 2: a serves up to b's
        // start + 1800 s and b from + 2700 s. The usable spans stay one interval apart, so no
        // epoch has two serving files.
        a.usableEnd = plus(b.start, k * dt);
        b.usableStart = plus(b.start, (k + 1) * dt);
    }
}

// Both limits count as inside, within the tolerance.
bool within(const GpsTime& t, const GpsTime& from, const GpsTime& to) { return compare(t, from) >= 0 && compare(t, to) <= 0; }

// The position in the header's list is also the satellite's position among the records of each
// epoch, which prepareWindow uses to compute record numbers.
int satelliteIndex(const PreciseFile& f, int sv)
{
    for (int j = 0; j < f.satellites; ++j)
        if (f.svs[j] == sv) return j;
    return -1;
}

// The cursor at t, from no current file.
int locate(Store& s, const GpsTime& t)
{
    // The first match in list order wins. The following file is set along with the current one
    // because a window may run across both.
    for (const auto& f : s.files) {
        if (compare(f->usableStart, t) < 0 && compare(t, f->usableEnd) < 0) {
            s.current = f.get();
            s.following = f->following;
            return 0;
        }
    }
    return 5;
}

// The cursor moved along the chain to t.
int adjust(Store& s, const GpsTime& t)
{
    PreciseFile* f = s.current;
    if (!f) return 7;
    while (f->following && compare(t, f->usableEnd) > 0) f = f->following;
    while (f->preceding && compare(t, f->usableStart) < 0) f = f->preceding;
    // A time in the gap between two usable spans is first carried forward to the later file and
    // then back, so the cursor rests on the earlier one. The cursor is stored even when the time
    // turns out to lie outside the chain.
    s.current = f;
    s.following = f->following;
    if (compare(t, f->usableStart) < 0) return 1;
    // A time in that gap is past the current file's usable end but still covered, so the upper
    // limit is taken from the following file when there is one.
    const PreciseFile* last = s.following ? s.following : f;
    if (compare(t, last->usableEnd) > 0) return 2;
    return 0;
}

// Newton's divided differences over the nodes 1, 4, ..., 64 in power form (t^0 .. t^7).
void powerForm(const double values[8], double out[8])
{
    // The nodes are the squares of the distances 1 to 8, because fit passes values that are
    // polynomials in the squared distance.
    double nodes[8], a[8];
    for (int i = 0; i < 8; ++i) {
        nodes[i] = (i + 1.0) * (i + 1.0);
        a[i] = values[i];
    }
    // Works in place: i runs downwards so that a[i - 1] still holds the previous level's
    // difference when it is used.
    for (int level = 1; level < 8; ++level)
        for (int i = 7; i >= level; --i) a[i] = (a[i] - a[i - 1]) / (nodes[i] - nodes[i - level]);
    // Expand a0 + (t - n0)(a1 + (t - n1)(a2 + ...)) from the inside.
    double poly[8] = {};
    poly[0] = a[7];
    int degree = 0;
    for (int i = 6; i >= 0; --i) {
        // poly = poly * (t - nodes[i]) + a[i]
        for (int k = degree + 1; k >= 1; --k) poly[k] = poly[k - 1] - nodes[i] * poly[k];
        // The constant term comes last, since the loop above still needs its old value for
        // poly[1]. That loop runs downwards for the same reason.
        poly[0] = -nodes[i] * poly[0] + a[i];
        ++degree;
    }
    std::memcpy(out, poly, sizeof poly);
}

// Splits the samples around the centre into an odd and an even part, so that two systems of 8
// replace one of 17. Half the difference divided by d, and half the sum less the centre divided by
// d squared, are both polynomials of degree 7 in d squared. For samples y = d * d the centre and
// all odd values are 0 and all even values 1, which leaves coefficients[9] = 1, the factor of x^2.
void fit(const double y[PRECISE_WINDOW], double coefficients[PRECISE_WINDOW])
{
    const double c = y[PRECISE_HALF_WIDTH];
    double even[8], odd[8];
    for (int d = 1; d <= 8; ++d) {
        const double after = y[PRECISE_HALF_WIDTH + d];
        const double before = y[PRECISE_HALF_WIDTH - d];
        even[d - 1] = (after + before - 2.0 * c) / (2.0 * d * d);
        odd[d - 1] = (after - before) / (2.0 * d);
    }
    coefficients[0] = c;
    powerForm(odd, coefficients + 1);
    powerForm(even, coefficients + 9);
}

// p(x) and p'(x).
void evaluate(const double coefficients[PRECISE_WINDOW], double x, double* value, double* derivative)
{
    // Power k of x: odd k = 2i - 1 at 1 + (i - 1), even k = 2i at 9 + (i - 1).
    double a[PRECISE_WINDOW];
    a[0] = coefficients[0];
    for (int i = 1; i <= 8; ++i) {
        a[2 * i - 1] = coefficients[i];
        a[2 * i] = coefficients[8 + i];
    }
    double p = a[16], dp = 0.0;
    for (int k = 15; k >= 0; --k) {
        // The derivative step needs p from before this round's update, so it must come first. Both
        // results are in units of the interval, not of seconds.
        dp = dp * x + p;
        p = p * x + a[k];
    }
    *value = p;
    *derivative = dp;
}

// Leaves the satellite's slot holding the coefficients of the window around t, and in u the
// distance of t from the window's first epoch in intervals. Returns 0 or a status code; 0 does not
// mean usable positions, so the caller must still look at positionsValid.
int prepareWindow(Store& s, int sv, const GpsTime& t, PreciseSlot** slotOut, double* u)
{
    int status = s.current ? adjust(s, t) : locate(s, t);
    if (status) return status;
    const GpsTime t0 = s.current->start;
    const double dt = s.current->interval;
    // With 900 s intervals and t 9450 s after the file's start, q is 10.5, the window starts at
    // epoch 2 and u is 8.5. This keeps t between the ninth and tenth of the 17 epochs. Early in a
    // file m is negative and the window starts in the preceding one.
    const double q = gps_time_diff(&t, &t0) / dt;
    const double m = std::trunc(q) - PRECISE_HALF_WIDTH;
    const GpsTime w = plus(t0, m * dt);
    *u = q - m;
    s.intervalMinutes = dt / 60.0;
    // The cursor moves a second time, now to the window's start, because the records below are
    // taken from that file and the one following it.
    if ((status = adjust(s, w))) return status;

    PreciseSlot* slot = nullptr;
    for (PreciseSlot& candidate : s.slots)
        if (candidate.sv == sv) {
            slot = &candidate;
            break;
        }
    if (!slot)
        for (PreciseSlot& candidate : s.slots)
            if (candidate.sv == 0) {
                // Clears the slot, so its positions count as invalid and the reuse test below
                // cannot succeed for it.
                candidate = PreciseSlot{};
                candidate.sv = static_cast<std::uint8_t>(sv);
                slot = &candidate;
                break;
            }
    if (!slot) return 6;
    s.lastSlot = static_cast<int>(slot - s.slots);
    *slotOut = slot;
    // A window with unusable positions is not reused but read again at the next request. The clock
    // flag is not tested, as a missing clock does not make the positions incomplete.
    if (compare(slot->windowStart, w) == 0 && slot->positionsValid) return 0;

    // The flags are cleared before any reading, so that a return on an error below cannot leave
    // old coefficients looking valid for the new window.
    slot->windowStart = w;
    slot->positionsValid = 0;
    slot->clockValid = 0;
    const PreciseFile* current = s.current;
    const PreciseFile* next = s.following;
    const int j = satelliteIndex(*current, sv);
    if (j < 0) return 5;
    // Epoch numbers of the window start in the current and the following file; a file cannot hold
    // more epochs than its 32-bit record numbers reach.
    const double q0 = gps_time_diff(&w, &current->start) / current->interval;
    const double q1 = next ? gps_time_diff(&w, &next->start) / next->interval : 0.0;
    // Keeps the rounding below within the range of long, and catches NaN as well.
    if (!(std::fabs(q0) < 1e9) || !(std::fabs(q1) < 1e9)) return 8;
    const long e0 = std::lround(q0);
    // The following file may list its satellites in another order. A satellite missing there
    // matters only if the window reaches into that file.
    const int jNext = next ? satelliteIndex(*next, sv) : -1;
    // Usually negative: for a window starting 5 epochs before the following file, e1 is -5, and i
    // = 5 gives that file's epoch 0.
    const long e1 = std::lround(q1);
    for (int i = 0; i < PRECISE_WINDOW; ++i) {
        const GpsTime epoch = plus(w, i * dt);
        long record;
        if (within(epoch, current->usableStart, current->usableEnd)) {
            // With 32 satellites, the satellite at index 4 has its record for epoch 2 at 44 + 2 *
            // 32 + 4 = 112, which is byte 2016.
            record = PRECISE_FIRST_RECORD + (e0 + i) * current->satellites + j;
            s.windowFile[i] = 0;
        } else if (next && jNext >= 0 && within(epoch, next->usableStart, next->usableEnd)) {
            record = PRECISE_FIRST_RECORD + (e1 + i) * next->satellites + jNext;
            s.windowFile[i] = 1;
        } else {
            return 8;
        }
        // Bounds the byte offset as well as the record number, so the multiplication for the seek
        // cannot overflow even where long has 32 bits.
        if (record < 0 || record > INT32_MAX / PRECISE_RECORD_SIZE) return 8;
        s.windowRecord[i] = static_cast<std::int32_t>(record);
    }
    bool positions = true, clock = true;
    for (int i = 0; i < PRECISE_WINDOW; ++i) {
        // Epochs ascend from the current file into the following one, so the handle changes at
        // most once between the window's records.
        const PreciseFile* serving = s.windowFile[i] ? next : current;
        if (!s.openServing(serving)) return 5;
        if (std::fseek(s.open, static_cast<long>(s.windowRecord[i]) * PRECISE_RECORD_SIZE, SEEK_SET) != 0) return 9;
        std::uint8_t r[PRECISE_RECORD_SIZE];
        if (std::fread(r, 1, sizeof r, s.open) != sizeof r) return 10;
        // The polynomial passes through all 17 samples, so a single flagged one spoils the whole
        // window.
        if (r[0] == 1) positions = false;
        const std::int32_t clockValue = le32(r + 14);
        if (r[1] == 1 || clockValue >= PRECISE_NO_CLOCK) clock = false;
        // The stored unit is 1/20000 km, or 5 cm.
        for (int k = 0; k < 3; ++k) s.samples[k][i] = le32(r + 2 + 4 * k) / 20000.0;
        // The stored unit is 1e-10 s: 1234567 stands for 123.4567 microseconds.
        s.samples[3][i] = clockValue * 1e-10;
    }
    // All four are fitted regardless of the flags; the validity set afterwards decides which of
    // them are used.
    for (int k = 0; k < 4; ++k) fit(s.samples[k], slot->coefficients[k]);
    ++s.refits;
    slot->positionsValid = positions ? 1 : 0;
    slot->clockValid = clock ? 1 : 0;
    return 0;
}

}  // namespace precise_impl

bool precise_file_name(const char* name)
{
    if (!name) return false;
    const std::size_t n = std::strlen(name);
    if (n >= 4 && strncasecmp(name, "ef18", 4) == 0) return true;
    // Only the last extension counts, so "x.e18.txt" is no match.
    const char* dot = std::strrchr(name, '.');
    return dot && (strcasecmp(dot, ".e18") == 0 || strcasecmp(dot, ".b18") == 0);
}

int precise_eph_open(const char* directory)
{
    using namespace precise_impl;
    // The old store goes first, so a failed open leaves no store at all. The new one is built
    // aside and installed only when complete.
    precise_eph_close();
    if (!directory) return trace_error(kModule, __LINE__), -1;
    auto s = std::make_unique<Store>();
    s->directory = directory;
    while (!s->directory.empty() && std::strchr("/ \t\\", s->directory.back())) s->directory.pop_back();

    // Every entry of the folder whose name passes the rule, in name order so that the store does
    // not depend on the order of the listing.
    std::vector<std::string> names;
    std::error_code ec;
    // A directory of "/" alone has been trimmed to nothing, so the root is listed explicitly. An
    // error, such as a missing folder, ends the listing without an exception.
    for (std::filesystem::directory_iterator it(s->directory.empty() ? "/" : s->directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (precise_file_name(name.c_str())) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto f = std::make_unique<PreciseFile>();
        f->name = name;
        if (!readHeader(s->pathOf(*f), *f)) continue;
        // Before the first file when it starts earlier, else behind the last file that does not start later.
        auto at = s->files.begin();
        if (!s->files.empty() && gps_time_compare(&f->start, &s->files.front()->start) >= 0) {
            at = s->files.end();
            while (at != s->files.begin() && gps_time_compare(&(*(at - 1))->start, &f->start) > 0) --at;
        }
        s->files.insert(at, std::move(f));
    }
    if (s->files.empty()) return -1;
    // Links and chains over the whole ordered list.
    for (std::size_t i = 0; i < s->files.size(); ++i) {
        // Links are set only now, since each insertion above could still change a file's
        // neighbours.
        s->files[i]->previous = i ? s->files[i - 1].get() : nullptr;
        s->files[i]->next = i + 1 < s->files.size() ? s->files[i + 1].get() : nullptr;
    }
    for (std::size_t i = 0; i + 1 < s->files.size(); ++i) chain(*s->files[i], *s->files[i + 1]);
    store = std::move(s);
    return 0;
}

int precise_eph_is_open() { return precise_impl::store ? 1 : 0; }

// Pointers obtained from precise_first_file and precise_eph_dir are invalid afterwards.
void precise_eph_close() { precise_impl::store.reset(); }

const char* precise_eph_dir() { return precise_impl::store ? precise_impl::store->directory.c_str() : nullptr; }

// Closes only the handle; the next read opens its file again.
void precise_eph_close_file()
{
    if (precise_impl::store) precise_impl::store->closeFile();
}

const PreciseFile* precise_first_file()
{
    return precise_impl::store && !precise_impl::store->files.empty() ? precise_impl::store->files.front().get() : nullptr;
}

long precise_refit_count() { return precise_impl::store ? precise_impl::store->refits : 0; }

int precise_eph_available(const GpsTime* start, const GpsTime* end)
{
    using namespace precise_impl;
    if (!store || !start || !end) return 0;
    Store& s = *store;
    // The result below is whether a file is open, so a handle left from earlier calls must not
    // count. On failure the cursor stays empty and the next interpolation searches anew.
    s.closeFile();
    s.current = nullptr;
    s.following = nullptr;
    for (const auto& r : s.files) {
        const GpsTime from = plus(*start, -PRECISE_HALF_WIDTH * r->interval);
        const GpsTime to = plus(*end, PRECISE_HALF_WIDTH * r->interval);
        const bool inside = within(from, r->usableStart, r->usableEnd);
        // The start may fall in the one-interval gap between chained files; the earlier file is
        // then the right first file, as it is in adjust.
        const bool inGap = r->following && compare(from, r->usableEnd) > 0 && compare(from, r->following->usableStart) < 0;
        if (!inside && !inGap) continue;
        const PreciseFile* last = r.get();
        while (last->following) last = last->following;
        // Another file further down the list may still belong to a chain that reaches far enough.
        if (compare(to, last->usableEnd) > 0) continue;
        if (s.openServing(r.get())) {
            s.current = r.get();
            s.following = r->following;
        }
        break;
    }
    return s.open ? 1 : 0;
}

int precise_eph_interval(double* interval)
{
    using namespace precise_impl;
    if (interval) *interval = 0.0;
    if (!store) return -1;
    double value;
    // Once a cursor is set, its file alone decides, so the answer can differ from the one given
    // right after opening.
    if (store->current) {
        value = store->current->interval;
    } else {
        std::vector<double> intervals;
        for (const auto& f : store->files) intervals.push_back(f->interval);
        value = interval_lcm(intervals.data(), static_cast<int>(intervals.size()), 0.001);
    }
    if (interval) *interval = value;
    return 0;
}

int precise_interpolate(int sv, const GpsTime* t, double values[4], double rates[4], int* clockValid)
{
    using namespace precise_impl;
    if (clockValid) *clockValid = 0;
    if (!store) return 7;
    // The slot stores the number in 8 bits and uses 0 for a free slot.
    if (!t || sv <= 0 || sv > 255) return 5;
    PreciseSlot* slot = nullptr;
    double u = 0.0;
    if (int status = prepareWindow(*store, sv, *t, &slot, &u)) return status;
    if (!slot->positionsValid) return 4;
    // The coefficients are centred on the ninth epoch, so u = 8.5 becomes x = 0.5.
    const double x = u - PRECISE_HALF_WIDTH;
    const double perSecond = 1.0 / (store->intervalMinutes * 60.0);
    double v[4], r[4];
    for (int k = 0; k < 3; ++k) {
        evaluate(slot->coefficients[k], x, &v[k], &r[k]);
        r[k] *= perSecond;
    }
    v[3] = r[3] = 0.0;
    if (slot->clockValid) {
        evaluate(slot->coefficients[3], x, &v[3], &r[3]);
        r[3] *= perSecond;
        // The relativistic correction needs position and velocity, so the coordinates are
        // evaluated first. A product of 100 km^2/s changes the clock by 2.2253e-9 s. The clock
        // rate is left as the polynomial gives it.
        v[3] -= (v[0] * r[0] + v[1] * r[1] + v[2] * r[2]) * kRelativity;
        if (clockValid) *clockValid = 1;
    }
    if (values) std::memcpy(values, v, sizeof v);
    if (rates) std::memcpy(rates, r, sizeof r);
    return 0;
}

int precise_sv_position(int sv, const GpsTime* t, double c0, double tau, double position[3], double velocity[3],
                        int* clockValid, double* clock, double* clockRate)
{
    using namespace precise_impl;
    if (clockValid) *clockValid = 0;
    if (clock) *clock = 0.0;
    if (clockRate) *clockRate = 0.0;
    if (!used || !store || !t) return -1;
    double v[4], r[4];
    int valid = 0;
    // The satellite clock is not known yet, so c0 stands in for it in the first pass; when a clock
    // comes out, the second pass repeats the interpolation with it.
    GpsTime t1 = plus(*t, -c0);
    if (precise_interpolate(sv, &t1, v, r, &valid) != 0) return -1;
    if (valid) {
        const double satelliteClock = v[3];
        t1 = plus(*t, -satelliteClock);
        if (precise_interpolate(sv, &t1, v, r, &valid) != 0) return -1;
        tau = tau - c0 + satelliteClock;
    }
    // The Earth turns while the signal travels. For tau = 0.07502 s the angle is about 5.47e-6
    // rad, which moves a satellite 26000 km from the axis by about 142 m.
    const double theta = tau * kEarthRotation;
    const double x = v[0] * 1000.0, y = v[1] * 1000.0, z = v[2] * 1000.0;
    if (position) {
        position[0] = std::cos(theta) * x + std::sin(theta) * y;
        position[1] = -std::sin(theta) * x + std::cos(theta) * y;
        position[2] = z;
    }
    if (velocity)
        for (int k = 0; k < 3; ++k) velocity[k] = r[k] * 1000.0;
    // After a second pass this is that pass's flag: the shifted time may lie in another window
    // whose clock is unusable, and the clock outputs then stay 0.
    if (valid) {
        if (clockValid) *clockValid = 1;
        if (clock) *clock = v[3];
        if (clockRate) *clockRate = r[3];
    }
    return 0;
}

void precise_eph_set_used() { precise_impl::used = true; }
void precise_eph_clear_used() { precise_impl::used = false; }
int precise_eph_used() { return precise_impl::used ? 1 : 0; }

void precise_reset_state()
{
    precise_eph_close();
    precise_eph_clear_used();
}
