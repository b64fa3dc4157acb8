#pragma once
// Datum transformation records: how positions on WGS-84 are carried to a local datum. Every kind
// refers to its local ellipsoid.
#include "coordsys/records/tMiroskDatabaseRecord.h"

class tEllipsoidRecord;

// The fields every datum transformation is made with.
struct tDatumCreationBlock : tRecordCreationBlock {
    std::int32_t IsDefault = 0;
    tEllipsoidRecord* Ellipsoid = nullptr;
};

class tDatumConversionRecord : public tMiroskDatabaseRecord {
public:
    void IndexReferences(tMiroskDatabase& database) override;
    void ReferencesToHandles() override { referenceToHandle(ellipsoid_); }
    void HandlesToReferences() override { handleToReference(ellipsoid_); }
    void CollectReferences(tRecordList& list) const override { collect(ellipsoid_, list); }
    // The own version and the ellipsoid's.
    bool IsCompatible(double csibVersion) const override;

    std::int32_t IsDefault() const { return isDefault_; }
    void IsDefault(std::int32_t v) { isDefault_ = v; }
    const RecordReference& EllipsoidReference() const { return ellipsoid_; }
    RecordReference& EllipsoidReference() { return ellipsoid_; }
    tEllipsoidRecord* Ellipsoid() const;
    void SetEllipsoid(tEllipsoidRecord* e);

    // Translations in [-5000, 5000] m (fields 0-2).
    static tParameterCheck CheckMolodenskyParameters(double dx, double dy, double dz);
    // Then rotations in [-2 pi, 2 pi] (fields 3-5) and the scale in [0.75, 1.25] (field 6).
    static tParameterCheck CheckSevenParameters(double dx, double dy, double dz, double rx, double ry, double rz,
                                                double scale);

protected:
    tDatumConversionRecord() = default;
    explicit tDatumConversionRecord(const tDatumCreationBlock& block);
    explicit tDatumConversionRecord(vorna::tInputStream& in);
    tDatumConversionRecord(const tDatumConversionRecord&) = default;

    // Base fields, then version 0, IsDefault and the ellipsoid's index.
    void WriteDatumBase(vorna::tOutputStream& out) const;
    // IsDefault equal unless flag A is set, and the same ellipsoid.
    bool SameDatumBase(const tMiroskDatabaseRecord& other, int flagA) const;
    tCharString DatumKey(char kind) const;

private:
    std::int32_t isDefault_ = 0;
    RecordReference ellipsoid_;
};

// WGS-84 itself: no transformation.
class tNoDatumConversionRecord : public tDatumConversionRecord {
public:
    tNoDatumConversionRecord() = default;
    explicit tNoDatumConversionRecord(const tDatumCreationBlock& block) : tDatumConversionRecord(block) {}
    explicit tNoDatumConversionRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tNoDatumConversionRecord(*this); }
    tCharString Key() const override { return DatumKey('0'); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.WGS84DatumRecord"; }

protected:
    tNoDatumConversionRecord(const tNoDatumConversionRecord&) = default;
};

// Three shifts. Direction 0: the parameters carry positions to WGS-84; 1: from WGS-84.
class tMolodenskyRecord : public tDatumConversionRecord {
public:
    tMolodenskyRecord() = default;
    tMolodenskyRecord(const tDatumCreationBlock& block, std::int32_t direction, const tVector3& translation)
        : tDatumConversionRecord(block), direction_(direction), translation_(translation)
    {
    }
    explicit tMolodenskyRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tMolodenskyRecord(*this); }
    tCharString Key() const override { return DatumKey('1'); }
    // The shifts as a coordinate system block carries them (from WGS-84) must be exactly equal,
    // whatever direction each record stores them in; IsDefault counts unless flag A is set.
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.MolodenskyDatumRecord"; }

    std::int32_t Direction() const { return direction_; }
    void Direction(std::int32_t v) { direction_ = v; }
    const tVector3& Translation() const { return translation_; }
    void Translation(const tVector3& v) { translation_ = v; }
    // The shifts as a block carries them: negated when Direction is not 0.
    tVector3 BlockTranslation() const;

protected:
    tMolodenskyRecord(const tMolodenskyRecord&) = default;
    // The Molodensky part of the stream after the datum part.
    void writeMolodensky(vorna::tOutputStream& out) const;

private:
    std::int32_t direction_ = 1;
    tVector3 translation_;
};

// Seven parameters: translations, rotations (radians) and scale.
class tSevenParameterRecord : public tMolodenskyRecord {
public:
    tSevenParameterRecord() = default;
    tSevenParameterRecord(const tDatumCreationBlock& block, std::int32_t direction, const tVector3& translation,
                          const tVector3& rotation, double scale)
        : tMolodenskyRecord(block, direction, translation), rotation_(rotation), scale_(scale)
    {
    }
    explicit tSevenParameterRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tSevenParameterRecord(*this); }
    tCharString Key() const override { return DatumKey('3'); }
    // Same direction and each of the seven values present on both and within 1e-10; a null value
    // on either side differs. (Turned round, the seven values are another transformation.)
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord"; }

    const tVector3& Rotation() const { return rotation_; }
    void Rotation(const tVector3& v) { rotation_ = v; }
    double ScaleFactor() const { return scale_; }
    void ScaleFactor(double v) { scale_ = v; }

protected:
    tSevenParameterRecord(const tSevenParameterRecord&) = default;

private:
    tVector3 rotation_;
    double scale_ = 1.0;
};

class tMultipleRegressionRecord : public tDatumConversionRecord {
public:
    tMultipleRegressionRecord() { SetMinimumVersion(1.1); }
    tMultipleRegressionRecord(const tDatumCreationBlock& block, const tWideString& parameterFile)
        : tDatumConversionRecord(block), parameterFile_(parameterFile)
    {
        SetMinimumVersion(1.1);
    }
    explicit tMultipleRegressionRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tMultipleRegressionRecord(*this); }
    tCharString Key() const override { return DatumKey('2'); }
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.MultipleRegressionDatumRecord"; }

    const tWideString& ParameterFileName() const { return parameterFile_; }
    void ParameterFileName(const tWideString& v) { parameterFile_ = v; }

protected:
    tMultipleRegressionRecord(const tMultipleRegressionRecord&) = default;

private:
    tWideString parameterFile_;
};

class tDatumGridRecord : public tDatumConversionRecord {
public:
    tDatumGridRecord() { SetMinimumVersion(1.1); }
    tDatumGridRecord(const tDatumCreationBlock& block, const tWideString& latitudeFile, const tWideString& longitudeFile)
        : tDatumConversionRecord(block), latitudeFile_(latitudeFile), longitudeFile_(longitudeFile)
    {
        SetMinimumVersion(1.1);
    }
    explicit tDatumGridRecord(vorna::tInputStream& in);

    void Write(vorna::tOutputStream& out) const override;
    tMiroskDatabaseRecord* Clone() const override { return new tDatumGridRecord(*this); }
    tCharString Key() const override { return DatumKey('4'); }
    // The three file names; IsDefault never counts.
    int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const override;
    tWideString ProgID() const override { return u"Corvane.CoordinateSystemDatabase.GridDatumRecord"; }

    const tWideString& LatitudeGridFileName() const { return latitudeFile_; }
    void LatitudeGridFileName(const tWideString& v) { latitudeFile_ = v; }
    const tWideString& LongitudeGridFileName() const { return longitudeFile_; }
    void LongitudeGridFileName(const tWideString& v) { longitudeFile_ = v; }
    const tWideString& HeightGridFileName() const { return heightFile_; }
    // A height grid needs block version 1.2.
    void HeightGridFileName(const tWideString& v)
    {
        heightFile_ = v;
        SetMinimumVersion(v.empty() ? 1.1 : 1.2);
    }

protected:
    tDatumGridRecord(const tDatumGridRecord&) = default;

private:
    tWideString latitudeFile_, longitudeFile_, heightFile_;
};
