#include "AccessTestProject.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSelectionSet.h"

#include <gtest/gtest.h>

#include <cstring>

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
