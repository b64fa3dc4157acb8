#pragma once
// The clipboard formats of the editor's records and the two small blocks that travel with them:
// "VORNA Version" (the source's format and data versions, which a target must share before it
// reads anything) and the text format (one key text a line).
#include <cstdint>
#include <string>
#include <vector>

class CVornaRecord;
class tMiroskDatabase;

// The registered numbers of "CSIB" and "VORNA Version", and of a record kind's format
// ("VORNAEllipsoid", "VORNAGeoid", "VORNADatumGroup", "VORNADatumMethod", "VORNAZoneGroup",
// "VORNAZone", "VORNASite"); 0 for a kind code outside them.
unsigned VornaCsibFormat();
unsigned VornaVersionFormat();
unsigned VornaRecordFormat(std::int32_t kindCode);

// The 8 bytes of "VORNA Version": format version and data version, 32-bit little-endian.
std::vector<std::uint8_t> VornaVersionBlock(const tMiroskDatabase& source);
// Whether records of a block may be pasted into the target: a block of at least 8 bytes whose
// two numbers equal the target's format version (the one the program writes) and data version.
bool VornaVersionMatches(const std::vector<std::uint8_t>& block, const tMiroskDatabase& target);

