#pragma once
// The form of a DC file line: version kinds and their format families, field types with their
// widths and storage sizes in the record buffer, record codes, the recognition of a file's version
// kind from its header text, and the number texts of the file.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>

namespace hobrin {

using tCharString = ::tCharString;

// The null real of DC records.
inline constexpr double kDCNull = 1e308;
inline constexpr int kDCVersionCount = 23;
inline constexpr int kDCMaxRecordNumber = 144;
// A line is read through a buffer of this many characters (with its terminating zero).
inline constexpr int kDCLineBuffer = 256;

// Field states: one byte per field of a record.
enum tDCFieldState : std::uint8_t {
    kDCStateValue = 0,
    kDCStateNines = 1,     // type 2049: a field of '9' characters
    kDCStateQual1 = 2,     // type 2050 qualifiers '1', '2', '0', '4', '3'
    kDCStateQual2 = 3,
    kDCStateQual0 = 4,
    kDCStateQual4 = 5,
    kDCStateQual3 = 6,
    kDCStateFixed = 7,
    kDCStateBlank = 8,
};

// Field type ids.
enum : int {
    kDCPointPlaceholder = 2001,
    kDCRecordCodeType = 2009,
    kDCDerivationType = 2018,
    kDCCharChoiceType = 2019,
    kDCChoice2Type = 2020,
    kDCChoice3Type = 2021,
    kDCPointNameType = 2022,
    kDCNinesType = 2049,
    kDCQualifiedType = 2050,
};

// Family 0-7 of a version kind; kinds outside 0-22 fall in family 7.
int FamilyOfVersion(int version);

bool IsDCIntegerType(int type);  // 2003-2015
bool IsDCTextType(int type);     // 2022-2038
bool IsDCRealType(int type);     // 2041-2063 (not 2049's nines, not 2050's qualifier: those are states)

// Characters in the line; 0 for an unknown type.
int DCFieldWidth(int type, int family);
// Bytes in the record buffer; 0 for an unknown type.
int DCFieldStorage(int type, int family);

// Value 0-35 of a record code character ('0'-'9', 'A'-'Z'), -1 for any other character.
int DCCodeCharValue(char c);
// The character of a value 0-35.
char DCCodeChar(int value);

// Version kind named by a header line's version text (columns 4-19), or -1 when none is.
int VersionOfHeaderText(const tCharString& text);
// The same from a whole header line.
int VersionOfHeaderLine(const tCharString& line);

// Number texts of the file. Reading follows the record model's converters; false when the text
// is not a number (or holds a character outside printable ASCII).
bool DCReadInteger(const tCharString& text, std::int32_t& value);
bool DCReadReal(const tCharString& text, double& value);
tCharString DCIntegerText(std::int32_t value);
// 15 significant digits, the fraction filled with zeros to 15 digits; the null real gives "".
tCharString DCRealText(double value);
// The real text for a field of width characters: as many decimals as the width holds, the last
// one rounded (a value cut instead would read back smaller); a value whose whole part does not
// fit is cut as DCRealText gives it.
tCharString DCRealFit(double value, int width);

// Text cut to width and filled with spaces on the right (fill on the left when right is set).
tCharString DCFit(const tCharString& text, int width, bool right = false, char fill = ' ');

}  // namespace hobrin
