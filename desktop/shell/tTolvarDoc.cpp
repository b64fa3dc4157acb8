#include "desktop/shell/tTolvarDoc.h"

#include "components/desktopfw/app/PointObsTimeSpan.h"
#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tPanel.h"
#include "components/desktopfw/app/tPropertySheet.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "platform/com/ComBase.h"

#include <cmath>
#include <utility>

IMPLEMENT_DYNCREATE(tTolvarDoc, CDocument)

namespace {
tTolvarDoc* g_tolvarTheDocument = nullptr;
// The source of observation spans that was installed before the project opened (a subsystem's),
// given back when it closes.
tPointObsSpanSource g_docSpansBefore;

// A time of the project's raw data tables, when it holds one: null (1e308), zero and values that
// are not numbers mean none.
bool docKnownTime(double t) { return std::isfinite(t) && t != 0.0 && std::fabs(t) < 1e300; }

}  // namespace

int ProjectPointObsSpan(long pointObsID, double& start, double& end)
{
    if (pointObsID <= 0 || !tTolvarDoc::TheDocument())
        return 0;
    auto take = [&](double s, double e) {
        if (!docKnownTime(s) || !docKnownTime(e) || e < s)
            return false;
        start = s;
        end = e;
        return true;
    };
    try {
        tPointObsRS obs;
        obs.OpenTable(1);
        if (!obs.SeekByHandle(pointObsID))
            return 0;
        const tPointObsTbl row = obs.RowData();
        if (row.SegmentID > 0) {
            tSegmentRS segment;
            segment.OpenTable(1);
            if (segment.SeekByHandle(row.SegmentID)) {
                const tSegmentTbl& s = segment.RowData();
                if (take(s.EditStartTime, s.EditStopTime) || take(s.StartTime, s.StopTime))
                    return 1;
            }
        }
        if (row.AntennaSetupID > 0) {
            tAntennaSetupRS setup;
            setup.OpenTable(1);
            if (setup.SeekByHandle(row.AntennaSetupID) && take(setup.RowData().StartTime, setup.RowData().StopTime))
                return 1;
        }
    } catch (const _com_error&) {
        // A project whose tables cannot be read knows no span.
    }
    return 0;
}

BEGIN_MESSAGE_MAP(tTolvarDoc, CDocument)
    ON_COMMAND(32845, OnPropertyPanels)
    ON_UPDATE_COMMAND_UI(32845, OnUpdatePropertyPanels)
    ON_COMMAND(33176, OnProjectProperties)
    ON_UPDATE_COMMAND_UI(33176, OnUpdateProjectProperties)
END_MESSAGE_MAP()

tTolvarDoc::tTolvarDoc() = default;

BOOL tTolvarDoc::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CDocument::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i) {
        CCmdTarget* target = store[i]->CommandTarget();
        if (target && target->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    }
    return FALSE;
}

void tTolvarDoc::OnPropertyPanels() { tPropertyDialogFrame::Show(true); }

void tTolvarDoc::OnUpdatePropertyPanels(CCmdUI* ui) { tCommandUI::Enable(ui, TRUE); }

void tTolvarDoc::OnProjectProperties()
{
    auto* sheet = new tProjectPropertiesSheet(-1, nullptr);
    // Shown, the framework owns it; a sheet without pages cannot be shown and is ours to delete.
    if (!sheet->DoSemiModal())
        delete sheet;
}

void tTolvarDoc::OnUpdateProjectProperties(CCmdUI* ui)
{
    // The sheet shows the pages the subsystems offer: without any there is nothing to open. A
    // sheet made only to count them is not shown; none is made while a sheet's pages wait to
    // close and open the project again, which its destruction would start.
    bool pages = true;
    if (!tProjectPropertiesSheet::PowerCycleWanted()) {
        tProjectPropertiesSheet probe(-1, nullptr);
        pages = probe.GetPageCount() > 0;
    }
    tCommandUI::Enable(ui, pages);
}

tTolvarDoc::~tTolvarDoc()
{
    if (g_tolvarTheDocument == this)
        g_tolvarTheDocument = nullptr;
}

tTolvarDoc* tTolvarDoc::TheDocument() { return g_tolvarTheDocument; }

BOOL tTolvarDoc::OnOpenDocument(LPCTSTR path)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !path || !*path)
        return FALSE;
    if (client->Open(path) != 1)
        return FALSE;
    if (!tDesktop::Open(client)) {
        client->Close();
        return FALSE;
    }
    opened_ = true;
    g_tolvarTheDocument = this;
    tOSDirectory::SetCurrentProject(path);
    // The spans of the project's point observations come from its raw data rows (a subsystem
    // that knows them better may install its own as it opens).
    g_docSpansBefore = SetPointObsSpanSource(&ProjectPointObsSpan);
    tSubSystem::OpenAll(path);
    SetModifiedFlag(FALSE);
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        frame->ListbarView()->ProjectOpened();
    return TRUE;
}

void tTolvarDoc::OnCloseDocument()
{
    if (opened_) {
        opened_ = false;
        tSubSystem::CloseAll();
        tDesktop::Close();
        SetPointObsSpanSource(std::move(g_docSpansBefore));
        g_docSpansBefore = nullptr;
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->Close();
        tOSDirectory::SetCurrentProject(tString());
        if (g_tolvarTheDocument == this)
            g_tolvarTheDocument = nullptr;
        if (tTolvarApp* app = TheApp())
            app->ForgetDocument();
        if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
            frame->ListbarView()->ProjectClosed();
    }
    CDocument::OnCloseDocument();
}

int tTolvarDoc::SubSystemsIdle(long count)
{
    int more = 0;
    if (KodrinMasterClient* client = tTolvarApp::Client())
        more |= client->OnIdle(count) ? 1 : 0;
    more |= tSubSystem::IdleAll(count) ? 1 : 0;
    return more;
}
