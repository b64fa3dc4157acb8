#pragma once
// The desktop program started without a window of its own on a project of 100,000 points made
// once per run from the template database (the test coordinate system, the points written in one
// statement); the coordinate system database's document steps aside for a stand-in, so that its
// load does not count.
#include "BenchSize.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/db/Kodrin.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// BENCH_POINTS sets the count (BenchSize.h).
inline const int kBenchShellPoints = static_cast<int>(BenchPoints(100000));

class BenchShellVorna : public DispatchObject<IDispatch> {
public:
    BenchShellVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/tmp"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

inline const char* benchShellArgs[] = {"brannock", "/nologo"};

// The project folder `name`, made once: the template database, the test coordinate system and the points
// written in one transaction.
inline std::string BenchShellProject(const std::string& name)
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "settings");
    // The project goes when the program ends: one of a million points takes some 600 MB.
    static std::filesystem::path made;
    made = home;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    setenv("CORVANE_HOME", (home / "settings").c_str(), 1);
    RegisterInstalledComponents();
    // The coordinate system database's document steps aside for a stand-in, so that its load does
    // not count here.
    const CLSID clsid = MakeGuid("{6B1D3F72-9C44-4E8B-AF26-3A5B7C9D1E2F}");
    CLSID existing{};
    if (ComClassTable::FindProgID("Corvane.Vorna", &existing) && existing != clsid)
        ComClassTable::Unregister(existing);
    ComClassTable::Register<BenchShellVorna>(clsid, "Corvane.Vorna", "bench");
    tOptionalSubSystems::SetFolder((home / "lib").string());
    folder = (home / "Points").string();
    std::filesystem::create_directories(folder);
    const std::string database = folder + "/qvx_v160.MDB";
    CreateTemplateDatabase(database);
    auto c = ado::Connection::Create();
    c->Open(database);
    c->Execute("INSERT INTO [CSIB] ([CSIB]) VALUES (X'2E01000056525A2043534942666666666666F63F00303035303100000000000000000000000000000000000000000000000000000000000100000000303032303100000000000040A654584151DA1B14C43F58410E00000000000000000000E0F09C762F1BC43F00000000000000000000000080841E41789CA223B9FCEF3F000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000101010101010354006500730074000000540065007300740020005A006F006E006500000000000000000057006F0072006C0064002000470065006F00640065007400690063002000530079007300740065006D0020003100390038003400000000000000000000000000000001000C000E08000005020000000000001000000056525A58')");
    c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kBenchShellPoints) +
               ") INSERT INTO [Point] ([Name], [Northing], [Easting], [Elevation]) SELECT 'P' || i, 5000000 + i * 0.5, 400000 + (i % 997) * 1.25, 100 + (i % 53) FROM n");
    c->Close();
    WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder + "/qvx_v160.ini").c_str());
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
    return folder;
}

struct BenchShellApp {
    BenchShellApp()
    {
        app.SetCommandLine(2, benchShellArgs);
        started = app.InitInstance() != FALSE;
    }
    ~BenchShellApp()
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

