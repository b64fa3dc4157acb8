#pragma once
// Survey field types: what a column of the project database holds, with the storage kind and the
// attributes of each type. The table and query definitions name their columns by these numbers.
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

// Storage kinds, one bit each.
enum : std::uint32_t {
    skBoolean = 0x01,
    skByte = 0x02,
    skShort = 0x04,
    skLong = 0x08,
    skSingle = 0x10,
    skDouble = 0x20,
    skText = 0x40,
    skBinary = 0x80,
    skLongText = 0x100,
};

// Attributes.
enum : std::uint32_t {
    sfaRecordID = 0x2000,
    sfaPointID = 0x4000,
    sfaSysRecordID = 0x10000,
};

// The null real: a double without a value.
constexpr double kNullReal = 1e308;

struct tSurveyFieldTypeInfo {
    std::uint32_t storage = 0;
    std::uint32_t attributes = 0;
    tSurveyFieldTypes type = sftNone;

    // The default long of the type: the value set at run time, else the type's built-in default.
    long DefaultLong() const;
    // Sets the run-time default long of the type.
    void DefaultLong(long value) const;
    // The default double of the type (the null real for types without a listed default).
    double DefaultDouble() const;
};

// The flags of a type; a type without a storage kind answers an entry with storage 0.
const tSurveyFieldTypeInfo& TypeFlags(tSurveyFieldTypes type);

int IsBoolean(tSurveyFieldTypes type);
int IsByte(tSurveyFieldTypes type);
int IsShort(tSurveyFieldTypes type);
int IsLong(tSurveyFieldTypes type);
int IsDouble(tSurveyFieldTypes type);
int IsString(tSurveyFieldTypes type);
int IsBinary(tSurveyFieldTypes type);
int IsRecordID(tSurveyFieldTypes type);
int IsPointID(tSurveyFieldTypes type);
int IsSysRecordID(tSurveyFieldTypes type);

// Forgets every default long set at run time (tests).
void ResetFieldTypeDefaults();
