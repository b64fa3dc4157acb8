#include "AccessTestProject.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSelectionSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(RecordWriter2, CoordinateEditsRecomputeThePointAndTellTheLastChange)
{
    AccessTestProject project;
    tRecordWriter2 writer;
    EXPECT_TRUE(writer.LastCoordinateModified() == tRecordHandle());

    tZorPointTbl point;
    writer.Initialise(point);
    std::strcpy(point.Name, "E1");
    ASSERT_EQ(writer.Create(point), 1);
    long pointID = writer.fPointID;

    // A coordinate whose row does not exist is merged into its point.
    tNECoordinateTbl c;
    writer.Initialise(c);
    c.PointID = static_cast<std::int32_t>(pointID);
    c.Northing = 10;
    c.Easting = 20;
    c.Elevation = 3;
    c.HorizontalQuality = c.ElevationQuality = 2;
    ASSERT_EQ(writer.Update(c), 1);
    tRecordHandle created = writer.LastCoordinateModified();
    EXPECT_EQ(created.TableType(), ttNECoordinate);
    tZorPointTbl stored{};
    ASSERT_EQ(writer.GetPoint(pointID, stored), 1);
    EXPECT_EQ(stored.Northing, 10);
    EXPECT_EQ(stored.Elevation, 3);

    // Rewriting the row recomputes the point from it.
    c.NECoordinateID = created.recordID;
    c.Northing = 11;
    ASSERT_EQ(writer.Update(c), 1);
    EXPECT_TRUE(writer.LastCoordinateModified() == created);
    writer.GetPoint(pointID, stored);
    EXPECT_EQ(stored.Northing, 11);

    // Worked out again with nothing changed, the point row is still written: its change is told.
    project.events.clear();
    EXPECT_EQ(writer.UpdatePoint(pointID), 1);
    int edited = 0;
    for (const auto& e : project.events)
        if (e.kind == 3 && e.record == pointID) ++edited;
    EXPECT_EQ(edited, 1);
    writer.GetPoint(pointID, stored);
    EXPECT_EQ(stored.Northing, 11);

    writer.Delete(c);
    EXPECT_EQ(project.Count("NECoordinate"), 0);
    EXPECT_TRUE(writer.LastCoordinateModified() == created);

    c.PointID = 999;
    c.NECoordinateID = 0;
    EXPECT_EQ(writer.Update(c), 0);
    EXPECT_EQ(writer.GetPoint(999, stored), 0);
    EXPECT_EQ(writer.UpdatePoint(999), 0);
}

TEST(SSRecordWriter, CollectsEveryRowMovingKnownHandlesLast)
{
    AccessTestProject project;
    tSelectionSet set;
    set.Append(ttPoint, 77);
    {
        tSSRecordWriter writer(&set);
        tZorPointTbl point;
        writer.Initialise(point);
        std::strcpy(point.Name, "S1");
        tNECoordinateTbl c;
        writer.Initialise(c);
        c.Northing = 1;
        c.Easting = 2;
        c.EllipsoidHeight = 30;   // not a simple coordinate: written as a row of its own
        ASSERT_EQ(writer.FindOrCreate(c, point), 1);
    }
    ASSERT_EQ(set.Count(), 3u);
    EXPECT_EQ(set[0].recordID, 77);
    EXPECT_EQ(set[1].TableType(), ttPoint);
    EXPECT_EQ(set[2].TableType(), ttNECoordinate);
    EXPECT_EQ(project.Column("SELECT PointClass FROM Point"), std::vector<std::string>{"3"});
}

}   // namespace

TEST(RecordWriter, KnowsEveryPointItCreatedByNameInAnyCase)
{
    AccessTestProject project;
    tRecordWriter writer(1);
    // Enough names for the writer's table of names to grow several times; names that are
    // prefixes of one another ("P1", "P10", "P100") and names longer than a short string.
    constexpr int kPoints = 3000;
    std::vector<long> ids;
    for (int i = 1; i <= kPoints; ++i) {
        tZorPointTbl point;
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, i % 7 ? "P%d" : "Point of the long name number %d", i);
        ASSERT_EQ(writer.Create(point), 1);
        ids.push_back(writer.fPointID);
    }
    EXPECT_EQ(project.Count("Point"), kPoints);
    char name[64];
    for (int i = 1; i <= kPoints; ++i) {
        std::snprintf(name, sizeof name, i % 7 ? "p%d" : "POINT OF THE LONG NAME NUMBER %d", i);
        ASSERT_EQ(writer.PointIDForName(name), ids[i - 1]) << name;
    }
    EXPECT_EQ(writer.PointIDForName("P0"), 0);
    EXPECT_EQ(writer.PointIDForName("P3001"), 0);
    EXPECT_EQ(writer.PointIDForName("P"), 0);
    EXPECT_EQ(writer.PointIDForName("Point of the long name number 7x"), 0);
    EXPECT_EQ(writer.PointIDForName(""), 0);

    // A writer that does not track names knows none.
    tRecordWriter untracked(0);
    EXPECT_EQ(untracked.PointIDForName("P1"), 0);
}

TEST(RecordWriter, KeepsNamesLookedUpBeforeTheyWereCreatedWhateverCameBetween)
{
    AccessTestProject project;
    tRecordWriter writer(1);
    // Each pair of names is looked up while neither is known and created in the order of the
    // look-ups, so the one looked up last was looked up before another name went in (and at times
    // before the table grew); every third pair it is looked up again just before. The table of names grows several times on the way.
    constexpr int kPairs = 1500;
    std::map<std::string, long> ids;
    const auto create = [&](const std::string& name) {
        tZorPointTbl point;
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, "%s", name.c_str());
        ASSERT_EQ(writer.Create(point), 1);
        ids[name] = writer.fPointID;
    };
    for (int i = 0; i < kPairs; ++i) {
        const std::string a = "A" + std::to_string(i), b = "B" + std::to_string(i);
        ASSERT_EQ(writer.PointIDForName(b.c_str()), 0) << b;
        ASSERT_EQ(writer.PointIDForName(a.c_str()), 0) << a;
        create(b);
        if (i % 3 == 0) ASSERT_EQ(writer.PointIDForName(a.c_str()), 0) << a;
        create(a);
    }
    std::set<long> distinct;
    for (const auto& [name, id] : ids) {
        ASSERT_EQ(writer.PointIDForName(name.c_str()), id) << name;
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(2 * kPairs));
    EXPECT_EQ(writer.PointIDForName("A1500"), 0);
}
