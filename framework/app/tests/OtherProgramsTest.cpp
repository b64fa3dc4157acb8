// Connections to other programs, component categories and the device connection manager.
#include "framework/app/tCategoryManager.h"
#include "framework/app/tDravel.h"
#include "framework/app/tInterfaceLoader.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace {

// The id under which FakeLink stands in for the road link program; the class table maps
// IOlePellam's name to it.
constexpr CLSID kLinkClsid = MakeGuid("{7E2A4C10-3B5D-4F6E-8A9B-0C1D2E3F4A51}");

// Kept outside the object because the loader creates the FakeLink; the test holds no more than its
// IDispatch pointer.
int g_canClose = 1;
std::string g_executed;

// The road link program as an automation object; the second kind no longer answers the test.
class FakeLink final : public DispatchObject<IDispatch> {
public:
    FakeLink()
    {
        // g_canClose is read at the time of the call, so a test can change the answer of an object
        // that already exists.
        Members().AddMethod("CanCloseProject", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(static_cast<long>(g_canClose)); });
        // Execute leaves its argument in g_executed, which shows that the text arrived, and
        // answers 1, which the caller gets back.
        Members().AddMethod("Execute", 1, [](const DispatchArgs& a, _variant_t& r) {
            g_executed = static_cast<std::string>(_bstr_t(a[0]));
            r = _variant_t(1L);
        });
    }
};

TEST(OtherPrograms, TheLinkIsMadeOnDemandAndADeadOneIsDropped)
{
    tInterfaceLoader<IOlePellam> loader;
    EXPECT_FALSE(loader.IsAlive()) << "nothing connected";
    EXPECT_EQ(loader.Interface(), nullptr) << "the program is not installed";

    // The same loader failed a moment ago. Registering the class is enough for its next Interface
    // call to succeed, so a failed attempt is not remembered.
    ASSERT_EQ(ComClassTable::Register<FakeLink>(kLinkClsid, IOlePellam::Name()), S_OK);
    IDispatch* link = loader.Interface();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(loader.IsAlive());
    EXPECT_EQ(loader.Interface(), link) << "a live link is kept";
    EXPECT_EQ(IOlePellam::Execute(link, "/jobs/boundary"), 1);
    EXPECT_EQ(g_executed, "/jobs/boundary");
    g_canClose = 0;
    EXPECT_EQ(IOlePellam::CanCloseProject(link), 0);
    // FakeLink offers CanCloseProject and Execute but no CloseProject.
    EXPECT_EQ(IOlePellam::CloseProject(link), 0) << "a member the program lacks answers 0";
    EXPECT_EQ(IOlePellam::CanCloseProject(nullptr), 0);
    // The connection is given up before the class is unregistered; link is not used after this.
    loader.Release();
    EXPECT_FALSE(loader.IsConnected());
    ComClassTable::Unregister(kLinkClsid);
}

TEST(OtherPrograms, CategoriesAreWalkedInOrderAndChangedThroughTheRegister)
{
    // Starts from an empty register, so the walk below meets just the components this test adds.
    win::RegistryStore::erase();
    constexpr GUID category = MakeGuid("{68C683F3-6765-11D1-9C50-0000C0D6B2D1}");
    constexpr CLSID a = MakeGuid("{7E2A4C10-3B5D-4F6E-8A9B-0C1D2E3F4A61}");
    constexpr CLSID b = MakeGuid("{7E2A4C10-3B5D-4F6E-8A9B-0C1D2E3F4A62}");
    ASSERT_EQ(ComClassTable::Register<FakeLink>(a, "Test.ConverterA"), S_OK);
    ASSERT_EQ(ComClassTable::Register<FakeLink>(b, "Test.ConverterB"), S_OK);
    tCategoryRegister reg(category, "Export converters");
    // b goes in before a, yet the walk below must give a first: the order of adding does not
    // count.
    EXPECT_EQ(reg.AddComponent(b), 1);
    EXPECT_EQ(reg.AddComponent(a), 1);
    // No class is registered under this id, so it is refused and must not turn up in the walk.
    EXPECT_EQ(reg.AddComponent(MakeGuid("{7E2A4C10-3B5D-4F6E-8A9B-0C1D2E3F4AFF}")), 0);

    tCategoryManager walk(category, 0);
    // The walk answers 0 at its end, which stops the loop below.
    std::vector<CLSID> seen;
    GUID clsid{};
    while (walk.GetNextClassOfCategory(clsid)) seen.push_back(clsid);
    EXPECT_EQ(seen, (std::vector<CLSID>{a, b}));
    EXPECT_EQ(reg.RemoveComponent(a), 1);
    EXPECT_EQ(reg.RemoveComponent(a), 0);
    // A fresh walk sees the change: b is the one component left, and the next call answers 0.
    tCategoryManager again(category, 1);
    ASSERT_EQ(again.GetNextClassOfCategory(clsid), 1);
    EXPECT_EQ(clsid, b);
    EXPECT_EQ(again.GetNextClassOfCategory(clsid), 0);
    ComClassTable::Unregister(a);
    ComClassTable::Unregister(b);
    win::RegistryStore::erase();
}

TEST(Devices, TransfersFailWithTheirReasonWithoutADevice)
{
    CScriptedPrompter prompter;
    // Messages to the user go to the scripted prompter while the scope lasts, so the failing calls
    // do not wait for anyone and can be counted.
    CPrompterScope scope(prompter);
    tDownloadFileList files;
    files.Add("/jobs/old.dc", 1);
    tDravel missing;
    {
        // The component counts as not installed inside this block only; it must end before the
        // component is registered below.
        ScopedMissingClass gone(tDravel::ProgID());
        EXPECT_EQ(missing.Download(0, files), 0);
        EXPECT_EQ(missing.LastError(), "The device connection component is not installed.");
    }
    tDravel::RegisterComponent();
    tDravel dravel;
    EXPECT_EQ(dravel.Download(0, files), 0);
    EXPECT_EQ(dravel.LastError(), "No field device is connected.");
    ASSERT_EQ(files.Count(), 1) << "the caller's list is left as it was";
    EXPECT_EQ(dravel.Upload({"/jobs/up.dc"}), 0);
    EXPECT_EQ(dravel.StandAloneApp(), 0);
    // Four calls failed, two downloads, the upload and the stand-alone program, and they made four
    // prompts.
    EXPECT_EQ(prompter.Prompts().size(), 4u);

    tDownloadFileList got;
    got.Add("/dl/JOB1.DC", 1);
    got.Add("/dl/JOB1.DAT", 2);
    got.Add("/dl/JOB1.TXT", tDownloadFileList::kAssociated);
    // The path is passed in lower case while the list holds it in capitals. After both removals
    // just the .DC file may be left.
    got.RemoveAssociatedDatFiles({"/dl/job1.dat"});
    got.RemoveAssociatedFiles();
    ASSERT_EQ(got.Count(), 1);
    EXPECT_EQ(got.At(0).path, "/dl/JOB1.DC");
}

}  // namespace
