// The adjustment network's life on a counting fake of the engine: lazy rebuilds, what makes it
// stale, a refused open, the engine's folders; the datum definition it opens with; the shared
// conversions.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tAdjustSettings.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

namespace network_model_test {

// What the fake engine was asked.
struct Calls {
    int opens = 0;
    int closes = 0;
    int refuse = 0;
    std::string folder, reportFolder;
    std::string log;  // clears, archives and closes in their order
    KT_DatumDefinition definition{};
};
Calls g_calls;

int FakeOpen(int, const char* folder, KT_Callback, KT_DatumDefinition* definition, int* handle, const char* report)
{
    ++g_calls.opens;
    g_calls.folder = folder;
    g_calls.reportFolder = report;
    g_calls.definition = *definition;
    if (g_calls.refuse) return KT_StatusBadDefinition;
    *handle = 41;
    return 0;
}

int FakeClose(int handle, int)
{
    EXPECT_EQ(handle, 41);
    ++g_calls.closes;
    g_calls.log += "close;";
    return 0;
}

int FakeClear(int handle)
{
    EXPECT_EQ(handle, 41);
    g_calls.log += "clear;";
    return 0;
}

int FakeArchive(int handle, const char* path)
{
    EXPECT_EQ(handle, 41);
    g_calls.log += std::string("archive ") + path + ";";
    return 0;
}

class NetworkModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = Calls();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &FakeOpen;
        fake.CloseNetwork = &FakeClose;
        fake.ClearAdjustment = &FakeClear;
        fake.ArchiveNetwork = &FakeArchive;
        previous_ = SetKeltorNetworkCalls(fake);
        tTarkelSeams::Get() = tTarkelSeams();
        tTarkelSeams::Get().loadFromProject = [this](tAdjustNetwork&) {
            ++loads;
            return 1;
        };
        tOSDirectory::SetCurrentProject(tString(dir.path()));
    }
    void TearDown() override
    {
        tTarkelSeams::Get() = tTarkelSeams();
        SetKeltorNetworkCalls(previous_);
        tOSDirectory::Reset();
        tAppConfig::Shutdown();
        tResourceModules::Reset();
    }

    int loads = 0;
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(NetworkModel, AccessorsBuildTheNetworkOnceAndAStaleOneIsRebuiltOnce)
{
    tAdjustNetwork network;
    EXPECT_EQ(network.Attach(), 1);
    EXPECT_FALSE(network.IsReady());
    network.Stations();
    network.Observations();
    EXPECT_EQ(g_calls.opens, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(g_calls.closes, 0);
    EXPECT_TRUE(network.IsReady());
    EXPECT_EQ(network.Handle(), 41);
    // With an engine network the attach answers 0.
    EXPECT_EQ(network.Attach(), 0);

    network.Invalidate();
    EXPECT_FALSE(network.IsCurrent());
    network.VarianceGroups();
    network.ParameterGroups();
    EXPECT_EQ(g_calls.closes, 1);
    EXPECT_EQ(g_calls.opens, 2);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(network.IsCurrent());

    network.CloseNetwork();
    EXPECT_EQ(g_calls.closes, 2);
    EXPECT_EQ(network.Handle(), 0);
    // A second close has no engine network to close.
    network.CloseNetwork();
    EXPECT_EQ(g_calls.closes, 2);
}

TEST_F(NetworkModel, ModeSystemEventsAndChangesDecideWhenTheNetworkGoesStale)
{
    tAdjustNetwork network;
    network.Attach();
    EXPECT_EQ(network.Mode(), 1);

    // Before the engine network is opened, system event 4 changes nothing.
    tSystemEvent four{4, nullptr};
    network.OnSystemEvent(&four);
    EXPECT_FALSE(network.Stale());

    ASSERT_TRUE(network.EnsureBuilt());
    tSystemEvent other{3, nullptr};
    network.OnSystemEvent(&other);
    EXPECT_TRUE(network.IsCurrent());
    network.OnSystemEvent(&four);
    EXPECT_TRUE(network.Stale());
    ASSERT_TRUE(network.EnsureBuilt());

    network.SetMode(1);
    EXPECT_TRUE(network.IsCurrent());
    network.SetMode(0);
    EXPECT_TRUE(network.Stale());
    ASSERT_TRUE(network.EnsureBuilt());
    // The rebuilt network was opened on the local datum.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_calls.definition.bytes + tAdjustSettings::kDatumField)), "Local");

    network.RequestCompute();
    EXPECT_TRUE(network.NeedsCompute());
    EXPECT_TRUE(network.IsCurrent());
}

TEST_F(NetworkModel, ARefusedOpenLeavesNoNetworkAndTellsTheSurveyorWhenACommandAsks)
{
    g_calls.refuse = 1;
    tAppConfig::Put(tString("Pragmas"), tString("ShowKeltorReports"), 1);
    const std::string message =
        "The adjustment network could not be opened: the adjustment engine refused the datum of the project.";
    {
        tAdjustNetwork network;
        network.Attach();
        EXPECT_EQ(network.EnsureBuilt(), 0);
        EXPECT_FALSE(network.IsReady());
        EXPECT_TRUE(network.LoadError());
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(std::string(network.LoadMessage().GetString()), message);
        EXPECT_TRUE(prompter.Prompts().empty());

        // Each command that needs the network tells it, and no second open is tried meanwhile.
        EXPECT_EQ(network.CheckBuilt(), 0);
        EXPECT_EQ(network.CheckBuilt(), 0);
        EXPECT_EQ(prompter.Count(message), 2);
        EXPECT_EQ(g_calls.opens, 1);

        // A change that clears the error tries again.
        g_calls.refuse = 0;
        network.ClearLoadError();
        EXPECT_EQ(network.CheckBuilt(), 1);
        EXPECT_EQ(g_calls.opens, 2);
        EXPECT_EQ(g_calls.closes, 0);
        g_calls.refuse = 1;
        network.Invalidate();
        network.EnsureBuilt();
        EXPECT_EQ(g_calls.closes, 1);
        g_calls.log.clear();
        network.CloseNetwork();
        EXPECT_EQ(g_calls.log, "");
    }
    // The refused network had no handle to close or archive.
    EXPECT_EQ(g_calls.closes, 1);
}

TEST_F(NetworkModel, TheEngineGetsTheAdjustmentFolderOnlyWithTheReportSwitchAndItsFoldersExist)
{
    namespace fs = std::filesystem;
    for (int show : {0, 1}) {
        tAppConfig::Put(tString("Pragmas"), tString("ShowKeltorReports"), show);
        tAdjustNetwork network;
        network.Attach();
        ASSERT_TRUE(network.EnsureBuilt());
        const std::string adjust = tOSDirectory::CurrentProjectAdjust().GetString();
        EXPECT_EQ(g_calls.folder, show ? adjust : "");
        EXPECT_EQ(g_calls.reportFolder, show ? adjust : "");
        EXPECT_EQ(keltor_layout::ReportFolder(g_calls.definition), show ? adjust : "");
        for (const char* name : {"netadj", "terrnet", "geoidnet"}) EXPECT_TRUE(fs::is_directory(fs::path(adjust) / name)) << name;
        // Closing archives the network into the adjustment folder first, only with the switch.
        g_calls.log.clear();
        network.CloseNetwork();
        EXPECT_EQ(g_calls.log, show ? "clear;archive " + (fs::path(adjust) / "curr_net.dat").string() + ";close;"
                                    : std::string("close;"));
    }
}

TEST(AdjustSettings, TheDatumDefinitionOnBothDatumsWithTextsCutToTheirFields)
{
    using namespace keltor_layout;
    tTolvarGeoParameters p;
    p.EllipsoidSemiMajorAxis(6378249.145);
    p.EllipsoidSemiMinorAxis(6356514.86955);
    p.DatumName(tString("Arc 1960"));
    p.GeoidName(tString("EGM96"));
    const std::string longFolder(300, 'f');
    tAdjustSettings s;
    s.Fill(p, 1, tString(longFolder), true);
    const KT_DatumDefinition& d = s.Definition();
    auto text = [&d](std::size_t offset) { return std::string(reinterpret_cast<const char*>(d.bytes + offset)); };
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMajorAxis), 6378137.0);
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMinorAxis), 6356752.3142);
    EXPECT_EQ(text(tAdjustSettings::kDatumField), "WGS-84");
    EXPECT_EQ(std::string(s.DatumName().GetString()), "WGS-84");
    EXPECT_EQ(text(kNetworkName), "ADJUST");
    EXPECT_EQ(text(tAdjustSettings::kCoordinateKind), "Geographic");
    EXPECT_EQ(text(tAdjustSettings::kZone), "Zone");
    EXPECT_EQ(text(tAdjustSettings::kLinearUnit), "Meter");
    EXPECT_EQ(text(tAdjustSettings::kAngularUnit), "Degree");
    EXPECT_EQ(ReadDouble(d.bytes, tAdjustSettings::kLinearFactor), 1.0);
    EXPECT_EQ(ReadInt(d.bytes, tAdjustSettings::kLinearCode), 109);
    EXPECT_EQ(ReadDouble(d.bytes, tAdjustSettings::kAngularFactor), 1.0);
    EXPECT_EQ(ReadInt(d.bytes, tAdjustSettings::kAngularCode), 100);
    EXPECT_EQ(ReadInt(d.bytes, 324), 1);
    EXPECT_TRUE(s.IsCoordinateTypeOne());
    EXPECT_TRUE(s.HasGeoid());
    EXPECT_EQ(ReportFolder(d), longFolder.substr(0, kReportFolderSize - 1));

    s.Fill(p, 0, tString("/p/Adjust/"), false);
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMajorAxis), 6378249.145);
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMinorAxis), 6356514.86955);
    EXPECT_EQ(text(tAdjustSettings::kDatumField), "Local");
    EXPECT_EQ(std::string(s.DatumName().GetString()), "Arc 1960");
    EXPECT_EQ(ReportFolder(d), "");
    EXPECT_EQ(std::string(s.AdjustmentFolder().GetString()), "/p/Adjust/");

    // A system without ellipsoid axes or geoid.
    s.Fill(tTolvarGeoParameters(), 0, tString(), false);
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMajorAxis), 0.0);
    EXPECT_EQ(ReadDouble(d.bytes, kSemiMinorAxis), 0.0);
    EXPECT_FALSE(s.HasGeoid());
}

TEST(AdjustConversions, AnglesNamesAndNulls)
{
    const double pi = std::numbers::pi;
    struct Case {
        double (*f)(double);
        double in, out;
    };
    const Case cases[] = {
        {&tAdjustNetwork::BearingFromDegrees, 0.0, pi / 2},
        {&tAdjustNetwork::BearingFromDegrees, 90.0, 0.0},
        {&tAdjustNetwork::BearingFromDegrees, 180.0, 3 * pi / 2},
        {&tAdjustNetwork::BearingFromDegrees, kNullDouble, kNullDouble},
        {&tAdjustNetwork::DegreesFromBearing, pi / 2, 0.0},
        {&tAdjustNetwork::DegreesFromBearing, 0.0, 90.0},
        {&tAdjustNetwork::DegreesFromBearing, pi, 270.0},
        {&tAdjustNetwork::DegreesFromBearing, kNullDouble, 90.0},
        {&tAdjustNetwork::NormalizeAngle, -pi / 2, 3 * pi / 2},
        {&tAdjustNetwork::NormalizeAngle, 5 * pi, pi},
        {&tAdjustNetwork::NormalizeAngle, -1e-300, 0.0},
        {&tAdjustNetwork::NormalizeAngle, kNullDouble, kNullDouble},
        {&tAdjustNetwork::SecondsFromRadians, pi / 180, 3600.0},
        {&tAdjustNetwork::SecondsFromRadians, kNullDouble, kNullDouble},
        {&tAdjustNetwork::ScaleOrOne, kNullDouble, 1.0},
        {&tAdjustNetwork::ScaleOrOne, 0.9996, 0.9996},
        {&tAdjustNetwork::NullAsZero, kNullDouble, 0.0},
    };
    for (const Case& c : cases) {
        const double got = c.f(c.in);
        if (c.out == kNullDouble)
            EXPECT_EQ(got, kNullDouble) << c.in;
        else
            EXPECT_NEAR(got, c.out, 1e-9) << c.in;
    }

    char name[tAdjustNetwork::kNameField + 4];
    std::memset(name, 'x', sizeof name);
    tAdjustNetwork::EngineName(123456789012L, name);
    EXPECT_STREQ(name, "123456789012");
    tAdjustNetwork::EngineName(LONG_MIN, name);
    EXPECT_STREQ(name, "-9223372036854775808");
    EXPECT_EQ(name[tAdjustNetwork::kNameField], 'x');
    char pair[tAdjustNetwork::kPairNameField + 4];
    std::memset(pair, 'x', sizeof pair);
    tAdjustNetwork::EnginePairName(12, 345, pair);
    EXPECT_STREQ(pair, "12 345");
    tAdjustNetwork::EnginePairName(123456789012L, 123456789012L, pair);
    EXPECT_STREQ(pair, "123456789012 12345678901");
    EXPECT_EQ(pair[tAdjustNetwork::kPairNameField], 'x');
}

TEST(AdjustConversions, MaskingAroundADivisionByZeroLeavesFlagsAndEnvironmentAsBefore)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    std::fenv_t before;
    std::fegetenv(&before);
    const int rounding = std::fegetround();

    const std::fenv_t saved = tAdjustNetwork::MaskFloatingPoint();
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    volatile double zero = 0.0;
    volatile double q = 1.0 / zero;
    EXPECT_TRUE(std::isinf(q));
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    tAdjustNetwork::RestoreFloatingPoint(saved);

    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    EXPECT_EQ(std::fegetround(), rounding);
    std::fenv_t after;
    std::fegetenv(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace network_model_test
