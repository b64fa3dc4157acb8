#pragma once
// Hatched areas of the plan: an area list refers to the lines, curves and arcs of the model that
// bound it, so that it follows when they move. The displayer turns the list into a closed boundary
// of straight and circular segments, draws its outline and fills it with parallel hatch lines
// (optionally crossed), and answers extents and whether a point lies inside. Slope lots (area kind
// 3) go to the slope lot manager.
#include "road/display/DQMStandIns.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>
#include <vector>

class TEntityManager;
class TLayerManager;
class TSlopeLotManager;
class TUDLTDisplayer;

// Boundary segment types.
inline constexpr std::uint8_t hbMove = 0, hbLineEnd = 1, hbCentreClockwise = 2, hbCentreAnticlockwise = 3;

struct THatchSegment {
    std::uint8_t Type;
    double X, Y;
};

// The boundary of one draw or query: seven segments a vertex at most.
struct THatchBoundary {
    std::vector<THatchSegment> Segments;
    std::size_t Capacity = 0;
    bool Overflow = false;
    double MinX = 1e37, MinY = 1e37, MaxX = -1e37, MaxY = -1e37;
};

// The fields of an area record that hatching reads (bytes 53 to 70).
struct THatchFields {
    std::uint8_t SpacingUnit = 0;
    double Spacing = 0;
    double Angle = 0;
    bool Cross = false;
};
THatchFields HatchFieldsOf(const TListRecord& area);
void SetHatchFields(TListRecord& area, const THatchFields& fields);

// The boundary vertices of an area (and the members of every list): the area's consecutive records
// of the store's list member table from its first member, vertex n (from 1) at first + n - 1.
// A vertex outside the area (or an area without vertices) is the store's run-time error 76; a put
// may go past the count, which its caller sets.
void PutVertex(TPagedArrayHandle table, const TListRecord& area, int n, const TListMember& vertex);
TListMember GetVertex(TPagedArrayHandle table, const TListRecord& area, int n);
// The first vertex after index with the kind and number: its n, also left in index; 0 when none.
int FindVertex(TPagedArrayHandle table, const TListRecord& area, int kind, std::int32_t number, int& index);
// The area lets go of its vertices (its first vertex becomes -1); the table keeps them.
void ReleaseVertices(TListRecord& area);

class THatchingDisplayer : public TEntityDisplayerBase {
public:
    TUDLTDisplayer* LineDrawer = nullptr;
    TLayerManager* Layers = nullptr;
    TEntityManager* Entities = nullptr;
    TSlopeLotManager* SlopeLots = nullptr;

    // Lists only; erase draws in the erasing pen mode.
    void DrawEntity(int kind, std::int32_t id, const void* record, bool erase) override;
    void DrawArea(const TListRecord& area);
    void DrawOutline(const TListRecord& area);
    bool AreaExtents(const TListRecord& area, double& minX, double& maxX, double& minY, double& maxY);
    bool AreaContains(const TListRecord& area, double x, double y);
    bool BuildBoundary(const TListRecord& area, bool cutToView, THatchBoundary& boundary);

    // The hatch segments of the last DrawArea in plane coordinates, for measuring.
    struct THatchLine {
        double X1, Y1, X2, Y2;
    };
    std::vector<THatchLine> LastHatchLines;

private:
    bool PointXY(std::int32_t id, double& x, double& y);
    void Hatch(const THatchBoundary& boundary, double angle, double spacing);
    void Outline(const THatchBoundary& boundary);
    // The crossings of the line x = v with the boundary, sorted, at most 20.
    static int Crossings(const std::vector<THatchSegment>& segs, double v, double out[20]);
};
