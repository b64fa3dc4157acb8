// The device connection bridge with the scripted component.
#include "road/exchange/dc/tests/DcTest.h"

#include "base/dravel/Dravel.h"
#include "platform/vcl/Forms.h"
#include "platform/com/ClassFactory.h"
#include "road/exchange/DeviceBridge.h"
#include "road/exchange/DcConfig.h"
#include "testing/FakeDravel.h"

#include <cstdint>
#include <fstream>

namespace {

// A save-as callback that writes one file per request, or aborts on the file type "ABORT".
class TTestSaveAs final : public TSaveAsClass {
public:
    explicit TTestSaveAs(std::string folder) : folder_(std::move(folder)) {}
    // Returns before touching the file list when it aborts; otherwise it hands back exactly one
    // path, named from the job and the type.
    HRESULT SaveAs(const std::string& job, const std::string& type, long version, long code, TDeviceList& files) override
    {
        if (type == "ABORT")
            return E_ABORT;
        const std::string path = folder_ + "/" + job + "." + type;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is passed on. A request with version 1070 and code 266 leaves the text
        // "v1070 c266".
        std::ofstream(path, std::ios::binary) << "v" << version << " c" << code;
        files = MakeFileList({path});
        return S_OK;
    }

private:
    std::string folder_;
};

} // namespace

class DeviceTest : public DcTest {};

TEST_F(DeviceTest, KindAndFileListLayouts)
{
    // The texts hold embedded zeros, so each is built with an explicit length; a plain literal
    // would stop at the first zero. The third row has 2+1+3+1+3 = 10 characters and gains a
    // closing zero to make 11.
    struct Case {
        std::string text;
        int count;
        std::u16string layout;
    };
    const Case cases[] = {
        {std::string("DC\0CTM\0", 7), 2, std::u16string(u"DC\0CTM\0", 7)},
        {std::string("DC\0CTM\0X", 8), 2, std::u16string(u"DC\0CTM\0", 7)},  // a last item of one character
        {std::string("DC\0CTM\0DTM", 10), 3, std::u16string(u"DC\0CTM\0DTM\0", 11)},
        {"", 0, u""},
    };
    for (const Case& c : cases) {
        const TDeviceList list = SplitKindList(c.text);
        EXPECT_EQ(list.count, c.count) << c.text.size();
        EXPECT_EQ(list.text, c.layout) << c.text.size();
        // The length counts the zeros between and after the items, not only the visible
        // characters.
        EXPECT_EQ(list.length, static_cast<int>(c.layout.size()));
    }
    const TDeviceList files = MakeFileList({"a.dc", "b.dc"});
    EXPECT_EQ(files.count, 2);
    // A file list ends with an extra zero after the last item's own: 4+1+4+1+1 = 11. The kind
    // lists above have no such extra zero.
    EXPECT_EQ(files.text, std::u16string(u"a.dc\0b.dc\0\0", 11));
    EXPECT_EQ(files.length, 11);
    EXPECT_EQ(dravel::SplitZeroList(files.text), (std::vector<std::string>{"a.dc", "b.dc"}));
    // Without files just the closing zero remains, unlike an empty kind list, whose text is empty.
    EXPECT_EQ(MakeFileList({}).text, std::u16string(1, u'\0'));
}

TEST_F(DeviceTest, SelectionWithAndWithoutFiles)
{
    suite_testing::FakeDravel fake;
    // A long selection comes back whole.
    std::vector<std::string> many;
    // Each path has at least 40 characters, so the whole selection runs past 16,000, and a fixed
    // small buffer would cut it.
    for (int i = 0; i < 400; ++i)
        many.push_back("/device/jobs/a-rather-long-job-name-" + std::to_string(i) + ".dc");
    fake.script().selection = many;
    const std::uintptr_t savedWindow = Application()->Handle;
    Application()->Handle = 4242;
    auto files = DeviceSelectFiles("/device/jobs/", std::string("DC\0CTM\0", 7), 77);
    // Restored before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the made-up window handle to later tests.
    Application()->Handle = savedWindow;
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, many);
    // The folder was passed with a trailing slash and reaches the component without it.
    EXPECT_EQ(fake.script().selectFolder, "/device/jobs");
    EXPECT_EQ(fake.script().selectVersion, 1070) << "the interface version of the newest DC version record";
    EXPECT_TRUE(LastDCVersionObject().Used());
    EXPECT_EQ(fake.script().selectKinds, std::u16string(u"DC\0CTM\0", 7));
    EXPECT_EQ(fake.script().owner, 77);
    EXPECT_EQ(fake.script().selectWindow, 4242) << "the device manager's dialog belongs to the application";

    fake.script().selection.clear();
    // An empty selection counts as the user backing out: the result is empty and no message is
    // shown.
    EXPECT_FALSE(DeviceSelectFiles("/device", "DC", 0)) << "nothing picked: no list";
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(DeviceTest, SaveRequestsAreAnsweredWithTheFileList)
{
    suite_testing::FakeDravel fake;
    fake.script().saveRequests = {{"ROAD", "DC", 1070, 266}, {"ROAD", "CTM", 1070, 7}};
    TTestSaveAs* callback = new TTestSaveAs(dir.path());
    // The test holds its own reference, so the callback survives both saves; the Release at the
    // end gives it back.
    callback->AddRef();
    const std::uintptr_t savedWindow = Application()->Handle;
    Application()->Handle = 4343;
    EXPECT_TRUE(DeviceSaveFiles("DC", "ROAD", 0, callback));
    Application()->Handle = savedWindow;
    EXPECT_EQ(fake.script().saveWindow, 4343);
    EXPECT_EQ(fake.script().saveKind, "DC");
    EXPECT_EQ(fake.script().saveJob, "ROAD");
    // Both requests are answered within one DeviceSaveFiles call, each with the file the callback
    // wrote for it.
    ASSERT_EQ(fake.script().saved.size(), 2u);
    EXPECT_EQ(fake.script().saved[0].path, dir.path() + "/ROAD.DC");
    EXPECT_EQ(fake.script().saved[0].contents, "v1070 c266");
    EXPECT_EQ(fake.script().saved[1].kind, "CTM");

    fake.script().saveRequests = {{"ROAD", "ABORT", 1070, 0}};
    EXPECT_FALSE(DeviceSaveFiles("DC", "ROAD", 0, callback)) << "the callback aborted";
    callback->Release();
}

TEST_F(DeviceTest, MissingComponentAndAComponentThatRaises)
{
    {
        // The component of this platform: every member raises.
        dravel::RegisterComponent();
        EXPECT_FALSE(DeviceSelectFiles("/", "DC", 0));
        EXPECT_EQ(prompter.LastText(), DeviceNeedsUpdatingText);
        EXPECT_FALSE(DeviceSaveFiles("DC", "J", 5, nullptr));
        // The prompter's count runs on through the test: two calls here make 2, and the
        // disconnected component below makes it 3.
        EXPECT_EQ(prompter.Count(DeviceNeedsUpdatingText), 2);
    }
    {
        suite_testing::FakeDravel fake;
        // A component that exists but is not connected gives the same text as one whose members
        // raise.
        fake.script().connected = false;
        EXPECT_FALSE(DeviceSelectFiles("/", "DC", 0));
        EXPECT_EQ(prompter.Count(DeviceNeedsUpdatingText), 3);
    }
    CLSID clsid{};
    ASSERT_TRUE(ComClassTable::FindProgID(dravel::kProgId, &clsid));
    EXPECT_EQ(clsid, MakeGuid(dravel::kClassId));
    // With the class gone from the table the object cannot be created at all, and that has a
    // message of its own, different from the one counted above.
    ComClassTable::Unregister(clsid);
    EXPECT_FALSE(DeviceSelectFiles("/", "DC", 0));
    EXPECT_EQ(prompter.LastText(), LoadLangString(DeviceComponentMissingText));
    EXPECT_FALSE(DeviceSaveFiles("DC", "J", 0, nullptr));
    EXPECT_EQ(prompter.LastText(), LoadLangString(DeviceComponentMissingText));
    // The class table is shared by the process, so the component is registered again for the tests
    // that follow.
    dravel::RegisterComponent();
}
