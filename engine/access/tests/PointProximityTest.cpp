#include "AccessTestProject.h"
#include "engine/access/tPointProximity.h"
#include "engine/db/TolvarADO.h"
#include "engine/units/UnitTypes.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

class PointProximity : public ::testing::Test {
protected:
    void Point(int id, const char* name, const char* n, const char* e, const char* z)
    {
        project_.Connection()->Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES (" +
                                       std::to_string(id) + ", '" + name + "', " + n + ", " + e + ", " + z + ")");
    }
    Strings Ids() { return project_.Column("SELECT Handle FROM TempID ORDER BY Handle"); }
    Strings Pairs() { return project_.Column("SELECT FirstID || '-' || SecondID FROM TempPairID ORDER BY 1"); }
    AccessTestProject project_;
};

TEST_F(PointProximity, PassesFillTheirScratchTables)
{
    Point(1, "A", "100", "200", "10");
    Point(2, "B", "100.0004", "200", "10.0001");   // 0.0004 from A, elevation 0.0001 apart
    Point(3, "C", "500", "300", "NULL");            // at D's position, no elevation
    Point(4, "D", "500", "300", "7");
    Point(5, "a", "900", "900.0001", "1");          // "A" and "a" are different names
    Point(6, "A", "900", "900", "1");
    Point(7, "H", "NULL", "NULL", "5");             // only an elevation
    Point(8, "A", "100.0003", "200.0001", "10");    // named A too, close to A

    tPointProximity::PrepareQueryTables("Report(Point)_Point comparison", 0, nullptr);
    EXPECT_EQ(Pairs(), (Strings{"1-2", "1-8", "2-1", "2-8", "5-6", "6-5", "8-1", "8-2"}));

    _variant_t one[] = {_variant_t(1.0)};
    tPointProximity::PrepareQueryTables("Report(Point)_Point comparison", 1, one);   // one parameter: ignored
    EXPECT_EQ(Pairs().size(), 8u);

    tPointProximity::PrepareQueryTables("App_PointsWithDuplicateCoordinates", 0, nullptr);
    EXPECT_EQ(Ids(), (Strings{"1", "2", "3", "4", "5", "6", "8"}));

    tPointProximity::PrepareQueryTables("Select_Points with different names within distance", 0, nullptr);
    // 1 and 8 are both A, but B is near each; C and D share a position under different names.
    EXPECT_EQ(Ids(), (Strings{"1", "2", "3", "4", "5", "6", "8"}));

    _variant_t tight[] = {_variant_t("0.00035")};   // a text parameter is converted
    tPointProximity::PrepareQueryTables("Select_Points with different names within distance", 1, tight);
    EXPECT_EQ(Ids(), (Strings{"2", "3", "4", "5", "6", "8"}));

    // Another name leaves the tables as they are; a parameter that is no number raises.
    tPointProximity::PrepareQueryTables("select_points with different names within distance", 0, nullptr);
    EXPECT_EQ(Ids().size(), 6u);
    _variant_t bad[] = {_variant_t("far"), _variant_t(1.0)};
    EXPECT_THROW(tPointProximity::PrepareQueryTables("Report(Point)_Point comparison", 2, bad), _com_error);
    EXPECT_EQ(Pairs(), Strings{});
}

TEST_F(PointProximity, DuplicateCoordinatesQueryListsWhatThePassFound)
{
    Point(1, "A", "100", "200", "10");
    Point(2, "B", "100.0004", "200", "NULL");   // at A's position, no elevation
    Point(3, "C", "100", "200", "11");          // at A's position, a metre higher
    Point(4, "D", "500", "300", "7");
    auto open = [this] {
        tPointProximity::PrepareQueryTables("App_PointsWithDuplicateCoordinates", 0, nullptr);
        ado::CommandPtr command = ado::Command::Create();
        command->PutActiveConnection(project_.Connection());
        command->PutCommandText("App_PointsWithDuplicateCoordinates");
        command->PutCommandType(ado::adCmdStoredProc);
        command->RefreshParameters();
        EXPECT_EQ(command->GetParameters().Count(), 0);
        Strings ids;
        for (ado::RecordsetPtr rs = command->Execute(); !rs->EndOfFile(); rs->MoveNext())
            ids.push_back(std::to_string(static_cast<long>(rs->GetField("PointID").Value())));
        return ids;
    };
    // B duplicates both; A and C share a position but not an elevation. Rows come by position.
    EXPECT_EQ(open(), (Strings{"1", "3", "2"}));
    // The query reads the points the pass found just before it, not what an earlier pass left.
    project_.Connection()->Execute("UPDATE Point SET Northing = 900 WHERE PointID = 2");
    EXPECT_EQ(open(), Strings{});
}

TEST_F(PointProximity, NoPointsLeaveEmptyTables)
{
    project_.Connection()->Execute("INSERT INTO TempID (Handle) VALUES (5)");
    tPointProximity::PrepareQueryTables("App_PointsWithDuplicateCoordinates", 0, nullptr);
    EXPECT_EQ(Ids(), Strings{});
}

// A project that keeps its coordinates and heights in US survey feet: the separations are metres,
// the stored values are read back to metres before they are compared.
TEST_F(PointProximity, PointsStoredInFeetAreComparedInMetres)
{
    tDBSettings* db = tDBSettings::Instance();
    const int coordinates = db->coordinateUnits, heights = db->heightUnits;
    db->coordinateUnits = luUSSurveyFeet;
    db->heightUnits = luUSSurveyFeet;
    const double foot = 1200.0 / 3937.0;
    auto feet = [&](double metres) { return std::to_string(metres / foot); };
    Point(1, "A", feet(100).c_str(), feet(200).c_str(), feet(10).c_str());
    Point(2, "B", feet(100.0004).c_str(), feet(200).c_str(), feet(10).c_str());   // 0.4 mm from A (1.3 mm in feet)
    Point(3, "C", feet(100).c_str(), feet(201).c_str(), feet(10).c_str());        // a metre from A (3.3 in feet)
    Point(4, "D", feet(500).c_str(), feet(300).c_str(), "NULL");

    tPointProximity::PrepareQueryTables("App_PointsWithDuplicateCoordinates", 0, nullptr);
    EXPECT_EQ(Ids(), (Strings{"1", "2"}));
    _variant_t two[] = {_variant_t(2.0)};
    tPointProximity::PrepareQueryTables("Select_Points with different names within distance", 1, two);
    EXPECT_EQ(Ids(), (Strings{"1", "2", "3"})) << "C lies within 2 m of A, not within 2 ft";
    db->coordinateUnits = coordinates;
    db->heightUnits = heights;
}

}   // namespace
