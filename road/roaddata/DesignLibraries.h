#pragma once
// The small libraries shared by every road: the materials ("MATLIB01.DAT"), the quantity items
// ("DEQUAN01.DAT"), the design surfaces ("DESURF01.DAT") and the design points ("DEPNTS01.DAT").
// Each is read whole into memory on first use from the first search folder that holds it (names
// compared without regard to case); the design point list can be extended and saved into the
// library folder. Records are kept as their packed bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int MaterialRecordSize = 179;
inline constexpr int QuantityRecordSize = 158;
inline constexpr int DesignSurfaceRecordSize = 146;
inline constexpr int DesignPointRecordSize = 128;
inline constexpr int DesignPointMax = 50;

inline constexpr unsigned MaterialMissingText = 8479;
inline constexpr unsigned MaterialLibraryText = 8480;
inline constexpr unsigned QuantityFileText = 8463;
inline constexpr unsigned DesignSurfaceLibraryText = 8464;
inline constexpr unsigned DesignPointLibraryText = 8461;

using TMaterialRecord = std::array<std::uint8_t, MaterialRecordSize>;
// Where a material record keeps the 40-byte display block that natural surfaces of it take.
inline constexpr int MaterialDisplayBlock = 55;
using TQuantityRecord = std::array<std::uint8_t, QuantityRecordSize>;
using TDesignSurfaceRecord = std::array<std::uint8_t, DesignSurfaceRecordSize>;
using TDesignPointRecord = std::array<std::uint8_t, DesignPointRecordSize>;

// Fields of the records.
namespace LibraryField {
inline constexpr int Name = 0;                 // text 20, every kind
inline constexpr int MaterialFactor1 = 21;     // double
inline constexpr int MaterialFactor2 = 29;     // double
inline constexpr int MaterialLimitSlope = 37;  // double
inline constexpr int MaterialDisplay = 55;     // 40 bytes, copied into natural surfaces
inline constexpr int MaterialSymbol = 58;      // int16
inline constexpr int MaterialSymbolName = 60;  // text
inline constexpr int QuantityKind = 30;        // 0 length, 1 area, 2 volume
inline constexpr int QuantityUnit = 31;
inline constexpr int StyleByte = 23;           // surfaces and points
inline constexpr int Symbol = 24;              // int16
inline constexpr int SymbolName = 26;          // text 15
inline constexpr int StyleField42 = 42, StyleField46 = 46, StyleByte50 = 50;
inline constexpr int StyleField51 = 51, StyleField55 = 55, StyleByte59 = 59;  // surfaces
}  // namespace LibraryField

// The name of a record (UTF-8) and its store.
std::string LibraryRecordName(const std::uint8_t* record);
void SetLibraryRecordName(std::uint8_t* record, const std::string& name);
double LibraryDouble(const std::uint8_t* record, int offset);

// The file name of a library kind and number: the prefix, the number in two digits, ".DAT".
std::string LibraryFileStem(const std::string& prefix, int number);
// The path of a library file to read: the first search folder that holds it; empty when none.
std::string FindLibraryFile(const std::string& name);
// The library folder's own file of a name (the name itself when it has a folder).
std::string LibraryFilePath(const std::string& name);
// Where a library the user makes or saves goes: the library folder the user set, else the
// project's data folder (the user's settings folder without a project).
std::string LibraryWritePath(const std::string& name);

// Materials.
bool OpenMatLibFile(bool create, std::string& file);
bool LoadMaterials();
std::vector<std::string> MaterialNames();
// Whether the materials library can be read, without offering to make it when it is missing.
bool MaterialLibraryPresent();
int MaterialCount();
bool FindMaterial(const std::string& name, TMaterialRecord& out);
bool FirstMaterial(TMaterialRecord& out);
bool NextMaterial(TMaterialRecord& out);
void FreeMaterials();

// Quantity items.
bool LoadQuantities();
bool FirstQuantity(TQuantityRecord& out);
bool NextQuantity(TQuantityRecord& out);
bool ReadQuantity(int n, TQuantityRecord& out);
bool FindQuantity(const std::string& name, int& number);
int QuantityCount();
void FreeQuantities();

// Design surfaces. In skin mode every name stands for "Subgrade".
bool EnsureDesSurfLoaded();
bool FindDesignSurface(const std::string& name, TDesignSurfaceRecord& out);
bool FindDesignSurfaceIndex(const std::string& name, int& index);
bool FirstDesignSurface(TDesignSurfaceRecord& out);
bool NextDesignSurface(TDesignSurfaceRecord& out);
bool GetDesignSurface(int index, TDesignSurfaceRecord& out);
int DesignSurfaceCount();
// The line style index of a surface's style, found or added in the plan's line style table; the
// default line style when the surface is not found.
int DesignSurfaceLineStyle(const std::string& name);
void ReleaseDesSurf();

// Design points (every call answers false in skin mode).
bool EnsureDesPntsLoaded();
bool FindDesignPoint(const std::string& name, TDesignPointRecord& out);
bool FindDesignPointIndex(const std::string& name, int& index);
bool FirstDesignPoint(TDesignPointRecord& out);
bool NextDesignPoint(TDesignPointRecord& out);
bool GetDesignPoint(int index, TDesignPointRecord& out);
int DesignPointCount();
bool AddOrReplaceDesignPoint(const TDesignPointRecord& record);
// Writes a changed list to a temporary file in the library folder, renamed over the old file.
bool SaveDesPnts();
int DesignPointStyle(const std::string& name);
void ReleaseDesPnts();

// All four forgotten (program end, tests).
void ResetDesignLibraries();
