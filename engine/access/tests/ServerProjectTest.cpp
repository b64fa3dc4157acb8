// The record access classes on a project opened by the project server.
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/db/tPacketRS.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ServerProject, ImportsThroughTheContextTheServerInstalls)
{
    suite_testing::TempDir dir;
    CreateTemplateDatabase(dir.file("qvx_v160.MDB"));
    {
        // A project coordinate system, as a project of the desktop application carries one.
        auto c = ado::Connection::Create();
        c->Open(dir.file("qvx_v160.MDB"));
        c->Execute("INSERT INTO CSIB (CSIB) VALUES (X'0800000054455354435349420A')");
        c->Close();
    }
    WritePrivateProfileString("Projection", "Base Projection ID", "1", dir.file("qvx_v160.ini").c_str());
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

}   // namespace
