// Renaming the points of a project of 100,000 points, each run one undoable action: over the
// selected points (all of them selected) and over every row of the point table; undone between
// runs (not timed).
#include "desktop/edit/tRenameDialog.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kPoints = 100000;

class BenchVorna : public DispatchObject<IDispatch> {
public:
    BenchVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/tmp"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

const char* benchArgs[] = {"brannock", "/nologo"};

// The project folder, made once: the template database, the test coordinate system and the points
// written in one transaction.
std::string project()
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("bench-edit-rename-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "settings");
    setenv("CORVANE_HOME", (home / "settings").c_str(), 1);
    RegisterInstalledComponents();
    // The coordinate system database's document steps aside for a stand-in, so that its load does
    // not count here.
    const CLSID clsid = MakeGuid("{6B1D3F72-9C44-4E8B-AF26-3A5B7C9D1E2F}");
    CLSID existing{};
    if (ComClassTable::FindProgID("Corvane.Vorna", &existing) && existing != clsid)
        ComClassTable::Unregister(existing);
    ComClassTable::Register<BenchVorna>(clsid, "Corvane.Vorna", "bench");
    tOptionalSubSystems::SetFolder((home / "lib").string());
    folder = (home / "Points").string();
    std::filesystem::create_directories(folder);
    const std::string database = folder + "/qvx_v160.MDB";
    CreateTemplateDatabase(database);
    auto c = ado::Connection::Create();
    c->Open(database);
    c->Execute("INSERT INTO [CSIB] ([CSIB]) VALUES (X'2E01000056525A2043534942666666666666F63F00303035303100000000000000000000000000000000000000000000000000000000000100000000303032303100000000000040A654584151DA1B14C43F58410E00000000000000000000E0F09C762F1BC43F00000000000000000000000080841E41789CA223B9FCEF3F000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000101010101010354006500730074000000540065007300740020005A006F006E006500000000000000000057006F0072006C0064002000470065006F00640065007400690063002000530079007300740065006D0020003100390038003400000000000000000000000000000001000C000E08000005020000000000001000000056525A58')");
    c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPoints) +
               ") INSERT INTO [Point] ([Name], [Northing], [Easting], [Elevation]) SELECT 'P' || i, 5000000 + i * 0.5, 400000 + (i % 997) * 1.25, 100 + (i % 53) FROM n");
    c->Close();
    WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder + "/qvx_v160.ini").c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

struct App {
    App()
    {
        app.SetCommandLine(2, benchArgs);
        started = app.InitInstance() != FALSE;
    }
    ~App()
    {
        app.CloseProject();
        if (CWnd* frame = app.m_pMainWnd) {
            app.m_pMainWnd = nullptr;
            frame->DestroyWindow();
        }
        app.ExitInstance();
        Kodrin::Reset();
    }
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tTolvarApp app;
    bool started = false;
};

} // namespace

static void renameRun(benchmark::State& state, int selectedOnly)
{
    const std::string folder = project();
    App shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    KodrinMasterClient* client = tTolvarApp::Client();
    if (selectedOnly) {
        tSelectionSet all;
        const long view = client->TableQuery()->PointTableID();
        for (long id = 1; id <= kPoints; ++id)
            all.Append(view, id);
        client->TheSelectionSet(all, 0);
    }
    for (auto _ : state) {
        tRenameDialog dialog;
        if (dialog.RenamePoints("X", 1, 0, selectedOnly) != 1)
            state.SkipWithError("the run stopped");
        state.PauseTiming();
        client->TheUndoManager()->Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    shell.app.CloseProject();
}

static void BM_RenameSelectedPoints(benchmark::State& state) { renameRun(state, 1); }
BENCHMARK(BM_RenameSelectedPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RenameAllPoints(benchmark::State& state) { renameRun(state, 0); }
BENCHMARK(BM_RenameAllPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
