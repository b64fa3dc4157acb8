#pragma once
// The natural cross-section store of the current road: sections in station order, under each a
// surface line per natural surface, under each line its points, and beside the sections a list of
// profile points. Loaded on first use from the road's NATXS file and written back when changed.
#include <cstdint>
#include <cstddef>

#pragma pack(push, 1)
struct TNatXSHeader {             // kind 0
    std::uint8_t kind;
    std::int16_t version;         // 1: 4
    std::int16_t sectionCount;    // 3
    double leftLimit;             // 5
    double rightLimit;            // 13
    double lowest;                // 21
    double highest;               // 29
    std::int16_t field37;         // 37
    std::uint8_t byte39;          // 39
    std::uint8_t res40[44];
};
struct TNatXSSection {            // kind 1
    std::uint8_t kind;
    double station;               // 1
    double value9;                // 9
    double north;                 // 17
    double east;                  // 25
    double direction;             // 33
    double leftLimit;             // 41
    double rightLimit;            // 49
    std::int16_t sequence;        // 57
    std::uint8_t flags;           // 59
    std::int32_t fields60[6];     // 60
};
struct TNatXSSurfaceLine {        // kind 2
    std::uint8_t kind;
    std::uint8_t surface;         // 1
    double lowest;                // 2
    double highest;               // 10
    std::uint8_t res18[66];
};
struct TNatXSPoint {              // kind 3
    std::uint8_t kind;
    double offset;                // 1
    double height;                // 9
    std::int32_t pointId;         // 17
    std::uint8_t res21[63];
};
struct TNatXSProfilePoint {       // kind 4
    std::uint8_t kind;
    double station;               // 1
    std::uint8_t res9[8];
    double north;                 // 17
    double east;                  // 25
    std::uint8_t surface;         // 33
    double height;                // 34
    std::int32_t pointId;         // 42
    std::uint8_t res46[38];
};
// A store element: the record and its links (0: none).
struct TNatXSElement {
    std::uint8_t record[84];
    std::int32_t next;            // 84
    std::int32_t prev;            // 88
    std::int32_t child;           // 92
};
#pragma pack(pop)
static_assert(sizeof(TNatXSHeader) == 84 && sizeof(TNatXSSection) == 84 && sizeof(TNatXSSurfaceLine) == 84);
static_assert(sizeof(TNatXSPoint) == 84 && sizeof(TNatXSProfilePoint) == 84 && sizeof(TNatXSElement) == 96);
static_assert(offsetof(TNatXSHeader, field37) == 37 && offsetof(TNatXSHeader, byte39) == 39);
static_assert(offsetof(TNatXSSection, sequence) == 57 && offsetof(TNatXSSection, fields60) == 60);
static_assert(offsetof(TNatXSSurfaceLine, highest) == 10 && offsetof(TNatXSPoint, pointId) == 17);
static_assert(offsetof(TNatXSProfilePoint, surface) == 33 && offsetof(TNatXSProfilePoint, pointId) == 42);

inline constexpr int NatXSVersion = 4;
// The description of the file in the road errors.
inline constexpr unsigned NatXSFileText = 8482;

// A new header: version 4, no sections, the four range fields null.
TNatXSHeader NewNatXSHeader();

// The store state: -1 not loaded, -2 loading failed, 0 or more loaded (the free-list head).
std::int32_t NatXSState();
bool NatXSChanged();

bool EnsureNatXSLoaded();
bool ReadNatXSHeader(TNatXSHeader& out);
bool FirstNatXS(TNatXSSection& out);
bool LastNatXS(TNatXSSection& out);
bool NextNatXS(TNatXSSection& out);
bool CurrentNatXS(TNatXSSection& out);
bool FindNatXS(TNatXSSection& out, double station);
bool FindNatXSByNumber(int number, TNatXSSection& out);
bool NatXSNumberAtStation(double station, int& number);
// The element numbers of the cursors (-1 when not set).
std::int32_t NatXSSectionCursor();

bool FindNatXSSurface(int surface, TNatXSSurfaceLine& out);
bool FirstNatXSSurface(TNatXSSurfaceLine& out);
bool LastNatXSSurface(TNatXSSurfaceLine& out);
bool NextNatXSSurface(TNatXSSurfaceLine& out);
bool PrevNatXSSurface(TNatXSSurfaceLine& out);
bool CurrentNatXSSurface(TNatXSSurfaceLine& out);
bool FirstNatXSPoint(TNatXSPoint& out);
bool NextNatXSPoint(TNatXSPoint& out);

// Profile points in file order.
bool FirstNatXSProfilePoint(TNatXSProfilePoint& out);
bool NextNatXSProfilePoint(TNatXSProfilePoint& out);

// One element by number; false for a number outside the elements handed out. Putting one sets
// the changed flag.
bool GetNatXSElement(std::int32_t n, TNatXSElement& out);
bool PutNatXSElement(std::int32_t n, const TNatXSElement& element);
bool AllocNatXSElement(std::int32_t& n);
void FreeNatXSElement(std::int32_t n);
// The list heads, for the point database that links elements.
struct TNatXSLists {
    std::int32_t firstSection, lastSection, firstProfile, lastProfile;
};
TNatXSLists NatXSLists();
void SetNatXSLists(const TNatXSLists& lists);

// The four cursors, for readers that walk the store and put the cursors back afterwards.
struct TNatXSCursors {
    std::int32_t section, surface, point, profile;
};
TNatXSCursors GetNatXSCursors();
void SetNatXSCursors(const TNatXSCursors& cursors);

bool SaveNatXS();
void ReleaseNatXS();
bool InitNatXSStore();
// Creates a file holding only a new header (written to a temporary file and renamed).
bool CreateEmptyNatXSFile(const char* path);
