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
#include "testing/TempDir.h"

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
