#pragma once
// The natural surfaces of the current road: up to 20 surfaces, each with a fixed number (1 to 20),
// a place in the display order, a name, a material, display blocks and up to 20 definitions by
// chainage. Kept in the road's NATSU file and read into a table on first use.
#include "road/roaddata/DesignLibraries.h"
#include "road/shell/units/PagedArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct TNatSurfaceRecord {
    std::uint8_t name[35];        // 0: length byte and at most 34 characters (code page 1252)
    std::uint8_t number;          // 35: 1..20; 255 unused
    std::uint8_t place;           // 36: place in the display order, 1..20
    std::uint8_t material[21];    // 37: length byte and at most 20 characters
    std::uint8_t defaultFlag;     // 58
    std::uint8_t lineBlock[40];   // 59
    std::uint8_t res99[17];
    std::uint8_t pointBlock[40];  // 116
    std::uint8_t res156[27];
    std::int16_t definitionCount; // 183: 0..20
};
struct TNatSurfaceDefinition {
    double chainage;              // 0
    std::uint8_t kind;            // 8: 7 no definition, 3 the default kind of a named surface
    double value1;                // 9
    double value2;                // 17
    std::uint8_t res25[39];
    std::int16_t last;            // 64
};
#pragma pack(pop)
static_assert(sizeof(TNatSurfaceRecord) == 185 && offsetof(TNatSurfaceRecord, definitionCount) == 183);
static_assert(offsetof(TNatSurfaceRecord, material) == 37 && offsetof(TNatSurfaceRecord, pointBlock) == 116);
static_assert(sizeof(TNatSurfaceDefinition) == 66 && offsetof(TNatSurfaceDefinition, last) == 64);

// The header as it is kept apart from the table: the surface count and the surface number at each
// place 1..20 of the display order.
struct TNatSurfHeader {
    std::int16_t count = 0;
    std::uint8_t order[20] = {};
};

inline constexpr int NatSurfVersion = 5;
inline constexpr int NatSurfaceMax = 20;
inline constexpr std::uint8_t NatSurfaceUnused = 255;
inline constexpr int NatSurfNoDefinition = 7;
// The description of the file in the road errors.
inline constexpr unsigned NatSurfFileText = 8481;

// The name and the material of a record, as UTF-8; setting cuts to the field's bytes.
std::string NatSurfaceRecordName(const TNatSurfaceRecord& r);
void SetNatSurfaceRecordName(TNatSurfaceRecord& r, const std::string& name);
std::string NatSurfaceRecordMaterial(const TNatSurfaceRecord& r);
void SetNatSurfaceRecordMaterial(TNatSurfaceRecord& r, const std::string& material);

bool LoadNatSurfaces();
// Frees a loaded table (a failed load stays failed).
void FreeNatSurfaces();
bool NatSurfacesLoaded();
bool NatSurfacesFailed();
TPagedArrayHandle NatSurfaceTable();
bool NatSurfacesModified();
int CurrentNatSurface();

bool FindNatSurface(const std::string& name);
int NatSurfaceNumber(const std::string& name);
bool ReadNatSurface(int n, TNatSurfaceRecord& out);
std::string NatSurfaceName(int n);
// The line style of surface n (its line block over the current line style), found in or added to
// the line style table; the current line style when n is not in use or the table is full. The
// current line style is left as it was.
int NatSurfaceLineStyle(int n);
bool GetNatSurfHeader(TNatSurfHeader& out);
void SetNatSurfHeader(const TNatSurfHeader& header);
int NatSurfacePlace(int n);
std::vector<TNatSurfaceDefinition> ReadNatSurfaceDefinitions(int n);
TNatSurfaceDefinition NatSurfaceDefinitionAt(int n, double chainage);
bool FirstSurfaceDefined();
// The materials library's record of surface n's material: false when n is not in use, names no
// material or the library has none of that name.
bool NatSurfaceMaterial(int n, TMaterialRecord& material);

bool AddNatSurface(const TNatSurfaceRecord& record, const std::vector<TNatSurfaceDefinition>& definitions);
bool DeleteNatSurface(int n);
bool RenameNatSurface(int n, const std::string& name);
// Gives a road without surfaces its first one: a copy of the nearest other road's surfaces, else
// a default surface with one definition at the chainage.
void CreateDefaultNatSurface(double chainage);
bool SaveNatSurfaces();

// For tests and the program's start: not loaded, and a failed state forgotten.
void ResetNatSurfaces();

// The display order given anew: order names every surface of the road once, the surface at each
// place from place 1. Each surface's place byte follows; false (nothing changed) when the list is
// not the road's surfaces.
bool SetNatSurfaceOrder(const std::vector<int>& order);
