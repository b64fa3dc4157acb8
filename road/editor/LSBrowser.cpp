/*
 * Writes the properties of the entity pressed in a display window as rows of the property display.
 * HandleBrowse clears the old rows and copies the entity out of the model's store; ShowRoadEntity
 * then picks a reader by window, layer and kind, and the reader writes its rows in the order they
 * appear. For alignment entities the OwnerTag leads back to the alignment record behind the
 * drawing, which supplies stored lengths, stations and curve data. Long-section points hold the
 * station, with the entry's station offset added, in Coords[3] and the height in Coords[2], so the
 * offset is taken off before a station is shown. A plan entity that no road reader accepts goes to
 * the general property display.
 */
#include "road/editor/LSBrowser.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/TextDisplayer.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double BrowserPi = 3.14159265358979323846;
constexpr int RecordEntryAt = 24;  // the road table entry of an alignment table record
constexpr int RecordKindAt = 28;   // 0 a horizontal IP, 1 a vertical IP

std::string Text(unsigned n) { return LoadLangString(n); }
// Raises only a first letter from a to z, so the lead byte of a multi-byte UTF-8 letter is never
// altered.
std::string Capitalised(std::string s)
{
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}
void Row(unsigned name, const std::string& value) { ShowProperty(Capitalised(Text(name)), value); }
void Heading(unsigned name) { ShowPropertyName(Capitalised(Text(name))); }
// The leading blank sets the row under the heading written before it.
void SubRow(unsigned name, const std::string& value) { ShowProperty(" " + Capitalised(Text(name)), value); }
std::string Distance(double v) { return FormatValueOrNull(v); }
std::string Station(double v)
{
    std::string s = FormatStationDefault(v);
    // A text of blanks alone becomes empty: find_first_not_of then gives npos, and erase removes
    // everything.
    s.erase(0, s.find_first_not_of(' '));
    return s;
}
// Degrees are brought into one full turn before formatting, so -pi/2 becomes -90 and is shown as
// 270.
std::string Bearing(double radians) { return FormatAzimuth(Normalised360(radians * 180.0 / BrowserPi)); }
// Counts as off while the hook is empty.
bool Skin() { return RoadDataSeams().SkinMode && RoadDataSeams().SkinMode(); }
// NullValue marks an unknown number; NaN and infinity are treated the same way, so none of them
// gets a row.
bool IsSet(double v) { return v != NullValue && std::isfinite(v); }

// The browse of one entity: the model and what is known of the road.
struct TBrowse {
    TDQM* model = nullptr;
    bool plan = false;
    int kind = ekNone;
    std::int32_t id = 0;
    // As<> reads these bytes as the record type the caller names, so kind must match the entity
    // copied in.
    TEntityBuffer entity;
};

// Valid numbers run from 1 to AlignmentRecords. On false the buffer is left as it was; the array
// size in the parameter is not enforced by the language, so the caller must really supply 298
// bytes.
bool ReadRecord(int n, std::uint8_t record[298])
{
    const TPagedArrayHandle t = RoadModel().alignmentTable;
    if (t == 0 || n < 1 || n > AlignmentRecords) return false;
    PagedArrayGet(t, n, record);
    return true;
}

// The field is copied out because a byte offset gives no promise of alignment. An entry out of
// range is taken as 0, the master alignment.
int EntryOfRecord(const std::uint8_t* record)
{
    std::int16_t e = 0;
    std::memcpy(&e, record + RecordEntryAt, sizeof e);
    return e >= 0 && e < AlignmentCount ? e : 0;
}

std::string EntryName(int entry)
{
    const StringEntryRecord& s = StringEntry(entry);
    // The name is a length byte followed by its characters; the length is capped at 16 so that a
    // bad one cannot run on past them.
    return win::AnsiFileToUtf8(
        std::string(reinterpret_cast<const char*>(s.name + 1), std::min<std::size_t>(s.name[0], 16)));
}

double EntryOffset(int entry)
{
    const auto& offsets = RoadEditState().stationOffsets;
    // An entry with no stored offset has offset 0.
    return entry >= 0 && entry < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(entry)] : 0.0;
}

// The road table entry line; in the long section (not in skin mode) with the entry's station offset.
void EntryLine(int entry, bool longSection)
{
    const int kind = StringEntry(entry).type;
    // Entries of other types get neither a name row nor an offset row.
    if (kind != 0 && kind != 1) return;
    Row(23165, EntryName(entry));
    if (longSection && !Skin()) Row(8694, Distance(EntryOffset(entry)));
}

void RoadLine() { Row(2944, win::AnsiFileToUtf8(RoadModel().roadName)); }
void TypeLine(unsigned role) { ShowProperty(Capitalised(Text(20290)), Capitalised(Text(role))); }

// Existence is tested before the record is fetched. On false p is unchanged, so its coordinates
// may be used only after a true result.
bool ReadPoint(TDQM& model, std::int32_t id, TPointRecord& p)
{
    if (id == 0 || model.FEntityManager->EntityExists(id) == 0) return false;
    model.FEntityManager->GetPointRecord(id, p);
    return true;
}

// Easting and northing, in the project's order; a point that cannot be found is named as such.
void Coordinates(TDQM& model, std::int32_t id, bool sub)
{
    TPointRecord p{};
    if (!ReadPoint(model, id, p)) {
        ShowPropertyName("<" + Text(1118) + ">");
        return;
    }
    auto row = [&](unsigned name, double v) { sub ? SubRow(name, Distance(v)) : Row(name, Distance(v)); };
    if (GetEastBeforeNorth()) {
        row(1079, p.Coords[0]);
        row(1275, p.Coords[1]);
    } else {
        row(1275, p.Coords[1]);
        row(1079, p.Coords[0]);
    }
}

void StationAndHeight(double station, double height)
{
    // An unknown station loses its row, while the height row is always written.
    if (IsSet(station)) Row(973, Station(station));
    Row(1173, Distance(height));
}

// A start or end point of an element: its heading, coordinates and, on the master alignment, its
// station.
void EndPoint(TDQM& model, unsigned heading, std::int32_t id, double station, bool master)
{
    Heading(heading);
    Coordinates(model, id, true);
    if (master && IsSet(station)) SubRow(973, Station(station));
}

// The parts in their order along the alignment. IPElementStation numbers their limits: 0 to 1 is
// the entry spiral, 1 to 2 the arc, 2 to 3 the exit spiral, and the tangent starts at 3.
enum class TRole { EntrySpiral, Arc, ExitSpiral, Tangent };

// The part of the IP's curve (or the tangent after it) with its ends.
void ShowElement(TDQM& model, const HorizIPRecord& ip, TRole role, std::int32_t start, std::int32_t end, bool master)
{
    double length = 0, from = NullValue, to = NullValue;
    switch (role) {
    case TRole::EntrySpiral:
        Row(2551, Distance(ip.radius));
        length = ip.entrySpiral;
        from = static_cast<double>(IPElementStation(ip, 0)), to = static_cast<double>(IPElementStation(ip, 1));
        Row(4500, Distance(length));
        break;
    case TRole::Arc:
        Row(2551, Distance(ip.radius));
        length = ip.arcLength;
        from = static_cast<double>(IPElementStation(ip, 1)), to = static_cast<double>(IPElementStation(ip, 2));
        Row(4500, Distance(length));
        // The angle turned is length over radius: 50 on a radius of 100 gives 0.5 radians. Radius
        // 0 is skipped to avoid the division, and the sign is dropped.
        if (ip.radius != 0 && IsSet(ip.radius)) Row(23128, FormatRadians(std::fabs(length / ip.radius)));
        break;
    case TRole::ExitSpiral:
        Row(2551, Distance(ip.radius));
        length = ip.exitSpiral;
        from = static_cast<double>(IPElementStation(ip, 2)), to = static_cast<double>(IPElementStation(ip, 3));
        Row(4500, Distance(length));
        break;
    case TRole::Tangent: {
        // The tangent's length is measured between its end points; if either cannot be read it
        // stays 0.
        TPointRecord a{}, b{};
        if (ReadPoint(model, start, a) && ReadPoint(model, end, b))
            length = std::hypot(b.Coords[0] - a.Coords[0], b.Coords[1] - a.Coords[1]);
        Row(4500, Distance(length));
        Row(3684, Bearing(ip.exitBearing));
        from = static_cast<double>(IPElementStation(ip, 3));
        // The tangent belongs to the IP it leaves: with that curve ending at 150 and a length of
        // 80, it ends at 230.
        to = from + length;
        break;
    }
    }
    EndPoint(model, 3449, start, from, master);
    EndPoint(model, 682, end, to, master);
}

bool ReadHorizontalIP(const TEntityBuffer& entity, HorizIPRecord& ip, int& entry)
{
    std::uint8_t bytes[298];
    // The low 16 bits of the tag are the record number, so 0x00020005 means record 5. A record of
    // another kind is refused, because its bytes would be read with the wrong layout.
    if (!ReadRecord(static_cast<int>(static_cast<std::uint32_t>(entity.Header().OwnerTag) & 0xFFFF), bytes) ||
        bytes[RecordKindAt] != 0)
        return false;
    std::memcpy(&ip, bytes, sizeof ip);
    entry = EntryOfRecord(bytes);
    return true;
}

// The IP of an entry whose heights the IPs carry (kind code -3): the carried value.
void CarriedHeightRow(const HorizIPRecord& ip, int entry)
{
    if (StringEntry(entry).verticalRef != -3) return;
    ShowProperty(Capitalised(Text(5701) + " " + Text(4380)), Distance(HIPGet<double>(ip, hipfield::CarriedValue)));
}

// An entity of the road layer in the plan.
bool ShowPlanRoadEntity(TBrowse& b)
{
    TDQM& model = *b.model;
    HorizIPRecord ip{};
    int entry = 0;
    // A false result here sends the entity on to the general display, so no row may be written
    // before the last check that can fail.
    if (!ReadHorizontalIP(b.entity, ip, entry)) return false;
    const int entryKind = StringEntry(entry).type;
    if (entryKind != 0 && entryKind != 1) return false;
    // Stations from the IP's elements are shown for entry 0 alone.
    const bool master = entry == 0;
    const bool spirals = ip.curveType == 1 || ip.curveType == 2;
    // Kept apart because each kind writes its type line first and these rows after it.
    auto lines = [&] {
        RoadLine();
        EntryLine(entry, false);
    };
    switch (b.kind) {
    case ekPoint: {
        const TPointRecord& p = b.entity.As<TPointRecord>();
        // On an entry of type 1 the point carries its own station in Coords[3] and a further
        // distance in Coords[4]; the IP's element stations are not used.
        if (entryKind == 1) {
            TypeLine(1926);
            lines();
            Coordinates(model, p.Id, false);
            if (IsSet(p.Coords[3])) Row(973, Station(p.Coords[3]));
            if (IsSet(p.Coords[4])) Row(381, Distance(p.Coords[4]));
            CarriedHeightRow(ip, entry);
            return true;
        }
        // The role is found by comparing the point's id with those stored in the IP, and 8982, the
        // IP itself, remains when none matches. Curve ids count only while curveFlag is set, and
        // tsId and stId only with spirals. With curve type 0, for example, the point scId gets
        // text 20431 instead of 8983.
        unsigned role = 8982;
        double station = NullValue;
        bool stationShown = true;
        if (p.Id == ip.centreId) {
            role = 8987, stationShown = false;
        } else if (p.Id == ip.scId && ip.curveFlag) {
            role = spirals ? 8983 : 20431, station = static_cast<double>(IPElementStation(ip, 1));
        } else if (p.Id == ip.csId && ip.curveFlag) {
            role = spirals ? 8984 : 20432, station = static_cast<double>(IPElementStation(ip, 2));
        } else if (p.Id == ip.tsId && ip.curveFlag && spirals) {
            role = 8985, station = static_cast<double>(IPElementStation(ip, 0));
        } else if (p.Id == ip.stId && ip.curveFlag && spirals) {
            role = 8986, station = static_cast<double>(IPElementStation(ip, 3));
        } else {
            // The IP: its station only when it carries no curve.
            stationShown = !ip.curveFlag;
            station = static_cast<double>(IPElementStation(ip, 0));
        }
        TypeLine(role);
        lines();
        Coordinates(model, p.Id, false);
        if (stationShown && master && IsSet(station)) Row(973, Station(station));
        if (role == 8982) CarriedHeightRow(ip, entry);
        return true;
    }
    case ekLine: {
        const TLineRecord& l = b.entity.As<TLineRecord>();
        if (entryKind == 0) {
            TypeLine(20287);
            lines();
            ShowElement(model, ip, TRole::Tangent, l.Point1, l.Point2, master);
            return true;
        }
        // Lines of a type 1 entry are measured from their own end points instead of the IP's
        // record.
        TypeLine(8988);
        lines();
        TPointRecord a{}, c{};
        if (ReadPoint(model, l.Point1, a) && ReadPoint(model, l.Point2, c)) {
            Row(4500, Distance(std::hypot(c.Coords[0] - a.Coords[0], c.Coords[1] - a.Coords[1])));
            // The easting difference comes first in atan2, which gives the angle clockwise from
            // north: a line running due east, 10 and 0, gives pi/2, shown as 90 degrees.
            Row(2297, Bearing(std::atan2(c.Coords[0] - a.Coords[0], c.Coords[1] - a.Coords[1])));
        }
        for (const auto& [heading, id] : {std::pair<unsigned, std::int32_t>{3449, l.Point1}, {682, l.Point2}}) {
            TPointRecord p{};
            Heading(heading);
            // Coordinates writes its own row for a missing point, so only the station and distance
            // need the test below.
            Coordinates(model, id, true);
            if (ReadPoint(model, id, p)) {
                if (IsSet(p.Coords[3])) SubRow(973, Station(p.Coords[3]));
                if (IsSet(p.Coords[4])) SubRow(4606, Distance(p.Coords[4]));
            }
        }
        return true;
    }
    case ekCurve: {
        const TCurveRecord& c = b.entity.As<TCurveRecord>();
        // A spiral starting at the IP's tsId is the entry spiral; any other is shown as the exit
        // spiral.
        const bool entrySpiral = c.Point1 == ip.tsId;
        if (entryKind == 0) {
            TypeLine(entrySpiral ? 8990 : 8991);
            lines();
            ShowElement(model, ip, entrySpiral ? TRole::EntrySpiral : TRole::ExitSpiral, c.Point1, c.Point2, master);
            return true;
        }
        TypeLine(entrySpiral ? 8992 : 8993);
        lines();
        // A null station with master false leaves the station row out.
        EndPoint(model, 3449, c.Point1, NullValue, false);
        EndPoint(model, 682, c.Point2, NullValue, false);
        return true;
    }
    case ekArc: {
        const TArcRecord& a = b.entity.As<TArcRecord>();
        if (entryKind == 0) {
            TypeLine(2462);
            lines();
            ShowElement(model, ip, TRole::Arc, a.Point1, a.Point2, master);
            return true;
        }
        TypeLine(ip.curveType == 4 ? 10003 : 8989);
        lines();
        // The radius is the distance from the drawn centre to the start point; without both points
        // the row is left out.
        TPointRecord centre{}, start{};
        if (ReadPoint(model, a.Centre, centre) && ReadPoint(model, a.Point1, start))
            Row(2551, Distance(std::hypot(start.Coords[0] - centre.Coords[0], start.Coords[1] - centre.Coords[1])));
        EndPoint(model, 3449, a.Point1, NullValue, false);
        EndPoint(model, 682, a.Point2, NullValue, false);
        return true;
    }
    default:
        return false;
    }
}

// The long section's background: the station and height under the press.
void ShowLSStation(double x, double y)
{
    const int entry = RoadEditState().currentEntry;
    Heading(2792);
    // The press carries the entry's offset: with an offset of 1000, x = 1250 is shown as station
    // 250.
    StationAndHeight(x - EntryOffset(entry), y);
}

// The two ends of a long-section line: station (x) and height (y) of each.
bool LineEnds(TDQM& model, const TLineRecord& l, TPointRecord& a, TPointRecord& b)
{
    return ReadPoint(model, l.Point1, a) && ReadPoint(model, l.Point2, b);
}

// A point or line of a profile: kind 0 the natural surface (skin: the skin), 1 the second
// profile, 2 the design.
void ShowProfileEntity(TBrowse& b, int profile, double x)
{
    TDQM& model = *b.model;
    const int entry = RoadEditState().currentEntry;
    TypeLine(b.kind == ekPoint ? 1926 : 1769);
    RoadLine();
    Heading(profile == 0 ? (Skin() ? 23166 : 8994) : profile == 1 ? 8995 : 8996);
    EntryLine(entry, true);
    // Starts as the station pressed; for a point it is replaced by the point's own, so the design
    // height below is taken exactly there.
    double station = x - EntryOffset(entry);
    double height = NullValue;
    if (b.kind == ekPoint) {
        const TPointRecord& p = b.entity.As<TPointRecord>();
        station = p.Coords[3] - EntryOffset(entry);
        height = p.Coords[2];
        StationAndHeight(station, height);
    } else if (b.kind == ekLine) {
        TPointRecord p1{}, p2{};
        if (LineEnds(model, b.entity.As<TLineRecord>(), p1, p2)) {
            // The ends are put in station order, so the grade has the sign of travel towards
            // higher stations whichever way the line was drawn.
            const TPointRecord& left = p1.Coords[3] <= p2.Coords[3] ? p1 : p2;
            const TPointRecord& right = p1.Coords[3] <= p2.Coords[3] ? p2 : p1;
            const double run = right.Coords[3] - left.Coords[3];
            // Heights 10 at 100 and 12 at 200 give 2 / 100 = 0.02. A vertical step has no run and
            // gets no grade row.
            if (run != 0) Row(22827, GradeText((right.Coords[2] - left.Coords[2]) / run));
            Heading(3449);
            SubRow(973, Station(left.Coords[3] - EntryOffset(entry)));
            SubRow(1173, Distance(left.Coords[2]));
            Heading(682);
            SubRow(973, Station(right.Coords[3] - EntryOffset(entry)));
            SubRow(1173, Distance(right.Coords[2]));
            if (entry != 0 && run != 0) {
                // On entries other than 0 a second grade uses the distance along that entry's own
                // alignment; without the hook the station difference stands in. A distance within
                // 0.001 gives grade 0 instead of a huge quotient.
                const double along = EditorDistanceAlongAlignment
                                         ? EditorDistanceAlongAlignment(entry, left.Coords[3], right.Coords[3])
                                         : run;
                Row(8169, GradeText(std::fabs(along) <= 0.001 ? 0.0 : (right.Coords[2] - left.Coords[2]) / along));
            }
            // Interpolates at the press: between 10 at 100 and 12 at 200, x = 150 gives 11. Both x
            // and Coords[3] include the offset here, so it cancels out.
            if (run != 0) height = left.Coords[2] + (x - left.Coords[3]) * (right.Coords[2] - left.Coords[2]) / run;
        }
        Heading(2792);
        SubRow(973, Station(station));
    }
    // The design height at the station: shown for the design, else the profile's height over it.
    double design = NullValue;
    // Takes the station without the offset. A null design afterwards ends the display, as there is
    // nothing to compare with.
    DesignHeightAtStation(entry, station, design);
    if (!IsSet(design)) return;
    if (profile == 2) {
        Row(1173, Distance(design));
    } else if (IsSet(height)) {
        // A profile at 12 over a design at 10 shows 2 under text 8308; at 9 it shows 1 under text
        // 8307, the side being told by the label and not by a sign.
        const double over = height - design;
        Row(over >= 0 ? 8308 : 8307, Distance(std::fabs(over)));
    }
}

// The vertical IP an entity of the vertical alignment is keyed by (element code in the high half,
// record number in the low half); false when the record is not a vertical IP.
bool ReadVerticalIP(const TEntityBuffer& entity, VertIPRecord& vip, int& element)
{
    const std::uint32_t key = static_cast<std::uint32_t>(entity.Header().OwnerTag);
    std::uint8_t bytes[298];
    if (!ReadRecord(static_cast<int>(key & 0xFFFF), bytes) || bytes[RecordKindAt] != 1) return false;
    std::memcpy(&vip, bytes, sizeof vip);
    // A key of 0x00030007 means element 3 of record 7. On a false return element keeps the
    // caller's value.
    element = static_cast<int>(key >> 16);
    return true;
}

// A point or line of the vertical alignment: a VIP, a part of its curve or a grade line.
void ShowVerticalEntity(TBrowse& b, double x)
{
    TDQM& model = *b.model;
    const int entry = RoadEditState().currentEntry;
    const double offset = EntryOffset(entry);
    VertIPRecord vip{};
    int element = -1;
    const bool known = ReadVerticalIP(b.entity, vip, element);
    // A curve needs a VIP on both sides, so the first and last VIPs have none. Testing known first
    // matters, because the record is only zeros when it was not read.
    const bool curve = known && vip.curveType <= 2 && VIPGet<std::uint8_t>(vip, vipfield::HasPrevious) != 0 &&
                       VIPGet<std::uint8_t>(vip, vipfield::HasNext) != 0;
    TPointRecord p1{}, p2{};
    const bool line = b.kind == ekLine && LineEnds(model, b.entity.As<TLineRecord>(), p1, p2);
    if (b.kind == ekPoint) {
        const TPointRecord& p = b.entity.As<TPointRecord>();
        // The drawn station includes the offset and the stored chainage does not, so the offset
        // comes off before the two are compared.
        const bool atVIP = known && std::fabs(p.Coords[3] - offset - vip.chainage) <= 0.001 &&
                           std::fabs(p.Coords[2] - vip.level) <= 0.001;
        // These points get the VIP rows and end here. A point that goes on is therefore on a
        // curve, with a record that was read.
        if (!curve || atVIP || element == 0) {
            ShowProperty(Capitalised(Text(20290)), [] {
                std::string t = Text(8693);
                // The cast to unsigned char is required: toupper is undefined for negative values,
                // which bytes above 127 can be.
                for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return t;
            }());
            RoadLine();
            EntryLine(entry, true);
            StationAndHeight(p.Coords[3] - offset, p.Coords[2]);
            return;
        }
    }
    if (b.kind == ekPoint || (line && curve && (element == 1 || element == 2))) {
        // A point or a part of the VIP's curve.
        TypeLine(vip.curveType == 0 ? 8999 : vip.curveType == 1 ? 8645 : 23167);
        RoadLine();
        EntryLine(entry, true);
        // Type 0 shows one length for the whole curve, 40 and 40 as 80; type 1 shows its two
        // lengths apart, and type 2 its radius.
        if (vip.curveType == 0) Row(4500, Distance(vip.length1 + vip.length2));
        if (vip.curveType == 1) {
            Row(23168, Distance(vip.length1));
            Row(23169, Distance(vip.length2));
        }
        if (vip.curveType == 2) Row(2551, Distance(vip.radius));
        // The curve's start under "Start" (the text of the start of a grade line): text 2694
        // names a template's surface here.
        Heading(3449);
        SubRow(973, Station(vip.bvcChainage));
        SubRow(1173, Distance(vip.bvcLevel));
        Heading(2602);
        SubRow(973, Station(vip.evcChainage));
        SubRow(1173, Distance(vip.evcLevel));
        const double turning = VIPGet<double>(vip, vipfield::TurningStation);
        // A curve with no turning point set skips this block; otherwise the heading tells a crest
        // from a sag.
        if (IsSet(turning)) {
            Heading(IsCrestCurve(vip) ? 3073 : 3074);
            SubRow(973, Station(turning));
            SubRow(1173, Distance(VIPGet<double>(vip, vipfield::TurningLevel)));
        }
    } else if (line) {
        // A grade line: keyed by the VIP it leaves (a tangent of the curve's own drawing by the
        // VIP it belongs to).
        TypeLine(20287);
        RoadLine();
        EntryLine(entry, true);
        const TPointRecord& a = p1.Coords[3] <= p2.Coords[3] ? p1 : p2;
        const TPointRecord& z = p1.Coords[3] <= p2.Coords[3] ? p2 : p1;
        const double run = z.Coords[3] - a.Coords[3];
        // For element 3, or when no VIP was found, the grade is measured from the drawn ends;
        // other lines show the grade stored in the VIP.
        if (element == 3 || !known) {
            if (run != 0) Row(22827, GradeText((z.Coords[2] - a.Coords[2]) / run));
        } else {
            Row(22827, GradeText(vip.gradeOut));
        }
        // This is the difference in station, not the length along the slope.
        Row(4500, Distance(std::fabs(run)));
        Heading(3449);
        SubRow(973, Station(a.Coords[3] - offset));
        SubRow(1173, Distance(a.Coords[2]));
        Heading(682);
        SubRow(973, Station(z.Coords[3] - offset));
        SubRow(1173, Distance(z.Coords[2]));
        if (element != 3 && known) Row(8169, GradeText(VIPGet<double>(vip, vipfield::GradeOutAlong)));
    } else {
        // A line whose ends cannot be read stops here without rows, as do the remaining kinds.
        return;
    }
    // The design height at the clicked station.
    const double station = x - offset;
    double design = NullValue;
    DesignHeightAtStation(entry, station, design);
    if (!IsSet(design)) return;
    Heading(2792);
    SubRow(973, Station(station));
    SubRow(1173, Distance(design));
}

// A long-section feature: its station.
void ShowFeatureEntity(TBrowse& b)
{
    const int entry = RoadEditState().currentEntry;
    Row(2944, std::to_string(GetCurrentRoadIndex()));
    EntryLine(entry, true);
    Heading(3120);
    // Other kinds get the road, entry and heading rows without a station.
    if (b.kind == ekPoint) {
        const TPointRecord& p = b.entity.As<TPointRecord>();
        if (IsSet(p.Coords[3])) Row(1894, Station(p.Coords[3] - EntryOffset(entry)));
    }
}

// A text of the vertical alignment's layer: its style.
void ShowLSText(TBrowse& b)
{
    Heading(9001);
    Row(20290, std::to_string(b.entity.Header().TextStyle));
    const TTextRecord& t = b.entity.As<TTextRecord>();
    // A font number without an entry leaves out the name row.
    if (const TFontEntry* font = FontEntry(t.Font)) Row(6680, font->Name);
    Row(3307, SizeText(t.HeightUnit, t.HeightValue));
}

bool ShowRoadEntity(TBrowse& b, double x, double y)
{
    // Layer names and entries come from the edit state, so nothing is looked up before it is
    // initialised.
    if (!RoadEditState().initialised) return false;
    TDQM& model = *b.model;
    const auto& layers = RoadEditState().layerNames;
    // A press on the long section's background has no entity, so it is answered before the layer
    // test, which reads the entity's header.
    if (!b.plan && b.kind == ekCoord) {
        ShowLSStation(x, y);
        return true;
    }
    // Relies on the ek values from ekPoint to ekText being consecutive.
    if (b.kind < ekPoint || b.kind > ekText) return false;
    // The entity's layer set holds the named layer (the store's current records are left alone).
    TLayerManager& layerManager = *model.FLayerManager;
    // The header's layer number can be negative; its size alone selects the set.
    const auto& members = layerManager.SetMembers(std::abs(b.entity.Header().Layer));
    auto on = [&](std::size_t layer) {
        // An empty layer name gives index 0, which never matches.
        const int index = layers[layer].empty() ? 0 : layerManager.IndexOfLayer(layers[layer]);
        return index > 0 && std::find(members.begin(), members.end(), index) != members.end();
    };
    if (b.plan) return on(0) && ShowPlanRoadEntity(b);
    // The first match wins, so the order decides for an entity whose set holds several of these
    // layers.
    if (on(1)) {
        ShowProfileEntity(b, 0, x);
    } else if (on(4)) {
        ShowProfileEntity(b, 1, x);
    } else if (on(2)) {
        ShowProfileEntity(b, 2, x);
    } else if (on(3)) {
        if (b.kind == ekText) ShowLSText(b);
        else ShowVerticalEntity(b, x);
    } else if (on(5)) {
        ShowFeatureEntity(b);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool TLSBrowser::HandleBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y)
{
    (void)vertex;
    // Rows are cleared before any early return, so a press on nothing does not leave the last
    // entity's rows standing.
    if (PropertyDisplay().ClearRows) PropertyDisplay().ClearRows();
    if (kind == ekNone) return false;
    TBrowse b;
    b.model = &model;
    b.plan = &model == ProgramModels().Plan;
    // A CAD point is read as an ordinary point, while the general display below still gets the
    // kind it was called with.
    b.kind = kind == ekCadPoint ? ekPoint : kind;
    b.id = id;
    if (b.kind >= ekPoint && b.kind <= ekText) {
        // An id no longer live in the store is refused before its bytes are copied.
        if (id == 0 || !model.FEntityManager->IsLive(b.kind, id)) return false;
        model.FEntityManager->GetEntity(b.kind, id, b.entity.Bytes);
    }
    // The fallback serves the plan alone; in the long section an entity on no known layer leaves
    // the display empty. The result is true either way.
    if (!ShowRoadEntity(b, x, y) && b.plan) ShowEntityProperties(model, kind, id);
    return true;
}

// HandleBrowse is called without an object, so the hook needs no browser instance to be kept
// alive.
void InstallLSBrowser() { EditorLSBrowser = &TLSBrowser::HandleBrowse; }
