/*
 * Checks how the parameters solved by a network adjustment are stored in a project, read back,
 * refused, cleared and undone, and what deleting an adjustment does to coordinates. The fixture
 * replaces the engine calls by fakes that answer from two globals, so a test sets those first,
 * calls SetParameters and then looks at the stored row through SQL or GetParameters. The last test
 * sends the result of a real adjustment down the same path. The installed engine calls are shared
 * by all tests, so whoever installs some puts the previous ones back.
 */
#include "testing/RecomputeTestProject.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/tTableRS.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tUndoManager.h"
#include "adjustment-engine/tests/KeltorTestNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The engine's answer for the next SetParameters.
KT_ParameterGroupInfo gInfo;
// What FakeDatum answers: 0 is success and anything else a failure. It keeps its value between
// calls, so a test that sets it has to put it back to 0.
int gEngineFails = 0;

// The block is a plain byte array, so numbers are copied in with memcpy and no alignment is
// assumed.
void PutBits(KT_ParameterGroupInfo& info, unsigned offset, std::uint32_t bits) { std::memcpy(info.bytes + offset, &bits, 4); }
// The values are doubles that begin at byte 80: the fourth one, k = 3, lies at bytes 104 to 111.
void PutValue(KT_ParameterGroupInfo& info, int k, double v) { std::memcpy(info.bytes + 80 + 8 * k, &v, 8); }

// Fills the definition with a counting pattern, so that a lost or shifted byte shows when it is
// read back.
int FakeDatum(unsigned long, KT_DatumDefinition* d)
{
    for (unsigned i = 0; i < sizeof d->bytes; ++i) d->bytes[i] = static_cast<unsigned char>(i);
    return gEngineFails;
}
// The convention is the opposite of FakeDatum's: nonzero means that the group was found, and only
// group 1 is.
int FakeGroup(unsigned long, int group, KT_ParameterGroupInfo* info)
{
    *info = gInfo;
    return group == 1;
}

class NetworkAdjustment : public ::testing::Test {
protected:
    NetworkAdjustment() { previous_ = tNetworkTransformation::SetKeltorCalls({FakeDatum, FakeGroup}); }
    // Runs before the members are destroyed, so the real calls are back in place while the project
    // closes.
    ~NetworkAdjustment() override { tNetworkTransformation::SetKeltorCalls(previous_); }

    // A group solving the parameters of the bits with the given values.
    static KT_ParameterGroupInfo Group(std::uint32_t solved, std::uint32_t fixed, std::uint32_t other,
                                       std::initializer_list<double> values)
    {
        // Everything starts as zero and the list fills the values from the first on. Bit and value
        // go together: bit 8 is the fourth parameter, so its value must be the fourth in the list,
        // with zeros before it.
        KT_ParameterGroupInfo info{};
        PutBits(info, 40, solved);
        PutBits(info, 44, fixed);
        PutBits(info, 48, other);
        int k = 0;
        for (double v : values) PutValue(info, k++, v);
        return info;
    }
    // Two lengths and the check value, or an empty string when there is no row. The check value is
    // 12345, hex 3039, which lies in memory with its low byte first and so reads 39300000.
    std::string StoredBlocks()
    {
        return project.Sql("SELECT length(ParameterBlock1), length(ParameterBlock2), hex(ParameterBlock3) "
                           "FROM [Network Adjustment Params]");
    }

    RecomputeTestProject project;
    tKeltorCalls previous_;
};

// A group is stored only if a parameter was solved, was not held fixed and differs from its
// neutral value, or if a bit of the third set is on. Each case changes one of these conditions.
TEST_F(NetworkAdjustment, OnlyASolvedNonNeutralGroupIsStored)
{
    // For the case with every parameter fixed, solved 3 without fixed 3 leaves no bits, so the
    // values of 5.0 do not count.
    struct Case {
        const char* what;
        KT_ParameterGroupInfo info;
        int fails;
        int stored;
    } cases[] = {
        {"a rotation of one second", Group(1, 0, 0, {1.0}), 0, 1},
        {"only a scale of exactly 1", Group(8, 0, 0, {0, 0, 0, 1.0}), 0, 0},
        {"only a scale of 0", Group(16, 0, 0, {0, 0, 0, 0, 0.0}), 0, 0},
        {"a rotation of 0 with a bit in the third set", Group(1, 0, 4, {0.0}), 0, 1},
        {"every solved parameter held fixed", Group(3, 3, 0, {5.0, 5.0}), 0, 0},
        {"the engine fails", Group(1, 0, 0, {1.0}), 1, 0},
    };
    for (const Case& c : cases) {
        // Something stored before: a refused group clears it.
        gInfo = Group(1, 0, 0, {2.0});
        // The case before may have left the engine failing, and this first call has to succeed.
        gEngineFails = 0;
        // The fakes ignore the network number, so 7 is arbitrary.
        ASSERT_EQ(tNetworkTransformation::SetParameters(7), 1);
        gInfo = c.info;
        gEngineFails = c.fails;
        EXPECT_EQ(tNetworkTransformation::SetParameters(7), c.stored) << c.what;
        // A refusal leaves the table empty, not with the row stored a moment ago.
        EXPECT_EQ(StoredBlocks(), c.stored ? "208|592|39300000" : "") << c.what;
    }
    // The last case left it at 1, which would make the next SetParameters fail.
    gEngineFails = 0;

    KT_DatumDefinition definition{};
    KT_ParameterGroupInfo info{};
    gInfo = Group(1, 0, 0, {1.0});
    ASSERT_EQ(tNetworkTransformation::SetParameters(7), 1);
    // A row is stored, but it is handed out only for the datum transformation category.
    EXPECT_EQ(tNetworkTransformation::GetParameters(nagOther, definition, info), 0);
    ASSERT_EQ(tNetworkTransformation::GetParameters(nagDatumTransformation, definition, info), 1);
    EXPECT_EQ(std::memcmp(info.bytes, gInfo.bytes, sizeof info.bytes), 0);
    // The last byte of 592: 591 is 2 · 256 + 79, so the pattern holds 79 there. A definition cut
    // short would not.
    EXPECT_EQ(definition.bytes[591], static_cast<unsigned char>(591 & 0xFF));
    EXPECT_EQ(tNetworkTransformation::TransformationParameters().IsValid(), 1);
    // The project's system answers the same, whatever system it is.
    const tTolvarWorldTransformer* system = KodrinClient::InternalClient()->TheProjection();
    // Fetched once and used again after the parameters are cleared, so it also shows that the
    // system does not hold on to old values.
    ASSERT_NE(system, nullptr);
    const tTransformationParameters through = system->TransformationParameters();
    EXPECT_EQ(through.IsValid(), 1);
    EXPECT_EQ(std::memcmp(through.Values, tNetworkTransformation::TransformationParameters().Values, sizeof through.Values), 0);

    // A coordinate system change clears them, unless the flag asks to keep them.
    bool keep = true;
    // The event carries the address of the flag, so changing keep below changes what the same
    // event says.
    tSystemEvent event{4, &keep};
    ProjectionWatcher(nullptr, &event);
    EXPECT_EQ(StoredBlocks(), "208|592|39300000");
    keep = false;
    ProjectionWatcher(nullptr, &event);
    EXPECT_EQ(StoredBlocks(), "");
    EXPECT_EQ(tNetworkTransformation::TransformationParameters().IsValid(), 0);
    EXPECT_EQ(system->TransformationParameters().IsValid(), 0);
}

// The rows are written directly to the table, past SetParameters, which would not produce them.
// Each case spoils the sizes or the check value, and the reader must refuse the row as a whole.
TEST_F(NetworkAdjustment, AStoredRowWithWrongBlocksIsRefused)
{
    struct Case {
        const char* what;
        unsigned infoSize, definitionSize;
        std::int32_t check;
    } cases[] = {
        {"short group info", 100, 592, 12345},
        {"long datum definition", 208, 600, 12345},
        {"empty blocks", 0, 0, 12345},
        {"wrong check value", 208, 592, 54321},
    };
    for (const Case& c : cases) {
        // Leaves no row of the case before, so the reader can only meet the one written next.
        tNetworkTransformation::ClearParameters(0);
        {
            // The inner block ends the recordset before GetParameters reads the table.
            tNetworkAdjustmentParamsRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            rs.AddNew(1);
            // The fillers are not zero, so even a partial copy into the zeroed output would be
            // seen in its first byte.
            std::vector<unsigned char> info(c.infoSize, 0xAB), definition(c.definitionSize, 0xCD);
            rs.RowData().ParameterBlock1.Append(info.data(), c.infoSize);
            rs.RowData().ParameterBlock2.Append(definition.data(), c.definitionSize);
            rs.RowData().ParameterBlock3.Append(&c.check, 4);
            ASSERT_TRUE(SUCCEEDED(rs.Update())) << c.what;
        }
        KT_DatumDefinition definition{};
        KT_ParameterGroupInfo info{};
        EXPECT_EQ(tNetworkTransformation::GetParameters(nagDatumTransformation, definition, info), 0) << c.what;
        EXPECT_EQ(info.bytes[0], 0) << c.what;   // nothing copied
        EXPECT_EQ(tNetworkTransformation::TransformationParameters().IsValid(), 0) << c.what;
    }
}

// First the defaults of each category, then the values of a solved group put into a row.
TEST_F(NetworkAdjustment, GroupRowsTakeDefaultsAndSolvedValues)
{
    struct Case {
        int category;
        std::int32_t states[7];
    } cases[] = {{0, {2, 2, 2, 2, 0, 0, 0}}, {1, {0, 0, 2, 0, 0, 0, 0}}, {5, {0, 0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        tTransformationParameterGroupTbl row{};
        row.GroupType = c.category;
        // A leftover that no category uses; it has to be overwritten with 0.
        row.Parameter7State = 9;
        tNetworkTransformation::ParameterGroupDefaults(row);
        const std::int32_t got[7] = {row.Parameter1State, row.Parameter2State, row.Parameter3State, row.Parameter4State,
                                     row.Parameter5State, row.Parameter6State, row.Parameter7State};
        EXPECT_TRUE(std::equal(got, got + 7, c.states)) << c.category;
        // The neutral value of this parameter is 1, since it is a scale, while the others start
        // from 0. This holds for each category, also where its state is 0.
        EXPECT_EQ(row.Parameter4, 1.0);
        EXPECT_EQ(row.Parameter1, 0.0);
    }

    // The first scale held fixed: null; the others converted.
    tTransformationParameterGroupTbl row{};
    // 0x7F marks all seven parameters as solved and 8 holds the fourth fixed. Its value of 3.0
    // must therefore not appear in the row, while the sixth and seventh arrive as given.
    tNetworkTransformation::FillInParameterGroup(row, Group(0x7F, 8, 0, {0.0, 0.0, 0.0, 3.0, 2.0, 0.25, -0.5}));
    EXPECT_TRUE(IsNullDouble(row.Parameter4));
    EXPECT_FALSE(IsNullDouble(row.Parameter5));
    EXPECT_EQ(row.Parameter1, 0.0);
    EXPECT_EQ(row.Parameter6, 0.25);
    EXPECT_EQ(row.Parameter7, -0.5);
}

// Builds one example of each trace that an adjustment leaves, deletes the adjustment and compares
// counts and statuses before, after and once undone.
TEST_F(NetworkAdjustment, DeletingAnAdjustmentRemovesItsTracesInOneUndoAction)
{
    const long adjusted = tNetworkTransformation::AdjustmentSource();
    const long other = tSourceReference::NewSourceReference("keyed", stKeyedIn, 0);
    const long p = project.AddPoint("A", 1, 1, 3);
    // All three sources are the adjustment, so nothing of this row is worth keeping and it is
    // deleted.
    auto all = RecomputeTestProject::Grid(p, 1, 2, 3, 2);
    all.HorizSourceRefID = all.ElevationSourceRefID = all.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(adjusted);
    project.Add(all);
    // Only the horizontal position comes from the adjustment, so the row stays for the sake of its
    // keyed elevation and loses the rest.
    auto some = RecomputeTestProject::Grid(p, 4, 5, 6, 2);
    some.HorizSourceRefID = static_cast<std::int32_t>(adjusted);
    some.ElevationSourceRefID = static_cast<std::int32_t>(other);
    some.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(other);
    project.Add(some);
    // Position and ellipsoid height come from the adjustment and the elevation does not. In this
    // table that is not enough to keep the row.
    auto geo = RecomputeTestProject::Geodetic(p, 0.8, 0.16, 300, 2);
    geo.HorizSourceRefID = geo.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(adjusted);
    geo.ElevationSourceRefID = static_cast<std::int32_t>(other);
    geo.Elevation = 250;
    project.Add(geo);
    tNAStartCoord().Add(p, tLLH(0.8, 0.16, 300));
    {
        // The block closes the recordset before the deletion works on the same table.
        tPointAdjustmentInfoRS ellipse;
        ellipse.OpenTable(ado::adLockOptimistic);
        ellipse.AddNew(1);
        ellipse.RowData().PointID = static_cast<std::int32_t>(p);
        ellipse.RowData().SemiMajorAxis = 0.02;
        ellipse.UpdateAndMoveLast();
    }
    gInfo = Group(1, 0, 0, {1.0});
    ASSERT_EQ(tNetworkTransformation::SetParameters(7), 1);

    const std::string before = project.Sql(
        "SELECT (SELECT COUNT(*) FROM NECoordinate) || '/' || (SELECT COUNT(*) FROM LLCoordinate) || '/' || "
        "(SELECT COUNT(*) FROM LLStartCoordinate) || '/' || (SELECT COUNT(*) FROM [Point Adjustment Info]) || '/' || "
        "(SELECT COUNT(*) FROM [Network Adjustment Params]) || '/' || "
        "(SELECT NetworkFlowOut || FlowOut2 || FlowOut3 FROM Point WHERE Name = 'A')");
    // Two grid rows, then one geodetic row, start coordinate, ellipse and parameter row, and last
    // the statuses 1, 1 and 3 of the point run together.
    EXPECT_EQ(before, "2/1/1/1/1/113");

    // Added after the counts were taken, which do not include these two tables.
    project.Sql("INSERT INTO [Level Run] (FromPointID, ToPointID, fAdjustmentEnabled) VALUES (1, 2, 1)");
    project.Sql("INSERT INTO Azimuth (FromPointID, ToPointID, fAdjustmentEnabled) VALUES (1, 2, 1)");

    EXPECT_EQ(tNetworkTransformation::DeleteAdjustment(), 1);
    // The observations stay enabled for the next adjustment.
    EXPECT_EQ(project.Sql("SELECT (SELECT fAdjustmentEnabled FROM [Level Run]) || (SELECT fAdjustmentEnabled FROM Azimuth)"),
              "11");
    // The remaining row is the partly adjusted one: its northing is null and prints as nothing,
    // the horizontal source is 0, and the elevation of 6.0 keeps its keyed source.
    EXPECT_EQ(project.Sql("SELECT printf('%s|%s|%.1f|%s', Northing, HorizSourceRefID, Elevation, ElevationSourceRefID) "
                          "FROM NECoordinate"),
              "|0|6.0|" + std::to_string(other));
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM LLCoordinate"), "0");   // its elevation source does not count
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM LLStartCoordinate"), "0");
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Point Adjustment Info]"), "0");
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Network Adjustment Params]"), "0");
    // All three statuses are released, also on a point that still has a grid row.
    EXPECT_EQ(project.Sql("SELECT NetworkFlowOut || FlowOut2 || FlowOut3 FROM Point WHERE Name = 'A'"), "000");

    // One undo step puts back everything: coordinate rows, point statuses, the parameters, the
    // ellipse and the start coordinate.
    tUndoManager& undo = *KodrinServer::Server()->TheUndoManager();
    ASSERT_TRUE(undo.CanUndo());
    // Called once only. If the deletion had been recorded as several actions, part of the traces
    // would still be missing below.
    undo.Undo();
    EXPECT_EQ(project.Sql(
                  "SELECT (SELECT COUNT(*) FROM NECoordinate) || '/' || (SELECT COUNT(*) FROM LLCoordinate) || '/' || "
                  "(SELECT COUNT(*) FROM LLStartCoordinate) || '/' || (SELECT COUNT(*) FROM [Point Adjustment Info]) || "
                  "'/' || (SELECT COUNT(*) FROM [Network Adjustment Params]) || '/' || "
                  "(SELECT NetworkFlowOut || FlowOut2 || FlowOut3 FROM Point WHERE Name = 'A')"),
              before);
    EXPECT_EQ(StoredBlocks(), "208|592|39300000");
    // Counts alone would not show whether the values returned. The second row had lost its
    // northing and has 4.0 again.
    EXPECT_EQ(project.Sql("SELECT printf('%.1f', Northing) FROM NECoordinate ORDER BY NECoordinateID"), "1.0\n4.0");

    // Nothing adjusted: nothing changed, and no division by an empty total.
    project.Sql("DELETE FROM LLCoordinate");
    project.Sql("DELETE FROM NECoordinate");
    EXPECT_EQ(tNetworkTransformation::DeleteAdjustedCoordinates(adjusted), 0);
}

// Add always appends, even for a point that has a row already, and Extract answers with the first
// row of the point.
TEST_F(NetworkAdjustment, StartCoordinatesKeepOneRowPerAdd)
{
    tNAStartCoord start;
    tLLH out(1, 2, 3);
    EXPECT_EQ(start.TableIsEmpty(), 1);
    // A point without a row leaves the output as it was, which the next check relies on.
    EXPECT_EQ(start.Extract(5, out), 0);
    EXPECT_TRUE(out == tLLH(1, 2, 3));
    start.Add(5, tLLH(0.1, 0.2, 10));
    start.Add(5, tLLH(0.3, 0.4, 20));
    start.Add(6, tLLH(0.5, 0.6, 30));
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM LLStartCoordinate WHERE PointID = 5"), "2");
    ASSERT_EQ(start.Extract(5, out), 1);
    // 0.1 belongs to the first of the two rows, not the latest. The tolerance covers the way from
    // radians to degrees and back.
    EXPECT_NEAR(out.Latitude(), 0.1, 1e-12);   // stored in degrees
    EXPECT_NEAR(out.Height(), 10, 1e-12);
    ASSERT_EQ(start.Extract(6, out), 1);
    EXPECT_NEAR(out.Height(), 30, 1e-12);
    // Takes no point id and empties the table for both points.
    start.ClearTable();
    EXPECT_EQ(start.TableIsEmpty(), 1);
}

}  // namespace

// Three rows with ellipsoid heights, of which only one meets both conditions: it lies in the grid
// table and its height comes from the adjustment.
TEST_F(NetworkAdjustment, RemovingAdjustedHeightsTouchesOnlyTheAdjustmentsHeights)
{
    const long adjusted = tNetworkTransformation::AdjustmentSource();
    const long other = tSourceReference::NewSourceReference("keyed", stKeyedIn, 0);
    const long p = project.AddPoint("A");
    auto fromAdjustment = RecomputeTestProject::Grid(p, 1, 2, 3, 2);
    fromAdjustment.EllipsoidHeight = 45.5;
    // Position and elevation are keyed, so only the height is the adjustment's and the row itself
    // has to survive.
    fromAdjustment.HorizSourceRefID = fromAdjustment.ElevationSourceRefID = static_cast<std::int32_t>(other);
    fromAdjustment.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(adjusted);
    project.Add(fromAdjustment);
    // Same height of 45.5 but with a keyed source, so that source alone decides which height goes.
    // The northing of 7 tells the rows apart.
    auto keyed = fromAdjustment;
    keyed.Northing = 7;
    keyed.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(other);
    project.Add(keyed);
    auto geodetic = RecomputeTestProject::Geodetic(p, 0.8, 0.16, 300, 2);
    // The source matches here too; what protects this height is the table it is in.
    geodetic.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(adjusted);
    project.Add(geodetic);

    tNetworkTransformation::RemoveAdjustedHeights();

    // The adjustment's grid height goes (quality 4); its source, the horizontal part and the
    // elevation stay. The keyed row and the geodetic table are not touched.
    EXPECT_EQ(project.Sql("SELECT printf('%.1f|%.1f|%s|%d|%d|%d', Northing, Elevation, "
                          "CASE WHEN EllipsoidHeight IS NULL THEN 'null' ELSE printf('%.1f', EllipsoidHeight) END, EllipsoidHeightQuality, "
                          "EllipsoidHeightSourceRefID = " + std::to_string(adjusted) + ", HorizontalQuality) "
                          "FROM NECoordinate ORDER BY NECoordinateID"),
              "1.0|3.0|null|4|1|2\n7.0|3.0|45.5|2|0|2");
    EXPECT_EQ(project.Sql("SELECT printf('%.1f|%d', EllipsoidHeight, EllipsoidHeightQuality) FROM LLCoordinate"),
              "300.0|2");
}

// With the adjustment engine itself: vectors turned by 1, -1.5 and 2 arc seconds and scaled by
// 5 ppm give the group back; the row stored for it holds the engine's bytes as sqlite3 reads them,
// and the group filled in from the stored row carries the rotations in radians and the scale.
TEST(NetworkTransformationStore, TheEnginesGroupGoesThroughTheProjectUnchanged)
{
    // A plain project and not the fixture, since that would install the fakes.
    RecomputeTestProject project;
    const double rotation[3] = {1.0, -1.5, 2.0}, scale = 1.000005;
    const int h = keltor_testing::OpenFollowedNetwork(rotation, scale);
    ASSERT_NE(h, 0);
    // 0x0f is the four lowest bits, matching the three rotations and the scale that are compared
    // at the end. The list gives both scales 1 and the rest 0, their neutral values.
    ASSERT_EQ(keltor_testing::SetGroupControls(h, 1, 0x0f, 0, {0, 0, 0, 1, 1, 0, 0}), 0);
    // Has to come before any result is asked for.
    ASSERT_EQ(KT_AdjustNetwork(h), 0);
    tKeltorCalls engine;
    // The stored calls take the network as an unsigned long and the engine takes an int, so small
    // lambdas convert between them.
    engine.GetDatumDefinition = [](unsigned long n, KT_DatumDefinition* d) { return KT_GetDatumDefinition(static_cast<int>(n), d); };
    engine.GetParameterGroupInfo = [](unsigned long n, int g, KT_ParameterGroupInfo* i) {
        return KT_GetParameterGroupInfo(static_cast<int>(n), g, i);
    };
    const tKeltorCalls previous = tNetworkTransformation::SetKeltorCalls(engine);
    ASSERT_EQ(tNetworkTransformation::SetParameters(static_cast<unsigned long>(h)), 1);
    // The engine's calls are needed for SetParameters only; everything read from the project later
    // must do without them.
    tNetworkTransformation::SetKeltorCalls(previous);

    KT_ParameterGroupInfo info{};
    KT_DatumDefinition definition{};
    // Nonzero is success for this call and 0 is success for the next one.
    ASSERT_NE(KT_GetParameterGroupInfo(h, 1, &info), 0);
    ASSERT_EQ(KT_GetDatumDefinition(h, &definition), 0);
    // Both blocks have been copied out by now. Closing the network here shows that what follows is
    // served from the project alone.
    KT_CloseNetwork(h, 0);
    // Two digits for each byte, high half first and in capitals, because the result is compared
    // with the text that SQLite's hex() gives.
    const auto hex = [](const unsigned char* bytes, std::size_t size) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (std::size_t i = 0; i < size; ++i) {
            out += digits[bytes[i] >> 4];
            out += digits[bytes[i] & 15];
        }
        return out;
    };
    // Compares the full contents of the blocks, where the fixture's tests look mostly at their
    // lengths.
    EXPECT_EQ(project.Sql("SELECT hex(ParameterBlock1) || '|' || hex(ParameterBlock2) || '|' || hex(ParameterBlock3) "
                          "FROM [Network Adjustment Params]"),
              hex(info.bytes, sizeof info.bytes) + "|" + hex(definition.bytes, sizeof definition.bytes) + "|39300000");

    KT_DatumDefinition storedDefinition{};
    KT_ParameterGroupInfo stored{};
    ASSERT_EQ(tNetworkTransformation::GetParameters(nagDatumTransformation, storedDefinition, stored), 1);
    tTransformationParameterGroupTbl row{};
    row.GroupType = nagDatumTransformation;
    tNetworkTransformation::FillInParameterGroup(row, stored);
    // About 4.848e-6 rad. The engine gives rotations in arc seconds and FillInParameterGroup turns
    // them into radians, so the first one, 1.0, becomes this very number.
    const double arcSecond = M_PI / 180.0 / 3600.0;
    EXPECT_NEAR(row.Parameter1, rotation[0] * arcSecond, 1e-4 * arcSecond);
    EXPECT_NEAR(row.Parameter2, rotation[1] * arcSecond, 1e-4 * arcSecond);
    EXPECT_NEAR(row.Parameter3, rotation[2] * arcSecond, 1e-4 * arcSecond);
    // Passed on without conversion. The tolerance is 0.001 ppm, small against the 5 ppm that was
    // put in.
    EXPECT_NEAR(row.Parameter4, scale, 1e-9);
    const tTransformationParameters through = tNetworkTransformation::TransformationParameters();
    EXPECT_EQ(through.IsValid(), 1);
    // Index 3 is the fourth parameter, the same scale reached by the other way of reading the
    // stored row.
    EXPECT_NEAR(through.Values[3], scale, 1e-9);
}
