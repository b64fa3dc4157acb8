#pragma once
// The horizontal alignment as a chain of elements (points, straights, arcs and spirals): the chain
// in its paged record array, its upkeep as the element grid inserts and deletes rows, and the
// solver that lays every element out from one anchored point.
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#pragma pack(push, 1)
struct ElementRecord {
    std::uint8_t solved;
    std::uint8_t elementType;      // 0 point (after others: a line to its end point), 1 straight, 2 arc, 3 spiral, 4 none
    TRecPoint startPoint;          // north, east
    TRecPoint endPoint;
    double startChainage;
    double endChainage;
    TRecPoint centre;
    double givenBearing;
    double bearing;                // at the start, 0..2 pi
    double givenLength;
    double length;
    double givenRadius;            // its sign gives the hand of the arc
    double radius;
    std::uint8_t positiveTurn;
    double deflection;             // change of bearing along the element
    double spiralConstant;         // K of the clothoid through the spiral
    std::uint8_t exitSpiral;       // 0 entry spiral (towards the sharper curve), 1 exit spiral
    double outerRadius;            // at the flatter end of a spiral between two arcs (null: infinite)
    double carriedValue;
    std::int16_t ipLink;
    std::int16_t next;
    std::int16_t prev;
    std::int32_t startPointId;
    std::int32_t endPointId;
    std::int32_t centrePointId;
    double givenSpiralParameter;   // A squared = length x radius
    double spiralParameter;
    double givenDeflection;        // of an arc, radians, not negative (read by the editor only)
};
#pragma pack(pop)
static_assert(sizeof(ElementRecord) == 190);
static_assert(offsetof(ElementRecord, elementType) == 1 && offsetof(ElementRecord, startPoint) == 2);
static_assert(offsetof(ElementRecord, endPoint) == 18 && offsetof(ElementRecord, startChainage) == 34);
static_assert(offsetof(ElementRecord, endChainage) == 42 && offsetof(ElementRecord, centre) == 50);
static_assert(offsetof(ElementRecord, givenBearing) == 66 && offsetof(ElementRecord, bearing) == 74);
static_assert(offsetof(ElementRecord, givenLength) == 82 && offsetof(ElementRecord, length) == 90);
static_assert(offsetof(ElementRecord, givenRadius) == 98 && offsetof(ElementRecord, radius) == 106);
static_assert(offsetof(ElementRecord, positiveTurn) == 114 && offsetof(ElementRecord, deflection) == 115);
static_assert(offsetof(ElementRecord, spiralConstant) == 123 && offsetof(ElementRecord, exitSpiral) == 131);
static_assert(offsetof(ElementRecord, outerRadius) == 132 && offsetof(ElementRecord, carriedValue) == 140);
static_assert(offsetof(ElementRecord, ipLink) == 148 && offsetof(ElementRecord, next) == 150);
static_assert(offsetof(ElementRecord, prev) == 152 && offsetof(ElementRecord, startPointId) == 154);
static_assert(offsetof(ElementRecord, endPointId) == 158 && offsetof(ElementRecord, centrePointId) == 162);
static_assert(offsetof(ElementRecord, givenSpiralParameter) == 166 && offsetof(ElementRecord, spiralParameter) == 174);
static_assert(offsetof(ElementRecord, givenDeflection) == 182);

enum TElementType : std::uint8_t { etPoint = 0, etLine = 1, etArc = 2, etSpiral = 3, etNone = 4 };

inline constexpr int ElementCapacity = 1000;

// The chain state, one per program.
struct TElementChain {
    TPagedArrayHandle handle = 0;  // "RDEDEDEL:1"
    int count = 0;
    int highWater = 0;
    int freeHead = 0;
    int head = 0, tail = 0;
    int current = 0;
    ElementRecord working{};       // copy of the current element
    bool edited = false;
    int roadAtStart = 0;
    bool empty = true;
};
TElementChain& ElementChain();
// Frees the array and forgets the chain (project close and tests).
void ResetElementChain();

// What the element chain asks of the horizontal editor's element grid and of the plan. Each is
// empty until its owner fills it; an empty entry does nothing.
struct TElementHooks {
    std::function<void(int row)> InsertElementGridRow;
    std::function<void(int row)> DeleteElementGridRow;
    std::function<void()> ClearPlanMarks;
    std::function<void(const TRecPoint& point)> MarkPlanPoint;
    // The element layer of the plan: added (false when the layer table is full or the name
    // empty), emptied of its entities and made the only current layer, and the plan's pick
    // filter while the elements are edited.
    std::function<bool(const std::string& layer)> AddElementLayer;
    std::function<void(const std::string& layer)> EmptyElementLayer;
    std::function<void(int filter)> SetPickFilter;
    // The entities of one solved element on the element layer (its point ids are stored back).
    std::function<void(int n, ElementRecord& element)> DrawElement;
    // The editor's element grid filled again from the chain.
    std::function<void()> FillElementGrid;
};
TElementHooks& ElementHooks();

// A fresh element of the type: nothing solved, every value null, chainages, links and ids 0.
ElementRecord FreshElement(std::uint8_t type);
// Makes the element array when it does not exist; false (after the message) when it cannot.
bool CreateElementArray();
void ReadElement(int n, ElementRecord& e);
void WriteElement(int n, const ElementRecord& e);

// Links a copy of element after the current one (at the head without one); it becomes current.
// Answers its number, 0 when the chain is full.
int InsertElement(const ElementRecord& element, bool replaceZeroLine);
void UnlinkElement(int n);
// The element grid's insert: row == count appends, row 0 goes before the head, otherwise after
// element `element`. Answers the new element's number (0: chain full).
int InsertNewElement(int row, int element);
// The type a new element takes after b, whose predecessor is a (0: none).
std::uint8_t NewElementType(int b);
void DeleteCurrentElement(int row);
void ResetElement(int n, std::uint8_t type);
void SelectElement(int n);
void MarkCurrentElement();
void ClearElements();

// Solves the chain from its anchor; false (after the road condition or message) when it cannot.
bool SolveElements();
bool PropagateGeometry(int anchor, bool forward);
bool CheckCurveDeflections();
void LayOutArc(const TRecPoint& from, bool positive, TRecPoint& centre, TRecPoint& to, double deflection, double radius,
               double bearing);
// The radius, hand and clothoid constant of a spiral from the arcs beside it; false when they
// cannot be made.
bool SolveSpiralFromNeighbours(ElementRecord& spiral);
void LayOutSpiral(ElementRecord& spiral, bool forward);

// The bearing at the end of element n; null for 0 and for a point.
double ElementExitBearing(int n);

// The curve group test: the type mask starts at GroupMaskStart (arc and spiral); false when the
// element does not join the group, else the mask is updated.
inline constexpr int GroupMaskArc = 4, GroupMaskSpiral = 8, GroupMaskStart = GroupMaskArc | GroupMaskSpiral;
bool ElementJoinsGroup(int& mask, const ElementRecord& e);

// The start of element editing: the array made, the element layer added, the chain built from
// the current entry's IP records and shown in the editor's grid; false (after the message) when
// the array or the layer cannot be made.
bool BeginElementEditing();
// Solves the chain; when solved, draws it and reloads the working copy of the current element.
bool SolveAndDrawElements();
// The solved elements on the element layer, with their chainages from the road's start station.
void DrawElements();
// The element page's edit flags: the chain's changed flag and the edited flag of every element.
void ClearEditedRows();
inline constexpr int ElementPickFilter = 2095998;
