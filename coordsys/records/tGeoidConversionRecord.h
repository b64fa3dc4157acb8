#pragma once
// Geoid model records: none, a geoid grid file, or a geoid calibrated on a site by an inclined
// plane. A constant separation is no record: zones and sites hold it as a number.
#include "coordsys/records/tMiroskDatabaseRecord.h"

class tGeoidConversionRecord : public tMiroskDatabaseRecord {
public:
    tGeoidConversionRecord() = default;
    explicit tGeoidConversionRecord(const tRecordCreationBlock& block) : tMiroskDatabaseRecord(block) {}
    // The base part, then version byte 0.
    explicit tGeoidConversionRecord(vorna::tInputStream& in);

protected:
    tGeoidConversionRecord(const tGeoidConversionRecord&) = default;
    void WriteGeoidBase(vorna::tOutputStream& out) const;
    tCharString GeoidKey(char kind) const;
    // The kind's version byte, which must be 0.
    static bool readKindVersion(vorna::tInputStream& in);
};

class tNoGeoidConversionRecord : public tGeoidConversionRecord {
public:
    tNoGeoidConversionRecord() = default;
    explicit tNoGeoidConversionRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tNoGeoidConversionRecord(*this); }
    tCharString Key() const override { return GeoidKey('0'); }
    int IsSame(const tMiroskDatabaseRecord& other, int = 0, int = 0) const override { return other.TypeOf() == TypeOf(); }

protected:
    tNoGeoidConversionRecord(const tNoGeoidConversionRecord&) = default;
};

class tGeoidGridRecord : public tGeoidConversionRecord {
public:
    tGeoidGridRecord() = default;
    tGeoidGridRecord(const tRecordCreationBlock& block, const tWideString& gridFile)
        : tGeoidConversionRecord(block), gridFile_(gridFile)
    {
    }
    explicit tGeoidGridRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tGeoidGridRecord(*this); }
    tCharString Key() const override { return GeoidKey('1'); }
    // Same class and the same file name (letter case counts).
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.GridGeoidRecord"; }

    const tWideString& GridFileName() const { return gridFile_; }
    void GridFileName(const tWideString& v) { gridFile_ = v; }

protected:
    tGeoidGridRecord(const tGeoidGridRecord&) = default;

private:
    tWideString gridFile_;
};

class tSiteCalibrationGeoidRecord : public tGeoidConversionRecord {
public:
    tSiteCalibrationGeoidRecord() = default;
    tSiteCalibrationGeoidRecord(const tRecordCreationBlock& block, const tVector3& origin, double translationZ,
                                double rotationX, double rotationY, double scale)
        : tGeoidConversionRecord(block),
          origin_(origin),
          translationZ_(translationZ),
          rotationX_(rotationX),
          rotationY_(rotationY),
          scale_(scale)
    {
    }
    explicit tSiteCalibrationGeoidRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tSiteCalibrationGeoidRecord(*this); }
    tCharString Key() const override { return GeoidKey('2'); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.SiteCalibratedGeoidRecord"; }

    const tVector3& Origin() const { return origin_; }
    void Origin(const tVector3& v) { origin_ = v; }
    double TranslationZ() const { return translationZ_; }
    void TranslationZ(double v) { translationZ_ = v; }
    double RotationX() const { return rotationX_; }
    void RotationX(double v) { rotationX_ = v; }
    double RotationY() const { return rotationY_; }
    void RotationY(double v) { rotationY_ = v; }
    double ScaleFactor() const { return scale_; }
    void ScaleFactor(double v) { scale_ = v; }

    // Origin within 6500 km (fields 0-2), translation Z in [-1000, 1000] m (3), rotations in
    // [-2 pi, 2 pi] (4, 5), scale in [0.75, 1.25] (6).
    static tParameterCheck CheckSiteCalibratedGeoid(const tVector3& origin, double translationZ, double rotationX,
                                                    double rotationY, double scale);

protected:
    tSiteCalibrationGeoidRecord(const tSiteCalibrationGeoidRecord&) = default;

private:
    tVector3 origin_ = tVector3::Null();
    double translationZ_ = kGeoNull;
    double rotationX_ = kGeoNull;
    double rotationY_ = kGeoNull;
    double scale_ = kGeoNull;
};
