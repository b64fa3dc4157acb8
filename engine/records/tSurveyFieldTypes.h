#pragma once
// Survey field types: what a column of the project database holds, with the storage kind and the
// attributes of each type. The table and query definitions name their columns by these numbers.
#include "engine/units/SurveyFieldTypeTable.h"

#include <cstdint>

enum tSurveyFieldTypes : int {
    sftNone = 0,
    sftBoolean = 1,
    sftTextItalic = 2,
    sftTextBold = 3,
    sftTextUnderline = 4,
    sftTinyInt = 5,
    sftFlagField = 6,
    sftLocationType = 7,
    sftShort = 8,
    sftLong = 9,
    sftRecordID = 10,
    sftPointID = 11,
    sftFromPointID = 13,
    sftToPointID = 14,
    sftCentrePointID = 15,
    sftBacksightPointID = 16,
    sftLayer = 19,
    sftPointStyle = 20,
    sftLineStyle = 21,
    sftTextStyle = 22,
    sftSource = 23,
    sftMenu = 24,
    sftQuality = 25,
    sftSolutionVector = 27,
    sftSolutionLLH = 28,
    sftRecompute = 29,
    sftColour = 35,
    sftDimensionSpace = 43,
    sftSingle = 67,
    sftDouble = 68,
    sftEasting = 69,
    sftNorthing = 70,
    sftElevation = 71,
    sftAngle = 72,
    sftDistance = 73,
    sftDeltaCoordinate = 74,
    sftDeltaElevation = 75,
    sftGPSTime = 77,
    sftCurveBillow = 96,
    sftFeatureNumeric = 145,
    sftFeatureDate = 146,
    sftFeatureTime = 147,
    sftString = 168,
    sftName = 170,
    sftDescription = 171,
    sftFeatureCode = 172,
    sftFeatureMenu = 177,
    sftFeatureText = 178,
    sftFeatureFilename = 179,
    sftBinary = 185,
    sftLongText = 189,
};

// Storage kinds and attribute bits: the bits of the survey field type table (SurveyFieldTypeTable.h)
// under the names the data engine uses.
enum : std::uint32_t {
    skBoolean = kSftStoreBoolean,
    skByte = kSftStoreByte,
    skShort = kSftStoreShort,
    skLong = kSftStoreLong,
    skSingle = kSftStoreFloat,
    skFloat = kSftStoreFloat,
    skDouble = kSftStoreDouble,
    skText = kSftStoreString,
    skBinary = kSftStoreBinary,
    skLongText = kSftStoreMemo,
    skMemo = kSftStoreMemo,
};

enum : std::uint32_t {
    sfaRecordID = kSftRecordID,
    sfaPointID = kSftPointID,
    sfaSysRecordID = kSftSysRecordID,
};

// The null real: a double without a value.
constexpr double kNullReal = 1e308;

// The description of one survey field type: a copy of its row of the survey field type table.
struct tSurveyFieldTypeInfo {
    std::uint32_t storage = 0;     // one storage kind bit (none for type 0)
    std::uint32_t attributes = 0;  // the type's flags (units, identifiers, choice lists)
    tSurveyFieldTypes type = sftNone;

    // The integer default of the type: the value set at run time, else the type's built-in default.
    long DefaultLong() const;
    // Sets the integer default of the type for the whole process (not only for this copy).
    void DefaultLong(long value) const;
    // The real default of the type: the value set at run time, else 0.3 for type 96 and the null
    // real for every other type.
    double DefaultDouble() const;
    // Sets the real default of the type for the whole process.
    void DefaultDouble(double value) const;
};

// The description of a type. A number outside 0 to 190 has no storage kind and no flags.
tSurveyFieldTypeInfo TypeFlags(tSurveyFieldTypes type);

// Storage tests: 1 when the type is stored in that kind, 0 otherwise.
int IsBoolean(tSurveyFieldTypes type);
int IsByte(tSurveyFieldTypes type);
int IsShort(tSurveyFieldTypes type);
int IsLong(tSurveyFieldTypes type);
int IsFloat(tSurveyFieldTypes type);
int IsDouble(tSurveyFieldTypes type);
int IsString(tSurveyFieldTypes type);
int IsBinary(tSurveyFieldTypes type);
int IsMemo(tSurveyFieldTypes type);
// Flag tests: 1 when the type carries the flag, 0 otherwise. Point ids are record ids too.
int IsRecordID(tSurveyFieldTypes type);
int IsPointID(tSurveyFieldTypes type);
int IsSysRecordID(tSurveyFieldTypes type);

// Forgets every integer and real default set at run time (tests).
void ResetFieldTypeDefaults();
// A number that changes whenever a default is set at run time or the defaults are forgotten: what
// was worked out from the defaults holds while it stays the same.
std::uint64_t FieldTypeDefaultsChange();
