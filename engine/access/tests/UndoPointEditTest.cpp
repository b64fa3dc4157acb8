// Undoing a point row written through the record deleter inside an undo action, as the
// coordinate transformation writes its moved points: the row comes back as it was stored.
#include "ServerAccessProject.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/settings/tUndoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Strings = std::vector<std::string>;

class UndoPointEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        tSSRecordWriter writer(nullptr);
        tZorPointTbl p;
        writer.Initialise(p);
        std::strcpy(p.Name, "P1");
        tNECoordinateTbl c;
        writer.Initialise(c);
        c.Northing = 1000;
        c.Easting = 2000;
        writer.FindOrCreate(c, p);
        id_ = writer.fPointID;
        ASSERT_GT(id_, 0);
    }
    // The stored values, and the texts quoted: an empty text and a null differ.
    Strings Stored()
    {
        return project_.Column("SELECT printf('%.9f|%.9f|%s|%s|%s', Latitude, Longitude, typeof(Name), "
                               "quote(Description), quote(FeatureCode)) FROM Point WHERE PointID = " +
                               std::to_string(id_));
    }

    ServerAccessProject project_;
    tUndoManager& undo_ = project_.Undo();
    long id_ = 0;
};

TEST_F(UndoPointEdit, AnUndoneEditPutsBackTheStoredAnglesAndTexts)
{
    // Latitude and longitude are kept in degrees; texts as the tools write them: empty, a null,
    // and a value.
    struct Case {
        const char* description;
        const char* featureCode;
    } cases[] = {{"''", "''"}, {"NULL", "NULL"}, {"'kerb'", "''"}, {"NULL", "''"}};
    for (const Case& k : cases) {
        project_.Connection()->Execute("UPDATE Point SET Latitude = 45.5, Longitude = -122.25, Description = " +
                                       std::string(k.description) + ", FeatureCode = " + k.featureCode +
                                       " WHERE PointID = " + std::to_string(id_));
        ASSERT_EQ(Stored(), Strings{std::string("45.500000000|-122.250000000|text|") + k.description + "|" +
                                    k.featureCode});
        const Strings before = Stored();
        {
            tUndoAction action(undo_, "move");
            tRecordDeleter deleter;
            tZorPointTbl row{};
            deleter.ReadPoint(id_, row);
            ASSERT_EQ(row.PointID, id_);
            EXPECT_NEAR(row.Latitude, 45.5 * M_PI / 180, 1e-12);   // read in radians
            row.Latitude += 1e-6;
            row.Longitude -= 1e-6;
            row.Easting += 10;
            deleter.Update(row);
        }
        EXPECT_NE(Stored(), before) << k.description;
        ASSERT_TRUE(undo_.CanUndo());
        undo_.Undo();
        EXPECT_EQ(Stored(), before) << k.description;
    }
}

TEST_F(UndoPointEdit, AnUndoneEditPutsBackTheNullsOfWholeNumberColumns)
{
    // Whole-number and flag columns stored as nulls read 0 in a row; undone, each edit gives the
    // nulls back: a whole row written over them, only the changed columns written, and a null
    // column given a value.
    const std::string where = " WHERE PointID = " + std::to_string(id_);
    const auto stored = [&] {
        return project_.Column("SELECT quote(PointStyleID) || '|' || quote(LayerID) || '|' || quote(SourceReferenceID) "
                               "|| '|' || quote(NetworkFlowOut) || '|' || quote(fHorizontalFixed) || '|' || "
                               "quote(Easting) FROM Point" + where);
    };
    enum Edit { kWholeRow, kChangedColumns, kNullGivenValue };
    for (Edit edit : {kWholeRow, kChangedColumns, kNullGivenValue}) {
        project_.Connection()->Execute("UPDATE Point SET PointStyleID = NULL, LayerID = NULL, SourceReferenceID = NULL, "
                                       "NetworkFlowOut = NULL, fHorizontalFixed = NULL, Easting = 2000" + where);
        const Strings before = stored();
        ASSERT_EQ(before, Strings{"NULL|NULL|NULL|NULL|NULL|2000.0"});
        {
            tUndoAction action(undo_, "edit");
            tAccessTable points(ttPoint);
            tZorPointTbl read{};
            ASSERT_EQ(points.Read(id_, &read), 1);
            EXPECT_EQ(read.PointStyleID, 0);
            tZorPointTbl row = read;
            row.Easting += 10;
            if (edit == kNullGivenValue) row.LayerID = 7;
            ASSERT_EQ(edit == kWholeRow ? points.Update(&row) : points.UpdateFrom(&read, &row), 1);
        }
        EXPECT_NE(stored(), before) << edit;
        ASSERT_TRUE(undo_.CanUndo());
        undo_.Undo();
        EXPECT_EQ(stored(), before) << edit;
    }
}

}  // namespace
