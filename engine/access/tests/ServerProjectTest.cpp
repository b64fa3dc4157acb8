// The record access classes on a project opened by the project server.
#include "ServerAccessProject.h"

#include <fstream>
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tFeatureTables.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/db/tPacketRS.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tPointConverter.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoStack.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ServerProject, ImportsThroughTheContextTheServerInstalls)
{
    suite_testing::TempDir dir;
    MakeServerTestProject(dir);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DatabaseErrorLog::Instance().SetEcho(false);
    {
        auto master = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master->Open(dir.path().c_str()), 1);
        ASSERT_NE(tAccessContext::Current(), nullptr);
        tSelectionSet imported;
        {
            tImportWriter writer(1, &imported);
            for (const char* name : {"S1", "s1", "S2"}) {
                tZorPointTbl point;
                tNECoordinateTbl coordinate;
                writer.Initialise(point);
                writer.Initialise(coordinate);
                std::strcpy(point.Name, name);
                coordinate.Northing = 10;
                coordinate.Easting = 20;
                EXPECT_EQ(writer.FindOrCreate(coordinate, point), 1) << name;
            }
        }
        EXPECT_EQ(imported.Count(), 2u);
        EXPECT_EQ(imported[0].TableType(), ttPoint);
        // A view item's packet record set reads the rows the writer wrote.
        tViewItem points(tAccessContext::Current()->PointTableID());
        tPacketRS* rs = points.Packet();
        int rows = 0;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) ++rows;
        tViewItem::DeletePacket(rs);
        EXPECT_EQ(rows, 2);

        long id = tSelectionSet::ID("Imported");
        imported.SaveToDatabase(id, 1);
        tSelectionSet back;
        back.LoadFromDatabase(id);
        EXPECT_TRUE(back == imported);
        master->Close();
        EXPECT_EQ(tAccessContext::Current(), nullptr);
    }
    Kodrin::Reset();
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
    tSelectionSet::DeleteMRUList();
}


// A project opened by the server, with a subscriber that notes every change event the server
// publishes, with the point name of the rows that the event carries.
class OpenedProject : public ::testing::Test {
protected:
    struct Heard {
        int kind;
        tTableType type;
        long id;
        std::string name;   // Point rows: the name in the event's row
        bool operator==(const Heard&) const = default;
    };

    void SetUp() override
    {
        MakeServerTestProject(dir_);
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
        server_ = KodrinServer::Server();
        server_->CRUDPublisher().Subscribe(this, &OpenedProject::Hear);
    }
    void TearDown() override
    {
        if (server_) server_->CRUDPublisher().Unsubscribe(this, &OpenedProject::Hear);
        if (master_) master_->Close();
        master_.reset();
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
        tSelectionSet::DeleteMRUList();
    }

    static void Hear(void* self, tCRUDEvent* event)
    {
        if (event->Kind() < eBeforeEdit) return;
        Heard h{event->Kind(), event->Handle().TableType(), event->Handle().recordID, ""};
        if (h.type == ttPoint)
            if (const auto* row = static_cast<const tZorPointTbl*>(event->Row())) h.name = row->Name;
        // Edits and deletions also carry the old record as a packet.
        if (h.kind == eBeforeEdit || h.kind == eBeforeDelete) {
            tString packetName;
            const tSurveyPacket* packet = event->Packet();
            for (int f = 0; packet && f < packet->FieldCount(); ++f)
                if (packet->SurveyFieldType(f) == sftName) packet->GetField(f, packetName);
            if (h.type == ttPoint && packetName.str() != h.name) h.name += " / packet " + packetName.str();
        }
        static_cast<OpenedProject*>(self)->heard.push_back(h);
    }

    void Import(const char* name, double north, tSelectionSet& into)
    {
        tImportWriter writer(1, &into);
        tZorPointTbl point;
        tNECoordinateTbl coordinate;
        writer.Initialise(point);
        writer.Initialise(coordinate);
        std::strcpy(point.Name, name);
        coordinate.Northing = north;
        coordinate.Easting = 20;
        ASSERT_EQ(writer.FindOrCreate(coordinate, point), 1) << name;
    }

    long Scalar(const std::string& sql)
    {
        ado::RecordsetPtr rs = tAccessContext::Current()->Connection()->Execute(sql);
        return rs->EndOfFile() ? -1 : static_cast<long>(rs->GetField(0L).Value());
    }

    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
    KodrinServer* server_ = nullptr;
    std::vector<Heard> heard;
};

TEST_F(OpenedProject, ImportsArePublishedAndRaiseRecomputeNeededOnlyInsideAnUndoAction)
{
    // A new point keeps its first coordinate in its own row; a second, distant coordinate makes
    // it a full point with coordinate rows, which are watched changes.
    tSelectionSet imported;
    Import("P1", 10, imported);
    ASSERT_EQ(imported.Count(), 1u);
    const long p1 = imported[0].recordID;
    EXPECT_EQ(heard, (std::vector<Heard>{{eAfterAppend, ttPoint, p1, "P1"}}));
    Import("P1", 60, imported);   // outside an undo action
    // The point row is edited (the old row carried before the edit), the first coordinate gets a
    // row of its own, and the merge rewrites that row with the newer coordinate.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[1], (Heard{eBeforeEdit, ttPoint, p1, "P1"}));
    EXPECT_EQ(heard[2], (Heard{eAfterEdit, ttPoint, p1, "P1"}));
    EXPECT_EQ(heard[3].kind, eAfterAppend);
    EXPECT_EQ(heard[3].type, ttNECoordinate);
    EXPECT_EQ(heard[4].kind, eBeforeEdit);
    EXPECT_EQ(heard[5].kind, eAfterEdit);
    EXPECT_EQ(heard[5].type, ttNECoordinate);
    EXPECT_EQ(heard[5].id, heard[3].id);
    EXPECT_EQ(server_->RecomputeNeeded(), 0);

    tUndoManager* undo = server_->TheUndoManager();
    undo->BeginAction(ActionUndoable);
    heard.clear();
    Import("P2", 10, imported);
    EXPECT_EQ(server_->RecomputeNeeded(), 0);   // the Point table is not watched
    Import("P2", 60, imported);
    EXPECT_EQ(server_->RecomputeNeeded(), 1);
    // A stored selection set written inside the action is recorded in it.
    const int before = undo->UndoStack().CountInRing(UserCommand);
    imported.SaveToDatabase(tSelectionSet::ID("Imported"), 1);
    EXPECT_GT(undo->UndoStack().CountInRing(UserCommand), before);
    undo->EndAction();
}

TEST_F(OpenedProject, EditAndDeleteEventsCarryTheOldRow)
{
    tSelectionSet imported;
    Import("OLD", 10, imported);
    const long id = imported[0].recordID;
    heard.clear();

    tAccessTable points(ttPoint);
    tZorPointTbl row{};
    ASSERT_EQ(points.Read(id, &row), 1);
    std::strcpy(row.Name, "NEW");
    ASSERT_EQ(points.Update(&row), 1);
    ASSERT_EQ(points.Delete(id), 1);
    const std::vector<Heard> expected = {
        {eBeforeEdit, ttPoint, id, "OLD"}, {eAfterEdit, ttPoint, id, "NEW"},
        {eBeforeDelete, ttPoint, id, "NEW"}, {eAfterDelete, ttPoint, id, ""}};
    EXPECT_EQ(heard, expected);
}

// The summary templates are the open project's: a project opened after another summarises its
// records with the templates of its own options file.
TEST_F(OpenedProject, AProjectOpenedAfterAnotherSummarisesWithItsOwnTemplates)
{
    tAccessContext::Current()->Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
    tPacketUtility::SetSummarySubstitution([](const tString& macro, const tSurveyPacket*) { return macro; });
    // The project's rows are read through the table query, as every library reads them.
    auto summary = [&] {
        EXPECT_NE(master_->TableQuery()->RecordData(tRecordHandle(ttPoint, 1)), nullptr);
        return master_->PacketUtility()->Summary(tRecordHandle(ttPoint, 1), nullptr);
    };
    std::ofstream(dir_.file("options.ini")) << "[Summary]\nPoint=\"first\"\n";
    EXPECT_EQ(summary(), tString("first"));

    master_->Close();
    std::ofstream(dir_.file("options.ini")) << "[Summary]\nPoint=\"second\"\n";
    ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
    server_ = KodrinServer::Server();
    EXPECT_EQ(summary(), tString("second"));
    tPacketUtility::SetSummarySubstitution(nullptr);
}

TEST_F(OpenedProject, ClosingDisconnectsTheAccessLayer)
{
    tAccessContext* context = tAccessContext::Current();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->UndoManager(), server_->TheUndoManager());
    master_->Close();
    EXPECT_EQ(tAccessContext::Current(), nullptr);
    EXPECT_EQ(server_->TheUndoManager(), nullptr);
}

TEST_F(OpenedProject, StoredProximityQueriesFindTheirPoints)
{
    auto& c = *tAccessContext::Current()->Connection();
    c.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('A', 100, 200, 10)");
    c.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('B', 100, 200, NULL)");
    c.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('C', 103, 200, 10)");
    auto rows = [](tViewRS& rs) {
        long n = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) ++n;
        return n;
    };
    {
        // A and C are 3 apart at the same elevation; B has no elevation and pairs with nothing.
        _variant_t separations[] = {_variant_t(5.0), _variant_t(1.0)};
        tViewRS rs;
        rs.OpenQuery("Report(Point)_Point comparison", 2, separations);
        ASSERT_TRUE(rs.IsOpen());
        EXPECT_EQ(rows(rs), 2);   // (A, C) and (C, A)
    }
    {
        // The separation is the query's parameter: within 5, all three have a differently named
        // neighbour.
        _variant_t separation[] = {_variant_t(5.0)};
        tViewRS rs;
        rs.OpenQuery("Select_Points with different names within distance", 1, separation);
        ASSERT_TRUE(rs.IsOpen());
        EXPECT_EQ(rows(rs), 3);
    }
    {
        // The packet record set passes the values of its parameters packet.
        const char* name = "Select_Points with different names within distance";
        tPacketRS rs(static_cast<int>(tAccessContext::Current()->Schema()->ViewIDFromName(name)));
        ASSERT_NE(rs.ParametersPacket(), nullptr);
        rs.ParametersPacket()->SetField(0, 1.0);
        rs.OpenUsingSQL("PARAMETERS [Separation Distance:distance] IEEEDouble; SELECT Point.* FROM Point INNER JOIN TempID ON Point.PointID = TempID.Handle "
                        "WHERE [Separation Distance:distance] >= 0",
                        name, 3, 3, 1);
        ASSERT_TRUE(rs.IsOpen());
        EXPECT_EQ(rows(rs), 2);   // A and B; C is 3 away
    }
}

TEST_F(OpenedProject, DataDictionaryImportThroughTheServerIsAllOrNothing)
{
    bool storeFails = false;
    tFeatureTables::SetDictionaryIO(
        [](const tString& path, CDataDictionary& d, long& checksum) {
            d.name = "Dictionary";
            CDataFeature* f = d.AddFeature();
            f->name = path.str().find("second") != std::string::npos ? "Fence" : "Tree";
            f->AddAttribute()->kind = CFeatureAttribute::Numeric;
            f->GetAttribute(0)->name = "Height";
            f->AddAttribute()->kind = CFeatureAttribute::Text;
            f->GetAttribute(1)->name = "Species";
            checksum = 77;
            return 1;
        },
        [&storeFails](const tString&, const CDataDictionary&) { return storeFails ? 0 : 1; });
    auto tables = [this] {
        return Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'FT\\_%' ESCAPE '\\'");
    };
    EXPECT_FALSE(server_->SchemaCacheStale());
    ASSERT_EQ(master_->ImportDataDictionary(dir_.file("first.ddf").c_str(), nullptr), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'FT_Tree'"), 1);
    EXPECT_EQ(tables(), 1);
    EXPECT_TRUE(server_->SchemaCacheStale());

    storeFails = true;   // the dictionary cannot be stored: the old tables stay
    EXPECT_EQ(master_->ImportDataDictionary(dir_.file("second.ddf").c_str(), nullptr), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'FT_Tree'"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'FT_Fence'"), 0);
}

TEST_F(OpenedProject, AnEnabledSecondaryTransformerConvertsWhatRecordSetsRead)
{
    auto& c = *tAccessContext::Current()->Connection();
    c.Execute("INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (1, 'A', 5500000, 500000)");
    c.Execute("INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES (2, 'B', 5500000, 500000, 5)");
    // Another datum, so that positions without heights matter.
    tTolvarGeoParameters parameters = OtherSystemParameters();
    parameters.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    parameters.DatumTranslationX(-87.0);
    parameters.DatumTranslationY(-98.0);
    parameters.DatumTranslationZ(-121.0);
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(parameters), 1);
    // What the record sets must give: point A's position converted (at the elevation 0 the
    // conversion assumes for a position without heights).
    tNEEH expected;
    expected.Northing(5500000);
    expected.Easting(500000);
    expected.Elevation(5);
    ASSERT_EQ(tPointConverter(&other, nullptr, 0).ConvertNEEH(expected), 1);
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    master_->SetPendingSecondaryTransformer(secondary);
    master_->EnableSecondaryTransformer(1);
    {
        tZorPointRS rs;
        rs.OpenTable(ado::adLockReadOnly);
        ASSERT_EQ(rs.SeekByHandle(2), 1);
        EXPECT_NEAR(rs.RowData().Northing, expected.Northing(), 0.001);
        rs.GetRow();   // the same row: not converted twice
        EXPECT_NEAR(rs.RowData().Northing, expected.Northing(), 0.001);
        EXPECT_NEAR(rs.RowData().Easting, expected.Easting(), 0.001);
    }
    // Point A has neither an ellipsoidal height nor an elevation.
    EXPECT_EQ(secondary->NullHeightsInDatabase(), 1);
    tSelectionSet onlyB, onlyA;
    onlyB.Append(ttPoint, 2);
    onlyA.Append(ttPoint, 1);
    EXPECT_EQ(secondary->NullHeightsInSelection(&onlyB), 0);
    EXPECT_EQ(secondary->NullHeightsInSelection(&onlyA), 1);
    server_->TheSelectionSet(onlyB, 7);
    EXPECT_EQ(secondary->NullHeightsInSelection(nullptr), 0);   // the project's current selection
    server_->TheSelectionSet(onlyA, 7);
    EXPECT_EQ(secondary->NullHeightsInSelection(nullptr), 1);

    master_->ClearSecondaryTransformer();
    tZorPointRS rs;
    rs.OpenTable(ado::adLockReadOnly);
    ASSERT_EQ(rs.SeekByHandle(1), 1);
    EXPECT_EQ(rs.RowData().Northing, 5500000);
}

}   // namespace

// The project's system is UTM zone 32 on WGS 84: a point given by latitude and longitude gets its
// grid position, and one given on the grid its latitude and longitude.
TEST_F(OpenedProject, PointRowsDeriveGridFromLatitudeAndLongitudeAndBack)
{
    constexpr double kDeg = 0.017453292519943295;
    tZorPointRS rs;
    rs.OpenTable(ado::adLockOptimistic);
    rs.AddNew(1);
    std::strcpy(rs.RowData().Name, "L");
    rs.RowData().Latitude = 48.1 * kDeg;
    rs.RowData().Longitude = 9.3 * kDeg;
    rs.RowData().EllipsoidHeight = 310.0;
    rs.UpdateAndMoveLast();
    const tZorPointTbl local = rs.RowData();

    tTolvarWorldCoord expected(-1L);
    expected.AsLocalLLH(tLLH(48.1 * kDeg, 9.3 * kDeg, 310.0), kNullDouble);
    const tNEE grid = expected.AsNEE();
    ASSERT_NE(grid.North(), kNullDouble);
    EXPECT_NEAR(local.Northing, grid.North(), 1e-6);
    EXPECT_NEAR(local.Easting, grid.East(), 1e-6);
    EXPECT_NEAR(local.Easting, 522330.0, 100.0);   // 0.3 degree east of the central meridian
    // Without a geoid model the elevation is the ellipsoidal height.
    EXPECT_NEAR(local.Elevation, 310.0, 1e-6);

    rs.AddNew(1);
    std::strcpy(rs.RowData().Name, "G");
    rs.RowData().Northing = local.Northing;
    rs.RowData().Easting = local.Easting;
    rs.RowData().Elevation = 310.0;
    rs.UpdateAndMoveLast();
    EXPECT_NEAR(rs.RowData().Latitude, 48.1 * kDeg, 1e-10);
    EXPECT_NEAR(rs.RowData().Longitude, 9.3 * kDeg, 1e-10);
    EXPECT_NEAR(rs.RowData().EllipsoidHeight, 310.0, 1e-6);
}
