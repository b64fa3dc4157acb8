#pragma once
// The string slots of the open road: 76 string records of 254 bytes in the road model, slot 0
// the route.
#include "road/roaddata/RoadModel.h"

#include <cstdint>
#include <string>

// Fields of a string record by offset.
inline constexpr int StringUsed = 0;
inline constexpr int StringType = 1;
inline constexpr int StringName = 2;            // short string 16
inline constexpr int StringHorizontalRef = 19;  // int16
inline constexpr int StringVerticalRef = 21;    // int16
inline constexpr int StringGradeMode = 32;     // 0 percent, 1 ratio, 2 height difference
inline constexpr int StringSuperFlag = 33;     // the line applies superelevation
inline constexpr int StringWidenFlag = 34;     // and widening
inline constexpr int StringReferenceValue = 35; // double
inline constexpr int StringActive = 43;
inline constexpr int StringText56 = 56;         // short string 20
inline constexpr int StringText77 = 77;         // short string 16
inline constexpr int StringStyle1 = 94, StringStyle2 = 133, StringStyle3 = 172, StringStyle4 = 211;
inline constexpr int StringFileNumber = 251;    // int16

std::uint8_t* StringRecord(int slot);
std::int16_t StringInt16(int slot, int offset);
void SetStringInt16(int slot, int offset, std::int16_t v);
std::string StringNameOf(int slot);
double StringDouble(int slot, int offset);
void SetStringDouble(int slot, int offset, double v);

// The first free slot 1..75; 0 (and road condition 16) when every slot is used.
int AllocateStringSlot();
// Sets the vertical reference code of the vertical kind (0, 1, 2, 4, 5: -1, -2, -3, -50, -51; 3
// leaves it), makes the slot used and the string added last, and counts it.
void SetStringVerticalKind(int slot, int kind);
// The defaults of a string record; the used flag is left as it is.
void InitStringRecord(int slot);
// The string's first display style block from the plan's current line style, its style kind
// byte set by the kind (0: 3 on the route, 5 elsewhere; 1: 4), copied into the second and fourth
// blocks; answers the style's result flag.
std::uint8_t InitStringStyles(int slot, int kind);
// The number of template change records along the string's list.
int CountTemplateRecords(int slot);
void ClearTriple(TAlignmentEntry& heads);
// The display style block (39 bytes) of the natural surface first in the road's surface order,
// when there is one: what the strings' third style blocks start from.
bool FirstNatSurfaceStyle(std::uint8_t block[39]);
// Makes sure the current road has natural surfaces from its start station on (a default one, or
// those of a neighbouring road) and rereads their header.
void EnsureRoadNatSurfaces();
// The current road made current again with its natural surfaces, the route's third style block
// from the first natural surface.
void ReloadRoadContext();
