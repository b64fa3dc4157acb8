#pragma once
// Terrain surfaces of a project folder: the parameter file "SPARM" + a three-character suffix (an
// ini file with the surface's name and how its triangles and contours are drawn), the point count
// of the coordinate file "coord" + suffix, a one-surface cache of the parameters, the surfaces of
// a folder by name and the suffix of a new surface.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/IniFiles.h"
#include "road/shell/units/NetFind.h"

// The null value of a real.
inline constexpr double SurfaceNullReal = 1e308;

// An ini file whose reals are written with "." whatever the locale, the null value as "?".
class TMyIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
    // The default when the key is missing, empty or no number; the null value for "?".
    double ReadFloat(const std::string& section, const std::string& ident, double def) const;
    void WriteFloat(const std::string& section, const std::string& ident, double value);
};

#pragma pack(push, 1)
struct TSurfaceHeaderRec {
    std::int16_t Version;
    std::uint8_t SurfaceName[35];  // length byte and up to 34 characters
};

struct TSurfaceParamsRec {
    std::uint8_t Reserved0[2];
    std::uint8_t ShowTriangles;
    std::int16_t TrianglePenColour;
    std::uint8_t TriangleLineStyle;
    std::uint8_t ShowContours;
    double MajorInterval;
    std::int16_t MajorPosPenColour;
    std::int16_t MajorNegPenColour;
    std::uint8_t MajorLineStyle;
    double MinorInterval;
    std::int16_t MinorPosPenColour;
    std::int16_t MinorNegPenColour;
    std::uint8_t MinorLineStyle;
    std::uint8_t PlotAllContours;
    double MinContourLevel;
    double MaxContourLevel;
    std::uint8_t ContoursAsCurves;
    double BillowRate;
    std::uint8_t Reserved59[4];
};
#pragma pack(pop)

static_assert(sizeof(TSurfaceHeaderRec) == 37 && offsetof(TSurfaceHeaderRec, SurfaceName) == 2);
static_assert(sizeof(TSurfaceParamsRec) == 63 && offsetof(TSurfaceParamsRec, ShowTriangles) == 2 &&
              offsetof(TSurfaceParamsRec, TrianglePenColour) == 3 && offsetof(TSurfaceParamsRec, TriangleLineStyle) == 5 &&
              offsetof(TSurfaceParamsRec, ShowContours) == 6 && offsetof(TSurfaceParamsRec, MajorInterval) == 7 &&
              offsetof(TSurfaceParamsRec, MajorPosPenColour) == 15 && offsetof(TSurfaceParamsRec, MajorNegPenColour) == 17 &&
              offsetof(TSurfaceParamsRec, MajorLineStyle) == 19 && offsetof(TSurfaceParamsRec, MinorInterval) == 20 &&
              offsetof(TSurfaceParamsRec, MinorPosPenColour) == 28 && offsetof(TSurfaceParamsRec, MinorNegPenColour) == 30 &&
              offsetof(TSurfaceParamsRec, MinorLineStyle) == 32 && offsetof(TSurfaceParamsRec, PlotAllContours) == 33 &&
              offsetof(TSurfaceParamsRec, MinContourLevel) == 34 && offsetof(TSurfaceParamsRec, MaxContourLevel) == 42 &&
              offsetof(TSurfaceParamsRec, ContoursAsCurves) == 50 && offsetof(TSurfaceParamsRec, BillowRate) == 51);

// Loads the surface of the folder (ending with a separator) and suffix (at most three characters)
// into the cache; true at once when the cache holds it; false, the cache unchanged, when its
// parameter file is missing.
bool LoadSurfaceParams(const std::string& folder, const std::string& suffix);
bool GetSurfaceHeader(const std::string& folder, const std::string& suffix, TSurfaceHeaderRec& header);
void GetSurfaceParams(TSurfaceParamsRec& params);
// Empties the cache, so that a parameter file written since is read again.
void ForgetSurfaceParams();
// How many times a parameter file has been read (tests).
int SurfaceParamsReads();
// The point count of the coordinate file; 0 when it or its count cannot be read.
int SurfacePointCount(const std::string& folder, const std::string& suffix);

struct TSurfaceSearch {
    NetSearchRec Search;
    bool Open = false;
};
// The next surface of the folder; first is cleared after the first call. False (the search
// closed) when there is no more.
bool NextSurface(const std::string& folder, std::string& suffix, std::string& name, TSurfaceSearch& search,
                 bool& first, int& pointCount);
// The surface with the name (compared upper-cased), loaded into the cache.
bool FindSurfaceByName(const std::string& folder, const std::string& name, std::string& suffix);
// The suffix of a new surface in the folder (empty: the project folder): one more than the largest
// taken, else the lowest free one from 001. False with text 56630 shown when every suffix is taken.
bool NewSurfaceSuffix(std::string& suffix, const std::string& folder = std::string());
