#pragma once
// The constant description of every survey field type 0 to 190: how a value of the type is stored
// (one storage kind bit) and what kind of quantity or reference it is (flag bits). This is the one
// table of the field types; TypeFlags and the field type tests (engine/records/tSurveyFieldTypes.h)
// answer from it.

#include <cstdint>

// Storage kinds.
enum : std::uint32_t {
    kSftStoreBoolean = 0x1,
    kSftStoreByte = 0x2,
    kSftStoreShort = 0x4,
    kSftStoreLong = 0x8,
    kSftStoreFloat = 0x10,
    kSftStoreDouble = 0x20,
    kSftStoreString = 0x40,
    kSftStoreBinary = 0x80,
    kSftStoreMemo = 0x100,
};

// Flags.
enum : std::uint32_t {
    kSftLength = 0x1,             // distance units
    kSftEasting = 0x2,            // coordinate units
    kSftNorthing = 0x4,           // coordinate units
    kSftHeight = 0x8,             // height units
    kSftAngle = 0x10,
    kSftAzimuth = 0x20,
    kSftLatitude = 0x40,
    kSftLongitude = 0x80,
    kSftGrade = 0x100,
    kSftType106 = 0x200,
    kSftScaleFactors = 0x400,
    kSftRecordName = 0x800,
    kSftTextExpression = 0x1000,
    kSftRecordID = 0x2000,
    kSftPointID = 0x4000,
    kSftOptionalPointID = 0x8000,
    kSftSysRecordID = 0x10000,
    kSftChoiceList = 0x20000,
    kSftCoordinateDelta = 0x40000,
    kSftElevationDelta = 0x80000,
    kSftGPSTime = 0x100000,
    kSftDOPAccuracy = 0x200000,
    kSftVCVAccuracy = 0x400000,
    kSftDegreesAngle = 0x800000,
    kSftDegreesRotation = 0x1000000,
    kSftType78 = 0x4000000,
    kSftTimeOfDay = 0x8000000,
};

struct tSurveyFieldTypeRow {
    std::uint32_t storage;
    std::uint32_t flags;
};

constexpr int kSurveyFieldTypeCount = 191;

// The row of a type; a number outside 0 to 190 has no storage kind and no flags.
tSurveyFieldTypeRow SurveyFieldTypeRow(int type);
