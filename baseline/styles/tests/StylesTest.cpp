// Processing styles: the control groups over the engine's block, their storage in the settings
// (also under a decimal-comma locale), and the project's control sets.
#include "../../results/tests/SolvaneProject.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "baseline/styles/tFerrixControl.h"
#include "baseline/styles/tFerrixStyleStorage.h"
#include "baseline/styles/tNamedControls.h"
#include "base/taldrun/Taldrun.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"
#include "testing/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>

namespace styles_test {

// Views a block as bytes, so that the tests can compare positions that no named field covers.
const std::uint8_t* Bytes(const auto_control_t& block) { return reinterpret_cast<const std::uint8_t*>(&block); }

// The positions GetControls leaves zero: 20 bytes from 96 to 115 and 66 bytes from 174 to 239, so
// 426 of the 512 bytes take part in a round trip.
bool OutsideGroups(int i) { return (i >= 96 && i <= 115) || (i >= 174 && i <= 239); }

// Reads the stored text past the groups, to check the form in the settings and not only the value
// parsed from it. It does not look for the section first, so it is meant for styles already
// written.
tString Text(const tString& style, const char* name)
{
    tString value;
    tAppConfig::Get(ferrix_style_storage::StyleSection(style), tString(name), value);
    return value;
}

// Starts each test with an empty store and a known antenna model. The model is process-wide and
// would otherwise carry over from the test before.
class Styles : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        TaldrunSetAntennaModel("GEN_GEODETIC");
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
        // One test switches the process to a decimal-comma locale, and this keeps it from reaching
        // the tests after it.
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(Styles, BlockRoundTripKeepsEveryGroupByteAndZeroesTheRest)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Random bytes
    // reveal a field that is skipped or swapped, which the many equal bytes of a default block
    // could hide.
    std::mt19937 random(139);
    auto_control_t randomBlock;
    auto* raw = reinterpret_cast<std::uint8_t*>(&randomBlock);
    for (std::size_t i = 0; i < sizeof randomBlock; ++i) raw[i] = static_cast<std::uint8_t>(random());
    for (const auto_control_t* block : {ferrix_GetDefaultControlsPtr(), static_cast<const auto_control_t*>(&randomBlock)}) {
        const tNamedControls style(tString("S"), block);
        const auto_control_t back = style.GetControls();
        for (int i = 0; i < 512; ++i)
            EXPECT_EQ(Bytes(back)[i], OutsideGroups(i) ? 0 : Bytes(*block)[i]) << "byte " << i;
    }
}

// Setters cut a value to the width of its field, and getters widen it again. The byte positions
// are checked as well, because the engine reads the same layout.
TEST_F(Styles, AccessorsNarrowWidenAndSitAtTheirBytes)
{
    tNamedControls style;
    tFerrixGeneralCtrl& general = style.GeneralControl();
    // One byte holds the value modulo 256: 300 - 256 = 44.
    general.SetElevationMask(300);
    EXPECT_EQ(general.ElevationMask(), 44u);
    // Two bytes hold the value modulo 65536: 70000 - 65536 = 4464.
    general.SetMaxFixableCycleSlip(70000);
    EXPECT_EQ(general.MaxFixableCycleSlip(), 4464u);
    // Enabling stores 15 in the byte, not the argument or 1. The getter answers true for other
    // values too, as the 1 written directly below shows.
    general.SetResidualOutputEnable(2);
    EXPECT_EQ(general.Data()[38], 15);
    general.SetField<std::uint8_t>(38, 1);
    EXPECT_TRUE(general.ResidualOutputEnable());
    general.SetSearchTimeLimit(1800);
    EXPECT_EQ(style.GetControls().SearchTimeLimit, 1800u);

    // The field is a float, so 0.1 comes back as the nearest float widened to double and not as
    // the double 0.1.
    style.QualityControl().RatioCutoff(0.1);
    EXPECT_EQ(style.QualityControl().RatioCutoff(), static_cast<double>(0.1f));
    EXPECT_NEAR(style.QualityControl().RatioCutoff(), 0.100000001490116, 1e-15);

    tFerrixSolutionFilters filters;
    for (int t = 0; t < 5; ++t)
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(filters.FilterEnable(f, t), 0);
            EXPECT_EQ(filters.FilterPass(f, t), 0);
        }
    // The offset is 8 bytes ahead of the entries, 48 for each filter type and 24 for the second
    // entry of a type: 8 + 192 + 24 = 224. The low byte of 0x0102 comes first.
    filters.SetFilterEnable(1, 4, 0x0102);
    EXPECT_EQ(filters.Data()[8 + 48 * 4 + 24], 0x02);
    EXPECT_EQ(filters.Data()[8 + 48 * 4 + 24 + 1], 0x01);
    const auto_control_t engine = *ferrix_GetDefaultControlsPtr();
    tNamedControls fromEngine(tString("E"), &engine);
    // The engine's array holds two entries for each type, so entry 1 of type 4 is element 9 and
    // entry 1 of type 2 is element 5.
    EXPECT_EQ(fromEngine.SolutionFilters().FilterEnable(1, 4), engine.Filters[2 * 4 + 1].Enable);
    EXPECT_EQ(fromEngine.SolutionFilters().FilterReject(1, 2), engine.Filters[2 * 2 + 1].Reject);
    EXPECT_EQ(fromEngine.IonoControl().FinalApplicationThreshold(), engine.FinalIThreshold);
}

TEST_F(Styles, DefaultStyleIsTheEngineBlockWithMaskThirteenAndHalfAnHourSearch)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    EXPECT_EQ(style.Name(), "Default");
    // The expected block is a copy of the engine's defaults with just the two overridden fields
    // changed, so any other difference fails with its byte number.
    auto_control_t expected = *ferrix_GetDefaultControlsPtr();
    expected.ElevationMask = 13;
    expected.SearchTimeLimit = 1800;
    const auto_control_t got = style.GetControls();
    for (int i = 0; i < 512; ++i) EXPECT_EQ(Bytes(got)[i], OutsideGroups(i) ? 0 : Bytes(expected)[i]) << "byte " << i;
}

// The stored default style, written under the user's locale: the texts are the C locale's.
void ExpectStoredDefault()
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(tString("Round"));
    ASSERT_EQ(style.Write(), 1);
    // One text holds both entries of a filter type: the direction once, then enable, flag limit
    // and reject limit for each entry, seven fields in all. The limits have six decimals here,
    // while single reals such as SyncTolerance have twelve.
    EXPECT_EQ(Text(tString("Round"), "RMSFilter"), "-1,1,0.030000,0.040000,1,0.020000,0.030000");
    EXPECT_EQ(Text(tString("Round"), "RatioFilter"), "1,1,3.000000,1.500000,1,3.000000,1.500000");
    EXPECT_EQ(Text(tString("Round"), "RefvarFilter"), "-1,1,10.000000,20.000000,1,5.000000,10.000000");
    EXPECT_EQ(Text(tString("Round"), "RDOPFilter"), "-1,0,0.000000,0.000000,0,0.000000,0.000000");
    EXPECT_EQ(Text(tString("Round"), "SoltypFilter"), "1,0,5.000000,4.000000,0,5.000000,4.000000");
    EXPECT_EQ(Text(tString("Round"), "SyncTolerance"), "0.020000000000");
    EXPECT_EQ(Text(tString("Round"), "Antenna Model"), "GEN_GEODETIC");

    // Another model is set first, so that finding GEN_GEODETIC afterwards proves that the read put
    // it back.
    TaldrunSetAntennaModel("OTHER");
    tNamedControls back(tString("Round"));
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(tFerrixGeneralCtrl::AntennaModel(), "GEN_GEODETIC");
    const auto_control_t a = style.GetControls(), b = back.GetControls();
    for (int i = 0; i < 512; ++i) {
        // The fields without an accessor are not stored: a fresh style reads them as zero.
        const bool unstored = i == 37 || i == 39 || i == 40 || i == 41 || i == 72 || (i >= 148 && i < 152) ||
                              i == 165 || i == 169 || (i >= 256 && i < 260);
        EXPECT_EQ(Bytes(b)[i], unstored ? 0 : Bytes(a)[i]) << "byte " << i;
    }
}

TEST_F(Styles, DefaultStyleStoredAndReadBackInTheCLocale) { ExpectStoredDefault(); }

TEST_F(Styles, DefaultStyleStoredAndReadBackUnderADecimalCommaLocale)
{
    // The comma locale may not be available on the machine; the test is then skipped, because
    // under the C locale it would prove nothing new.
    if (!suite_testing::SetBuiltLocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale was built";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    // Confirms that the locale really prints a comma before the stored texts are checked for
    // points.
    ASSERT_STREQ(text, "0,5");
    ExpectStoredDefault();
}

TEST_F(Styles, FilterTextsOfAbsentEntriesAndDirections)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(tString("F"));
    tFerrixSolutionFilters& filters = style.SolutionFilters();
    // An enable of -1 marks the entry as absent. It is left out of the text, which then ends after
    // four fields, and the read restores the -1 with direction and limits zero.
    filters.SetFilterEnable(1, 0, -1);
    // Puts 0 into the 16-bit field at offset 2 of a ratio entry. The text must still begin with 1,
    // and the read gives that 1 to the other entry too.
    filters.SetField<std::int16_t>(tFerrixSolutionFilters::EntryAt(0, 1) + 2, 0);
    style.EventControl().SetTimeAdjustment(-5);
    ASSERT_EQ(style.Write(), 1);
    EXPECT_EQ(Text(tString("F"), "RMSFilter"), "-1,1,0.030000,0.040000");
    EXPECT_EQ(Text(tString("F"), "RatioFilter").Left(2), "1,");

    tNamedControls back(tString("F"));
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.SolutionFilters().FilterEnable(1, 0), -1);
    EXPECT_EQ(back.SolutionFilters().FilterPass(1, 0), 0);
    EXPECT_EQ(back.SolutionFilters().FilterFlag(1, 0), 0.0);
    EXPECT_EQ(back.SolutionFilters().FilterPass(1, 1), 1);
    // A negative value must come back with its sign from the 32-bit stored form.
    EXPECT_EQ(back.EventControl().TimeAdjustment(), -5);

    // Five or six fields, or fewer than four, fail the read; the filters before stay read.
    for (const char* bad : {"1,1,3.0,1.5,1", "1,1,3.0,1.5,1,3.0", "1,1,3.0", "garbage"}) {
        // The ratio filter is read before this one, so its limit of 3.0 is already in place when
        // the bad text ends the read, while the limits of this type stay 0.
        tAppConfig::Put(ferrix_style_storage::StyleSection(tString("F")), tString("RefvarFilter"), tString(bad));
        tNamedControls partial(tString("F"));
        EXPECT_EQ(partial.Read(), 0) << bad;
        EXPECT_EQ(partial.SolutionFilters().FilterFlag(0, 1), 3.0) << bad;
        EXPECT_EQ(partial.SolutionFilters().FilterFlag(0, 2), 0.0) << bad;
    }
}

// Shows how far a read gets: the fields before the bad value are filled, and the ones after it
// keep the zeros of a new style.
TEST_F(Styles, AValueOfAnotherTypeEndsTheReadThere)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(tString("T"));
    ASSERT_EQ(style.Write(), 1);
    const tString section = ferrix_style_storage::StyleSection(tString("T"));
    struct Case {
        const char* value;
        bool asText;
        unsigned expectedMask;        // what the read leaves in ElevationMask
        unsigned long expectedLimit;  // and in SearchTimeLimit
    } cases[] = {
        {"ElevationMask", true, 0, 0},     // first value: nothing read
        {"SyncTolerance", false, 13, 1800},  // a real stored as a DWORD: the integers before it read
    };
    for (const Case& c : cases) {
        // Stores the whole style again, so that the bad value of the previous case does not end
        // this read.
        ASSERT_EQ(style.Write(), 1);
        if (c.asText) tAppConfig::Put(section, tString(c.value), tString("13"));
        else tAppConfig::Put(section, tString(c.value), 7L);
        tNamedControls back(tString("T"));
        EXPECT_EQ(back.Read(), 0) << c.value;
        EXPECT_EQ(back.GeneralControl().ElevationMask(), c.expectedMask) << c.value;
        EXPECT_EQ(back.GeneralControl().SearchTimeLimit(), c.expectedLimit) << c.value;
        // The static group comes after the general one, which failed, so its default of 120 is
        // never read.
        EXPECT_EQ(back.StaticControl().MinOccupationTime(), 0u) << c.value;
    }
    // A stored 300 for a one-byte field is narrowed.
    ASSERT_EQ(style.Write(), 1);
    // The settings keep the full 300; the cut to 300 - 256 = 44 happens in the read, which still
    // succeeds.
    tAppConfig::Put(section, tString("ElevationMask"), 300L);
    tNamedControls narrowed(tString("T"));
    EXPECT_EQ(narrowed.Read(), 1);
    EXPECT_EQ(narrowed.GeneralControl().ElevationMask(), 44u);
}

TEST_F(Styles, ReadingAStyleThatWasNeverStoredLeavesNoKey)
{
    tNamedControls stored;
    tFerrixControl::GetFerrixDefaultControls(stored);
    stored.SetName(tString("Kept"));
    ASSERT_EQ(stored.Write(), 1);
    tNamedControls missing(tString("Nowhere"));
    EXPECT_EQ(missing.Read(), 0);
    EXPECT_EQ(missing.GeneralControl().Iterations(), 0u);
    EXPECT_FALSE(ferrix_style_storage::SectionExists(ferrix_style_storage::StyleSection(tString("Nowhere"))));
    // Shutting down first makes the settings layer finish with the store before its file is read
    // from disk.
    tAppConfig::Shutdown();
    const std::string hive = suite_testing::readFile(win::RegistryStore::folder() + "/user.hive");
    // Finding the stored name shows that the file is current and that names can be found in it as
    // plain text. Without this, the missing "Nowhere" below would prove nothing.
    EXPECT_NE(hive.find("Kept"), std::string::npos);
    EXPECT_EQ(hive.find("Nowhere"), std::string::npos);
    // TearDown shuts the settings layer down again, so it has to be running.
    tAppConfig::Initialise();
}

// Adds a project, whose file holds the list of control sets. Tests prepare the section through
// tProjCfg and check what reaches the file.
class ControlSets : public Styles {
protected:
    SolvaneProject project;
    const tString section{"FerrixCtrl"};
    // The project file's section as Python's configparser reads it: "key=value" lines.
    std::string Section()
    {
        // An independent parser reads the file, so a mistake shared by the project's own reader
        // and writer would still show. Key case is kept and percent signs are taken literally; the
        // output follows the order of the file, so the expected strings also fix the order of the
        // keys.
        return suite_testing::CommandOutput(
            "/usr/bin/python3 -c \"import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform=str\nc.read(sys.argv[1])\nfor k,v in c['FerrixCtrl'].items(): print(k+'='+v)\" '" +
            project.Folder() + "/qvx_v160.ini'");
    }
};

TEST_F(ControlSets, ListStopsAtTheFirstMissingKeyAndNamesIterate)
{
    tProjCfg::Put(section, tString("CtlSet0"), tString("A"));
    tProjCfg::Put(section, tString("CtlSet1"), tString("B"));
    // The gap at CtlSet2 ends the list, so D is not counted. Saving must still leave its key in
    // the file, as the last check shows.
    tProjCfg::Put(section, tString("CtlSet3"), tString("D"));
    tProjCfg::Put(section, tString("Current"), tString("B"));
    // Z is not in the list, so the default name reads as empty, while the listed B is accepted as
    // current.
    tProjCfg::Put(section, tString("Default"), tString("Z"));
    tFerrixControl sets;
    EXPECT_EQ(sets.Count(), 2);
    EXPECT_EQ(sets.CurrentControlSetName(), "B");
    EXPECT_EQ(sets.DefaultControlSetName(), "");
    EXPECT_EQ(sets.FirstControlSetName(), "A");
    EXPECT_EQ(sets.NextControlSetName(), "B");
    EXPECT_EQ(sets.NextControlSetName(), "");
    // Asking again past the end keeps answering an empty name and does not start over at A.
    EXPECT_EQ(sets.NextControlSetName(), "");
    EXPECT_EQ(tFerrixControl::CreateCtlSetKey(12), "CtlSet12");
    // Names that are not listed answer the default style.
    EXPECT_EQ(sets.NamedControls(tString("none")).GeneralControl().ElevationMask(), 13u);
    // An unlisted name is ignored, and the current set stays B.
    sets.SetCurrentControlSet(tString("unknown"));
    EXPECT_EQ(sets.CurrentControlSetName(), "B");
    sets.SetDefaultControlSet(tString("A"));
    sets.SaveSettings();
    EXPECT_EQ(Section(), "CtlSet0=A\nCtlSet1=B\nCtlSet3=D\nCurrent=B\nDefault=A\n");
}

TEST_F(ControlSets, ProjectDefaultsAndTheCurrentStyle)
{
    EXPECT_EQ(tFerrixControl::IsInitialized(), 0);
    tFerrixControl empty;
    // With no sets in the project, the local controls fall back to the default style, recognisable
    // by its mask of 13.
    EXPECT_EQ(empty.LocalControls().GeneralControl().ElevationMask(), 13u);
    const tNamedControls current = tFerrixControl::CurrentControls();
    EXPECT_EQ(current.Name(), "Default");
    EXPECT_EQ(current.GeneralControl().SearchTimeLimit(), 1800u);
    // By now the empty project has been given one set named Default, which is both default and
    // current.
    EXPECT_EQ(Section(), "CtlSet0=Default\nDefault=Default\nCurrent=Default\n");

    // The section is removed and then given only a default name. Setting the project defaults must
    // keep that name and make it current, without adding a "CtlSet0" entry.
    tProjCfg::Delete(section);
    tProjCfg::Put(section, tString("Default"), tString("A"));
    tFerrixControl::SetProjectDefaults();
    EXPECT_EQ(Section(), "Default=A\nCurrent=A\n");
}

}  // namespace styles_test
