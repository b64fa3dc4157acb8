#pragma once
// Point symbols and line patterns of the library folder: the two text files "SYMBOLS.DAT" and
// "PATTERNS.DAT" read at start-up into four process-wide record tables (symbols, symbol elements,
// pattern elements, patterns), each entry numbered from 1 and the elements of one symbol or pattern
// chained by number (-1 ends a chain).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little, "the table records are little-endian");

#pragma pack(push, 1)
struct TSymbolRec {
    std::uint8_t Name[16];  // length byte and up to 15 characters (ANSI)
    std::uint8_t PointCount;
    std::uint8_t Loaded;
    std::uint8_t Reserved[12];
    std::uint8_t PointX[3];
    std::uint8_t PointY[3];
    std::int32_t FirstElement;
};

struct TSymbolElementRec {
    std::uint8_t Kind;  // 0 arc, 1 line
    std::int16_t X1, Y1, X2, Y2;
    double CentreX, CentreY;
    double Sweep;  // degrees; the negative of the file's value
    std::int32_t NextElement;
};

struct TDashEntry {
    std::uint8_t Kind;  // 0 "D", 1 "N", 2 "T"
    std::uint8_t X, Y;
};

struct TPatternRec {
    std::uint8_t Name[16];
    std::uint8_t Flag;
    std::int16_t Mode;
    std::uint8_t OnLine;
    std::uint8_t Class;
    std::uint8_t Value1;
    std::uint8_t ElementCount;
    std::int32_t FirstElement;
    std::uint8_t TEntry;
    std::uint8_t EntryCount;
    std::uint8_t TValue1, TValue2;
    TDashEntry Entries[10];
    std::uint8_t Value2;
    std::uint8_t Reserved[2];
};

struct TPatternElementRec {
    std::uint8_t X1, Y1, X2, Y2;
    std::uint8_t ElementValue;
    std::int32_t NextElement;
    std::uint8_t Kind;  // 0 line, 1 arc
    double Real1, Real2, Real3;
};
#pragma pack(pop)

static_assert(sizeof(TSymbolRec) == 40 && offsetof(TSymbolRec, PointCount) == 16 && offsetof(TSymbolRec, Loaded) == 17 &&
              offsetof(TSymbolRec, PointX) == 30 && offsetof(TSymbolRec, PointY) == 33 &&
              offsetof(TSymbolRec, FirstElement) == 36);
static_assert(sizeof(TSymbolElementRec) == 37 && offsetof(TSymbolElementRec, X1) == 1 &&
              offsetof(TSymbolElementRec, Y2) == 7 && offsetof(TSymbolElementRec, CentreX) == 9 &&
              offsetof(TSymbolElementRec, CentreY) == 17 && offsetof(TSymbolElementRec, Sweep) == 25 &&
              offsetof(TSymbolElementRec, NextElement) == 33);
static_assert(sizeof(TPatternRec) == 64 && offsetof(TPatternRec, Flag) == 16 && offsetof(TPatternRec, Mode) == 17 &&
              offsetof(TPatternRec, OnLine) == 19 && offsetof(TPatternRec, Class) == 20 &&
              offsetof(TPatternRec, Value1) == 21 && offsetof(TPatternRec, ElementCount) == 22 &&
              offsetof(TPatternRec, FirstElement) == 23 && offsetof(TPatternRec, TEntry) == 27 &&
              offsetof(TPatternRec, EntryCount) == 28 && offsetof(TPatternRec, TValue1) == 29 &&
              offsetof(TPatternRec, TValue2) == 30 && offsetof(TPatternRec, Entries) == 31 &&
              offsetof(TPatternRec, Value2) == 61);
static_assert(sizeof(TPatternElementRec) == 34 && offsetof(TPatternElementRec, ElementValue) == 4 &&
              offsetof(TPatternElementRec, NextElement) == 5 && offsetof(TPatternElementRec, Kind) == 9 &&
              offsetof(TPatternElementRec, Real1) == 10 && offsetof(TPatternElementRec, Real2) == 18 &&
              offsetof(TPatternElementRec, Real3) == 26);

inline constexpr int MaxPatterns = 255;
inline constexpr int MaxPatternElements = 250;
inline constexpr int MaxDashEntries = 10;
inline constexpr int MaxSymbolPoints = 3;

// What a load of one file gave. Error: 0 none, 2 an unreadable line (Identifier names which, Result
// the input error number), 3 the file ended inside a pattern, 4 not a pattern file version line,
// 5 a pattern not closed by "E", 6 the file missing, empty or not openable. Warnings: what did not
// fit the records and was skipped (the rest of the file was loaded), one message per skip.
struct TLibraryFileLoad {
    int Error = 0;
    char Identifier = 0;
    int Result = 0;
    int Line = 0;  // the line of the error or the first skip, 1 based
    int Loaded = 0;
    std::string Warnings;
};

// Makes the four tables (emptied when they exist). False when a table cannot be made.
bool CreateSymbolAndPatternTables();
void FreeSymbolsAndPatterns();
bool SymbolAndPatternTablesMade();
// Loads a symbol or pattern file into the tables (appending to what they hold).
TLibraryFileLoad LoadSymbolFile(const std::string& path);
TLibraryFileLoad LoadPatternFile(const std::string& path);
// The error box text of a pattern file load; empty when the load succeeded.
std::string PatternLoadMessage(const TLibraryFileLoad& load);
// The library file of the name, found without regard to case; empty when it is missing or empty.
std::string FindLibraryDataFile(const std::string& name);
// Start-up: makes the tables and loads both files of the library folder, showing the errors. False
// when the program cannot run (the messages have been shown).
bool ReadSymbolsAndPatterns();
// Start-up as the program runs it: ends the process when ReadSymbolsAndPatterns fails.
void LoadSymbolsAndPatterns();

int SymbolCount();
int PatternCount();
// What the pattern tables hold, as a key that changes with every write to them (and when they are
// made or freed), so that what is derived from them can be kept while it stays.
std::array<std::uint64_t, 4> PatternTablesState();
int SymbolElementCount();
int PatternElementCount();
std::string GetSymbolName(int n);
int GetSymbolPointCount(int n);
int FindSymbol(const std::string& name);
std::string GetPatternName(int n);
int FindPattern(const std::string& name);

// Copy a record out of or into its table; false (and a zeroed record out) for a number below 1.
bool GetSymbol(int n, TSymbolRec& rec);
bool PutSymbol(int n, const TSymbolRec& rec);
bool GetSymbolElement(int n, TSymbolElementRec& rec);
bool PutSymbolElement(int n, const TSymbolElementRec& rec);
bool GetPattern(int n, TPatternRec& rec);
bool PutPattern(int n, const TPatternRec& rec);
bool GetPatternElement(int n, TPatternElementRec& rec);
bool PutPatternElement(int n, const TPatternElementRec& rec);
void LinkSymbolElement(int previous, int next);
void LinkPatternElement(int previous, int next);

int AddPattern(TPatternRec& pattern, int startAt);
int AddPatternElement(TPatternRec& pattern, TPatternElementRec& element);
bool IsPlaceholderName(const std::string& name);

// Short strings of the records.
std::string ShortName(const std::uint8_t* name);
void SetShortName(std::uint8_t* name, const std::string& text);
