/*
 * Checks how a packet utility turns a record into text: a short code such as GK5, a readable
 * summary, and a summary shaped by a project's own template. The fixture fills a fresh project
 * with a few rows per table, and the tests then ask for text by table type and record id. A
 * coordinate's summary depends on the source references its row holds, while a level run's is
 * built from the summaries of its two points. The substitution callback and the display settings
 * outlive a single utility object, so the tests that change them finish by setting a null callback
 * or an empty null text.
 */
#include "AccessTestProject.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSourceReference.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class RecordSummaries : public ::testing::Test {
protected:
    // The ids written out here run from 1 to 11 without repeating across tables, so a lookup that
    // went to the wrong table would find no row instead of passing by chance.
    void SetUp() override
    {
        auto run = [&](const std::string& sql) { project_.Connection()->Execute(sql); };
        run("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
        run("INSERT INTO Point (PointID, Name) VALUES (2, 'B')");
        run("INSERT INTO Point (PointID, Name) VALUES (3, '')");
        run("INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID) VALUES (4, 1, 2)");
        // The source ids are assigned by the call, not chosen here, so both must be held before
        // the coordinate rows below can be built from them.
        gps_ = tSourceReference::NewSourceReference("GPS job", stDCFile, 0);
        keyed_ = tSourceReference::NewSourceReference("Keyed in", stKeyedIn, 0);
        run("INSERT INTO NECoordinate (NECoordinateID, PointID, HorizSourceRefID, ElevationSourceRefID, "
            "EllipsoidHeightSourceRefID) VALUES (5, 1, " + std::to_string(gps_) + ", " + std::to_string(gps_) + ", " +
            std::to_string(gps_) + ")");
        // Differs from coordinate 5 only in its elevation source, which is enough to turn "Grid
        // from GPS job" into "Grid from mixed sources".
        run("INSERT INTO NECoordinate (NECoordinateID, PointID, HorizSourceRefID, ElevationSourceRefID, "
            "EllipsoidHeightSourceRefID) VALUES (6, 1, " + std::to_string(gps_) + ", " + std::to_string(keyed_) + ", " +
            std::to_string(gps_) + ")");
        // No coordinate system: the elevation source does not count.
        run("INSERT INTO LLCoordinate (LLCoordinateID, PointID, [CSIB Reference], HorizSourceRefID, ElevationSourceRefID, "
            "EllipsoidHeightSourceRefID) VALUES (7, 1, 0, " + std::to_string(gps_) + ", " + std::to_string(keyed_) + ", " +
            std::to_string(gps_) + ")");
        // Same sources as coordinate 7, but with CSIB reference 3 the keyed elevation counts, so
        // the summary reads "mixed sources".
        run("INSERT INTO LLCoordinate (LLCoordinateID, PointID, [CSIB Reference], HorizSourceRefID, ElevationSourceRefID, "
            "EllipsoidHeightSourceRefID) VALUES (8, 1, 3, " + std::to_string(gps_) + ", " + std::to_string(keyed_) + ", " +
            std::to_string(gps_) + ")");
        run("INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, SetupType) VALUES (9, 1, 2)");
        run("INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, SetupType) VALUES (10, 2, 3)");
        run("INSERT INTO Layer (LayerID, Name) VALUES (11, 'Walls')");
    }
    tString Summary(tTableType type, long id) { return utility_.Summary(tRecordHandle(type, id), nullptr); }
    tString Code(tTableType type, long id) { return utility_.RecordHandleSummary(tRecordHandle(type, id)); }

    // Declared before the utility, so the project is constructed first and destroyed last.
    AccessTestProject project_;
    tPacketUtility utility_;
    long gps_ = 0, keyed_ = 0;
};

TEST_F(RecordSummaries, ShortCodesAndTheirWayBack)
{
    // Some codes depend on the row and not just the table: CSIB reference 0 gives W7 but 3 gives
    // LK8, and SetupType 2 gives I9 but 3 gives T10. LLCoordinate 99 has no row to decide by, so
    // its code is empty.
    struct Case {
        tTableType type;
        long id;
        const char* code;
    } cases[] = {{ttLevelRun, 4, "PS4"},           {ttNECoordinate, 5, "GK5"},     {ttLLCoordinate, 7, "W7"},
                 {ttLLCoordinate, 8, "LK8"},       {ttLLCoordinate, 99, ""},       {ttTerrestrialSetup, 9, "I9"},
                 {ttTerrestrialSetup, 10, "T10"},  {ttPoint, 1, "X1"}};
    for (const Case& c : cases) EXPECT_EQ(Code(c.type, c.id), tString(c.code)) << c.code;

    // Parsing ignores case, and the letters alone pick the table, so LK leads back to
    // ttLLCoordinate.
    EXPECT_TRUE(tPacketUtility::RecordHandleFromSummary("lk8") == tRecordHandle(ttLLCoordinate, 8));
    EXPECT_TRUE(tPacketUtility::RecordHandleFromSummary("PS4") == tRecordHandle(ttLevelRun, 4));
    EXPECT_TRUE(tPacketUtility::RecordHandleFromSummary("X1") == tRecordHandle());   // other tables do not parse back
    EXPECT_TRUE(tPacketUtility::RecordHandleFromSummary("nothing") == tRecordHandle());
}

TEST_F(RecordSummaries, SummariesNameThePointsAndSourcesInvolved)
{
    EXPECT_EQ(Summary(ttLevelRun, 4), tString("A ~ B"));
    EXPECT_EQ(Summary(ttNECoordinate, 5), tString("Grid from GPS job"));
    EXPECT_EQ(Summary(ttNECoordinate, 6), tString("Grid from mixed sources"));
    EXPECT_EQ(Summary(ttLLCoordinate, 7), tString("WGS from GPS job"));
    EXPECT_EQ(Summary(ttLLCoordinate, 8), tString("Local from mixed sources"));
    // No level run 40 exists, and the result is an empty string, not an error text.
    EXPECT_EQ(Summary(ttLevelRun, 40), tString());
    EXPECT_EQ(Summary(ttLayer, 11), tString("\"Walls\""));   // a text field, quoted

    // A point without a name: the display settings' null text, else the caption and the id.
    tDisplaySettings* settings = tDisplaySettings::Global();
    tString caption = project_.Context().TableCaption(project_.Context().PointTableID());
    if (settings) settings->NullString("?");
    // The expected text follows whether global settings exist, so the test holds with or without
    // them.
    EXPECT_EQ(Summary(ttPoint, 3), tString(settings ? "?" : (caption + " 3").GetString()));
    if (settings) {
        // An empty null text counts as none, which brings back the caption and id even though
        // settings exist.
        settings->NullString("");
        EXPECT_EQ(Summary(ttPoint, 3), caption + " 3");
    }
}

TEST_F(RecordSummaries, ProjectTemplatesGoThroughTheMacroInterpreter)
{
    // The table's entry in any case, its value quoted; a later entry of the same name is not read.
    std::ofstream(project_.Folder() + "/options.ini")
        << "[Other]\nPoint=no\n[Summary]\n; formats\npOINT = \"<name> of point\"\nPoint=later\n";
    // Stands in for the macro interpreter. It answers only the exact text <name> of point, so
    // quotes left on the value or an entry taken from another section would give an empty summary
    // and fail the checks below.
    tPacketUtility::SetSummarySubstitution([](const tString& macro, const tSurveyPacket* packet) {
        tString name;
        packet->GetField(1, name);
        return macro == tString("<name> of point") ? name + " of point" : tString();
    });
    // Comes after options.ini is written and before the first summary, so that no template held
    // from earlier is used.
    utility_.ClearSummaryTemplates();
    EXPECT_EQ(Summary(ttPoint, 1), tString("A of point"));
    // The Point template reaches the level run too, because each end is named by its point's
    // summary.
    EXPECT_EQ(Summary(ttLevelRun, 4), tString("A of point ~ B of point"));
    // The callback is set through a static function and would otherwise still be in place for
    // later tests. Without it point 1 is summarised by its plain name again, although the template
    // is still in the file.
    tPacketUtility::SetSummarySubstitution(nullptr);
    EXPECT_EQ(Summary(ttPoint, 1), tString("A"));
}

TEST(SummaryCodes, CodesMustFitTheirCaptions)
{
    // The code's leading letters must all occur among the caption's single letters: BL7 fits "B
    // L", but bx7 fails on its x. The UTF-8 row pairs a capital Ö with a small ö, so case folding
    // has to reach beyond ASCII. P-1 shows that a negative id is accepted, and an empty code never
    // fits.
    struct Case {
        const char* letters;
        const char* code;
        int fits;
    } cases[] = {
        {"Point Obs Pair B L", "BL7", 1},   {"Point Obs Pair B L", "bx7", 0}, {"Point Obs Pair B L", "Q7", 0},
        {"LLCoordinate \xC3\x96 K", "\xC3\xB6K1", 1}, {"Level Run P S I N T", "P-1", 1}, {"Vector S", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tPacketUtility::SummaryCodeFitsCaption(c.letters, c.code), c.fits) << c.code;

    AccessTestProject project;
    tPacketUtility utility;
    EXPECT_EQ(utility.VerifyRecordSummarys(), 1);
}

}   // namespace
