#pragma once
// The slope lots of the plan: an embankment or cutting drawn as ticks across the slope between
// its upper line (the top) and its lower line (the toe), long ticks running the whole way and
// short ticks a part of it. A slope lot is a hatched area list of area kind 3 whose members are a
// point starting the upper line, its lines, curves and arcs, a point starting the lower line, its
// elements and a ring end.
#include "road/display/DQMStandIns.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCurveDisplayer;
class TEntityManager;
class TMapSurface;
class TUDLTDisplayer;

// Path record types.
inline constexpr std::uint8_t sptStart = 0, sptLineEnd = 1, sptArcCentre = 2, sptArcEnd = 3, sptControl1 = 4,
                              sptControl2 = 5, sptCurveEnd = 6;

#pragma pack(push, 1)
struct TSlopePathRec {
    std::uint8_t Type;
    double X;
    double Y;
    // Arc centre: the turning direction in byte 0; curve control points: the end-tangent mode in
    // byte 0; curve end: the curve's id and its reversed flag.
    std::uint8_t Data[8];
};
#pragma pack(pop)
static_assert(sizeof(TSlopePathRec) == 25 && offsetof(TSlopePathRec, X) == 1 && offsetof(TSlopePathRec, Y) == 9 &&
              offsetof(TSlopePathRec, Data) == 17);

// The slope lot fields of an area record (bytes 53 to 80).
struct TSlopeLotFields {
    double ShortSpacing = 0, LongSpacing = 0;
    int ShortPercent = 0;
    std::int32_t Kept1 = 0, Kept2 = 0;
};
TSlopeLotFields SlopeLotFieldsOf(const TListRecord& area);
void SetSlopeLotFields(TListRecord& area, const TSlopeLotFields& fields);

// The two paths of one slope lot in a paged record array "SLOPELOT:1" (three records a vertex):
// the upper line's records first, then the lower line's.
class TSlopePaths {
public:
    TSlopePaths() = default;
    ~TSlopePaths();
    TSlopePaths(const TSlopePaths&) = delete;
    TSlopePaths& operator=(const TSlopePaths&) = delete;
    bool Create(int vertexCount);
    bool Add(const TSlopePathRec& r);
    TSlopePathRec Get(int index) const;
    int Count() const { return count_; }

    int UpperCount = 0, LowerCount = 0;
    int ReadPosition = 0;
    TSlopeLotFields Fields;

private:
    TPagedArrayHandle handle_ = 0;
    int capacity_ = 0, count_ = 0;
};

class TSlopeLotManager : public TSlopeLotManagerBase {
public:
    TEntityManager* EntityManager = nullptr;
    TCurveDisplayer* CurveDisplayer = nullptr;
    TUDLTDisplayer* LineDrawer = nullptr;
    TMapSurface* FSurface = nullptr;

    bool SlopeLotExtents(const TListRecord& area, double& minX, double& minY, double& maxX, double& maxY) override;
    void DrawSlopeLotOutline(const TListRecord& area) override;
    // Ticks and outline of a kind-3 area; a list that is not two connected lines is skipped with
    // the audible alert.
    void DrawSlopeLot(const TListRecord& area);
    bool BuildSlopePaths(const TListRecord& area, TSlopePaths& paths);
    // One tick from the station on the upper line towards its end on the lower line; a short tick
    // runs the area's per cent of that distance.
    void DrawTick(double ux, double uy, double lx, double ly, bool longTick, int percent);

    // The ticks of the paths as (upper x, upper y, lower x, lower y, long) without drawing them.
    struct TTick {
        double X1, Y1, X2, Y2;
        bool Long;
    };
    std::vector<TTick> ComputeTicks(const TSlopePaths& paths);

private:
    // One element of a line flattened for the tick search: a straight piece, an arc, or a curve
    // replaced by its chords.
    struct TElement {
        int Kind = 1;  // 1 line, 2 arc, 3 curve
        double SX = 0, SY = 0, EX = 0, EY = 0;
        double CX = 0, CY = 0, Radius = 0, Sweep = 0;  // arcs: sweep signed, anticlockwise positive
        bool Turning = false;
        std::vector<double> PX, PY;  // curves: the polyline, its ends included
        std::function<void(double t, double& x, double& y)> At;  // curves: the point at a parameter
        double Length = 0;
    };
    std::vector<TElement> ElementsOf(const TSlopePaths& paths, int first, int count);
    bool PointOf(std::int32_t id, double& x, double& y);
    void DrawOutlineOf(const TSlopePaths& paths);
};
