#pragma once
// The exchange of records with the coordinate system database component, reached through the
// platform's COM layer by ProgID only: records to component records and back, a whole database
// into a component database, and the editor's load and save steps over work area files.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>
#include <memory>
#include <vector>

struct IUnknown;
namespace vorna {
class tInputStream;
class tOutputStream;
}  // namespace vorna
class tMiroskDatabase;
class tMiroskDatabaseRecord;

using tExchangeResult = std::int32_t;  // an HRESULT

// The component record (its base record interface) for a record; kinds without a component class
// (lat/long, plane and transverse Mercator sites, the latitude/longitude zone) fail, and so does a
// zone based site without its zone. A zone needs its zone group, a datum transformation
// its ellipsoid (E_FAIL otherwise).
tExchangeResult ToComRecord(const tMiroskDatabaseRecord& record, IUnknown** comRecord);
// The database record a component record names (by its key), or E_FAIL.
tExchangeResult FindComRecord(const tMiroskDatabase& database, IUnknown* comRecord, tMiroskDatabaseRecord*& record);
// Makes and fills the record of a component record; adds it to the database when `add` is set.
// On failure the record made (if any) is handed to the caller in `record`.
tExchangeResult RecordFromComRecord(tMiroskDatabase& database, IUnknown* comRecord, bool add,
                                    std::unique_ptr<tMiroskDatabaseRecord>& record);
// Copies every record, in database order, into a component database (its {23004000} interface).
tExchangeResult ToComDatabase(const tMiroskDatabase& database, IUnknown* comDatabase);

// The editor's load step: the file through the component's work area object, every record of the
// component database (zones through their groups), the upgrade level, the references indexed.
tExchangeResult LoadDatabaseFile(const tWideString& path, std::unique_ptr<tMiroskDatabase>& database);
// The editor's save step: the database into a new component database that the work area object
// writes to the file.
tExchangeResult SaveDatabaseFile(const tMiroskDatabase& database, const tWideString& path);

// The calibration point pairs of a site live in a point-pair container of the component. The stream
// form is the count and then each pair (two wide names, the second triple, the first triple, the
// flag as 1 or 0, the use code byte). The count written is the number of pairs written: when the
// component fails part-way, the pairs before it are written and the stream records error 1.
void WritePointPairs(IUnknown* container, vorna::tOutputStream& out);
// A new container (one reference, for the caller) holding every pair the stream announces; none,
// with stream error 1, when the stream ends early or the component cannot hold the pairs.
IUnknown* ReadPointPairs(vorna::tInputStream& in);
// Both none, or the same object, or equal pairs in the same order; any failure counts as different.
bool SamePointPairs(IUnknown* a, IUnknown* b);
// Hands the pairs of a container to a component site (its pairs are replaced).
tExchangeResult PointPairsToCom(IUnknown* container, IUnknown* comSite);

// Releases the class objects kept for the record classes (the editor does so when its document
// closes).
void ReleaseClassObjectCache();

// One coordinate system as component records (the main record, a datum transformation passed
// separately, a geoid model or constant separation), from which the component builds a block.
// Zones, datum transformations, geoid models and sites are taken; the wizard's plane and transverse
// Mercator sites become a zone "Default" in a zone group "Default".
class tComSystem {
public:
    tComSystem(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
               const tMiroskDatabaseRecord* geoid, double separation);
    ~tComSystem();
    tComSystem(const tComSystem&) = delete;
    tComSystem& operator=(const tComSystem&) = delete;

    // The block the component builds at `version` (with the units and altitude reference of
    // `units` when given); empty when it cannot.
    std::vector<std::uint8_t> Csib(double version, const tAziParameters* units = nullptr) const;
    // The same without the geoid part.
    std::vector<std::uint8_t> CsibWithoutGeoid(double version, const tAziParameters* units = nullptr) const;

    IUnknown* System() const { return system_; }
    IUnknown* DatumRecord() const { return datum_; }
    IUnknown* GeoidRecord() const { return geoid_; }

private:
    std::vector<std::uint8_t> build(double version, const tAziParameters* units, bool withGeoid) const;

    IUnknown* system_ = nullptr;
    IUnknown* datum_ = nullptr;
    IUnknown* geoid_ = nullptr;
};
