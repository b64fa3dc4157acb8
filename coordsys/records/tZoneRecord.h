#pragma once
// The common part of every zone (projected coordinate system) record: display settings, working
// area, projection shift grid, and the datum transformation, geoid model and zone group it uses.
#include "coordsys/records/tMiroskDatabaseRecord.h"

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tZoneGroupRecord;

// The fields a zone is made with from an engine slot.
struct tZoneCreationBlock : tRecordCreationBlock {
    tAziParameters AziParameters;
    std::int32_t HasWorkingArea = 0;
    double AreaSouth = kGeoNull, AreaNorth = kGeoNull, AreaWest = kGeoNull, AreaEast = kGeoNull;
    tWideString ShiftGridFile;
    double GeoidSeparation = kGeoNull;
    tZoneGroupRecord* ZoneGroup = nullptr;
    tDatumConversionRecord* Datum = nullptr;
    tGeoidConversionRecord* GeoidModel = nullptr;
};

class tZoneRecord : public tMiroskDatabaseRecord, public tDisplayArea {
public:
    // The zone key: the family '6', '1' or '2' for a system or user zone group, and the group's
    // number or export name appended. Empty without a zone group.
    tCharString Key() const override;
    void IndexReferences(tMiroskDatabase& database) override;
    void ReferencesToHandles() override;
    void HandlesToReferences() override;
    // The geoid model, the datum transformation and what it refers to, the zone group.
    void CollectReferences(tRecordList& list) const override;
    // The own version, the datum's and geoid model's, south/west axes above 1.0, a shift grid
    // above 10.2.
    bool IsCompatible(double csibVersion) const override;

    const tWideString& ShiftGridFile() const { return shiftGridFile_; }
    void ShiftGridFile(const tWideString& v) { shiftGridFile_ = v; }
    double GeoidSeparation() const { return geoidSeparation_; }
    // A separation stands only while no geoid model is set.
    void GeoidSeparation(double v) { geoidSeparation_ = v; }

    RecordReference& DatumReference() { return datum_; }
    RecordReference& GeoidReference() { return geoid_; }
    RecordReference& ZoneGroupReference() { return zoneGroup_; }
    const RecordReference& DatumReference() const { return datum_; }
    const RecordReference& GeoidReference() const { return geoid_; }
    const RecordReference& ZoneGroupReference() const { return zoneGroup_; }
    tDatumConversionRecord* Datum() const;
    tGeoidConversionRecord* GeoidModel() const;
    tZoneGroupRecord* ZoneGroup() const;
    void SetDatum(tDatumConversionRecord* d);
    // Also clears the separation when a model is set.
    void SetGeoidModel(tGeoidConversionRecord* g);
    void SetZoneGroup(tZoneGroupRecord* g);

protected:
    tZoneRecord() = default;
    explicit tZoneRecord(const tZoneCreationBlock& block);
    explicit tZoneRecord(vorna::tInputStream& in);
    tZoneRecord(const tZoneRecord&) = default;

    void WriteZone(vorna::tOutputStream& out) const;
    // Display settings and working area (unless ignoreDisplay), geoid (when compareGeoid), shift
    // grid, zone group and datum.
    bool SameZone(const tZoneRecord& other, int ignoreDisplay, int compareGeoid) const;

private:
    tWideString shiftGridFile_;
    RecordReference datum_;
    RecordReference geoid_;
    RecordReference zoneGroup_;
    double geoidSeparation_ = kGeoNull;
};
