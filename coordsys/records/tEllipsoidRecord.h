#pragma once
// Ellipsoid and zone group records: the two kinds that refer to no other record.
#include "coordsys/records/tMiroskDatabaseRecord.h"

class tEllipsoidRecord : public tMiroskDatabaseRecord {
public:
    tEllipsoidRecord() = default;
    tEllipsoidRecord(const tRecordCreationBlock& block, double semiMajorAxis, double semiMinorAxis);
    explicit tEllipsoidRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tEllipsoidRecord(*this); }
    tCharString Key() const override;
    // Same class and the four values exactly equal; the flags are not used.
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.EllipsoidRecord"; }

    double SemiMajorAxis() const { return semiMajorAxis_; }
    double SemiMinorAxis() const { return semiMinorAxis_; }
    std::uint8_t DefiningParameterKind() const { return definingKind_; }
    double DefiningParameterValue() const { return definingValue_; }
    void SetSemiMajorAxis(double a) { semiMajorAxis_ = a; }
    // Also makes the semi-minor axis the defining parameter (kind 1).
    void SetSemiMinorAxis(double b);
    // The second defining parameter in a form the component knows (kinds 2 to 7).
    void SetDefiningParameter(std::uint8_t kind, double value)
    {
        definingKind_ = kind;
        definingValue_ = value;
    }

    // a in [6300000, 6400000] (field 0), b in [6300000, a] (field 1).
    static tParameterCheck CheckEllipsoidAxes(double a, double b);

protected:
    tEllipsoidRecord(const tEllipsoidRecord&) = default;

private:
    double semiMajorAxis_ = kGeoNull;
    double semiMinorAxis_ = kGeoNull;
    std::uint8_t definingKind_ = 1;
    double definingValue_ = kGeoNull;
};

class tZoneGroupRecord : public tMiroskDatabaseRecord {
public:
    tZoneGroupRecord() = default;
    tZoneGroupRecord(const tRecordCreationBlock& block, const tAziParameters& azi)
        : tMiroskDatabaseRecord(block), azi_(azi)
    {
    }
    explicit tZoneGroupRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tZoneGroupRecord(*this); }
    tCharString Key() const override;
    // Same class; with flag A clear also equal display settings.
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord"; }

    const tAziParameters& AziParameters() const { return azi_; }
    void AziParameters(const tAziParameters& v) { azi_ = v; }

protected:
    tZoneGroupRecord(const tZoneGroupRecord&) = default;

private:
    tAziParameters azi_;
};

// Writes the kind character at a position of a key that is not empty.
void SetKeyCharacter(tCharString& key, std::size_t position, char c);
