#pragma once
// The site family as far as the database and the keys follow it: the geoid model every site may
// use, the datum transformation of a lat/long site and the zone of a zone based site. The site kinds
// themselves (fields, stream forms, point pairs, component exchange) are not built yet, so these
// classes stay abstract.
#include "coordsys/records/tMiroskDatabaseRecord.h"

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tZoneRecord;

class tSiteRecord : public tMiroskDatabaseRecord {
public:
    tCharString Key() const override;
    void IndexReferences(tMiroskDatabase& database) override;

    virtual tGeoidConversionRecord* GeoidModel() const;
    virtual void SetGeoidModel(tGeoidConversionRecord* g);
    virtual double GeoidSeparation() const { return geoidSeparation_; }
    virtual void SetGeoidSeparation(double v);
    RecordReference& GeoidReference() { return geoid_; }

protected:
    tSiteRecord() = default;
    tSiteRecord(const tSiteRecord&) = default;

private:
    RecordReference geoid_;
    double geoidSeparation_ = kGeoNull;
};

class tLatLongSiteRecord : public tSiteRecord {
public:
    void IndexReferences(tMiroskDatabase& database) override;
    tDatumConversionRecord* Datum() const;
    void SetDatum(tDatumConversionRecord* d);
    RecordReference& DatumReference() { return datum_; }

protected:
    tLatLongSiteRecord() = default;
    tLatLongSiteRecord(const tLatLongSiteRecord&) = default;

private:
    RecordReference datum_;
};

class tZoneBasedSiteRecord : public tLatLongSiteRecord {
public:
    void IndexReferences(tMiroskDatabase& database) override;
    tZoneRecord* Zone() const;
    void SetZone(tZoneRecord* z);
    RecordReference& ZoneReference() { return zone_; }
    // The site takes its geoid from its zone.
    std::int32_t UsesZoneGeoid() const { return usesZoneGeoid_; }
    void UsesZoneGeoid(std::int32_t v) { usesZoneGeoid_ = v; }

protected:
    tZoneBasedSiteRecord() = default;
    tZoneBasedSiteRecord(const tZoneBasedSiteRecord&) = default;

private:
    RecordReference zone_;
    std::int32_t usesZoneGeoid_ = 0;
};
