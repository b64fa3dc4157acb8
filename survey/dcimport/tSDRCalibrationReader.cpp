/*
 * Turns the coordinate system records of a survey data file into geodetic parameters, a site
 * adjustment, calibration pairs and a first known point for the caller. The base reader drives it:
 * Open starts the pass, each OnRecord handler stores what its record says, and Close settles what
 * can only be worked out once the whole file is known. Older record forms are copied into newer
 * ones and passed on, so a single handler holds the rules for each family. The results go straight
 * into objects the caller handed to the constructor by reference. The order of records matters,
 * because several handlers clear a model name, a list or a flag that an earlier record set.
 */
#include "survey/dcimport/tSDRCalibrationReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <string>

namespace calibration_reader {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kFerroConstant = 0.3083415011856649; // 17 degrees 40 minutes
// Marks a datum or projection that no record has described. The constructor sets it as both keys,
// and the datum and projection handlers replace it, so a key that still holds it after the pass
// means the file gave no such record.
const char* const kUndescribedKey = "##phthisic##";
constexpr unsigned kGeoidModelUnusable = 50335; // %1 the model, %2 the reason
constexpr unsigned kDatumModelUnusable = 50336;

bool IsNull(double v) { return IsNullDouble(v); }

// Turns an angle into its complement to a quarter turn, letting null through so that a missing
// value is not turned into a number. A stored angle of kHalfPi becomes 0, and a stored 0 becomes
// kHalfPi.
double ComplementUnlessNull(double v) { return IsNull(v) ? v : kHalfPi - v; }

double NegateUnlessNull(double v) { return IsNull(v) ? v : -v; }

// The open project's transformer: the survey subsystem's client, else the process's own.
const tTolvarWorldTransformer* ProjectTransformer()
{
    // Either source can be absent, so the result may be null and both callers test it before use.
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
    return client ? client->TheProjection() : nullptr;
}

// Strips spaces only, so tabs and other white space stay. Text made of nothing but spaces gives an
// empty string.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A null on either side never matches, not even another null. The tolerance itself is excluded: a
// difference of exactly 0.01 fails a 0.01 test.
bool Equal(double a, double b, double tolerance)
{
    return !IsNull(a) && !IsNull(b) && std::fabs(a - b) < tolerance;
}

} // namespace calibration_reader

// Keeps the latest horizontal adjustment along with the line and record kind it came from. A
// record with any null among the six values tested clears the valid flag, so it also cancels a
// good record that came before it.
void tSDRCalibrationAdjustments::SetHorizontal(const tSDRRecordCode50& record, std::int32_t line, std::int32_t kind)
{
    using calibration_reader::IsNull;
    if (IsNull(record.distance1) || IsNull(record.distance2) || IsNull(record.distance3) ||
        IsNull(record.distance4) || IsNull(record.angle1) || IsNull(record.value1)) {
        horizontalValid = false;
        return;
    }
    horizontal = record;
    horizontalLine = line;
    horizontalKind = kind;
    horizontalValid = true;
}

// Works like SetHorizontal for the vertical adjustment: the last record decides, and an unusable
// one cancels an earlier good one. Infinite slopes are let through here and dealt with in
// BuildSiteAdjustment, which uses the line and kind kept here to report them.
void tSDRCalibrationAdjustments::SetVertical(const tSDRRecordCode63& record, std::int32_t line, std::int32_t kind)
{
    using calibration_reader::IsNull;
    bool usable = !IsNull(record.distance1) && !IsNull(record.distance2) && !IsNull(record.distance3) &&
                  !IsNull(record.value1) && !IsNull(record.value2);
    // With digit1 equal to 2, a record whose origin, height and slopes are all exactly zero
    // carries no plane, so it counts as no adjustment. The same zeros under another digit1 are
    // accepted.
    if (usable && record.digit1 == 2 && record.distance1 == 0.0 && record.distance2 == 0.0 &&
        record.distance3 == 0.0 && record.value1 == 0.0 && record.value2 == 0.0)
        usable = false;
    if (!usable) {
        verticalValid = false;
        return;
    }
    vertical = record;
    verticalLine = line;
    verticalKind = kind;
    verticalValid = true;
}

// The parameter objects and lists are held by reference and filled during the pass, so they must
// outlive the reader. They are put into a known state here, because the handlers treat a value
// that is still null or empty as not yet found.
tSDRCalibrationReader::tSDRCalibrationReader(tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord,
                                             tTolvarSiteAdjustmentParameters& siteAdjustment,
                                             tLLH& firstGeographicPoint, tNEE& firstGridPoint,
                                             tString& firstPointName, tArrayOfStrings& antennaSetupPointNames,
                                             tCalibrationPairList& calibrationPoints, tImportReporter* reporter,
                                             std::int32_t& dictionaryChoice, tCancelledLineSet* cancelledLines)
    : systemRecord_(systemRecord), geoParameters_(geoParameters), siteAdjustment_(siteAdjustment),
      firstGeographicPoint_(firstGeographicPoint), firstGridPoint_(firstGridPoint), firstPointName_(firstPointName),
      antennaSetupPointNames_(antennaSetupPointNames), calibrationPoints_(calibrationPoints), reporter_(reporter),
      dictionaryChoice_(dictionaryChoice), cancelledLines_(cancelledLines),
      adjustments_(std::make_unique<tSDRCalibrationAdjustments>())
{
    geoParameters_.SiteName("");
    geoParameters_.CoordinateSystemName(LoadStr(933));
    geoParameters_.ZoneName(LoadStr(934));
    geoParameters_.DatumName(LoadStr(50451));
    geoParameters_.EllipsoidName(LoadStr(50451));
    geoParameters_.GeoidGridFileName("");
    geoParameters_.DatumKey(calibration_reader::kUndescribedKey);
    geoParameters_.ProjectionKey(calibration_reader::kUndescribedKey);

    // Latitude and north are the fields that NoteGeographicPoint and NoteGridPoint test to see
    // whether a point has been taken, so setting these two to null marks both points as empty.
    firstGeographicPoint_.SetLatitude(kNullDouble);
    firstGridPoint_.SetNorth(kNullDouble);
    firstPointName_ = "";
    antennaSetupPointNames_.RemoveAll();
    dictionaryChoice_ = 0;

    // The open project's convention is the starting point. An azimuth record met later in the file
    // overrides it through SetAzimuthConvention.
    TakeProjectAzimuthConvention();
}

tSDRCalibrationReader::~tSDRCalibrationReader() = default;

// Copies the three azimuth settings into the current parameters and leaves them alone when there
// is no project transformer. The settings are read out, changed and written back as one object.
void tSDRCalibrationReader::TakeProjectAzimuthConvention()
{
    const tTolvarWorldTransformer* projection = calibration_reader::ProjectTransformer();
    if (!projection) return;
    const tTolvarAziParameters project = projection->AziParameters();
    tTolvarAziParameters azi = geoParameters_.AziParameters();
    azi.SouthAzimuth(project.SouthAzimuth());
    azi.IncreasesSouth(project.IncreasesSouth());
    azi.IncreasesWest(project.IncreasesWest());
    geoParameters_.AziParameters(azi);
}

// Splits the orientation code into two axis flags: 1 sets neither, 2 sets both south and west, 3
// sets west only and 4 sets south only. Any other code acts like 1. The south azimuth setting is
// passed through unchanged.
void tSDRCalibrationReader::SetAzimuthConvention(std::int32_t orientation, std::int32_t southAzimuth)
{
    tTolvarAziParameters azi = geoParameters_.AziParameters();
    azi.SouthAzimuth(southAzimuth);
    azi.IncreasesSouth(orientation == 2 || orientation == 4 ? 1 : 0);
    azi.IncreasesWest(orientation == 2 || orientation == 3 ? 1 : 0);
    geoParameters_.AziParameters(azi);
}

// Without a reporter the message is dropped and reading goes on; no error state is kept here.
void tSDRCalibrationReader::Error(const tString& text, int line, int column)
{
    if (reporter_) reporter_->Error(text.str(), line, column);
}

void tSDRCalibrationReader::Warning(const tString& text, int line, int column)
{
    if (reporter_) reporter_->Warning(text.str(), line, column);
}

// The path stands in as the job name until a job record supplies one. The open flag is set before
// the base class opens the file, so Close does its work even when that open fails.
bool tSDRCalibrationReader::Open(const tString& path)
{
    open_ = 1;
    jobName_ = path;
    return tSDRFileReaderBase::Open(path);
}

// Removes single and double quotes and keeps everything else, so Lot "5" becomes Lot 5. The stored
// name is not changed.
tString tSDRCalibrationReader::JobName() const
{
    std::string name = jobName_.str();
    std::string kept;
    for (char c : name)
        if (c != '\'' && c != '"') kept += c;
    return tString(kept);
}

// Rejects classes 6 to 10 and 14 to 16, both ends included. So 5, 11, 13 and 17 are accepted, as
// is any negative value.
bool tSDRCalibrationReader::AcceptsClass(std::int8_t classification) const
{
    return !((classification >= 6 && classification <= 10) || (classification >= 14 && classification <= 16));
}

// ---- coordinate system records ----

void tSDRCalibrationReader::OnRecord00(tSDRRecordCode00& record)
{
    // An unsupported version is reported but does not stop the pass; later records are still
    // handled.
    if (UnsupportedVersion()) Error(tString(LoadStr(2283)).Replace("%1", record.formatTag));
}

void tSDRCalibrationReader::OnRecord10(tSDRRecordCode10& record)
{
    // A blank job name is ignored, which leaves the file path from Open in place.
    if (record.jobName.str().find_first_not_of(' ') != std::string::npos) jobName_ = record.jobName;
}

void tSDRCalibrationReader::OnRecordC8(tSDRRecordCodeC8& record) { systemRecord_ = record; }

// Maps the file's projection code to the engine's number, with 0 for a code that has no match.
// Some codes need a second field: code 15 with choice1 equal to 0 and digit3 equal to 1 gives 10,
// while the same code with a non-zero choice1 gives 19. Code 17 is split by the sign of angle1, so
// 0.3 gives 14 and -0.3 gives 15.
tTolvarGeoParameters::tProjectionID tSDRCalibrationReader::MapProjectionType(const tSDRRecordCodeD0& record)
{
    switch (record.digit1) {
    case 1: return 21;
    case 2: return 13;
    case 3: return 21;
    case 4: return 6;
    case 5: return 4;
    case 6: return 5;
    case 7: return 7;
    case 8: return record.digit3 == 1 ? 19 : 18;
    case 9: return 2;
    case 10: return 12;
    case 11: return 16;
    case 12: return 14;
    case 13: return 15;
    case 14: return 21;
    case 15:
        if (record.choice1 != 0) return record.digit3 == 1 ? 19 : 18;
        return record.digit3 == 1 ? 10 : 9;
    case 16: return 8;
    case 17: return record.angle1 > 0.0 ? 14 : 15;
    case 18: return 1;
    case 19: return 3;
    case 20: return 22;
    case 21: return 23;
    case 22: return 24;
    case 23: return 25;
    case 24: return 26;
    default: return 0;
    }
}

// Stores a projection, and is also the end point for records 64 and 06, which build a D0 record
// and pass it in. It fills defaults into the record it is given, so the caller's copy changes too.
void tSDRCalibrationReader::OnRecordD0(tSDRRecordCodeD0& record)
{
    const tTolvarGeoParameters::tProjectionID kind = MapProjectionType(record);
    // An unknown code leaves the parameters untouched, including any projection set by an earlier
    // record.
    if (kind == 0) return;
    geoParameters_.ProjectionKey("");
    // Codes 1 and 14 have no origin or offsets, so whatever the file holds there is zeroed. Code
    // 14 keeps its scale factor, while code 1 has it forced to 1. The zero origin matters to
    // Close, which looks for it when it decides whether the system is plain.
    if (record.digit1 == 14 || record.digit1 == 1) {
        if (record.digit1 == 14) geoParameters_.ProjectionKey("Scale Only");
        record.angle1 = record.angle2 = 0.0;
        record.distance1 = record.distance2 = record.distance3 = record.distance4 = 0.0;
        record.angle3 = 0.0;
        if (record.digit1 == 1) record.value1 = 1.0;
    }
    if (kind == 6 && calibration_reader::IsNull(record.angle1)) record.angle1 = 0.0;
    if (kind == 3 && calibration_reader::IsNull(record.angle3)) record.angle3 = calibration_reader::kFerroConstant;

    geoParameters_.ProjectionID(kind);
    geoParameters_.ProjectionCentralLatitude(record.angle1);
    geoParameters_.ProjectionCentralLongitude(record.angle2);
    geoParameters_.ProjectionCentralHeightAboveGeoid(record.distance4);
    geoParameters_.ProjectionFalseNorthing(record.distance2);
    geoParameters_.ProjectionFalseEasting(record.distance3);
    geoParameters_.ProjectionCentralHeightAboveEllipsoid(record.distance1);
    geoParameters_.ProjectionScaleFactor(record.value1);

    // The meaning of angle3 depends on the projection: a parallel, the Ferro constant, an azimuth,
    // a convergence or a rotation. It is therefore stored by kind, and kinds not listed need no
    // more than the common values above.
    switch (kind) {
    case 1:
    case 5: geoParameters_.ProjectionParallels(record.angle3, record.angle4); break;
    case 3: geoParameters_.ProjectionFerroConstant(record.angle3); break;
    case 9:
    case 18:
        geoParameters_.ProjectionAzimuth(record.angle3);
        geoParameters_.ProjectionObliqueMercatorOriginAtEquator(record.digit2 == 1 ? 1 : 0);
        break;
    case 10:
    case 19:
        geoParameters_.ProjectionConvergence(record.angle3);
        geoParameters_.ProjectionObliqueMercatorOriginAtEquator(record.digit2 == 1 ? 1 : 0);
        break;
    case 13: geoParameters_.ProjectionRotationAboutOrigin(record.angle3); break;
    case 22:
        geoParameters_.ProjectionNorthGridFileName(record.text1, OVAtLeast1000() ? 1 : 0);
        geoParameters_.ProjectionEastGridFileName(record.text2, OVAtLeast1000() ? 1 : 0);
        break;
    case 23:
        // Code 2 gives type 2, code 4 gives type 3, and any other code gives type 1.
        geoParameters_.ProjectionDenmarkType(record.digit4 == 2 ? 2 : record.digit4 == 4 ? 3 : 1);
        break;
    case 26: geoParameters_.ProjectionProjectionGridDesc(record.text1); break;
    default: break;
    }
}

// This record lacks the selector fields that OnRecordD0 reads, so they are given fixed or derived
// values before the record is passed on.
void tSDRCalibrationReader::OnRecord64(tSDRRecordCode64& record)
{
    tSDRRecordCodeD0 d0;
    d0.digit1 = record.digit1;
    d0.angle1 = record.angle1;
    d0.angle2 = record.angle2;
    d0.distance1 = record.distance1;
    d0.distance2 = record.distance2;
    d0.distance3 = record.distance3;
    d0.distance4 = record.distance4;
    d0.value1 = record.value1;
    d0.angle3 = record.angle3;
    d0.angle4 = record.angle4;
    d0.digit2 = 1;
    // The choice between the two oblique forms is taken from angle1, split at a quarter of pi,
    // about 0.785. With digit1 equal to 15, an angle1 of 0.5 gives digit3 1 and projection 10,
    // while 1.0 gives digit3 2 and projection 9.
    d0.digit3 = record.angle1 < calibration_reader::kHalfPi / 2 ? 1 : 2;
    d0.choice1 = 0;
    d0.digit4 = 0;
    OnRecordD0(d0);
}

// Treats a bare scale factor as projection code 14, and only in extended format files that are not
// OV files. It replaces a projection set by an earlier record.
void tSDRCalibrationReader::OnRecord06(tSDRRecordCode06& record)
{
    if (!IsExtendedFormat() || IsOVFile()) return;
    tSDRRecordCodeD0 d0;
    d0.digit1 = 14;
    d0.angle1 = d0.angle2 = d0.angle3 = d0.angle4 = 0.0;
    d0.distance1 = d0.distance2 = d0.distance3 = d0.distance4 = 0.0;
    d0.value1 = record.value1;
    OnRecordD0(d0);
}

// Stores the datum method and its parameters. Any datum model name from an earlier record is
// dropped first, so a record 74 has to come after this one for its name to reach Close.
void tSDRCalibrationReader::OnRecord49(tSDRRecordCode49& record)
{
    using calibration_reader::IsNull;
    coordinateSystemRecordSeen_ = 1;
    datumModelName_ = "";
    tTolvarGeoParameters::tDatumMethodID method;
    switch (record.digit1) {
    case 1:
    case 4: method = tTolvarGeoParameters::dmNone; break;
    case 2: method = tTolvarGeoParameters::dmSevenParameter; break;
    case 3: method = tTolvarGeoParameters::dmMolodensky; break;
    // An unknown method keeps the previous datum settings, although the model name has already
    // been cleared.
    default: return;
    }
    geoParameters_.DatumMethodID(method);
    geoParameters_.DatumKey("");
    // With no datum shift the parameters become the identity: zero rotations, zero translations
    // and a scale of 1. The file's ellipsoid is not recorded on this path.
    if (method == tTolvarGeoParameters::dmNone) {
        geoParameters_.DatumRotationX(0.0);
        geoParameters_.DatumRotationY(0.0);
        geoParameters_.DatumRotationZ(0.0);
        geoParameters_.DatumTranslationX(0.0);
        geoParameters_.DatumTranslationY(0.0);
        geoParameters_.DatumTranslationZ(0.0);
        geoParameters_.DatumScaleFactor(1.0);
        return;
    }
    // Kept aside for CheckEllipsoid, which compares them with the projection's ellipsoid once all
    // records have been read.
    fileEllipsoidSemiMajorAxis_ = record.distance1;
    fileEllipsoidInverseFlattening_ = record.value1;

    double rx = calibration_reader::ComplementUnlessNull(record.angle1);
    double ry = calibration_reader::ComplementUnlessNull(record.angle2);
    double rz = calibration_reader::ComplementUnlessNull(record.angle3);
    double tx = record.distance2;
    double ty = record.distance3;
    double tz = record.distance4;
    // The file gives the scale as parts per million away from 1, so 2.5 becomes 1.0000025. Null
    // stays null.
    double scale = IsNull(record.value2) ? record.value2 : record.value2 / 1000000.0 + 1.0;

    if (record.digit1 == 2) {
        if (!IsNull(tx) && !IsNull(ty) && !IsNull(tz) && !IsNull(rx) && !IsNull(ry) && !IsNull(rz) &&
            !IsNull(scale)) {
            // The values go in as forward parameters and come back as reverse ones in the same
            // variables, so what is stored runs the other way from the file. Simply negating seven
            // parameters would not be exact, since rotation and scale act on the translation. A
            // set with a null in it is stored without this conversion.
            tSevenParameterDirectionConverter converter;
            converter.ForwardParameters(tx, ty, tz, rx, ry, rz, scale);
            converter.ReverseParameters(tx, ty, tz, rx, ry, rz, scale);
        }
    } else {
        // The three-translation method has no rotation or scale, so reversing it takes no more
        // than a change of sign on each translation.
        rx = ry = rz = 0.0;
        tx = calibration_reader::NegateUnlessNull(tx);
        ty = calibration_reader::NegateUnlessNull(ty);
        tz = calibration_reader::NegateUnlessNull(tz);
        scale = 1.0;
    }
    geoParameters_.DatumRotationX(rx);
    geoParameters_.DatumRotationY(ry);
    geoParameters_.DatumRotationZ(rz);
    geoParameters_.DatumTranslationX(tx);
    geoParameters_.DatumTranslationY(ty);
    geoParameters_.DatumTranslationZ(tz);
    geoParameters_.DatumScaleFactor(scale);

    // A datum whose stored values amount to the identity is named like one with no transformation,
    // even though its method is seven-parameter or Molodensky.
    const bool transforms = geoParameters_.DatumRotationX() != 0.0 || geoParameters_.DatumRotationY() != 0.0 ||
                            geoParameters_.DatumRotationZ() != 0.0 || geoParameters_.DatumTranslationX() != 0.0 ||
                            geoParameters_.DatumTranslationY() != 0.0 || geoParameters_.DatumTranslationZ() != 0.0 ||
                            geoParameters_.DatumScaleFactor() != 1.0;
    geoParameters_.EllipsoidName(LoadStr(transforms ? 1422 : 50451));
    geoParameters_.DatumName(LoadStr(transforms ? 1380 : 50451));
}

// Works out the minor axis from the major axis and inverse flattening. If the result is not
// positive, the open project's ellipsoid is used when there is one, and a warning is given either
// way. A null in either value leaves the current ellipsoid alone.
void tSDRCalibrationReader::OnRecord65(tSDRRecordCode65& record)
{
    if (calibration_reader::IsNull(record.distance1) || calibration_reader::IsNull(record.value1)) return;
    const tEllipsoid ellipsoid(record.distance1, record.value1, eptInverseFlattening);
    if (ellipsoid.SemiMinorAxis() > 0.0) {
        geoParameters_.EllipsoidSemiMajorAxis(record.distance1);
        geoParameters_.EllipsoidSemiMinorAxis(ellipsoid.SemiMinorAxis());
        return;
    }
    if (const tTolvarWorldTransformer* projection = calibration_reader::ProjectTransformer()) {
        const tTolvarGeoParameters project = projection->GeoParameters();
        geoParameters_.EllipsoidSemiMajorAxis(project.EllipsoidSemiMajorAxis());
        geoParameters_.EllipsoidSemiMinorAxis(project.EllipsoidSemiMinorAxis());
    }
    Warning(LoadStr(50398));
}

void tSDRCalibrationReader::OnRecord74(tSDRRecordCode74& record)
{
    geoParameters_.DatumKey("");
    // Only the name is noted here; Close hands it to the transformer after all records are in.
    datumModelName_ = record.text1;
}

void tSDRCalibrationReader::OnRecord50(tSDRRecordCode50& record)
{
    coordinateSystemRecordSeen_ = 1;
    adjustments_->SetHorizontal(record, CurrentLineNumber(), CurrentRecordKind());
}

void tSDRCalibrationReader::OnRecord63(tSDRRecordCode63& record)
{
    // Tells OnRecordB1 that a new coordinate system has begun, so the calibration pairs read
    // before it no longer apply.
    coordinateSystemRecordSeen_ = 1;
    geoidModelName_ = "";
    adjustments_->SetVertical(record, CurrentLineNumber(), CurrentRecordKind());
}

// Passes the plane on to OnRecord63 and then adds the geoid model name, which only codes 2 and 3
// carry.
void tSDRCalibrationReader::OnRecord81(tSDRRecordCode81& record)
{
    tSDRRecordCode63 r63;
    r63.digit1 = record.digit1;
    r63.distance1 = record.distance1;
    r63.distance2 = record.distance2;
    r63.distance3 = record.distance3;
    r63.value1 = record.value1;
    r63.value2 = record.value2;
    OnRecord63(r63);
    // The name must be set after the call to OnRecord63, because that handler clears it.
    geoidModelName_ = "";
    if (record.digit1 == 2 || record.digit1 == 3) geoidModelName_ = record.text1;
}

void tSDRCalibrationReader::OnRecord78(tSDRRecordCode78& record) { SetAzimuthConvention(record.digit1, record.choice1); }

void tSDRCalibrationReader::OnRecordD4(tSDRRecordCodeD4& record)
{
    SetAzimuthConvention(record.digit1, record.choice1);
    // From version 1000 on the height in this record is not used; OnRecordD5 supplies a site
    // height along with its latitude and longitude.
    if (!OVAtLeast1000()) geoParameters_.SiteLocationHeight(record.distance1);
}

void tSDRCalibrationReader::OnRecordD5(tSDRRecordCodeD5& record)
{
    geoParameters_.SiteLocationLatitude(record.angle1);
    geoParameters_.SiteLocationLongitude(record.angle2);
    geoParameters_.SiteLocationHeight(record.distance1);
    // Missing ground values become a scale of 1 and offsets of 0, which leave coordinates
    // unchanged.
    if (calibration_reader::IsNull(record.value1)) record.value1 = 1.0;
    if (calibration_reader::IsNull(record.distance2)) record.distance2 = 0.0;
    if (calibration_reader::IsNull(record.distance3)) record.distance3 = 0.0;
    geoParameters_.GroundCoordinatesScaleFactor(record.value1);
    geoParameters_.GroundCoordinatesFalseNorthingOffset(record.distance2);
    geoParameters_.GroundCoordinatesFalseEastingOffset(record.distance3);
}

void tSDRCalibrationReader::OnRecordD8(tSDRRecordCodeD8& record) { geoParameters_.ProjectionShiftGridDesc(record.text1); }

// Reads settings that are carried as note text: the start of a set of rounds, the geoid model in
// versions before 650, and the azimuth convention under sub-code NA.
void tSDRCalibrationReader::OnRecord13(tSDRRecordCode13& record)
{
    const std::string text = record.text.str();
    if (record.subCode == "SN" && text == "Start of Rounds") roundsList_.RemoveAll();

    if (!OVAtLeast650()) {
        const std::string marker = "Vertical adjustment ";
        if (text.find(marker) != std::string::npos) {
            if (text.find("No vertical adjustment installed") != std::string::npos) {
                geoidModelName_ = "";
            } else {
                std::string name = text;
                // Removes each occurrence of the marker and then the trailing spaces, so "Vertical
                // adjustment ModelA  " leaves "ModelA". Text in front of the marker would stay in
                // the name.
                for (size_t at = name.find(marker); at != std::string::npos; at = name.find(marker))
                    name.erase(at, marker.size());
                const size_t last = name.find_last_not_of(' ');
                name.erase(last == std::string::npos ? 0 : last + 1);
                geoidModelName_ = tString(name);
            }
        }
    }
    // Choice 2 means south azimuth with both axes reversed, choice 3 means south azimuth with
    // normal axes, and anything else, including blank text, means north azimuth with normal axes.
    if (record.subCode == "NA") {
        const std::string choice = calibration_reader::Trimmed(text);
        if (choice == "2")
            SetAzimuthConvention(2, 1);
        else if (choice == "3")
            SetAzimuthConvention(1, 1);
        else
            SetAzimuthConvention(1, 0);
    }
}

// Decides what to do when the file relies on a data dictionary. The answer goes to the caller: 0
// when the user says yes, 1 when no dictionary is configured or the user says no, and 2 when the
// user cancels.
void tSDRCalibrationReader::OnRecord95(tSDRRecordCode95& record)
{
    if (record.choice1 == 0) return;
    tString name;
    int checksum = 0;
    tProjCfg::Get("Data Dictionary", "DDFName", name);
    tProjCfg::Get("Data Dictionary", "DDFCheckSum", checksum);
    if (name.str().empty()) {
        dictionaryChoice_ = 1;
        return;
    }
    // A matching checksum needs no question and leaves the choice as it was, which is 0 from the
    // constructor unless an earlier record changed it.
    if (checksum == record.number1) return;
    const int answer = AfxMessageBox(LoadStr(1521), MB_YESNOCANCEL | MB_ICONQUESTION);
    dictionaryChoice_ = answer == IDYES ? 0 : answer == IDNO ? 1 : 2;
}

// ---- location points, antenna set-ups, calibration pairs and rounds ----

void tSDRCalibrationReader::NoteGeographicPoint(const tLLH& position, const tString& name)
{
    using calibration_reader::IsNull;
    if (!IsNull(firstGeographicPoint_.Latitude())) return;
    if (IsNull(position.Latitude()) || IsNull(position.Longitude()) || IsNull(position.Height())) return;
    firstGridPoint_.SetNorth(kNullDouble);
    firstGeographicPoint_ = position;
    firstPointName_ = name;
}

// Takes the first grid point, but only while no geographic point is known. North and east must be
// present; a missing elevation is accepted.
void tSDRCalibrationReader::NoteGridPoint(const tNEE& position, const tString& name)
{
    using calibration_reader::IsNull;
    if (!IsNull(firstGeographicPoint_.Latitude()) || !IsNull(firstGridPoint_.North())) return;
    if (IsNull(position.North()) || IsNull(position.East())) return;
    tTolvarWorldCoord coordinate(-1L);
    // The point goes through a world coordinate built from the file's oriented values, so what is
    // kept is the AsNEE form and not the raw record.
    coordinate.AsOrientatedNEE(position, kNullDouble);
    firstGridPoint_ = coordinate.AsNEE();
    firstPointName_ = name;
}

// Points of a rejected class are skipped before they can claim the single first-point slot, so a
// later accepted point can still take it.
void tSDRCalibrationReader::OnRecord66(tSDRRecordCode66& record, tSDRRecordCode62*, tSDRRecordCode59*,
                                       tSDRRecordCode60*, tStakeOutList&)
{
    if (!AcceptsClass(record.digit2)) return;
    NoteGeographicPoint(tLLH(record.angle1, record.angle2, record.distance1), record.pointId.name);
}

void tSDRCalibrationReader::OnRecord54(tSDRRecordCode54& record, tSDRRecordCode62*, tSDRRecordCode59*,
                                       tSDRRecordCode60*, tStakeOutList&)
{
    if (!AcceptsClass(record.digit2)) return;
    NoteGeographicPoint(tLLH(record.angle1, record.angle2, record.distance1), record.pointId.name);
}

void tSDRCalibrationReader::OnRecord68(tSDRRecordCode68& record, tStakeOutList&)
{
    if (!AcceptsClass(record.digit2)) return;
    NoteGeographicPoint(tLLH(record.angle1, record.angle2, record.distance1), record.pointId.name);
}

// This record is noted without a class test, unlike the other geographic point records.
void tSDRCalibrationReader::OnRecord53(tSDRRecordCode53& record)
{
    NoteGeographicPoint(tLLH(record.angle1, record.angle2, record.distance1), record.pointId.name);
}

void tSDRCalibrationReader::OnRecord69(tSDRRecordCode69& record, tStakeOutList&)
{
    if (!AcceptsClass(record.digit2)) return;
    NoteGridPoint(tNEE(record.north, record.east, record.elevation), record.pointId.name);
}

void tSDRCalibrationReader::OnRecord02(tSDRRecordCode02& record)
{
    NoteGridPoint(tNEE(record.north, record.east, record.elevation), record.pointId.name);
    // A new station ends the current rounds, so a cancellation that follows cannot reach
    // observations made from the previous one.
    roundsList_.RemoveAll();
}

void tSDRCalibrationReader::OnRecordE0(tSDRRecordCodeE0&) { roundsList_.RemoveAll(); }

void tSDRCalibrationReader::OnRecord73(tSDRRecordCode73& record) { antennaSetupPointNames_.Add(record.pointId.name); }

void tSDRCalibrationReader::OnRecordB1(tSDRRecordCodeB1& record)
{
    // The first pair after a coordinate system record empties the list, and clearing the flag lets
    // the pairs after it add up. A file with several calibrations therefore ends with the pairs of
    // the last one that has any.
    if (coordinateSystemRecordSeen_) {
        coordinateSystemRecordSeen_ = 0;
        calibrationPoints_.RemoveAll();
    }
    tCalibrationPairItem item;
    item.firstPoint.name = record.fromId.name;
    item.secondPoint.name = record.toId.name;
    // The file counts use codes from 1 and the list counts from 0, so a 1 is stored as 0.
    item.useCode = record.digit1 - 1;
    calibrationPoints_.push_back(item);
}

// Oldest form of the observation: it is widened to record 79, which is widened again to D9, where
// the work is done. It has no class of its own, so it gets class 1, which AcceptsClass lets
// through.
void tSDRCalibrationReader::OnRecord09(tSDRRecordCode09& record, tStakeOutList& list)
{
    tSDRRecordCode79 r79;
    r79.subCode = record.subCode;
    r79.fromId = record.fromId;
    r79.toId = record.toId;
    r79.distance1 = record.distance1;
    r79.angle1 = record.angle1;
    r79.angle2 = record.angle2;
    r79.code = record.code;
    r79.digit1 = 1;
    OnRecord79(r79, list);
}

void tSDRCalibrationReader::OnRecord79(tSDRRecordCode79& record, tStakeOutList& list)
{
    tSDRRecordCodeD9 d9;
    d9.subCode = record.subCode;
    d9.fromId = record.fromId;
    d9.toId = record.toId;
    d9.distance1 = record.distance1;
    d9.angle1 = record.angle1;
    d9.angle2 = record.angle2;
    d9.code = record.code;
    d9.digit1 = record.digit1;
    // The older form lacks these values, so they are marked null and not left unset.
    d9.distance2 = d9.angle3 = d9.angle4 = kNullDouble;
    OnRecordD9(d9, list);
}

// Adds the observation to the current rounds with its line number, so that a later C4 record can
// cancel it by point. Observations of a rejected class are not listed.
void tSDRCalibrationReader::OnRecordD9(tSDRRecordCodeD9& record, tStakeOutList&)
{
    if (!AcceptsClass(record.digit1)) return;
    tObservationStruct observation;
    observation.pointId = record.toId;
    observation.lineNumber = CurrentLineNumber();
    roundsList_.AddTail(observation);
}

void tSDRCalibrationReader::OnRecordC4(tSDRRecordCodeC4& record, tStakeOutList&)
{
    // Without a set to collect cancelled lines there is nothing to record, so the request is
    // ignored.
    if (cancelledLines_) CancelObservationsOfPoint(roundsList_, record.pointId, *cancelledLines_);
}

// ---- the end of the pass ----

void tSDRCalibrationReader::Close()
{
    using calibration_reader::IsNull;
    if (!open_) return;
    open_ = 0;
    // The origin counts as absent when its four values are all null or all exactly zero. A mix,
    // such as a null latitude with a zero easting, does not count as absent.
    const bool noOrigin = (IsNull(geoParameters_.ProjectionCentralLatitude()) &&
                           IsNull(geoParameters_.ProjectionCentralLongitude()) &&
                           IsNull(geoParameters_.ProjectionFalseNorthing()) &&
                           IsNull(geoParameters_.ProjectionFalseEasting())) ||
                          (geoParameters_.ProjectionCentralLatitude() == 0.0 &&
                           geoParameters_.ProjectionCentralLongitude() == 0.0 &&
                           geoParameters_.ProjectionFalseNorthing() == 0.0 &&
                           geoParameters_.ProjectionFalseEasting() == 0.0);
    // A system with no datum method, projection 21 and no origin has nothing for a geodetic model
    // to act on, so both model calls are skipped.
    const bool plain = geoParameters_.DatumMethodID() == tTolvarGeoParameters::dmNone &&
                       geoParameters_.ProjectionID() == 21 && noOrigin;
    if (!plain) {
        // A model the geodetic engine cannot set up raises; the job's import then fails with the
        // model's name and the engine's reason.
        using calibration_reader::kDatumModelUnusable;
        using calibration_reader::kGeoidModelUnusable;
        // Runs one model call and raises a failure again with the same error code but a fuller
        // text. _com_issue_error throws, so the catch path needs no return value. The generic
        // message is used when the error has no description of its own.
        const auto model = [](unsigned text, const tString& name, const auto& set) {
            try {
                return set();
            } catch (const _com_error& e) {
                tString reason = static_cast<const char*>(e.Description());
                if (reason.IsEmpty()) reason = e.ErrorMessage();
                const tString description = tString(LoadStr(text)).Replace("%1", name).Replace("%2", reason);
                _com_issue_error(e.Error(), description.GetString(), "tSDRCalibrationReader");
            }
        };
        model(kGeoidModelUnusable, geoidModelName_, [&] {
            return tTolvarWorldTransformer::SetGeoidModel(geoidModelName_, geoParameters_, modelSelectionCancelled_);
        });
        // The datum model is not tried once the user has cancelled the geoid choice. A false
        // result is reported as an error and the pass goes on, unlike a raised failure, which
        // leaves Close.
        if (!modelSelectionCancelled_ && !model(kDatumModelUnusable, datumModelName_, [&] {
                return tTolvarWorldTransformer::SetDatumModel(datumModelName_, geoParameters_, modelSelectionCancelled_);
            }))
            Error(tString(LoadStr(61217)).Replace("%1", datumModelName_));
    }
    // After a cancelled model choice the site adjustment and ellipsoid are left as they are, but
    // the base class is still closed.
    if (!modelSelectionCancelled_) {
        BuildSiteAdjustment();
        CheckEllipsoid();
    }
    tSDRFileReaderBase::Close();
}

// Converts the kept adjustments into site parameters. This waits until Close because the
// conversion takes the geodetic parameters as input, and a later record may still change those. A
// part that is not valid leaves its fields in the site adjustment untouched.
void tSDRCalibrationReader::BuildSiteAdjustment()
{
    tSDRCalibrationAdjustments& a = *adjustments_;
    if (a.horizontalValid) {
        tNEE origin(a.horizontal.distance1, a.horizontal.distance2, kNullDouble);
        tNEE translation(a.horizontal.distance3, a.horizontal.distance4, kNullDouble);
        // The origin is a position and the translation is a difference, so each has its own
        // conversion; the slopes below are treated as a difference too.
        tTolvarWorldTransformer::NormaliseNEE(geoParameters_, origin);
        tTolvarWorldTransformer::OrientateDeltaNEE(geoParameters_, translation);
        siteAdjustment_.PlaneOriginNorthing(origin.North());
        siteAdjustment_.PlaneOriginEasting(origin.East());
        siteAdjustment_.PlaneTranslationNorth(translation.North());
        siteAdjustment_.PlaneTranslationEast(translation.East());
        siteAdjustment_.PlaneRotationAboutOrigin(calibration_reader::ComplementUnlessNull(a.horizontal.angle1));
        siteAdjustment_.PlaneScaleFactor(a.horizontal.value1);
    }
    if (a.verticalValid) {
        // An infinite slope is reported against the record's own line and replaced by 0, so the
        // plane stays level in that direction and the rest of the adjustment is still used.
        if (a.vertical.value1 == kInfiniteValue) {
            Error(LoadStr(59399), a.verticalLine, a.verticalKind);
            a.vertical.value1 = 0.0;
        }
        if (a.vertical.value2 == kInfiniteValue) {
            Error(LoadStr(59399), a.verticalLine, a.verticalKind);
            a.vertical.value2 = 0.0;
        }
        tNEE origin(a.vertical.distance1, a.vertical.distance2, kNullDouble);
        tNEE slopes(a.vertical.value1, a.vertical.value2, kNullDouble);
        tTolvarWorldTransformer::NormaliseNEE(geoParameters_, origin);
        tTolvarWorldTransformer::OrientateDeltaNEE(geoParameters_, slopes);
        siteAdjustment_.HeightOriginNorthing(origin.North());
        siteAdjustment_.HeightOriginEasting(origin.East());
        siteAdjustment_.HeightHeightAboveOrigin(a.vertical.distance3);
        siteAdjustment_.HeightUnitSlopeNorth(slopes.North());
        siteAdjustment_.HeightUnitSlopeEast(slopes.East());
    }
}

// Compares the ellipsoid given with the datum record against WGS84 and against the projection's
// ellipsoid. A GRS80 inverse flattening of 298.257222101 differs from WGS84 by about 0.0000015, so
// it passes the first test and nothing changes.
void tSDRCalibrationReader::CheckEllipsoid()
{
    using calibration_reader::Equal;
    if (Equal(fileEllipsoidSemiMajorAxis_, 6378137.0, 0.01) &&
        Equal(fileEllipsoidInverseFlattening_, 298.257223563, 0.001))
        return;
    const tEllipsoid projection(geoParameters_.EllipsoidSemiMajorAxis(), geoParameters_.EllipsoidSemiMinorAxis(),
                                eptSemiMinorAxis);
    // Here the datum record names the projection's own ellipsoid in place of WGS84. The projection
    // is moved to WGS84, its key is cleared because it no longer describes these parameters, and
    // the user is warned.
    if (Equal(fileEllipsoidSemiMajorAxis_, geoParameters_.EllipsoidSemiMajorAxis(), 0.01) &&
        Equal(fileEllipsoidInverseFlattening_, projection.InverseFlattening(), 0.001)) {
        const tEllipsoid wgs84(6378137.0, 298.257223563, eptInverseFlattening);
        geoParameters_.EllipsoidSemiMajorAxis(6378137.0);
        geoParameters_.EllipsoidSemiMinorAxis(wgs84.SemiMinorAxis());
        geoParameters_.ProjectionKey("");
        Warning(LoadStr(938));
        return;
    }
    // The file's ellipsoid matches neither one, or is null; the parameters are kept and only a
    // warning is given.
    Warning(LoadStr(936));
}
