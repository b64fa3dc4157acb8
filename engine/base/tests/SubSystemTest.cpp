/*
 * Tests the store of subsystems with fakes that write to one shared journal, so that a test can
 * check who was asked, in what order, and where the asking stopped. Constructing a subsystem adds
 * it to the end of the store and deleting it takes it out, so the tests create most of them with a
 * bare new and leave the rest to DeleteAll in TearDown. The static calls of tSubSystem then walk
 * the store, and each fake answers from its public fields. The journal is cleared between steps so
 * that a comparison sees the entries of one call only.
 */
#include "engine/base/tSubSystem.h"
#include "platform/mfc/CmdTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Targets, extensions and subsystems share this one list, so their entries also show the order
// between different objects. It lives as long as the process and carries entries from one test to
// the next unless it is cleared.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class RecordingTarget : public CCmdTarget {
public:
    explicit RecordingTarget(std::string name) : name_(std::move(name)) {}
    ~RecordingTarget() override { Journal().push_back(name_ + " target deleted"); }
    void OnCommand() { Journal().push_back(name_ + " command"); }

private:
    std::string name_;
    DECLARE_MESSAGE_MAP()
};

// Command 100 is the only one in the map, so 101 goes through the same route and finds no handler.
BEGIN_MESSAGE_MAP(RecordingTarget, CCmdTarget)
    ON_COMMAND(100, OnCommand)
END_MESSAGE_MAP()

class RecordingExtension : public tRequesterExtension {
public:
    ~RecordingExtension() override { Journal().push_back("extension deleted"); }
};

// A subsystem that answers as told and records what it was asked.
class TestSubSystem : public tSubSystem {
public:
    TestSubSystem(std::string name, CCmdTarget* target = nullptr, tRequesterExtension* extension = nullptr)
        : tSubSystem(target, extension), name_(std::move(name))
    {
    }
    // The entry is written before the decision, so a refusal is recorded too. The result is set
    // only when the message is taken, which leaves the caller's value alone otherwise.
    int OnRegisteredMessage(long& result, unsigned message, unsigned long, long) override
    {
        Journal().push_back(name_ + " message");
        if (message != takes) return 0;
        result = answer;
        return 1;
    }
    int CanShutdown() override { Journal().push_back(name_ + " shutdown"); return shutdown; }
    int CanCloseProject() override { Journal().push_back(name_ + " close"); return close; }
    int OnIdle(long) override { Journal().push_back(name_ + " idle"); return wantsIdle; }
    // Journals first and then lets the base do its part, since the tests expect IsOpen to be 0
    // after closing.
    void Close() override { Journal().push_back(name_ + " closed"); tSubSystem::Close(); }

    unsigned takes = 0;
    long answer = 0;
    // The defaults agree to shutdown and closing and want no idle time, so a test sets only the
    // answer that is to differ.
    int shutdown = 1;
    int close = 1;
    int wantsIdle = 0;

private:
    std::string name_;
};

// Opens without telling the base, so it never counts as open.
class ForgetfulSubSystem : public TestSubSystem {
public:
    using TestSubSystem::TestSubSystem;
    // As the base is not called, IsOpen stays 0 after OpenAll, and CloseAll then passes this
    // subsystem by.
    void Open(const tString&) override {}
};

// Copies the pointers in store order, so that a comparison checks identity as well as order. The
// store still owns the objects, and a pointer is useless once its subsystem is deleted.
std::vector<tSubSystem*> StoreItems()
{
    std::vector<tSubSystem*> out;
    for (int k = 0; k < tSubSystem::Store().GetSize(); ++k) out.push_back(tSubSystem::Store()[k]);
    return out;
}

class SubSystemStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    void TearDown() override { tSubSystem::DeleteAll(); }
};

}  // namespace

TEST_F(SubSystemStoreTest, EmptyStoreAgreesToEverything)
{
    // The 5 is a marker: with nobody to take the message, dispatching must leave it as it was.
    long result = 5;
    EXPECT_FALSE(tSubSystem::DispatchRegisteredMessage(result, 0xC001, 0, 0));
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(tSubSystem::AllCanShutdown());
    EXPECT_TRUE(tSubSystem::AllCanCloseProject());
    EXPECT_EQ(tSubSystem::IdleAll(0), 0);
    EXPECT_FALSE(tSubSystem::RouteCommand(100, CN_COMMAND, nullptr));
}

TEST_F(SubSystemStoreTest, StoreKeepsConstructionOrderAcrossDeletionInTheMiddle)
{
    auto* a = new TestSubSystem("a");
    auto* b = new TestSubSystem("b");
    auto* c = new TestSubSystem("c");
    EXPECT_EQ(StoreItems(), (std::vector<tSubSystem*>{a, b, c}));
    delete b;
    EXPECT_EQ(StoreItems(), (std::vector<tSubSystem*>{a, c}));
    auto* d = new TestSubSystem("d");
    EXPECT_EQ(StoreItems(), (std::vector<tSubSystem*>{a, c, d}));
    // Exit processing deletes from the end; the owned command target and extension go too.
    delete c;
    auto* e = new TestSubSystem("e", new RecordingTarget("e"), new RecordingExtension);
    (void)e;
    Journal().clear();
    // The store holds a, d and e here. Only e owns a target and an extension, and the fakes do not
    // record their own deletion, so two entries are expected, with the target before the
    // extension.
    tSubSystem::DeleteAll();
    EXPECT_TRUE(StoreItems().empty());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"e target deleted", "extension deleted"}));
}

TEST_F(SubSystemStoreTest, FirstTakerAndAskEveryoneRules)
{
    auto* a = new TestSubSystem("a");
    auto* b = new TestSubSystem("b");
    auto* c = new TestSubSystem("c");
    a->takes = 0xC010;
    a->answer = 11;
    b->takes = 0xC020;
    b->answer = 22;
    c->takes = 0xC020;  // also takes it, but only the earlier one sees it
    c->answer = 33;

    long result = 0;
    // a refuses, b takes the message and gives 22, and the walk ends there. Had c been reached,
    // its 33 or a "c message" entry would show.
    EXPECT_TRUE(tSubSystem::DispatchRegisteredMessage(result, 0xC020, 0, 0));
    EXPECT_EQ(result, 22);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a message", "b message"}));

    Journal().clear();
    a->shutdown = 0;
    EXPECT_FALSE(tSubSystem::AllCanShutdown());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a shutdown"}));  // the others are not asked

    Journal().clear();
    // a agrees and b refuses, so c is not asked about closing.
    b->close = 0;
    EXPECT_FALSE(tSubSystem::AllCanCloseProject());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a close", "b close"}));

    Journal().clear();
    a->wantsIdle = 1;
    // Idle time differs from the questions above: a already answers 1, yet b and c still get their
    // turn, and their 0 does not undo the 1.
    EXPECT_EQ(tSubSystem::IdleAll(3), 1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a idle", "b idle", "c idle"}));
}

TEST_F(SubSystemStoreTest, OpenCloseAndCommandRouting)
{
    auto* a = new ForgetfulSubSystem("a");
    auto* b = new TestSubSystem("b");
    new TestSubSystem("c", new RecordingTarget("c"));
    new TestSubSystem("d", new RecordingTarget("d"));
    tSubSystem::OpenAll("/jobs/J1");
    EXPECT_EQ(a->IsOpen(), 0);
    EXPECT_EQ(b->IsOpen(), 1);
    Journal().clear();
    tSubSystem::CloseAll();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b closed", "c closed", "d closed"}));
    EXPECT_EQ(b->IsOpen(), 0);

    // A subsystem without a command target is skipped; the first target that handles it wins.
    Journal().clear();
    EXPECT_TRUE(tSubSystem::RouteCommand(100, CN_COMMAND, nullptr));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c command"}));
    EXPECT_FALSE(tSubSystem::RouteCommand(101, CN_COMMAND, nullptr));
}

TEST_F(SubSystemStoreTest, BaseDefaults)
{
    // This one is on the stack, so it leaves the store when the test body ends, before TearDown
    // calls DeleteAll, which must not delete it.
    tSubSystem plain(nullptr, nullptr);
    long result = 9;
    EXPECT_EQ(plain.OnRegisteredMessage(result, 0xC000, 0, 0), 0);
    EXPECT_EQ(plain.CanShutdown(), 1);
    EXPECT_EQ(plain.CanCloseProject(), 1);
    EXPECT_EQ(plain.OnIdle(0), 0);
    EXPECT_EQ(plain.ToolBarCount(), 0);
    tToolBarInfo info;
    // The 7 shows that the base leaves the caller's structure untouched when it has no tool bars.
    info.band = 7;
    plain.GetToolBarInfo(0, &info);
    EXPECT_EQ(info.band, 7);
    EXPECT_EQ(plain.IsOpen(), 0);
}
