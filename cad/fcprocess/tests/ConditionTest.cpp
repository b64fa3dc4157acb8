// Match conditions of procedures over the codes of a record.
#include "cad/fcprocess/tFCCondition.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds small records in memory, turns typed text into conditions with SetFromText and checks
// what Evaluate answers: 0 for a match, 1 for none, 2 when the code's text occurs in the field but
// cannot be taken at the current position. Positions and captures belong to the caller and carry
// over from one evaluation to the next, so a code that was matched lies behind the position for
// the next condition. A position of 0xFFFF means that the field is used up. Single conditions are
// tried first, then lists, then the conversion of typed coordinates and the text of a dump.
constexpr long kTable = 5;

// A record layout of an identifier, a code text, an elevation and a count.
struct Layout {
    // The order of the AddField calls fixes the field numbers the tests pass to SetFromText: 0 is
    // the identifier, 1 the code text, 2 the elevation. Inserting a field before these shifts the
    // numbers in the case table and in the expected dump.
    Layout()
    {
        definition.AddField("ID", sftRecordID, 4);
        definition.AddField("Code", sftFeatureCode, 60);
        definition.AddField("Elevation", sftElevation, 8);
        definition.AddField("Count", sftLocationType, 4);
    }
    // The caller owns the packet. The default elevation of 1e308 is the null real, so a record
    // made from a code alone has no height.
    std::unique_ptr<tSurveyPacket> Packet(const char* code, double elevation = 1e308) const
    {
        std::unique_ptr<tSurveyPacket> p(definition.Generate());
        // The tests look up positions under record 42, so this value and the one passed to
        // PositionOf have to stay the same.
        p->SetField(0, std::int32_t{42});
        p->SetField(1, code);
        p->SetField(2, elevation);
        return p;
    }
    tSurveyPacketDefn definition;
};

// Guards the premise of the other tests: a feature code field is stored as fixed text and an
// elevation as a double, which decides whether a condition compares text or numbers.
TEST(FeatureCodeCondition, StorageOfTheLayout)
{
    Layout l;
    EXPECT_EQ(l.definition.FieldType(1), tPacketBase::ftFixedText);
    EXPECT_EQ(l.definition.FieldType(2), tPacketBase::ftDouble);
}

TEST(FeatureCodeCondition, EvaluateCases)
{
    Layout layout;
    struct Case {
        const char* name;
        const char* fieldText;
        // 7 looks for a code at the position, 6 tests equality, 1 is less and 2 is greater.
        int op;
        const char* value;
        int field;
        // Positions count characters, not bytes. In the UTF-8 case the second word starts at 5,
        // since the umlaut counts once; its byte offset would be 6. That literal is also split
        // before the final E, because E is a hex digit and would otherwise be read as part of the
        // escape.
        std::int32_t from;
        int result;
        // A match moves the position to the start of the next word: in "FENCE  gate POST" the code
        // and the captured gate end at 10, so POST at 12 is next. A failed equality can move it
        // too: "FENCE TREE" against FENCE answers 1 and still leaves 6. The order operators leave
        // it alone.
        std::int32_t position;  // after the evaluation
        // The slot is the digit after the placeholder sign, so %1 fills real slot 1 and $2 text
        // slot 2. With -1 the case makes no check of that kind of capture.
        int realSlot;
        double real;
        int textSlot;
        const char* text;
    } cases[] = {
        {"tree later in the codes", "FENCE TREE", 7, "tree", 1, 0, 2, 0, -1, 0, -1, ""},
        {"tree at its position", "FENCE TREE", 7, "tree", 1, 6, 0, 0xFFFF, -1, 0, -1, ""},
        {"fence consumed, position on tree", "FENCE TREE", 7, "fence", 1, 0, 0, 6, -1, 0, -1, ""},
        {"used up", "FENCE TREE", 7, "fence", 1, 0xFFFF, 1, 0xFFFF, -1, 0, -1, ""},
        {"code is a prefix of a longer word", "FENCES", 7, "fence", 1, 0, 2, 0, -1, 0, -1, ""},
        {"missing code", "FENCE", 7, "wall", 1, 0, 1, 0, -1, 0, -1, ""},
        {"number captured", "fence 12.5", 7, "FENCE %1", 1, 0, 0, 0xFFFF, 1, 12.5, -1, ""},
        {"blank captured at the end", "FENCE", 7, "FENCE $2", 1, 0, 0, 0xFFFF, -1, 0, 2, " "},
        {"word captured", "FENCE  gate POST", 7, "fence $3", 1, 0, 0, 12, -1, 0, 3, "gate"},
        {"rest captured", "FENCE the rest", 7, "fence !0", 1, 0, 0, 0xFFFF, -1, 0, 0, "the rest"},
        {"wildcard ignores the position", "FENCE TREE", 6, "FEN*", 1, 6, 0, 0xFFFF, -1, 0, -1, ""},
        {"equality with blanks around", "  fence ", 6, "FENCE", 1, 0, 0, 0xFFFF, -1, 0, -1, ""},
        {"equality needs the whole text", "FENCE TREE", 6, "FENCE", 1, 0, 1, 6, -1, 0, -1, ""},
        {"equality only at the start", "Fence", 6, "FENCE", 1, 3, 1, 3, -1, 0, -1, ""},
        {"empty equals empty", "", 6, "", 1, 0, 0, 0xFFFF, -1, 0, -1, ""},
        {"less is case-sensitive", "fence", 1, "FENCE", 1, 0, 1, 0, -1, 0, -1, ""},
        {"greater is case-sensitive", "fence", 2, "FENCE", 1, 0, 0, 0, -1, 0, -1, ""},
        {"UTF-8 codes", "M\xC3\xA4" "ST STRA\xC3\x9F" "E", 7, "STRA\xC3\x9F" "E", 1, 5, 0, 0xFFFF, -1, 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tFCCondition condition;
        // An ASSERT leaves the whole test, so the cases after a text that is refused are not run.
        ASSERT_EQ(condition.SetFromText(kTable, c.field, c.op, c.value, layout.definition), 1);
        auto packet = layout.Packet(c.fieldText);
        tFCRecord record(kTable, packet.get());
        tFCMatchPositions positions;
        *positions.PositionOf(kTable, 42, c.field) = c.from;
        // Fresh captures for each case, so a value found below was put there by this evaluation
        // and not by an earlier one.
        tFCArgumentValues captures;
        EXPECT_EQ(condition.Evaluate(record, positions, captures), c.result);
        EXPECT_EQ(*positions.PositionOf(kTable, 42, c.field), c.position);
        double r = 0;
        tString t;
        if (c.realSlot >= 0) {
            ASSERT_EQ(captures.GetReal(c.realSlot, r), 1);
            EXPECT_DOUBLE_EQ(r, c.real);
        }
        if (c.textSlot >= 0) {
            ASSERT_EQ(captures.GetText(c.textSlot, t), 1);
            EXPECT_STREQ(t.GetString(), c.text);
        }
        // The same packet presented under another table number must not match, whatever its text
        // holds: a condition is bound to the table it was made for.
        tFCRecord other(kTable + 1, packet.get());
        EXPECT_EQ(condition.Evaluate(other, positions, captures), 1);
    }
}

// Operator 5 is "not equal". The null elevation 1e308 does differ from 10, yet the condition
// answers 1, so the null test has to come before the comparison; 12.0 answers 0. Text that is no
// number, such as "x10", is refused when the condition is set.
TEST(FeatureCodeCondition, RealValues)
{
    Layout layout;
    tFCCondition notEqual, bad;
    ASSERT_EQ(notEqual.SetFromText(kTable, 2, 5, "10", layout.definition), 1);
    EXPECT_EQ(bad.SetFromText(kTable, 2, 6, "x10", layout.definition), 0);
    tFCMatchPositions positions;
    tFCArgumentValues captures;
    auto nullHeight = layout.Packet("A");
    auto height = layout.Packet("A", 12.0);
    tFCRecord a(kTable, nullHeight.get()), b(kTable, height.get());
    EXPECT_EQ(notEqual.Evaluate(a, positions, captures), 1) << "a null real satisfies nothing";
    EXPECT_EQ(notEqual.Evaluate(b, positions, captures), 0);
}

// Two procedures consume the codes of one field in turn; a list that fails or finds its code
// further on leaves positions and captures as they were.
TEST(FeatureCodeCondition, ListsConsumeCodesInTurn)
{
    Layout layout;
    tFCCondition fence, tree, number;
    ASSERT_EQ(fence.SetFromText(kTable, 1, 7, "FENCE %4", layout.definition), 1);
    ASSERT_EQ(tree.SetFromText(kTable, 1, 7, "TREE", layout.definition), 1);
    tFCConditionList fenceList, treeList, empty;
    fenceList.Add(fence);
    treeList.Add(tree);
    auto packet = layout.Packet("FENCE 3 TREE");
    tFCRecord record(kTable, packet.get());
    tFCMatchPositions positions;
    tFCArgumentValues captures;
    // A list without conditions matches any record, here without touching the positions.
    EXPECT_EQ(empty.Evaluate(record, positions, captures), 0);
    EXPECT_EQ(treeList.Evaluate(record, positions, captures), 2);
    // Not even an entry for the field is left behind by the attempt that answered 2.
    EXPECT_EQ(positions.Count(), 0);
    EXPECT_EQ(fenceList.Evaluate(record, positions, captures), 0);
    double r = 0;
    ASSERT_EQ(captures.GetReal(4, r), 1);
    EXPECT_EQ(r, 3.0);
    // In "FENCE 3 TREE" the code takes 0 to 4 and the captured number 6, so the next word starts
    // at 8.
    EXPECT_EQ(positions.At(0).position, 8);
    // FENCE is behind the position now: not found any more.
    EXPECT_EQ(fenceList.Evaluate(record, positions, captures), 1);
    EXPECT_EQ(treeList.Evaluate(record, positions, captures), 0);
    EXPECT_TRUE(positions.IsUsedUp());
    EXPECT_TRUE(treeList.IsSinglePattern());
    // The argument is a field number: the pattern is on field 1, and asking for field 2 gives an
    // empty text.
    EXPECT_STREQ(treeList.SinglePatternText(1).GetString(), "TREE");
    EXPECT_TRUE(treeList.SinglePatternText(2).IsEmpty());
    // Ordering: fewer placeholders first; an empty list after every other.
    EXPECT_EQ(treeList.Compare(fenceList), -1);
    EXPECT_EQ(fenceList.Compare(treeList), 1);
    EXPECT_EQ(empty.Compare(treeList), 1);
    EXPECT_EQ(treeList.Compare(empty), -1);
    EXPECT_EQ(treeList.Compare(treeList), 0);
}

// In a project whose axes increase to the south and the west, an easting or northing typed in a
// condition is the negated grid value; other real fields keep the typed value.
TEST(FeatureCodeCondition, TypedCoordinatesBecomeGridValues)
{
    tTolvarGeoParameters p;
    p.ZoneName("UTM");
    p.EllipsoidSemiMajorAxis(6378388.0);
    p.EllipsoidSemiMinorAxis(6356911.946127947);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.ProjectionID(21);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionCentralLatitude(0.0);
    // The central meridian is given in radians. With the false easting of 500000 the grid easting
    // 510000 used below lies 10 km east of it.
    p.ProjectionCentralLongitude(9.0 * 3.14159265358979323846 / 180.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarAziParameters southWest;
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(p), 1);
    // Set before the conditions are made, because the sign is turned while SetFromText reads the
    // value and not when a record is evaluated. The function keeps a reference to the local
    // transformer.
    tFCCondition::ProjectCoordinate() = [&] { return std::make_unique<tTolvarWorldCoord>(&transformer); };

    tSurveyPacketDefn definition;
    definition.AddField("ID", sftRecordID, 4);
    definition.AddField("East", sftEasting, 8);
    definition.AddField("North", sftNorthing, 8);
    definition.AddField("Elevation", sftElevation, 8);
    // Typed -510000 becomes 510000 and typed -5300000.5 becomes 5300000.5, while the elevation
    // -12.5 keeps its sign. An empty easting becomes the null real 1e308 and is not negated.
    struct Case {
        int field;
        const char* text;
        double value;
    } cases[] = {{1, "-510000", 510000.0}, {2, "-5300000.5", 5300000.5}, {3, "-12.5", -12.5}, {1, "", 1e308}};
    for (const Case& c : cases) {
        tFCCondition condition;
        ASSERT_EQ(condition.SetFromText(kTable, c.field, 6, c.text, definition), 1) << c.text;
        EXPECT_NEAR(condition.RealValue(), c.value, 1e-6) << c.text;
    }
    // The hook is shared by all conditions and refers to a local of this test, so it must not stay
    // set for the tests that follow.
    tFCCondition::ProjectCoordinate() = nullptr;
}

TEST(FeatureCodeCondition, DumpShowsTableFieldOperatorAndValue)
{
    Layout layout;
    tFCCondition has, equal, count, less;
    ASSERT_EQ(has.SetFromText(kTable, 1, 7, "FENCE $2", layout.definition), 1);
    ASSERT_EQ(equal.SetFromText(kTable, 2, 6, "12.5", layout.definition), 1);
    // The quotes around 17 are dropped because the field is an integer; the dump shows the bare
    // number.
    ASSERT_EQ(count.SetFromText(kTable, 0, 6, "\"17\"", layout.definition), 1);
    ASSERT_EQ(less.SetFromText(kTable, 1, 1, "M", layout.definition), 1);
    tFCConditionList list;
    for (const tFCCondition* c : {&has, &equal, &count, &less})
        list.Add(*c);
    std::string trace;
    // Dump answers the number of conditions written, one line for each in the order they were
    // added. A placeholder stands outside the quotes of its code, as in "FENCE" $2.
    EXPECT_EQ(list.Dump(trace), 4);
    EXPECT_EQ(trace, "  5[1] HAS \"FENCE\" $2\n  5[2] = 12.5\n  5[0] = 17\n  5[1] < \"M\"\n");
}

} // namespace
