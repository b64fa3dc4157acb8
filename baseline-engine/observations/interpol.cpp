// Event position interpolation.
#include "baseline-engine/observations/interpol.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace interpol_impl {

const char* const kModule = "interpol";
constexpr double kHalfWeek = 302400.0;
constexpr double kWeek = 604800.0;
constexpr std::int16_t kEpochType = 208;
// Three coordinates times the four coefficients of a cubic, the highest degree fit() lets through.
// It sizes the normal matrix and right side, so a higher degree needs a larger value here.
constexpr int kMaxUnknowns = 12;

// The difference a - b in seconds of week, folded into half a week either way so that epochs on
// both sides of a week change compare correctly. With a = 10 and b = 604790 the raw -604780
// becomes 20. The fold is applied once, so both times must lie within the same range of one week.
double weekDiff(double a, double b)
{
    double d = a - b;
    if (d < -kHalfWeek) d += kWeek;
    if (d > kHalfWeek) d -= kWeek;
    return d;
}

// One decoded epoch record, with its position and time copied out for the arithmetic of gather()
// and fit().
struct Epoch {
    SsfKinematicEpoch record;
    double position[3];
    double seconds;
};

// An event record as read, with the file offset where it begins; the result is written back over
// that offset.
struct Event {
    long at;
    std::int16_t length;
    SsfEventEpoch record;
};

// Cholesky decomposition of a packed lower triangle (row by row) and its inverse in place;
// false on a diagonal element that is not positive.
bool invertPacked(double* a, int n)
{
    // Row i of the packed triangle starts at i * (i + 1) / 2, so element (2, 1) is a[4]. It holds
    // only for i >= j; packedAt() accepts either order.
    auto at = [&](int i, int j) -> double& { return a[i * (i + 1) / 2 + j]; };
    for (int j = 0; j < n; ++j) {
        double d = at(j, j);
        for (int k = 0; k < j; ++k) d -= at(j, k) * at(j, k);
        // Written as a negation so that a NaN fails too. By then earlier columns are already
        // overwritten, so after false the caller must drop the matrix.
        if (!(d > 0)) return false;
        at(j, j) = std::sqrt(d);
        for (int i = j + 1; i < n; ++i) {
            double s = at(i, j);
            for (int k = 0; k < j; ++k) s -= at(i, k) * at(j, k);
            at(i, j) = s / at(j, j);
        }
    }
    // The inverse of L in place.
    for (int i = 0; i < n; ++i) {
        at(i, i) = 1.0 / at(i, i);
        for (int j = 0; j < i; ++j) {
            double s = 0;
            for (int k = j; k < i; ++k) s -= at(i, k) * at(k, j);
            at(i, j) = s * at(i, i);
        }
    }
    // inverse(N) = inverse(L)^T inverse(L), lower triangle.
    std::vector<double> l(a, a + n * (n + 1) / 2);
    // The factors are read from the copy because the products below overwrite the same triangle.
    // The sum can start at k = i since elements above the diagonal are zero.
    auto li = [&](int i, int j) { return l[static_cast<std::size_t>(i * (i + 1) / 2 + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0;
            for (int k = i; k < n; ++k) s += li(k, i) * li(k, j);
            at(i, j) = s;
        }
    return true;
}

double packedAt(const double* a, int i, int j)
{
    return i >= j ? a[i * (i + 1) / 2 + j] : a[j * (j + 1) / 2 + i];
}

// The covariance of an epoch (packed XX, XY, YY, XZ, YZ, ZZ) as a packed triangle of doubles.
void covariance(const SsfKinematicEpoch& e, double* c)
{
    float v[6];
    std::memcpy(v, e.covariance, sizeof v);
    for (int i = 0; i < 6; ++i) c[i] = v[i];
}

// The epochs to fit for the event from index *from on; empty when none qualify.
std::vector<const Epoch*> gather(const std::vector<Epoch>& epochs, std::size_t* from, double eventSeconds, int n,
                                 double maxGap)
{
    std::vector<const Epoch*> out;
    // The scan resumes at the window start of the previous event, which relies on events coming in
    // time order: an event earlier than epochs[*from] finds no epoch before it and gets an empty
    // result.
    std::size_t i = *from;
    long before = -1;
    while (i < epochs.size() && weekDiff(epochs[i].seconds, eventSeconds) <= 0) before = static_cast<long>(i++);
    // The event needs an epoch at or before it and one strictly after it, so an event at or behind
    // the last epoch is not fitted. On this and the next early return *from stays as it was.
    if (i >= epochs.size() || before < 0) return out;
    const double tb = epochs[static_cast<std::size_t>(before)].seconds, ta = epochs[i].seconds;
    // Only the gap between the two direct neighbours is tested; epochs further out in the window
    // may be more widely spaced.
    if (weekDiff(ta, tb) == 0 || weekDiff(ta, tb) > maxGap) return out;
    // h is the number of epochs wanted before the event. An odd n gives the extra epoch to the
    // nearer side: with n = 3, epochs each second and an event at 10.2, h grows from 1 to 2 and
    // the window is 9, 10, 11; at 10.8 it is 10, 11, 12.
    std::size_t h = static_cast<std::size_t>(n / 2);
    if (n % 2 == 1 && weekDiff(eventSeconds, tb) < weekDiff(ta, eventSeconds)) ++h;
    const std::size_t start = i >= h ? i - h : 0;
    *from = start;
    // Near the end of the epochs the window is not shifted back, so fewer than n epochs can come
    // out. fit() takes its degree from the number it really gets.
    for (std::size_t k = start; k < epochs.size() && out.size() < static_cast<std::size_t>(n); ++k)
        out.push_back(&epochs[k]);
    return out;
}

// The outputs of the fit into the event record; false when a matrix cannot be inverted.
bool fit(const std::vector<const Epoch*>& used, int requested, SsfEventEpoch* event)
{
    const int a = static_cast<int>(used.size());
    // Two epochs carry a line and three a parabola whatever was requested; from four on the
    // request is clamped to 1 to 3, so there are never more coefficients than epochs. The caller
    // guarantees at least two epochs.
    const int degree = a == 2 ? 1 : a == 3 ? 2 : std::min(3, std::max(1, requested));
    const int unknowns = 3 * (degree + 1);
    const double te = event->seconds;
    // On a tie the epoch earlier in the list wins. This epoch also supplies the quality figures
    // stored below.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < used.size(); ++i)
        if (std::fabs(weekDiff(used[i]->seconds, te)) < std::fabs(weekDiff(used[nearest]->seconds, te))) nearest = i;
    double position[3];
    if (weekDiff(used[nearest]->seconds, te) == 0) {
        // An event at an epoch has that epoch's position.
        std::memcpy(position, used[nearest]->position, sizeof position);
    } else {
        // Coordinates are fitted as differences from this epoch, which keeps the numbers small,
        // and it is added back at the end. For 2 or 3 epochs it is the first, for 4 or 5 the
        // second.
        const Epoch& ref = *used[static_cast<std::size_t>(a / 2 - 1)];
        double normal[kMaxUnknowns * (kMaxUnknowns + 1) / 2] = {};
        double rhs[kMaxUnknowns] = {};
        for (const Epoch* e : used) {
            const double dt = weekDiff(e->seconds, te);
            double w[6];
            covariance(e->record, w);
            // The covariance grows with the square of the time distance, so an epoch 2 s away
            // counts as four times less precise than an equal one 1 s away. A dt of zero would
            // make the matrix singular, which is why an event at an epoch is handled before.
            for (double& v : w) v *= dt * dt;
            if (!invertPacked(w, 3)) return false;
            double obs[3];
            for (int k = 0; k < 3; ++k) obs[k] = e->position[k] - ref.position[k];
            double powers[4] = {1, dt, dt * dt, dt * dt * dt};
            // Unknowns are ordered by power first and axis second: r = 4 is the linear coefficient
            // (4 / 3 = 1) of the second coordinate (4 % 3 = 1).
            for (int r = 0; r < unknowns; ++r) {
                const int pr = r / 3, ar = r % 3;
                double wobs = 0;
                for (int k = 0; k < 3; ++k) wobs += packedAt(w, ar, k) * obs[k];
                rhs[r] += powers[pr] * wobs;
                for (int c = 0; c <= r; ++c) {
                    const int pc = c / 3, ac = c % 3;
                    normal[r * (r + 1) / 2 + c] += powers[pr] * powers[pc] * packedAt(w, ar, ac);
                }
            }
        }
        if (!invertPacked(normal, unknowns)) return false;
        // Time is counted from the event, so the polynomial's value there is its constant term and
        // only the first three unknowns are computed.
        for (int k = 0; k < 3; ++k) {
            double s = 0;
            for (int c = 0; c < unknowns; ++c) s += packedAt(normal, k, c) * rhs[c];
            position[k] = ref.position[k] + s;
        }
    }
    // No failure can occur from here on, so a false return leaves the event untouched.
    event->value16 = static_cast<std::int16_t>(a);
    event->value18 = static_cast<std::int16_t>(degree - 1);
    std::memcpy(event->values, position, sizeof position);
    // The rms, precision and covariance are those of the nearest epoch, not figures derived from
    // the fit.
    const SsfKinematicEpoch& near = used[nearest]->record;
    const double rms = near.rms, precision = near.precision;
    std::memcpy(&event->values[3], &rms, sizeof rms);
    std::memcpy(&event->values[4], &precision, sizeof precision);
    std::memcpy(event->covariance, near.covariance, sizeof event->covariance);
    // Picks the epoch with the lowest kind below 9, the first one on a tie; kinds 12, 4, 2, 2
    // select the third. When no kind is below 9 the first epoch stays selected.
    std::size_t best = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        const auto kind = static_cast<std::int8_t>(used[i]->record.kind);
        if (kind < 9 && (static_cast<std::int8_t>(used[best]->record.kind) >= 9 ||
                         kind < static_cast<std::int8_t>(used[best]->record.kind)))
            best = i;
    }
    const SsfKinematicEpoch& b = used[best]->record;
    event->codes[0] = b.kind;
    event->codes[1] = b.code;
    event->codes[2] = b.quality;
    event->value89 = b.value85;
    if (event->version > 1) {
        // The last epoch strictly before the event; an event at the first epoch used has none and
        // keeps its value87.
        long before = -1;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (weekDiff(used[i]->seconds, te) < 0) before = static_cast<long>(i);
        if (before >= 0 && static_cast<std::size_t>(before) + 1 < used.size()) {
            const Epoch& eb = *used[static_cast<std::size_t>(before)];
            const Epoch& ea = *used[static_cast<std::size_t>(before) + 1];
            const int qb = eb.record.value83, qa = ea.record.value83;
            // The values are taken as cyclic with period 1000 and the shorter way round is
            // interpolated: from 990 to 10 the difference -980 becomes 20, and a quarter of the
            // way along 995 is stored.
            int d = qa - qb;
            while (d > 500) d -= 1000;
            while (d < -500) d += 1000;
            const double step = d * weekDiff(te, eb.seconds) / weekDiff(ea.seconds, eb.seconds);
            event->value87 = static_cast<std::int16_t>(qb + std::lround(step));
        }
    }
    return true;
}

}  // namespace interpol_impl

int interpol_events(const char* path, int degree, int points, int missing)
{
    using namespace interpol_impl;
    if (!path) return trace_error(kModule, __LINE__), -1;
    std::FILE* f = std::fopen(path, "r+b");
    if (!f) return trace_error(kModule, __LINE__), -1;
    std::vector<Epoch> epochs;
    std::vector<Event> events;
    bool wanted = false;
    float interval = 0;
    unsigned char image[1024];
    for (;;) {
        // Taken before the read, so it is the offset of the record's start.
        const long at = std::ftell(f);
        std::int16_t type = 0, length = 0;
        if (ssf_read_record(f, image, sizeof image, &type, &length) != 0) {
            if (std::feof(f)) break;
            std::fclose(f);
            return trace_error(kModule, __LINE__), -1;
        }
        int rc = 0;
        // The first point solution with a nonzero event count switches interpolation on and
        // supplies the epoch interval; later ones are not decoded.
        if (type == SSF_POINT_SOLUTION && !wanted) {
            SsfPointSolution head{};
            rc = ssf_record_in(type, image, length, &head, sizeof head);
            if (rc == 0 && head.eventCount != 0) {
                wanted = true;
                interval = head.interval;
            }
        } else if (type == kEpochType) {
            Epoch e{};
            rc = ssf_record_in(type, image, length, &e.record, sizeof e.record);
            std::memcpy(e.position, e.record.delta, sizeof e.position);
            e.seconds = e.record.seconds;
            epochs.push_back(e);
        } else if (type == SSF_EVENT_EPOCH) {
            Event e{at, length, {}};
            rc = ssf_record_in(type, image, length, &e.record, sizeof e.record);
            events.push_back(e);
        }
        if (rc != 0) {
            std::fclose(f);
            return trace_error(kModule, __LINE__), -1;
        }
    }
    if (!wanted) {
        std::fclose(f);
        return 0;
    }
    if (events.empty()) {
        std::fclose(f);
        return trace_error(kModule, __LINE__), -1;
    }
    // With a 1 s interval and 2 missing epochs allowed, neighbours may be 3.01 s apart; the 0.01
    // absorbs rounding in the epoch times.
    const double maxGap = interval * (missing + 1) + 0.01;
    std::size_t from = 0;
    for (Event& ev : events) {
        SsfEventEpoch out = ev.record;
        const auto used = gather(epochs, &from, ev.record.seconds, points, maxGap);
        if (used.size() < 2) {
            // Without enough epochs the results are cleared, so values of an earlier run do not
            // survive; only the identifying fields and the time are kept.
            out = SsfEventEpoch{};
            out.version = ev.record.version;
            out.mark2 = ev.record.mark2;
            out.mark4 = ev.record.mark4;
            out.seconds = ev.record.seconds;
            out.mark91 = ev.record.mark91;
        } else if (!fit(used, degree, &out)) {
            // A failed fit is traced but does not end the run: the record goes back with its old
            // contents.
            trace_error(kModule, __LINE__);
            out = ev.record;
        }
        int length = 0;
        // The seek finds the event's old place and is also what C requires between reading and
        // writing one update stream. A failure here leaves the events before this one already
        // rewritten.
        if (ssf_record_out(SSF_EVENT_EPOCH, &out, sizeof out, image, sizeof image, &length) != 0 ||
            std::fseek(f, ev.at, SEEK_SET) != 0 ||
            ssf_write_record(f, image, SSF_EVENT_EPOCH, static_cast<std::int16_t>(length)) != 0) {
            std::fclose(f);
            return trace_error(kModule, __LINE__), -1;
        }
    }
    std::fclose(f);
    return 0;
}
