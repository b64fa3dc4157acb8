#pragma once
// The current road and what belongs to it: the road number every road data file and store works
// on, the folder the road data files are opened from, the record keys of plan entities, the
// temporary point ids and the station compares.
#include <cstdint>
#include <string>

int GetCurrentRoadIndex();
// When the road differs from the current one it becomes current and every per-road store is
// freed, so that the next reader loads the new road's files.
void SetCurrentRoadIndex(int road);
// Frees the per-road stores (natural cross-sections; the other stores free theirs with it).
void ResetRoadDataStores();

// The folder the natural and design cross-section and road value files are opened from.
std::string GetRoadDataDir();
void SetRoadDataDir(const std::string& folder);

// The template library number (1 to 10000; anything else stores 1), and the material and design
// library numbers (always 1).
int GetTemplateLibraryIndex();
void SetTemplateLibraryIndex(int number);
inline int GetMaterialLibraryNumber() { return 1; }
inline int GetDesignLibraryNumber() { return 1; }

// A record key: the kind in the high 8 bits, the number in the low 24 bits.
std::int32_t MakeRecordKey(int kind, std::int32_t number);
void SplitRecordKey(std::int32_t key, int& kind, std::int32_t& number);

// 0 when |b - a| <= tol, 1 when b is above a, -1 when below.
int CompareWithTol(double tol, double a, double b);
inline int CompareStations(double a, double b) { return CompareWithTol(0.001, a, b); }

// A new negative id that no entity of the second plan model has.
std::int32_t NextTemporaryPointId();

// A grade as a percentage or a ratio ("1:n", or "n:1" with the ratio style set); the null value
// as "?", the vertical values 99999999.999 and -99999999.999 by their own texts.
std::string FormatRatio(bool ratioWanted, bool forcePercent, double grade);
// Ratio wanted when the grade format (the side slope format) asks for it.
std::string FormatGrade(bool forcePercent, double grade);
std::string FormatSideSlopeGrade(double grade);

// The display entry of a natural surface that is not defined: byte 0 and bytes 16, 17 and 34
// cleared, the label "1".
void InitSurfaceDisplayEntry(std::uint8_t entry[35]);

// The 17-byte text style block of a new string: 16 zero bytes, then 10.
void InitTextStyleBlock(std::uint8_t block[17]);

// Back to the state at program start (road 1, no folder, library 1, counter 0), with the stores
// freed.
void ResetRoadContext();

// The display style blocks of a new string (39 bytes) from the plan's current line and point
// styles; the line block answers its last byte.
std::uint8_t CurrentLineStyleBlock(std::uint8_t block[39]);
void CurrentPointStyleBlock(std::uint8_t block[39]);
// The text style block (43 bytes): bytes 0 to 9 of the text style, the font name as a short
// string of 31 at 10, byte 42 clear.
void CurrentTextStyleBlock(std::uint8_t block[43]);
