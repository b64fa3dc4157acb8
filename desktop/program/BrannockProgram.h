#pragma once
// The desktop application as its program runs it: start-up brings the system up and shows the main
// frame; the command line may name a project, "last", "new", "nologo" and the module switches.
// started, when given, runs once the main frame is shown, before the event loop starts.
#include "cad/fcprocess/tFCProcessing.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "desktop/exchange/tExchangeSeams.h"
#include "desktop/program/RunBrannock.h"
#include "desktop/project/tOptionsProjectMiscPage.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tReportViewer.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tFeatureTables.h"
#include "survey/export/tDCExportFilter.h"
#include "survey/export/tSDRExporter.h"

#include <functional>
#include <utility>

inline int RunTheDesktopProgram(int argc, char** argv, std::function<void()> started = {})
{
    UseTheBuildsGeodeticData();
    RegisterInstalledComponents();
    // The antenna and receiver catalogues come with the program; the data engine installs their
    // calls when it is loaded.
    TaldrunLibraryPresent();
    MirfexLibraryPresent();
    UseTheBuildsSelectionLibrary();
    // Reports are shown in the desktop's web browser.
    InstallReportViewer();
    // Dragging project data out writes a data collector file through the survey library.
    tExchangeSeams::Get().createDCFileExportFilter = [] { return tDCFileExportFilter::Create(); };
    // An opened project's definition files for the field software are kept current.
    tDesktopDialogs::Current().writeProjectDefinition = [] { tSDRExporter::WriteProjInfoOnly(); };
    // The project options' feature page: the feature code library chooser, and whether the data
    // dictionary may still be replaced (no feature attribute data, none to undo).
    tFeaturePageServices::Current().browseLibrary = [] {
        tString path;
        return tProcessFCDialog::Browse(path) ? path : tString();
    };
    tFeaturePageServices::Current().allFeatureTablesEmpty = [] { return tFeatureTables::AllFeatureTablesEmpty() != 0; };
    return RunBrannock(argc, argv, argc, argv, 0, std::move(started));
}
