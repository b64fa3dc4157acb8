#pragma once
// The exchange of records with the coordinate system database component, reached through the
// platform's COM layer by ProgID only: records to component records and back, a whole database
// into a component database, and the editor's load and save steps over work area files.
#include "coordsys/engine/geo_system_values.h"

#include <cstdint>
#include <memory>
#include <vector>

struct IUnknown;
class tMiroskDatabase;
class tMiroskDatabaseRecord;

using tExchangeResult = std::int32_t;  // an HRESULT

// The component record (its base record interface) for a record; kinds without a component class
// (sites, the latitude/longitude zone) fail. A zone needs its zone group, a datum transformation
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

// Releases the class objects kept for the record classes (the editor does so when its document
// closes).
void ReleaseClassObjectCache();

// One coordinate system as component records (the main record, a datum transformation passed
// separately, a geoid model or constant separation), from which the component builds a block.
// Zones, datum transformations and geoid models are taken; sites are not built yet and give an
// empty system.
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
