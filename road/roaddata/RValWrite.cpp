// The writing of the road value file from the open road and its natural cross-sections.
#include "road/roaddata/RVal.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include "platform/win/CodePage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double Due = 0.0005;
constexpr double Near = 0.001;
const char* const DefaultTemplate = "##DefaultTemplate##";

int Counts[22] = {};

double Normalised(double angle)
{
    NormaliseAngle2Pi(angle);
    return angle;
}

double Displayed(double station)
{
    const auto& f = RoadDataSeams().ApplyStationEquations;
    return f ? f(station) : station;
}

double LevelOf(int slot, double station)
{
    const auto& f = RoadDataSeams().VerticalElevationAtStation;
    return f ? f(slot, station) : RoadNull;
}

void SetPair(TRValRecord& r, int at, double station)
{
    r.SetDoubleAt(at, station);
    r.SetDoubleAt(at + 8, Displayed(station));
}

void SetShort(TRValRecord& r, int at, int room, const std::string& utf8)
{
    const std::string b = win::Utf8ToAnsiFile(utf8).substr(0, static_cast<size_t>(room));
    r.bytes[at] = static_cast<std::uint8_t>(b.size());
    std::memcpy(r.bytes + at + 1, b.data(), b.size());
}

void SetInt32(TRValRecord& r, int at, std::int32_t v) { std::memcpy(r.bytes + at, &v, 4); }

bool Emit(TRValRecord& r, int kind)
{
    r.bytes[0] = static_cast<std::uint8_t>(kind);
    if (!WriteRValRecord(r)) return false;
    if (kind >= 0 && kind < 22) ++Counts[kind];
    return true;
}

HorizIPRecord IP(int n)
{
    HorizIPRecord rec{};
    ReadIPRecord(RoadModel().alignmentTable, n, rec);
    return rec;
}

template <class T> T Field(const std::uint8_t* p, int at)
{
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

void TemplateNames(int record, std::string& left, std::string& right)
{
    left.clear();
    right.clear();
    if (record <= 0 || !RoadDataSeams().TemplateNames) return;
    std::uint8_t t[66];
    PagedArrayGet(RoadModel().templateChanges, record, t);
    RoadDataSeams().TemplateNames(t, left, right);
}

class TRValWriter {
public:
    bool Write();

private:
    bool Header();
    bool Events(double target);
    bool HorizontalElement(int slot, AlignmentPosition& at, double& offset, bool& pending);
    bool IPPoints(int slot, int from, int to, bool withLast);
    bool Superelevation();
    bool Equation();
    bool TemplateChange(int slot);
    bool Annotation(int slot);
    bool Station(const TNatXSSection& section);

    TRoadModel& m = RoadModel();
    std::vector<int> active;
    // Route walk.
    AlignmentPosition pos{};
    bool routePending = false;
    bool firstIPPoints[AlignmentCount] = {};
    double routeOffset = 0;
    // Superelevation records, equations and template changes: the next one (0: none).
    bool superActive = false;
    int superNext = 0;
    int superLast = 0;  // the last record passed
    int equationNext = 0;
    bool VerticalPart(int slot);
    bool StringElement(int slot);
    double ElementStation(int slot) const
    {
        return StringRecord(slot)[StringType] == 1 ? dependent[slot].start : element[slot].station;
    }
    TRoadDataSeams::TDependentElement dependent[AlignmentCount] = {};
    AlignmentPosition element[AlignmentCount] = {};
    double elementOffset[AlignmentCount] = {};
    bool elementPending[AlignmentCount] = {};
    TRoadDataSeams::TVerticalPart vertical[AlignmentCount] = {};
    bool verticalPending[AlignmentCount] = {};
    int templateCurrent[AlignmentCount] = {};
    int templateNext[AlignmentCount] = {};
    bool anyTemplate = false;
    int annotationNext[AlignmentCount] = {};  // 0: none
};

double SuperStation(int n)
{
    std::uint8_t s[110];
    PagedArrayGet(RoadModel().superelevations, n, s);
    return Field<double>(s, 34);
}

double EquationStation(int n)
{
    std::uint8_t q[28];
    PagedArrayGet(RoadModel().equations, n, q);
    return Field<double>(q, 1);
}

double TemplateStation(int n)
{
    TemplateChangeRecord t;
    PagedArrayGet(RoadModel().templateChanges, n, &t);
    return t.station;
}

int TemplateAfter(int n)
{
    if (n <= 0) return 0;
    TemplateChangeRecord t;
    PagedArrayGet(RoadModel().templateChanges, n, &t);
    return t.next;
}

bool TRValWriter::Header()
{
    TRValRecord r;
    r.SetInt16At(1, RValVersion);
    r.bytes[3] = 0;
    r.SetInt16At(4, static_cast<std::int16_t>(GetCurrentRoadIndex()));
    r.SetInt16At(23, m.equationCount);
    r.SetInt16At(25, static_cast<std::int16_t>(active.size()));
    SetPair(r, 27, m.startStation);
    SetPair(r, 43, m.endStation);
    double w1 = 0, w2 = 0;
    if (m.rangeCount > 0 && RoadDataSeams().RangeWidths) {
        for (int n = 1; n <= m.rangeCount; ++n) {
            std::uint8_t range[72];
            PagedArrayGet(m.ranges, n, range);
            double a = 0, b = 0;
            RoadDataSeams().RangeWidths(range, a, b);
            if (n == 1 || a > w1) w1 = a;
            if (n == 1 || b > w2) w2 = b;
        }
    } else if (m.rangeCount == 0) {
        w1 = w2 = RoadDataSeams().DefaultRoadWidth ? RoadDataSeams().DefaultRoadWidth() : 0;
    }
    r.SetDoubleAt(59, w1);
    r.SetDoubleAt(67, w2);
    if (!Emit(r, 1)) return false;
    TRValRecord counts;
    if (!Emit(counts, 2)) return false;
    TRValRecord d;
    std::memcpy(d.bytes + 1, m.settingsD, sizeof m.settingsD);
    if (!Emit(d, 4)) return false;
    TRValRecord e;
    std::memcpy(e.bytes + 1, m.settingsE, sizeof m.settingsE);
    if (!Emit(e, 5)) return false;
    for (int n = 1; n <= m.equationCount; ++n) {
        TRValRecord q;
        const double station = EquationStation(n);
        q.SetDoubleAt(1, station);
        q.SetDoubleAt(9, Displayed(station));
        if (!Emit(q, 3)) return false;
    }
    for (int slot : active) {
        const std::uint8_t* s = StringRecord(slot);
        const std::int16_t vref = StringInt16(slot, StringVerticalRef);
        TRValRecord a;
        a.SetInt16At(1, static_cast<std::int16_t>(slot));
        SetShort(a, 3, 16, StringNameOf(slot));
        a.bytes[20] = s[StringType];
        a.bytes[21] = vref >= -49 ? 1 : 0;
        a.bytes[22] = vref == -51 ? 1 : 0;
        a.bytes[23] = s[33];
        a.bytes[24] = s[34];
        a.SetInt16At(25, StringInt16(slot, StringHorizontalRef));
        a.SetInt16At(27, vref);
        if (!Emit(a, 6)) return false;
        TRValRecord p;
        std::memcpy(p.bytes + 1, s + 35, 4);
        std::memcpy(p.bytes + 5, s + 39, 4);
        std::memcpy(p.bytes + 9, s + StringStyle2, 39);
        std::memcpy(p.bytes + 48, s + StringStyle4, 39);
        std::memcpy(p.bytes + 87, s + StringStyle3, 39);
        if (!Emit(p, 7)) return false;
    }
    return true;
}

bool TRValWriter::IPPoints(int slot, int from, int to, bool withLast)
{
    int guard = AlignmentRecords;
    for (int n = from; n > 0 && --guard > 0;) {
        if (n == to && !withLast) break;
        const HorizIPRecord ip = IP(n);
        TRValRecord r;
        r.SetInt16At(1, static_cast<std::int16_t>(slot));
        r.SetInt16At(3, ip.sequence);
        std::int32_t number;
        std::memcpy(&number, reinterpret_cast<const std::uint8_t*>(&ip) + 29, 4);
        SetInt32(r, 5, number);
        r.SetDoubleAt(9, ip.north);
        r.SetDoubleAt(17, ip.east);
        r.SetDoubleAt(25, ip.entryBearing);
        r.SetDoubleAt(33, ip.exitBearing);
        if (!Emit(r, 9)) return false;
        if (n == to) break;
        n = ip.next;
    }
    return true;
}

bool TRValWriter::HorizontalElement(int slot, AlignmentPosition& at, double& offset, bool& pending)
{
    const HorizIPRecord ip = IP(at.ip);
    const bool right = ip.deflection > 0;
    const double R = ip.radius, L1 = ip.entrySpiral, L2 = ip.exitSpiral;
    TRValRecord r;
    r.SetInt16At(1, static_cast<std::int16_t>(slot));
    SetPair(r, 3, at.station);
    r.SetDoubleAt(19, LevelOf(slot, at.station));
    r.SetDoubleAt(27, slot == 0 ? 0 : offset);
    r.bytes[35] = at.part;
    switch (at.part) {
    case 0:
        r.SetDoubleAt(36, ip.ts.north);
        r.SetDoubleAt(44, ip.ts.east);
        r.SetDoubleAt(52, ip.entryBearing);
        r.SetDoubleAt(60, ip.sc.north);
        r.SetDoubleAt(68, ip.sc.east);
        r.SetDoubleAt(76, Normalised(ip.entryBearing + (right ? 1 : -1) * (R != 0 ? L1 / (2 * R) : 0)));
        r.SetDoubleAt(84, R);
        r.SetDoubleAt(92, ip.entryOuterRadius);
        r.SetDoubleAt(100, L1);
        r.bytes[108] = right ? 1 : 0;
        break;
    case 1:
        r.SetDoubleAt(36, ip.sc.north);
        r.SetDoubleAt(44, ip.sc.east);
        r.SetDoubleAt(52, ip.cs.north);
        r.SetDoubleAt(60, ip.cs.east);
        r.SetDoubleAt(68, ip.centre.north);
        r.SetDoubleAt(76, ip.centre.east);
        r.SetDoubleAt(84, R);
        r.bytes[92] = right ? 1 : 0;
        r.SetDoubleAt(93, ip.arcLength);
        break;
    case 2:
        r.SetDoubleAt(36, ip.cs.north);
        r.SetDoubleAt(44, ip.cs.east);
        r.SetDoubleAt(52, Normalised(ip.exitBearing - (right ? 1 : -1) * (R != 0 ? L2 / (2 * R) : 0)));
        r.SetDoubleAt(60, ip.st.north);
        r.SetDoubleAt(68, ip.st.east);
        r.SetDoubleAt(76, ip.exitBearing);
        r.SetDoubleAt(84, R);
        r.SetDoubleAt(92, ip.exitOuterRadius);
        r.SetDoubleAt(100, L2);
        r.bytes[108] = right ? 1 : 0;
        break;
    default: {
        r.SetDoubleAt(36, ip.st.north);
        r.SetDoubleAt(44, ip.st.east);
        if (ip.next > 0) {
            const HorizIPRecord next = IP(ip.next);
            r.SetDoubleAt(52, next.ts.north);
            r.SetDoubleAt(60, next.ts.east);
            TPlanePoint a{ip.st.north, ip.st.east}, b{next.ts.north, next.ts.east};
            long double bearing = 0, distance = 0;
            if (RoadDataSeams().XYToPolar) {
                RoadDataSeams().XYToPolar(a, b, bearing, distance);
            } else {
                distance = std::hypot(b.north - a.north, b.east - a.east);
                bearing = std::atan2(b.east - a.east, b.north - a.north);
                if (bearing < 0) bearing += 2 * RoadPi;
            }
            r.SetDoubleAt(68, static_cast<double>(bearing));
            r.SetDoubleAt(76, static_cast<double>(distance));
        }
        break;
    }
    }
    if (!Emit(r, 10)) return false;
    const int before = at.ip;
    pending = NextAlignmentElement(slot, at, offset, slot != 0) && !IsRoadNull(at.station);
    const int after = pending ? at.ip : 0;
    if (after != before) {
        // The walk left an IP: its point record and those it passed; the last IP's too at the end.
        int from = before;
        if (firstIPPoints[slot] && IP(before).prev != 0) from = m.ipChains[slot].first;
        firstIPPoints[slot] = false;
        const bool last = after == 0 || IP(after).next == 0;
        if (!IPPoints(slot, from, after, last)) return false;
    }
    return true;
}

bool TRValWriter::Superelevation()
{
    std::uint8_t s[110];
    PagedArrayGet(m.superelevations, superNext, s);
    const double station = Field<double>(s, 34);
    TRValRecord r;
    SetPair(r, 1, station);
    r.SetDoubleAt(17, LevelOf(0, station));
    r.bytes[25] = s[1];
    AlignmentPosition at{};
    r.bytes[26] = FindHorizIPAtStation(at, station) == TChainResult::Found && IP(at.ip).deflection < 0 ? 0 : 1;
    r.bytes[27] = s[42];
    for (int i = 0; i < 4; ++i) r.SetDoubleAt(28 + 8 * i, Field<double>(s, 2 + 8 * i));
    r.SetDoubleAt(60, Field<double>(s, 43));
    if (!Emit(r, 14)) return false;
    superLast = superNext;
    superActive = true;
    superNext = superNext < m.superCount ? superNext + 1 : 0;
    return true;
}

bool TRValWriter::Equation()
{
    const double station = EquationStation(equationNext);
    TRValRecord r;
    r.SetDoubleAt(1, station);
    r.SetDoubleAt(9, Displayed(station));
    r.SetDoubleAt(17, LevelOf(0, station));
    if (!Emit(r, 8)) return false;
    equationNext = equationNext < m.equationCount ? equationNext + 1 : 0;
    return true;
}

bool TRValWriter::TemplateChange(int slot)
{
    const int n = templateNext[slot];
    templateCurrent[slot] = n;
    templateNext[slot] = TemplateAfter(n);
    const double station = TemplateStation(n);
    const double level = LevelOf(slot, station);
    if (IsRoadNull(level)) return true;
    TRValRecord r;
    r.SetInt16At(1, static_cast<std::int16_t>(slot));
    SetPair(r, 3, station);
    r.SetDoubleAt(19, level);
    std::string left, right;
    TemplateNames(n, left, right);
    SetShort(r, 27, 20, left);
    SetShort(r, 48, 20, right);
    return Emit(r, 15);
}

namespace {
AnnotationRecord AnnotationAt(int n)
{
    AnnotationRecord a{};
    PagedArrayGet(RoadModel().annotations, n, &a);
    return a;
}
}  // namespace

bool TRValWriter::Annotation(int slot)
{
    const int n = annotationNext[slot];
    const AnnotationRecord a = AnnotationAt(n);
    // The chain runs in station order: a link back (a loop of a damaged road) ends it.
    annotationNext[slot] = 0;
    if (a.next > 0 && a.next <= PagedArrayHighestIndex(m.annotations) && a.next != n &&
        !(AnnotationAt(a.next).station < a.station))
        annotationNext[slot] = a.next;
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&a);
    // The string's level there; a string of vertical reference -2 takes the annotation's own.
    double level = LevelOf(slot, a.station);
    if (IsRoadNull(level) && StringInt16(slot, StringVerticalRef) == -2) level = Field<double>(raw, 52);
    if (IsRoadNull(level)) return true;
    TRValRecord r;
    r.SetInt16At(1, static_cast<std::int16_t>(slot));
    SetPair(r, 3, a.station);
    r.SetDoubleAt(19, level);
    r.bytes[27] = raw[8];
    std::memcpy(r.bytes + 28, raw + 13, 39);
    r.SetDoubleAt(67, Field<double>(raw, 52));
    r.bytes[75] = raw[103];
    std::memcpy(r.bytes + 76, raw + 60, 43);
    r.SetDoubleAt(119, Field<double>(raw, 104));
    r.SetInt16At(127, static_cast<std::int16_t>(raw[112] + 256));
    std::memcpy(r.bytes + 129, raw + 113, 4);
    std::memcpy(r.bytes + 133, raw + 117, 4);
    if (!Emit(r, 16)) return false;
    TRValRecord t;
    std::memcpy(t.bytes + 1, a.text, sizeof a.text);
    return Emit(t, 17);
}

namespace {

VertIPRecord VIP(int n)
{
    VertIPRecord v{};
    PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}

void SetLevelPoint(TRValRecord& r, int at, double station, double level)
{
    SetPair(r, at, station);
    r.SetDoubleAt(at + 16, level);
}

} // namespace

bool TRValWriter::VerticalPart(int slot)
{
    const TRoadDataSeams::TVerticalPart part = vertical[slot];
    verticalPending[slot] = RoadDataSeams().NextVerticalPart && RoadDataSeams().NextVerticalPart(slot, vertical[slot]) &&
                            !IsRoadNull(vertical[slot].station);
    const VertIPRecord v = VIP(part.vip);
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&v);
    TRValRecord r;
    r.SetInt16At(1, static_cast<std::int16_t>(slot));
    if (part.which == 1) {
        r.SetInt16At(3, Field<std::int16_t>(raw, 26));
        SetLevelPoint(r, 5, v.chainage, v.level);
        r.SetDoubleAt(29, LevelOf(slot, v.chainage));
        r.bytes[37] = raw[63] && raw[64] ? v.curveType : 4;
        r.SetDoubleAt(38, v.gradeIn);
        r.SetDoubleAt(54, v.gradeOut);
        const double tableStation = Field<double>(raw, 47), tableHeight = Field<double>(raw, 55);
        const bool inner = Field<std::int16_t>(raw, 0) != 0 && Field<std::int16_t>(raw, 2) != 0;
        r.bytes[70] = StringRecord(slot)[54] && !IsRoadNull(tableStation) && !IsRoadNull(tableHeight) && inner ? 1 : 0;
        r.SetDoubleAt(71, tableStation);
        r.SetDoubleAt(79, tableHeight);
        return Emit(r, 12);
    }
    if (part.which == 2) {
        r.bytes[3] = 3;
        SetLevelPoint(r, 4, v.evcChainage, v.evcLevel);
        const int next = Field<std::int16_t>(raw, 0);
        if (next > 0) {
            const VertIPRecord n = VIP(next);
            SetLevelPoint(r, 28, n.bvcChainage, n.bvcLevel);
        }
        r.SetDoubleAt(52, v.gradeOut);
        r.SetDoubleAt(60, Field<double>(raw, 90));
        return Emit(r, 13);
    }
    if (v.curveType > 2) {
        TRValRecord dummy;
        return Emit(dummy, 0);
    }
    const bool crest = IsCrestCurve(v);
    r.bytes[3] = v.curveType;
    SetLevelPoint(r, 4, v.bvcChainage, v.bvcLevel);
    SetLevelPoint(r, 28, v.evcChainage, v.evcLevel);
    const double p179 = Field<double>(raw, 179), l179 = Field<double>(raw, 187);
    if (v.curveType == 0) {
        r.bytes[52] = crest;
        SetLevelPoint(r, 53, p179, l179);
        r.SetDoubleAt(77, v.gradeIn);
        r.SetDoubleAt(85, Field<double>(raw, 74));
        r.SetDoubleAt(93, v.gradeOut);
        r.SetDoubleAt(101, Field<double>(raw, 90));
        r.SetDoubleAt(109, v.length1);
    } else if (v.curveType == 1) {
        SetLevelPoint(r, 52, p179, l179);
        r.bytes[76] = crest;
        SetLevelPoint(r, 77, v.centreChainage, v.centreLevel);
        r.SetDoubleAt(101, v.gradeIn);
        r.SetDoubleAt(109, Field<double>(raw, 74));
        r.SetDoubleAt(117, v.gradeOut);
        r.SetDoubleAt(125, Field<double>(raw, 90));
        r.SetDoubleAt(133, v.length1);
        r.SetDoubleAt(141, v.length2);
    } else {
        r.bytes[52] = crest;
        SetLevelPoint(r, 53, p179, l179);
        r.SetDoubleAt(77, v.gradeIn);
        r.SetDoubleAt(85, Field<double>(raw, 74));
        r.SetDoubleAt(93, v.gradeOut);
        r.SetDoubleAt(101, Field<double>(raw, 90));
        SetLevelPoint(r, 109, v.centreChainage, v.centreLevel);
        r.SetDoubleAt(133, v.radius);
    }
    return Emit(r, 13);
}

bool TRValWriter::StringElement(int slot)
{
    TRValRecord r;
    r.SetInt16At(1, static_cast<std::int16_t>(slot));
    const int type = StringRecord(slot)[StringType];
    if (type == 1) {
        const TRoadDataSeams::TDependentElement e = dependent[slot];
        SetPair(r, 3, e.start);
        r.SetDoubleAt(19, LevelOf(slot, e.start));
        r.bytes[27] = static_cast<std::uint8_t>(e.transition);
        if (e.transition == 1) {
            r.SetDoubleAt(28, e.startOffset);
            SetPair(r, 36, e.end);
        } else {
            SetPair(r, 28, e.end);
            r.SetDoubleAt(44, e.startOffset);
            r.SetDoubleAt(52, e.endOffset);
            if (e.transition == 4) {
                r.SetDoubleAt(60, e.radius1);
                r.SetDoubleAt(68, e.radius2);
            }
        }
        elementPending[slot] = RoadDataSeams().NextDependentElement &&
                               RoadDataSeams().NextDependentElement(slot, dependent[slot]) && !IsRoadNull(dependent[slot].start);
        return Emit(r, 11);
    }
    if (type != 0) return false;
    // An independent string: its element as the route's, with its offset from the route.
    return HorizontalElement(slot, element[slot], elementOffset[slot], elementPending[slot]);
}

bool TRValWriter::Events(double target)
{
    for (int guard = 0; guard < 1000000; ++guard) {
        double r = target;
        auto take = [&](bool pending, double station) {
            if (pending && station <= r + Due) r = station;
        };
        take(routePending, pos.station);
        take(superNext > 0, superNext > 0 ? SuperStation(superNext) : 0);
        take(equationNext > 0, equationNext > 0 ? EquationStation(equationNext) : 0);
        for (int slot : active) {
            if (slot != 0) take(elementPending[slot], ElementStation(slot));
            take(verticalPending[slot], vertical[slot].station);
            take(templateNext[slot] > 0, templateNext[slot] > 0 ? TemplateStation(templateNext[slot]) : 0);
        }
        while (routePending && pos.station <= r + Due)
            if (!HorizontalElement(0, pos, routeOffset, routePending)) return false;
        while (superNext > 0 && SuperStation(superNext) <= r + Due)
            if (!Superelevation()) return false;
        while (equationNext > 0 && EquationStation(equationNext) <= r + Due)
            if (!Equation()) return false;
        for (int slot : active) {
            for (int steps = 0; slot != 0 && elementPending[slot] && ElementStation(slot) <= r + Due && steps < 1000; ++steps)
                if (!StringElement(slot)) return false;
            for (int steps = 0; verticalPending[slot] && vertical[slot].station <= r + Due && steps < 1000; ++steps)
                if (!VerticalPart(slot)) return false;
            for (int steps = 0; annotationNext[slot] > 0 && AnnotationAt(annotationNext[slot]).station <= r + Due &&
                                steps < 1000;
                 ++steps)
                if (!Annotation(slot)) return false;
            for (int steps = 0; templateNext[slot] > 0 && TemplateStation(templateNext[slot]) <= r + Due && steps < 1000;
                 ++steps)
                if (!TemplateChange(slot)) return false;
        }
        if (r >= target - Due) return true;
    }
    return false;
}

bool TRValWriter::Station(const TNatXSSection& section)
{
    const double station = section.station;
    AlignmentPosition at{};
    if (FindHorizIPAtStation(at, station) != TChainResult::Found) return true;  // outside the route
    TPlanePoint point;
    Real bearing = 0;
    HorizPointAtStation(at, point, bearing, 0);
    if (RoadDataSeams().MarkRoadPosition) RoadDataSeams().MarkRoadPosition(station);
    if (!Events(station)) return false;
    const HorizIPRecord ip = IP(at.ip);
    TRValRecord r;
    r.SetInt16At(1, section.sequence);
    r.bytes[3] = section.flags;
    SetPair(r, 4, station);
    r.SetDoubleAt(20, point.north);
    r.SetDoubleAt(28, point.east);
    r.SetDoubleAt(36, Normalised(static_cast<double>(bearing + RoadHalfPi)));
    r.bytes[44] = at.part;
    const double R = ip.radius;
    double signedRadius = 0, instant = 0;
    if (at.part != 3) {
        signedRadius = ip.deflection < 0 ? -R : R;
        if (at.part == 1) {
            instant = R;
        } else if (at.part == 0) {
            instant = std::fabs(at.distance) <= Near ? 0 : R * ip.entrySpiral / at.distance;
        } else {
            const double rest = ip.exitSpiral - at.distance;
            instant = std::fabs(rest) <= Near ? 0 : R * ip.exitSpiral / rest;
        }
    }
    r.SetDoubleAt(45, signedRadius);
    r.SetDoubleAt(53, instant);
    std::uint8_t s[110] = {};
    bool super = false;
    if (superActive && RoadDataSeams().InterpolateSuperelevation) super = RoadDataSeams().InterpolateSuperelevation(station, s);
    if (super) {
        r.bytes[61] = 1;
        r.bytes[63] = s[42];
        for (int i = 0; i < 4; ++i) r.SetDoubleAt(64 + 8 * i, Field<double>(s, 2 + 8 * i));
        r.SetDoubleAt(96, Field<double>(s, 43));
    }
    if (!Emit(r, 18)) return false;

    for (int slot : active) {
        const std::int16_t vref = StringInt16(slot, StringVerticalRef);
        TRoadDataSeams::TStringCrossing c;
        if (RoadDataSeams().StringCrossingAtStation && RoadDataSeams().StringCrossingAtStation(slot, station, c)) {
            TRValRecord x;
            x.SetInt16At(1, static_cast<std::int16_t>(slot));
            x.SetDoubleAt(3, c.offset);
            x.SetDoubleAt(11, c.level);
            x.SetDoubleAt(19, c.grade);
            x.bytes[27] = vref == -51 ? 1 : 0;
            x.bytes[28] = at.part;
            x.bytes[29] = static_cast<std::uint8_t>(c.elementCode);
            x.bytes[30] = static_cast<std::uint8_t>(c.levelSource);
            std::string left, right;
            if (vref != -4) {
                if (!anyTemplate) {
                    if (vref > -50) left = right = DefaultTemplate;
                } else {
                    TemplateNames(templateCurrent[slot], left, right);
                }
            }
            SetShort(x, 31, 20, left);
            SetShort(x, 52, 20, right);
            if (!Emit(x, 19)) return false;
        } else if (vref == -4) {
            double level = RoadNull;
            if (RoadDataSeams().StringProfileLevel && RoadDataSeams().StringProfileLevel(slot, station, level)) {
                TRValRecord x;
                x.SetInt16At(1, static_cast<std::int16_t>(slot));
                x.SetDoubleAt(11, level);
                if (!Emit(x, 20)) return false;
            }
        }
    }
    return true;
}

bool TRValWriter::Write()
{
    TNatXSSection section;
    if (m.alignmentTable == 0 || !FirstNatXS(section)) return false;
    const int road = GetCurrentRoadIndex();
    if (!OpenRValFile(road, false)) return false;
    const auto& line = RoadDataSeams().ShowMessageText;
    if (line) line(LoadLangString(8690) + " " + FormatStationDefault(m.startStation));
    std::memset(Counts, 0, sizeof Counts);
    for (int slot = 0; slot < AlignmentCount; ++slot)
        if (StringRecord(slot)[StringUsed] && StringRecord(slot)[StringActive]) active.push_back(slot);
    // Strings are independent (0) or dependent (1); any other type cannot be written.
    for (int slot : active)
        if (StringRecord(slot)[StringType] > 1) {
            DiscardRValFile();
            if (line) line(std::string());
            return false;
        }

    // The event sources at the road start.
    const double S = m.startStation;
    for (bool& first : firstIPPoints) first = true;
    routePending = FindHorizIPAtStation(pos, S) == TChainResult::Found;
    if (m.superCount > 0 && SuperStation(m.superCount) > S + Near) {
        if (!(S < SuperStation(1) - Near) && !(S > SuperStation(m.superCount) + Near)) {
            superActive = true;
            superLast = 1;
            for (int n = 2; n <= m.superCount; ++n)
                if (SuperStation(n) >= S - Near) {
                    superNext = n;
                    break;
                }
        } else {
            superNext = 1;
        }
    }
    for (int n = 1; n <= m.equationCount; ++n)
        if (EquationStation(n) >= S - Near) {
            equationNext = n;
            break;
        }
    for (int slot : active) {
        if (slot == 0) {
        } else if (StringRecord(slot)[StringType] == 1) {
            elementPending[slot] = RoadDataSeams().FindDependentElementAtStation &&
                                   RoadDataSeams().FindDependentElementAtStation(slot, S, dependent[slot]) &&
                                   !IsRoadNull(dependent[slot].start);
        } else {
            // The first element of the string's walk whose start is projected onto the route.
            element[slot] = AlignmentPosition{};
            element[slot].ip = m.ipChains[slot].first;
            element[slot].part = 2;
            for (int steps = 0; steps < 4 * AlignmentRecords; ++steps) {
                if (!NextAlignmentElement(slot, element[slot], elementOffset[slot], true)) break;
                if (!IsRoadNull(element[slot].station)) {
                    elementPending[slot] = true;
                    break;
                }
            }
        }
        verticalPending[slot] = RoadDataSeams().FirstVerticalPart && RoadDataSeams().FirstVerticalPart(slot, S, vertical[slot]) &&
                                !IsRoadNull(vertical[slot].station);
        // The first annotation of the string not more than 0.001 below the start.
        for (int n = m.annotationChains[slot].first, steps = 0; n > 0 && steps < 1000; ++steps) {
            const AnnotationRecord a = AnnotationAt(n);
            if (a.station >= S - Near) {
                annotationNext[slot] = n;
                break;
            }
            n = a.next;
        }
        templateCurrent[slot] = FindTemplateChangeAtStation(slot, S);
        templateNext[slot] = templateCurrent[slot] > 0 ? TemplateAfter(templateCurrent[slot]) : m.templateChains[slot].first;
        if (m.templateChains[slot].first > 0) anyTemplate = true;
    }

    const auto clearMarks = [] {
        if (RoadDataSeams().ClearPlanMarks) RoadDataSeams().ClearPlanMarks();
    };
    bool ok = Header();
    double last = S;
    for (bool more = ok; ok && more; more = NextNatXS(section)) {
        clearMarks();
        if (line) line(LoadLangString(20049) + " " + FormatStationDefault(section.station));
        ok = Station(section);
        last = section.station;
    }
    ok = ok && Events(last + 0.002);
    if (ok) {
        TRValRecord counts;
        counts.bytes[0] = 2;
        for (int k = 0; k < 22; ++k) counts.SetInt16At(1 + 2 * k, static_cast<std::int16_t>(Counts[k]));
        ok = SeekRValRecord(1) && WriteRValRecord(counts);
    }
    clearMarks();
    if (line) line(ok ? LoadLangString(20049) + " " + FormatStationDefault(m.endStation) : std::string());
    return ok && CloseRValFile();
}

} // namespace

bool WriteRValFile()
{
    TRValWriter writer;
    const bool ok = writer.Write();
    if (!ok) DiscardRValFile();
    return ok;
}

const int* RValRecordCounts() { return Counts; }
