#pragma once
// Site records: local calibrations that a surveyor selects as a complete coordinate system. Every
// site has display settings, an optional working area, a geoid choice (a geoid model record or a
// constant separation) and the calibration point pairs, which live in a container object of the
// coordinate system database component that the site and its copies share.
#include "geodesy/engine/geo_param_block.h"
#include "coordsys/records/tMiroskDatabaseRecord.h"

#include <optional>

struct IUnknown;
class tDatumConversionRecord;
class tGeoidConversionRecord;
class tZoneRecord;

// The fields a site is made with (records built from a block).
struct tSiteCreationBlock : tRecordCreationBlock {
    tGeoidConversionRecord* GeoidModel = nullptr;
    double GeoidSeparation = kGeoNull;
    tAziParameters AziParameters;
    std::int32_t HasWorkingArea = 0;
    double AreaSouth = kGeoNull, AreaNorth = kGeoNull, AreaWest = kGeoNull, AreaEast = kGeoNull;
};

// A shared reference to the component's point-pair container; copies take a reference of their own.
class tPointPairsRef {
public:
    tPointPairsRef() = default;
    // Takes over a reference the caller holds.
    explicit tPointPairsRef(IUnknown* adopted) : p_(adopted) {}
    tPointPairsRef(const tPointPairsRef& o);
    tPointPairsRef& operator=(const tPointPairsRef& o);
    ~tPointPairsRef();
    IUnknown* Get() const { return p_; }
    void Reset(IUnknown* adopted = nullptr);

private:
    IUnknown* p_ = nullptr;
};

class tSiteRecord : public tMiroskDatabaseRecord, public tDisplayArea {
public:
    // Every site kind's key: the base key with the family '7'.
    tCharString Key() const override { return SiteBaseKey(); }
    void IndexReferences(tMiroskDatabase& database) override;
    void ReferencesToHandles() override;
    void HandlesToReferences() override;
    void CollectReferences(tRecordList& list) const override;

    virtual tGeoidConversionRecord* GeoidModel() const;
    // Also makes the separation null.
    virtual void SetGeoidModel(tGeoidConversionRecord* g);
    virtual double GeoidSeparation() const { return geoidSeparation_; }
    // Also clears the geoid model.
    virtual void SetGeoidSeparation(double v);

    RecordReference& GeoidReference() { return geoid_; }
    const RecordReference& GeoidReference() const { return geoid_; }
    double OwnGeoidSeparation() const { return geoidSeparation_; }

    // The component's point-pair container of this site (shared with its copies), or none.
    IUnknown* PointPairs() const { return pairs_.Get(); }
    // Takes over a reference to a container (none drops the site's).
    void AdoptPointPairs(IUnknown* container) { pairs_.Reset(container); }

    tCharString SiteBaseKey() const;
    // South in [-pi/2, pi/2] (field 0), north in [south, pi/2] (1), west and east in [-pi, pi] (2, 3).
    static tParameterCheck CheckWorkingArea(double south, double north, double west, double east);

protected:
    tSiteRecord() = default;
    explicit tSiteRecord(const tSiteCreationBlock& block);
    // The base part, then the site part (versions 0 and 1).
    explicit tSiteRecord(vorna::tInputStream& in);
    tSiteRecord(const tSiteRecord&) = default;

    void WriteSiteBase(vorna::tOutputStream& out) const;
    // Display settings, working area and point pairs unless flagA; geoid model identity and
    // separation always.
    bool SameSite(const tSiteRecord& other, int flagA) const;

private:
    RecordReference geoid_;
    double geoidSeparation_ = kGeoNull;
    tPointPairsRef pairs_;
};

// A seven-parameter shift of the positions of a lat/long site.
struct tLLHAdjustment {
    tVector3 Translation = tVector3(0, 0, 0);
    tVector3 Rotation = tVector3(0, 0, 0);
    double ScaleFactor = 1.0;

    tLLHAdjustment() = default;
    // Version byte 0, the two vectors, the scale; another version records error 1 (defaults stay).
    explicit tLLHAdjustment(vorna::tInputStream& in);
    void Write(vorna::tOutputStream& out) const;
    bool operator==(const tLLHAdjustment& o) const
    {
        return Translation == o.Translation && Rotation == o.Rotation && ScaleFactor == o.ScaleFactor;
    }
};

struct tLatLongSiteCreationBlock : tSiteCreationBlock {
    tDatumConversionRecord* Datum = nullptr;
    std::optional<tLLHAdjustment> LLHAdjustment;
};

// A site in latitude, longitude and height on a datum transformation of its own.
class tLatLongSiteRecord : public tSiteRecord {
public:
    tLatLongSiteRecord() = default;
    explicit tLatLongSiteRecord(const tLatLongSiteCreationBlock& block);
    explicit tLatLongSiteRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tLatLongSiteRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    // The component keeps latitude/longitude sites in a record class of their own, so that a
    // database holding one can be saved.
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.LatLongSiteRecord"; }
    void IndexReferences(tMiroskDatabase& database) override;
    void ReferencesToHandles() override;
    void HandlesToReferences() override;
    // The datum transformation and what it refers to, then the geoid model.
    void CollectReferences(tRecordList& list) const override;

    virtual tDatumConversionRecord* Datum() const;
    void SetDatum(tDatumConversionRecord* d);
    // The datum transformation was found in the database.
    virtual bool HasResolvedReferences() const { return datum_.Index != -1; }
    RecordReference& DatumReference() { return datum_; }
    const RecordReference& DatumReference() const { return datum_; }

    const std::optional<tLLHAdjustment>& LLHAdjustment() const { return llh_; }
    void LLHAdjustment(const std::optional<tLLHAdjustment>& v) { llh_ = v; }

    // Translations in [-5000, 5000] (fields 0-2), rotations in [-2 pi, 2 pi] (3-5), scale in
    // [0.75, 1.25] (6).
    static tParameterCheck CheckLLHAdjustment(const tLLHAdjustment& a);

protected:
    tLatLongSiteRecord(const tLatLongSiteRecord&) = default;
    // The lat/long form (site part, version 0, datum index, the adjustment when present).
    void WriteLatLong(vorna::tOutputStream& out) const;
    bool SameLatLong(const tLatLongSiteRecord& other, int flagA) const;

private:
    RecordReference datum_;
    std::optional<tLLHAdjustment> llh_;
};

// The plane and transverse Mercator sites the selection wizard makes on the fly: no stream
// constructor, no component class; their stream form is the site part and their values.
class tPlaneSiteRecord : public tLatLongSiteRecord {
public:
    tPlaneSiteRecord() = default;
    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tPlaneSiteRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    // Made by the selection wizard only: no component record class.
    tWideString ProgID() const override { return tWideString(); }

    // Central latitude, central longitude, height above ellipsoid, height above geoid, rotation
    // angle, false northing, false easting, scale factor.
    double Values[8] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};

protected:
    tPlaneSiteRecord(const tPlaneSiteRecord&) = default;
};

class tTMSiteRecord : public tLatLongSiteRecord {
public:
    tTMSiteRecord() = default;
    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tTMSiteRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    // Made by the selection wizard only: no component record class.
    tWideString ProgID() const override { return tWideString(); }

    // Central latitude, central longitude, false northing, false easting, scale factor.
    double Values[5] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};

protected:
    tTMSiteRecord(const tTMSiteRecord&) = default;
};

// The common site: a zone used as it is or refined by a site calibration (plane and height
// adjustments, ground coordinates, site location); datum and geoid come from the site or its zone.
class tZoneBasedSiteRecord : public tLatLongSiteRecord {
public:
    tZoneBasedSiteRecord() = default;
    tZoneBasedSiteRecord(const tLatLongSiteCreationBlock& block, tZoneRecord* zone, std::int32_t useSystemGeoid,
                         const tSiteAdjustmentParameters& adjustment);
    explicit tZoneBasedSiteRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tZoneBasedSiteRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    void IndexReferences(tMiroskDatabase& database) override;
    void ReferencesToHandles() override;
    void HandlesToReferences() override;
    void CollectReferences(tRecordList& list) const override;
    // A site without a zone is incomplete and fits no version.
    bool IsCompatible(double csibVersion) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord"; }

    tGeoidConversionRecord* GeoidModel() const override;
    void SetGeoidModel(tGeoidConversionRecord* g) override;
    double GeoidSeparation() const override;
    void SetGeoidSeparation(double v) override;
    // The own datum transformation, else the zone's.
    tDatumConversionRecord* Datum() const override;
    tDatumConversionRecord* OwnDatum() const;
    bool HasResolvedReferences() const override;

    tZoneRecord* Zone() const;
    void SetZone(tZoneRecord* z);
    RecordReference& ZoneReference() { return zone_; }
    const RecordReference& ZoneReference() const { return zone_; }

    std::int32_t UseSystemGeoid() const { return useSystemGeoid_; }
    void UseSystemGeoid(std::int32_t v) { useSystemGeoid_ = v; }
    const tSiteAdjustmentParameters& SiteAdjustment() const { return adjustment_; }
    void SiteAdjustment(const tSiteAdjustmentParameters& v) { adjustment_ = v; }
    double GroundScaleFactor() const { return groundScale_; }
    void GroundScaleFactor(double v) { groundScale_ = v; }
    double FalseNorthingOffset() const { return falseNorthingOffset_; }
    void FalseNorthingOffset(double v) { falseNorthingOffset_ = v; }
    double FalseEastingOffset() const { return falseEastingOffset_; }
    void FalseEastingOffset(double v) { falseEastingOffset_ = v; }
    std::int32_t HasSiteLocation() const { return hasSiteLocation_; }
    void HasSiteLocation(std::int32_t v) { hasSiteLocation_ = v; }
    double SiteLocationLatitude() const { return siteLatitude_; }
    double SiteLocationLongitude() const { return siteLongitude_; }
    double SiteLocationHeight() const { return siteHeight_; }
    void SetSiteLocation(double latitude, double longitude, double height)
    {
        siteLatitude_ = latitude;
        siteLongitude_ = longitude;
        siteHeight_ = height;
    }
    std::int32_t IsComputedScaleFactor() const { return computedScale_; }
    void IsComputedScaleFactor(std::int32_t v) { computedScale_ = v; }

    // 1.4 with ground coordinates or a site location, else 1.1 with an LLH adjustment, else 1.0.
    void UpdateMinimumVersion();

    static tParameterCheck CheckPlaneAdjustment(double originNorthing, double originEasting, double rotation,
                                                double translationNorth, double translationEast, double scale);
    static tParameterCheck CheckHeightAdjustment(double originNorthing, double originEasting, double heightAboveOrigin,
                                                 double slopeNorth, double slopeEast);
    static tParameterCheck CheckGroundCoordinates(double scale, double falseNorthingOffset, double falseEastingOffset);
    static tParameterCheck CheckSiteLocation(double latitude, double longitude, double height);

protected:
    tZoneBasedSiteRecord(const tZoneBasedSiteRecord&) = default;

private:
    tSiteAdjustmentParameters adjustment_;
    double groundScale_ = 1.0;
    double siteLatitude_ = 0, siteLongitude_ = 0, siteHeight_ = 0;
    double falseNorthingOffset_ = 0, falseEastingOffset_ = 0;
    std::int32_t computedScale_ = 0;
    std::int32_t hasSiteLocation_ = 0;
    std::int32_t useSystemGeoid_ = 0;
    RecordReference zone_;
};

// A site defined directly by a seven-parameter transformation about an origin.
class tDirectSiteCalibrationRecord : public tSiteRecord {
public:
    tDirectSiteCalibrationRecord();
    tDirectSiteCalibrationRecord(const tSiteCreationBlock& block, const tSiteTransformationParameters& t);
    explicit tDirectSiteCalibrationRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tDirectSiteCalibrationRecord(*this); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.DirectCalibratedSiteRecord"; }

    const tSiteTransformationParameters& Transformation() const { return t_; }
    void Transformation(const tSiteTransformationParameters& v) { t_ = v; }

    // Each within 6500 km (fields 0-2).
    static tParameterCheck CheckCalibrationOrigin(double x, double y, double z);
    // tX, tY in [-20000 km, 20000 km] (0, 1), tZ in [-1000, 1000] (2), rotations in [-2 pi, 2 pi]
    // (3-5), scale in [0.75, 1.25] (6).
    static tParameterCheck CheckCalibrationParameters(double tx, double ty, double tz, double rx, double ry, double rz,
                                                      double scale);

protected:
    tDirectSiteCalibrationRecord(const tDirectSiteCalibrationRecord&) = default;

private:
    tSiteTransformationParameters t_;
};
