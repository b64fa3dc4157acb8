#pragma once
// Record keys: short texts that name one record (family, kind, system number or export name, and a
// zone's group) or, line by line, a whole coordinate system.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>

class tMiroskDatabase;
class tMiroskDatabaseRecord;
class tNoGeoidConversionRecord;

tCharString HexByte(std::uint8_t b);
tCharString HexLong(std::int32_t v);
// Two (eight) upper- or lower-case hexadecimal digits from the start of the text; -1 when the text
// does not start with one (which no key field holds, so lookups then find nothing).
std::int32_t ParseHexByte(const tCharString& text);
std::int64_t ParseHexLong(const tCharString& text);

// "00331" and the eight bytes of the separation in little-endian order as hexadecimal pairs.
tCharString ConstantSeparationKey(double separation);

// The one no-geoid record of the process: it belongs to no database, and the key of a user no-geoid
// record names it.
tNoGeoidConversionRecord* SharedNoGeoidRecord();

bool FindByKey(const tMiroskDatabase& database, const tCharString& key, tMiroskDatabaseRecord*& record);

// The key of the main record, then on lines of their own those of the datum transformation, the
// geoid model and a constant separation (1e308: none). Empty without a main record, or with both a
// geoid model and a separation.
tCharString SystemKey(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                      const tMiroskDatabaseRecord* geoid, double separation);
// Writes only what the text names; false when a key names nothing in the database.
bool ParseSystemKey(const tMiroskDatabase& database, const tCharString& text, tMiroskDatabaseRecord*& main,
                    tMiroskDatabaseRecord*& datum, tMiroskDatabaseRecord*& geoid, double& separation);
