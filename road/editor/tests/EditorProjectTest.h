#pragma once
// The fixture of the road editor's project tests: the form tests' fixture (the program's texts, a
// scripted prompter and front end), a project folder of the test's own with its road status file,
// the plan, cross-section and long-section models, and the road editor's state as at start-up.
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/display/RoadStatFile.h"
#include "road/display/RoadStatus.h"
#include "road/editor/DesignSettings.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/NewRoad.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/PagedArray.h"
#include "testing/TempDir.h"

#include <cstdio>

namespace editor_test {

// The open road of that number and name with a route of one IP, ending at endStation.
inline void OpenSmallRoad(int road, const std::string& name, double endStation)
{
    ResetRoadEditState();
    SetCurrentRoadIndex(road);
    TRoadModel& m = RoadModel();
    m.roadName = name;
    m.endStation = endStation;
    InitStringRecord(0);
    StringEntry(0).used = 1;
    std::uint8_t e[RoadDefIPSize] = {};
    InitAlignmentRecord(0, e, 0);
    PagedArrayPut(m.alignmentTable, 1, e);
    m.ipChains[0] = {1, 0, 0, 1, 1, 1};
    SetRoadInfoString(road, name);
}
inline void SavedRoad(int road, const std::string& name, double endStation)
{
    OpenSmallRoad(road, name, endStation);
    ASSERT_TRUE(SaveRoadDefinition());
}
// The end station saved in a road's definition file.
inline double SavedEnd(int road)
{
    SetCurrentRoadIndex(road);
    if (!OpenRoadDefinition()) return -1;
    return RoadModel().endStation;
}
inline std::string InfoName(int road)
{
    std::string name;
    GetRoadInfoString(road, name);
    return name;
}
}  // namespace editor_test

class EditorProjectTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        ResetPellamState();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetNatSurfaces();
        RoadEditState() = TRoadEditState{};
        RoadImportState() = TRoadImportState{};
        folder = dir.path() + "/";
        RoadDataSeams().ProjectFolder = [this] { return folder; };
        RoadDataSeams().ShowError = [this](const std::string& text) { errors.push_back(text); };
        SetProjectDirs(folder, "", "", "", "");
        InstallRoadStatFileSeams();
        OpenCurrentRoadStatus();
        ClearSearchFolders();
        SetSearchFolder(1, folder);
        ASSERT_TRUE(PellamDQMInitialise());
        // What the program's start-up gives the road editor.
        InstallRoadEditorSeams();
    }
    void TearDown() override
    {
        RDEDFinalise();
        PellamDQMFinalise();
        CloseAllRoadStatus();
        ResetRoadStatusCache();
        ClearSearchFolders();
        SetProjectDirs("", "", "", "", "");
        ResetNatSurfaces();
        ResetRoadContext();
        RoadEditState() = TRoadEditState{};
        RoadImportState() = TRoadImportState{};
        DesignSettings() = TDesignSettings{};
        RoadDataSeams() = TRoadDataSeams{};
        EditorLSBrowser = nullptr;
        EditorXSBrowser = nullptr;
        EditorSetRoadCaption = nullptr;
        EditorCloseRoadDisplay = nullptr;
        EditorPlotRoadDesignPoints = nullptr;
        EditorJobSurfaceNames = nullptr;
        EditorImportHorizontal = nullptr;
        EditorElementsToIPs = nullptr;
        EditorRecomputeRoadIPs = nullptr;
        EditorAddStationMark = nullptr;
        EditorDistanceAlongAlignment = nullptr;
        ResetPellamState();
        RoadFormsTest::TearDown();
    }
    // An existing road: its definition file and its name in the road information.
    void ExistingRoad(int road, const std::string& name)
    {
        char stem[16];
        std::snprintf(stem, sizeof stem, "RDEF%03d", road);
        dir.write(stem, "x");
        SetRoadInfoString(road, name);
    }
    static TDQM& Plan() { return *ProgramModels().Plan; }
    static TDQM& LongSection() { return *ProgramModels().LongSection; }

    suite_testing::TempDir dir;
    std::string folder;
    std::vector<std::string> errors;
};
