#include "AccessTestProject.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tProjCfg.h"
#include "platform/ado/Ado.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One import through an import writer: a point with a local coordinate, or a two-point
// observation.
struct ImportRow {
    enum Kind { Coordinate, LevelRun, ReducedObservation } kind;
    const char* name;
    double north, east, elevation;
    const char* to = "";
    double value = 0;
};

class ImportCases : public ::testing::Test {
protected:
    void SetMergeAlways(long value)
    {
        tString folder(project_->Folder());
        ASSERT_EQ(tProjCfg::Put("Import", "Merge Always", value, &folder), 1);
    }

    // Runs the rows through one writer; answers what its selection set collected as
    // "<table type>:<point name or record id>".
    std::vector<std::string> Import(const std::vector<ImportRow>& rows)
    {
        tSelectionSet collected;
        {
            tImportWriter writer(1, &collected);
            for (const ImportRow& r : rows) {
                tZorPointTbl point;
                writer.Initialise(point);
                std::strcpy(point.Name, r.name);
                if (r.kind == ImportRow::Coordinate) {
                    tNECoordinateTbl c;
                    writer.Initialise(c);
                    c.Northing = r.north;
                    c.Easting = r.east;
                    c.Elevation = r.elevation;
                    EXPECT_EQ(writer.FindOrCreate(c, point), 1) << r.name;
                    continue;
                }
                tZorPointTbl to;
                writer.Initialise(to);
                std::strcpy(to.Name, r.to);
                if (r.kind == ImportRow::LevelRun) {
                    tLevelRunTbl run;
                    writer.Initialise(run);
                    run.DeltaElevation = r.value;
                    EXPECT_EQ(writer.FindOrCreate(run, point, to), 1);
                } else {
                    tReducedObservationTbl obs;
                    writer.Initialise(obs);
                    obs.Azimuth = r.value;
                    obs.ReducedDistance1 = 25.0;
                    EXPECT_EQ(writer.FindOrCreate(obs, point, to), 1);
                }
            }
            writer.Finish();
        }
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < collected.Count(); ++i) {
            tRecordHandle h = collected[i];
            std::string what = std::to_string(static_cast<int>(h.TableType())) + ":";
            if (h.TableType() == ttPoint)
                what += project_->Column("SELECT Name FROM Point WHERE PointID = " + std::to_string(h.recordID))[0];
            else
                what += std::to_string(h.recordID);
            out.push_back(what);
        }
        return out;
    }

    // "<name>/<class>/<coordinate rows>" for every point, in id order.
    std::vector<std::string> Points()
    {
        return project_->Column("SELECT Name || '/' || PointClass || '/' || "
                               "(SELECT COUNT(*) FROM NECoordinate c WHERE c.PointID = p.PointID) "
                               "FROM Point p ORDER BY PointID");
    }

    std::unique_ptr<AccessTestProject> project_ = std::make_unique<AccessTestProject>();
};

using Strings = std::vector<std::string>;

TEST_F(ImportCases, PointsAndCoordinatesFollowTheDuplicateRules)
{
    const ImportRow seed{ImportRow::Coordinate, "P1", 1000.0, 2000.0, 10.0};
    struct Case {
        const char* what;
        long mergeAlways;
        ImportRow row;
        Strings points;      // after the import
        Strings collected;   // the import writer's selection set
    } cases[] = {
        {"new point: one compact point, no coordinate row", 1,
         {ImportRow::Coordinate, "P2", 1100.0, 2100.0, 11.0}, {"P1/1/0", "P2/1/0"}, {"27:P2"}},
        {"same name in other case, same coordinate: nothing new", 1,
         {ImportRow::Coordinate, "p1", 1000.0, 2000.0, 10.0}, {"P1/1/0"}, {}},
        {"duplicate within tolerance: nothing new", 1,
         {ImportRow::Coordinate, "P1", 1000.0000005, 1999.9999995, 10.0000004}, {"P1/1/0"}, {}},
        {"duplicate within tolerance without Merge Always: still found", 0,
         {ImportRow::Coordinate, "p1", 1000.0000005, 2000.0, 10.0}, {"P1/1/0"}, {}},
        // The point merger keeps one grid row, the newer coordinate; the older goes to the report.
        {"new coordinate of an existing point with Merge Always: merged, point made full", 1,
         {ImportRow::Coordinate, "p1", 1000.5, 2000.0, 10.0}, {"P1/3/1"}, {}},
        {"just outside the tolerance is a new coordinate", 1,
         {ImportRow::Coordinate, "P1", 1000.000002, 2000.0, 10.0}, {"P1/3/1"}, {}},
        {"new coordinate without Merge Always: a second point of that name", 0,
         {ImportRow::Coordinate, "P1", 1000.5, 2000.0, 10.0}, {"P1/1/0", "P1/1/0"}, {"27:P1"}},
    };
    for (const Case& c : cases) {
        project_.reset();
        project_ = std::make_unique<AccessTestProject>();
        SetMergeAlways(1);
        Import({seed});
        SetMergeAlways(c.mergeAlways);
        EXPECT_EQ(Import({c.row}), c.collected) << c.what;
        EXPECT_EQ(Points(), c.points) << c.what;
    }
}

TEST_F(ImportCases, ObservationFamiliesFindTheirEndsByNameAndCollectWhatTheyCreate)
{
    SetMergeAlways(1);
    Import({{ImportRow::Coordinate, "P1", 1000.0, 2000.0, 10.0}});
    // A level run to a new point creates the point (full, no coordinate) and the run; the same run
    // again, in the same import or with the names in other case in the next, is found.
    EXPECT_EQ(Import({{ImportRow::LevelRun, "P1", 0, 0, 0, "P3", 1.25},
                      {ImportRow::LevelRun, "p1", 0, 0, 0, "P3", 1.25}}),
              (Strings{"27:P3", "24:1"}));
    EXPECT_EQ(Import({{ImportRow::LevelRun, "p1", 0, 0, 0, "p3", 1.2500004}}), Strings{});
    // A different measurement is a new row; the run back from P3 to P1 is another.
    EXPECT_EQ(Import({{ImportRow::LevelRun, "P1", 0, 0, 0, "P3", 1.26}, {ImportRow::LevelRun, "P3", 0, 0, 0, "P1", -1.25}}),
              (Strings{"24:2", "24:3"}));
    EXPECT_EQ(Points(), (Strings{"P1/1/0", "P3/3/0"}));
    EXPECT_EQ(project_->Column("SELECT FromPointID || '>' || ToPointID FROM [Level Run] ORDER BY LevelRunID"),
              (Strings{"1>2", "1>2", "2>1"}));

    // Reduced observations: a from point that does not exist yields no candidate, so the row is
    // created with its from point.
    EXPECT_EQ(Import({{ImportRow::ReducedObservation, "Q9", 0, 0, 0, "P1", 0.5},
                      {ImportRow::ReducedObservation, "Q9", 0, 0, 0, "P1", 0.5 + 2 * M_PI}}),
              (Strings{"27:Q9", "54:1"}));
    EXPECT_EQ(project_->Count("Reduced Observation"), 1);
}

TEST_F(ImportCases, NamesWrittenInsideTheImportAreFoundHoweverTheyWereWritten)
{
    // Enough new names that the writer stops searching the table for each of them; then points
    // written by other means than the writer during its import, each met again by name.
    SetMergeAlways(1);
    tSelectionSet collected;
    tImportWriter writer(1, &collected);
    const auto write = [&](const std::string& name, double north) {
        tZorPointTbl point;
        writer.Initialise(point);
        std::strcpy(point.Name, name.c_str());
        tNECoordinateTbl c;
        writer.Initialise(c);
        c.Northing = north;
        c.Easting = 2000.0;
        c.Elevation = 10.0;
        EXPECT_EQ(writer.FindOrCreate(c, point), 1) << name;
    };
    for (int i = 0; i < 3000; ++i) write("N" + std::to_string(i), 1000.0 + i);
    // A point of the import met again in other case at the same position: found, nothing new.
    write("n1500", 2500.0);
    // Names beyond ASCII while the names are kept: one in the code page (stored converted), met
    // again in UTF-8 with its ASCII letters in the other case.
    write("Z\xFC", 70.0);
    write("z\xC3\xBC", 71.0);
    write("\xC3\x84x", 72.0);
    write("\xC3\x84X", 73.0);
    project_->Connection()->Execute("INSERT INTO Point (Name, PointClass) VALUES ('ByStatement', 3)");
    write("BYSTATEMENT", 50.0);
    for (int i = 0; i < 3000; ++i) write("M" + std::to_string(i), 1000.0 + i);
    {
        auto rs = ado::Recordset::Create();
        rs->Open("Point", project_->Connection(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
        rs->AddNew();
        rs->GetField("Name").PutValue(_variant_t("ByRecordSet"));
        rs->GetField("PointClass").PutValue(_variant_t(3L));
        rs->Update();
    }
    write("byrecordset", 60.0);
    write("n2999", 4000.0);
    writer.Finish();
    EXPECT_EQ(project_->Count("Point"), 6004);
    EXPECT_EQ(project_->Column("SELECT COUNT(*) FROM Point WHERE Name IN ('Z\xC3\xBC', '\xC3\x84x')"), Strings{"2"});
    EXPECT_EQ(project_->Column("SELECT COUNT(*) FROM Point WHERE Name IN ('ByStatement', 'ByRecordSet', 'N2999')"),
              Strings{"3"});
    EXPECT_EQ(project_->Count("NECoordinate"), 5);
}

}   // namespace
