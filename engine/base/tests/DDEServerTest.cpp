/*
 * Drives a DDE server and its clients inside one process. The fixture starts a server with the
 * topic Survey and one text item, and the tests reach it either through a conversation object
 * attached to that server or through raw DDE calls made under a second instance with its own
 * callback. Both ways lead to the same topic and item, and the outcome is read from what was
 * recorded: the server's log, the topic's commands and the advised values. Texts travel with their
 * terminating null, so the expected strings carry one too.
 */
#include "engine/base/DDEServer.h"
#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A server that logs its status reports.
class LoggingServer : public CDDEServer {
public:
    void Status(const char* format, ...) override
    {
        // vsnprintf cuts a report at 511 characters, so a longer one is logged shortened and a
        // search for its full text finds nothing.
        char buf[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        log.emplace_back(buf);
    }
    // Whole reports are compared; a part of one does not count as logged.
    bool Logged(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }
    std::vector<std::string> log;
};

class SurveyTopic : public CDDETopic {
public:
    BOOL Exec(void* data, DWORD size) override
    {
        // Copied by size and not up to the first null, so the null that ends the command stays in
        // the record.
        commands.emplace_back(static_cast<const char*>(data), size);
        return TRUE;
    }
    std::vector<std::string> commands;
};

class RecordingConv : public CDDEConv {
public:
    using CDDEConv::CDDEConv;
    BOOL AdviseData(UINT, const char* topic, const char* item, void* data, DWORD size) override
    {
        // An entry reads topic|item=value, with the value's terminating null as its last
        // character.
        advised.push_back(std::string(topic) + "|" + item + "=" + std::string(static_cast<const char*>(data), size));
        return TRUE;
    }
    std::vector<std::string> advised;
};

std::string Text(void* data, DWORD size) { return std::string(static_cast<const char*>(data), size); }

// A second program: a plain DDE client of its own instance.
std::vector<std::string>& OtherProgramAdvises()
{
    // A DDE callback gets no pointer to a test object, so the values go into a static list. It
    // outlives the test, which is why the test that reads it clears it first.
    static std::vector<std::string> advises;
    return advises;
}

HDDEDATA OtherProgramCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, DWORD_PTR, DWORD_PTR)
{
    if (type == XTYP_ADVDATA) {
        DWORD size = 0;
        BYTE* bytes = DdeAccessData(data, &size);
        OtherProgramAdvises().emplace_back(reinterpret_cast<const char*>(bytes), size);
        // For XTYP_ADVDATA the result is not a real handle but a flag in a handle's type: DDE_FACK
        // reports the value as taken.
        return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(DDE_FACK));
    }
    return nullptr;
}

class DDEServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        topic.Create("Survey");
        point.Create("Point");
        topic.AddItem(&point);
        point.SetData("P1");
        // If the server cannot be created, the ASSERT ends SetUp and gtest skips the test body.
        ASSERT_TRUE(server.Create("Brannock", 0, &instance));
        server.AddTopic(&topic);
    }
    // The server goes before the topic and item it refers to.
    void TearDown() override { server.Shutdown(); }

    SurveyTopic topic;
    CDDEStringItem point;
    LoggingServer server;
    DWORD instance = 0;
};

}  // namespace

TEST_F(DDEServerTest, SystemTopicAnswers)
{
    EXPECT_NE(instance, 0u);
    RecordingConv conv(&server);
    conv.AddRef();  // the test keeps its own reference
    // Clears the thread's error, so that the code checked below cannot be left over from an
    // earlier call.
    SetLastError(0);
    EXPECT_FALSE(conv.ConnectTo("Brannock", "Nowhere"));
    // 16394 is 0x400A, the value of DMLERR_NO_CONV_ESTABLISHED.
    EXPECT_TRUE(server.Logged("Failed to connect to Brannock|Nowhere. Error 16394"));
    // The message carries the thread's last error; the library's own code is left to its reader.
    EXPECT_EQ(GetLastError(), DMLERR_NO_CONV_ESTABLISHED);
    EXPECT_EQ(server.LastError(), DMLERR_NO_CONV_ESTABLISHED);
    // Service and topic names match without regard to case, so this reaches Brannock and its
    // System topic.
    ASSERT_TRUE(conv.ConnectTo("BRANNOCK", "system"));

    struct Case { const char* item; std::string answer; };
    const Case cases[] = {
        {"Topics", std::string("System\tSurvey") + '\0'},
        {"SysItems", std::string("TopicItemList\tFormats\tTopics\tSysItems") + '\0'},
        {"Formats", std::string("TEXT") + '\0'},
        {"topicitemlist", std::string("TopicItemList\tFormats\tTopics\tSysItems") + '\0'},
    };
    for (const auto& c : cases) {
        void* data = nullptr;
        DWORD size = 0;
        // A successful Request hands over a new array, which the caller must free with delete[].
        ASSERT_TRUE(conv.Request(c.item, &data, &size)) << c.item;
        EXPECT_EQ(Text(data, size), c.answer) << c.item;
        delete[] static_cast<BYTE*>(data);
    }
    EXPECT_TRUE(server.Logged("System topic request: Topics"));

    // Neither null nor 0 to begin with, so the checks show that a failed Request clears both.
    void* data = reinterpret_cast<void*>(1);
    DWORD size = 9;
    EXPECT_FALSE(conv.Request("NoSuchItem", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(server.Logged("Request system|NoSuchItem failed"));  // the names as the client spelled them
    EXPECT_FALSE(conv.Exec("[Open]"));  // the System topic runs no commands
    EXPECT_TRUE(server.Logged("Exec failed"));

    EXPECT_TRUE(conv.Terminate());
    EXPECT_FALSE(conv.Terminate());
    // Only the test's own reference is left, so the second Terminate released nothing more. At 0
    // the object would delete itself, which must not happen to one on the stack.
    EXPECT_EQ(conv.RefCount(), 1);
    EXPECT_TRUE(server.m_ConvList.IsEmpty());

    // The wild connect lists every topic, the System topic first; with a topic, that one alone.
    auto pairs = win::DdeWildConnect(instance, nullptr, nullptr);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Brannock", "System"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Brannock", "Survey"}));
    CHSZ survey(&server, "SURVEY");
    CHSZ other(&server, "Other");
    pairs = win::DdeWildConnect(instance, nullptr, survey);
    ASSERT_EQ(pairs.size(), 1u);
    // The handle was made from SURVEY and the topic is named Survey; either spelling is accepted
    // here.
    EXPECT_STRCASEEQ(pairs[0].second.c_str(), "Survey");
    EXPECT_TRUE(win::DdeWildConnect(instance, other, nullptr).empty());  // another service
    EXPECT_TRUE(win::DdeWildConnect(instance, nullptr, other).empty());
    EXPECT_TRUE(server.Logged("Wild connect to Other refused"));
}

TEST_F(DDEServerTest, ProgramTopicItemsExecuteAndAdvise)
{
    // On the heap, because the last Release deletes the object. The extra AddRef keeps it alive
    // through the server's Shutdown, so that it can still be examined.
    auto* conv = new RecordingConv(&server);
    conv->AddRef();
    ASSERT_TRUE(conv->ConnectTo("Brannock", "Survey"));
    // Our client end and the server's end of the same conversation.
    EXPECT_EQ(server.m_ConvList.GetCount(), 2);

    void* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(conv->Request("TopicItemList", &data, &size));
    // The topic lists TopicItemList and Formats itself, after the program's own items.
    EXPECT_EQ(Text(data, size), std::string("Point\tTopicItemList\tFormats") + '\0');
    delete[] static_cast<BYTE*>(data);
    ASSERT_TRUE(conv->Request("point", &data, &size));
    EXPECT_EQ(Text(data, size), std::string("P1") + '\0');
    delete[] static_cast<BYTE*>(data);

    EXPECT_TRUE(conv->Exec("[Recompute]"));
    EXPECT_EQ(topic.commands, (std::vector<std::string>{std::string("[Recompute]") + '\0'}));

    // An advise loop receives new values set by the program.
    ASSERT_TRUE(conv->Advise("Point"));
    EXPECT_FALSE(conv->Advise("Missing"));
    EXPECT_TRUE(server.Logged("Can't advise on Survey|Missing"));
    // Setting the value is enough to send it; the test makes no separate call to PostAdvise.
    EXPECT_TRUE(point.SetData("P2"));
    EXPECT_EQ(conv->advised, (std::vector<std::string>{std::string("Survey|Point=P2") + '\0'}));

    // Our own poke changes the value but posts no advise to ourselves.
    char poked[] = "P3\0tail";
    // All 8 bytes of the array are sent, but the text item keeps only what comes before the first
    // null, P3.
    EXPECT_TRUE(conv->Poke(CF_TEXT, "Point", poked, sizeof poked));
    EXPECT_STREQ(point.GetData(), "P3");
    EXPECT_EQ(conv->advised.size(), 1u);
    EXPECT_FALSE(conv->Poke(CF_TEXT, "Missing", poked, 3));
    EXPECT_TRUE(server.Logged("Poke Survey|Missing failed"));

    // The server's shut-down ends the conversation; our reference keeps the object.
    server.Shutdown();
    EXPECT_TRUE(server.m_ConvList.IsEmpty());
    EXPECT_EQ(conv->m_hConv, nullptr);
    // Gives up the test's own reference; the object must not be used after this.
    conv->Release();
}

TEST_F(DDEServerTest, PokeFromAnotherProgramPostsAnAdvise)
{
    OtherProgramAdvises().clear();
    DWORD other = 0;
    // The client has its own instance and callback, so its string handles and its conversation are
    // separate from the server's.
    ASSERT_EQ(DdeInitialize(&other, &OtherProgramCallback, 0, 0), DMLERR_NO_ERROR);
    const HSZ service = DdeCreateStringHandle(other, "Brannock", CP_WINANSI);
    const HSZ survey = DdeCreateStringHandle(other, "Survey", CP_WINANSI);
    const HSZ item = DdeCreateStringHandle(other, "Point", CP_WINANSI);
    const HCONV conv = DdeConnect(other, service, survey, nullptr);
    ASSERT_NE(conv, nullptr);
    EXPECT_TRUE(server.Logged("Connect to Survey"));
    // The advise loop must run before the poke; otherwise the item would change without the
    // callback hearing of it.
    ASSERT_NE(DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART, 5000, nullptr), nullptr);

    BYTE value[] = "Z9";
    DWORD result = 0;
    ASSERT_NE(DdeClientTransaction(value, sizeof value, conv, item, CF_TEXT, XTYP_POKE, 5000, &result), nullptr);
    EXPECT_EQ(result, static_cast<DWORD>(DDE_FACK));
    EXPECT_STREQ(point.GetData(), "Z9");
    // Checked straight after the poke with no message loop between, so the advise must arrive
    // before the transaction returns. Unlike a poke from the server's own conversation, this one
    // comes back to its sender.
    EXPECT_EQ(OtherProgramAdvises(), (std::vector<std::string>{std::string("Z9") + '\0'}));

    EXPECT_TRUE(DdeDisconnect(conv));
    EXPECT_TRUE(server.Logged("Disconnect"));
    EXPECT_TRUE(server.m_ConvList.IsEmpty());
    // The handles belong to the other instance, so they are freed before it is closed.
    for (HSZ h : {service, survey, item}) DdeFreeStringHandle(other, h);
    DdeUninitialize(other);
}

TEST_F(DDEServerTest, OneServerPerProcess)
{
    LoggingServer second;
    EXPECT_FALSE(second.Create("Other"));
    // Makes room for the next server. TearDown shuts this one down again, so a repeated Shutdown
    // has to be accepted.
    server.Shutdown();
    LoggingServer third;
    EXPECT_TRUE(third.Create("Third"));
    // TearDown does not reach this server; left running, it would make Create fail in the next
    // test.
    third.Shutdown();
}

TEST(DDEFormats, Names)
{
    EXPECT_STREQ(DDEFormatName(1), "TEXT");
    EXPECT_STREQ(DDEFormatName(8), "DIB");
    EXPECT_STREQ(DDEFormatName(12), "WAVE");
    const UINT custom = RegisterClipboardFormat("Survey Points");
    // Registered formats start at 0xC000, so 0xBFFF lies just under their range and has no name.
    EXPECT_GE(custom, 0xC000u);
    EXPECT_STREQ(DDEFormatName(custom), "Survey Points");
    EXPECT_STREQ(DDEFormatName(0xBFFF), "");

    // The base item offers no text format, and its PostAdvise succeeds even though it belongs to
    // no topic.
    CDDEItem plain;
    EXPECT_FALSE(plain.IsSupportedFormat(CF_TEXT));
    EXPECT_TRUE(plain.PostAdvise());
    CDDEStringItem text;
    EXPECT_TRUE(text.IsSupportedFormat(CF_TEXT));
    EXPECT_FALSE(text.IsSupportedFormat(CF_DIB));
    EXPECT_TRUE(text.IsKindOf(RUNTIME_CLASS(CDDEItem)));
    // The count starts at 0, so the creator must call AddRef before anyone calls Release.
    CDDECountedObject* counted = new CDDECountedObject;
    EXPECT_EQ(counted->AddRef(), 1);
    EXPECT_EQ(counted->AddRef(), 2);
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_EQ(counted->Release(), 0);  // deleted
}
