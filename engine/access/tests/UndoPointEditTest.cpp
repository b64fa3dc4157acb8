// Undoing a point row written through the record deleter inside an undo action, as the
// coordinate transformation writes its moved points: the row comes back as it was stored.
#include "ServerAccessProject.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// What a listener sees of each row as its change event is told: the stored easting (or "gone").
struct RowWatch {
    ServerAccessProject* project;
    std::vector<std::string> seen;   // kind|table|id|easting
    static void Hear(void* self, tCRUDEvent* event)
    {
        auto* w = static_cast<RowWatch*>(self);
        if (event->Kind() < eBeforeEdit) return;
        const tTableType type = tTableQuery::TableTypeFromViewID(event->Handle().TableID());
        const std::string id = std::to_string(event->Handle().recordID);
        const std::string sql = type == ttPoint ? "SELECT quote(Easting) FROM Point WHERE PointID = " + id
                                                : "SELECT quote(Easting) FROM NECoordinate WHERE NECoordinateID = " + id;
        const Strings value = w->project->Column(sql);
        w->seen.push_back(std::to_string(event->Kind()) + "|" + std::to_string(type) + "|" + id + "|" +
                          (value.empty() ? "gone" : value[0]));
    }
};

TEST_F(UndoPointEdit, RowsWrittenTogetherAreToldOneByOneAndUndoAsStored)
{
    // 150 points, more than two statements' worth, read together and written together: most move
    // (the same columns), every seventh also gets a layer where it held a null (other columns: a
    // statement of its own), one is written as it was read and one is given with no stored row
    // (written whole, as Update writes it: its layer is no null).
    // Each point gets a coordinate row. Every row is told: its before-edit event while the row is
    // still as stored, its after-edit and append events once written; Undo gives back every
    // column as stored, nulls included, and Redo the rows written.
    const ado::ConnectionPtr& c = project_.Connection();
    c->Execute("DELETE FROM Point");
    c->Execute("DELETE FROM NECoordinate");
    std::vector<long> ids;
    for (int i = 0; i < 150; ++i) {
        c->Execute("INSERT INTO Point (Name, Description, Northing, Easting, Elevation, HorizontalQuality, PointClass, "
                   "LayerID, PointStyleID) VALUES ('T" + std::to_string(i) + "', " + (i % 3 ? "'d'" : "NULL") + ", " +
                   std::to_string(100 + i) + ", " + std::to_string(500 + i) + ", " + (i % 5 ? "2.5" : "NULL") +
                   ", 4, 3, " + (i == 90 ? "3" : "NULL") + ", " + (i % 2 ? "NULL" : "9") + ")");
        ids.push_back(std::stol(project_.Column("SELECT MAX(PointID) FROM Point").at(0)));
    }
    const auto rows = [&] {
        return project_.Column("SELECT quote(PointID) || ',' || quote(Description) || ',' || quote(Northing) || ',' || "
                               "quote(Easting) || ',' || quote(Elevation) || ',' || quote(LayerID) || ',' || "
                               "quote(PointStyleID) || ',' || quote(PointClass) FROM Point ORDER BY PointID");
    };
    const auto coordinates = [&] {
        return project_.Column("SELECT NECoordinateID || ',' || PointID || ',' || Easting || ',' || quote(Elevation) "
                               "FROM NECoordinate ORDER BY NECoordinateID");
    };
    const Strings pointsBefore = rows(), coordinatesBefore = coordinates();
    ASSERT_EQ(pointsBefore.size(), 150u);

    RowWatch watch{&project_, {}};
    KodrinServer::Server()->CRUDPublisher().Subscribe(&watch, &RowWatch::Hear);
    std::vector<long> added;
    {
        tUndoAction action(undo_, "move together");
        tAccessTable points(ttPoint), locals(ttNECoordinate);
        std::vector<tZorPointTbl> read, written;
        tZorPointTbl row{};
        points.ReadTogether(ids, &row, [&] {
            read.push_back(row);
            return true;
        });
        ASSERT_EQ(read.size(), ids.size());
        written = read;
        std::vector<tNECoordinateTbl> rowsAdded(ids.size());
        std::vector<std::pair<const void*, const void*>> pairs;
        std::vector<const void*> appended;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i != 40) written[i].Easting += 10;
            if (i % 7 == 0) written[i].LayerID = 7;
            pairs.emplace_back(i == 90 ? nullptr : &read[i], &written[i]);
            tNECoordinateTbl& local = rowsAdded[i];
            local.PointID = static_cast<std::int32_t>(ids[i]);
            local.Northing = written[i].Northing;
            local.Easting = written[i].Easting;
            local.Elevation = i % 5 ? 2.5 : kNullDouble;
            local.EllipsoidHeight = kNullDouble;
            appended.push_back(&local);
        }
        added = locals.AppendTogether(appended);
        points.UpdateTogether(pairs);
    }
    KodrinServer::Server()->CRUDPublisher().Unsubscribe(&watch, &RowWatch::Hear);

    // The ids in the rows' order, each row of its point.
    ASSERT_EQ(added.size(), ids.size());
    const Strings local = coordinates();
    ASSERT_EQ(local.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(local[i].substr(0, local[i].find(',')), std::to_string(added[i])) << i;
        EXPECT_EQ(local[i].substr(local[i].find(',') + 1, std::to_string(ids[i]).size() + 1), std::to_string(ids[i]) + ",")
            << i;
    }
    // Each point written as UpdateFrom writes it.
    const Strings after = rows();
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string p = std::to_string(ids[i]);
        EXPECT_EQ(project_.Column("SELECT quote(Easting) || ',' || quote(LayerID) || ',' || quote(Description) || ',' "
                                  "|| quote(PointStyleID) FROM Point WHERE PointID = " + p),
                  Strings{std::to_string(500 + i + (i == 40 ? 0 : 10)) + ".0," + (i % 7 == 0 ? "7" : i == 90 ? "3" : "NULL") + "," +
                          (i % 3 ? "'d'" : "NULL") + "," + (i % 2 ? "NULL" : "9")})
            << i;
    }
    // Every event as a listener sees the row: before the edit as stored, after it as written.
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string p = std::to_string(ids[i]), old = std::to_string(500 + i) + ".0",
                          moved = std::to_string(500 + i + (i == 40 ? 0 : 10)) + ".0";
        const auto at = [&](const std::string& event) {
            return std::count(watch.seen.begin(), watch.seen.end(), event);
        };
        EXPECT_EQ(at("2|" + std::to_string(ttPoint) + "|" + p + "|" + old), 1) << i;
        EXPECT_EQ(at("3|" + std::to_string(ttPoint) + "|" + p + "|" + moved), 1) << i;
        EXPECT_EQ(at("4|" + std::to_string(ttNECoordinate) + "|" + std::to_string(added[i]) + "|" +
                     std::to_string(500 + i + (i == 40 ? 0 : 10)) + ".0"),
                  1)
            << i;
    }
    EXPECT_EQ(watch.seen.size(), 3 * ids.size());

    ASSERT_TRUE(undo_.CanUndo());
    undo_.Undo();
    EXPECT_EQ(rows(), pointsBefore);
    EXPECT_EQ(coordinates(), coordinatesBefore);
    ASSERT_TRUE(undo_.CanRedo());
    undo_.Redo();
    EXPECT_EQ(rows(), after);
    EXPECT_EQ(coordinates(), local);
}

TEST_F(UndoPointEdit, RowsGivenOneValueAreWrittenByTheirIdsAsEachAloneAndUndoneByteForByte)
{
    // 200 points given one layer, one style and an empty code, as a bulk edit gives them: a run of
    // ids one after another (written by their range), every third id of the rest (by the list of
    // them, one of them with no code: a run of its own) and a last run whose layers differ (from a
    // list of values). The stored layers and styles hold nulls. Written together, every row is as
    // UpdateFrom writes it alone; Undo gives back every column byte for byte, Redo the rows
    // written, and Undo again every column byte for byte once more.
    const ado::ConnectionPtr& c = project_.Connection();
    const auto fill = [&] {
        c->Execute("DELETE FROM Point");
        for (int i = 1; i <= 200; ++i)
            c->Execute("INSERT INTO Point (PointID, Name, Description, FeatureCode, Northing, Easting, HorizontalQuality, "
                       "PointClass, LayerID, PointStyleID) VALUES (" + std::to_string(i) + ", 'T" + std::to_string(i) +
                       "', " + (i % 5 ? "'d'" : "NULL") + ", " + (i == 100 ? "NULL" : i % 2 ? "'K'" : "'Q'") + ", " +
                       std::to_string(100 + i) + ", " + std::to_string(500 + i) + ", 4, 3, " +
                       (i % 3 == 0 ? "NULL" : std::to_string(i % 3)) + ", " + (i % 2 ? "NULL" : "9") + ")");
    };
    std::string columns;
    for (const std::string& name : project_.Column("SELECT name FROM pragma_table_info('Point') ORDER BY cid"))
        columns += (columns.empty() ? "quote([" : " || '|' || quote([") + name + "])";
    const auto rows = [&] { return project_.Column("SELECT " + columns + " FROM Point ORDER BY PointID"); };
    std::vector<long> ids;
    for (long id = 1; id <= 64; ++id) ids.push_back(id);
    for (long id = 67; id <= 160; id += 3) ids.push_back(id);
    for (long id = 170; id <= 200; ++id) ids.push_back(id);
    const auto edit = [&](bool together) {
        tUndoAction action(undo_, "bulk");
        tAccessTable points(ttPoint);
        std::vector<tZorPointTbl> read, written;
        tZorPointTbl row{};
        points.ReadTogether(ids, &row, [&] {
            read.push_back(row);
            return true;
        });
        ASSERT_EQ(read.size(), ids.size());
        written = read;
        std::vector<std::pair<const void*, const void*>> pairs;
        for (size_t i = 0; i < read.size(); ++i) {
            tZorPointTbl& w = written[i];
            w.LayerID = w.PointID >= 170 ? 5 + w.PointID % 2 : 5;
            w.PointStyleID = 4;
            w.FeatureCode[0] = 0;
            pairs.emplace_back(&read[i], &w);
        }
        if (together) {
            points.UpdateTogether(pairs);
        } else {
            for (const auto& [stored, w] : pairs) ASSERT_EQ(points.UpdateFrom(stored, w), 1);
        }
    };
    // Each way from the same stored rows: after the edit, its Undo, its Redo and the Undo again.
    fill();
    const Strings before = rows();
    ASSERT_EQ(before.size(), 200u);
    const auto stages = [&](bool together) {
        fill();
        Strings seen;
        edit(together);
        const Strings edited = rows();
        seen.insert(seen.end(), edited.begin(), edited.end());
        EXPECT_NE(edited, before);
        EXPECT_TRUE(undo_.CanUndo());
        undo_.Undo();
        EXPECT_EQ(rows(), before) << together;
        EXPECT_TRUE(undo_.CanRedo());
        undo_.Redo();
        const Strings redone = rows();
        EXPECT_EQ(redone, edited) << together;
        seen.insert(seen.end(), redone.begin(), redone.end());
        undo_.Undo();
        const Strings again = rows();
        EXPECT_EQ(again, before) << together;
        seen.insert(seen.end(), again.begin(), again.end());
        undo_.Clear();
        return seen;
    };
    const Strings alone = stages(false);
    EXPECT_EQ(stages(true), alone);
}

TEST_F(UndoPointEdit, UndoAndRedoOfAnEditGiveBackEachStoredTypeNullsAndEmptyTextsApart)
{
    // Stored texts and whole numbers of each kind (a null, an empty text or 0, a value), edited as
    // the bulk edit writes its rows (together) and as a point edit writes one (alone): the code
    // emptied, the layer and style given, the description and the horizontal flag set. After the
    // edit, its Undo, its Redo and the Undo again every column holds the type and value it held at
    // that stage first: a null stays a null, an empty text an empty text and 0 stays 0.
    const ado::ConnectionPtr& c = project_.Connection();
    const char* texts[] = {"NULL", "''", "'K'"};
    const char* numbers[] = {"NULL", "0", "3"};
    const auto fill = [&] {
        c->Execute("DELETE FROM Point");
        for (int i = 1; i <= 27; ++i) {
            const int a = (i - 1) % 3, b = (i - 1) / 3 % 3, d = (i - 1) / 9 % 3;
            c->Execute("INSERT INTO Point (PointID, Name, Description, FeatureCode, Northing, Easting, "
                       "HorizontalQuality, PointClass, LayerID, PointStyleID, fHorizontalFixed) VALUES (" +
                       std::to_string(i) + ", 'T" + std::to_string(i) + "', " + texts[b] + ", " + texts[a] + ", " +
                       std::to_string(100 + i) + ", " + std::to_string(500 + i) + ", 4, 3, " + numbers[a] + ", " +
                       numbers[b] + ", " + numbers[d] + ")");
        }
    };
    std::string columns;
    for (const std::string& name : project_.Column("SELECT name FROM pragma_table_info('Point') ORDER BY cid"))
        columns += (columns.empty() ? "typeof([" : " || '|' || typeof([") + name + "]) || ':' || quote([" + name + "])";
    const auto rows = [&] { return project_.Column("SELECT " + columns + " FROM Point ORDER BY PointID"); };
    const auto edit = [&](bool together) {
        tUndoAction action(undo_, "edit");
        tAccessTable points(ttPoint);
        std::vector<long> ids;
        for (long id = 1; id <= 27; ++id) ids.push_back(id);
        std::vector<tZorPointTbl> read, written;
        tZorPointTbl row{};
        points.ReadTogether(ids, &row, [&] {
            read.push_back(row);
            return true;
        });
        ASSERT_EQ(read.size(), ids.size());
        written = read;
        std::vector<std::pair<const void*, const void*>> pairs;
        for (size_t i = 0; i < read.size(); ++i) {
            tZorPointTbl& w = written[i];
            w.FeatureCode[0] = 0;
            w.LayerID = 5;
            w.PointStyleID = 4;
            std::strcpy(w.Description, "moved");
            w.fHorizontalFixed = 1;
            pairs.emplace_back(&read[i], &w);
        }
        if (together) {
            points.UpdateTogether(pairs);
        } else {
            for (const auto& [stored, w] : pairs) ASSERT_EQ(points.UpdateFrom(stored, w), 1);
        }
    };
    // Row by row, so that a failure names the point and shows its columns.
    const auto expectRows = [&](const Strings& expected, const char* stage, bool together) {
        const Strings now = rows();
        ASSERT_EQ(now.size(), expected.size()) << stage;
        for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], expected[i]) << stage << (together ? " together" : " alone");
    };
    for (bool together : {true, false}) {
        fill();
        const Strings before = rows();
        ASSERT_EQ(before.size(), 27u);
        ASSERT_NE(before[0].find("|null:NULL|"), std::string::npos);
        edit(together);
        const Strings edited = rows();
        ASSERT_NE(edited, before);
        // A code emptied is written as an empty text (the third point's was 'K').
        ASSERT_NE(edited[2].find("|text:''|"), std::string::npos) << edited[2];
        ASSERT_TRUE(undo_.CanUndo());
        undo_.Undo();
        expectRows(before, "undone", together);
        ASSERT_TRUE(undo_.CanRedo());
        undo_.Redo();
        expectRows(edited, "redone", together);
        ASSERT_TRUE(undo_.CanUndo());
        undo_.Undo();
        expectRows(before, "undone again", together);
        ASSERT_TRUE(undo_.CanRedo());
        undo_.Redo();
        expectRows(edited, "redone again", together);
        undo_.Clear();
    }
}

TEST_F(UndoPointEdit, AnUndoneDeletionBringsTheRowBackWithItsNullsAndEmptyTexts)
{
    // A point whose texts hold a null and an empty text and whose whole numbers a null and 0,
    // deleted and the deletion undone, redone and undone again: each time the row comes back with
    // the type and value of every column as stored.
    const std::string where = " WHERE PointID = " + std::to_string(id_);
    project_.Connection()->Execute("UPDATE Point SET Description = '', FeatureCode = NULL, LayerID = NULL, "
                                   "PointStyleID = 0, fHorizontalFixed = NULL" + where);
    std::string columns;
    for (const std::string& name : project_.Column("SELECT name FROM pragma_table_info('Point') ORDER BY cid"))
        columns += (columns.empty() ? "typeof([" : " || '|' || typeof([") + name + "]) || ':' || quote([" + name + "])";
    const auto row = [&] { return project_.Column("SELECT " + columns + " FROM Point" + where); };
    const Strings before = row();
    ASSERT_EQ(before.size(), 1u);
    {
        tUndoAction action(undo_, "delete");
        tAccessTable points(ttPoint);
        ASSERT_EQ(points.Delete(id_), 1);
    }
    EXPECT_TRUE(row().empty());
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(undo_.CanUndo());
        undo_.Undo();
        EXPECT_EQ(row(), before) << pass;
        ASSERT_TRUE(undo_.CanRedo());
        undo_.Redo();
        EXPECT_TRUE(row().empty()) << pass;
    }
}

TEST_F(UndoPointEdit, RowsOfValuesOfTheirOwnAreWrittenAsEachAloneAndUndoneByteForByte)
{
    // 200 points moved as the coordinate transformation moves them, each to a place of its own:
    // a run of ids one after another whose grid and geographic positions and class change
    // (written by one walk of their range, the values taken from the run), one of them losing its
    // latitude (a null written) and some gaining a class where they held a null; every second id
    // of the rest (ids that leave gaps: from a list of values) and a last run that also changes a
    // text (from a list of values). Written together, every row is as UpdateFrom writes it alone; Undo
    // gives back every column byte for byte, Redo the rows written, and Undo again the rows as
    // stored once more.
    const ado::ConnectionPtr& c = project_.Connection();
    const auto fill = [&] {
        c->Execute("DELETE FROM Point");
        for (int i = 1; i <= 200; ++i)
            c->Execute("INSERT INTO Point (PointID, Name, Description, Latitude, Longitude, Northing, Easting, "
                       "HorizontalQuality, PointClass, LayerID) VALUES (" + std::to_string(i) + ", 'T" +
                       std::to_string(i) + "', " + (i % 5 ? "'d'" : "NULL") + ", " + (i % 4 ? "0.5" : "NULL") + ", " +
                       (i % 6 ? "-1.25" : "NULL") + ", " + std::to_string(100 + i) + ", " + std::to_string(500 + i) +
                       ", 4, " + (i % 3 == 0 ? "NULL" : std::to_string(i % 3)) + ", " + (i % 2 ? "NULL" : "9") + ")");
    };
    std::string columns;
    for (const std::string& name : project_.Column("SELECT name FROM pragma_table_info('Point') ORDER BY cid"))
        columns += (columns.empty() ? "quote([" : " || '|' || quote([") + name + "])";
    const auto rows = [&] { return project_.Column("SELECT " + columns + " FROM Point ORDER BY PointID"); };
    // Redo writes the images of the rows as a record set reads them, the angles turned from
    // degrees and back: of its rows the columns but the angles are compared with the edit's.
    const auto unturned = [&] {
        return project_.Column("SELECT PointID || '|' || quote(Name) || '|' || quote(Description) || '|' || "
                               "quote(Northing) || '|' || quote(Easting) || '|' || quote(PointClass) || '|' || "
                               "quote(LayerID) || '|' || (Latitude IS NULL) FROM Point ORDER BY PointID");
    };
    std::vector<long> ids;
    for (long id = 1; id <= 130; ++id) ids.push_back(id);
    for (long id = 131; id <= 170; id += 2) ids.push_back(id);
    for (long id = 171; id <= 200; ++id) ids.push_back(id);
    const auto edit = [&](bool together) {
        tUndoAction action(undo_, "move");
        tAccessTable points(ttPoint);
        std::vector<tZorPointTbl> read, written;
        tZorPointTbl row{};
        points.ReadTogether(ids, &row, [&] {
            read.push_back(row);
            return true;
        });
        ASSERT_EQ(read.size(), ids.size());
        written = read;
        std::vector<std::pair<const void*, const void*>> pairs;
        for (size_t i = 0; i < read.size(); ++i) {
            tZorPointTbl& w = written[i];
            w.Northing += 0.125 * static_cast<double>(w.PointID);
            w.Easting -= 0.5 * static_cast<double>(w.PointID);
            w.Latitude = w.PointID == 7 ? kNullDouble : 0.001 * static_cast<double>(w.PointID);
            w.Longitude = -0.002 * static_cast<double>(w.PointID);
            w.PointClass = 3;
            if (w.PointID > 170) std::snprintf(w.Description, sizeof w.Description, "moved %d", w.PointID);
            pairs.emplace_back(&read[i], &w);
        }
        if (together) {
            points.UpdateTogether(pairs);
        } else {
            for (const auto& [stored, w] : pairs) ASSERT_EQ(points.UpdateFrom(stored, w), 1);
        }
    };
    fill();
    const Strings before = rows();
    ASSERT_EQ(before.size(), 200u);
    const auto stages = [&](bool together) {
        fill();
        Strings seen;
        RowWatch watch{&project_, {}};
        KodrinServer::Server()->CRUDPublisher().Subscribe(&watch, &RowWatch::Hear);
        edit(together);
        KodrinServer::Server()->CRUDPublisher().Unsubscribe(&watch, &RowWatch::Hear);
        // Every row told before its edit as stored and after it as written (together, the
        // before-edit events of a statement's rows come before its after-edit events).
        EXPECT_EQ(watch.seen.size(), 2 * ids.size()) << together;
        std::sort(watch.seen.begin(), watch.seen.end());
        seen.insert(seen.end(), watch.seen.begin(), watch.seen.end());
        const Strings edited = rows(), editedUnturned = unturned();
        seen.insert(seen.end(), edited.begin(), edited.end());
        EXPECT_NE(edited, before);
        EXPECT_TRUE(undo_.CanUndo());
        undo_.Undo();
        EXPECT_EQ(rows(), before) << together;
        EXPECT_TRUE(undo_.CanRedo());
        undo_.Redo();
        const Strings redone = rows();
        EXPECT_EQ(unturned(), editedUnturned) << together;
        seen.insert(seen.end(), redone.begin(), redone.end());
        undo_.Undo();
        const Strings again = rows();
        EXPECT_EQ(again, before) << together;
        seen.insert(seen.end(), again.begin(), again.end());
        undo_.Clear();
        return seen;
    };
    const Strings alone = stages(false);
    EXPECT_EQ(stages(true), alone);
    // The moved rows as the values given make them.
    fill();
    edit(true);
    // (The angles are stored in degrees.)
    EXPECT_EQ(project_.Column("SELECT CASE WHEN Latitude IS NULL THEN 'NULL' ELSE printf('%.9f', Latitude / 57.29577951308232) END || ',' || "
                              "printf('%.9f', Longitude / 57.29577951308232) || ',' || Northing || ',' || Easting || "
                              "',' || PointClass FROM Point WHERE PointID IN (7, 8) ORDER BY PointID"),
              (Strings{"NULL,-0.014000000,107.875,503.5,3", "0.008000000,-0.016000000,109.0,504.0,3"}));
}

TEST_F(UndoPointEdit, RowsAppendedTogetherGetTheirIdsWithOrWithoutATriggerOnTheTable)
{
    // 150 coordinate rows appended together: each row's id in the rows' order and one append
    // event a row. With a trigger on the table that drops some rows, the rows that were written
    // are told and none is given an id (a statement whose rows a trigger changed); Undo takes
    // the rows written away either way.
    const ado::ConnectionPtr& c = project_.Connection();
    const auto appendRows = [&](RowWatch& watch) {
        std::vector<tNECoordinateTbl> rows(150);
        std::vector<const void*> given;
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].PointID = static_cast<std::int32_t>(id_);
            rows[i].Northing = 10.0 + static_cast<double>(i);
            rows[i].Easting = 20.0 + static_cast<double>(i);
            rows[i].Elevation = rows[i].EllipsoidHeight = kNullDouble;
            rows[i].ObservationStatus = static_cast<std::int32_t>(i % 4);
            given.push_back(&rows[i]);
        }
        tUndoAction action(undo_, "append");
        tAccessTable locals(ttNECoordinate);
        KodrinServer::Server()->CRUDPublisher().Subscribe(&watch, &RowWatch::Hear);
        std::vector<long> ids = locals.AppendTogether(given);
        KodrinServer::Server()->CRUDPublisher().Unsubscribe(&watch, &RowWatch::Hear);
        return ids;
    };
    const auto stored = [&] {
        return project_.Column("SELECT NECoordinateID || ',' || Easting || ',' || ObservationStatus FROM NECoordinate "
                               "WHERE PointID = " + std::to_string(id_) + " ORDER BY NECoordinateID");
    };
    const Strings before = stored();
    RowWatch plain{&project_, {}};
    const std::vector<long> ids = appendRows(plain);
    const Strings written = stored();
    ASSERT_EQ(ids.size(), 150u);
    ASSERT_EQ(written.size(), before.size() + 150);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(written[before.size() + i], std::to_string(ids[i]) + "," + std::to_string(20 + i) + ".0," +
                                                   std::to_string(i % 4))
            << i;
        EXPECT_EQ(plain.seen[i], "4|" + std::to_string(ttNECoordinate) + "|" + std::to_string(ids[i]) + "|" +
                                     std::to_string(20 + i) + ".0")
            << i;
    }
    EXPECT_EQ(plain.seen.size(), 150u);
    undo_.Undo();
    EXPECT_EQ(stored(), before);
    undo_.Clear();

    c->Execute("CREATE TEMP TRIGGER DropSome BEFORE INSERT ON NECoordinate WHEN NEW.ObservationStatus = 2 "
               "BEGIN SELECT RAISE(IGNORE); END");
    RowWatch dropped{&project_, {}};
    const std::vector<long> none = appendRows(dropped);
    c->Execute("DROP TRIGGER DropSome");
    EXPECT_EQ(none, std::vector<long>(150, 0));
    const Strings kept = stored();
    ASSERT_EQ(kept.size(), before.size() + 150 - 37);   // the rows of status 2 dropped
    // Each row written told once, by its id.
    std::vector<std::string> told;
    for (size_t i = before.size(); i < kept.size(); ++i) {
        const std::string id = kept[i].substr(0, kept[i].find(','));
        told.push_back("4|" + std::to_string(ttNECoordinate) + "|" + id + "|" +
                       kept[i].substr(id.size() + 1, kept[i].rfind(',') - id.size() - 1));
    }
    EXPECT_EQ(dropped.seen, told);
    undo_.Undo();
    EXPECT_EQ(stored(), before);
}

}  // namespace

namespace {

TEST(ImportUndo, RowsStillHeldWhenTheActionEndsAreUndoneWithIt)
{
    // A writer that holds its last rows when its undo action ends, with nothing else using the
    // connection in between: the rows are written before the action closes, so one Undo takes
    // them all away and Redo gives them all back.
    ServerAccessProject project;
    tUndoManager& undo = project.Undo();
    const auto names = [&] { return project.Column("SELECT Name FROM Point WHERE Name LIKE 'HELD%' ORDER BY PointID"); };
    tAccessTable points(ttPoint);
    {
        tUndoAction action(undo, "held at the end");
        tSSRecordWriter writer(nullptr);
        for (int i = 0; i < 70; ++i) {
            tZorPointTbl p;
            writer.Initialise(p);
            std::snprintf(p.Name, sizeof p.Name, "HELD%d", i);
            p.Northing = i;
            ASSERT_GT(points.AppendHeld(&p), 0) << i;
        }
        ASSERT_TRUE(project.Connection()->Holds());
    }
    EXPECT_FALSE(project.Connection()->Holds());
    const Strings written = names();
    ASSERT_EQ(written.size(), 70u);
    undo.Undo();
    EXPECT_TRUE(names().empty());
    undo.Redo();
    EXPECT_EQ(names(), written);
}

TEST(ImportUndo, AnImportTellsEveryRowOnceWrittenAndUndoesAsOneAction)
{
    // 300 new points through the import writer in one undo action, some names met twice (the
    // second coordinate merges into the point, which then keeps its coordinates in rows of
    // their own), with a reader of the project between the rows. Every point is told once its
    // row is there, in the order made, the points' ids in that order; each reader sees every
    // point made before it; what the import collected is every point once; Undo leaves the
    // project as it was and Redo as imported.
    ServerAccessProject project;
    tUndoManager& undo = project.Undo();
    const auto rows = [&] {
        return project.Column("SELECT PointID || ',' || Name || ',' || PointClass || ',' || quote(Northing) || ',' || "
                              "quote(Easting) || ',' || quote(Elevation) || ',' || quote(FeatureCode) FROM Point ORDER "
                              "BY PointID");
    };
    const auto coordinates = [&] {
        return project.Column("SELECT NECoordinateID || ',' || PointID || ',' || Northing || ',' || Easting FROM "
                              "NECoordinate ORDER BY NECoordinateID");
    };
    const Strings pointsBefore = rows(), coordinatesBefore = coordinates();
    RowWatch watch{&project, {}};
    KodrinServer::Server()->CRUDPublisher().Subscribe(&watch, &RowWatch::Hear);
    tSelectionSet collected;
    std::vector<long> made;   // the id of each point made, in the order made
    std::vector<std::string> seenCounts, expectedCounts;
    {
        tUndoAction action(undo, "import");
        tImportWriter writer(1, &collected);
        for (int i = 0; i < 300; ++i) {
            const bool again = i >= 150 && i % 10 == 0;   // the name of point i - 150 again
            tZorPointTbl point;
            writer.Initialise(point);
            std::snprintf(point.Name, sizeof point.Name, "IMP%d", again ? i - 150 : i);
            std::strcpy(point.FeatureCode, "FENCE");
            tNECoordinateTbl c;
            writer.Initialise(c);
            c.Northing = 1000 + i;
            c.Easting = 5000 + 2 * i;
            c.Elevation = 10;
            ASSERT_EQ(writer.FindOrCreate(c, point), 1) << i;
            if (!again) made.push_back(writer.fPointID);
            if (i % 37 == 0) {
                seenCounts.push_back(project.Column("SELECT COUNT(*) FROM Point WHERE Name LIKE 'IMP%'").at(0));
                expectedCounts.push_back(std::to_string(made.size()));
            }
        }
        writer.Finish();
    }
    KodrinServer::Server()->CRUDPublisher().Unsubscribe(&watch, &RowWatch::Hear);

    EXPECT_EQ(seenCounts, expectedCounts);
    ASSERT_EQ(made.size(), 285u);
    for (size_t k = 1; k < made.size(); ++k) EXPECT_EQ(made[k], made[k - 1] + 1) << k;
    // The points' append events in the order made, each with the row as written.
    Strings appends;
    for (const std::string& e : watch.seen)
        if (e.rfind("4|" + std::to_string(ttPoint) + "|", 0) == 0) appends.push_back(e);
    ASSERT_EQ(appends.size(), made.size());
    for (size_t k = 0; k < made.size(); ++k) {
        const std::string prefix = "4|" + std::to_string(ttPoint) + "|" + std::to_string(made[k]) + "|";
        EXPECT_EQ(appends[k].substr(0, prefix.size()), prefix) << k;
        EXPECT_NE(appends[k].substr(prefix.size()), "gone") << k;
    }
    // Every point once in what the import collected.
    std::vector<long> points;
    for (std::uint32_t i = 0; i < collected.Count(); ++i)
        if (collected[i].TableType() == ttPoint) points.push_back(collected[i].recordID);
    EXPECT_EQ(points, made);
    // A name met again keeps its point and gets the second position in a coordinate row.
    Strings merged;
    for (int i = 150; i < 300; i += 10) merged.push_back("IMP" + std::to_string(i - 150) + "," + std::to_string(1000 + i));
    EXPECT_EQ(project.Column("SELECT p.Name || ',' || CAST(c.Northing AS INTEGER) FROM NECoordinate c JOIN Point p ON "
                             "p.PointID = c.PointID WHERE p.Name LIKE 'IMP%' ORDER BY c.NECoordinateID"),
              merged);
    const Strings imported = rows(), importedCoordinates = coordinates();
    EXPECT_EQ(imported.size(), pointsBefore.size() + made.size());

    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(rows(), pointsBefore);
    EXPECT_EQ(coordinates(), coordinatesBefore);
    ASSERT_TRUE(undo.CanRedo());
    undo.Redo();
    EXPECT_EQ(rows(), imported);
    EXPECT_EQ(coordinates(), importedCoordinates);
}

}  // namespace
