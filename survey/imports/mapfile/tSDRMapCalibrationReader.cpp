/*
 * Every Read method opens a Fields cursor on its line, pulls the fields in file order, brings
 * lengths to metres, and hands the result to an inherited OnRecord handler, straight to the geo
 * parameters, or to both. SetLine must be called before each Read, because warnings take their
 * line number from it. The cursor gives one warning per line however many fields are missing.
 * ApplySiteCalibration comes last: it takes the adjustments collected from the plane and height
 * records and orients them by the projection parameters, which must be complete by then.
 */
#include "survey/imports/mapfile/tSDRMapCalibrationReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "survey/imports/mapfile/tSDRMapFormat.h"

namespace sdrmap_calibration {

constexpr unsigned kFieldMissing = 58774;   // the line lacks a field it must give
constexpr unsigned kEllipsoidName = 50400;
constexpr unsigned kNullSlope = 59399;
constexpr double kHalfPi = 1.57079632679489661923;
// Stands in for projection 3 when its line gives no constant. 17 + 40/60 is 17.6667 degrees, and
// times pi/180 that is 0.30834 radians.
constexpr double kFerroConstant = 0.3083415011856649; // 17 degrees 40 minutes
constexpr tSurveyFieldTypes kLatitudeType = static_cast<tSurveyFieldTypes>(121);
constexpr tSurveyFieldTypes kLongitudeType = static_cast<tSurveyFieldTypes>(122);

// Measures an angle from the other axis and in the other sense: 0 becomes pi/2 and pi/2 becomes 0.
// Applied twice it gives the first value back, so the same function serves when a record is filled
// and when ApplySiteCalibration reads the angle. Null passes unchanged, so a missing angle stays
// recognisable as missing.
double Complement(double v) { return IsNullDouble(v) ? v : kHalfPi - v; }

tString Stripped(const tString& text) { return text.Strip(tString::StripBoth, " ", true); }

} // namespace sdrmap_calibration

// The fields of one record line, read one after the other.
class tSDRMapCalibrationReader::Fields {
public:
    Fields(tSDRMapCalibrationReader& reader, const std::string& line) : reader_(reader), line_(line.c_str()) {}

    // The next field; false when the line has ended before it (the position is then left).
    bool Next() { return line_.NextField(",", pos_, field_) != 0; }
    const tString& Text() const { return field_; }

    // A field the line must give: false, reported once for the line, when it is missing.
    bool Required()
    {
        // The first field of a line is read as empty when the line ends before it: nothing of an
        // earlier field can stand in for it.
        if (first_) {
            // Cleared here and in OptionalWord, so the lenient rule covers at most one field of a
            // line.
            first_ = false;
            if (!Next()) field_ = "";
            return true;
        }
        if (Next()) return true;
        if (!reported_ && reader_.reporter_)
            reader_.reporter_->Warning(LoadStr(sdrmap_calibration::kFieldMissing), reader_.line_, -1);
        // Belongs to this cursor, and so to one line: a line that stops after two of seven fields
        // gives one warning, not five.
        reported_ = true;
        return false;
    }
    // The result says only that the field was present, not that its text was a valid number. The
    // file uses standard punctuation while tConvert expects the user's, hence the conversion
    // first.
    bool Real(double& v)
    {
        if (!Required()) return false;
        tConvert::Real(tConvert::StandardToUserPunctuation(field_), v);
        return true;
    }
    bool Length(double& v)
    {
        // When the field is missing, v keeps what the caller put there; it is neither cleared nor
        // scaled.
        if (!Real(v)) return false;
        reader_.ToMetres(v);
        return true;
    }
    bool Angle(double& v)
    {
        if (!Required()) return false;
        tConvert::Angle(tConvert::StandardToUserPunctuation(field_), v);
        return true;
    }
    bool Latitude(double& v) { return Geographic(reader_.latitude_.get(), true, v); }
    bool Longitude(double& v) { return Geographic(reader_.longitude_.get(), false, v); }
    bool Word(tString& word, bool strip)
    {
        if (!Required()) return false;
        word = strip ? sdrmap_calibration::Stripped(field_) : field_;
        return true;
    }
    // A field the line may leave out: empty when absent.
    bool OptionalWord(tString& word)
    {
        // An optional word counts as the line's first field even when absent, so a required field
        // missing after it is reported and not read as empty.
        first_ = false;
        if (!Next()) {
            word = "";
            return false;
        }
        word = sdrmap_calibration::Stripped(field_);
        return true;
    }

private:
    // Prefers the cloned converter, whose hemisphere letters are fixed, and falls back on tConvert
    // when the library had none to clone. As with Real, true means only that the field was there.
    bool Geographic(const tTypedConverterBase<double>* converter, bool latitude, double& v)
    {
        if (!Required()) return false;
        const tString text = sdrmap_calibration::Stripped(tConvert::StandardToUserPunctuation(field_));
        if (converter)
            converter->FromString(text, v);
        else if (latitude)
            tConvert::Latitude(text, v);
        else
            tConvert::Longitude(text, v);
        return true;
    }

    tSDRMapCalibrationReader& reader_;
    tString line_;
    // Starts behind the keyword, so the keyword itself is never taken for a field.
    unsigned pos_ = sdrmap::kValueColumn;
    tString field_;
    bool first_ = true;
    bool reported_ = false;
};

// The base class receives pairs and dictionaryChoice, which exist by then only because
// tSDRMapCalibrationPlaces stands first in the list of base classes. Changing that order would
// hand over members not yet constructed.
tSDRMapCalibrationReader::tSDRMapCalibrationReader(tTolvarGeoParameters& parameters, tSDRRecordCodeC8& systemRecord,
                                                   tTolvarSiteAdjustmentParameters& siteAdjustment,
                                                   tLLH& geodeticPosition, tNEE& referencePoint,
                                                   tString& referenceName, tArrayOfStrings& texts,
                                                   tImportReporter* reporter, tLengthUnits unit)
    : tSDRCalibrationReader(parameters, systemRecord, siteAdjustment, geodeticPosition, referencePoint, referenceName,
                            texts, pairs, reporter, dictionaryChoice, nullptr),
      parameters_(parameters), siteAdjustment_(siteAdjustment), reporter_(reporter), unit_(unit)
{
    using namespace sdrmap_calibration;
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    if (const auto* c = library->LatitudeCvtr(kLatitudeType)) {
        // Cloned because the symbols set below belong to this file format; set on the library's
        // own converter they would change it for its other users.
        latitude_.reset(c->Clone());
        if (auto* component = dynamic_cast<tCOMLatitudeConverter*>(latitude_->Component())) {
            component->PutNorthSymbol("N");
            component->PutSouthSymbol("S");
        }
    }
    if (const auto* c = library->LongitudeCvtr(kLongitudeType)) {
        longitude_.reset(c->Clone());
        if (auto* component = dynamic_cast<tCOMLongitudeConverter*>(longitude_->Component())) {
            component->PutEastSymbol("E");
            component->PutWestSymbol("W");
        }
    }
}

tSDRMapCalibrationReader::~tSDRMapCalibrationReader() = default;

void tSDRMapCalibrationReader::ToMetres(double& value) const
{
    // Null is tested before the conversion, since a scaled null might no longer be recognised as
    // null. 100 international feet come out as 30.48.
    if (IsNullDouble(value) || unit_ == luMeters) return;
    value = tLengthConverter::UnitToUnit(value, unit_, luMeters);
}

void tSDRMapCalibrationReader::ReadShiftGrid(const std::string& line)
{
    // A line without a name still reaches the handler, with an empty text, because the first
    // required field is read as empty.
    Fields f(*this, line);
    tSDRRecordCodeD8 record;
    f.Word(record.text1, true);
    OnRecordD8(record);
}

void tSDRMapCalibrationReader::ReadEllipsoid(const std::string& line)
{
    Fields f(*this, line);
    tSDRRecordCode65 record;
    // The semi-major axis is a length and follows the file's unit. The inverse flattening after it
    // is a plain ratio and must not be converted.
    f.Length(record.distance1);
    f.Real(record.value1);
    OnRecord65(record);
}

// The two parameter methods go to the handler. "Datum Grid" sends no record: it passes the grid's
// name out through datumGridModel, which the caller hands to SetDatumModel once the block has
// ended. Another method name changes nothing.
void tSDRMapCalibrationReader::ReadDatumTransformation(const std::string& line, tString& datumGridModel)
{
    using sdrmap_calibration::Complement;
    Fields f(*this, line);
    tString method;
    f.Word(method, false);
    tSDRRecordCode49 record;
    // The file gives no reference ellipsoid for the transformation: WGS 84.
    record.distance1 = 6378137.0;
    record.value1 = 298.257223563;
    if (method == "Seven Parameter") {
        record.digit1 = 2;
        // The handler takes rotations as the data collector file's field reader gives them.
        if (f.Angle(record.angle1)) record.angle1 = Complement(record.angle1);
        if (f.Angle(record.angle2)) record.angle2 = Complement(record.angle2);
        if (f.Angle(record.angle3)) record.angle3 = Complement(record.angle3);
        f.Length(record.distance2);
        f.Length(record.distance3);
        f.Length(record.distance4);
        f.Real(record.value2);
        OnRecord49(record);
    } else if (method == "Three Parameter") {
        record.digit1 = 3;
        // The shifts follow the method name at once; the rotations and value2 keep the record's
        // defaults.
        f.Length(record.distance2);
        f.Length(record.distance3);
        f.Length(record.distance4);
        OnRecord49(record);
    } else if (method == "Datum Grid") {
        tString name;
        if (f.Word(name, true)) datumGridModel = name;
    }
}

void tSDRMapCalibrationReader::ReadPlaneTransformation(const std::string& line)
{
    Fields f(*this, line);
    tSDRRecordCode50 record;
    // The file writes east before north, while the record keeps north in distance1 and distance3.
    // The calls must stay in file order, hence the crossed numbers.
    f.Length(record.distance2); // origin easting
    f.Length(record.distance1); // origin northing
    f.Length(record.distance4); // translation east
    f.Length(record.distance3); // translation north
    // A rotation of 0.001 goes to the handler as 1.569796; ApplySiteCalibration applies Complement
    // again to the adjustment's angle.
    if (f.Angle(record.angle1)) record.angle1 = sdrmap_calibration::Complement(record.angle1);
    f.Real(record.value1);
    OnRecord50(record);
}

void tSDRMapCalibrationReader::ReadHeightTransformation(const std::string& line, tTolvarGeoParameters& parameters)
{
    Fields f(*this, line);
    tString method;
    // The method and the fields after it settle digit1: 1 for a plane, 2 for a geoid model alone,
    // 3 for a model with a plane.
    f.Word(method, false);
    tSDRRecordCode81 record;
    if (method == "Inclined Plane") {
        record.digit1 = 1;
    } else if (method == "Undulation Model") {
        record.digit1 = 2;
        tString grid;
        if (f.Word(grid, true)) {
            tString model;
            // The file names the grid without its extension. When no model belongs to it, text1
            // and the geoid name stay as they were, but the record is still sent.
            if (tTolvarWorldTransformer::GetGeoidModelName(grid + ".ggf", model)) {
                record.text1 = model;
                parameters.GeoidName(model);
            }
        }
    } else {
        return;
    }
    // The plane's five fields are optional as a group. Next looks for the first without a warning;
    // once it is there, the other four are required.
    if (f.Next()) {
        if (record.digit1 == 2) record.digit1 = 3;
        // Next has already consumed this field, so it is converted by hand: Length would move on
        // to the following one.
        tConvert::Real(tConvert::StandardToUserPunctuation(f.Text()), record.distance2); // origin easting
        ToMetres(record.distance2);
        f.Length(record.distance1);  // origin northing
        f.Length(record.distance3);  // height at the origin
        f.Real(record.value2);       // slope east
        f.Real(record.value1);       // slope north
    }
    OnRecord81(record);
}

void tSDRMapCalibrationReader::ReadLocalSite(const std::string& line, tTolvarGeoParameters&)
{
    Fields f(*this, line);
    tSDRRecordCodeD5 record;
    f.Latitude(record.angle1);
    f.Longitude(record.angle2);
    f.Length(record.distance1);
    f.Real(record.value1);
    f.Length(record.distance3); // ground false easting offset
    f.Length(record.distance2); // ground false northing offset
    OnRecordD5(record);
}

// The id decides which fields the line holds and in what order. Most values carry a flag telling
// whether their field was present, and only flagged ones are written at the end, so a missing
// field leaves the parameter as the caller had it.
void tSDRMapCalibrationReader::ReadProjectionParameters(const std::string& line, int id, bool genericSkew,
                                                        tTolvarGeoParameters& p)
{
    using namespace sdrmap_calibration;
    Fields f(*this, line);
    double lat = kNullDouble, lon = kNullDouble, fe = kNullDouble, fn = kNullDouble, k = kNullDouble;
    double hEllipsoid = kNullDouble, hGeoid = kNullDouble;
    bool hasLat = false, hasLon = false, hasFE = false, hasFN = false, hasK = false, hasHE = false, hasHG = false;
    // Reads the word that closes an oblique Mercator line. Only "Center" moves the origin to the
    // centre; another word, or none, leaves it at the equator.
    const auto origin = [&]() {
        tString word;
        const bool centre = f.OptionalWord(word) && word == "Center";
        p.ProjectionObliqueMercatorOriginAtEquator(!centre);
    };
    switch (id) {
    case 1:
    case 5: {
        double first = kNullDouble, second = kNullDouble;
        f.Latitude(first);
        f.Latitude(second);
        hasLat = f.Latitude(lat);
        hasLon = f.Longitude(lon);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        // Set without a flag, so a second parallel the line lacks is passed on as null.
        p.ProjectionParallels(first, second);
        break;
    }
    case 2: case 4: case 8: case 12: case 16: case 21: case 25:
        hasLat = f.Latitude(lat);
        hasLon = f.Longitude(lon);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        hasK = f.Real(k);
        break;
    case 3: {
        double ferro = kNullDouble;
        // A longitude of the file, read as its other longitudes are (E and W).
        if (f.Next()) {
            const tString text = Stripped(tConvert::StandardToUserPunctuation(f.Text()));
            if (longitude_)
                longitude_->FromString(text, ferro);
            else
                tConvert::Longitude(text, ferro);
        }
        p.ProjectionFerroConstant(IsNullDouble(ferro) ? kFerroConstant : ferro);
        break;
    }
    case 6: {
        hasLon = f.Longitude(lon);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        hasK = f.Real(k);
        // The central latitude may be left out: 0.
        if (f.Next()) {
            const tString text = Stripped(tConvert::StandardToUserPunctuation(f.Text()));
            if (latitude_)
                latitude_->FromString(text, lat);
            else
                tConvert::Latitude(text, lat);
        }
        if (IsNullDouble(lat)) lat = 0.0;
        // Set by hand so that the default 0 is written too and replaces a latitude the parameters
        // already held.
        hasLat = true;
        break;
    }
    case 7: {
        // This projection is tied to the International 1924 ellipsoid and reads no field, so it
        // can be called with an empty line.
        tSDRRecordCode65 ellipsoid;
        ellipsoid.distance1 = 6378388.0;
        ellipsoid.value1 = 297.0;
        OnRecord65(ellipsoid);
        p.EllipsoidName(LoadStr(kEllipsoidName));
        break;
    }
    case 9: case 10: case 18: case 19: {
        double skew = kNullDouble;
        hasLat = f.Latitude(lat);
        hasLon = f.Longitude(lon);
        f.Angle(skew);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        hasK = f.Real(k);
        // With genericSkew the file's name did not say which angle it gives. North of 45 degrees
        // the skew is taken as an azimuth, otherwise as a convergence: at latitude 52 the id
        // becomes 18, at 4 it stays 19. The caller has already stored 19, so the stored id changes
        // too.
        if (id == 19 && genericSkew && !IsNullDouble(lat) && lat > kHalfPi / 2.0) {
            id = 18;
            p.ProjectionID(static_cast<tTolvarGeoParameters::tProjectionID>(18));
        }
        origin();
        if (id == 9 || id == 18)
            p.ProjectionAzimuth(skew);
        else
            p.ProjectionConvergence(skew);
        break;
    }
    case 11:
    case 17: {
        // Two points fix the axis, so the line has no central longitude and hasLon stays false.
        double lat1 = kNullDouble, lon1 = kNullDouble, lat2 = kNullDouble, lon2 = kNullDouble;
        hasLat = f.Latitude(lat);
        f.Latitude(lat1);
        f.Longitude(lon1);
        f.Latitude(lat2);
        f.Longitude(lon2);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        hasK = f.Real(k);
        origin();
        p.ProjectionPoint1Latitude(lat1);
        p.ProjectionPoint1Longitude(lon1);
        p.ProjectionPoint2Latitude(lat2);
        p.ProjectionPoint2Longitude(lon2);
        break;
    }
    case 13: {
        double rotation = kNullDouble;
        hasK = f.Real(k);
        hasLat = f.Latitude(lat);
        hasLon = f.Longitude(lon);
        hasHE = f.Length(hEllipsoid);
        hasFE = f.Length(fe);
        hasFN = f.Length(fn);
        hasHG = f.Length(hGeoid);
        // The rotation runs to the next comma like every field.
        if (f.Angle(rotation)) p.ProjectionRotationAboutOrigin(rotation);
        break;
    }
    case 22: {
        tString east, north;
        f.OptionalWord(east);
        f.OptionalWord(north);
        p.ProjectionNorthGridFileName(north, 0);
        p.ProjectionEastGridFileName(east, 0);
        break;
    }
    case 23: {
        tString word;
        f.Word(word, true);
        // Another word, an empty one included, selects system 1.
        const int system = word == "Zeeland" ? 2 : word == "Bornholm" ? 3 : 1;
        p.ProjectionDenmarkType(system);
        break;
    }
    case 26: {
        tString description;
        f.OptionalWord(description);
        p.ProjectionProjectionGridDesc(description);
        break;
    }
    default: break;
    }
    if (hasLat) p.ProjectionCentralLatitude(lat);
    if (hasLon) p.ProjectionCentralLongitude(lon);
    if (hasHG) p.ProjectionCentralHeightAboveGeoid(hGeoid);
    if (hasFN) p.ProjectionFalseNorthing(fn);
    if (hasFE) p.ProjectionFalseEasting(fe);
    if (hasHE) p.ProjectionCentralHeightAboveEllipsoid(hEllipsoid);
    if (hasK) p.ProjectionScaleFactor(k);
    // An empty shift grid record follows every projection, so a SHIFT GRID line must be read after
    // the parameters for its name to be the last the handler gets.
    tSDRRecordCodeD8 shiftGrid;
    OnRecordD8(shiftGrid);
}

void tSDRMapCalibrationReader::ApplySiteCalibration()
{
    using sdrmap_calibration::Complement;
    tSDRCalibrationAdjustments a = Adjustments();
    if (a.horizontalValid) {
        tNEE origin(a.horizontal.distance1, a.horizontal.distance2, kNullDouble);
        tNEE translation(a.horizontal.distance3, a.horizontal.distance4, kNullDouble);
        // The origin is a position and the translation a difference, so each needs its own
        // transformation. Both depend on parameters_.
        tTolvarWorldTransformer::NormaliseNEE(parameters_, origin);
        tTolvarWorldTransformer::OrientateDeltaNEE(parameters_, translation);
        siteAdjustment_.PlaneOriginNorthing(origin.North());
        siteAdjustment_.PlaneOriginEasting(origin.East());
        siteAdjustment_.PlaneTranslationNorth(translation.North());
        siteAdjustment_.PlaneTranslationEast(translation.East());
        siteAdjustment_.PlaneRotationAboutOrigin(Complement(a.horizontal.angle1));
        siteAdjustment_.PlaneScaleFactor(a.horizontal.value1);
    }
    if (a.verticalValid) {
        // An infinite slope is reported and made 0, a level plane in that direction. This comes
        // before the slopes are oriented, so that step works on finite numbers.
        for (double* slope : {&a.vertical.value1, &a.vertical.value2})
            if (*slope == kInfiniteValue) {
                if (reporter_) reporter_->Error(LoadStr(sdrmap_calibration::kNullSlope), line_, -1);
                *slope = 0.0;
            }
        tNEE origin(a.vertical.distance1, a.vertical.distance2, kNullDouble);
        tNEE slopes(a.vertical.value1, a.vertical.value2, kNullDouble);
        tTolvarWorldTransformer::NormaliseNEE(parameters_, origin);
        tTolvarWorldTransformer::OrientateDeltaNEE(parameters_, slopes);
        siteAdjustment_.HeightOriginNorthing(origin.North());
        siteAdjustment_.HeightOriginEasting(origin.East());
        siteAdjustment_.HeightHeightAboveOrigin(a.vertical.distance3);
        siteAdjustment_.HeightUnitSlopeNorth(slopes.North());
        siteAdjustment_.HeightUnitSlopeEast(slopes.East());
    }
}
