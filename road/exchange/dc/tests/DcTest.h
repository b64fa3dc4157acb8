#pragma once
// The fixture of the data collector writer's tests: the form tests' fixture (empty registry, the
// program's texts, a scripted prompter), a new writer state with a fixed clock (10:05 on 3 March
// 2026, UTC) and a line sink that collects the lines.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange/dc/DcRecords.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/exchange/dc/DcTemplates.h"
#include "road/exchange/dc/StakeList.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

class DcTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        // North before east unless a test says otherwise.
        WriteSysDatInteger(2930, 0);
        LoadUnitSettings();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        dcw::ResetStakeList();
        dcw::DcTemplateExportState() = dcw::TDcTemplateExportState{};
        dcw::DcWriterState().clock = [] { return std::time_t(1772532300); };  // 2026-03-03 10:05 UTC
        Collect();
    }
    void TearDown() override
    {
        dcw::ResetStakeList();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        RoadFormsTest::TearDown();
    }
    // The line sink collects into lines (FlushCurrentRecord puts the default back).
    void Collect()
    {
        dcw::SetDcLineSink([this](const std::string& line) { lines.push_back(line); });
    }
    // A new file of the version: header pending, widths applied, lines collected.
    void NewFile(int version)
    {
        dcw::BeginNewDcFile();
        dcw::SetHeaderVersion(version);
        Collect();
    }
    void Flush()
    {
        dcw::FlushCurrentRecord();
        Collect();
    }
    static std::string Real(const std::string& text, int width) { return (text + std::string(64, ' ')).substr(0, width); }

    std::vector<std::string> lines;
    suite_testing::TempDir dir;
};
