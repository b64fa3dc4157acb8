/*
 * Checks the answers of tTableQuery about views, rows, names and positions while the rows change
 * under it. Points are added, edited and deleted through points_, a record set of the fixture's
 * own, and the questions go to the master client's service, so a change made behind its caches
 * must still show in the next answer. The identifier that AddPoint returns links the two sides.
 * points_ is opened by the first AddPoint and stands on the row last added, so a test must seek
 * before it edits or deletes another.
 */
#include "ProjectFolder.h"
#include "RecordSetFixture.h"

#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tPointConverter.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using recordset_test::ProjectTest;

class TableQuery : public ProjectTest {
protected:
    tTableQuery& Tq() { return *master_->TableQuery(); }
    // Elevation 3 and horizontal quality 2 are fixed here, and later tests expect them back.
    long AddPoint(const char* name, double north = 1, double east = 2)
    {
        if (!points_) {
            points_ = std::make_unique<tZorPointRS>();
            points_->OpenTable(3);
        }
        points_->AddNew(1);
        std::strcpy(points_->RowData().Name, name);
        points_->RowData().Northing = north;
        points_->RowData().Easting = east;
        points_->RowData().Elevation = 3;
        points_->RowData().HorizontalQuality = 2;
        return points_->UpdateAndMoveLast();
    }
    void TearDown() override
    {
        // The record set works on the open project, so it has to go before the base class takes
        // the project down.
        points_.reset();
        ProjectTest::TearDown();
    }
    std::unique_ptr<tZorPointRS> points_;
};

TEST_F(TableQuery, LooksUpViewsTablesNamesAndCaptions)
{
    // A negative view id names a table type: -302 becomes the view id of ttArc, -999 fits no type
    // and gives 0, and the positive 7 comes back unchanged. The point and arc ids are looked up,
    // not written out, because the schema assigns them.
    long point = tTableQuery::ViewIDFromTableType(ttPoint);
    long arc = tTableQuery::ViewIDFromTableType(ttArc);
    ASSERT_GT(point, 0);
    struct Case {
        const char* what;
        long got;
        long expected;
    } cases[] = {
        {"normalise 7", tTableQuery::NormalizeViewID(7), 7},
        {"normalise -302", tTableQuery::NormalizeViewID(-302), arc},
        {"normalise no view type", tTableQuery::NormalizeViewID(-999), 0},
        {"table of no view type", tTableQuery::TableID(-999), 0},
        {"name in other case with spaces", tTableQuery::TableID(tString("  pOINT ")), point},
        {"caption in any case", tTableQuery::TableIDFromCaption(Tq().TableCaption(point).MakeUpper()), point},
        {"table name as caption", tTableQuery::TableIDFromCaption("Point"), point},
        {"point table", Tq().PointTableID(), point},
        {"table type of view", static_cast<long>(tTableQuery::TableTypeFromViewID(point)), ttPoint},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(Tq().NameColumnName(point), "Name");
    // Notes have no name column, and 100000 is no view at all; both give an empty string.
    EXPECT_EQ(Tq().NameColumnName(tTableQuery::ViewIDFromTableType(ttNote)), "");
    EXPECT_EQ(Tq().NameColumnName(100000), "");
    EXPECT_EQ(Tq().HandleColumnName(point), "PointID");
    EXPECT_EQ(Tq().QuoteName("Point Obs"), "[Point Obs]");
}

TEST_F(TableQuery, SubRecordChainsLeadFromParentToChild)
{
    long point = tTableQuery::ViewIDFromTableType(ttPoint);
    long ne = tTableQuery::ViewIDFromTableType(ttNECoordinate);
    std::vector<std::int32_t> chain;
    EXPECT_EQ(Tq().CanBeSubRecordOf(static_cast<int>(point), static_cast<int>(ne), 0, &chain, 1), 1);
    // The chain includes both ends, so a direct parent and child give two entries, parent first.
    EXPECT_EQ(chain, (std::vector<std::int32_t>{static_cast<std::int32_t>(point), static_cast<std::int32_t>(ne)}));
}

TEST_F(TableQuery, CountsRowsAndKeepsProjectValues)
{
    EXPECT_EQ(Tq().RecordCount(ttPoint), 0);
    AddPoint("A");
    AddPoint("B");
    EXPECT_EQ(Tq().RecordCount(ttPoint), 2);
    tTableQuery fresh;
    EXPECT_EQ(fresh.DefaultQuality(), 3);
    EXPECT_TRUE(fresh.AutoPointName().IsEmpty());
}

TEST_F(TableQuery, ReadsRowsThroughItsCachesAndForgetsThemOnADeletion)
{
    EXPECT_EQ(Tq().RowData(ttPoint, 0, nullptr), 0);
    long a = AddPoint("A", 10, 20);
    long b = AddPoint("B", 30, 40);
    tZorPointTbl row{};
    ASSERT_EQ(Tq().RowData(ttPoint, a, &row), 1);
    EXPECT_STREQ(row.Name, "A");
    ASSERT_EQ(Tq().RowData(ttPoint, a, &row), 1);   // from the bookmark
    EXPECT_DOUBLE_EQ(row.Northing, 10);

    // An edit elsewhere is seen: the bookmark jump reads the row afresh.
    ASSERT_EQ(points_->SeekByHandle(a), 1);
    points_->Edit();
    points_->RowData().Northing = 11;
    ASSERT_EQ(points_->Update(), S_OK);
    auto* copy = static_cast<tZorPointTbl*>(Tq().RowData(ttPoint, a));
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->Northing, 11);

    // A point appended after the cache read its rows is found.
    long c = AddPoint("C", 50, 60);
    ASSERT_EQ(Tq().RowData(ttPoint, c, &row), 1);
    EXPECT_STREQ(row.Name, "C");

    ASSERT_EQ(points_->SeekByHandle(a), 1);
    ASSERT_EQ(points_->Delete(), S_OK);
    // A remembered position of the deleted row must not bring it back, and dropping it must not
    // cost the neighbours: B is still found.
    EXPECT_EQ(Tq().RowData(ttPoint, a, &row), 0);
    ASSERT_EQ(Tq().RowData(ttPoint, b, &row), 1);
    EXPECT_STREQ(row.Name, "B");

    // Identifiers with the same low bits share a slot of the general cache only with their type.
    tNoteRS notes;
    notes.OpenTable(3);
    notes.AddNew(1);
    std::strcpy(notes.RowData().Text, "note");
    long note = notes.UpdateAndMoveLast();
    tNoteTbl noteRow{};
    ASSERT_EQ(Tq().RowData(ttNote, note, &noteRow), 1);
    EXPECT_STREQ(noteRow.Text, "note");
    // The slot for this identifier was last filled by the note. Asked for as a line, the same
    // number must give 0 and not the note's row.
    EXPECT_EQ(Tq().RowData(ttLine, note, &noteRow), 0);
}

TEST_F(TableQuery, SeesEditsThroughItsCachedSetsAndReadsRowsAppendedSinceOnTheirOwn)
{
    long a = AddPoint("A", 10, 20);
    long b = AddPoint("B", 30, 40);
    long view = Tq().PointTableID();
    tZorPointTbl row{};
    ASSERT_EQ(Tq().RowData(ttPoint, a, &row), 1);
    ASSERT_EQ(Tq().RowData(ttPoint, b, &row), 1);
    ASSERT_NE(Tq().RecordData(tRecordHandle(view, a)), nullptr);
    // Kept for comparison: the same pointer after the edit shows that the service moved its open
    // set and did not open a new one.
    tTableRS* cached = Tq().GetCacheRS(ttPoint);
    ASSERT_NE(cached, nullptr);

    // An edit through another record set: the cached set itself moves onto the row and shows
    // its current values, rows and whole records alike.
    ASSERT_EQ(points_->SeekByHandle(a), 1);
    points_->Edit();
    points_->RowData().Northing = 11;
    std::strcpy(points_->RowData().Name, "A2");
    ASSERT_EQ(points_->Update(), S_OK);
    ASSERT_EQ(Tq().RowData(ttPoint, a, &row), 1);
    EXPECT_STREQ(row.Name, "A2");
    EXPECT_DOUBLE_EQ(row.Northing, 11);
    EXPECT_EQ(Tq().GetCacheRS(ttPoint), cached);
    EXPECT_EQ(cached->Recordset()->GetLongField(0), a);
    tSurveyPacket* record = Tq().RecordData(tRecordHandle(view, a));
    ASSERT_NE(record, nullptr);
    tString name;
    record->GetField(1, name);
    EXPECT_EQ(name, "A2");

    // A row appended since the cached set opened is read on its own, record and row.
    long c = AddPoint("C", 50, 60);
    // Puts the cached set on B first. C is newer than that set and is read apart from it, so the
    // set must still belong to B afterwards.
    ASSERT_EQ(Tq().RowData(ttPoint, b, &row), 1);
    ASSERT_EQ(Tq().RowData(ttPoint, c, &row), 1);
    EXPECT_STREQ(row.Name, "C");
    EXPECT_DOUBLE_EQ(row.Northing, 50);
    record = Tq().RecordData(tRecordHandle(view, c));
    ASSERT_NE(record, nullptr);
    record->GetField(1, name);
    EXPECT_EQ(name, "C");
    EXPECT_EQ(Tq().RowData(ttPoint, 987654, &row), 0);

    // The cached set's own row is read again on its next use, not left with C's values.
    ASSERT_EQ(cached->SeekByHandle(b), 1);
    // Had C's values stayed in the row buffer, this edit could store them over B; the query below
    // shows B keeping its name and 30.0, with just the elevation changed from 3 to 9.
    cached->Edit();
    EXPECT_STREQ(static_cast<tZorPointTbl*>(cached->Row())->Name, "B");
    static_cast<tZorPointTbl*>(cached->Row())->Elevation = 9;
    ASSERT_EQ(cached->Update(), S_OK);
    EXPECT_EQ(Query("SELECT Name, Northing, Elevation FROM Point ORDER BY PointID;"), "A2|11.0|3.0\nB|30.0|9.0\nC|50.0|3.0\n");
}

TEST_F(TableQuery, RowsReadOnTheirOwnAreConvertedForTheSecondarySystemAsCachedOnesAre)
{
    long a = AddPoint("A", 5500000, 500000);
    struct Restore {
        KodrinMasterClient* master;
        ~Restore() { master->ClearSecondaryTransformer(); }
    } restore{master_.get()};
    const tTolvarGeoParameters parameters = server_test::OtherSystemParameters();
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(parameters), 1);
    // The position in the other zone, as the record sets must give it.
    tNEEH expected;
    // Converted in place by tPointConverter without any record set: 5500000 and 500000 go in, the
    // position in the other zone comes out and serves as the yardstick.
    expected.Northing(5500000);
    expected.Easting(500000);
    ASSERT_EQ(tPointConverter(&other, nullptr, 0).ConvertNEEH(expected), 1);
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    master_->SetPendingSecondaryTransformer(secondary);
    master_->EnableSecondaryTransformer(1);

    tZorPointTbl row{};
    ASSERT_EQ(Tq().RowData(ttPoint, a, &row), 1);
    EXPECT_NEAR(row.Northing, expected.Northing(), 0.001);
    // Written by a record set opened before the secondary system was in use: stored as given.
    long c = AddPoint("C", 5500000, 500000);
    // C is newer than the cached set opened for A, so it is read on its own. With the same stored
    // position it must give the same converted values as A.
    ASSERT_EQ(Tq().RowData(ttPoint, c, &row), 1);
    EXPECT_NEAR(row.Northing, expected.Northing(), 0.001);
    EXPECT_NEAR(row.Easting, expected.Easting(), 0.001);
}

TEST_F(TableQuery, NamesRecordsAndFindsThemByName)
{
    long named = AddPoint("Stn1");
    long unnamed = AddPoint("");
    long view = Tq().PointTableID();
    struct Case {
        long id;
        int nullText;
        const char* name;
        int answer;
    } cases[] = {
        {named, 0, "Stn1", 1},
        {unnamed, 0, nullptr, 1},
        {999999, 0, "", 0},
    };
    // A null name in the table means that the text is built from the identifier: an unnamed point
    // with id 2 is called =2. An unknown identifier answers 0 and leaves the name empty.
    for (const Case& c : cases) {
        tString name;
        EXPECT_EQ(Tq().RecordName(static_cast<int>(view), c.id, name, c.nullText), c.answer);
        std::string expected = c.name ? c.name : "=" + std::to_string(c.id);
        EXPECT_EQ(std::string(name.GetString()), expected);
    }
    // The =id form works backwards too, and letter case is ignored. An empty name finds nothing,
    // although a point without a name exists.
    EXPECT_EQ(Tq().RecordHandle(static_cast<int>(view), tString("=") + tString(std::to_string(unnamed).c_str())), unnamed);
    EXPECT_EQ(Tq().RecordHandle(static_cast<int>(view), "STN1"), named);
    EXPECT_EQ(Tq().RecordHandle(static_cast<int>(view), "nowhere"), 0);
    EXPECT_EQ(Tq().RecordHandle(static_cast<int>(view), ""), 0);

    // A filter walks on through the rows of the same name.
    long second = AddPoint("stn1");
    long found = 0;
    // Answering 1 accepts a row and 0 sends the search on. Both points match Stn1 whatever the
    // case; the filter turns down the first by its identifier, so the second is found.
    auto rejectFirst = [](int, int id, void* data) { return id != *static_cast<long*>(data) ? 1 : 0; };
    EXPECT_EQ(Tq().RecordHandle(static_cast<int>(view), "Stn1", found, rejectFirst, &named), 1);
    EXPECT_EQ(found, second);
}

TEST_F(TableQuery, FindsEveryPointOfANameInTheOrderTheyWereAdded)
{
    int view = static_cast<int>(Tq().PointTableID());
    long a = AddPoint("o'Brien");
    long b = AddPoint("O'BRIEN");
    AddPoint("o'Brien ");   // another name
    EXPECT_EQ(Tq().RecordHandle(view, "O'Brien"), a);
    // Quotes in a name are plain text to the look-up, so this fits no point. Read as part of the
    // query, the condition would hold for every row and some identifier would come back.
    EXPECT_EQ(Tq().RecordHandle(view, "x' OR '1'='1"), 0);

    // Answers 0 each time, so the search accepts no row and walks through all matches; that is why
    // the call itself answers 0 while seen fills up.
    auto collect = [](int, int id, void* data) {
        static_cast<std::vector<long>*>(data)->push_back(id);
        return 0;
    };
    std::vector<long> seen;
    long found = 0;
    EXPECT_EQ(Tq().RecordHandle(view, "o'brien", found, collect, &seen), 0);
    // The third point differs by its trailing space and is left out: letter case is ignored,
    // spaces are not.
    EXPECT_EQ(seen, (std::vector<long>{a, b}));

    // Points added and removed after a look-up are seen by the next one.
    long d = AddPoint("O'brien");
    ASSERT_EQ(points_->SeekByHandle(a), 1);
    ASSERT_EQ(points_->Delete(), S_OK);
    seen.clear();
    EXPECT_EQ(Tq().RecordHandle(view, "O'BRIEN", found, collect, &seen), 0);
    EXPECT_EQ(seen, (std::vector<long>{b, d}));
    EXPECT_EQ(Tq().RecordHandle(view, "o'brien"), b);

    // After the caches are dropped (as at project close) the look-up is prepared again.
    Tq().ResetCaches();
    EXPECT_EQ(Tq().RecordHandle(view, "o'brien"), b);
}

TEST_F(TableQuery, LocatesPointsAndAnswersTheirQuality)
{
    long p = AddPoint("A", 100, 200);
    // X is the easting and Y the northing, so 100 north and 200 east come back as X 200 and Y 100.
    t3DCoord at = Tq().Location(p);
    EXPECT_DOUBLE_EQ(at.X(), 200);
    EXPECT_DOUBLE_EQ(at.Y(), 100);
    EXPECT_DOUBLE_EQ(at.Z(), 3);
    t3DCoord line = Tq().Location(tRecordHandle(Tq().LineTableID(), p));
    EXPECT_EQ(line.X(), kNullDouble);
    EXPECT_EQ(line.Y(), kNullDouble);
    EXPECT_EQ(line.Z(), kNullDouble);
    EXPECT_EQ(Tq().Quality(p), 2);
    EXPECT_EQ(Tq().Quality(424242), 4);

    tNEE nee;
    int horizontal = -1, vertical = -1;
    EXPECT_EQ(Tq().IndependentNEELocation(p, &nee, &horizontal, &vertical), 1);
    EXPECT_DOUBLE_EQ(nee.North(), 100);
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(vertical, 1);

    // A derived grid position: the point's NE coordinate row of the first quality gives it.
    long derived = AddPoint("D", 100, 200);
    ASSERT_EQ(points_->SeekByHandle(derived), 1);
    points_->Edit();
    points_->RowData().VerticalFixed = 1;
    ASSERT_EQ(points_->Update(), S_OK);
    tNECoordinateRS grid;
    grid.OpenTable(3);
    grid.AddNew(1);
    grid.RowData().PointID = static_cast<std::int32_t>(derived);
    grid.RowData().Northing = 700;
    grid.RowData().Easting = 800;
    grid.RowData().HorizontalQuality = 1;
    ASSERT_GT(grid.UpdateAndMoveLast(), 0);
    EXPECT_EQ(Tq().IndependentNEELocation(derived, &nee, &horizontal, &vertical), 1);
    // The answer is put together from two rows: 700 and 800 come from the NE coordinate row and
    // replace 100 and 200, while elevation 3 stays the point's own. The flags follow suit,
    // horizontal 0 and vertical 1.
    EXPECT_DOUBLE_EQ(nee.North(), 700);
    EXPECT_DOUBLE_EQ(nee.East(), 800);
    EXPECT_DOUBLE_EQ(nee.Elevation(), 3);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(vertical, 1);
}

TEST_F(TableQuery, StoringThePointOfTheAutomaticNameAdvancesIt)
{
    Tq().AutoPointName("PT9");
    AddPoint("other");
    EXPECT_EQ(Tq().AutoPointName(), "PT9");
    Tq().RowData(ttPoint, 1, nullptr);   // the service listens from its first row read on
    AddPoint("PT9");
    // The number at the end counts up and may gain a digit: PT9 becomes PT10. Storing a point of
    // another name left it alone.
    EXPECT_EQ(Tq().AutoPointName(), "PT10");
}

TEST_F(TableQuery, ReadsWholeRecordsAsPackets)
{
    long a = AddPoint("A");
    long b = AddPoint("B");
    long view = Tq().PointTableID();
    tSurveyPacket* first = Tq().RecordData(tRecordHandle(view, a));
    ASSERT_NE(first, nullptr);
    tString name;
    first->GetField(1, name);
    EXPECT_EQ(name, "A");
    tSurveyPacket* second = Tq().RecordData(tRecordHandle(view, b));
    ASSERT_NE(second, nullptr);
    second->GetField(1, name);
    EXPECT_EQ(name, "B");
    // Identifier 0 and, further down, an unused one give null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(Tq().RecordData(tRecordHandle(view, 0)), nullptr);

    // Written since it was read: the record is read afresh.
    ASSERT_EQ(points_->SeekByHandle(a), 1);
    points_->Edit();
    std::strcpy(points_->RowData().Name, "A2");
    ASSERT_EQ(points_->Update(), S_OK);
    tSurveyPacket* edited = Tq().RecordData(tRecordHandle(view, a));
    ASSERT_NE(edited, nullptr);
    edited->GetField(1, name);
    EXPECT_EQ(name, "A2");
    EXPECT_EQ(Tq().RecordData(tRecordHandle(view, 5555)), nullptr);
}

}  // namespace
