#pragma once
// A project with the survey library's resources for the tests of the point and coordinate insets:
// the inset's window under a host that notes the records handed to the property window, the
// project read back with the sqlite3 tool, and a front end that answers pop-up menus.
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/RecomputeTestProject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace coordinate_insets_test {

// The owner of the inset: notes message 2276 (the shown record and the record added).
class Host : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROPERTY_SHOW_CHILD) {
            shown.push_back({*reinterpret_cast<const tRecordHandle*>(wParam), *reinterpret_cast<const tRecordHandle*>(lParam)});
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<tRecordHandle, tRecordHandle>> shown;
};

// Answers a pop-up menu with a chosen command and notes what it was shown.
class MenuFrontEnd : public CFrontEnd {
public:
    UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* wnd) override
    {
        ++shown;
        lastFlags = flags;
        lastX = x;
        lastY = y;
        target = wnd;
        states.clear();
        for (UINT id : {34051u, 34052u, 34053u}) {
            const UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
            states.push_back(state == static_cast<UINT>(-1) ? -1 : static_cast<int>(state & (MF_GRAYED | MF_DISABLED)));
        }
        return choose;
    }
    UINT choose = 0;
    int shown = 0;
    UINT lastFlags = 0;
    int lastX = 0, lastY = 0;
    CWnd* target = nullptr;
    std::vector<int> states;  // 34051, 34052, 34053: 0 enabled, else greyed
};

class InsetProject {
public:
    InsetProject()
    {
        CUiResources::Reset();
        tResourceModules::Reset();
        std::string error;
        EXPECT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        const tStringTable* brannock = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
        const tStringTable* mossel = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
        EXPECT_TRUE(brannock && mossel) << error;
        tResourceModules::SetResourceHandle(brannock);
        tResourceModules::AddExtension(mossel);
        tDesktop::Client(KodrinClient::InternalClient());
        if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->CoordinateDisplay(cdtGrid);
        EXPECT_TRUE(host.Create(nullptr, "Host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr, 0));
    }
    ~InsetProject()
    {
        host.DestroyWindow();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->CoordinateDisplay(cdtGrid);
        tDesktop::Client(nullptr);
        CUiResources::Reset();
        tResourceModules::Reset();
    }

    // Makes the inset's window under the host (its data read first, as the sheet does).
    template <class Inset>
    std::unique_ptr<Inset> Open(const tRecordHandle& handle)
    {
        auto inset = std::make_unique<Inset>(handle);
        EXPECT_EQ(inset->ReloadData(), 1);
        EXPECT_TRUE(inset->CreatePanel(&host));
        inset->ShowWindow(SW_SHOW);
        return inset;
    }

    tUndoManager& Undo() { return *KodrinClient::InternalClient()->TheUndoManager(); }
    // The name of the step Undo would take back; empty for none.
    std::string UndoStep()
    {
        tUndoRecord record;
        return Undo().CanUndo(&record) ? std::string(record.name.GetString()) : std::string();
    }
    static void Pump()
    {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessage(&msg);
        }
    }
    long Source(const char* description, tSourceType type = stDCFile)
    {
        return tSourceReference::NewSourceReference(tString(description), type, 0);
    }
    // Makes the database refuse new rows of a table.
    void RefuseInserts(const char* table)
    {
        project.Sql(std::string("CREATE TRIGGER refuse_") + table + " BEFORE INSERT ON [" + table +
                    "] BEGIN SELECT RAISE(ABORT, 'read-only'); END;");
    }

    RecomputeTestProject project;
    Host host;
};

} // namespace coordinate_insets_test
