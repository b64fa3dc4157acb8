// TypeFlags and the field type tests over the survey field type table, and the process-wide integer
// and real defaults reached through a type's description.
#include "engine/records/tSurveyFieldTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// Checks what the field type table reports for a type number, and how the default values behind it
// are set, shared and reset. The first two tests only read the table, so they run without a
// fixture; the other two use FieldTypeDefaults, because defaults set through one description are
// seen by the whole process. Numbers are cast to the enum here so that the tests can also ask for
// types by plain number, including one that has no row.
tSurveyFieldTypes FieldType(int t) { return static_cast<tSurveyFieldTypes>(t); }

// Resetting before and after each test keeps a default set in one of them from reaching another,
// whatever order they run in.
class FieldTypeDefaults : public ::testing::Test {
protected:
    void SetUp() override { ResetFieldTypeDefaults(); }
    void TearDown() override { ResetFieldTypeDefaults(); }
};

}  // namespace

TEST(FieldTypes, TypeFlagsCopiesTheRowOfEveryType)
{
    // The type is printed with a failure, since the loop would otherwise not show which row was
    // wrong.
    for (int t = 0; t < kSurveyFieldTypeCount; ++t) {
        const tSurveyFieldTypeInfo info = TypeFlags(FieldType(t));
        const tSurveyFieldTypeRow row = SurveyFieldTypeRow(t);
        EXPECT_EQ(t, static_cast<int>(info.type));
        EXPECT_EQ(row.storage, info.storage) << t;
        EXPECT_EQ(row.flags, info.attributes) << t;
    }
    // A number without a row keeps its type and has neither storage nor flags.
    const tSurveyFieldTypeInfo outside = TypeFlags(FieldType(191));
    EXPECT_EQ(191, static_cast<int>(outside.type));
    EXPECT_EQ(0u, outside.storage);
    EXPECT_EQ(0u, outside.attributes);
}

// The answers are compared with 1 and 0 exactly, so a test returning some other nonzero number,
// such as a masked flag bit, would fail.
TEST(FieldTypes, TestsAnswerOneForTheTypesKindAndFlags)
{
    enum Kind { kNone, kBoolean, kByte, kShort, kLong, kFloat, kDouble, kString, kBinary, kMemo };
    struct Case {
        int type;
        Kind kind;
        int recordID, pointID, sysRecordID;
    };
    // Many rows sit on either side of a change of kind, such as 67 and 68 or 184 and 185, where a
    // wrong range would show first. Row 11 expects 1 from IsLong, IsRecordID and IsPointID and 0
    // from all the others.
    const Case cases[] = {
        {0, kNone, 0, 0, 0},       {1, kBoolean, 0, 0, 0},   {7, kByte, 0, 0, 0},
        {8, kShort, 0, 0, 0},      {9, kLong, 0, 0, 0},      {10, kLong, 1, 0, 0},
        {11, kLong, 1, 1, 0},      {12, kLong, 1, 1, 0},     {16, kLong, 1, 1, 0},
        {17, kLong, 1, 0, 0},      {18, kLong, 1, 0, 0},     {19, kLong, 1, 0, 1},
        {23, kLong, 1, 0, 1},      {24, kLong, 0, 0, 0},     {67, kFloat, 0, 0, 0},
        {68, kDouble, 0, 0, 0},    {157, kDouble, 0, 0, 0},  {162, kDouble, 0, 0, 0},
        {167, kDouble, 0, 0, 0},   {168, kString, 0, 0, 0},  {184, kString, 0, 0, 0},
        {185, kBinary, 0, 0, 0},   {188, kBinary, 0, 0, 0},  {189, kMemo, 0, 0, 0},
        {190, kDouble, 0, 0, 0},   {191, kNone, 0, 0, 0},
    };
    // Each type goes through every kind test, so a type that answers to two kinds fails as surely
    // as one that answers to none.
    for (const Case& c : cases) {
        const tSurveyFieldTypes t = FieldType(c.type);
        EXPECT_EQ(c.kind == kBoolean ? 1 : 0, IsBoolean(t)) << c.type;
        EXPECT_EQ(c.kind == kByte ? 1 : 0, IsByte(t)) << c.type;
        EXPECT_EQ(c.kind == kShort ? 1 : 0, IsShort(t)) << c.type;
        EXPECT_EQ(c.kind == kLong ? 1 : 0, IsLong(t)) << c.type;
        EXPECT_EQ(c.kind == kFloat ? 1 : 0, IsFloat(t)) << c.type;
        EXPECT_EQ(c.kind == kDouble ? 1 : 0, IsDouble(t)) << c.type;
        EXPECT_EQ(c.kind == kString ? 1 : 0, IsString(t)) << c.type;
        EXPECT_EQ(c.kind == kBinary ? 1 : 0, IsBinary(t)) << c.type;
        EXPECT_EQ(c.kind == kMemo ? 1 : 0, IsMemo(t)) << c.type;
        EXPECT_EQ(c.recordID, IsRecordID(t)) << c.type;
        EXPECT_EQ(c.pointID, IsPointID(t)) << c.type;
        EXPECT_EQ(c.sysRecordID, IsSysRecordID(t)) << c.type;
    }
}

TEST_F(FieldTypeDefaults, BuiltInDefaultsUntilSet)
{
    // The last five types have no built-in value other than 0, and type 0 is among them.
    const std::pair<int, long> longs[] = {{1, 1}, {25, 4}, {26, 1}, {27, 16}, {28, 14}, {29, 1},
                                          {19, 0}, {23, 0}, {48, 0}, {49, 0}, {0, 0}};
    for (const auto& [type, value] : longs)
        EXPECT_EQ(value, TypeFlags(FieldType(type)).DefaultLong()) << type;
    // Type 9 is a long: asking it for a real default gives the null real, not 0.
    const std::pair<int, double> doubles[] = {{96, 0.3}, {68, kNullReal}, {73, kNullReal}, {9, kNullReal}};
    for (const auto& [type, value] : doubles)
        EXPECT_EQ(value, TypeFlags(FieldType(type)).DefaultDouble()) << type;
}

TEST_F(FieldTypeDefaults, SetValueWinsIsSharedAndStaysWithItsType)
{
    // A stored 0 wins over the built-in 4; setting again replaces it. Every copy of the row sees it.
    TypeFlags(sftQuality).DefaultLong(0);
    EXPECT_EQ(0, TypeFlags(sftQuality).DefaultLong());
    const tSurveyFieldTypeInfo quality = TypeFlags(sftQuality);
    // The setter works on a const copy because the value goes to the shared store, not into the
    // copy; a fresh description then reads 7.
    quality.DefaultLong(7);
    EXPECT_EQ(7, TypeFlags(sftQuality).DefaultLong());
    TypeFlags(sftLayer).DefaultLong(-3);

    // The stored null real wins over the built-in 0.3.
    TypeFlags(sftCurveBillow).DefaultDouble(kNullReal);
    TypeFlags(sftDouble).DefaultDouble(2.5);
    TypeFlags(sftDouble).DefaultDouble(-1.25);
    EXPECT_EQ(kNullReal, TypeFlags(sftCurveBillow).DefaultDouble());
    EXPECT_EQ(-1.25, TypeFlags(sftDouble).DefaultDouble());

    // Other types, and the other kind of default of the same types, are unchanged.
    EXPECT_EQ(-3, TypeFlags(sftLayer).DefaultLong());
    EXPECT_EQ(1, TypeFlags(FieldType(26)).DefaultLong());
    EXPECT_EQ(16, TypeFlags(sftSolutionVector).DefaultLong());
    // Integer and real defaults are kept apart: the 7 stored for this type leaves its real default
    // at the null real.
    EXPECT_EQ(kNullReal, TypeFlags(sftQuality).DefaultDouble());
    EXPECT_EQ(0, TypeFlags(sftCurveBillow).DefaultLong());
    EXPECT_EQ(kNullReal, TypeFlags(sftDistance).DefaultDouble());

    // A reset drops the stored values and brings the built-in ones back, so the first type returns
    // to 4 and not to 0.
    ResetFieldTypeDefaults();
    EXPECT_EQ(4, TypeFlags(sftQuality).DefaultLong());
    EXPECT_EQ(0, TypeFlags(sftLayer).DefaultLong());
    EXPECT_EQ(0.3, TypeFlags(sftCurveBillow).DefaultDouble());
    EXPECT_EQ(kNullReal, TypeFlags(sftDouble).DefaultDouble());
}
