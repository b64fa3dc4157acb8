/*
 * Keeps the measures of a road, which are points, lengths and areas per quantity and station, in a
 * file of fixed-size records. A header comes first, then station records, each followed directly
 * by its measures, so the record order shows which station a measure belongs to. Reading goes
 * forward through one shared reader that can hold one record back. A run calls PrepareMeasures,
 * then MeasuresAtStation for rising stations, then EndMeasures; they share the state in MRun and
 * merge new records among the old ones in memory before the file is written. PrepareMeasureRange
 * cuts a range out of an existing file.
 */
#include "road/roaddata/Measures.h"

#include "road/roaddata/DesignConfig.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/SectionGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/StrFuncs.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The pending record lets a reader stop at a station record without losing it: MsRead hands it out
// before it touches the file again.
struct TMeasuresReader {
    std::unique_ptr<TRecordFile> file;
    bool havePending = false;
    TMeasureRecord pending{};
};

TMeasuresReader& MsReader()
{
    static TMeasuresReader r;
    return r;
}

bool MsRead(TMeasureRecord& r)
{
    TMeasuresReader& m = MsReader();
    if (m.havePending) {
        r = m.pending;
        m.havePending = false;
        return true;
    }
    return m.file && m.file->IsOpen() && !m.file->AtEnd() && m.file->Read(r.data());
}

// Every record of a measures file; false when it cannot be read whole.
bool MsReadAll(const std::string& path, std::vector<TMeasureRecord>& out)
{
    TRecordFile f(MeasureRecordSize);
    // A failure here leaves out untouched, while a read that fails later leaves the records read
    // so far in it, so the result has to be tested before out is used.
    if (!f.Reset(FindFileIgnoringCase(path))) return false;
    out.clear();
    TMeasureRecord r;
    while (!f.AtEnd()) {
        if (!f.Read(r.data())) return false;
        out.push_back(r);
    }
    return true;
}

}  // namespace

// The doubles lie at offsets such as 1, 9 and 17, so they are copied bytewise; access through a
// double pointer would be misaligned.
double MeasureDouble(const TMeasureRecord& r, int offset)
{
    double v;
    std::memcpy(&v, r.data() + offset, 8);
    return v;
}
void SetMeasureDouble(TMeasureRecord& r, int offset, double v) { std::memcpy(r.data() + offset, &v, 8); }

// Byte 0 gives the record kind: 0 for the header, 1 for a station, 2 for a measure. The header
// holds the version at 1, the first station at 9 and the last at 17, and its other bytes are zero.
TMeasureRecord MakeMeasuresHeader(double first, double last)
{
    TMeasureRecord h{};
    h[0] = 0;
    SetMeasureDouble(h, 1, MeasuresVersion);
    SetMeasureDouble(h, 9, first);
    SetMeasureDouble(h, 17, last);
    return h;
}

TMeasureRecord MakeMeasureStation(double station)
{
    TMeasureRecord r{};
    r[0] = 1;
    SetMeasureDouble(r, 1, station);
    // A length factor of 1 is the neutral value; MeasuresAtStation overwrites it with the factor
    // of the profile element.
    SetMeasureDouble(r, 42, 1.0);
    return r;
}

std::string MeasuresFileName(int road) { return RoadFileName(road, "MEAS"); }

// On success the reader stands behind the header, ready for ReadNextMeasureStation or
// SeekMeasureStation. Each failure closes it again, so later reads find no file and report the
// end.
int OpenMeasuresFile(int road, TMeasureRecord& header)
{
    CloseMeasuresFile();
    TMeasuresReader& m = MsReader();
    m.file = std::make_unique<TRecordFile>(MeasureRecordSize);
    if (!m.file->Reset(FindFileIgnoringCase(MeasuresFileName(road))) || !m.file->Read(header.data())) {
        CloseMeasuresFile();
        return MeasuresCannotOpen;
    }
    if (header[0] != 0) {
        CloseMeasuresFile();
        return MeasuresNoHeader;
    }
    if (MeasureDouble(header, 1) != MeasuresVersion) {
        CloseMeasuresFile();
        return MeasuresWrongVersion;
    }
    return MeasuresReady;
}

// A fresh reader releases the file and also drops a held-back record, which would otherwise turn
// up as the first record of the next file.
void CloseMeasuresFile() { MsReader() = TMeasuresReader{}; }

int ReadNextMeasureStation(TMeasureRecord& station, std::vector<TMeasureRecord>& measures)
{
    measures.clear();
    TMeasureRecord r;
    // Records in front of the next station are skipped, which matters when the reader stands among
    // measures.
    do {
        if (!MsRead(r)) return MeasuresEnd;
    } while (r[0] != 1);
    station = r;
    while (MsRead(r)) {
        if (r[0] == 1) {
            // The next station ends the list and is held back for the following call. For station
            // 10, two measures, station 20, the first call returns 10 with two measures and the
            // second begins at 20.
            MsReader().pending = r;
            MsReader().havePending = true;
            break;
        }
        if (r[0] == 2) measures.push_back(r);
    }
    return MeasuresReady;
}

// Searches forward only, so a station already passed is not found. Seeking 100 accepts 99.9995, or
// 110 if nothing lies between, and holds that record back so that ReadNextMeasureStation returns
// it next.
int SeekMeasureStation(double station)
{
    TMeasureRecord r;
    while (MsRead(r)) {
        if (r[0] != 1) continue;
        if (MeasureDouble(r, 1) >= station - 0.001) {
            MsReader().pending = r;
            MsReader().havePending = true;
            return MeasuresReady;
        }
    }
    return MeasuresEnd;
}

bool WriteMeasuresFile(int road, double first, double last, const std::vector<TMeasureRecord>& records)
{
    TRecordFile f(MeasureRecordSize);
    if (!f.Rewrite(MeasuresFileName(road))) return false;
    const TMeasureRecord h = MakeMeasuresHeader(first, last);
    bool ok = f.Write(h.data());
    // The first failed write ends the loop, and Commit is then not reached.
    for (size_t i = 0; ok && i < records.size(); ++i) ok = f.Write(records[i].data());
    return ok && f.Commit();
}

// The end comes before the start in the parameter list. False means that the file could not be
// opened; a file that was erased or shortened gives true.
bool PrepareMeasureRange(double end, double start)
{
    const int road = GetCurrentRoadIndex();
    const std::string path = FindFileIgnoringCase(MeasuresFileName(road));
    std::vector<TMeasureRecord> all;
    TRecordFile probe(MeasureRecordSize);
    if (!probe.Reset(path)) return false;
    // The probe is closed before the file is erased or rewritten below.
    probe.Close();
    // A run over the whole road (the road values' first and last stations) measures it all anew.
    if (OpenRValFile(road, true)) {
        TRValRecord first;
        const bool read = ReadRValRecord(first);
        CloseRValFile();
        if (read && std::fabs(first.DoubleAt(27) - start) <= 0.1 && std::fabs(first.DoubleAt(43) - end) <= 0.1) {
            EraseFile(path);
            return true;
        }
    }
    // A file that cannot be read whole or does not begin with a header is erased, because its
    // records cannot be sorted into kept and dropped ones.
    if (!MsReadAll(path, all) || all.empty() || all[0][0] != 0) {
        EraseFile(path);
        return true;
    }
    double fileFirst = MeasureDouble(all[0], 9), fileLast = MeasureDouble(all[0], 17);
    if (MeasureDouble(all[0], 1) != MeasuresVersion || (start <= fileFirst && end >= fileLast)) {
        EraseFile(path);
        return true;
    }
    // A range that overlaps one end moves that limit of the file. For a file of 100 to 500, a
    // range of 50 to 200 makes the first station 200, and a range of 400 to 600 makes the last one
    // 400. A range inside the file leaves both limits alone.
    if (start < fileFirst && end < fileLast) fileFirst = end;
    if (start > fileFirst && end > fileLast) fileLast = start;
    // The stations outside the range by 0.0001 or more, each with its measures.
    std::vector<TMeasureRecord> kept;
    bool keeping = false;
    for (size_t i = 1; i < all.size(); ++i) {
        const TMeasureRecord& r = all[i];
        if (r[0] == 1) {
            const double x = MeasureDouble(r, 1);
            // Decided at a station record and valid for the measures behind it. For a range of 200
            // to 300 a station at 199.99 stays, and one at 200.00005 goes together with its
            // measures.
            keeping = x <= start - 0.0001 || x >= end + 0.0001;
        }
        if (keeping) kept.push_back(r);
    }
    // If the shortened file cannot be written, the file is erased so that it does not keep
    // measures of the range.
    if (!WriteMeasuresFile(road, fileFirst, fileLast, kept)) EraseFile(path);
    return true;
}

int ReadMaxMeasuresFactor()
{
    // The 5 stands when the design configuration cannot be opened. The result is held within 1 to
    // 20: 0 gives 1 and 50 gives 20.
    std::int16_t factor = 5;
    if (OpenDesignConfig()) {
        DesignConfigInt16("MaxMeasuresFactor", factor);
        CloseDesignConfig();
    }
    if (factor <= 0) factor = 1;
    if (factor > 20) factor = 20;
    return factor;
}

int LoadQuantityList(std::vector<std::pair<std::string, int>>& quantities)
{
    quantities.clear();
    TQuantityRecord r;
    // The numbers run from 1 up to the first failed read. The number is kept with the name because
    // MsMeasureQuantity looks the quantity up by it.
    for (int n = 1; ReadQuantity(n, r); ++n) quantities.emplace_back(LibraryRecordName(r.data()), n);
    return quantities.empty() ? MeasuresNoQuantities : MeasuresReady;
}

// ---- The measures of a run.

namespace {

// A default-constructed run is the idle state: with prepared false, MeasuresAtStation returns at
// once.
struct TMeasureRun {
    bool prepared = false;
    std::vector<TMeasureRecord> records;
    int insert = -1;  // the records before it stay before the run's records
    // 1e300 stands for no first station yet and is tested as 1e299 or more; last and previous use
    // RoadNull in the same way.
    double first = 1e300, last = RoadNull, previous = RoadNull;
    bool firstStation = true;
    std::vector<std::pair<std::string, int>> quantities;
    bool adjFiles = false;
    size_t capacity = 0;
    // The length factor: setting 6214's method, the current profile element (its factor and its
    // start and end stations, none before the first), whether the station before lay inside it.
    int lengthMethod = 0;
    bool haveElement = false;
    double elementFactor = 1, elementStart = 0, elementEnd = 0;
    bool insideBefore = false;
    // A station record of the road values read past a station that had none, kept for the next.
    bool havePending = false;
    TRValRecord pending;
};
// The margin of 0.1 percent lets a value slightly below RoadNull still count as null.
bool MsNull(double v) { return v >= RoadNull * 0.999; }

TMeasureRun& MRun()
{
    static TMeasureRun r;
    return r;
}

void MInsert(const TMeasureRecord& r)
{
    TMeasureRun& m = MRun();
    // At the capacity the record is refused with an error message, and the records already held
    // stay unchanged.
    if (m.records.size() >= m.capacity) {
        RoadComputeError(LoadLangString(8458));
        return;
    }
    // Advancing insert with each record keeps the run's records in order. With old stations 10, 20
    // and 50 and a run from 30, the new stations 30 and 40 land behind the last measure of 20 and
    // before 50.
    m.records.insert(m.records.begin() + (m.insert + 1), r);
    ++m.insert;
}

void MsPutName(TMeasureRecord& r, const std::string& name)
{
    // The cut to 20 counts bytes after the conversion. The length byte at 1 and the text at 2 to
    // 21 end just before the double at 22.
    const std::string a = win::Utf8ToAnsiFile(name).substr(0, 20);
    r[1] = static_cast<std::uint8_t>(a.size());
    std::memcpy(r.data() + 2, a.data(), a.size());
}

std::string MsUpperKey(const std::string& s) { return UpperCase(TrimSpaces(s)); }

// The design points and the design lines (pieces of one name joined) of the current section.
struct TMsStationDesign {
    std::vector<std::pair<std::string, TSectionPoint>> points;
    std::vector<std::pair<std::string, std::vector<TSectionPoint>>> lines;
};

bool MsNear(const TSectionPoint& a, const TSectionPoint& b)
{
    return std::fabs(a.offset - b.offset) <= 0.001 && std::fabs(a.level - b.level) <= 0.001;
}

// Takes no station: it walks the section that the FindDesXS call in MeasuresAtStation has just
// found.
void MsCollectDesign(TMsStationDesign& d)
{
    TDesXSElement e;
    for (bool more = FirstDesXSPoint(e); more; more = NextDesXSPoint(e))
        d.points.emplace_back(MsUpperKey(e.ShortStringAt(21, 20)), TSectionPoint{e.DoubleAt(1), e.DoubleAt(9)});
    TDesXSElement surface;
    for (bool s = FirstDesXSSurface(surface); s; s = NextDesXSSurface(surface)) {
        TDesXSElement line;
        for (bool l = FirstDesXSLine(line); l; l = NextDesXSLine(line)) {
            std::vector<TSectionPoint> piece;
            TDesXSElement v;
            for (bool vm = FirstDesXSVertex(v); vm; vm = NextDesXSVertex(v)) piece.push_back({v.DoubleAt(1), v.DoubleAt(9)});
            if (piece.empty()) continue;
            const std::string name = MsUpperKey(line.ShortStringAt(1, 20));
            auto found = std::find_if(d.lines.begin(), d.lines.end(), [&](const auto& x) { return x.first == name; });
            if (found != d.lines.end()) {
                std::vector<TSectionPoint>& have = found->second;
                const bool leftOnly = have.front().offset <= 0 && have.back().offset <= 0;
                const bool pieceRight = piece.front().offset > 0 || piece.back().offset > 0;
                const bool touches = MsNear(have.front(), piece.front()) || MsNear(have.front(), piece.back()) ||
                                     MsNear(have.back(), piece.front()) || MsNear(have.back(), piece.back());
                if (touches && !(leftOnly && pieceRight)) {
                    if (std::fabs(have.front().offset) > std::fabs(piece.front().offset)) {
                        have.insert(have.begin(), piece.begin(), piece.end());
                    } else if (std::fabs(piece.front().offset - have.back().offset) <= 0.001) {
                        have.insert(have.end(), piece.begin(), piece.end());
                    } else if (std::fabs(piece.back().offset - have.back().offset) <= 0.001) {
                        // The piece meets the outer end with its own last point, so it is added
                        // backwards to keep the line running outward.
                        have.insert(have.end(), piece.rbegin(), piece.rend());
                    }
                    continue;
                }
            }
            // Stored running outward.
            if (std::fabs(piece.front().offset) > std::fabs(piece.back().offset)) std::reverse(piece.begin(), piece.end());
            d.lines.emplace_back(name, piece);
        }
    }
}

// The result points into d.points, so it is valid only while d is unchanged. If a name occurs
// twice, the first point is used.
const TSectionPoint* MsDesignPoint(const TMsStationDesign& d, const std::string& name)
{
    for (const auto& p : d.points)
        if (p.first == MsUpperKey(name)) return &p.second;
    return nullptr;
}

// The positions of a quantity's ends on a line (1-based, in line order); false when a named end is
// not a design point of the station (warned).
bool MsLineEnds(const TMsStationDesign& d, TCountedPointList& line, const std::string& quantity, const std::string& from,
              const std::string& to, int& a, int& b)
{
    const std::string* names[2] = {&from, &to};
    TSectionPoint at[2];
    bool onLine[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // An empty end name means the end of the line itself.
        if (TrimSpaces(*names[i]).empty()) continue;
        const TSectionPoint* p = MsDesignPoint(d, *names[i]);
        if (!p) {
            std::string w = LoadLangString(9956);
            if (!w.empty()) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
            RoadComputeWarning(w + " \"" + TrimSpaces(*names[i]) + "\" " + LoadLangString(9957) + " " + quantity);
            return false;
        }
        at[i] = *p;
        // The insertion changes the list that MsMakeList built, not the design line in d, so other
        // quantities see the line unchanged.
        onLine[i] = InsertPointOnLine(line, *p) > 0;
    }
    // Positions after both were put in.
    a = onLine[0] ? FindPoint(at[0], line) : 1;
    b = onLine[1] ? FindPoint(at[1], line) : line.count;
    // A point that could not be found on the line falls back to the end of the line.
    if (a <= 0) a = 1;
    if (b <= 0) b = line.count;
    if (a > b) std::swap(a, b);
    return true;
}

// When this succeeds the caller owns the list and has to release it with CountedListFree.
bool MsMakeList(const std::vector<TSectionPoint>& points, TCountedPointList& l)
{
    if (!CountedListCreate(l)) return false;
    for (const TSectionPoint& p : points) CountedListAppend(l, p);
    return true;
}

// Builds one measure record. Kind 0 is a design point, kind 1 a length along the first line, and
// the remaining case an area between two lines. The record is inserted only when its measure could
// be determined.
void MsMeasureOne(const TMsStationDesign& d, const std::string& name, const TRoadDataSeams::TQuantityMeasure& q,
                  const std::vector<TSectionPoint>* first, const std::vector<TSectionPoint>* second)
{
    TMeasureRecord r{};
    r[0] = 2;
    MsPutName(r, name);
    r[38] = static_cast<std::uint8_t>(q.kind);
    if (q.kind == 0) {
        const TSectionPoint* p = MsDesignPoint(d, q.first);
        if (!p) return;
        // A point has no single value, so offset and level are stored both as the position at 22
        // and 30 and as the value at 39 and 47.
        SetMeasureDouble(r, 22, p->offset);
        SetMeasureDouble(r, 30, p->level);
        SetMeasureDouble(r, 39, p->offset);
        SetMeasureDouble(r, 47, p->level);
        MInsert(r);
        return;
    }
    if (!first) return;
    TCountedPointList a;
    if (!MsMakeList(*first, a)) return;
    int a1 = 0, a2 = 0;
    if (!MsLineEnds(d, a, name, q.fromPoint, q.toPoint, a1, a2)) {
        CountedListFree(a);
        return;
    }
    TSectionPoint pa, pb;
    CountedListGet(a, a1, pa);
    CountedListGet(a, a2, pb);
    // The midpoint of the two ends is the fallback position, kept for a length of 0.0001 or less
    // and for an area without pieces.
    TSectionPoint position = Midpoint(pa, pb);
    double value = 0;
    bool store = true;
    if (q.kind == 1) {
        double weighted = 0;
        TSectionPoint sum{0, 0};
        for (int i = a1; i < a2; ++i) {
            TSectionPoint p, n;
            CountedListGet(a, i, p);
            CountedListGet(a, i + 1, n);
            const double len = PointDistanceChecked(p, n);
            value += len;
            const TSectionPoint m = Midpoint(p, n);
            sum.offset += m.offset * len;
            sum.level += m.level * len;
            weighted += len;
        }
        // The position is the mean of the leg midpoints weighted by leg length. Legs of 2 and 6
        // with midpoints at offsets 1 and 5 give (2 + 30) / 8 = 4.
        if (value > 0.0001) position = {sum.offset / weighted, sum.level / weighted};
    } else {
        TCountedPointList b;
        store = second && MsMakeList(*second, b);
        int b1 = 0, b2 = 0;
        if (store && !MsLineEnds(d, b, name, q.fromPoint, q.toPoint, b1, b2)) store = false;
        if (store) {
            bool swapped = false;
            // The piece list is shared, so it is emptied first; otherwise pieces of an earlier
            // area would enter the centroid.
            AreaPieces().clear();
            AreaBetweenLines(a, a1, a2, b, b1, b2, value, swapped);
            value = std::fabs(value);
            if (!AreaPieces().empty()) PiecesCentroid(position);
            // An area of 0 gets no entry in the adj files but is still stored as a measure.
            if (MRun().adjFiles && value > 0) {
                std::uint8_t block[AcfBlockSize] = {};
                int item = 0;
                FindQuantity(name, item);
                const std::int16_t n16 = static_cast<std::int16_t>(item);
                std::memcpy(block, &n16, 2);
                block[2] = block[59] = block[60] = 1;
                std::memcpy(block + 51, &value, 8);
                if (WriteAcfQuantity(block)) {
                    // The boundaries are written only after their quantity block was accepted.
                    // When swapped is set, the limits of the first line are given in reverse.
                    WriteAreaBoundary(swapped ? a2 : a1, swapped ? a1 : a2, a, false);
                    WriteAreaBoundary(b1, b2, b, true);
                }
            }
        }
        if (second) CountedListFree(b);
    }
    CountedListFree(a);
    // Tested after the lists are released, so a missing second line or an unknown end leaves no
    // record and no list behind.
    if (!store) return;
    SetMeasureDouble(r, 22, position.offset);
    SetMeasureDouble(r, 30, position.level);
    SetMeasureDouble(r, 39, value);
    MInsert(r);
}

// A line lying wholly at offset 0 counts as left.
bool MsLeftLine(const std::vector<TSectionPoint>& l) { return !(l.front().offset > 0) && !(l.back().offset > 0); }

// A quantity at a station: a point once; a length for every line of its name; an area for each
// side's pair of its first and second line.
void MsMeasureQuantity(const TMsStationDesign& d, const std::string& name, int number)
{
    TRoadDataSeams::TQuantityMeasure q;
    if (!RoadDataSeams().QuantityMeasure || !RoadDataSeams().QuantityMeasure(number, q)) return;
    if (q.kind == 0) {
        MsMeasureOne(d, name, q, nullptr, nullptr);
        return;
    }
    std::vector<const std::vector<TSectionPoint>*> firsts, seconds;
    for (const auto& l : d.lines) {
        if (l.first == MsUpperKey(q.first)) firsts.push_back(&l.second);
        if (q.kind == 2 && l.first == MsUpperKey(q.second)) seconds.push_back(&l.second);
    }
    for (const std::vector<TSectionPoint>* a : firsts) {
        if (q.kind == 1) {
            MsMeasureOne(d, name, q, a, nullptr);
            continue;
        }
        // The first second line on the same side is taken, so two right-hand first lines are both
        // measured against the same right-hand second line.
        for (const std::vector<TSectionPoint>* b : seconds)
            if (MsLeftLine(*a) == MsLeftLine(*b)) {
                MsMeasureOne(d, name, q, a, b);
                break;
            }
    }
}

}  // namespace

namespace {

// The integral of sqrt(1 + t^2) from 0 to t.
double ArcPrimitive(double t)
{
    const double r = std::sqrt(t * t + 1);
    return (std::log(t + r) + t * r) / 2;
}

// The mean of sqrt(1 + t^2) over the slopes p..q: the length of a parabola's piece per unit of its
// run, its slope going from p to q.
double MeanSlopeLength(double p, double q)
{
    // For nearly equal slopes the quotient below would divide by almost zero, so the length at the
    // mean slope is used: two slopes of 0.75 give 1.25.
    if (std::fabs(q - p) <= 1e-9 * (1 + std::fabs(p) + std::fabs(q))) {
        const double t = (p + q) / 2;
        return std::sqrt(1 + t * t);
    }
    // For slopes from 0 to 1 this is about 1.148, against 1 for a level line.
    return (ArcPrimitive(q) - ArcPrimitive(p)) / (q - p);
}

}  // namespace

double VerticalElementLengthFactor(int method, const VertElementRecord& e)
{
    if (method == 0 || e.type > 2) return 1;
    const double s0 = e.start.chainage, z0 = e.start.level, s1 = e.end.chainage, z1 = e.end.level;
    const double c = std::hypot(s1 - s0, z1 - z0);
    // Written as a negated comparison so that a chord that is not a number also gives 1.
    if (!(c > 5.4e-20)) return 1;
    double length = c;
    if (method == 1) {
        // Through the middle: the station after the first length of a parabola, halfway on a circle.
        const double sm = e.type == 0 ? s0 + e.HalfLength() : e.type == 1 ? s0 + e.radiusOrL1 : (s0 + s1) / 2;
        const double zm = static_cast<double>(VertElementLevelAt(e, sm));
        // For a level chord of 100 with the middle 2 higher, the two parts are 50.04 each, so the
        // factor is about 1.0008.
        length = std::hypot(sm - s0, zm - z0) + std::hypot(s1 - sm, z1 - zm);
    } else if (e.type == 2) {
        // The arc over the chord.
        const double r = std::fabs(e.radiusOrL1);
        // A radius of 100 and a chord of 100 give 200 * asin(0.5) = 104.72, a factor of 1.0472.
        // The limit of 1 keeps asin in its domain when the chord exceeds the diameter.
        if (r > 0) length = 2 * r * std::asin(std::min(1.0, c / (2 * r)));
    } else {
        // The slope runs from one grade to the chord's at the join and on to the other: the
        // parabola's length per unit of run over the chord, the pieces weighted by their runs.
        const double g0 = e.type == 0 ? e.gradeIn0 : e.gradeIn1;
        const double g1 = e.type == 0 ? e.gradeOut0 : e.GradeOut1();
        const double a = std::min(g0, g1), b = std::max(g0, g1);
        const double h = s1 != s0 ? (z1 - z0) / (s1 - s0) : 0;
        double perRun = MeanSlopeLength(a, b);
        // The weights follow from the slopes alone. With grades 0 and 0.1 and a chord slope of
        // 0.02, the piece from 0 to 0.02 counts 0.8 and the piece from 0.02 to 0.1 counts 0.2.
        if (b - a > 1e-12) perRun = (b - h) / (b - a) * MeanSlopeLength(a, h) + (h - a) / (b - a) * MeanSlopeLength(h, b);
        length = c * perRun;
    }
    // Holds the factor at 1 or more, also when the length is not a number.
    if (!(length >= c)) length = c;
    return length / c;
}

// Loads the old records into memory and finds where the run's records belong among them. An empty
// quantity list only gives a warning; stations are then stored without measures.
int PrepareMeasures(double start)
{
    TMeasureRun& m = MRun();
    m = TMeasureRun{};
    m.lengthMethod = ReadSysDatInteger(6214);
    const int road = GetCurrentRoadIndex();
    const int factor = ReadMaxMeasuresFactor();
    if (LoadQuantityList(m.quantities) != MeasuresReady) RoadComputeRunWarning(LoadLangString(8456) + "....");
    TNatXSHeader header;
    const int sections = ReadNatXSHeader(header) ? std::max<int>(header.sectionCount, 0) : 0;
    const size_t perStation = m.quantities.empty() ? 1 : m.quantities.size() * static_cast<size_t>(factor);
    // Room for a station record and its measures at each natural section. Four quantities, a
    // factor of 5 and 30 sections give (20 + 1) * 30 + 1 = 631 records.
    m.capacity = (perStation + 1) * static_cast<size_t>(sections) + 1;
    std::vector<TMeasureRecord> old;
    if (MsReadAll(MeasuresFileName(road), old)) {
        // A larger old file sets the limit instead, with a tenth added: 700 old records give 770.
        if (old.size() > m.capacity) m.capacity = old.size() + old.size() / 10;
        for (const TMeasureRecord& r : old) {
            if (r[0] == 0) {
                m.first = MeasureDouble(r, 9);
                m.last = MeasureDouble(r, 17);
                continue;
            }
            m.records.push_back(r);
            // Leaves previous at the last old station before the start, from which
            // MeasuresAtStation measures its first step. The old header is not kept among the
            // records, since WriteMeasuresFile makes a new one.
            if (r[0] == 1 && MeasureDouble(r, 1) < start) m.previous = MeasureDouble(r, 1);
        }
        // The run's records go after the old ones before its start.
        m.insert = -1;
        bool before = false;
        for (size_t i = 0; i < m.records.size(); ++i) {
            // The answer at a station also holds for its measures, so insert ends on the last
            // measure of the last station before the start and does not split a station from its
            // measures.
            if (m.records[i][0] == 1) before = MeasureDouble(m.records[i], 1) < start;
            if (before) m.insert = static_cast<int>(i);
        }
    }
    // The old file's limits override the search: a start before its first station puts the run in
    // front, and one beyond its last station puts it at the end.
    if (m.first < 1e299 && start < m.first) m.insert = -1;
    if (!MsNull(m.last) && start > m.last) m.insert = static_cast<int>(m.records.size()) - 1;
    if (!OpenRValFile(road, true)) {
        RoadComputeError(LoadLangString(8457));
        // The run goes back to idle, so calls to MeasuresAtStation after this failure do nothing.
        m = TMeasureRun{};
        return 7;
    }
    double s = m.first < 1e299 ? m.first : start, e = MsNull(m.last) ? start : m.last;
    m.adjFiles = OpenAdjFiles(road, true, s, 2, e);
    m.prepared = true;
    return MeasuresReady;
}

// Expects rising stations within a run, because the road values are read forward only and records
// before x are passed over for good.
void MeasuresAtStation(double x)
{
    TMeasureRun& m = MRun();
    if (!m.prepared) return;
    TDesXSElement section;
    // The section found has to lie within 0.001 of x; otherwise the station is left out without a
    // message.
    if (!FindDesXS(section, x) || std::fabs(section.DoubleAt(1) - x) > 0.001) return;
    if (m.firstStation) {
        // Setting previous to x as well makes the first step 0, so no distance is measured from a
        // station that does not exist.
        if (m.first >= 1e299 || x <= m.first - 0.01) m.first = m.previous = x;
        m.firstStation = false;
    } else if (std::fabs(m.first - 1e300) <= 0.1) {
        m.first = x;
    }
    if (MsNull(m.last) || x >= m.last + 0.1) m.last = x;
    // The station record of the road values at x.
    TRValRecord rec;
    bool found = false;
    auto next = [&m](TRValRecord& r) {
        if (!m.havePending) return ReadRValRecord(r);
        r = m.pending;
        m.havePending = false;
        return true;
    };
    // Profile elements met on the way to x replace one another, so the last one read before the
    // station record is the current element.
    for (int guard = 0; guard < 1000000 && next(rec); ++guard)
        if (rec.Kind() == 13) {
            // A profile element begins: its extent and its length factor.
            VertElementRecord e;
            // The element has to fill the record exactly after its kind byte for the copy below to
            // be right.
            static_assert(sizeof e == sizeof rec.bytes - 1);
            std::memcpy(&e, rec.bytes + 1, sizeof e);
            m.haveElement = true;
            m.elementStart = e.start.chainage;
            m.elementEnd = e.end.chainage;
            m.elementFactor = VerticalElementLengthFactor(m.lengthMethod, e);
        } else if (rec.Kind() == 18 && std::fabs(rec.DoubleAt(4) - x) <= 0.01) {
            found = true;
            break;
        } else if (rec.Kind() == 18 && rec.DoubleAt(4) > x + 0.01) {
            // A later station's: it stays for that station.
            m.pending = rec;
            m.havePending = true;
            break;
        }
    if (!found) {
        // Nothing is stored and previous stays, so the step at the next station is counted from
        // the last station that was recorded.
        RoadComputeError(LoadLangString(8460));
        return;
    }
    TMeasureRecord st = MakeMeasureStation(x);
    SetMeasureDouble(st, 9, rec.DoubleAt(53));
    st[17] = rec.bytes[44];
    SetMeasureDouble(st, 18, rec.DoubleAt(28));
    SetMeasureDouble(st, 26, rec.DoubleAt(20));
    SetMeasureDouble(st, 34, rec.DoubleAt(36));
    // The factor of the element the station lies in; where the stations enter or leave it, the
    // part of the step from the station before that lies in it.
    const bool inside = m.haveElement && x - m.elementStart >= 0.1 && m.elementEnd - x >= 0.1;
    double factor = 1;
    if (inside && m.insideBefore) {
        factor = m.elementFactor;
    } else if (inside != m.insideBefore) {
        // Example: the element starts at 100 with a factor of 1.02, and the stations are 95 and
        // 105. Then d is 5, the step is 10, the share is 0.5 and the factor is 1.01. On leaving, d
        // runs from the previous station to the element's end.
        const double d = inside ? std::fabs(x - m.elementStart) : std::fabs(m.elementEnd - m.previous);
        const double step = MsNull(m.previous) ? 0 : std::fabs(x - m.previous);
        const double share = step > 1e-9 ? std::min(1.0, d / step) : 1;
        factor = share * (m.elementFactor - 1) + 1;
    }
    m.insideBefore = inside;
    SetMeasureDouble(st, 42, factor);
    // The station goes in before its measures, since ReadNextMeasureStation assigns measures to
    // the station in front of them.
    MInsert(st);
    if (m.adjFiles) WriteAdjStation(x);
    TMsStationDesign design;
    MsCollectDesign(design);
    for (const auto& [name, number] : m.quantities) MsMeasureQuantity(design, name, number);
    // Updated last, because the factor above still needs the station before.
    m.previous = x;
}

void EndMeasures(bool write)
{
    TMeasureRun& m = MRun();
    if (m.prepared) {
        // A run without a first station writes RoadNull in the header instead of the internal
        // 1e300.
        const double first = m.first >= 1e299 ? RoadNull : m.first;
        if (write && !WriteMeasuresFile(GetCurrentRoadIndex(), first, m.last, m.records))
            RoadComputeError(LoadLangString(8454));
        // The road values and the adj files are closed whether or not the measures are written, so
        // an abandoned run also has to end here.
        CloseRValFile();
        std::string notWritten;
        if (m.adjFiles && !CloseAdjFiles(&notWritten))
            RoadComputeError(FormatLangMessage(LoadLangString(58462), {notWritten}, true));
    }
    m = TMeasureRun{};
}

void TouchMeasuresFile(int road)
{
    TMeasureRecord header;
    // Only a file with a proper header and the current version gets a new time. The shared reader
    // is used for this, so a reading in progress is ended.
    if (OpenMeasuresFile(road, header) != MeasuresReady) return;
    CloseMeasuresFile();
    // A failure to set the time is taken without a message.
    std::error_code ec;
    std::filesystem::last_write_time(FindFileIgnoringCase(MeasuresFileName(road)),
                                     std::filesystem::file_time_type::clock::now(), ec);
}
