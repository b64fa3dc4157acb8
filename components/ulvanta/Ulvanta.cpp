/*
 * Turns a receiver's raw data file into a group with one survey, and answers later questions about
 * that survey. The Cdgroupobj constructor walks the records once and passes them to a Reader:
 * notes drive a DcSegmenter, epochs extend the current segment and the satellites' tracking spans,
 * and each segment break turns what was gathered into an occupation. After the walk the last
 * segment is closed, spans and ephemerides are hung on satellites, and the summary is filled.
 * Record order matters, since the week count and the antenna notes carry forward. GetAlmanac and
 * GetEpochs open the file again by its stored path.
 */
#include "components/ulvanta/Ulvanta.h"

#include "baseline-engine/observations/datutils.h"
#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/observations/ephio.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <tuple>

namespace ulvanta_impl {

// The value of pi the GPS interface specification fixes for converting broadcast angles.
// Conversions to degrees divide by M_PI instead.
constexpr double kPi = 3.1415926535898;
// A time of week that drops by more than this is taken as the start of a new week; a smaller drop
// is taken as records out of order.
constexpr double kHalfWeekMs = 302400000.0;

// A 16-bit value of a real read from a file: 0 for one that is not a number or lies outside.
std::int16_t toShort(double v) { return v >= -32768.0 && v <= 32767.0 ? static_cast<std::int16_t>(v) : 0; }

// Copies at most size - 1 bytes and a terminator, never cutting a UTF-8 character in two.
void copyText(char* out, std::size_t size, const char* text, std::size_t length)
{
    // The size must be at least 1, since size - 1 would wrap at 0. When the text is cut, the loop
    // steps back over UTF-8 continuation bytes: "abcé" into 5 bytes would end inside the é, so it
    // becomes "abc". When the text fits, text[n] is not looked at, as it may lie past the end.
    std::size_t n = std::min(size - 1, length);
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void copyText(char* out, std::size_t size, const std::string& text) { copyText(out, size, text.data(), text.size()); }

// The companion of the path with the extension (without dot) in any letter case; empty when none.
std::string companion(const std::string& path, const char* extension)
{
    namespace fs = std::filesystem;
    // The error-code forms are used so that a missing or unreadable folder gives an empty answer
    // and not an exception.
    std::error_code ec;
    const fs::path p(path);
    fs::path folder = p.parent_path();
    // "." serves the search alone. For a path without a folder the result is returned without one
    // too, so it stays relative just like the path given.
    if (folder.empty()) folder = ".";
    const std::string stem = p.stem().string();
    std::string wanted = stem + "." + extension;
    const fs::path exact = folder / wanted;
    // The exact spelling is tried first, which spares reading the folder and settles which file
    // wins when several differ in letter case.
    if (fs::is_regular_file(exact, ec)) return p.parent_path().empty() ? wanted : exact.string();
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // From here names are compared in lower case, and the first match in the folder's own order is
    // taken. That order is not defined, so among several such spellings any may be chosen.
    const std::string key = lower(wanted);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == key && it->is_regular_file(ec))
            return p.parent_path().empty() ? it->path().filename().string() : it->path().string();
    }
    return std::string();
}

// Geodetic latitude and longitude (degrees) and height of an earth-centred WGS-84 position.
void geodetic(double x, double y, double z, double& lat, double& lon, double& h)
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    lon = std::atan2(y, x);
    const double p = std::hypot(x, y);
    // Starting value for height 0; each of the ten rounds below refines height and latitude from
    // one another. The number of rounds is fixed, so there is no convergence test.
    double phi = std::atan2(z, p * (1 - e2));
    h = 0;
    for (int k = 0; k < 10; ++k) {
        const double s = std::sin(phi);
        // The radius of curvature in the prime vertical at the present latitude.
        const double n = a / std::sqrt(1 - e2 * s * s);
        h = p / std::cos(phi) - n;
        phi = std::atan2(z, p * (1 - e2 * n / (n + h)));
    }
    lat = phi * 180.0 / M_PI;
    lon = lon * 180.0 / M_PI;
}

// The flag, not the null values, says whether a position was read.
struct Position {
    bool set = false;
    double lat = kUlvantaNull, lon = kUlvantaNull, height = kUlvantaNull;
};

// A type or method of -1 means unknown. fromNote decides in addOccupation whether these values are
// used or the reference record's height.
struct Antenna {
    double height = kUlvantaNull;
    int type = -1;
    int method = -1;
    bool fromNote = false;
};

// What is gathered for the segment under way.
struct Segment {
    // A null first marks a segment without an epoch, for which closeSegment makes no occupation.
    double first = kUlvantaNull, last = kUlvantaNull;
    std::string name, note;
    // Stands in for the name when a moving segment has none of its own.
    std::string movingName;
    // Kept apart because they rank differently: a loaded position goes before a navigated one,
    // whichever came later in the file.
    Position loaded, navigated;
    Antenna antenna;
};

// One unbroken run of epochs in which a satellite was tracked. A single missed epoch starts a new
// span.
struct Span {
    std::int16_t startWeek = 0, stopWeek = 0;
    double startSeconds = 0, stopSeconds = 0;
    int epochs = 0, lossOfLock = 0;
    bool dual = false, l1 = false, l2 = false;
    // The epoch before the first has index -1, so -2 cannot pass for the predecessor of any epoch.
    long lastEpoch = -2;
};

// The state carried from record to record. Part belongs to the segment under way and is reset with
// it; the antenna notes, the reference data, the week and the spans last for the whole file.
struct Reader {
    explicit Reader(Cdsurvobj& s) : survey(s) {}

    // Held by reference, so the survey must outlive the reader.
    Cdsurvobj& survey;
    DcSegmenter segmenter;
    Segment current;
    Antenna antenna;          // the antenna notes in force
    std::string referenceName, referenceCode;
    Position reference;
    double referenceAntenna = kUlvantaNull;
    int receiverCode = 0;
    int week = 0;
    bool weekKnown = false;
    // Negative until an epoch has been read, which keeps the first one from being taken for a week
    // change.
    double lastTowMs = -1;
    long epoch = -1;
    double lastTime = kUlvantaNull;
    // How often each interval between epochs occurs, to the millisecond.
    std::map<long long, long> intervals;
    bool dual = false, l2Code = false, kinematic = false;
    std::map<int, std::vector<Span>> spans;
    std::vector<ephinfo_t> fileEphemerides;
    // Runs parallel to fileEphemerides: entry k names the satellite of ephemeris k, so the two
    // must be appended together.
    std::vector<int> fileEphemerisSv;

    // Dates a time of week with the week reached so far, so records must be handled in file order.
    double timeOfMs(double towMs) const { return UlvantaTime(week, towMs / 1000.0); }

    // The interval the receiver logged at: the most frequent one between its epochs (the shorter
    // of two as frequent). A receiver that steers its clock in millisecond steps logs a few
    // intervals a millisecond short; gaps log longer ones. 0 for fewer than two epochs.
    double loggingInterval() const
    {
        // The map is sorted by interval and a later entry must be strictly more frequent to win.
        // With 30000 ms counted 117 times and 29999 ms twice, the answer is 30.0 s.
        long long best = 0;
        long count = 0;
        for (const auto& [step, n] : intervals)
            if (n > count) {
                best = step;
                count = n;
            }
        return static_cast<double>(best) / 1000.0;
    }

    // Ends the segment under way. The occupation has to be made before the reset, which drops
    // name, note and positions; the antenna notes in force are then put into the new segment.
    void closeSegment(int closingKind)
    {
        if (current.first != kUlvantaNull) addOccupation(closingKind);
        const Antenna keep = antenna;
        current = Segment();
        current.antenna = keep;
    }

    // Builds one occupation from the segment gathered and hands it to the survey. Called through
    // closeSegment, which makes sure at least one epoch is there to give the times.
    void addOccupation(int closingKind)
    {
        auto occ = std::make_unique<Cdoccobj>();
        a_segment_t& seg = occ->segment_;
        seg.start = seg.editStart = current.first;
        seg.stop = seg.editStop = current.last;
        seg.segmentType = UlvantaSegmentType(closingKind);
        occ->obs_ = a_pointobs_t{0, current.first, 1, 1};
        // Kinds 3 and 5 count as moving. They take their name from the moving name; the other
        // kinds fall back on the reference record's name.
        const bool moving = closingKind == 3 || closingKind == 5;
        std::string name = current.name;
        if (name.empty() && moving) name = current.movingName;
        if (name.empty() && !moving) name = referenceName;
        // A moving segment without a name gets no station at all, while a stationary one needs
        // just the reference code. Readers of occupations must therefore expect a null station.
        if (!name.empty() || (!moving && !referenceCode.empty())) {
            auto station = std::make_unique<Cdstatobj>();
            a_point_t& p = station->point_;
            copyText(p.shortName, sizeof p.shortName, referenceCode);
            copyText(p.name, sizeof p.name, name);
            copyText(p.note, sizeof p.note, current.note);
            const Position* position = nullptr;
            // A position keyed in ranks first, then one navigated during the segment, then the
            // reference record's. With none of them the coordinates are null, which validation
            // reports later.
            if (current.loaded.set) {
                position = &current.loaded;
                station->positionSource_ = kUlvantaKeyedIn;
                p.quality = 200;
            } else if (current.navigated.set) {
                position = &current.navigated;
                p.quality = kUlvantaNavigated;
            } else if (reference.set) {
                position = &reference;
                p.quality = kUlvantaNavigated;
            }
            p.latitude = position ? position->lat : kUlvantaNull;
            p.longitude = position ? position->lon : kUlvantaNull;
            p.height = position ? position->height : kUlvantaNull;
            occ->station_ = std::move(station);
        }
        a_antsetup_t& setup = occ->antenna_.setup_;
        setup.start = current.first;
        setup.stop = current.last;
        const Antenna& a = current.antenna;
        // Without an antenna note the height comes from the reference record, which may still be
        // null, and type and method are unknown.
        if (a.fromNote) {
            setup.antennaHeight = a.height;
            setup.antennaType = a.type;
            setup.method = a.method;
        } else {
            setup.antennaHeight = referenceAntenna;
            setup.antennaType = -1;
            setup.method = -1;
        }
        occ->antenna_.method_.method = setup.method;
        survey.occupations.push_back(std::move(occ));
    }

    // Passes the event to the segmenter, which decides whether it ends the current segment and
    // with what kind. The break is handled before the caller goes on, so later notes belong to the
    // new segment.
    void segmentEvent(int event, char endingCode)
    {
        int breakFlag = 0, closing = 0;
        dcconv_segment_event(&segmenter, event, endingCode, &breakFlag, nullptr, &closing, nullptr, nullptr);
        if (breakFlag) closeSegment(closing);
    }

    // Sorts a parsed note by its kind: events go to the segmenter, names and positions to the
    // current segment, antenna data to both the segment and the notes in force. Notes that do not
    // parse, and those of subtype 7, are dropped.
    void note(const EphioRecord& rec, int subtype)
    {
        DcNote n{};
        if (dcconv_parse_note(rec.r16.bytes, 16, subtype, &n) != 0 || subtype == 7) return;
        const DcNote::Data& d = n.data;
        switch (n.kind) {
        case DC_STATIC: segmentEvent(DC_EVENT_STATIC, ' '); break;
        // Any of the roving, forced or continuous events makes the whole survey kinematic, even if
        // the event ends no segment.
        case DC_ROVING: kinematic = true; segmentEvent(DC_EVENT_ROVING, ' '); break;
        case DC_FORCEROV: kinematic = true; segmentEvent(DC_EVENT_FORCEROV, ' '); break;
        case DC_CONTIN: kinematic = true; segmentEvent(DC_EVENT_CONTIN, ' '); break;
        case DC_ENDCONTIN: segmentEvent(DC_EVENT_ENDCONTIN, ' '); break;
        case DC_STARTOBS: segmentEvent(DC_EVENT_STARTOBS, ' '); break;
        case DC_ENDOBS: segmentEvent(DC_EVENT_ENDOBS, d.endobs.endingCode); break;
        case DC_STATION:
            // A later station or point note in the same segment replaces both name and text.
            current.name = d.station.name;
            current.note = d.station.text;
            break;
        case DC_POINT:
            current.name = d.point.name;
            current.note = d.point.text;
            break;
        case DC_CONTINFO: current.movingName = d.continfo.name; break;
        case DC_LOADSTN:
            // Taken as they come, without conversion; being set, they outrank positions found by
            // the receiver.
            current.loaded.set = true;
            current.loaded.lat = d.loadstn.values[0];
            current.loaded.lon = d.loadstn.values[1];
            current.loaded.height = d.loadstn.values[2];
            break;
        case DC_SETANT: {
            double h = 0;
            dcconv_read_real(d.setant.height, static_cast<int>(std::strlen(d.setant.height)), &h);
            antenna.height = h;
            // An empty code is not looked up. An unknown one is stored as -1, like an absent one.
            const int type = d.setant.typeCode[0] ? TaldrunTypeOfCode(d.setant.typeCode) : -1;
            antenna.type = type >= 0 ? type : -1;
            antenna.fromNote = true;
            // Written to the running segment as well as to the notes in force, so the note counts
            // for the segment it appears in and for those after it.
            current.antenna = antenna;
            break;
        }
        case DC_AUTOANT: {
            antenna.height = d.autoant.real;
            // Letters in either case choose the method: V or ? gives 0, S gives 1, R gives 2.
            // Anything else leaves it unknown. The antenna type from an earlier note is kept.
            switch (d.autoant.flag) {
            case 'V':
            case 'v':
            case '?': antenna.method = 0; break;
            case 'S':
            case 's': antenna.method = 1; break;
            case 'R':
            case 'r': antenna.method = 2; break;
            default: antenna.method = -1; break;
            }
            antenna.fromNote = true;
            current.antenna = antenna;
            break;
        }
        case DC_COLLINFO:
            // The first collector note wins; later ones are ignored.
            if (!survey.hasDataCollector_) {
                survey.hasDataCollector_ = true;
                a_rxc_t& dc = survey.dataCollector_;
                copyText(dc.text1, sizeof dc.text1, d.collinfo.text1);
                copyText(dc.text2, sizeof dc.text2, d.collinfo.text2);
                copyText(dc.text3, sizeof dc.text3, d.collinfo.text3);
            }
            break;
        default: break;
        }
    }

    // Dates the epoch, stretches the current segment to it and extends the span of each satellite
    // it holds.
    void epochRecord(const EphRec17& r)
    {
        const double tow = r.timeOfWeekMs;
        // A time outside the week is a damaged record.
        if (!(tow >= 0 && tow < kUlvantaWeek * 1000.0)) return;
        // From 604770 s to 0 s the drop exceeds half a week and the week advances. A step back of
        // a few seconds leaves the week alone.
        if (lastTowMs >= 0 && tow < lastTowMs - kHalfWeekMs) ++week;
        lastTowMs = tow;
        const double t = timeOfMs(tow);
        // Counted after the damage check, so a dropped record does not itself break the
        // satellites' spans.
        ++epoch;
        if (lastTime != kUlvantaNull) {
            const long long step = std::llround((t - lastTime) * 1000.0);
            // Repeated times, steps backwards and steps of up to 2 ms are not intervals and would
            // distort the count.
            if (step > 2) ++intervals[step];
        }
        lastTime = t;
        if (current.first == kUlvantaNull) current.first = t;
        current.last = t;
        // The count comes from the file, so it is held to the size of the block array.
        const int count = std::min<int>(r.count, EPH_MAX_SV_BLOCKS);
        for (int k = 0; k < count; ++k) {
            const EphSvBlock& b = r.blocks[k];
            if (b.sv == 0) continue;
            std::vector<Span>& list = spans[b.sv];
            // A satellite seen at epochs 4, 5 and 7 gets two spans, because at epoch 7 its last
            // one ended at 5 and not 6.
            if (list.empty() || list.back().lastEpoch != epoch - 1) {
                Span s;
                s.startWeek = static_cast<std::int16_t>(week);
                s.startSeconds = tow / 1000.0;
                list.push_back(s);
            }
            Span& s = list.back();
            s.stopWeek = static_cast<std::int16_t>(week);
            s.stopSeconds = tow / 1000.0;
            s.lastEpoch = epoch;
            ++s.epochs;
            if (b.flagsA & 0x02) ++s.lossOfLock;
            // Sets the flag for this span and for the survey as a whole; the L2 flag below does
            // the same.
            if (b.flagsA & 0x01) s.dual = dual = true;
            if (b.flagsA & 0x10) s.l1 = true;
            if (b.flagsA & 0x20) s.l2 = l2Code = true;
        }
    }

    // Keeps an ephemeris found in the raw file. Angles go from semicircles to radians and the root
    // of the semi-major axis is squared.
    void broadcast(const BroadcastEphemeris& e)
    {
        ephinfo_t x{};
        x.week = e.week;
        x.toe = e.toe;
        x.toc = e.toc;
        x.iode = e.iode;
        x.iodc = e.iodc;
        // Six bits starting at bit 4: a status of 0x80 gives health 8. Zero is healthy and sets
        // flag1.
        x.health = static_cast<std::int16_t>((e.status >> 4) & 0x3F);
        x.flag1 = x.health == 0;
        x.flag2 = 0;
        // The order must stay the same as in fromValues, since both fill the same array.
        const double values[7] = {e.e, e.i0 * kPi, e.omega0 * kPi, e.sqrtA * e.sqrtA, e.omega * kPi, e.m0 * kPi, e.af0};
        std::copy(values, values + 7, x.values);
        fileEphemerides.push_back(x);
        fileEphemerisSv.push_back(e.sv);
    }

    // The 25 decoded values: week, tot, TGD, IODC, toc, af2, af1, af0, IODE, Crs, delta n, M0,
    // Cuc, e, Cus, sqrt A, toe, Cic, Omega0, Cis, i0, Crc, omega, Omega dot, IDOT (semicircles).
    static ephinfo_t fromValues(const double* v, int fromEphFile)
    {
        ephinfo_t x{};
        x.week = toShort(v[0]);
        x.toe = v[16];
        x.toc = v[4];
        x.iode = toShort(v[8]);
        x.iodc = toShort(v[3]);
        // The 25 values carry no health, so the satellite is taken as healthy.
        x.health = 0;
        x.flag1 = 1;
        // 1 when the values come from the companion ephemeris file, 0 when from a record of the
        // raw file.
        x.flag2 = fromEphFile;
        const double values[7] = {v[13], v[20] * kPi, v[18] * kPi, v[15] * v[15], v[22] * kPi, v[11] * kPi, v[7]};
        std::copy(values, values + 7, x.values);
        return x;
    }
};

}  // namespace ulvanta_impl

// Kinds outside 0 to 5 become 4, so the table is never read past its ends.
int UlvantaSegmentType(int closingKind)
{
    return closingKind >= 0 && closingKind <= 5 ? kUlvantaSegmentTypes[closingKind] : 4;
}

// Seconds on the GPS scale without leap seconds; the week is the full count and not one reduced
// modulo 1024.
double UlvantaTime(int week, double secondsOfWeek) { return kUlvantaGpsEpoch + week * kUlvantaWeek + secondsOfWeek; }

std::string Cdsurvobj::GetDataCollType(int) const
{
    // A collector record with an empty first text counts as none.
    return hasDataCollector_ && dataCollector_.text1[0] ? std::string(dataCollector_.text1)
                                                       : std::string(kUlvantaNoDataCollector);
}

// Joins the findings with "; " in a fixed order. An empty text means that no flag is set.
std::string Cdataobj::GetValidationString() const
{
    std::string text;
    const auto add = [&](const char* finding) {
        if (!text.empty()) text += "; ";
        text += finding;
    };
    if (validation_ & kUlvantaNoEpochs) add("holds no usable epoch");
    if (validation_ & kUlvantaReversedTimes) add("its stop lies before its start");
    if (validation_ & kUlvantaNoPosition) add("no position for its station");
    return text;
}

void Cdataobj::OnSelect(int)
{
    selected_ = 1;
    // An object outside a group has no one to notify.
    if (group_) group_->NotifySelectionChanged();
}

void Cdataobj::OnDeselect()
{
    selected_ = 0;
    if (group_) group_->NotifySelectionChanged();
}

std::string Cdsurvobj::GetReceiverType(int) const
{
    if (!hasReceiver_) return std::string();
    tMirfexReceiverRecord record{};
    if (MirfexReceiverOfType(static_cast<std::int16_t>(receiver_.type), &record) != 0) return std::string();
    // The name may fill its field without a terminator, so its length is bounded by the field.
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

std::string Cdsurvobj::GetDataFileName(short withoutFolder) const
{
    return withoutFolder ? std::filesystem::path(path_).filename().string() : path_;
}

std::string Cdsurvobj::GetDataName() const
{
    // Falls back on the path's last part while the summary has no name, as before a file is read.
    return cdb_.fileName[0] ? std::string(cdb_.fileName) : GetDataFileName(1);
}

// Checks the survey and its occupations and stores the flags on each. The result holds the
// survey's own flags alone; an occupation's finding must be read from that occupation.
int Cdsurvobj::CheckObjectValidation(int)
{
    int flags = kUlvantaValid;
    if (occupations.empty()) flags |= kUlvantaNoEpochs;
    if (cdb_.start != kUlvantaNull && cdb_.stop != kUlvantaNull && cdb_.stop < cdb_.start) flags |= kUlvantaReversedTimes;
    for (auto& o : occupations) {
        if (!o) continue;
        int f = kUlvantaValid;
        if (o->segment_.stop < o->segment_.start) f |= kUlvantaReversedTimes;
        // An occupation without a station raises no finding here. It takes a station whose
        // latitude is null.
        if (o->station_ && o->station_->point_.latitude == kUlvantaNull) f |= kUlvantaNoPosition;
        o->SetValidation(f);
    }
    validation_ = flags;
    return flags;
}

// Reads the whole file or throws a std::int16_t code, so callers must catch that type. No survey
// is added until the reading has finished.
Cdgroupobj::Cdgroupobj(const char* fileName) : fileName_(fileName ? fileName : "")
{
    using namespace ulvanta_impl;
    EphioTable table;
    const int slot = table.open(fileName_.c_str(), "rb");
    if (slot < 0) throw static_cast<std::int16_t>(kUlvantaCannotOpen);
    std::int16_t type = 0, subtype = 0;
    int code = table.firstHeader(slot, &type, &subtype);
    // A raw file shows its first valid header near the start. One that turns up beyond the window
    // is taken for chance and the file is refused.
    if (code != 0 || table.headerPosition(slot) >= kUlvantaHeaderWindow)
        throw static_cast<std::int16_t>(kUlvantaNotRawData);

    // Allocated without exceptions so that a shortage is reported by code. The reader depends on
    // the survey, hence the check before it is made.
    std::unique_ptr<Cdsurvobj> survey(new (std::nothrow) Cdsurvobj);
    std::unique_ptr<Reader> reader(survey ? new (std::nothrow) Reader(*survey) : nullptr);
    std::unique_ptr<EphioRecord> record(new (std::nothrow) EphioRecord);
    if (!survey || !reader || !record) throw static_cast<std::int16_t>(kUlvantaNoMemory);
    Reader& r = *reader;
    // Kept because the almanac and the epoch list are read from the file again on demand.
    survey->path_ = fileName_;

    GpsTime start{};
    // Supplies the week the epochs lack. Without a start time the count begins at week 0.
    if (datutils_start_time(table, fileName_.c_str(), &start, nullptr, nullptr) == 0) {
        r.week = start.week;
        r.weekKnown = true;
    }
    bool firstEpoch = true;
    long epochs = 0;
    bool metSeen = false;
    for (; code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        // A record that cannot be read is skipped and the walk goes on with the next header.
        if (const int read = table.readRecord(slot, record.get()); read != 0) {
            // A body the file ends inside: the file was cut there, and the record is left out.
            if (read == EPHIO_READ_FAILURE && table.slot(slot) && table.slot(slot)->status == EPHIO_AT_END) {
                // Remembers where the cut record begins and its type.
                cutAt_ = table.headerPosition(slot);
                cutType_ = type;
            }
            continue;
        }
        const EphioRecord& rec = *record;
        switch (type) {
        case 5:
            if (subtype == 0) {
                const EphRec5Reference& ref = rec.r5Reference;
                // The fields are of fixed width, padded with blanks and perhaps not terminated, so
                // the length is bounded first and the blanks are trimmed after.
                r.referenceCode.assign(ref.code, strnlen(ref.code, sizeof ref.code));
                while (!r.referenceCode.empty() && r.referenceCode.back() == ' ') r.referenceCode.pop_back();
                r.referenceName.assign(ref.name, std::min<std::size_t>(ref.nameCount, sizeof ref.name));
                r.referenceName.resize(strnlen(r.referenceName.c_str(), r.referenceName.size()));
                while (!r.referenceName.empty() && r.referenceName.back() == ' ') r.referenceName.pop_back();
                r.referenceAntenna = ref.antennaHeight;
                // The position is used just when the record's version and its flag both say it is
                // there.
                if (ref.version > 0 && ref.positionFlag)
                    r.reference = Position{true, ref.latitude, ref.longitude, ref.height};
            } else if (subtype == 2) {
                const EphRec5Receiver& rx = rec.r5Receiver;
                survey->hasReceiver_ = true;
                a_rxc_t& out = survey->receiver_;
                // The code as read is kept for the summary, while the type stored in the survey
                // may be replaced below.
                r.receiverCode = eph_receiver_type(rx);
                out.type = r.receiverCode;
                // Codes under 10 belong to an older numbering and are looked up for their current
                // type. When the lookup fails the code itself stays.
                if (r.receiverCode < 10) {
                    tMirfexReceiverRecord current{};
                    const bool old = r.receiverCode == 2 || r.receiverCode == 4 || r.receiverCode == 5 ||
                                     r.receiverCode == 6 || r.receiverCode == 8 || r.receiverCode == 9;
                    if (MirfexCurrentOfOld(static_cast<std::int16_t>(r.receiverCode), old ? 1 : 0, &current) == 0)
                        out.type = current.typeNumber;
                }
                // The first text is the receiver type's name in the catalogue (as the review
                // writes it), the second the serial number: the record's name field.
                tMirfexReceiverRecord catalogued{};
                if (MirfexReceiverOfType(static_cast<std::int16_t>(out.type), &catalogued) == 0)
                    copyText(out.text1, sizeof out.text1, catalogued.name, strnlen(catalogued.name, sizeof catalogued.name));
                else
                    out.text1[0] = '\0';
                std::string serial(rx.name, strnlen(rx.name, sizeof rx.name));
                while (!serial.empty() && serial.back() == ' ') serial.pop_back();
                copyText(out.text2, sizeof out.text2, serial);
                char firmware[32];
                // Stored in hundredths: 730 is written as "7.30".
                std::snprintf(firmware, sizeof firmware, "%.2f", rx.shorts[0] / 100.0);
                copyText(out.text3, sizeof out.text3, firmware, std::strlen(firmware));
            }
            break;
        case 3: {
            double values[25];
            // Copied as bytes, so the values' alignment inside the record does not matter.
            std::memcpy(values, rec.bytes + offsetof(EphRec3, values), sizeof values);
            ephinfo_t x = Reader::fromValues(values, 0);
            r.fileEphemerides.push_back(x);
            r.fileEphemerisSv.push_back(rec.r3.sv);
            break;
        }
        case 21: r.broadcast(rec.r21); break;
        case 11:
            // The low four bits of the kind must be 4. Latitude and longitude come in semicircles:
            // 0.25 becomes about 45 degrees.
            if ((rec.r11.kind & 0x0F) == 4) {
                r.current.navigated = Position{true, rec.r11.values[0] * kPi * 180.0 / M_PI,
                                               rec.r11.values[1] * kPi * 180.0 / M_PI, rec.r11.values[2]};
            }
            break;
        case 101:
            // Coordinates all within a centimetre of the earth's centre mean that no position was
            // computed. Otherwise the latest position of the segment is the one that stays.
            if (std::fabs(rec.r101.x) >= 0.01 || std::fabs(rec.r101.y) >= 0.01 || std::fabs(rec.r101.z) >= 0.01) {
                Position p;
                p.set = true;
                geodetic(rec.r101.x, rec.r101.y, rec.r101.z, p.lat, p.lon, p.height);
                r.current.navigated = p;
            }
            break;
        case 15: {
            a_met_t m{};
            // The record's time is a time of week, dated with the week reached at this point of
            // the file.
            m.time = r.timeOfMs(rec.r15.values[13]);
            std::memcpy(m.values, rec.bytes + offsetof(EphRec15, values), sizeof m.values);
            survey->met.push_back(m);
            metSeen = true;
            break;
        }
        case 16: r.note(rec, subtype); break;
        case 17:
            // The start time can lie just before a week's end and the first epoch just after it: a
            // start at 604790 s and an epoch at 5 s mean the next week.
            if (firstEpoch && r.weekKnown && rec.r17.timeOfWeekMs < start.seconds * 1000.0 - kHalfWeekMs) ++r.week;
            firstEpoch = false;
            r.epochRecord(rec.r17);
            ++epochs;
            break;
        case 19: {
            auto event = std::make_unique<Cdevtobj>();
            a_evt_t& e = event->data_;
            // These subtypes carry their own week, so they do not depend on the epochs read so
            // far. Subtype 7 lacks one and takes the reader's.
            if (subtype == 0 || subtype == 2 || subtype == 4) {
                e.kind = subtype;
                e.time = UlvantaTime(rec.r19Time.week, rec.r19Time.timeOfWeekMs / 1000.0);
            } else if (subtype == 7) {
                e.kind = 1;
                e.code = rec.r19Sub7.byte0;
                e.value = rec.r19Sub7.short1;
                e.time = r.timeOfMs(rec.r19Sub7.timeOfWeekMs);
            } else {
                // Leaves the switch; the event made above is released and not added.
                break;
            }
            survey->events.push_back(std::move(event));
            break;
        }
        default: break;
        }
    }
    // A file with valid headers but no epoch record is refused with the same code as one that is
    // not raw data.
    if (epochs == 0) throw static_cast<std::int16_t>(kUlvantaNotRawData);
    {
        // The file's end closes the segment still open; without this the last occupation would be
        // missing.
        int breakFlag = 0, closing = 0;
        dcconv_segment_close(&r.segmenter, &breakFlag, nullptr, &closing, nullptr);
        r.closeSegment(closing);
    }
    survey->kind = r.kinematic ? 2 : 1;

    // Satellites with their spans.
    for (auto& [sv, list] : r.spans) {
        auto sat = std::make_unique<Cdsvobj>();
        char id[16];
        // Padding the number to three places makes names sort by number, "PRN  9" before "PRN 10",
        // and lets GetPRN read it from the last three characters.
        std::snprintf(id, sizeof id, "PRN%3d", sv);
        sat->id_ = id;
        for (const Span& s : list) {
            auto g = std::make_unique<Cdgpsobj>();
            gpsobinfo_t& d = g->data_;
            d.startWeek = s.startWeek;
            d.startSeconds = s.startSeconds;
            d.stopWeek = s.stopWeek;
            d.stopSeconds = s.stopSeconds;
            d.code = s.dual ? 1 : 0;
            // Capped, not wrapped: 40000 epochs are stored as 32767.
            d.count1 = static_cast<std::int16_t>(std::min(s.epochs, 32767));
            d.count2 = static_cast<std::int16_t>(std::min(s.lossOfLock, 32767));
            d.flag1 = s.l1;
            d.flag2 = s.l2;
            sat->tracking.push_back(std::move(g));
        }
        survey->satellites.push_back(std::move(sat));
    }

    // Ephemerides: the ".eph" when it holds any, else the file's own.
    std::vector<std::pair<int, ephinfo_t>> ephemerides;
    const std::string ephPath = companion(fileName_, "eph");
    if (!ephPath.empty()) {
        if (std::FILE* f = std::fopen(ephPath.c_str(), "rb")) {
            std::uint8_t body[EPHIO_EPHEMERIS_BODY], trailer[EPHIO_EPHEMERIS_TRAILER];
            // The satellite number is the place in the file. Skipping an unusable entry must still
            // advance it, or the following ephemerides would go to the wrong satellites.
            for (int sv = 1; sv <= 32 && ephio_read_ephemeris(f, body, trailer) == 0; ++sv) {
                double v[25];
                std::memcpy(v, body, sizeof v);
                if (v[0] <= 0 || !std::isfinite(v[0]) || v[0] > 32767) continue;
                ephemerides.emplace_back(sv, Reader::fromValues(v, 1));
            }
            std::fclose(f);
        }
    }
    if (ephemerides.empty())
        for (std::size_t k = 0; k < r.fileEphemerides.size(); ++k)
            ephemerides.emplace_back(r.fileEphemerisSv[k], r.fileEphemerides[k]);
    // Receivers may log an ephemeris repeatedly. The first of each satellite, week, toe and IODE
    // is kept and the rest are dropped.
    std::map<std::tuple<int, int, double, int>, bool> seen;
    for (auto& [sv, e] : ephemerides) {
        if (sv < 1 || sv > 255) continue;
        if (!seen.emplace(std::make_tuple(sv, static_cast<int>(e.week), e.toe, static_cast<int>(e.iode)), true).second)
            continue;
        char id[16];
        std::snprintf(id, sizeof id, "PRN%3d", sv);
        Cdsvobj* sat = nullptr;
        for (auto& s : survey->satellites)
            if (s->id_ == id) sat = s.get();
        // A satellite with an ephemeris but no tracked epoch gets an entry of its own, with no
        // spans.
        if (!sat) {
            survey->satellites.push_back(std::make_unique<Cdsvobj>());
            sat = survey->satellites.back().get();
            sat->id_ = id;
        }
        auto eph = std::make_unique<Cdephobj>();
        eph->data_ = e;
        sat->ephemerides.push_back(std::move(eph));
    }
    std::sort(survey->satellites.begin(), survey->satellites.end(),
              [](const auto& a, const auto& b) { return a->id_ < b->id_; });

    // The survey as a whole.
    a_cdb_t& cdb = survey->cdb_;
    copyText(cdb.fileName, sizeof cdb.fileName, std::filesystem::path(fileName_).filename().string());
    // Null marks the range as empty so that the first occupation sets both ends; with no
    // occupations they stay null.
    cdb.start = cdb.stop = cdb.editStart = cdb.editStop = kUlvantaNull;
    for (auto& o : survey->occupations) {
        if (cdb.start == kUlvantaNull || o->segment_.start < cdb.start) cdb.start = o->segment_.start;
        if (cdb.stop == kUlvantaNull || o->segment_.stop > cdb.stop) cdb.stop = o->segment_.stop;
    }
    cdb.editStart = cdb.start;
    cdb.editStop = cdb.stop;
    copyText(cdb.metFileName, sizeof cdb.metFileName, companion(fileName_, "met"));
    cdb.settings[0] = static_cast<float>(r.loggingInterval());
    cdb.settings[1] = 0.0f;
    cdb.values[0] = static_cast<std::int16_t>(r.receiverCode);
    // Counts the tracked satellites; the survey's list may be longer by those known just from an
    // ephemeris.
    cdb.values[1] = static_cast<std::int16_t>(r.spans.size());
    cdb.flags[0] = r.dual ? 1 : 0;
    cdb.flags[1] = r.l2Code ? 1 : 0;
    cdb.flags[2] = metSeen ? 1 : 0;
    cdb.flags[3] = survey->events.empty() ? 0 : 1;
    cdb.flags[4] = ephemerides.empty() ? 0 : 1;
    // Has to come last: the move leaves survey empty, and the lines above still read through it.
    surveys.push_back(std::move(survey));
}

Cdgroupobj::Cdgroupobj() = default;

// Made on the first call and then the same object each time. The group owns it, so the reference
// ends with the group.
UlvantaViewSettings& Cdgroupobj::MakeViewSettings()
{
    if (!viewSettings_) viewSettings_ = std::make_unique<UlvantaViewSettings>();
    return *viewSettings_;
}

Cdgroupobj::~Cdgroupobj() = default;

// Returns the number of surveys and occupations with a finding. The reporter may be null, in which
// case they are just counted.
int Cdgroupobj::ValidateGroup(UlvantaReporter* reporter, int)
{
    int found = 0;
    for (auto& s : surveys) {
        if (!s) continue;
        // Must run before the loop below, because it is what sets the flags the occupations are
        // asked for.
        if (s->CheckObjectValidation(0) != kUlvantaValid) {
            ++found;
            if (reporter) reporter->Warning(s->GetDataFileName(1) + ": the survey holds no usable occupation");
        }
        for (auto& o : s->occupations) {
            if (!o || o->GetValidation() == kUlvantaValid) continue;
            ++found;
            // Reversed times in an occupation are counted but give no message; a missing position
            // is reported with the station's name.
            if (reporter && o->station_ && (o->GetValidation() & kUlvantaNoPosition))
                reporter->Warning(s->GetDataFileName(1) + ": no position for station " + o->station_->point_.name);
        }
    }
    return found;
}

// ---- tracked spans and satellites

int Cdgpsobj::IsAnyDisabled() const
{
    for (int k = 0; k < kUlvantaObservables; ++k)
        if (data_.flags[k]) return 1;
    return 0;
}

int Cdgpsobj::OwnDisabledMask() const
{
    // While a window excludes the span, the mask is taken from the low five bits of count5 and the
    // flags are not looked at.
    if (IsExcludedByWindow()) return data_.count5 & 0x1F;
    int mask = 0;
    for (int k = 0; k < kUlvantaObservables; ++k)
        if (data_.flags[k]) mask |= 1 << k;
    return mask;
}

// Reads the number from the last three characters, past leading blanks: "PRN  7" gives 7. A name
// without digits there gives 0.
int Cdsvobj::GetPRN() const
{
    const std::size_t n = id_.size();
    std::size_t k = n > 3 ? n - 3 : 0;
    while (k < n && id_[k] == ' ') ++k;
    int value = 0;
    for (; k < n && std::isdigit(static_cast<unsigned char>(id_[k])); ++k) value = value * 10 + (id_[k] - '0');
    return value;
}

// ---- the almanac

namespace ulvanta_impl {

// The engine's broadcast ephemeris from the 25 decoded values (angles stay in semicircles).
BroadcastEphemeris FromDecoded(int sv, const double* v)
{
    // Fields the 25 values do not supply, the status among them, stay zero.
    BroadcastEphemeris e{};
    e.sv = static_cast<std::uint8_t>(sv);
    // A week outside 16 bits becomes 0, which Plausible then rejects.
    e.week = toShort(v[0]);
    e.tot = static_cast<std::int32_t>(v[1]);
    e.tgd = v[2];
    e.iodc = toShort(v[3]);
    e.toc = static_cast<std::int32_t>(v[4]);
    e.af2 = v[5];
    e.af1 = v[6];
    e.af0 = v[7];
    e.iode = static_cast<std::uint8_t>(static_cast<int>(v[8]) & 0xFF);
    e.crs = v[9];
    e.deltaN = v[10];
    e.m0 = v[11];
    e.cuc = v[12];
    e.e = v[13];
    e.cus = v[14];
    e.sqrtA = v[15];
    e.toe = static_cast<std::int32_t>(v[16]);
    e.cic = v[17];
    e.omega0 = v[18];
    e.cis = v[19];
    e.i0 = v[20];
    e.crc = v[21];
    e.omega = v[22];
    e.omegaDot = v[23];
    e.idot = v[24];
    return e;
}

bool Plausible(const BroadcastEphemeris& e)
{
    // A week of 0 or a root of the semi-major axis that is not positive shows an empty or damaged
    // set.
    return e.sv >= 1 && e.sv <= 32 && e.week > 0 && std::isfinite(e.sqrtA) && e.sqrtA > 0;
}

} // namespace ulvanta_impl

// Collects ephemerides from both the companion file and the raw file, keeps for each satellite the
// one whose toe lies nearest t, and returns how many there are. Unlike the constructor, it does
// not stop at the companion file when that holds some.
int Cdsurvobj::GetAlmanac(double t, std::vector<BroadcastEphemeris>& almanac) const
{
    using namespace ulvanta_impl;
    almanac.clear();
    std::vector<BroadcastEphemeris> found;
    if (const std::string ephPath = companion(path_, "eph"); !ephPath.empty()) {
        if (std::FILE* f = std::fopen(ephPath.c_str(), "rb")) {
            std::uint8_t body[EPHIO_EPHEMERIS_BODY], trailer[EPHIO_EPHEMERIS_TRAILER];
            for (int sv = 1; sv <= 32 && ephio_read_ephemeris(f, body, trailer) == 0; ++sv) {
                double v[25];
                std::memcpy(v, body, sizeof v);
                if (!std::isfinite(v[0]) || v[0] <= 0 || v[0] > 32767) continue;
                found.push_back(FromDecoded(sv, v));
            }
            std::fclose(f);
        }
    }
    EphioTable table;
    const int slot = path_.empty() ? -1 : table.open(path_.c_str(), "rb");
    std::unique_ptr<EphioRecord> record(new (std::nothrow) EphioRecord);
    if (slot >= 0 && record) {
        std::int16_t type = 0, subtype = 0;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0;
             code = table.nextHeader(slot, &type, &subtype)) {
            // Ephemerides come in these two record types; other bodies are not read at all, which
            // keeps the walk short.
            if (type != 3 && type != 21) continue;
            if (table.readRecord(slot, record.get()) != 0) continue;
            if (type == 21) {
                found.push_back(record->r21);
            } else {
                double v[25];
                std::memcpy(v, record->bytes + offsetof(EphRec3, values), sizeof v);
                found.push_back(FromDecoded(record->r3.sv, v));
            }
        }
    }
    std::map<int, std::pair<double, BroadcastEphemeris>> nearest;
    for (const BroadcastEphemeris& e : found) {
        if (!Plausible(e)) continue;
        const double distance = std::fabs(UlvantaTime(e.week, e.toe) - t);
        auto at = nearest.find(e.sv);
        // Strictly nearer, so on a tie the first one found stays. The companion file was read
        // first and thus wins over an equal set from the raw file.
        if (at == nearest.end() || distance < at->second.first) nearest[e.sv] = {distance, e};
    }
    // The map hands them over in ascending satellite number.
    for (auto& [sv, entry] : nearest) almanac.push_back(entry.second);
    return static_cast<int>(almanac.size());
}

const std::vector<double>& Cdsurvobj::GetEpochs() const
{
    using namespace ulvanta_impl;
    if (epochsRead_) return epochs_;
    // Set before the reading, so a file that cannot be opened is not tried again; the list then
    // stays empty for this object's life.
    epochsRead_ = true;
    EphioTable table;
    const int slot = path_.empty() ? -1 : table.open(path_.c_str(), "rb");
    std::unique_ptr<EphioRecord> record(new (std::nothrow) EphioRecord);
    GpsTime start{};
    if (slot < 0 || !record || datutils_start_time(table, path_.c_str(), &start, nullptr, nullptr) != 0) return epochs_;
    // The week as the file's reading counts it: a time of week that falls back by more than half
    // a week starts the next one.
    int week = start.week;
    double lastTowMs = -1;
    bool first = true;
    std::int16_t type = 0, subtype = 0;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        if (type != 17 || table.readRecord(slot, record.get()) != 0) continue;
        const double tow = record->r17.timeOfWeekMs;
        // Written as a negation so that a NaN is dropped too.
        if (!(tow >= 0 && tow < kUlvantaWeek * 1000.0)) continue;
        // The same two week steps as in the constructor's reading. They must stay alike, or these
        // epochs would no longer match the occupations' times.
        if (first && tow < start.seconds * 1000.0 - kHalfWeekMs) ++week;
        first = false;
        if (lastTowMs >= 0 && tow < lastTowMs - kHalfWeekMs) ++week;
        lastTowMs = tow;
        epochs_.push_back(UlvantaTime(week, tow / 1000.0));
    }
    return epochs_;
}

// Snaps a time to an epoch of the file. When there are none the time comes back unchanged; of two
// equally near, the one earlier in the file wins.
double Cdsurvobj::NearestEpoch(double t) const
{
    const std::vector<double>& epochs = GetEpochs();
    if (epochs.empty()) return t;
    double best = epochs.front();
    for (double e : epochs)
        if (std::fabs(e - t) < std::fabs(best - t)) best = e;
    return best;
}

// Returns the station already there or makes an empty one in the same group. The occupation keeps
// ownership.
Cdstatobj* Cdoccobj::AddStationData(int)
{
    if (!station_) {
        station_ = std::make_unique<Cdstatobj>();
        station_->SetGroup(group_);
    }
    return station_.get();
}

// Erasing destroys the occupation, so the caller's pointer is dead once 1 is returned. A 0 means
// it was not in this survey and nothing changed.
int Cdsurvobj::RemoveOcc(Cdoccobj* occupation)
{
    for (auto it = occupations.begin(); it != occupations.end(); ++it)
        if (it->get() == occupation) {
            occupations.erase(it);
            return 1;
        }
    return 0;
}

int Cdsurvobj::RemoveEvent(Cdevtobj* event)
{
    // Returns right after the erase, since the iterator is no longer valid then.
    for (auto it = events.begin(); it != events.end(); ++it)
        if (it->get() == event) {
            events.erase(it);
            return 1;
        }
    return 0;
}
