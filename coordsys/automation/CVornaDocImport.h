#pragma once
// How the automation document turns a database of the coordinate system database component into
// the record model: geoid models (constant separations left to the records that use them),
// ellipsoids, datum transformations, zone groups with their coordinate systems, then the sites,
// each zone based site first bringing in the records it depends on. A record that clashes by key
// with a record of other content is renamed " (1)", " (2)", ... up to " (999)"; a site whose
// coordinate system differs from the existing one only by a geoid or datum transformation that
// the site could carry itself is reconciled instead.
#include <memory>
#include <string>

#include "platform/com/Unknown.h"

class tMiroskDatabase;

// Converts the component database object (its {23004000} interface is asked for) into the record
// model, stopping at the first failure. With every name from " (1)" to " (999)" taken by other
// records the load fails with the component's "exists" code of the record's family.
HRESULT ImportComponentDatabase(IUnknown* comDatabase, tMiroskDatabase& database);

// Reads a database file through the component's work area object and imports it; the record model
// only on success.
HRESULT ImportDatabaseFile(const std::string& path, std::unique_ptr<tMiroskDatabase>& database);
