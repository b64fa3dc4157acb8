#include "desktop/shell/tTolvarDoc.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tPanel.h"
#include "components/desktopfw/app/tPropertySheet.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"

IMPLEMENT_DYNCREATE(tTolvarDoc, CDocument)

namespace {
tTolvarDoc* g_tolvarTheDocument = nullptr;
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

void tTolvarDoc::OnUpdateProjectProperties(CCmdUI* ui) { tCommandUI::Enable(ui, TRUE); }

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
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->Close();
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
