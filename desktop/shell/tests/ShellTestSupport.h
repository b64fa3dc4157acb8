#pragma once
// What the shell's tests share: a stand-in for the coordinate system database component under its
// ProgID (until the real one is installed), and a started application with scripted message boxes,
// a scripted front end and scripted project dialogs, torn down in the order the program uses.
#include "framework/app/tDesktop.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tShellSeams.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shell_test {

// What the stand-in was asked, and what it answers.
struct VornaScript {
    std::string resourceDirectory = "/opt/corvane/vorna";
    long versionStatus = 0;
    long loadStatus = 0;
    std::vector<std::string> calls;
    static VornaScript& Current()
    {
        static VornaScript script;
        return script;
    }
};

class FakeVorna : public DispatchObject<IDispatch> {
public:
    FakeVorna()
    {
        Members().AddProperty(
            "ResourceDirectory",
            [](const DispatchArgs&, _variant_t& r) {
                VornaScript::Current().calls.push_back("ResourceDirectory");
                r = _variant_t(VornaScript::Current().resourceDirectory.c_str());
            },
            {}, 1);
        Members().AddMethod(
            "LoadFile", 1,
            [](const DispatchArgs& a, _variant_t& r) {
                VornaScript::Current().calls.push_back("LoadFile " + static_cast<std::string>(_bstr_t(a[0])));
                r = _variant_t(VornaScript::Current().loadStatus);
            },
            4);
        Members().AddMethod(
            "SetCSIBVersion", 1,
            [](const DispatchArgs& a, _variant_t& r) {
                VornaScript::Current().calls.push_back("SetCSIBVersion " + std::to_string(static_cast<double>(a[0])));
                r = _variant_t(VornaScript::Current().versionStatus);
            },
            20);
    }
};

inline void RegisterFakeVorna()
{
    static const CLSID clsid = MakeGuid("{7D1F4A20-3B5C-4E6D-9F80-1A2B3C4D5E6F}");
    CLSID existing{};
    // The shell's tests script the editor's document: the installed component steps aside.
    if (ComClassTable::FindProgID("Corvane.Vorna", &existing) && existing != clsid)
        ComClassTable::Unregister(existing);
    ComClassTable::Register<FakeVorna>(clsid, "Corvane.Vorna", "Coordinate system database (test)");
}

// A project folder: the template database with the test coordinate system.
inline void MakeProject(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    suite_testing::MakeTestProject(folder);
    WritePrivateProfileString("Labels", "Point", "", (folder + "/options.ini").c_str());
}

// The application as the program starts it, with everything scripted.
class Shell {
public:
    explicit Shell(std::vector<std::string> args = {}) : args_(std::move(args))
    {
        RegisterInstalledComponents();
        RegisterFakeVorna();
        VornaScript::Current() = VornaScript{};
        DatabaseErrorLog::Instance().SetEcho(false);
        // No optional library is installed beside the tests unless a test says so.
        tOptionalSubSystems::SetFolder(dir.file("lib"));
        app = std::make_unique<tTolvarApp>();
        std::vector<const char*> argv{"brannock"};
        for (const std::string& a : args_)
            argv.push_back(a.c_str());
        app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    }
    bool Start() { return started_ = app->InitInstance() != FALSE; }
    ~Shell()
    {
        if (app) {
            app->CloseProject();
            if (CWnd* frame = app->m_pMainWnd) {
                app->m_pMainWnd = nullptr;
                frame->DestroyWindow();
            }
            app->ExitInstance();
            app.reset();
        }
        tSubSystem::DeleteAll();
        tDesktop::Reset();
        tOptionalSubSystems::Reset();
        tShellSubSystems::Reset();
        tProjectDialogs::Reset();
        Kodrin::Reset();
        tOSDirectory::Reset();
        // A closed project leaves the process in the home folder; the tests find their data from
        // the folder they started in.
        std::filesystem::current_path(startFolder_);
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    tMainFrame* Frame() const { return app->MainFrame(); }
    // Runs the posted messages (the workspace commands after an open).
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }

    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    std::unique_ptr<tTolvarApp> app;

private:
    std::filesystem::path startFolder_ = std::filesystem::current_path();
    std::vector<std::string> args_;
    bool started_ = false;
};

} // namespace shell_test
