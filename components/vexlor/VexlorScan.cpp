// The walk over a receiver data file and the prescan built on it.
#include "components/vexlor/VexlorScan.h"

#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephio.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace vexlor {

// Reads at most width characters, so a field that fills its whole width needs no terminating zero.
// Spaces and tabs are trimmed at both ends but kept inside, and a blank field gives an empty
// string: "  AB 1 " becomes "AB 1".
std::string fieldText(const char* field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n]) ++n;
    std::string s(field, n);
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Keeps week and lastSeconds running from epoch to epoch, so calls must follow file order. A
// negative lastSeconds means no epoch has come before. The week advances only when time falls back
// by more than half a week (302400 s): 604799 followed by 0 starts a new week, while 100 followed
// by 99 stays in the same one. A refused time leaves all three references untouched.
bool epochTime(double timeOfWeekMs, int& week, double& lastSeconds, double& seconds)
{
    // NaN would pass both range comparisons, so the finite test is needed as well.
    if (!std::isfinite(timeOfWeekMs) || timeOfWeekMs < 0.0 || timeOfWeekMs >= 604800.0e3) return false;
    seconds = timeOfWeekMs / 1000.0;
    if (lastSeconds >= 0.0 && seconds < lastSeconds - 302400.0) ++week;
    lastSeconds = seconds;
    return true;
}

namespace {

// The walk's stream buffer: the kernel's copies land in the core's cache, one read in 16 of the default.
constexpr std::size_t kStreamBytes = std::size_t(1) << 16;

// A little-endian double at `offset` of a body; zero when the body does not hold all of it (as
// the record decoder reads it).
double bodyReal(const std::uint8_t* body, std::int16_t length, int offset)
{
    if (!body || offset + 8 > length) return 0.0;
    std::uint64_t bits = 0;
    // Starts at the highest byte and shifts it up, which gives the same value whatever the byte
    // order of the machine.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | body[offset + i];
    return std::bit_cast<double>(bits);
}

}  // namespace

// Reads only what the body holds: a missing header value becomes zero, and the first block that is
// cut short ends the list. The count is that of the blocks kept, which can be less than the number
// announced.
void decodeEpoch(const std::uint8_t* body, std::int16_t length, tEpoch& epoch)
{
    const int size = body && length > 0 ? length : 0;
    const auto has = [size](int offset, int bytes) { return offset + bytes <= size; };
    const auto real = [body](int offset) {
        // The blocks start at odd offset 17 and the reals are therefore unaligned, so the bytes
        // are copied rather than read through a double pointer.
        if constexpr (std::endian::native == std::endian::little) {
            double v;
            std::memcpy(&v, body + offset, sizeof v);
            return v;
        } else {
            std::uint64_t bits = 0;
            for (int i = 7; i >= 0; --i) bits = bits << 8 | body[offset + i];
            return std::bit_cast<double>(bits);
        }
    };
    epoch.timeOfWeekMs = has(0, 8) ? real(0) : 0.0;
    epoch.clockOffsetMs = has(8, 8) ? real(8) : 0.0;
    const int announced = has(16, 1) ? std::min<int>(body[16], EPH_MAX_SV_BLOCKS) : 0;
    int kept = 0;
    int offset = 17;
    for (int i = 0; i < announced; ++i) {
        // The block's length depends on its flag bytes, so these four bytes must be present before
        // the length can be worked out.
        if (!has(offset, 4)) break;
        const std::uint8_t flagsA = body[offset + 1];
        const std::uint8_t flagsB = body[offset + 2];
        const std::uint8_t flagsC = body[offset + 3];
        const bool dual = flagsA & 0x01;
        // A block takes 48 bytes, or 72 with the second frequency, and 8 more when both flag bits
        // are set. A dual block with the extra 8 is 80 bytes long, so if it comes first the next
        // one starts at 17 + 80 = 97.
        const int total = (dual ? 72 : 48) + ((flagsC & 0x01) && (flagsB & 0x20) ? 8 : 0);
        if (!has(offset, total)) break;
        const std::uint8_t sv = body[offset];
        // A block numbered outside 1 to 32 is dropped, but the offset below still moves past it so
        // that the following blocks stay in step.
        if (sv != 0 && sv <= 32) {
            tEpochBlock& b = epoch.blocks[kept++];
            b.sv = sv;
            b.flagsA = flagsA;
            b.code = real(offset + 16);
            b.l1Phase = real(offset + 24);
            b.l2Phase = dual ? real(offset + 56) : 0.0;
            b.l2CodeDifference = dual ? real(offset + 64) : 0.0;
        }
        offset += total;
    }
    epoch.count = kept;
}

// Hands each decoded record to sink in file order until a callback answers false. With
// tEpochForm::values the type 17 records go to epochSink instead, and are passed over when it is
// empty. The counters are added to, not reset, so the caller clears them first.
tWalkResult walkRecords(const std::string& path, tScan& counters, const tRecordSink& sink,
                        const tWalkProgress& progress, tEpochForm epochs, const tEpochSink& epochSink)
{
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return tWalkResult::cannotOpen;
    const long size = static_cast<long>(st.st_size);
    EphioTable table;
    const int slot = table.open(path.c_str(), "r");
    if (slot < 0) return tWalkResult::cannotOpen;
    // The walk reads the whole file in order: in large reads rather than the stream's default.
    table.setStreamBuffer(slot, kStreamBytes);
    EphioRecord record;
    tEpoch epoch;
    std::int16_t type = 0, subtype = 0;
    long expected = 0;           // where the next record should begin
    long nextReport = 0;
    tWalkResult result = tWalkResult::done;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0;
         code = table.nextHeader(slot, &type, &subtype)) {
        const long at = table.headerPosition(slot);
        // Bytes between the end of one record and the next header belong to no record: an end at
        // 1000 and a header at 1012 add 12 damaged bytes.
        if (at > expected) counters.damagedBytes += at - expected;
        int read = 0;
        bool isEpoch = false;
        if (epochs == tEpochForm::values && type == 17) {
            const std::uint8_t* body = nullptr;
            std::int16_t length = 0;
            read = table.readBody(slot, &body, &length);
            if (read == 0) decodeEpoch(body, length, epoch);
            isEpoch = true;
        } else if (epochs == tEpochForm::timesOnly && type == 17) {
            // The epoch's decoder takes any body; only the times at its start are wanted here.
            const std::uint8_t* body = nullptr;
            std::int16_t length = 0;
            read = table.readBody(slot, &body, &length);
            if (read == 0) {
                record.r17.timeOfWeekMs = bodyReal(body, length, 0);
                record.r17.clockOffsetMs = bodyReal(body, length, 8);
                // The record is reused for the whole walk, so the count is cleared to keep the
                // sink from taking old blocks for this epoch's.
                record.r17.count = 0;
            }
        } else {
            read = table.readRecord(slot, &record);
        }
        expected = table.position(slot);
        if (read == EPHIO_READ_FAILURE) {
            counters.cut = true;
            // Moving the expected position to the end keeps the remainder from being counted as
            // damaged bytes on top of the cut mark.
            expected = size;
            break;
        }
        if (read != 0) {
            // A record type without a decoder is merely skipped; other failures count as bad
            // records.
            if (read != EPHIO_NO_CODEC) ++counters.badRecords;
            continue;
        }
        if (isEpoch ? (epochSink && !epochSink(epoch)) : !sink(type, subtype, record)) {
            result = tWalkResult::stopped;
            break;
        }
        if (progress && expected >= nextReport) {
            // Reports come about every 2 percent: a file of 1,000,000 bytes waits at least 20,001
            // bytes between them. The added 1 keeps the step above zero for files under 50 bytes.
            nextReport = expected + size / 50 + 1;
            if (!progress(size > 0 ? static_cast<int>(100.0 * expected / size) : 100)) {
                result = tWalkResult::stopped;
                break;
            }
        }
    }
    // Bytes behind the last record count as damaged only when the walk ran to its end; after a
    // stop they are simply unread.
    if (result == tWalkResult::done && expected < size) counters.damagedBytes += size - expected;
    table.close(slot);
    return result;
}

namespace {

// Text that cannot be read gives 0.0, the same as a recorded height of zero.
double noteHeight(const char* text)
{
    double value = 0.0;
    if (dcconv_read_real(text, static_cast<int>(std::strlen(text)), &value) != 0) return 0.0;
    return value;
}

}  // namespace

// Starts from an empty scan, which also serves as the walk's counters. When the walk is stopped,
// the scan keeps what was gathered up to that point and the result tells the caller so.
tWalkResult scanFile(const std::string& path, tScan& scan, const tWalkProgress& progress)
{
    scan = tScan();
    scan.path = path;
    int week = -1;
    bool weekKnown = false;
    double last = -1.0;
    // Kept apart from last because epochTime overwrites last before the spacing to the preceding
    // epoch is taken.
    double previous = -1.0;
    std::map<long, int> spacings;
    // Opens an unnamed occupation when an antenna note or an epoch arrives before any station
    // note.
    const auto current = [&]() -> tOccupation& {
        if (scan.occupations.empty()) scan.occupations.emplace_back();
        return scan.occupations.back();
    };
    const tWalkResult result = walkRecords(path, scan, [&](int type, int subtype, const EphioRecord& r) {
        switch (type) {
        case 5:
            if (subtype == 0 && !scan.haveReference) {
                scan.haveReference = true;
                scan.reference = r.r5Reference;
            } else if (subtype == 2 && !scan.haveReceiver) {
                scan.haveReceiver = true;
                scan.receiver = r.r5Receiver;
            }
            break;
        case 16: {
            DcNote note{};
            if (dcconv_parse_note(r.bytes, 16, subtype, &note) != 0) break;
            if (note.kind == DC_STATION) {
                std::string name = fieldText(note.data.station.name, sizeof note.data.station.name);
                if (name.empty()) name = fieldText(note.data.station.code, sizeof note.data.station.code);
                // No epoch has come since the last occupation began, so a second station note
                // renames it instead of leaving an empty one behind.
                if (!scan.occupations.empty() && scan.occupations.back().firstEpoch == scan.epochs) {
                    scan.occupations.back().name = name;
                } else {
                    tOccupation o;
                    o.name = name;
                    o.firstEpoch = scan.epochs;
                    if (!scan.occupations.empty()) {   // the antenna stays set up as it was
                        o.antennaCode = scan.occupations.back().antennaCode;
                        o.antennaSerial = scan.occupations.back().antennaSerial;
                        o.measured = scan.occupations.back().measured;
                    }
                    scan.occupations.push_back(o);
                }
            } else if (note.kind == DC_SETANT) {
                // The note applies to the whole open occupation, including epochs already counted
                // in it.
                tOccupation& o = current();
                o.measured = noteHeight(note.data.setant.height);
                o.antennaCode = fieldText(note.data.setant.typeCode, sizeof note.data.setant.typeCode);
                o.antennaSerial = fieldText(note.data.setant.text, sizeof note.data.setant.text);
            }
            break;
        }
        case 17: {
            // The first epoch settles the starting week: an earlier type 19 record's, else that of
            // the first ephemeris read so far, else 0. From then on only epochTime advances it.
            if (!weekKnown) {
                week = scan.ephemerides.empty() ? 0 : scan.ephemerides.front().week;
                weekKnown = true;
            }
            double seconds = 0.0;
            if (!epochTime(r.r17.timeOfWeekMs, week, last, seconds)) {
                ++scan.skippedEpochs;
                break;
            }
            if (scan.epochs == 0) {
                scan.firstWeek = week;
                scan.firstSeconds = seconds;
            }
            // Spacings are counted in whole milliseconds, so 30 s is key 30000. Steps back, as at
            // a week's turn, are left out, and collecting ends once 50 different spacings are
            // known.
            if (previous >= 0.0 && spacings.size() < 50) {
                const long d = std::lround((seconds - previous) * 1000.0);
                if (d > 0) ++spacings[d];
            }
            previous = seconds;
            if (scan.occupations.empty()) current();
            ++scan.occupations.back().epochs;
            ++scan.epochs;
            break;
        }
        case 19:
            if (subtype == 5 && !weekKnown) {
                week = r.r19Time.week;
                weekKnown = true;
            }
            break;
        case 21:
            if (r.r21.sv >= 1 && r.r21.sv <= 32) scan.ephemerides.push_back(r.r21);
            break;
        case 1: {
            const EphRec1& u = r.r1;
            // Only a type 1 record of exactly this shape is taken, and only the first: once either
            // part is stored, later ones are ignored. In byte77, bit 1 announces the UTC values
            // and bit 2 the leap seconds, so 3 brings both.
            bool ours = !scan.haveUtc && !scan.haveLeapSeconds && u.byte76 == 0 && u.byte77 >= 1 && u.byte77 <= 3;
            for (int k = 4; k < 9; ++k) ours = ours && u.values[k] == 0.0;
            // The limit also keeps the later casts to long within range.
            const auto whole = [](double v, double limit) { return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= limit; };
            ours = ours && std::isfinite(u.values[0]) && std::isfinite(u.values[1]) && whole(u.values[2], 999999) &&
                   u.values[2] >= 0 && whole(u.values[3], 999) && u.longValue >= 0 && u.longValue <= 604800;
            if (!ours) break;
            if (u.byte77 & 1) {
                scan.haveUtc = true;
                scan.utcA0 = u.values[0];
                scan.utcA1 = u.values[1];
                scan.utcW = static_cast<long>(u.values[2]);
                scan.utcT = u.longValue;
            }
            if (u.byte77 & 2) {
                scan.haveLeapSeconds = true;
                scan.leapSeconds = static_cast<long>(u.values[3]);
            }
            break;
        }
        case 0:
            if (!scan.haveIonosphere) {
                scan.haveIonosphere = true;
                for (int k = 0; k < 4; ++k) {
                    scan.ionosphereAlpha[k] = r.r0.values[k];
                    scan.ionosphereBeta[k] = r.r0.values[4 + k];
                }
            }
            break;
        default:
            break;
        }
        return true;
    }, progress, tEpochForm::timesOnly);
    // Occupations without epochs (notes behind the last epoch) carry nothing.
    std::vector<tOccupation> kept;
    for (auto& o : scan.occupations)
        if (o.epochs > 0) kept.push_back(o);
    scan.occupations = kept;
    // The reference record's height fills in only for the first occupation, and only when no
    // antenna note gave it a height or a type code.
    if (scan.haveReference)
        for (auto& o : scan.occupations)
            if (o.measured == 0.0 && &o == &scan.occupations.front() && o.antennaCode.empty())
                o.measured = scan.reference.antennaHeight;
    // The most frequent spacing becomes the interval. The map runs upwards and only a higher count
    // replaces the best, so a tie goes to the shorter one: 1000 and 30000 seen five times each
    // give 1.0 s.
    int best = 0;
    for (const auto& [d, n] : spacings)
        if (n > best) {
            best = n;
            scan.interval = d / 1000.0;
        }
    return result;
}

}  // namespace vexlor
