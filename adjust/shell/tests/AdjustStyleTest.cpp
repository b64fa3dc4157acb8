// Adjustment styles in the registry, the project's user weights, the style library with its
// default styles, and what the network passes to the engine from a style.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustStyle.h"
#include "adjust/shell/tAdjustStyleLibrary.h"
#include "adjust/shell/tAdjustUserWeights.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tMainLibraryDlg.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Wnd.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace adjust_style_test {

// One second of arc in radians, about 4.848e-6. Styles hold angles in radians and the registry
// holds them in seconds, so this factor stands between the two in the checks.
const double kSecond = std::numbers::pi / (180.0 * 3600.0);

// The values of one registry key of the user hive as python3 reads the hive file on its own
// ("name kind value" a line, in stored order); the key is given by its last three levels.
std::string HiveValues(const std::string& a, const std::string& b, const std::string& c)
{
    // A key line sets the current path and the value lines after it belong to that path. Key names
    // are compared in lower case, as registry keys ignore case. shlex keeps a quoted name with
    // spaces as one token, and the parts of a value are joined again with single spaces.
    const std::string program =
        "import shlex,sys\n"
        "key=[]\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    t=shlex.split(line)\n"
        "    if not t: continue\n"
        "    if t[0]=='key': key=t[1:]\n"
        "    elif t[0]=='value' and [k.lower() for k in key[-3:]]==[k.lower() for k in sys.argv[2:5]]:\n"
        "        print(t[1], t[2], ' '.join(t[3:]))\n";
    suite_testing::TempDir dir;
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before python opens it. The directory object lives until the function returns, which
    // outlasts the run.
    std::ofstream(dir.path() + "/read.py") << program;
    // The arguments stand in single quotes because key names such as Style Library contain a
    // space. No argument may therefore hold a single quote itself.
    const std::string command = "/usr/bin/python3 '" + dir.path() + "/read.py' '" + win::RegistryStore::folder() +
                                "/user.hive' '" + a + "' '" + b + "' '" + c + "'";
    std::string out;
    // If the pipe cannot be opened, the result stays empty and the tests that look for lines in it
    // fail. A line longer than the buffer arrives in pieces that are joined again by the
    // appending.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Gives each test an erased registry, the text resources, a scripted prompter and default seams.
// The tests reach stored styles both through the style classes and directly through tAppConfig,
// using Section to get the same section name.
class AdjustStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTarkelSeams::Get() = tTarkelSeams();
    }
    void TearDown() override
    {
        // A test may install a seam whose lambda refers to its local variables. Those are gone
        // once the body has ended, so the seams are put back here as well as in SetUp, which
        // covers whatever ran before this fixture.
        tTarkelSeams::Get() = tTarkelSeams();
        tAdjustNetwork::SetTheNetwork(nullptr);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    static tString Section(const char* style) { return tAdjustStyle::Section(tString(style)); }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

TEST_F(AdjustStyles, AStyleRoundTripsFieldByFieldWithAnglesInSecondsAndNullsKept)
{
    tAdjustStyle style;
    // An entry lists the height error, the centering error and the category. The height and
    // centering errors of each pair differ, so two swapped fields would show.
    style.stationErrors[0] = {0.002, 0.003, 0};
    style.stationErrors[1] = {0.0015, 0.001, 1};
    // The values stand apart from defaults such as 10 iterations and a scalar of 1.96, so the
    // comparison after reading cannot succeed merely because nothing was read.
    style.controls = {0, 1, 1, 2.5, 3.1, 0.0002, 0.01, 25};
    style.precision = {1, 2, 0.005, 2.0, 2, 3, 0.007, 2.1, 0};
    style.observationDefaults.performOneDAdjustment = 0;
    // Angles in seconds of arc, the others in millimetres.
    for (int i = 0; i < 6; ++i) {
        const bool angle = i == aokAngles || i == aokOneWayAngles || i == aokAzimuths;
        // Index 0, the angles, gets 1 * 0.5 seconds, the azimuths at index 5 get 6 * 0.5 = 3
        // seconds, and the EDM distances at index 1 get 2 * 0.5 mm = 0.001 m. These are the
        // numbers looked for in the registry and the hive below.
        style.observationDefaults.defaults[i] = (i + 1) * 0.5 * (angle ? kSecond : 0.001);
        style.observationDefaults.absolutes[i] = (i + 2) * 0.25 * (angle ? kSecond : 0.001);
    }
    // The null is set after the loop, which would overwrite it. It stands on an angle field on
    // purpose: scaling it to seconds like the others would turn the null marker into an ordinary
    // number.
    style.observationDefaults.defaults[aokOneWayAngles] = kNullDouble;
    style.observationDefaults.thirds[aokEDMDistances] = 3.5;
    style.Write(tString("Field"));

    // Angles are stored in seconds of arc; the null real as it is.
    const tString section = Section("Field");
    double stored = 0.0;
    ASSERT_TRUE(tAppConfig::Get(section, tString("DefaultAngles"), stored));
    EXPECT_NEAR(stored, 0.5, 1e-12);
    ASSERT_TRUE(tAppConfig::Get(section, tString("DefaultOneWayAngles"), stored));
    EXPECT_EQ(stored, kNullDouble);
    ASSERT_TRUE(tAppConfig::Get(section, tString("DefaultEDMDistances"), stored));
    EXPECT_NEAR(stored, 0.001, 1e-15);
    // The geoid category is not stored.
    EXPECT_FALSE(tAppConfig::Get(section, tString("Geoid Error in HI"), stored));
    // The hive file as an outside reader finds it: the style under Style Library\Adjustment\,
    // every value in the order written, angles in seconds, the null real as the null text.
    const std::string hive = HiveValues("Style Library", "Adjustment", "Field");
    // Each search text spans neighbouring lines, so it proves the order of the values as well as
    // their contents.
    EXPECT_NE(hive.find("ReducedColumnProfile dword 0\nRestrictCovariantTerms dword 1\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("MaximumIterations dword 25\nHzPrecisionDisplay dword 1\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("DefaultAngles sz 0.500000000000\nDefaultAzimuths sz 3.000000000000\n"), std::string::npos)
        << hive;
    EXPECT_NE(hive.find("DefaultOneWayAngles sz <Null>\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("ProportionalEDMDistances sz 3.500000000000\nGPS Error in HI sz 0.002000000000\n"
                        "GPS Error in Centering sz 0.003000000000\nTerr Error in HI sz 0.001500000000\n"
                        "Terr Error in Centering sz 0.001000000000\n"),
              std::string::npos)
        << hive;
    EXPECT_EQ(hive.find("Geoid Error"), std::string::npos) << hive;

    tAdjustStyle back;
    back.Read(tString("Field"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(back.stationErrors[i].heightError, style.stationErrors[i].heightError);
        EXPECT_DOUBLE_EQ(back.stationErrors[i].centeringError, style.stationErrors[i].centeringError);
    }
    // Compares three four-byte fields in one go, beginning with reducedColumnProfile. This depends
    // on the three lying side by side ahead of the scalars, so a field inserted among them calls
    // for a new length.
    EXPECT_EQ(std::memcmp(&back.controls.reducedColumnProfile, &style.controls.reducedColumnProfile, 12), 0);
    EXPECT_EQ(back.controls.univariateScalar, 2.5);
    EXPECT_EQ(back.controls.bivariateScalar, 3.1);
    EXPECT_EQ(back.controls.endIterationsResidualTolerance, 0.0002);
    EXPECT_EQ(back.controls.lastDitchResidualTolerance, 0.01);
    EXPECT_EQ(back.controls.maximumIterations, 25);
    EXPECT_EQ(back.precision.hzPrecisionDisplay, 1);
    EXPECT_EQ(back.precision.hzErrorPropagation, 2);
    EXPECT_EQ(back.precision.hzConstant, 0.005);
    EXPECT_EQ(back.precision.hzScalar, 2.0);
    EXPECT_EQ(back.precision.precisionDisplay3D, 2);
    EXPECT_EQ(back.precision.errorPropagation3D, 3);
    EXPECT_EQ(back.precision.constant3D, 0.007);
    EXPECT_EQ(back.precision.scalar3D, 2.1);
    EXPECT_EQ(back.precision.useOrthometricHeightErrors3D, 0);
    EXPECT_EQ(back.observationDefaults.performOneDAdjustment, 0);
    EXPECT_EQ(back.observationDefaults.performTwoDAdjustment, 1);
    for (int i = 0; i < 6; ++i) {
        // The null marker must come back exactly, while real values may differ by rounding. The
        // metre values need at most five decimals, such as 0.00075, so the twelve decimals of the
        // stored text lose nothing.
        if (style.observationDefaults.defaults[i] == kNullDouble)
            EXPECT_EQ(back.observationDefaults.defaults[i], kNullDouble);
        else
            EXPECT_NEAR(back.observationDefaults.defaults[i], style.observationDefaults.defaults[i], 1e-15) << i;
        EXPECT_NEAR(back.observationDefaults.absolutes[i], style.observationDefaults.absolutes[i], 1e-15) << i;
    }
    EXPECT_EQ(back.observationDefaults.thirds[aokEDMDistances], 3.5);
    EXPECT_EQ(back.observationDefaults.thirds[aokAngles], kNullDouble);
}

TEST_F(AdjustStyles, ReadingKeepsWhatIsNotStoredAndTakesSetUpErrorsOnlyAsPairs)
{
    const tString section = Section("Sparse");
    // The section is deliberately incomplete: one angle, the GPS height error without its
    // centering error, and both terrestrial errors.
    tAppConfig::Put(section, tString("DefaultAngles"), 5.0);
    tAppConfig::Put(section, tString("GPS Error in HI"), 0.004);
    tAppConfig::Put(section, tString("Terr Error in HI"), 0.001);
    tAppConfig::Put(section, tString("Terr Error in Centering"), 0.0005);
    tAdjustStyle style;
    // The 0.9 marks the fields beforehand. With only half of the GPS pair stored, both fields must
    // read as 0, neither the stored 0.004 nor the old 0.9, which tells a reset from a field left
    // alone.
    style.stationErrors[0].heightError = 0.9;
    style.stationErrors[0].centeringError = 0.9;
    style.Read(tString("Sparse"));
    // 5 seconds are 5 * 4.848e-6 = 2.424e-5 radians.
    EXPECT_NEAR(style.observationDefaults.defaults[aokAngles], 2.424e-5, 1e-8);
    EXPECT_EQ(style.stationErrors[0].heightError, 0.0);
    EXPECT_EQ(style.stationErrors[0].centeringError, 0.0);
    EXPECT_EQ(style.stationErrors[1].heightError, 0.001);
    EXPECT_EQ(style.stationErrors[1].centeringError, 0.0005);
    // Everything else keeps the defaults.
    EXPECT_EQ(style.controls.maximumIterations, 10);
    EXPECT_EQ(style.controls.univariateScalar, 1.96);
    EXPECT_EQ(style.observationDefaults.defaults[aokObsGeoid], kNullDouble);
    EXPECT_NEAR(style.observationDefaults.defaults[aokAzimuths], 0.01 * kSecond, 1e-18);
    // Writing the style again must give back 5, which shows that the change to radians on reading
    // and to seconds on writing cancel out.
    style.Write(tString("Sparse"));
    double stored = 0.0;
    ASSERT_TRUE(tAppConfig::Get(section, tString("DefaultAngles"), stored));
    EXPECT_NEAR(stored, 5.0, 1e-12);
}

TEST_F(AdjustStyles, UserWeightsAreClampedCachedOnReadAndSavedInGroupOrder)
{
    struct Case {
        const char* global;  // null: not stored
        double weight;
    };
    // The global weight is held between 0.01 and 10000: 0 rises to the lower bound, 50000 falls to
    // the upper one and 2.5 passes unchanged. Without a stored value the weight is 1.
    const Case cases[] = {{"0", 0.01}, {"50000", 10000.0}, {nullptr, 1.0}, {"2.5", 2.5}};
    const tString section = tAdjustUserWeights::Section(1);
    for (const Case& c : cases) {
        // All cases share one section, so the entry is removed first. Otherwise the case with
        // nothing stored would read the 50000 left by the case before it.
        tProjCfg::Delete(section, tString("Global"));
        if (c.global) tProjCfg::Put(section, tString("Global"), tString(c.global));
        tAdjustUserWeights weights;
        weights.Reset(1);
        weights.Load();
        EXPECT_EQ(weights.GlobalWeight(), c.weight) << (c.global ? c.global : "missing");
    }

    tAdjustUserWeights weights;
    weights.Reset(1);
    // A group never stored answers 1.0 and caches nothing.
    EXPECT_EQ(weights.Weight(tVCGroupKey(5, 2)), 1.0);
    EXPECT_EQ(weights.CachedGroups(), 0);
    // A stored one is read once and then answered from the cache.
    tProjCfg::Put(section, tString("VCGID123"), 4.0);
    EXPECT_EQ(weights.Weight(tVCGroupKey(12, 3)), 4.0);
    EXPECT_EQ(weights.CachedGroups(), 1);
    // Changing the stored value behind the object's back shows where the answer comes from: 4 is
    // the cached weight, and 8 would mean a second read.
    tProjCfg::Put(section, tString("VCGID123"), 8.0);
    EXPECT_EQ(weights.Weight(tVCGroupKey(12, 3)), 4.0);

    // The weights are set out of order, 7 before 3 and kind 1 before kind 0, so that the order
    // found in the file must come from Save.
    weights.SetWeight(tVCGroupKey(7, 0), 1.5);
    weights.SetWeight(tVCGroupKey(3, 1), 0.5);
    weights.SetWeight(tVCGroupKey(3, 0), 0.25);
    EXPECT_EQ(weights.Weight(tVCGroupKey(7, 0)), 1.5);
    weights.SetGlobalWeight(3.0);
    // With the section emptied first, everything found in it afterwards was written by Save,
    // including the cached 4 for group 12, where the section had held 8.
    tProjCfg::Delete(section);
    weights.Save();

    // The section lists Global, then group 3's kinds, 7's, then 12's.
    std::ifstream in(project.Folder() + "/qvx_v160.ini");
    std::string line, names;
    bool inside = false;
    // Each section header switches the flag on or off, so only names from the wanted section are
    // collected. A trailing carriage return is cut first, as it would spoil the comparison with
    // the header.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inside = line == "[Adjustment User Weights 1]";
        else if (inside && line.find('=') != std::string::npos) names += line.substr(0, line.find('=')) + " ";
    }
    // Groups are sorted as numbers: 12 comes after 7, while sorting the names as text would put
    // VCGID123 first. Group 5 was asked for but is absent, because an answer of 1.0 for an
    // unstored group is not cached.
    EXPECT_EQ(names, "Global VCGID30 VCGID31 VCGID70 VCGID123 ");
    // python3's configparser reads the same section, every value a number.
    std::string parsed;
    // configparser turns option names into lower case by default; setting optionxform to str keeps
    // them as written, which the comparison needs.
    const std::string command =
        "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); c.optionxform=str; "
        "c.read(sys.argv[1]); print(' '.join('%s=%g' % (k, float(v)) for k, v in c.items(sys.argv[2])))\" '" +
        project.Folder() + "/qvx_v160.ini' 'Adjustment User Weights 1'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) parsed += buffer;
        pclose(pipe);
    }
    EXPECT_EQ(parsed, "Global=3 VCGID30=0.25 VCGID31=0.5 VCGID70=1.5 VCGID123=4\n");

    tAdjustUserWeights copy = weights;
    EXPECT_TRUE(copy == weights);
    copy.SetWeight(tVCGroupKey(7, 0), 1.6);
    EXPECT_FALSE(copy == weights);

    // Both kinds of group 3 go in one call, and group 7 stays. The function is static and works on
    // the project's stored section, without the weights object.
    tAdjustUserWeights::ForgetGroup(3, 1);
    double value = 0.0;
    EXPECT_FALSE(tProjCfg::Get(section, tString("VCGID30"), value));
    EXPECT_FALSE(tProjCfg::Get(section, tString("VCGID31"), value));
    EXPECT_TRUE(tProjCfg::Get(section, tString("VCGID70"), value));
}

TEST_F(AdjustStyles, TheLibraryMakesItsDefaultStylesAndEditsOnlyWhatMayBeWritten)
{
    tAdjustStyleLibrary library;
    EXPECT_EQ(library.DefaultStylesExist(), 0);
    library.CreateDefaultStyles();
    const std::vector<tString> names = library.StyleNames();
    for (unsigned id : tAdjustStyleLibrary::kDefaultNames)
        EXPECT_NE(std::find(names.begin(), names.end(), tString(LoadStr(id))), names.end()) << id;
    tAdjustStyle high;
    // The three default styles differ in their scalars: string 55032 names the one with 2.575 and
    // 3.035, 55033 the one with 1.0. Iterations stay at 10 in the first of these, so only the
    // scalars are specific to it.
    high.Read(tString(LoadStr(55032)));
    EXPECT_EQ(high.controls.univariateScalar, 2.575);
    EXPECT_EQ(high.controls.bivariateScalar, 3.035);
    EXPECT_EQ(high.precision.hzScalar, 2.575);
    EXPECT_EQ(high.precision.scalar3D, 2.575);
    EXPECT_EQ(high.controls.maximumIterations, 10);
    tAdjustStyle one;
    one.Read(tString(LoadStr(55033)));
    EXPECT_EQ(one.controls.univariateScalar, 1.0);
    EXPECT_EQ(one.precision.scalar3D, 1.0);

    // The sheet edits the copy it is shown.
    std::vector<std::string> captions;
    int answer = IDOK;
    // Stands in for the sheet, noting each caption and changing the record only on OK. The
    // variable answer is captured by reference, so assigning it later changes how the following
    // calls end.
    tTarkelSeams::Get().adjustStyleSheet = [&](tAdjustStyle& style, const std::string& caption, bool) {
        captions.push_back(caption);
        // A sheet changes its record only when it ends with OK.
        if (answer == IDOK) style.controls.maximumIterations = 33;
        return answer;
    };
    const tString standard(LoadStr(55031));
    EXPECT_FALSE(library.EditStyle(standard, 1));
    tAdjustStyle check;
    check.Read(standard);
    EXPECT_EQ(check.controls.maximumIterations, 10);
    EXPECT_TRUE(library.EditStyle(standard, 0));
    check.Read(standard);
    EXPECT_EQ(check.controls.maximumIterations, 33);

    answer = IDCANCEL;
    EXPECT_EQ(library.NewStyle(tString("Made"), 1), 1);
    int readOnly = -1;
    ASSERT_TRUE(tAppConfig::Get(Section("Made"), tString("ReadOnly"), readOnly));
    EXPECT_EQ(readOnly, 0);
    tAdjustStyle made;
    // Reading leaves a field alone when its value is not stored. Setting 0 first therefore proves
    // that the 10 was really written for the new style and is not just the default of a fresh
    // object.
    made.controls.maximumIterations = 0;
    made.Read(tString("Made"));
    EXPECT_EQ(made.controls.maximumIterations, 10);
    EXPECT_EQ(library.CopyStyle(standard, tString("Copied"), 1), 1);
    tAdjustStyle copied;
    copied.Read(tString("Copied"));
    EXPECT_EQ(copied.controls.maximumIterations, 33);
    EXPECT_EQ(captions, (std::vector<std::string>{std::string(LoadStr(55031)) + " (read only)", LoadStr(55031), "Made",
                                                  "Copied"}));
    EXPECT_EQ(library.DefaultStylesExist(), 1);
}

TEST_F(AdjustStyles, TheLibraryDialogListsTheThreeDefaultStyles)
{
    tAdjustStyleLibrary library;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    std::vector<std::string> listed;
    // The script copies the list and then presses Cancel, which ends the dialog. If the list
    // control is not found, nothing is collected and the comparison at the end fails.
    frontEnd.Add([&listed](CWnd& w) {
        auto* list = static_cast<CListBox*>(w.GetDlgItem(IDC_DESKTOP_LIBRARY_LIST));
        for (int i = 0; list && i < list->GetCount(); ++i) listed.push_back(list->GetText(i).GetString());
        static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
    });
    // The test does not call CreateDefaultStyles, so the three names can be listed only because
    // opening the library leads to their creation.
    tMainLibraryDlg dialog(&library);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::vector<std::string> expected;
    for (unsigned id : tAdjustStyleLibrary::kDefaultNames) expected.push_back(LoadStr(id));
    // Both sides are sorted because the order in the list is not under test. Comparing whole
    // vectors still catches an extra or doubled name.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
}

TEST_F(AdjustStyles, ActivatingAStyleReadsItOverTheNetworksStyle)
{
    tAdjustStyleLibrary library;
    // Each of the two styles stores a single value, so it is easy to see which fields an
    // activation touches and which it leaves.
    tAppConfig::Put(Section("Short"), tString("UnivariateScalar"), 3.0);
    tAppConfig::Put(Section("Long"), tString("MaximumIterations"), 40);
    // Without a network only the name is kept.
    library.ActivateStyle(tString("Long"));
    tString active;
    ASSERT_TRUE(tProjCfg::Get(tString("Adjustment"), tString("Active Style"), active));
    EXPECT_EQ(active, tString("Long"));

    tAdjustNetwork network;
    tAdjustNetwork::SetTheNetwork(&network);
    // Attach picks up the style name kept in the project, so the 40 iterations of Long arrive
    // although that style was activated before the network existed.
    EXPECT_EQ(network.Attach(), 1);
    EXPECT_EQ(network.Controls().maximumIterations, 40);
    library.ActivateStyle(tString("Short"));
    EXPECT_EQ(network.Controls().univariateScalar, 3.0);
    // Short stores no iteration count, so the 40 from Long remains in the network. ActiveStyle
    // reads Short into a style of its own that starts from the defaults, and so answers 10.
    EXPECT_EQ(network.Controls().maximumIterations, 40);
    EXPECT_TRUE(network.Stale());
    EXPECT_EQ(library.ActiveStyle().controls.maximumIterations, 10);
    tAdjustNetwork::SetTheNetwork(nullptr);
}

// What the engine is given, recorded.
struct Recorded {
    std::vector<KT_AdjustmentControls> controls;
    std::vector<std::vector<unsigned char>> strategies;
    std::vector<double> stationErrors;
    std::vector<unsigned char> precision;
    int observationDefaults = 0;
};
Recorded g_recorded;

int RecOpen(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 3;
    return 0;
}
int RecClose(int, int) { return 0; }
// Reports success without filling the record, so the bytes that later reach RecSetStrategy owe
// nothing to the engine's side.
int RecGetStrategy(int, int, int, void*) { return 0; }
int RecSetStrategy(int, int, const void* record)
{
    // The 104 bytes are copied during the call, since the pointer is the caller's. The tests then
    // look at single fields by their offset.
    const auto* b = static_cast<const unsigned char*>(record);
    g_recorded.strategies.emplace_back(b, b + 104);
    return 0;
}
int RecStationErrors(int, int, double h, double c)
{
    g_recorded.stationErrors.push_back(h);
    g_recorded.stationErrors.push_back(c);
    return 0;
}
int RecControls(int, const KT_AdjustmentControls* c)
{
    g_recorded.controls.push_back(*c);
    return 0;
}
int RecDefaults(int, int a, int b)
{
    // Packs both arguments into one number for a single comparison: 21 stands for 2 and 1.
    g_recorded.observationDefaults = a * 10 + b;
    return 0;
}
int RecPrecision(int, const void* record)
{
    const auto* b = static_cast<const unsigned char*>(record);
    g_recorded.precision.assign(b, b + 64);
    return 17;
}

std::vector<unsigned char> g_terrestrial;
int RecGetTerrestrial(int, void* record)
{
    // Fills the whole record with a recognisable byte, so a test can tell which bytes the network
    // changed before handing the record back.
    std::memset(record, 0x5A, 232);
    return 0;
}
int RecSetTerrestrial(int, const void* record)
{
    const auto* b = static_cast<const unsigned char*>(record);
    g_terrestrial.assign(b, b + 232);
    return 0;
}

// Reads a value of type T at a byte offset. Copying avoids an unaligned access through a cast
// pointer. The offset plus the size of T must lie within the vector, which is why the callers
// check its length first.
template <class T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

TEST_F(AdjustStyles, TheEngineGetsTheStylesControlsOnceMoreWithoutGPSObservations)
{
    g_recorded = Recorded();
    tKeltorNetworkCalls fake;
    fake.OpenEmptyNetwork = &RecOpen;
    fake.CloseNetwork = &RecClose;
    fake.GetWeightingStrategy = &RecGetStrategy;
    fake.SetWeightingStrategy = &RecSetStrategy;
    fake.SetStationErrors = &RecStationErrors;
    fake.SetAdjustmentControls = &RecControls;
    fake.SetObservationDefaults = &RecDefaults;
    fake.SetRelativePrecisionDefinition = &RecPrecision;
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(fake);
    {
        tAdjustNetwork network;
        network.Attach();
        EXPECT_EQ(network.SetControls(), 0) << "not opened: nothing is passed";
        EXPECT_TRUE(g_recorded.controls.empty());
        ASSERT_TRUE(network.EnsureBuilt());
        tAdjustStyle& style = network.Style();
        style.observationDefaults.performOneDAdjustment = 0;
        style.observationDefaults.performTwoDAdjustment = 0;
        style.controls.reducedColumnProfile = 1;
        style.controls.restrictCovariantTerms = 0;
        // The nulls are treated differently on the way to the engine: the end tolerance and the
        // height error arrive as 0, while the univariate scalar arrives as the null itself.
        style.controls.endIterationsResidualTolerance = kNullDouble;
        style.controls.univariateScalar = kNullDouble;
        style.stationErrors[1].heightError = kNullDouble;
        style.stationErrors[1].centeringError = 0.002;
        style.precision.hzPrecisionDisplay = 2;
        style.precision.errorPropagation3D = 3;
        style.precision.hzScalar = 2.5;
        // The entries are changed so that their values can be found in the recorded bytes: the
        // strategy at offset 0 and the weighting at offset 4, where 4 is passed on as 2.
        network.Entry(0).weighting = 4;
        network.Entry(2).strategy = 3;
        EXPECT_EQ(network.SetControls(), 17);

        // No GPS observations: the switches clear their flags in a first call.
        ASSERT_EQ(g_recorded.controls.size(), 2u);
        // Points without a position are left out of the run in every call.
        EXPECT_EQ(g_recorded.controls[0].flags, 0x008 | KT_ControlLeaveOutUnplaced);
        EXPECT_EQ(g_recorded.controls[0].endTolerance, 0.0);
        // No terrestrial observations and no geoid model: elevations follow the heights.
        EXPECT_EQ(g_recorded.controls[1].flags, 0x008 | 0x800 | 0x200 | KT_ControlLeaveOutUnplaced);
        EXPECT_EQ(g_recorded.controls[1].univariateScalar, kNullDouble);
        EXPECT_EQ(g_recorded.controls[1].bivariateScalar, 2.447);
        EXPECT_EQ(g_recorded.controls[1].maximumIterations, 10);
        EXPECT_EQ(g_recorded.controls[1].endTolerance, 0.0);
        EXPECT_EQ(g_recorded.controls[1].lastDitchTolerance, 0.005);

        ASSERT_EQ(g_recorded.strategies.size(), 3u);
        EXPECT_EQ(At<std::int32_t>(g_recorded.strategies[0], 0), 1);
        EXPECT_EQ(At<std::int32_t>(g_recorded.strategies[0], 4), 2) << "kind 4 goes as 2";
        EXPECT_EQ(At<std::int32_t>(g_recorded.strategies[2], 0), 3);
        EXPECT_EQ(At<std::int32_t>(g_recorded.strategies[1], 36), 1);
        EXPECT_EQ(At<double>(g_recorded.strategies[1], 16), 1.0);
        for (std::size_t offset : {40u, 48u, 56u, 64u}) EXPECT_EQ(At<double>(g_recorded.strategies[1], offset), 1.0);
        // Three pairs of height and centering error, one for each set-up category. The middle one
        // is the changed entry 1, with its null height sent as 0 beside the 0.002.
        EXPECT_EQ(g_recorded.stationErrors, (std::vector<double>{0, 0, 0, 0.002, 0, 0}));
        EXPECT_EQ(g_recorded.observationDefaults, 21);

        ASSERT_EQ(g_recorded.precision.size(), 64u);
        // The changed style values are found at fixed offsets: the horizontal display 2 at 4, the
        // 3D propagation 3 at 12 and the horizontal scalar 2.5 at 40. The 1.96 at offset 48 was
        // not set by this test.
        EXPECT_EQ(At<std::int32_t>(g_recorded.precision, 0), 1);
        EXPECT_EQ(At<std::int16_t>(g_recorded.precision, 4), 2);
        EXPECT_EQ(At<std::int16_t>(g_recorded.precision, 6), 0);
        EXPECT_EQ(At<std::int16_t>(g_recorded.precision, 10), 0);
        EXPECT_EQ(At<std::int16_t>(g_recorded.precision, 12), 3);
        EXPECT_EQ(At<double>(g_recorded.precision, 40), 2.5);
        EXPECT_EQ(At<double>(g_recorded.precision, 48), 1.96);
        network.CloseNetwork();
    }
    SetKeltorNetworkCalls(previous);
}

TEST_F(AdjustStyles, GeoidCorrelationsTakeTheDiagonalOfThePlanDrawing)
{
    g_recorded = Recorded();
    g_terrestrial.clear();
    tKeltorNetworkCalls fake;
    fake.OpenEmptyNetwork = &RecOpen;
    fake.CloseNetwork = &RecClose;
    fake.GetWeightingStrategy = &RecGetStrategy;
    fake.SetWeightingStrategy = &RecSetStrategy;
    fake.SetStationErrors = &RecStationErrors;
    fake.SetAdjustmentControls = &RecControls;
    fake.SetObservationDefaults = &RecDefaults;
    fake.SetRelativePrecisionDefinition = &RecPrecision;
    fake.GetTerrestrialObsDefaults = &RecGetTerrestrial;
    fake.SetTerrestrialObsDefaults = &RecSetTerrestrial;
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(fake);
    tDorxQuastelDrawing drawing;
    // The current drawing is remembered because the test's own drawing is a local object; the
    // global pointer must leave it before it is destroyed.
    tDorxQuastelDrawing* before = tDorxQuastelDrawing::TheModel();
    tDorxQuastelDrawing::SetTheModel(&drawing);
    // The two live points span 30 by 40, so the diagonal is 50. If the deleted point at 500, 500
    // were counted, the span would be 490 by 480 and the result about 686.
    for (auto [x, y, layer] : {std::tuple{10.0, 20.0, 1}, std::tuple{40.0, 60.0, 2}, std::tuple{500.0, 500.0, 3}}) {
        tQuastelEntity e;
        e.layer = layer;
        e.coords.push_back({x, y});
        // The third entity is deleted and does not count.
        if (layer == 3) e.flags = 0;
        drawing.AddEntity(e);
    }
    {
        tAdjustNetwork network;
        network.Attach();
        ASSERT_TRUE(network.EnsureBuilt());
        // The first call runs with correlations off and must not set the terrestrial defaults at
        // all, which the empty vector shows. The second call, with the switch on, is the one that
        // fills it.
        network.SetControls();
        EXPECT_TRUE(g_terrestrial.empty()) << "without geoid correlations the defaults stay";
        network.Controls().computeGeoidCorrelations = 1;
        network.SetControls();
        ASSERT_EQ(g_terrestrial.size(), 232u);
        // The switch lies at offset 220 and the diagonal at 224, the last eight of the 232 bytes.
        // The network has to fetch the engine's record, change these fields and send it back, or
        // the filler byte at the start would be lost.
        EXPECT_EQ(At<std::int32_t>(g_terrestrial, 220), 1);
        EXPECT_DOUBLE_EQ(At<double>(g_terrestrial, 224), 50.0);
        EXPECT_EQ(g_terrestrial[0], 0x5A) << "the rest of the engine's record is kept";
        // A depth of 0 shows that any drawing pass begun to measure the extent was also ended.
        EXPECT_EQ(drawing.DrawingDepth(), 0);
        network.CloseNetwork();
    }
    tDorxQuastelDrawing::SetTheModel(before);
    SetKeltorNetworkCalls(previous);
}

} // namespace adjust_style_test
