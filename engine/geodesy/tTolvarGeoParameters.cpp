/*
 * Holds the rules of a coordinate system's parameter set: which values each projection, datum and
 * geoid method needs, how grid files are found by name or description, and when two sets count as
 * the same system. The table gpKinds drives IsProjectionValid and ProjectionRecordType, while
 * operator== has its own switch over the same projection ids; a new id needs an entry in both.
 * IsValid and IsFullySpecified combine the single validity checks. Descriptions of projection grid
 * files come from a function registered from outside, so this code does not depend on the
 * component that reads them.
 */
#include "engine/geodesy/tTolvarGeoParameters.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tGridFileReader.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <string>

// ---- site adjustment and azimuth conventions ------------------------------------------------------

tTolvarSiteAdjustmentParameters::tTolvarSiteAdjustmentParameters(double planeOriginNorthing, double planeOriginEasting,
                                                                 double planeRotation, double planeTranslationNorth,
                                                                 double planeTranslationEast, double planeScale,
                                                                 double heightOriginNorthing,
                                                                 double heightOriginEasting, double heightAboveOrigin,
                                                                 double slopeNorth, double slopeEast)
    : v_{planeOriginNorthing, planeOriginEasting, planeRotation, planeTranslationNorth, planeTranslationEast,
         planeScale, heightOriginNorthing, heightOriginEasting, heightAboveOrigin, slopeNorth, slopeEast}
{
}

// True when the plane adjustment changes nothing: offsets and rotation 0 and scale 1, compared
// exactly. A null member is not neutral, so it makes the answer 0, and IsSiteAdjustmentValid then
// rejects the set.
int tTolvarSiteAdjustmentParameters::IsNullPlaneAdjustment() const
{
    return v_[0] == 0.0 && v_[1] == 0.0 && v_[2] == 0.0 && v_[3] == 0.0 && v_[4] == 0.0 && v_[5] == 1.0;
}

// The same for the height part, whose five values start at index 6 of v_; none of them is a scale,
// so all are neutral at 0.
int tTolvarSiteAdjustmentParameters::IsNullHeightAdjustment() const
{
    return v_[6] == 0.0 && v_[7] == 0.0 && v_[8] == 0.0 && v_[9] == 0.0 && v_[10] == 0.0;
}

int tTolvarSiteAdjustmentParameters::operator==(const tTolvarSiteAdjustmentParameters& other) const
{
    // Exact, unlike the comparison of sites within tTolvarGeoParameters::operator==, which allows
    // tolerances.
    for (int i = 0; i < 11; ++i)
        if (!(v_[i] == other.v_[i]))
            return 0;
    return 1;
}

int tTolvarAziParameters::operator==(const tTolvarAziParameters& o) const
{
    return setting1_ == o.setting1_ && setting2_ == o.setting2_ && setting3_ == o.setting3_ &&
           southAzimuth_ == o.southAzimuth_ && increasesSouth_ == o.increasesSouth_ &&
           increasesWest_ == o.increasesWest_ && setting7_ == o.setting7_;
}

// ---- derived queries --------------------------------------------------------------------------------

namespace {

// Zero is a set value; only the null value counts as missing.
bool gpSet(double v) { return v != kNullDouble; }

// Required members of a projection kind, as flags.
enum : unsigned {
    // Each flag up to gpDenmark stands for one test in IsProjectionValid, and some cover several
    // values: gpParallels two, gpPlane three, gpPoints four. gpNever makes an id invalid whatever
    // values are set. gpStandard is the group that most of the table's entries build on.
    gpLat = 1u << 0,
    gpLon = 1u << 1,
    gpFN = 1u << 2,
    gpFE = 1u << 3,
    gpScale = 1u << 4,
    gpParallels = 1u << 5,
    gpFerro = 1u << 6,
    gpAzimuth = 1u << 7,
    gpConvergence = 1u << 8,
    gpPoints = 1u << 9,
    gpPlane = 1u << 10,
    gpDenmark = 1u << 11,
    gpNever = 1u << 12,
    gpStandard = gpLat | gpLon | gpFN | gpFE | gpScale,
};

struct gpProjectionKind {
    // Not unique to an id: 9, 10, 18 and 19 share 0x808, 11 and 17 share 0x813, and 14 and 15
    // share 0x80B. The projection id cannot be recovered from it alone.
    std::int32_t recordType;
    // 0 asks for nothing, so the projection is valid by its id alone, as with 7 or 16.
    unsigned required;
};

// Index: projection id 1-26.
constexpr gpProjectionKind gpKinds[27] = {
    {0, gpNever},
    {0x801, gpLat | gpLon | gpParallels | gpFN | gpFE},           // 1 Albers
    {0x802, gpStandard},                                          // 2 Cassini
    {0x803, gpFerro},                                             // 3 Krovak
    {0x804, gpStandard},                                          // 4 Lambert, one parallel
    {0x812, gpLat | gpLon | gpParallels | gpFN | gpFE},           // 5 Lambert, two parallels
    {0x805, gpStandard},                                          // 6 Mercator
    {0x806, 0},                                                   // 7 New Zealand map grid
    {0x807, gpStandard},                                          // 8 oblique conformal cylindrical
    {0x808, gpStandard | gpAzimuth},                              // 9 oblique Mercator, azimuth
    {0x808, gpStandard | gpConvergence},                          // 10 oblique Mercator, convergence
    {0x813, gpLat | gpPoints | gpFN | gpFE | gpScale},            // 11 oblique Mercator, two points
    {0x809, gpStandard},                                          // 12 oblique stereographic
    {0x80A, gpStandard | gpPlane},                                // 13 plane
    {0x80B, gpLon | gpFN | gpFE | gpScale},                       // 14 polar stereographic north
    {0x80B, gpLon | gpFN | gpFE | gpScale},                       // 15 polar stereographic south
    {0x80C, 0},                                                   // 16 RD stereographic
    {0x813, gpLat | gpPoints | gpFN | gpFE | gpScale},            // 17 rectified, two points
    {0x808, gpStandard | gpAzimuth},                              // 18 rectified skew, azimuth
    {0x808, gpStandard | gpConvergence},                          // 19 rectified skew, convergence
    {0, gpNever},                                                 // 20 no kind
    {0x80E, gpStandard},                                          // 21 transverse Mercator
    {0x80F, 0},                                                   // 22 United Kingdom national grid
    {0x810, gpDenmark},                                           // 23 Denmark
    {0x811, 0},                                                   // 24 Hungarian EOV
    {0x814, gpStandard},                                          // 25 double stereographic
    {0x815, 0},                                                   // 26 combined projection grid
};

}  // namespace

std::int32_t tTolvarGeoParameters::ProjectionRecordType(tProjectionID id)
{
    // The range is tested before the table is indexed, so kMaxProjectionID must not exceed 26, the
    // last index. The result is 0 for an id out of range and also for 20, which is in range but
    // has no kind.
    return id >= 1 && id <= kMaxProjectionID ? gpKinds[id].recordType : 0;
}

void tTolvarGeoParameters::ProjectionParallels(double p1, double p2)
{
    // The parallel farther from the equator is stored first, whichever way round the caller gives
    // them: 30 and 60 are stored as 60, 30, and -40 and -20 as -40, -20. operator== compares first
    // with first and second with second, so it depends on this order. With equal magnitudes p2
    // goes first.
    if (std::fabs(p2) >= std::fabs(p1)) {
        parallel1_ = p2;
        parallel2_ = p1;
    } else {
        parallel1_ = p1;
        parallel2_ = p2;
    }
}

bool tTolvarGeoParameters::HasSiteLocation() const
{
    // One known component is enough; callers that need the whole position have to test the others
    // themselves.
    return gpSet(SiteLocationLatitude_) || gpSet(SiteLocationLongitude_) || gpSet(SiteLocationHeight_);
}

bool tTolvarGeoParameters::IsUsingGroundCoordinates() const
{
    // Scale 1 and offsets 0 are the neutral values, compared exactly: the smallest departure in
    // one of them switches ground coordinates on.
    return GroundCoordinatesScaleFactor_ != 1.0 || GroundCoordinatesFalseNorthingOffset_ != 0.0 ||
           GroundCoordinatesFalseEastingOffset_ != 0.0;
}

bool tTolvarGeoParameters::ObliqueMercatorAngle() const
{
    return ProjectionID_ == 9 || ProjectionID_ == 10 || ProjectionID_ == 18 || ProjectionID_ == 19;
}

bool tTolvarGeoParameters::IsObliqueMercatorAzimuth() const { return ProjectionID_ == 9 || ProjectionID_ == 18; }

bool tTolvarGeoParameters::IsObliqueMercatorConvergence() const { return ProjectionID_ == 10 || ProjectionID_ == 19; }

double tTolvarGeoParameters::ObliqueMercatorAngleAzimuth() const
{
    // One angle with two sources: the azimuth for ids 9 and 18, the convergence for 10 and 19.
    // Other projections have neither and give null, even if one of the two members still holds a
    // value.
    if (IsObliqueMercatorAzimuth())
        return ProjectionAzimuth_;
    if (IsObliqueMercatorConvergence())
        return ProjectionConvergence_;
    return kNullDouble;
}

tString tTolvarGeoParameters::OMAAzimuthToken() const
{
    // Token 1 of the string is for the azimuth kinds. Token 0 goes to every other projection, not
    // only to the convergence kinds, so callers should test ObliqueMercatorAngle first if that
    // matters.
    const char* token = Token(LoadStr(555), IsObliqueMercatorAzimuth() ? 1 : 0);
    return tString(token ? token : "");
}

// ---- validity -------------------------------------------------------------------------------------

int tTolvarGeoParameters::IsDatumValid() const
{
    // A range test on the enumeration: it relies on dmNone being the lowest and dmWGS84 the
    // highest method. A method added outside these two would be rejected here.
    if (DatumMethodID_ < dmNone || DatumMethodID_ > dmWGS84)
        return 0;
    // Every method but dmWGS84 needs both axes of the ellipsoid, dmNone included.
    if (DatumMethodID_ != dmWGS84 && (!gpSet(EllipsoidSemiMajorAxis_) || !gpSet(EllipsoidSemiMinorAxis_)))
        return 0;
    const bool translations = gpSet(DatumTranslationX_) && gpSet(DatumTranslationY_) && gpSet(DatumTranslationZ_);
    if (DatumMethodID_ == dmMolodensky)
        return translations;
    if (DatumMethodID_ == dmSevenParameter)
        return translations && gpSet(DatumRotationX_) && gpSet(DatumRotationY_) && gpSet(DatumRotationZ_) &&
               gpSet(DatumScaleFactor_);
    // For the remaining methods nothing more is tested; in particular the names of grid and
    // regression files are not looked at.
    return 1;
}

int tTolvarGeoParameters::IsProjectionValid() const
{
    // No projection is valid in itself. IsFullySpecified and IsValid ask separately for an id
    // other than 0.
    if (ProjectionID_ == 0)
        return 1;
    // Must come before the table is indexed, as the id may be negative or too large.
    if (ProjectionID_ < 0 || ProjectionID_ > kMaxProjectionID)
        return 0;
    // The flags are tested one after the other, and the first missing value settles the result. Id
    // 14, for example, asks for longitude, false northing, false easting and scale, so its
    // latitude may stay null.
    const unsigned r = gpKinds[ProjectionID_].required;
    if (r & gpNever)
        return 0;
    if ((r & gpLat) && !gpSet(ProjectionCentralLatitude_))
        return 0;
    if ((r & gpLon) && !gpSet(ProjectionCentralLongitude_))
        return 0;
    if ((r & gpFN) && !gpSet(ProjectionFalseNorthing_))
        return 0;
    if ((r & gpFE) && !gpSet(ProjectionFalseEasting_))
        return 0;
    if ((r & gpScale) && !gpSet(ProjectionScaleFactor_))
        return 0;
    if ((r & gpParallels) && (!gpSet(parallel1_) || !gpSet(parallel2_)))
        return 0;
    if ((r & gpFerro) && !gpSet(ProjectionFerroConstant_))
        return 0;
    if ((r & gpAzimuth) && !gpSet(ProjectionAzimuth_))
        return 0;
    if ((r & gpConvergence) && !gpSet(ProjectionConvergence_))
        return 0;
    if ((r & gpPoints) && (!gpSet(ProjectionPoint1Latitude_) || !gpSet(ProjectionPoint1Longitude_) ||
                           !gpSet(ProjectionPoint2Latitude_) || !gpSet(ProjectionPoint2Longitude_)))
        return 0;
    if ((r & gpPlane) && (!gpSet(ProjectionCentralHeightAboveEllipsoid_) ||
                          !gpSet(ProjectionCentralHeightAboveGeoid_) || !gpSet(ProjectionRotationAboutOrigin_)))
        return 0;
    // The type is an integer, so -1 and not the null double marks it as unset.
    if ((r & gpDenmark) && ProjectionDenmarkType_ == -1)
        return 0;
    return 1;
}

int tTolvarGeoParameters::IsGeoidValid() const
{
    // Only the constant separation has a value to test. A geoid grid passes without a look at its
    // file name, and a method not listed is invalid.
    switch (GeoidMethodID_) {
    case gmNone:
    case gmGrid:
    case gmOther: return 1;
    case gmConstantSeparation: return gpSet(GeoidConstantSeparation_);
    default: return 0;
    }
}

int tTolvarGeoParameters::IsSiteAdjustmentValid() const
{
    const tTolvarSiteAdjustmentParameters& s = site_;
    // A neutral adjustment is valid with or without a projection. Any other one works on grid
    // coordinates and so needs a projection as well as all six values. Plane and height are judged
    // apart: one may be neutral while the other is in use.
    const bool plane = s.IsNullPlaneAdjustment() ||
                       (ProjectionID_ != 0 && gpSet(s.PlaneOriginNorthing()) && gpSet(s.PlaneOriginEasting()) &&
                        gpSet(s.PlaneTranslationNorth()) && gpSet(s.PlaneTranslationEast()) &&
                        gpSet(s.PlaneRotationAboutOrigin()) && gpSet(s.PlaneScaleFactor()));
    const bool height = s.IsNullHeightAdjustment() ||
                        (ProjectionID_ != 0 && gpSet(s.HeightOriginNorthing()) && gpSet(s.HeightOriginEasting()) &&
                         gpSet(s.HeightHeightAboveOrigin()) && gpSet(s.HeightUnitSlopeNorth()) &&
                         gpSet(s.HeightUnitSlopeEast()));
    return plane && height;
}

int tTolvarGeoParameters::IsFullySpecified() const
{
    // Stricter than IsValid: a datum method and a projection must both be chosen, with no
    // exception for the default system.
    return DatumMethodID_ != dmNone && ProjectionID_ != 0 && IsDatumValid() && IsProjectionValid() &&
           IsGeoidValid() && IsSiteAdjustmentValid();
}

int tTolvarGeoParameters::IsValid() const
{
    const double origin[4] = {ProjectionCentralLatitude_, ProjectionCentralLongitude_, ProjectionFalseNorthing_,
                              ProjectionFalseEasting_};
    // Both must be tracked over all four values: a latitude of 0 with the other three null is
    // neither all null nor all zero, and such a set is not taken for the default.
    bool allNull = true, allZero = true;
    for (double v : origin) {
        allNull = allNull && v == kNullDouble;
        allZero = allZero && v == 0.0;
    }
    // The default system is a transverse Mercator (21) without a datum method whose origin was
    // never filled in. It passes without IsProjectionValid, which would refuse its nulls, but
    // datum, geoid and site are still tested, so the ellipsoid axes must be set.
    const bool isDefault = DatumMethodID_ == dmNone && ProjectionID_ == 21 && (allNull || allZero);
    return ((DatumMethodID_ != dmNone && ProjectionID_ != 0) || isDefault) && IsDatumValid() &&
           (isDefault || IsProjectionValid()) && IsGeoidValid() && IsSiteAdjustmentValid();
}

// ---- grid files -----------------------------------------------------------------------------------

namespace {

// Null until SetProjectionGridDescriber is called; ProjectionGridDescription then returns an empty
// string.
tTolvarGeoParameters::tGridDescriber gpDescriber = nullptr;


// The files of a folder whose names end in the extension (".pgf"), in the order the file system
// lists them; none for a missing or unreadable folder.
std::vector<std::string> gpFilesWithExtension(const tString& folder, const char* extension)
{
    std::vector<std::string> names;
    // The error code forms are used so that a missing folder ends the loop at once and does not
    // throw. An error while advancing ends it too, and the names found up to then are returned.
    std::error_code ec;
    std::filesystem::directory_iterator it(std::string(folder.GetString()), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry that cannot be examined is skipped without ending the
        // search.
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        std::string name = it->path().filename().string();
        // The size must exceed the extension's, which leaves out a file named just ".pgf" and
        // keeps the pointer arithmetic inside the name.
        const std::size_t n = std::strlen(extension);
        // The pattern matches the extension in any letter case (NORTH.PGF, x.Pjg).
        if (name.size() > n && strncasecmp(name.c_str() + name.size() - n, extension, n) == 0)
            names.push_back(std::move(name));
    }
    return names;
}

// Opens the folder's files one by one with the given reader until a description matches exactly,
// letter case included. The first match wins, and the order of files is the file system's, so
// descriptions should be unique. The result is a bare file name without the folder, or empty when
// none matches.
tString gpFindByDescription(const char* extension, const tString& description, tGridFileReader& reader)
{
    const tString folder = tOSDirectory::Mirosk();
    for (const std::string& name : gpFilesWithExtension(folder, extension)) {
        // A file that the reader cannot open is passed over; one damaged file does not stop the
        // search.
        if (!reader.Open(folder, tString(name.c_str())))
            continue;
        const tString d = reader.Description();
        // Closed before the comparison, so the reader is free for the next file and is not left
        // open on the return.
        reader.Close();
        if (std::strcmp(d.GetString(), description.GetString()) == 0)
            return tString(name.c_str());
    }
    return tString();
}

}  // namespace

void tTolvarGeoParameters::SetProjectionGridDescriber(tGridDescriber describer) { gpDescriber = describer; }

tString tTolvarGeoParameters::ProjectionGridDescription(const tString& folder, const tString& fileName)
{
    return gpDescriber ? gpDescriber(folder, fileName) : tString();
}

// Sets the name and description of one grid from either of them. By description, the text is
// stored as it is and the folder is searched for a file that carries it. By name, the description
// is asked of the file. The folder is the same in both cases and is not part of the stored name.
void tTolvarGeoParameters::SetGridFileName(tString& name, tString& description, const tString& text,
                                           int byDescription, const char* defaultName)
{
    const tString folder = tOSDirectory::Mirosk();
    if (byDescription) {
        // Stored before the search, so it is kept even when no file carries it; the name then
        // stays what it was.
        description = text;
        for (const std::string& file : gpFilesWithExtension(folder, ".pgf"))
            if (std::strcmp(ProjectionGridDescription(folder, tString(file.c_str())).GetString(),
                            text.GetString()) == 0) {
                name = tString(file.c_str());
                return;
            }
        return;
    }
    const std::string t = text.GetString();
    // Anything up to the first colon is dropped: "a:north2.pgf" gives "north2.pgf". When nothing
    // follows the colon, or the text is empty, the default name is used.
    const std::size_t colon = t.find(':');
    std::string file = colon == std::string::npos ? t : t.substr(colon + 1);
    if (file.empty())
        file = defaultName;
    name = tString(file.c_str());
    // Looked up under the final name, so it also fits when the default was taken.
    description = ProjectionGridDescription(folder, name);
}

void tTolvarGeoParameters::ProjectionNorthGridFileName(const tString& text, int byDescription)
{
    SetGridFileName(northGridName_, northGridDesc_, text, byDescription, "north.pgf");
}

void tTolvarGeoParameters::ProjectionEastGridFileName(const tString& text, int byDescription)
{
    SetGridFileName(eastGridName_, eastGridDesc_, text, byDescription, "east.pgf");
}

void tTolvarGeoParameters::ProjectionProjectionGridDesc(const tString& description)
{
    projectionGridDesc_ = description;
    tProjectionGridFileReader reader;
    // Unlike SetGridFileName, this empties the name when no file matches. operator== compares this
    // name and not the description.
    projectionGridName_ = gpFindByDescription(".pjg", description, reader);
}

void tTolvarGeoParameters::ProjectionShiftGridDesc(const tString& description)
{
    // The same search as for the projection grid, with its own extension and reader type.
    shiftGridDesc_ = description;
    tShiftGridFileReader reader;
    shiftGridName_ = gpFindByDescription(".sgf", description, reader);
}

// ---- comparison -----------------------------------------------------------------------------------

namespace {

// Tolerances for operator==. gpTLength serves axes, translations, offsets and heights; gpTAngle
// latitudes, longitudes, parallels and the Ferro constant; gpTRotation, a hundred times wider,
// rotations, azimuth and convergence; gpTDatumScale the datum scale; gpTScale the other scales and
// the slopes.
constexpr double gpTLength = 0.0001;
constexpr double gpTAngle = 4.848132716049382e-10;
constexpr double gpTRotation = 4.8481327160493815e-08;
constexpr double gpTDatumScale = 1e-9;
constexpr double gpTScale = 1e-6;

// A null on either side is unequal, so two nulls are unequal.
bool gpNear(double a, double b, double tolerance)
{
    if (a == kNullDouble || b == kNullDouble)
        return false;
    // The limit itself is excluded. With 0.0001, 100 and 100.00005 are near while 100 and 100.0002
    // are not. Nearness does not carry over: 0 and 0.00006 are near, as are 0.00006 and 0.00012,
    // but 0 and 0.00012 are not.
    return a >= b ? a - b < tolerance : b - a < tolerance;
}

bool gpSameText(const tString& a, const tString& b) { return std::strcmp(a.GetString(), b.GetString()) == 0; }

}  // namespace

// Compares only what the chosen methods use, so values left over from another datum, projection or
// geoid method do not matter. Since gpNear refuses nulls, a set with a null in a compared value is
// unequal even to itself. This and the tolerances make it unfit as a key comparison for
// containers.
bool tTolvarGeoParameters::operator==(const tTolvarGeoParameters& b) const
{
    const tTolvarGeoParameters& a = *this;
    if (a.ProjectionID_ != b.ProjectionID_ || a.DatumMethodID_ != b.DatumMethodID_ || !(a.azi_ == b.azi_) ||
        a.GeoidMethodID_ != b.GeoidMethodID_)
        return false;
    // Compared for every datum method, so null axes on either side end the comparison here, even
    // for dmWGS84, where IsDatumValid does not ask for them.
    if (!gpNear(a.EllipsoidSemiMajorAxis_, b.EllipsoidSemiMajorAxis_, gpTLength) ||
        !gpNear(a.EllipsoidSemiMinorAxis_, b.EllipsoidSemiMinorAxis_, gpTLength))
        return false;

    // Worked out for all methods but used for dmMolodensky and dmSevenParameter only; nulls do no
    // harm to the others.
    const bool translations = gpNear(a.DatumTranslationX_, b.DatumTranslationX_, gpTLength) &&
                              gpNear(a.DatumTranslationY_, b.DatumTranslationY_, gpTLength) &&
                              gpNear(a.DatumTranslationZ_, b.DatumTranslationZ_, gpTLength);
    switch (a.DatumMethodID_) {
    case dmGrid:
        if (!gpSameText(a.DatumLatGridFileName_, b.DatumLatGridFileName_) ||
            !gpSameText(a.DatumLongGridFileName_, b.DatumLongGridFileName_))
            return false;
        // The height grid counts only when both sets define a height shift.
        if (a.isHeightShiftDefined_ && b.isHeightShiftDefined_ &&
            !gpSameText(a.DatumHeightGridFileName_, b.DatumHeightGridFileName_))
            return false;
        break;
    case dmMolodensky:
        if (!translations)
            return false;
        break;
    case dmMultipleRegression:
        if (!gpSameText(a.DatumMRParamFileName_, b.DatumMRParamFileName_))
            return false;
        break;
    case dmSevenParameter:
        if (!translations || !gpNear(a.DatumRotationX_, b.DatumRotationX_, gpTRotation) ||
            !gpNear(a.DatumRotationY_, b.DatumRotationY_, gpTRotation) ||
            !gpNear(a.DatumRotationZ_, b.DatumRotationZ_, gpTRotation) ||
            !gpNear(a.DatumScaleFactor_, b.DatumScaleFactor_, gpTDatumScale))
            return false;
        break;
    // dmNone and dmWGS84 have no values beyond the ellipsoid compared above.
    default: break;
    }

    // Written as functions so that each case below evaluates just the values its projection uses.
    const auto lat = [&] { return gpNear(a.ProjectionCentralLatitude_, b.ProjectionCentralLatitude_, gpTAngle); };
    const auto lon = [&] { return gpNear(a.ProjectionCentralLongitude_, b.ProjectionCentralLongitude_, gpTAngle); };
    const auto falseOrigin = [&] {
        return gpNear(a.ProjectionFalseNorthing_, b.ProjectionFalseNorthing_, gpTLength) &&
               gpNear(a.ProjectionFalseEasting_, b.ProjectionFalseEasting_, gpTLength);
    };
    const auto scale = [&] { return gpNear(a.ProjectionScaleFactor_, b.ProjectionScaleFactor_, gpTScale); };
    bool same = false;
    switch (a.ProjectionID_) {
    case 1:
    case 5:
        // Works whichever way the parallels were entered, as ProjectionParallels has put them in
        // order, unless they differ only in sign.
        same = lat() && lon() && gpNear(a.parallel1_, b.parallel1_, gpTAngle) &&
               gpNear(a.parallel2_, b.parallel2_, gpTAngle) && falseOrigin();
        break;
    case 3: same = gpNear(a.ProjectionFerroConstant_, b.ProjectionFerroConstant_, gpTAngle); break;
    case 7:
    case 16:
    // These projections ask for no values in gpKinds, so equal ids are enough.
    case 24: same = true; break;
    case 9:
    case 18:
        same = lat() && lon() && gpNear(a.ProjectionAzimuth_, b.ProjectionAzimuth_, gpTRotation) && falseOrigin() &&
               scale();
        break;
    case 10:
    case 19:
        same = lat() && lon() && gpNear(a.ProjectionConvergence_, b.ProjectionConvergence_, gpTRotation) &&
               falseOrigin() && scale();
        break;
    case 11:
    case 17:
        // The two points define the line, so the central longitude is not compared; gpKinds does
        // not ask for it either.
        same = lat() && gpNear(a.ProjectionPoint1Latitude_, b.ProjectionPoint1Latitude_, gpTAngle) &&
               gpNear(a.ProjectionPoint1Longitude_, b.ProjectionPoint1Longitude_, gpTAngle) &&
               gpNear(a.ProjectionPoint2Latitude_, b.ProjectionPoint2Latitude_, gpTAngle) &&
               gpNear(a.ProjectionPoint2Longitude_, b.ProjectionPoint2Longitude_, gpTAngle) && falseOrigin() &&
               scale();
        break;
    case 13:
        same = lat() && lon() &&
               gpNear(a.ProjectionCentralHeightAboveEllipsoid_, b.ProjectionCentralHeightAboveEllipsoid_,
                      gpTLength) &&
               gpNear(a.ProjectionCentralHeightAboveGeoid_, b.ProjectionCentralHeightAboveGeoid_, gpTLength) &&
               gpNear(a.ProjectionRotationAboutOrigin_, b.ProjectionRotationAboutOrigin_, gpTRotation) &&
               falseOrigin() && scale();
        break;
    case 22:
        // The grids' file names decide, in exact letter case, and their descriptions are ignored.
        same = gpSameText(a.northGridName_, b.northGridName_) && gpSameText(a.eastGridName_, b.eastGridName_);
        break;
    case 23: same = a.ProjectionDenmarkType_ == b.ProjectionDenmarkType_; break;
    case 26: same = gpSameText(a.projectionGridName_, b.projectionGridName_); break;
    case 2:
    case 4:
    case 6:
    case 8:
    case 12:
    case 14:
    case 15:
    case 21:
    case 25:
        // The polar kinds 14 and 15 skip the latitude, which gpKinds does not require of them; if
        // it were compared, a null there would make them unequal.
        same = (a.ProjectionID_ == 14 || a.ProjectionID_ == 15 || lat()) && lon() && falseOrigin() && scale();
        break;
    // Reached by id 0 as well: two sets without a projection are not equal, however alike the rest
    // is.
    default: same = false; break;
    }
    if (!same)
        return false;

    switch (a.GeoidMethodID_) {
    case gmNone:
    case gmOther: break;
    case gmGrid:
        if (!gpSameText(a.GeoidGridFileName_, b.GeoidGridFileName_))
            return false;
        break;
    case gmConstantSeparation:
        // Exact, unlike the other lengths: separations of 45 and 45.00001 differ.
        if (!(a.GeoidConstantSeparation_ == b.GeoidConstantSeparation_))
            return false;
        break;
    default: return false;
    }

    const tTolvarSiteAdjustmentParameters &sa = a.site_, &sb = b.site_;
    if (!sa.IsNullPlaneAdjustment() &&
        !(gpNear(sa.PlaneOriginNorthing(), sb.PlaneOriginNorthing(), gpTLength) &&
          gpNear(sa.PlaneOriginEasting(), sb.PlaneOriginEasting(), gpTLength) &&
          gpNear(sa.PlaneTranslationNorth(), sb.PlaneTranslationNorth(), gpTLength) &&
          gpNear(sa.PlaneTranslationEast(), sb.PlaneTranslationEast(), gpTLength) &&
          gpNear(sa.PlaneRotationAboutOrigin(), sb.PlaneRotationAboutOrigin(), gpTRotation) &&
          gpNear(sa.PlaneScaleFactor(), sb.PlaneScaleFactor(), gpTScale)))
        return false;
    // The slopes are ratios, so they take gpTScale and not the length tolerance.
    if (!sa.IsNullHeightAdjustment() &&
        !(gpNear(sa.HeightOriginNorthing(), sb.HeightOriginNorthing(), gpTLength) &&
          gpNear(sa.HeightOriginEasting(), sb.HeightOriginEasting(), gpTLength) &&
          gpNear(sa.HeightHeightAboveOrigin(), sb.HeightHeightAboveOrigin(), gpTLength) &&
          gpNear(sa.HeightUnitSlopeNorth(), sb.HeightUnitSlopeNorth(), gpTScale) &&
          gpNear(sa.HeightUnitSlopeEast(), sb.HeightUnitSlopeEast(), gpTScale)))
        return false;

    // First whether ground coordinates are used at all. If neither set uses them, scale and
    // offsets are exactly neutral on both sides and nothing is left to compare; if both do, the
    // three values are compared with tolerances.
    if (a.IsUsingGroundCoordinates() != b.IsUsingGroundCoordinates())
        return false;
    if (!a.IsUsingGroundCoordinates())
        return true;
    return gpNear(a.GroundCoordinatesScaleFactor_, b.GroundCoordinatesScaleFactor_, gpTScale) &&
           gpNear(a.GroundCoordinatesFalseNorthingOffset_, b.GroundCoordinatesFalseNorthingOffset_, gpTLength) &&
           gpNear(a.GroundCoordinatesFalseEastingOffset_, b.GroundCoordinatesFalseEastingOffset_, gpTLength);
}
