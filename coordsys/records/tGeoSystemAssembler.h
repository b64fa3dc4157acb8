#pragma once
// A geodetic system from database records: the main record (a zone, a site, a datum transformation
// or a geoid model) and what it refers to fill a parameter block, from which the engine builds a
// version 1.1 coordinate system information block.
#include "geodesy/engine/geo_param_block.h"

#include <memory>

class tCSIBSystem;
class tDatumConversionRecord;
class tGeoidConversionRecord;
class tMiroskDatabaseRecord;
class tSiteRecord;
class tZoneRecord;

class tGeoSystemAssembler : public tGeoSystemParameters {
public:
    // Walks the main record (none fills nothing); a separation of 1e308 is none.
    tGeoSystemAssembler(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                        const tMiroskDatabaseRecord* geoid, double separation, const tWideString& dataDirectory);

    // The block's CSIB, with the units and altitude reference of `settings` when given; none when
    // the records do not make a complete system, or hold something a 1.1 block cannot carry (a
    // projection shift grid, a Mercator latitude of true scale off the equator, another Ferro
    // constant, a datum height grid, a grid projection, a site's ground coordinates, site location or
    // LLH adjustment) or lack what they need (a datum transformation without ellipsoid, a zone based
    // site without zone).
    std::unique_ptr<tCSIBSystem> MakeCSIB(const tAziParameters* settings = nullptr);
    // The same without the geoid.
    std::unique_ptr<tCSIBSystem> MakeCSIBWithoutGeoid(const tAziParameters* settings = nullptr);

    const tCharString& DataDirectory() const { return dataDirectory_; }
    // Why the walk refused the records (empty when it did not).
    const char* Refusal() const { return refusal_; }

private:
    void fillDatum(const tDatumConversionRecord* datum);
    void fillGeoid(const tGeoidConversionRecord* geoid, double separation);
    void fillProjection(const tZoneRecord& zone);
    void fillFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum,
                      const tGeoidConversionRecord* geoid, double separation);
    void fillFromSite(const tSiteRecord& site);
    void fillArea(const tSiteRecord& site);
    void refuse(const char* why)
    {
        if (!*refusal_)
            refusal_ = why;
    }

    tCharString dataDirectory_;
    const char* refusal_ = "";
};
