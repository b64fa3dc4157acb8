/*
 * Builds a fresh environment around each test and takes it down again. SetUp clears resources and
 * stored settings before loading the libraries, then makes the project's master the desktop's
 * client; TearDown runs roughly the reverse. Tests add their own points between the two.
 */
#pragma once
// What the adjustment tools' dialog tests share: a points test project opened with the desktop's,
// the data engine's and the survey library's texts and windows, the tools' seams installed, and
// points put in with positions of good quality.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/Wnd.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/adjustment/tAdjustmentSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace adjustment_test {

class AdjustmentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        std::string error;
        // A failed load returns from SetUp here, so the test body is skipped, but TearDown still
        // runs.
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        InstallAdjustmentSurveySeams();
        tDesktop::Client(&project.Master());
        for (const char* name : {"Coord units", "Height units", "Dist units", "Angle units"})
            project.Execute(std::string("INSERT INTO [Database Setting] (Name, Value) VALUES ('") + name + "', '0')");
    }
    void TearDown() override
    {
        // Windows close and pending messages are pumped while the client, settings and resources
        // are still in place.
        tSemiModality::CloseAll();
        AfxPumpPending();
        tDesktop::Client(nullptr);
        tAppConfig::Shutdown();
        CUiResources::Reset();
    }
    long Point(const char* name, double north, double east, double elevation)
    {
        char sql[400];
        // Northing comes before easting. Seventeen significant digits let each double read back
        // exactly: 0.1 is written as 0.10000000000000001.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality, "
                      "EllipsoidHeightQuality) VALUES ('%s', %.17g, %.17g, %.17g, 4, 4, 4)",
                      name, north, east, elevation);
        return project.Execute(sql);
    }

    // Destroyed only after TearDown has detached it from the desktop.
    PointsTestProject project;
    CScriptedPrompter prompter;
    // Built from prompter, so it must stay declared after it.
    CPrompterScope scope{prompter};
};

} // namespace adjustment_test
