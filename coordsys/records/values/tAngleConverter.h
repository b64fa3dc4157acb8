#pragma once
// Angles: stored in radians, shown as signed degrees-minutes-seconds, latitudes and longitudes with
// hemisphere letters, azimuths turned to the zone's reference, quadrant bearings, grads, seconds of
// arc, mils or radians, and read back from the many shapes surveyors type.
#include "coordsys/records/values/tRealConverter.h"

namespace vorna {

// Notations of AngleFormat.
enum tAngleFormat : std::int32_t {
    kAngleSignedDms = 0,
    kAngleLatitude = 1,
    kAngleLongitude = 2,
    kAngleGrads = 3,
    kAngleAzimuth = 4,
    kAngleBearing = 5,
    kAngleSeconds = 6,
    kAngleMils = 7,
    kAngleRadians = 8,
};

class tAngleConverter : public tRealConverter {
public:
    explicit tAngleConverter(double radians = kGeoNull) : tRealConverter(radians) {}
    tAngleConverter(const tAngleConverter&) = default;

    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kAngleConverterType; }
    tConverter* Clone() const override { return new tAngleConverter(*this); }
    // Dispatch on AngleFormat and PlainParse.
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;

    std::int32_t PlainParse() const { return plainParse_; }
    void PlainParse(std::int32_t v) { plainParse_ = v; }
    std::int32_t AngleFormat() const { return angleFormat_; }
    // Latitude and longitude also show their letter always (SignDisplay 0).
    void AngleFormat(std::int32_t code);
    std::int32_t TwoDigitMinutes() const { return twoDigitMinutes_; }
    void TwoDigitMinutes(std::int32_t v) { twoDigitMinutes_ = v; }
    // 0 degrees, minutes and seconds; 1 degrees and decimal minutes; 2 decimal degrees.
    std::int32_t DegreeStyle() const { return degreeStyle_; }
    void DegreeStyle(std::int32_t v) { degreeStyle_ = v; }
    std::int32_t QuadrantBearings() const { return quadrantBearings_; }
    void QuadrantBearings(std::int32_t v) { quadrantBearings_ = v; }
    void SetOrientation(const tZoneOrientation& o) { orientation_ = o; }
    tZoneOrientation Orientation() const { return orientation_; }

    // x into [0, 2 pi); within 1e-7 of a whole turn becomes 0; null stays null.
    static double NormaliseAzimuth(double x);

    // Degrees-minutes-seconds of the value, or of an angle in degrees.
    tWideString DmsAsWideText() const;
    tWideString DmsAsWideText(double degrees) const;
    tFormatError DmsFromWideText(const tWideString& text);
    tWideString SecondsAsWideText() const;
    tFormatError SecondsFromWideText(const tWideString& text);
    tWideString GradsAsWideText() const;
    tFormatError GradsFromWideText(const tWideString& text);
    tWideString MilsAsWideText() const;
    tFormatError MilsFromWideText(const tWideString& text);
    tWideString LatitudeAsWideText() const { return DmsAsWideText(); }
    tFormatError LatitudeFromWideText(const tWideString& text) { return hemisphereFrom(text, true); }
    tWideString LongitudeAsWideText() const { return DmsAsWideText(); }
    tFormatError LongitudeFromWideText(const tWideString& text) { return hemisphereFrom(text, false); }
    tWideString AzimuthAsWideText() const;
    tFormatError AzimuthFromWideText(const tWideString& text);
    tWideString BearingAsWideText() const;
    tFormatError BearingFromWideText(const tWideString& text);
    // A quadrant bearing such as N45 30E: a north or south and an east or west letter among the
    // first two and the last two characters.
    tFormatError BearingFromLetters(const tWideString& text);

    // Narrow forms (through ToWide / ToNarrow).
    tFormatError DmsFromText(const tCharString& t) { return DmsFromWideText(ToWideText(t)); }
    tCharString DmsAsText() const { return ToNarrowText(DmsAsWideText()); }
    tCharString DmsAsText(double degrees) const { return ToNarrowText(DmsAsWideText(degrees)); }
    tFormatError SecondsFromText(const tCharString& t) { return SecondsFromWideText(ToWideText(t)); }
    tCharString SecondsAsText() const { return ToNarrowText(SecondsAsWideText()); }
    tFormatError GradsFromText(const tCharString& t) { return GradsFromWideText(ToWideText(t)); }
    tCharString GradsAsText() const { return ToNarrowText(GradsAsWideText()); }
    tFormatError MilsFromText(const tCharString& t) { return MilsFromWideText(ToWideText(t)); }
    tCharString MilsAsText() const { return ToNarrowText(MilsAsWideText()); }
    tFormatError LatitudeFromText(const tCharString& t) { return LatitudeFromWideText(ToWideText(t)); }
    tCharString LatitudeAsText() const { return ToNarrowText(LatitudeAsWideText()); }
    tFormatError LongitudeFromText(const tCharString& t) { return LongitudeFromWideText(ToWideText(t)); }
    tCharString LongitudeAsText() const { return ToNarrowText(LongitudeAsWideText()); }
    tFormatError AzimuthFromText(const tCharString& t) { return AzimuthFromWideText(ToWideText(t)); }
    tCharString AzimuthAsText() const { return ToNarrowText(AzimuthAsWideText()); }
    tFormatError BearingFromText(const tCharString& t) { return BearingFromWideText(ToWideText(t)); }
    tCharString BearingAsText() const { return ToNarrowText(BearingAsWideText()); }

private:
    static tWideString ToWideText(const tCharString& t);
    static tCharString ToNarrowText(const tWideString& t);
    tFormatError hemisphereFrom(const tWideString& text, bool latitude);
    // Stores an angle in radians parsed from a scaled number.
    tFormatError scaledFrom(const tWideString& text, double radiansPerUnit);

    std::int32_t plainParse_ = 0;
    std::int32_t angleFormat_ = kAngleBearing;
    std::int32_t twoDigitMinutes_ = 1;
    std::int32_t degreeStyle_ = 0;
    tZoneOrientation orientation_;
    std::int32_t quadrantBearings_ = 0;
};

}  // namespace vorna
