// Clients, the master client and context users; the row counter; the coordinate merge context.
#include "ServerFixture.h"

#include "engine/access/tPacketUtility.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tCRUDMonitor.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/macros/tMacros.h"

#include <cstring>
#include <string>

namespace server_test {
namespace {

TEST(ClientLifeTest, ServerLivesFromTheMasterClientToItsDestruction)
{
    EXPECT_FALSE(KodrinClient::IsValid());
    EXPECT_TRUE(KodrinClient::CanExit());
    EXPECT_FALSE(KodrinClient::SchemaExists());
    {
        KodrinMasterClient master;
        EXPECT_TRUE(KodrinClient::IsValid());
        EXPECT_EQ(KodrinClient::InternalClient(), &master);
        EXPECT_TRUE(KodrinClient::CanExit());
        EXPECT_FALSE(KodrinClient::SchemaExists());
        {
            KodrinClient client;
            EXPECT_EQ(KodrinServer::Server()->ClientCount(), 2);
            // An ordinary client reaches the master client's very utilities.
            EXPECT_NE(master.TableQuery(), nullptr);
            EXPECT_EQ(client.TableQuery(), master.TableQuery());
            EXPECT_EQ(client.PacketUtility(), master.PacketUtility());
            EXPECT_EQ(client.NameUtility(), master.NameUtility());
            EXPECT_EQ(client.Macro(), master.Macro());
            EXPECT_EQ(client.ADO(), master.ADO());
            EXPECT_EQ(&client.CRUDPublisher(), &master.CRUDPublisher());
            EXPECT_EQ(client.OnIdle(5), 0);
            client.SetClientValue(42);
            EXPECT_EQ(master.GetClientValue(), 42);
        }
        EXPECT_EQ(KodrinServer::Server()->ClientCount(), 1);
        EXPECT_TRUE(KodrinClient::IsValid());
    }
    EXPECT_FALSE(KodrinClient::IsValid());
    EXPECT_EQ(KodrinServer::Server(), nullptr);
    EXPECT_EQ(KodrinClient::InternalClient(), nullptr);
}

// A context owner of the test's own, recording which of its users are deleted in which order.
std::vector<int> g_deleted;

class RecordedUser : public tMasterContextUser {
public:
    explicit RecordedUser(int n) : n_(n) {}
    ~RecordedUser() override { g_deleted.push_back(n_); }

private:
    int n_;
};

class TestOwner : public KodrinContextOwner {
public:
    tSchema* TheSchema() override { return nullptr; }
    tTableQuery* TableQuery() override { return nullptr; }
    tPacketUtility* PacketUtility() override { return nullptr; }
    tNameUtility* NameUtility() override { return nullptr; }
    tMacros* Macro() override { return nullptr; }
    KodrinDatabase* Database() override { return nullptr; }
    tADO* ADO() override { return nullptr; }
    tCRUDPublisher& CRUDPublisher() override { return publisher; }
    void PublishCRUDEvent(tCRUDEvent* event) override { publisher.Publish(event); }
    tCRUDPublisher publisher;
};

TEST(ContextUserTest, UsersMadeWhileAnOwnerIsUnderConstructionAreItsToDeleteLastFirst)
{
    g_deleted.clear();
    {
        TestOwner owner;
        EXPECT_EQ(owner.Owner(), &owner);
        KodrinContextUser::SetOwnerUnderConstruction(&owner);
        auto* first = new RecordedUser(1);
        auto* second = new RecordedUser(2);
        KodrinContextUser::SetOwnerUnderConstruction(nullptr);
        EXPECT_EQ(first->Owner(), &owner);
        EXPECT_EQ(second->Owner(), &owner);
        EXPECT_EQ(owner.OwnedUserCount(), 2);

        // Outside a construction a master context user has no owner and belongs to nobody.
        RecordedUser loose(3);
        EXPECT_EQ(loose.Owner(), nullptr);
        EXPECT_EQ(owner.OwnedUserCount(), 2);
    }
    EXPECT_EQ(g_deleted, (std::vector<int>{3, 2, 1}));
}

std::vector<std::string> g_publishedTo;
void RecordChange(void*, tCRUDEvent*) { g_publishedTo.push_back("change"); }
void RecordTable(void*, tCRUDEvent*) { g_publishedTo.push_back("table"); }

TEST(ContextUserTest, UsersBoundToTheMasterClientReachTheServer)
{
    KodrinMasterClient master;
    KodrinContextUser user;
    EXPECT_EQ(user.Owner(), &master);
    EXPECT_EQ(user.TableQuery(), master.TableQuery());
    EXPECT_EQ(&user.SystemEventPublisher(), &KodrinServer::Server()->SystemEventPublisher());
    EXPECT_EQ(user.TheSchema(), nullptr);

    g_publishedTo.clear();
    master.CRUDPublisher().Subscribe(nullptr, &RecordChange);
    master.TableCRUDPublisher().Subscribe(0, nullptr, &RecordTable);
    tCRUDEvent event(eAfterAppend);
    user.PublishCRUDEvent(&event);
    EXPECT_EQ(g_publishedTo, (std::vector<std::string>{"change", "table"}));
    EXPECT_EQ(user.ChangeFlags() & 16, 16);
    master.CRUDPublisher().Unsubscribe(nullptr, &RecordChange);
    master.TableCRUDPublisher().Unsubscribe(0, nullptr, &RecordTable);
}

TEST(MacrosTest, InterpreterRegistersWithTheMasterClientToo)
{
    KodrinMasterClient master;
    ASSERT_NE(master.Macro(), nullptr);
    EXPECT_EQ(master.Macro()->Owner(), &master);
    EXPECT_EQ(master.Macro()->Interpreter()->Owner(), &master);
    // Utilities, interpreter and row binding service: six owned users.
    EXPECT_EQ(master.OwnedUserCount(), 6);
}

class CounterTest : public ServerTest {};

TEST_F(CounterTest, CountsAppendsAndDeletesAndRecountsAtOpen)
{
    ASSERT_EQ(OpenProject(), 1);
    tCRUDCounter counter(ttNote);
    EXPECT_EQ(counter.RowCount(), 0);   // made while the project is open: right from the next open

    tNoteRS notes;
    notes.OpenTable(ado::adLockOptimistic);
    notes.SuppressCRUDEvents(0);
    for (int i = 0; i < 3; ++i) {
        notes.AddNew(1);
        std::snprintf(notes.RowData().Text, sizeof notes.RowData().Text, "note %d", i);
        ASSERT_GT(notes.UpdateAndMoveLast(), 0);
    }
    notes.MoveFirst();
    ASSERT_EQ(notes.Delete(), S_OK);
    notes.Close();
    EXPECT_EQ(counter.RowCount(), 2);

    // Rows deleted outside the record sets are not counted.
    Query("DELETE FROM Note;");
    EXPECT_EQ(counter.RowCount(), 2);

    tSystemEvent closing{1, nullptr};
    master_->PublishSystemEvent(&closing);
    EXPECT_EQ(counter.RowCount(), 0);
    Query("INSERT INTO Note (Text) VALUES ('a'), ('b'), ('c'), ('d');");
    tSystemEvent opened{0, nullptr};
    master_->PublishSystemEvent(&opened);
    EXPECT_EQ(counter.RowCount(), 4);
}

}  // namespace
}  // namespace server_test
