/*
 * Exercises the record sets on a real project database: the events each change publishes, the
 * binding of columns to row structures, stored queries, positioning, coordinate conversion and
 * units. A test adds rows through a typed or a packet record set, then looks at the set's own row
 * or at the file through the sqlite3 tool, whose output ends each row with a newline and parts
 * columns with a bar. Event logs and converters are locals registered by address, so they have to
 * be taken out before they go out of scope.
 */
#include "RecordSetFixture.h"

#include "engine/access/tAccessTable.h"
#include "engine/db/tPacketRS.h"
#include "engine/schema/tTableRows.h"
#include "platform/ado/Ado.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableRSCache.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/base/tVariant.h"
#include "engine/schema/tTableColumns.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using recordset_test::ProjectTest;

// Records every change event it receives: kind, record identifier, the name in the old-row
// packet (when there is one) and the row carried.
struct RsEventLog {
    struct Entry {
        tCRUDEvents kind;
        long view;
        long id;
        bool hasPacket;
        std::string packetName;
        void* row;
    };
    std::vector<Entry> entries;

    static void On(void* self, tCRUDEvent* e)
    {
        auto* log = static_cast<RsEventLog*>(self);
        // The row pointer is kept as an address for comparison and is not read through later.
        Entry entry{e->Kind(), e->Handle().viewID, e->Handle().recordID, e->Packet() != nullptr, "", e->row};
        // Field 1 is the name in a point's packet. The count is checked first because the log
        // hears the events of every table, and the text is copied out while the event is still
        // being delivered.
        if (e->Packet() && e->Packet()->FieldCount() > 1) {
            tString name;
            e->Packet()->GetField(1, name);
            entry.packetName = name.GetString();
        }
        log->entries.push_back(entry);
    }
    // Lets Unsubscribe be called repeatedly, so the destructor may follow an explicit call.
    bool subscribed = false;
    void Subscribe()
    {
        KodrinServer::Server()->CRUDPublisher().Subscribe(this, &RsEventLog::On);
        subscribed = true;
    }
    void Unsubscribe()
    {
        if (subscribed) KodrinServer::Server()->CRUDPublisher().Unsubscribe(this, &RsEventLog::On);
        subscribed = false;
    }
    // A failed assertion leaves the test early. The destructor then still takes the log off the
    // publisher, which would otherwise keep a pointer to a dead object. It runs before TearDown
    // closes the project.
    ~RsEventLog() { Unsubscribe(); }
};

// Answers the identifier of the new point, or 0 when the append was refused or could not start.
// The record set must be open, and the name must fit the row's Name together with its ending zero.
long RsAddPoint(tZorPointRS& rs, const char* name, double north = 100.0, double east = 200.0)
{
    rs.AddNew(1);
    std::strcpy(rs.RowData().Name, name);
    rs.RowData().Northing = north;
    rs.RowData().Easting = east;
    rs.RowData().Elevation = 10.0;
    return rs.UpdateAndMoveLast();
}

class RecordSets : public ProjectTest {};

TEST_F(RecordSets, EveryChangePublishesItsKindWithTheOldRowForEditsAndDeletes)
{
    tZorPointRS rs;
    // The value 3 is adLockOptimistic, which allows writing; 1, used in other tests, is
    // adLockReadOnly.
    rs.OpenTable(3);
    RsEventLog log;
    log.Subscribe();
    long id = RsAddPoint(rs, "P1");
    ASSERT_GT(id, 0);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    rs.Edit();
    std::strcpy(rs.RowData().Name, "P2");
    EXPECT_EQ(rs.Update(), S_OK);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    EXPECT_EQ(rs.Delete(), S_OK);
    rs.Close();
    log.Unsubscribe();

    struct Expected {
        tCRUDEvents kind;
        long id;
        bool hasPacket;
        const char* packetName;
        bool carriesRow;
    } expected[] = {
        {eAfterAppend, id, false, "", true}, {eBeforeEdit, id, true, "P1", true}, {eAfterEdit, id, false, "", true},
        {eBeforeDelete, id, true, "P2", true}, {eAfterDelete, 0, false, "", true}, {eRecordSetClosed, 0, false, "", true},
    };
    // Only the two before-events carry a packet, and it shows the row as it stood before that
    // change: P1 for the edit, P2 for the delete. After the delete, and at the closing, the
    // identifier is 0 because there is no current record to name.
    ASSERT_EQ(log.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.entries[i].kind, expected[i].kind);
        EXPECT_EQ(log.entries[i].view, rs.ViewID());
        EXPECT_EQ(log.entries[i].id, expected[i].id);
        EXPECT_EQ(log.entries[i].hasPacket, expected[i].hasPacket);
        EXPECT_EQ(log.entries[i].packetName, expected[i].packetName);
        // The row is the record set's own row structure, not a copy.
        EXPECT_EQ(log.entries[i].row, expected[i].carriesRow ? rs.Row() : nullptr);
    }
}

TEST_F(RecordSets, ClosingPublishesOnceAndDestroyingAnOpenRecordSetPublishesNothing)
{
    RsEventLog log;
    log.Subscribe();
    {
        tZorPointRS rs;
        rs.Close();   // closed: nothing
        rs.OpenTable(3);
        rs.Close();
        rs.Close();
        // Opened a second time and left open, so the end of the block destroys it without a Close.
        rs.OpenTable(3);
    }
    log.Unsubscribe();
    // Of two openings, three calls of Close and one destruction, only the Close of an open record
    // set publishes.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, eRecordSetClosed);
}

// Subscribers: A adds B and removes C while the first event is being published.
struct RsChangingSubscriber {
    std::vector<std::string>* seen;
    std::string name;
    RsChangingSubscriber* add = nullptr;
    RsChangingSubscriber* remove = nullptr;
    // Makes its changes to the list of subscribers from inside the delivery, while the publisher
    // is still going through that list.
    static void On(void* self, tCRUDEvent* e)
    {
        auto* s = static_cast<RsChangingSubscriber*>(self);
        s->seen->push_back(s->name + std::to_string(e->Kind()));
        tCRUDPublisher& pub = KodrinServer::Server()->CRUDPublisher();
        if (s->add) pub.Subscribe(s->add, &RsChangingSubscriber::On);
        if (s->remove) pub.Unsubscribe(s->remove, &RsChangingSubscriber::On);
        // Cleared after the first event. Otherwise the second append would subscribe B again, and
        // B would be called twice.
        s->add = s->remove = nullptr;
    }
};

TEST_F(RecordSets, SubscribersAddedOrRemovedDuringAPublicationAreHonouredAtOnce)
{
    std::vector<std::string> seen;
    RsChangingSubscriber b{&seen, "B"}, c{&seen, "C"};
    RsChangingSubscriber a{&seen, "A", &b, &c};
    tCRUDPublisher& pub = KodrinServer::Server()->CRUDPublisher();
    pub.Subscribe(&a, &RsChangingSubscriber::On);
    pub.Subscribe(&c, &RsChangingSubscriber::On);
    tZorPointRS rs;
    rs.OpenTable(3);
    ASSERT_GT(RsAddPoint(rs, "P1"), 0);
    ASSERT_GT(RsAddPoint(rs, "P2"), 0);
    // The record set is still open here. C has already been removed by A, so these two are the
    // ones left to take off.
    pub.Unsubscribe(&a, &RsChangingSubscriber::On);
    pub.Unsubscribe(&b, &RsChangingSubscriber::On);
    // In the first append A logs, adds B and removes C, so B is reached in the same publication
    // and C is not. The digit 4 is the value of the append event's kind.
    EXPECT_EQ(seen, (std::vector<std::string>{"A4", "B4", "A4", "B4"}));
}

// The project database refuses some writes of the Point table.
class RefusedWrites : public ProjectTest {
protected:
    // The triggers go in before the project is opened. RAISE(ABORT) makes SQLite undo the
    // statement and report an error, so the write fails in the database itself. The point's name
    // chooses the case: 'refused' stops an insert or an update, 'keep' stops a delete.
    void PrepareDatabase(const std::string& path) override
    {
        recordset_test::Sqlite3(
            path,
            "CREATE TRIGGER RefuseAdd BEFORE INSERT ON [Point] WHEN NEW.Name = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER RefuseEdit BEFORE UPDATE ON [Point] WHEN NEW.Name = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER RefuseDelete BEFORE DELETE ON [Point] WHEN OLD.Name = 'keep' BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    }
};

TEST_F(RefusedWrites, AreReportedToTheCallerAndPublishNothingOfWhatWasNotWritten)
{
    tZorPointRS rs;
    rs.OpenTable(3);
    long keep = RsAddPoint(rs, "keep");
    ASSERT_GT(keep, 0);
    RsEventLog log;
    log.Subscribe();

    // A refused append answers no identifier and publishes nothing; the record set stays usable.
    EXPECT_EQ(RsAddPoint(rs, "refused"), 0);
    EXPECT_TRUE(log.entries.empty());
    long next = RsAddPoint(rs, "next");
    EXPECT_GT(next, keep);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].id, next);
    log.entries.clear();

    // A refused edit: the before-edit event, and no after-edit.
    ASSERT_EQ(rs.SeekByHandle(keep), 1);
    rs.Edit();
    std::strcpy(rs.RowData().Name, "refused");
    EXPECT_TRUE(FAILED(rs.Update()));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, eBeforeEdit);
    log.entries.clear();

    // A refused delete: no after-delete, and the row stays.
    ASSERT_EQ(rs.SeekByHandle(keep), 1);
    EXPECT_TRUE(FAILED(rs.Delete()));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].kind, eBeforeDelete);
    log.Unsubscribe();

    // Both points are there under their old names, so neither the refused edit nor the refused
    // delete has left a trace, and the refused append added no row.
    EXPECT_EQ(Query("SELECT Name FROM Point ORDER BY PointID;"), "keep\nnext\n");
}

TEST_F(RecordSets, AnAppendThatCouldNotStartOverwritesNoRow)
{
    tZorPointRS writer;
    writer.OpenTable(3);
    long id = RsAddPoint(writer, "A");
    ASSERT_GT(id, 0);
    tZorPointRS readOnly;
    // Opened with the read-only lock, under which an append cannot start.
    readOnly.OpenTable(1);
    ASSERT_EQ(readOnly.SeekByHandle(id), 1);
    RsEventLog log;
    log.Subscribe();
    // The set stands on row A when the append fails. The update that follows must not write the
    // filled row structure over A, so it answers 0, publishes nothing and leaves the table as it
    // was.
    EXPECT_EQ(RsAddPoint(readOnly, "B"), 0);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(Query("SELECT Name FROM Point;"), "A\n");
}

TEST_F(RecordSets, RecordSetsWithoutEventsPublishNothing)
{
    RsEventLog log;
    log.Subscribe();
    {
        tSourceReferenceRS sources;
        sources.OpenTable(3);
        sources.AddNew(1);
        ASSERT_GT(sources.UpdateAndMoveLast(), 0);
        // After UpdateAndMoveLast the set stands on the new row, so it can be edited and deleted
        // without a seek.
        sources.Edit();
        EXPECT_EQ(sources.Update(), S_OK);
        EXPECT_EQ(sources.Delete(), S_OK);
        sources.Close();

        // A record set for view 0 belongs to no table, even though its text selects from Point.
        // The arguments are a static cursor, an optimistic lock and a command given as text.
        tViewRS noView(0);
        noView.Open("SELECT * FROM [Point]", 3, 3, 1);
        noView.Close();

        tLoaderRSBase loader(ttPoint, 10);
        loader.OpenTable(1);
        loader.Close();
    }
    log.Unsubscribe();
    EXPECT_TRUE(log.entries.empty());
}

// The table types CreateTableRS must serve. A type added there belongs in this list too, and the
// count checked in the test below changes with it.
const tTableType kRsAllTableTypes[] = {
    ttAnnotationTemplate, ttDatabaseSetting, ttLayer, ttLineStyle, ttPointStyle, ttSelectionSetName,
    ttSelectionSetData, ttTextStyle, ttAntennaMethod, ttAntennaSetup, ttArc, ttArcAnnotation, ttAzimuth, ttCDB,
    ttCSIB, ttCurve, ttFlag, ttGPSEquipmentInfo, ttInitializationVector, ttLevelRun, ttLine, ttLineAnnotation,
    ttPoint, ttNetworkAdjustmentControls, ttNetworkAdjustmentParams, ttNote, ttPointAnnotation, ttProcessingControls,
    ttProcessingRun, ttSourceReference, ttSegment, ttText, ttTransformationParameterGroup, ttVarianceComponentGroup,
    ttEphemerisUpdate, ttGPSFlags, ttKinematicInit, ttLaserObservation, ttLLCoordinate, ttLLStartCoordinate,
    ttNECoordinate, ttObservedGeoidHeight, ttPointAdjustmentInfo, ttPointObs, ttPointObsPair, ttPositionSolution,
    ttReducedObservation, ttSolution, ttStakeOutPoint, ttStakeOutLinear, ttStakeOutRoad, ttStakeOutCatchPoint,
    ttStakeOutTemplateDelta, ttStakeOutDTM, ttStationAndOffset, ttTerrestrialObservation, ttTerrestrialSetup,
    ttVector, ttVectorQuality, ttEventProperties,
};

TEST_F(RecordSets, EveryTableHasARecordSetThatBindsEveryColumnAndWritesARow)
{
    ASSERT_EQ(std::size(kRsAllTableTypes), 60u);
    for (tTableType type : kRsAllTableTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        std::unique_ptr<tTableRS> rs(CreateTableRS(type));
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->TableTypeOf(), type);
        rs->OpenTable(3);
        const char* const* names = TableColumnNames(type);
        ASSERT_NE(names, nullptr);
        int columns = rs->Definition()->FieldCount();
        // The binding has one entry per column, in the order of the table, so index i means the
        // same column in the binding, the definition and the list of names.
        ASSERT_EQ(rs->Binding().Count(), columns);
        for (int i = 0; i < columns; ++i) EXPECT_EQ(rs->Binding().columns[static_cast<std::size_t>(i)].ordinal, i);
        // Every column lies inside the row structure.
        unsigned char* row = static_cast<unsigned char*>(rs->Row());
        for (int i = 0; i < columns; ++i) {
            // The address of each column and its size must fall between the start and the end of
            // the row structure; a wrong offset would make reading a row write into other memory.
            auto* at = static_cast<unsigned char*>(rs->Binding().Address(i));
            EXPECT_GE(at, row);
            EXPECT_LE(at + rs->Binding().columns[static_cast<std::size_t>(i)].size, row + rs->RowSize()) << names[i];
        }
        // No values are filled in, so this also shows that a row of defaults can be stored in
        // every one of these tables.
        rs->AddNew(1);
        long id = rs->UpdateAndMoveLast();
        ASSERT_GT(id, 0);
        EXPECT_EQ(rs->SeekByHandle(id), 1);
        // The identifier is read through the binding after the seek and must agree with the one
        // the append answered.
        EXPECT_EQ(master_->ADO()->RecordID(rs->Binding()), id);
    }
    // Types that have no record set of their own must give a null pointer and not some general
    // record set.
    const tTableType others[] = {ttNone, static_cast<tTableType>(1), static_cast<tTableType>(10),
                                 static_cast<tTableType>(39), static_cast<tTableType>(68), ttFeatureAttribute};
    for (tTableType type : others) EXPECT_EQ(CreateTableRS(type), nullptr) << static_cast<int>(type);
}

TEST_F(RecordSets, RowSizesAndAnnotationsShareOneRowStructure)
{
    std::unique_ptr<tTableRS> point(CreateTableRS(ttPoint));
    EXPECT_EQ(point->RowSize(), sizeof(tZorPointTbl));
    EXPECT_NE(dynamic_cast<tZorPointRS*>(point.get()), nullptr);
    std::unique_ptr<tTableRS> csib(CreateTableRS(ttCSIB));
    EXPECT_EQ(csib->RowSize(), sizeof(tCSIBTbl));
    // The three annotation tables share one row structure, so a tAnyAnnotationRS, which is told
    // its table when it is made, can serve each of them.
    for (tTableType t : {ttArcAnnotation, ttLineAnnotation, ttPointAnnotation}) {
        std::unique_ptr<tTableRS> rs(CreateTableRS(t));
        EXPECT_EQ(rs->RowSize(), sizeof(tAnnotationTbl));
        tAnyAnnotationRS any(t);
        EXPECT_EQ(any.RowSize(), sizeof(tAnnotationTbl));
    }
}

TEST_F(RecordSets, AnAnnotationRowWithItsIdentifierLastReadsAndWritesByColumn)
{
    tAnyAnnotationRS rs(ttPointAnnotation);
    rs.OpenTable(3);
    rs.AddNew(1);
    std::strcpy(rs.RowData().TextExpression, "label");
    // The row has one field for the parent whatever the table is; for point annotations it is
    // stored in the column Point ID, as the query below shows.
    rs.RowData().ParentID = 7;
    rs.RowData().Easting = 12.5;
    long id = rs.UpdateAndMoveLast();
    ASSERT_GT(id, 0);
    // The new identifier is written back into the row structure once the row is stored.
    EXPECT_EQ(rs.RowData().AnnotationID, id);
    EXPECT_EQ(Query("SELECT [Point Annotation ID], [Point ID], TextExpression, Easting FROM [Point Annotation];"),
              std::to_string(id) + "|7|label|12.5\n");
    // The row is blanked, so the values checked below can come only from the seek.
    rs.RowData() = tAnnotationTbl{};
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    EXPECT_STREQ(rs.RowData().TextExpression, "label");
    EXPECT_EQ(rs.RowData().ParentID, 7);
    EXPECT_EQ(rs.RowData().AnnotationID, id);
}

TEST_F(RecordSets, ReferencedPointsNameTheColumnsThatHoldPoints)
{
    tTerrestrialSetupRS setup;
    setup.OpenTable(3);
    // Columns 2 and 9 of the setup, through the binding.
    *static_cast<std::int32_t*>(setup.Binding().Address(1)) = 11;
    *static_cast<std::int32_t*>(setup.Binding().Address(8)) = 12;
    // The start value of -1 shows whether both results are set, since a table without points must
    // answer 0.
    long first = -1, second = -1;
    setup.ReferencedPoints(first, second);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 12);

    tLLCoordinateRS ll;
    // The record set is not opened; the answer comes from the row structure as it is filled.
    ll.RowData().PointID = 5;
    ll.ReferencedPoints(first, second);
    EXPECT_EQ(first, 5);
    // With one column for points, the second result is set to 0 and does not keep the 12 from
    // before.
    EXPECT_EQ(second, 0);

    tCurveRS curve;
    curve.ReferencedPoints(first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST_F(RecordSets, TheCacheKeepsOneOpenRecordSetPerTypeUntilADeletion)
{
    tTableQuery* tq = master_->TableQuery();
    // The cache owns the record set it hands out, so the caller neither closes nor deletes it.
    tTableRS* points = tq->GetCacheRS(ttPoint);
    ASSERT_NE(points, nullptr);
    // Asking again for the same type gives the same object, not a second one.
    EXPECT_EQ(tq->GetCacheRS(ttPoint), points);
    tTableRS* notes = tq->GetCacheRS(ttNote);
    EXPECT_EQ(tq->GetCacheRS(ttNote), notes);
    EXPECT_TRUE(notes->IsOpen());

    tZorPointRS rs;
    rs.OpenTable(3);
    long id = RsAddPoint(rs, "P1");
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    EXPECT_EQ(rs.Delete(), S_OK);
    // Asked for anew after the deletion, because the pointers from before it may no longer be
    // valid and are not used again.
    tTableRS* again = tq->GetCacheRS(ttNote);
    EXPECT_TRUE(again->IsOpen());
    // A deletion through a cached record set clears the cache too, that record set included.
    tZorPointRS writer;
    writer.OpenTable(3);
    long other = RsAddPoint(writer, "P2");
    tTableRS* cachedPoints = tq->GetCacheRS(ttPoint);
    ASSERT_EQ(cachedPoints->SeekByHandle(other), 1);
    // After this call cachedPoints must not be used either, as the deletion clears the cache that
    // holds it.
    EXPECT_EQ(cachedPoints->Delete(), S_OK);
    EXPECT_EQ(Query("SELECT count(*) FROM Point;"), "0\n");

    tTableRSCache own;
    // A type without a record set gives null and leaves no entry in the cache.
    EXPECT_EQ(own.GetRS(static_cast<tTableType>(70)), nullptr);
    EXPECT_EQ(own.Count(), 0);
}

TEST_F(RecordSets, APacketRecordSetBringsADeletedRowBackWithItsOwnIdentifier)
{
    tZorPointRS points;
    points.OpenTable(3);
    long first = RsAddPoint(points, "A", 1, 2);
    long second = RsAddPoint(points, "B", 3, 4);
    ASSERT_GT(second, first);

    long view = tTableQuery::ViewIDFromTableType(ttPoint);
    tPacketRS rs(static_cast<int>(view));
    // IsKindOf answers the object itself when it is of the kind asked for. A packet record set is
    // also a view record set, while the typed point set is no packet set and gets null.
    EXPECT_EQ(rs.IsKindOf(kViewRSClassID), &rs);
    EXPECT_EQ(rs.IsKindOf(kPacketRSClassID), &rs);
    EXPECT_EQ(points.IsKindOf(kPacketRSClassID), nullptr);
    rs.Open(nullptr, 3, 3, 512);
    ASSERT_EQ(rs.SeekByHandle(first), 1);
    // Copied before the delete, since the set's own packet follows its current row.
    tSurveyPacket saved(*rs.RowPacket());
    RsEventLog log;
    log.Subscribe();
    ASSERT_EQ(rs.Delete(), S_OK);
    EXPECT_EQ(Query("SELECT PointID FROM Point;"), std::to_string(second) + "\n");

    rs.AddNew(0);
    rs.AssignData(&saved, 1);
    // Adds the row with the identifier kept in the saved packet, where UpdateAndMoveLast would
    // give a new one. This is what lets a deleted row come back under its old number.
    ASSERT_EQ(rs.UpdateReAddition(), S_OK);
    rs.Close();
    log.Unsubscribe();
    // Point A is listed before B again, with its old identifier and coordinates.
    EXPECT_EQ(Query("SELECT PointID, Name, Northing, Easting FROM Point ORDER BY PointID;"),
              std::to_string(first) + "|A|1.0|2.0\n" + std::to_string(second) + "|B|3.0|4.0\n");

    // The packet record set's events carry the identifier of the packet's row, also for 6 and 1.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].kind, eBeforeDelete);
    EXPECT_EQ(log.entries[0].packetName, "A");
    EXPECT_EQ(log.entries[1].kind, eAfterDelete);
    EXPECT_EQ(log.entries[1].id, first);
    EXPECT_EQ(log.entries[2].kind, eAfterAppend);
    EXPECT_EQ(log.entries[2].id, first);
    EXPECT_EQ(log.entries[3].kind, eRecordSetClosed);
}

TEST_F(RecordSets, AnAddedPacketRowGetsANewIdentifierWhateverFieldZeroHeld)
{
    long view = tTableQuery::ViewIDFromTableType(ttNote);
    tPacketRS rs(static_cast<int>(view));
    rs.Open(nullptr, 3, 3, 512);
    rs.AddNew(0);
    // The value 999 stands in the identifier's field before the append and must be ignored.
    rs.RowPacket()->SetField(0, static_cast<std::int32_t>(999));
    rs.RowPacket()->SetField(1, "a note");
    long id = rs.UpdateAndMoveLast();
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 999);
    std::int32_t field0 = 0;
    rs.RowPacket()->GetField(0, field0);
    // The packet is brought up to date with the identifier the database has given.
    EXPECT_EQ(field0, id);
}

TEST_F(RecordSets, ALongPointNameIsFittedAndKeptWholeInTheDescription)
{
    tZorPointRS rs;
    rs.OpenTable(3);
    // The size of the name field counts the ending zero, so a name of size - 1 characters is the
    // longest that fits.
    unsigned size = rs.Definition()->FieldSize(1);
    ASSERT_GT(size, 4u);
    ASSERT_LE(size, sizeof(tZorPointTbl{}.Name));
    std::string fits(size - 1, 'a');
    // This name is one character too long: size - 3 letters, two spaces and a c. With a size of 10
    // that is 7 + 3 = 10 characters where 9 fit. Cutting off the c leaves two spaces at the end,
    // which are dropped as well, so 7 letters are stored.
    std::string tooLong = std::string(size - 3, 'b') + "  c";
    struct Case {
        std::string name;
        const char* description;
        std::string storedName;
        std::string storedDescription;
    } cases[] = {
        {fits, "", fits, ""},
        {tooLong, "", std::string(size - 3, 'b'), tooLong.substr(0, sizeof(tZorPointTbl{}.Description) - 1)},
        {tooLong, "kept", std::string(size - 3, 'b'), "kept"},
    };
    // The whole name goes into the description only when that is empty, cut to what the
    // description can hold; a text the caller has given is kept.
    for (const Case& c : cases) {
        rs.AddNew(1);
        // The copy stops at the end of the row's Name, so a name that fills it is left without an
        // ending zero there.
        std::memcpy(rs.RowData().Name, c.name.c_str(), std::min<std::size_t>(c.name.size() + 1, sizeof rs.RowData().Name));
        std::strcpy(rs.RowData().Description, c.description);
        long id = rs.UpdateAndMoveLast();
        ASSERT_GT(id, 0);
        std::string id_ = std::to_string(id);
        EXPECT_EQ(Query("SELECT Name FROM Point WHERE PointID = " + id_ + ";"), c.storedName + "\n");
        // Null and empty descriptions print alike through ifnull, so the check does not depend on
        // which of them is stored.
        EXPECT_EQ(Query("SELECT ifnull(Description, '') FROM Point WHERE PointID = " + id_ + ";"),
                  c.storedDescription + "\n");
    }
}

// A coordinate system that puts grid = (lat * 1000, lon * 1000) and height = elevation + 1.
class RsFakeConverter : public tPointCoordinateConverter {
public:
    // Lets a test tell whether a point was written with or without a conversion.
    int calls = 0;
    bool LocalToGrid(double lat, double lon, double height, double, double& north, double& east, double& elevation,
                     double& localHeight) override
    {
        ++calls;
        north = lat * 1000;
        east = lon * 1000;
        // A null height stays null. Without this test, 1 would be subtracted from the null value
        // as if it were a measured height.
        elevation = height == kNullDouble ? kNullDouble : height - 1;
        localHeight = elevation == kNullDouble ? kNullDouble : elevation + 1;
        return true;
    }
    // Gives two answers about height, each from its own input: the local height from the
    // elevation, and the elevation from the height. A null input gives a null answer, so a point
    // with one of the two can have the other filled in.
    bool GridToLocal(double north, double east, double elevation, double height, double& lat, double& lon,
                     double& localHeight, double& gridElevation) override
    {
        ++calls;
        lat = north / 1000;
        lon = east / 1000;
        localHeight = elevation == kNullDouble ? kNullDouble : elevation + 1;
        gridElevation = height == kNullDouble ? kNullDouble : height - 1;
        return true;
    }
};

TEST_F(RecordSets, APointKeepsItsTwoCoordinateTriplesConsistent)
{
    RsFakeConverter converter;
    // The earlier converter is kept and put back at the end, because this one is a local object.
    tPointCoordinateConverter* previous = tPointCoordinateConverter::SetCurrent(&converter);
    tZorPointRS rs;
    rs.OpenTable(3);

    // Grid given with an elevation: local computed, flags 0.
    rs.AddNew(1);
    rs.RowData().Northing = 500;
    rs.RowData().Easting = 600;
    rs.RowData().Elevation = 9;
    long id = rs.UpdateAndMoveLast();
    // Traced through the converter: 500 / 1000 = 0.5, 600 / 1000 = 0.6, and the height is 9 + 1 =
    // 10.
    EXPECT_DOUBLE_EQ(rs.RowData().Latitude, 0.5);
    EXPECT_DOUBLE_EQ(rs.RowData().Longitude, 0.6);
    EXPECT_DOUBLE_EQ(rs.RowData().EllipsoidHeight, 10);
    EXPECT_EQ(rs.RowData().GeoidDerived, 0);

    // Grid given with the height only: the elevation is derived (flags 2).
    rs.AddNew(1);
    rs.RowData().Northing = 100;
    rs.RowData().Easting = 100;
    rs.RowData().EllipsoidHeight = 5;
    rs.UpdateAndMoveLast();
    // The elevation was not given, so it is taken from the height: 5 - 1 = 4.
    EXPECT_DOUBLE_EQ(rs.RowData().Elevation, 4);
    EXPECT_EQ(rs.RowData().GeoidDerived, 2);

    // Latitude and northing changed together: the local coordinates win; the caller's
    // elevation stays.
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    rs.Edit();
    rs.RowData().Latitude = 0.25;
    rs.RowData().Northing = 1;
    rs.RowData().Elevation = 3;
    rs.Update();
    // The latitude gives 0.25 * 1000 = 250, which replaces the northing of 1. The elevation stays
    // at 3, although the stored height of 10 would convert to 9.
    EXPECT_DOUBLE_EQ(rs.RowData().Northing, 250);
    EXPECT_DOUBLE_EQ(rs.RowData().Elevation, 3);

    // Only the elevation changed: written without conversion.
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    // Remembered to show that the next update does not call the converter at all.
    int calls = converter.calls;
    rs.Edit();
    rs.RowData().Elevation = 7;
    rs.Update();
    EXPECT_EQ(converter.calls, calls);
    EXPECT_DOUBLE_EQ(rs.RowData().Northing, 250);
    tPointCoordinateConverter::SetCurrent(previous);
}

// Hands each record set a converter of its own.
class RsPerSetConverter : public RsFakeConverter {
public:
    // Plain pointers for looking at the counts. The record sets own the converters, so an entry
    // may be followed only while its record set lives; afterwards just the number of entries is
    // used.
    std::vector<RsFakeConverter*> made;
    // The current converter works as a factory here: each call makes a new one and hands over its
    // ownership.
    std::unique_ptr<tPointCoordinateConverter> ForRecordSet() override
    {
        auto own = std::make_unique<RsFakeConverter>();
        made.push_back(own.get());
        return own;
    }
};

TEST_F(RecordSets, EachSetConvertsThroughTheConverterMadeForIt)
{
    RsPerSetConverter converter;
    tPointCoordinateConverter* previous = tPointCoordinateConverter::SetCurrent(&converter);
    // The latitude is checked after each append, so a point that skipped the conversion would show
    // at once.
    auto addPoint = [](tZorPointRS& rs, double north) {
        rs.AddNew(1);
        rs.RowData().Northing = north;
        rs.RowData().Easting = 100;
        rs.RowData().Elevation = 1;
        EXPECT_NE(rs.UpdateAndMoveLast(), 0);
        EXPECT_DOUBLE_EQ(rs.RowData().Latitude, north / 1000);
    };
    {
        tZorPointRS rs;
        rs.OpenTable(3);
        for (int i = 1; i <= 3; ++i) addPoint(rs, 100.0 * i);
        // Three points through one record set share a single converter, which has done all three
        // conversions; the factory itself has converted nothing.
        ASSERT_EQ(converter.made.size(), 1u);
        EXPECT_EQ(converter.made[0]->calls, 3);
        EXPECT_EQ(converter.calls, 0);

        // Another converter made current: the set follows it, and on the way back takes a new
        // one of its own.
        RsFakeConverter other;
        tPointCoordinateConverter::SetCurrent(&other);
        addPoint(rs, 400);
        // This converter makes none of its own for a record set, so the set calls it directly.
        EXPECT_EQ(other.calls, 1);
        tPointCoordinateConverter::SetCurrent(&converter);
        addPoint(rs, 500);
        // The set did not go back to its first converter: a second one was made, and it has
        // converted just the point at 500.
        ASSERT_EQ(converter.made.size(), 2u);
        EXPECT_EQ(converter.made[1]->calls, 1);
    }
    tZorPointRS second;
    second.OpenTable(3);
    addPoint(second, 600);
    // The third converter is the one for the second record set; the first set had used two.
    EXPECT_EQ(converter.made.size(), 3u);
    EXPECT_EQ(converter.calls, 0);
    tPointCoordinateConverter::SetCurrent(previous);
}

}  // namespace

namespace {

class StoredQueries : public ProjectTest {
protected:
    // Three points whose elevations and descriptions the queries can tell apart: 5, 15 and 25, and
    // two descriptions that differ only in a percent sign against an x.
    void AddPoints()
    {
        tZorPointRS rs;
        rs.OpenTable(3);
        struct P {
            const char* name;
            const char* description;
            double elevation;
        } points[] = {{"A", "a%b", 5}, {"B", "axb", 15}, {"C", "", 25}};
        for (const P& p : points) {
            rs.AddNew(1);
            std::strcpy(rs.RowData().Name, p.name);
            std::strcpy(rs.RowData().Description, p.description);
            rs.RowData().Elevation = p.elevation;
            ASSERT_GT(rs.UpdateAndMoveLast(), 0);
        }
    }
    // Goes back to the first row before reading, so it gives the full result wherever the set
    // stood. The name is read by column name from the underlying ADO record set, since a view
    // record set has no typed row.
    static std::vector<std::string> Names(tViewRS& rs)
    {
        std::vector<std::string> names;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.Recordset()->GetStringFieldByName("Name").GetString());
        return names;
    }
};

TEST_F(StoredQueries, RunByNameWithTheirParameterValues)
{
    AddPoints();
    tViewRS rs(0);
    _variant_t range[2] = {_variant_t(10.0), _variant_t(20.0)};
    rs.OpenQuery("Report(Point)_Elevation range", 2, range);
    ASSERT_TRUE(rs.IsOpen());
    // Of the elevations 5, 15 and 25 only 15 lies between 10 and 20.
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"B"}));
    // rfind with position 0 tests for a beginning: the source is the stored text of the query,
    // which opens with its declaration of parameters.
    EXPECT_EQ(std::string(rs.Source().GetString()).rfind("PARAMETERS", 0), 0u);

    // A star in a text value becomes a percent sign, in the caller's value too; the question
    // mark stays.
    _variant_t description[1] = {_variant_t("a*b")};
    rs.OpenQuery("Select_Points by description", 1, description);
    // The value a*b has become a%b, which is A's description. B's axb is not found, so the percent
    // sign is compared here as a plain character.
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"A"}));
    EXPECT_EQ(std::string(tVariant::VToString(description[0]).GetString()), "a%b");

    // A query of neither collection ends quietly; a closed record set stays closed.
    tViewRS closed(0);
    closed.OpenQuery("No such query", 0, nullptr);
    EXPECT_FALSE(closed.IsOpen());
}

TEST_F(StoredQueries, AnSQLTextRunsWithTheParametersOfAStoredQuery)
{
    AddPoints();
    tViewRS rs(0);
    _variant_t value[1] = {_variant_t("axb")};
    const char* sql = "SELECT * FROM [Point] WHERE [Description] = ?";
    // The text comes from the caller and the definition of its parameter from the named query,
    // which is not run itself.
    rs.OpenQueryUsingSQLAndParameters(sql, 1, value, "Select_Points by description");
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"B"}));
    EXPECT_EQ(rs.Source(), sql);

    tViewRS unknown(0);
    // An unknown name is an error here, while OpenQuery passes over it in silence.
    EXPECT_THROW(unknown.OpenQueryUsingSQLAndParameters(sql, 1, value, "No such query"), _com_error);
    EXPECT_FALSE(unknown.IsOpen());

    tViewRS broken(0);
    // A text the database cannot read does not throw. The record set keeps the text as its source
    // and stands at the end, so callers see an empty result.
    EXPECT_NO_THROW(broken.OpenQueryUsingSQLAndParameters("SELECT FROM WHERE", 1, value, "Select_Points by description"));
    EXPECT_EQ(broken.Source(), "SELECT FROM WHERE");
    EXPECT_TRUE(broken.IsEOF());
}

TEST_F(StoredQueries, AnSQLTextWithoutParametersFillsTheScratchTablesOfItsQueryFirst)
{
    // A and B share one position; C lies apart. The scratch table still holds C from before.
    tZorPointRS points;
    points.OpenTable(3);
    long a = RsAddPoint(points, "A", 100, 200);
    long b = RsAddPoint(points, "B", 100, 200);
    long c = RsAddPoint(points, "C", 500, 900);
    // Puts C into the scratch table by hand. If the pass did not empty the table first, the join
    // below would list C as well.
    ASSERT_EQ(master_->Database()->Execute(tString("INSERT INTO TempID (Handle) VALUES (") +
                                           tString(std::to_string(c).c_str()) + ")"),
              S_OK);
    const char* name = "App_PointsWithDuplicateCoordinates";
    const char* sql = "SELECT Point.* FROM Point INNER JOIN TempID ON Point.PointID = TempID.Handle "
                      "ORDER BY Point.Northing, Point.Easting, Point.PointID";
    long view = tTableQuery::TableID(tString(name));
    ASSERT_GT(view, 0);
    // Each call makes and opens a new record set, so each one runs the filling pass again.
    auto ids = [&] {
        tPacketRS rs(static_cast<int>(view));
        // The query has no parameters, so there is no packet for them.
        EXPECT_EQ(rs.ParametersPacket(), nullptr);
        rs.OpenUsingSQL(sql, name, 1, 1, 1);
        std::vector<long> found;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            std::int32_t id = 0;
            rs.RowPacket()->GetField(0, id);
            found.push_back(id);
        }
        return found;
    };
    // A and B have the same northing and easting, so the identifier, the last key of the sort,
    // decides their order.
    EXPECT_EQ(ids(), (std::vector<long>{a, b}));

    // Every opening runs the pass again: C moved onto A and B is found with them.
    ASSERT_EQ(points.SeekByHandle(c), 1);
    points.Edit();
    points.RowData().Northing = 100;
    points.RowData().Easting = 200;
    // The move has to be stored before the next opening, because the pass reads the table in the
    // database.
    ASSERT_EQ(points.Update(), S_OK);
    EXPECT_EQ(ids(), (std::vector<long>{a, b, c}));
}

TEST_F(StoredQueries, APacketRecordSetOpensTheQueryOfItsViewWithItsParametersPacket)
{
    AddPoints();
    long view = tTableQuery::TableID(tString("Report(Point)_Elevation range"));
    ASSERT_GT(view, 0);
    tPacketRS rs(static_cast<int>(view));
    ASSERT_NE(rs.ParametersPacket(), nullptr);
    // The values must be in the packet before the opening, which runs the query with them. The
    // range 4 to 16 takes in 5 and 15 but not 25.
    rs.ParametersPacket()->SetField(0, 4.0);
    rs.ParametersPacket()->SetField(1, 16.0);
    // No text is given, so the record set takes the stored query that its view number stands for.
    rs.Open(nullptr, 3, 3, 512);
    EXPECT_EQ(rs.CRUDEventsSuppressed(), 1);
    EXPECT_EQ(Names(rs), (std::vector<std::string>{"A", "B"}));
}

}  // namespace

namespace {

class Positioning : public ProjectTest {};

TEST_F(Positioning, FindsLeaveTheRowUnreadUntilAskedAndMovesStopAtTheEnds)
{
    tZorPointRS writer;
    writer.OpenTable(3);
    long a = RsAddPoint(writer, "A");
    long b = RsAddPoint(writer, "B");

    tZorPointRS rs;
    rs.OpenTable(3);
    // Field 0 is the identifier. The find only moves to the record; GetMatchingData then reads it
    // into the row.
    rs.FindFirstByField(0, b);
    EXPECT_EQ(rs.RowData().Name[0], 0);   // not read yet
    EXPECT_EQ(rs.GetMatchingData(), 1);
    EXPECT_STREQ(rs.RowData().Name, "B");
    rs.FindFirstByField(0, 999);
    // A find without a match is reported by the answer 0, so it has to be checked before the row
    // is used.
    EXPECT_EQ(rs.GetMatchingData(), 0);
    // Finds and reads in one call, unlike the pair above.
    EXPECT_EQ(rs.FindByHandle(a), 1);
    EXPECT_STREQ(rs.RowData().Name, "A");

    rs.MoveFirst();
    EXPECT_EQ(rs.GetMatch(), 1);
    rs.MoveNext();
    // There are two points, so the second step leaves the last one and reaches the end.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetMatch(), 0);
    rs.MoveNext();   // past the end: nothing
    EXPECT_TRUE(rs.IsEOF());

    // A seek by identifier sets the primary key in place of the name index.
    rs.OpenWithNameIndex();
    EXPECT_EQ(rs.IndexName(), "NameIndex");
    // The name is found although the case of the letter differs.
    EXPECT_EQ(rs.SeekByName("b"), 1);
    EXPECT_STREQ(rs.RowData().Name, "B");
    EXPECT_EQ(rs.SeekByHandle(a), 1);
    EXPECT_EQ(rs.IndexName(), "PrimaryKey");
}

TEST_F(Positioning, ParentQueriesSelectOnTheLinkingColumn)
{
    // The record set stays closed, since the text is built from the table's definition alone.
    tReducedObservationRS rs;
    const tSurveyPacketDefn* d = rs.Definition();
    ASSERT_NE(d, nullptr);
    struct Case {
        tTableType parent;
        int occurrence;
        int column;
    } cases[] = {{static_cast<tTableType>(-1), 1, 1}, {ttPoint, 1, 1}, {ttPoint, 2, 2}};
    // The occurrence chooses between the columns that link to the same parent table: the first
    // point is column 1, the second column 2. A parent type of -1 leads to column 1 as well.
    for (const Case& c : cases) {
        std::string expected = "SELECT * FROM [Reduced Observation] WHERE [" +
                               std::string(d->FieldName(c.column).GetString()) + "] = 42";
        EXPECT_EQ(std::string(rs.QueryByParentSQL(42, c.parent, c.occurrence).GetString()), expected);
    }
}

}  // namespace

namespace recordset_units_test {

using recordset_test::ProjectTest;

// Rows written through the typed row access and read through a record set, and the other way
// round, hold the same SI values in memory; on disk both store the database's units: the azimuth
// as a bearing in the project's angle unit (degrees here), latitudes in degrees.
TEST_F(ProjectTest, TheRowAccessAndTheRecordSetsAgreeOnTheDatabasesUnits)
{
    const double pi = 3.14159265358979323846;
    const double azimuth = 0.25;  // counter-clockwise from east: a bearing of 90° - 14.32394...°
    tAccessTable azimuths(static_cast<tTableType>(17));
    tAzimuthTbl row{};
    row.FromPointID = 1;
    row.ToPointID = 2;
    row.Azimuth = azimuth;
    row.AzimuthType = 1;
    row.AzimuthStandardError = 2e-5;
    const long written = azimuths.Append(&row);
    ASSERT_GT(written, 0);
    char bearing[64];
    // 0.25 radians are 14.32394 degrees, so the bearing stored is about 75.67606. Both sides are
    // printed with nine decimals and compared as text.
    std::snprintf(bearing, sizeof bearing, "%.9f\n", 90.0 - azimuth * 180.0 / pi);
    EXPECT_EQ(Query("SELECT printf('%.9f', Azimuth) FROM Azimuth WHERE AzimuthID = " + std::to_string(written)), bearing);

    tAzimuthRS rs;
    rs.Open(("SELECT * FROM [Azimuth] WHERE AzimuthID = " + std::to_string(written)).c_str(), ado::adOpenStatic,
            ado::adLockOptimistic, ado::adCmdText);
    rs.MoveFirst();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_NEAR(rs.RowData().Azimuth, azimuth, 1e-12);
    EXPECT_NEAR(rs.RowData().AzimuthStandardError, 2e-5, 1e-15);
    // Written back through the record set, read through the row access.
    rs.Edit();
    rs.RowData().Azimuth = 1.0;
    ASSERT_EQ(rs.Update(), S_OK);
    // Closed before the row is read the other way, so the read below goes to what was stored.
    rs.Close();
    tAzimuthTbl back{};
    ASSERT_EQ(azimuths.Read(written, &back), 1);
    // The row written as 1.0 by the record set comes back as 1.0, so both ways turn the bearing
    // into the same angle.
    EXPECT_NEAR(back.Azimuth, 1.0, 1e-12);

    // A latitude: degrees on disk, radians in memory, either way.
    tAccessTable ll(static_cast<tTableType>(ttLLCoordinate));
    tLLCoordinateTbl c{};
    c.PointID = 1;
    c.Latitude = 0.8;
    c.Longitude = 0.15;
    // 1e308 is the null value for reals. It must come back exactly, with no factor for the unit
    // applied to it.
    c.Elevation = c.EllipsoidHeight = 1e308;
    const long id = ll.Append(&c);
    ASSERT_GT(id, 0);
    char degrees[64];
    std::snprintf(degrees, sizeof degrees, "%.9f\n", 0.8 * 180.0 / pi);
    EXPECT_EQ(Query("SELECT printf('%.9f', Latitude) FROM LLCoordinate WHERE LLCoordinateID = " + std::to_string(id)), degrees);
    tLLCoordinateTbl read{};
    ASSERT_EQ(ll.Read(id, &read), 1);
    EXPECT_NEAR(read.Latitude, 0.8, 1e-12);
    EXPECT_EQ(read.Elevation, 1e308);
    int walked = 0;
    // Each row is read into the structure given here before the function is called; answering true
    // asks for the next row.
    ll.ForEachRow(&read, [&] {
        EXPECT_NEAR(read.Longitude, 0.15, 1e-12);
        ++walked;
        return true;
    });
    // Without this count the check inside the function would also pass if no row had been visited.
    EXPECT_EQ(walked, 1);
}

} // namespace recordset_units_test

// Converting a stored real to memory units and back may change its last bits: an edit of other
// columns leaves such a value as stored, a changed one is written.
TEST_F(ProjectTest, AnEditKeepsTheStoredBitsOfRealsItDidNotChange)
{
    tAccessTable azimuths(static_cast<tTableType>(17));
    tAzimuthTbl row{};
    row.FromPointID = 1;
    row.ToPointID = 2;
    row.Azimuth = 0.25;
    row.AzimuthStandardError = 1e308;
    const long id = azimuths.Append(&row);
    ASSERT_GT(id, 0);
    const std::string where = " FROM Azimuth WHERE AzimuthID = " + std::to_string(id);
    // A bearing whose round trip through radians does not give it back exactly.
    Query("UPDATE Azimuth SET Azimuth = 37.123456789012337 WHERE AzimuthID = " + std::to_string(id));
    // Seventeen significant digits are enough to tell any two doubles apart; the exclamation mark
    // makes sqlite's printf give them. A change in the last bit would therefore show.
    const std::string stored = Query("SELECT printf('%!.17g', Azimuth)" + where);
    ASSERT_EQ(stored, "37.123456789012337\n");

    // Opens a new record set for every edit, so each starts from the row as it is on disk.
    const auto edit = [&](auto change) {
        tAzimuthRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        ASSERT_EQ(rs.SeekByHandle(id), 1);
        rs.Edit();
        change(rs.RowData());
        ASSERT_EQ(rs.Update(), S_OK);
        rs.Close();
    };
    edit([](tAzimuthTbl& r) { r.ObservationStatus = 1; });
    // The status has changed and the azimuth has kept all its digits. Writing back the value
    // converted to radians and again to degrees would have altered them.
    EXPECT_EQ(Query("SELECT printf('%!.17g', Azimuth), ObservationStatus" + where), "37.123456789012337|1\n");
    edit([](tAzimuthTbl& r) { r.Azimuth = 1.0; });
    char bearing[64];
    // One radian is 57.29578 degrees, which gives a bearing of about 32.70422: a value that did
    // change is converted and written.
    std::snprintf(bearing, sizeof bearing, "%.9f\n", 90.0 - 180.0 / 3.14159265358979323846);
    EXPECT_EQ(Query("SELECT printf('%.9f', Azimuth)" + where), bearing);
}
