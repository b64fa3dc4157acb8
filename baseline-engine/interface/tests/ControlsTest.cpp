#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace controls_test {

class HostControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        blpcntl_reset_state();
        ferrix_controls_reset_state();
    }
    void TearDown() override
    {
        blpcntl_reset_state();
        ferrix_controls_reset_state();
        gpstime_reset_state();
        res_string_reset_state();
        unsetenv("GPSHOWVSIDS");
    }
};

bool engineKept(size_t offset)
{
    return offset == 37 || offset == 39 || offset == 40 || offset == 41 || offset == 56 || offset == 87 ||
           (offset >= 96 && offset <= 113) || (offset >= 148 && offset <= 151) || offset == 165 || offset == 169 ||
           (offset >= 256 && offset <= 263);
}

TEST_F(HostControls, SetControlsKeepsTheEngineFieldsOpensTheWindowAndEnablesEverySatellite)
{
    // Before the first set the host block is all zero.
    const auto* zero = reinterpret_cast<const std::uint8_t*>(ferrix_GetControls());
    for (int k = 0; k < 512; ++k) ASSERT_EQ(zero[k], 0) << k;
    EXPECT_EQ(ferrix_GetDefaultControlsPtr(), default_controls());

    // The current block with values of its own in every engine-kept byte.
    auto_control_t current;
    init_default_controls(&current);
    auto* cur = reinterpret_cast<std::uint8_t*>(&current);
    for (size_t k = 0; k < 512; ++k)
        if (engineKept(k)) cur[k] = static_cast<std::uint8_t>(0x40 + k % 64);
    set_current_controls(&current);

    // The host scribbles on every byte, and disables satellite 32.
    auto_control_t host;
    std::memset(&host, 0xEE, sizeof host);
    host.Satellites[32].Enable = 0;
    host.PhaseModel = 3;
    ASSERT_EQ(ferrix_SetControls(&host), 0);
    const auto_control_t* stored = ferrix_GetControls();
    EXPECT_NE(stored, &host);
    const auto* got = reinterpret_cast<const std::uint8_t*>(stored);
    const auto* given = reinterpret_cast<const std::uint8_t*>(&host);
    for (size_t k = 32; k < 512; ++k) {
        const bool satelliteEnable = k >= 177 && k <= 239 && (k - 174) % 2 == 1;
        if (engineKept(k))
            EXPECT_EQ(got[k], cur[k]) << "engine-kept byte " << k;
        else if (satelliteEnable)
            EXPECT_EQ(got[k], 1) << "satellite enable byte " << k;
        else
            EXPECT_EQ(got[k], given[k]) << "host byte " << k;
    }
    EXPECT_EQ(got[174], 0xEE);  // pair 0 is the host's
    EXPECT_EQ(got[175], 0xEE);
    EXPECT_EQ(stored->PhaseModel, current.PhaseModel);
    EXPECT_EQ(stored->StartTime.week, 0);
    EXPECT_EQ(stored->StartTime.seconds, 0.0);
    EXPECT_EQ(stored->StopTime.week, 30000);
    EXPECT_EQ(stored->StopTime.seconds, 0.0);

    // A null block changes nothing.
    auto_control_t before = *stored;
    const auto_control_t currentBefore = *current_controls();
    EXPECT_EQ(ferrix_SetControls(nullptr), -1);
    EXPECT_EQ(std::memcmp(&before, ferrix_GetControls(), sizeof before), 0);
    EXPECT_EQ(std::memcmp(&currentBefore, current_controls(), sizeof before), 0);
}

TEST_F(HostControls, NameFunctionsAndTheSolutionString)
{
    setenv("GPSHOWVSIDS", "yes", 1);
    res_string_reset_state();
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    const struct {
        const char* (*name)(int);
        int code;
        const char* expected;
    } cases[] = {
        {ferrix_StaticNetName, 2, "<26006>"},       {ferrix_StaticNetName, 5, "<400>"},
        {ferrix_EphemerisName, 1, "<26002>"},       {ferrix_CKPosOutputName, 2, "<26009>"},
        {ferrix_TropoModelName, 5, "<400>"},        {ferrix_TropoModelName, 7, "<26015>"},
        {ferrix_TropoModelName, 0x107, "<26015>"},  {ferrix_IonoCorrectionName, 1, "<26017>"},
        {ferrix_FinalSolutionName, 8, "<26021>"},   {ferrix_FinalFrequencyName, 5, "<26025>"},
        {ferrix_PhaseModelName, 2, "<26027>"},      {ferrix_PhaseModelName, 0x203, "<26028>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.name(c.code), c.expected) << c.expected;
    const struct {
        int frequency, type;
        const char* expected;
    } solutions[] = {
        {1, 4, "<23029> <23010>"}, {1, 3, "<23029> <23007>"}, {2, 2, "<23030> <23004>"},
        {6, 1, "<23034> <23005>"}, {5, 9, "<23033> <23005>"}, {0x101, 0x104, "<23029> <23010>"},
    };
    for (const auto& s : solutions) EXPECT_STREQ(ferrix_SolutionString(s.frequency, s.type), s.expected);
}

TEST(Exports, TheLibraryExportsTheControlFunctions)
{
    const std::string cmd = std::string("nm -D --defined-only ") + FERRIX_LIBRARY + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char address[64], kind[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3 && std::string(kind) == "T")
            exported.insert(name);
    }
    pclose(p);
    // The engine's own C entries are exactly these: the host's functions and the list walkers.
    const std::set<std::string> expected = {
        "ferrix_SetControls", "ferrix_GetControls", "ferrix_GetDefaultControlsPtr", "ferrix_StaticNetName",
        "ferrix_EphemerisName", "ferrix_CKPosOutputName", "ferrix_TropoModelName", "ferrix_IonoCorrectionName",
        "ferrix_FinalSolutionName", "ferrix_FinalFrequencyName", "ferrix_PhaseModelName", "ferrix_SolutionString",
        "ferrix_ErrorMessage", "ferrix_SetDirectory", "ferrix_GetDirectory", "ferrix_CreateSession",
        "ferrix_DeleteSession", "ferrix_SessionSetName", "ferrix_SessionAddFile", "ferrix_SessionCreateFieldSession",
        "ferrix_SessionAddBaseline", "ferrix_SessionAddKinematicBase", "ferrix_SessionAddKinematicRover",
        "ferrix_SessionAddKinematicInitVector", "ferrix_SessionAddObsEdit", "ferrix_Process", "ferrix_Cancel",
        "ferrix_Pause", "ferrix_FreeSolution", "ferrix_LogFileName", "ferrix_DisableProjectDatabase", "list_create", "list_destroy",
        "list_first", "list_last", "list_next", "list_prev", "list_current", "list_peek_prev", "list_peek_next",
        "list_is_empty", "list_length",
        // The result readers.
        "ferrix_GetSSFEvents", "ferrix_FreeSSFEvents", "ferrix_GetSolutionOccupationInfo", "ferrix_GetCombinedTracking",
        "ferrix_DeleteCombinedTracking", "ferrix_GetUsedTracking", "ferrix_DeleteUsedTracking",
        "ferrix_GetResidualStats", "ferrix_FirstResidualPosition", "ferrix_NextResidual", "ferrix_GetCKQualityStats",
        "ferrix_FirstCKQualityPosition", "ferrix_NextCKQualityData", "ferrix_OpenFile", "ferrix_CloseFile",
        "ferrix_GetSolutionEphemerisType", "ferrix_GetAuxSolutionInfo", "ferrix_GetStationAntennaModel",
        "ferrix_GetReceiverInfo", "ferrix_GetReceiverDatFileName"};
    std::set<std::string> own, database;
    for (const std::string& name : exported) {
        if (name.rfind("ferrix_", 0) == 0 || name.rfind("list_", 0) == 0) own.insert(name);
        if (name.rfind("db_", 0) == 0) database.insert(name);
    }
    EXPECT_EQ(own, expected);
    // The project database API: seven working functions and the ones that are not available.
    std::set<std::string> expectedDatabase = {"db_ReadPoint", "db_ReadCDB", "db_ListOCCinCDB", "db_ListOCCinPoint",
                                              "db_GetNextOCC", "db_GetPointownerofOCC", "db_FreeList"};
    for (int i = 0; i < DBDUMMY_NOT_AVAILABLE_COUNT; ++i) expectedDatabase.insert(DBDUMMY_NOT_AVAILABLE[i]);
    EXPECT_EQ(expectedDatabase.size(), 101u);
    EXPECT_EQ(database, expectedDatabase);
}

} // namespace controls_test
