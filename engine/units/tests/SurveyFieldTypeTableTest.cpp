// The survey field type table: every row's storage kind and flags, checked against the type lists
// each kind and each flag is documented with, and a set of representative rows checked whole.
#include "engine/units/SurveyFieldTypeTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>

namespace {

// A list of types given as inclusive runs.
using TypeRuns = std::initializer_list<std::pair<int, int>>;

std::set<int> TypesOf(TypeRuns runs)
{
    std::set<int> types;
    for (const auto& [first, last] : runs)
        for (int t = first; t <= last; ++t) types.insert(t);
    return types;
}

struct BitCase {
    std::uint32_t bit;
    TypeRuns types;
};

}  // namespace

TEST(SurveyFieldTypeTable, EachStorageKindHoldsExactlyItsTypes)
{
    const BitCase kinds[] = {
        {kSftStoreBoolean, {{1, 4}}},
        {kSftStoreByte, {{5, 7}}},
        {kSftStoreShort, {{8, 8}}},
        {kSftStoreLong, {{9, 66}}},
        {kSftStoreFloat, {{67, 67}}},
        {kSftStoreDouble, {{68, 167}, {190, 190}}},
        {kSftStoreString, {{168, 184}}},
        {kSftStoreBinary, {{185, 188}}},
        {kSftStoreMemo, {{189, 189}}},
    };
    for (const BitCase& kind : kinds) {
        const std::set<int> expected = TypesOf(kind.types);
        for (int t = 0; t < kSurveyFieldTypeCount; ++t) {
            const bool has = (SurveyFieldTypeRow(t).storage & kind.bit) != 0;
            EXPECT_EQ(has, expected.count(t) == 1) << "type " << t << " storage bit 0x" << std::hex << kind.bit;
        }
    }
    // Exactly one storage bit everywhere but type 0.
    EXPECT_EQ(0u, SurveyFieldTypeRow(0).storage);
    for (int t = 1; t < kSurveyFieldTypeCount; ++t)
        EXPECT_EQ(1, __builtin_popcount(SurveyFieldTypeRow(t).storage)) << t;
}

TEST(SurveyFieldTypeTable, EachFlagIsCarriedByExactlyItsTypes)
{
    const BitCase flags[] = {
        {kSftLength, {{73, 73}, {110, 117}, {150, 150}, {154, 156}, {165, 166}, {190, 190}}},
        {kSftEasting, {{69, 69}, {160, 160}, {162, 162}}},
        {kSftNorthing, {{70, 70}, {159, 159}, {161, 161}}},
        {kSftHeight, {{71, 71}, {120, 120}, {123, 123}, {139, 144}}},
        {kSftAngle, {{72, 72}, {128, 129}, {149, 149}, {163, 164}, {167, 167}}},
        {kSftAzimuth, {{89, 89}, {99, 103}}},
        {kSftLatitude, {{118, 118}, {121, 121}}},
        {kSftLongitude, {{119, 119}, {122, 122}}},
        {kSftGrade, {{104, 105}}},
        {kSftType106, {{106, 106}}},
        {kSftScaleFactors, {{125, 127}, {130, 132}}},
        {kSftRecordName, {{170, 170}}},
        {kSftTextExpression, {{176, 176}}},
        {kSftRecordID, {{10, 23}}},
        {kSftPointID, {{11, 16}}},
        {kSftOptionalPointID, {{12, 12}, {15, 16}}},
        {kSftSysRecordID, {{19, 23}}},
        {kSftChoiceList, {{1, 1}, {6, 7}, {19, 34}, {36, 36}, {39, 39}, {44, 44}, {57, 58}, {177, 177}}},
        {kSftCoordinateDelta, {{74, 74}, {87, 88}, {157, 158}}},
        {kSftElevationDelta, {{75, 76}, {138, 138}}},
        {kSftGPSTime, {{77, 77}, {79, 81}}},
        {kSftDOPAccuracy, {{133, 136}}},
        {kSftVCVAccuracy, {{137, 137}}},
        {kSftDegreesAngle, {{148, 148}}},
        {kSftDegreesRotation, {{93, 94}}},
        {kSftType78, {{78, 78}}},
        {kSftTimeOfDay, {{84, 84}}},
    };
    std::uint32_t known = 0;
    for (const BitCase& flag : flags) {
        known |= flag.bit;
        const std::set<int> expected = TypesOf(flag.types);
        for (int t = 0; t < kSurveyFieldTypeCount; ++t) {
            const bool has = (SurveyFieldTypeRow(t).flags & flag.bit) != 0;
            EXPECT_EQ(has, expected.count(t) == 1) << "type " << t << " flag 0x" << std::hex << flag.bit;
        }
    }
    // No row carries a bit outside the documented flags.
    for (int t = 0; t < kSurveyFieldTypeCount; ++t)
        EXPECT_EQ(0u, SurveyFieldTypeRow(t).flags & ~known) << t;
}

TEST(SurveyFieldTypeTable, RepresentativeRows)
{
    struct RowCase {
        int type;
        std::uint32_t storage;
        std::uint32_t flags;
    };
    const RowCase rows[] = {
        {0, 0, 0},
        {1, 0x1, 0x20000},
        {4, 0x1, 0},
        {5, 0x2, 0},
        {7, 0x2, 0x20000},
        {8, 0x4, 0},
        {9, 0x8, 0},
        {10, 0x8, 0x2000},
        {11, 0x8, 0x6000},
        {12, 0x8, 0xE000},
        {14, 0x8, 0x6000},
        {15, 0x8, 0xE000},
        {17, 0x8, 0x2000},
        {18, 0x8, 0x2000},
        {19, 0x8, 0x32000},
        {23, 0x8, 0x32000},
        {34, 0x8, 0x20000},
        {35, 0x8, 0},
        {43, 0x8, 0},
        {58, 0x8, 0x20000},
        {66, 0x8, 0},
        {67, 0x10, 0},
        {68, 0x20, 0},
        {69, 0x20, 0x2},
        {70, 0x20, 0x4},
        {71, 0x20, 0x8},
        {72, 0x20, 0x10},
        {73, 0x20, 0x1},
        {74, 0x20, 0x40000},
        {76, 0x20, 0x80000},
        {78, 0x20, 0x4000000},
        {84, 0x20, 0x8000000},
        {93, 0x20, 0x1000000},
        {96, 0x20, 0},
        {103, 0x20, 0x20},
        {106, 0x20, 0x200},
        {118, 0x20, 0x40},
        {122, 0x20, 0x80},
        {125, 0x20, 0x400},
        {137, 0x20, 0x400000},
        {148, 0x20, 0x800000},
        {157, 0x20, 0x40000},
        {158, 0x20, 0x40000},
        {159, 0x20, 0x4},
        {160, 0x20, 0x2},
        {161, 0x20, 0x4},
        {162, 0x20, 0x2},
        {163, 0x20, 0x10},
        {164, 0x20, 0x10},
        {165, 0x20, 0x1},
        {166, 0x20, 0x1},
        {167, 0x20, 0x10},
        {168, 0x40, 0},
        {170, 0x40, 0x800},
        {176, 0x40, 0x1000},
        {177, 0x40, 0x20000},
        {184, 0x40, 0},
        {185, 0x80, 0},
        {188, 0x80, 0},
        {189, 0x100, 0},
        {190, 0x20, 0x1},
    };
    for (const RowCase& c : rows) {
        const tSurveyFieldTypeRow row = SurveyFieldTypeRow(c.type);
        EXPECT_EQ(c.storage, row.storage) << "type " << c.type;
        EXPECT_EQ(c.flags, row.flags) << "type " << c.type;
    }
    // Numbers without a row.
    for (int t : {-1, 191, 255}) {
        EXPECT_EQ(0u, SurveyFieldTypeRow(t).storage) << t;
        EXPECT_EQ(0u, SurveyFieldTypeRow(t).flags) << t;
    }
}
