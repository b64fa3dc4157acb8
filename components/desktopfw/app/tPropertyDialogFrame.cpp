// The property window: its window, the sheets it shows, saving their edits, and the data changes
// it passes on or holds while points are being written.
#include "components/desktopfw/app/DesktopResources.h"
#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tPanel.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tdserver.h"
#include "platform/mfc/Frame.h"

namespace {

class tPropertyFrameWnd : public tDialog {
public:
    tPropertyFrameWnd() : tDialog(IDD_DESKTOP_PROPERTIES) {}
    // Closing the window hides it; the frame lives until Destroy.
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnOK() override {}
};

struct PropertyWindowState {
    std::unique_ptr<tPropertyFrameWnd> window;
    std::unique_ptr<tPropertyPanelSheet> panels;
    KodrinServer* subscribed = nullptr;
    int updateDepth = 0;
    int heldChanges = 0;
};

PropertyWindowState& PropertyWindow()
{
    static PropertyWindowState state;
    return state;
}

void PropertyWindowHears(void*, tCRUDEvent* event)
{
    tPropertyDialogFrame::DataChanged(event);
}

void PropertyWindowUnsubscribe()
{
    PropertyWindowState& s = PropertyWindow();
    if (s.subscribed && s.subscribed == KodrinServer::Server())
        s.subscribed->CRUDPublisher().Unsubscribe(&s, &PropertyWindowHears);
    s.subscribed = nullptr;
}

// Makes the windows of the sheets as children of the property window and shows their best panel.
void PropertyWindowShowSheets()
{
    PropertyWindowState& s = PropertyWindow();
    if (!s.window || !s.window->GetSafeHwnd() || !s.panels) return;
    for (int i = 0; i < s.panels->Count(); ++i) {
        tPanelSheet* sheet = s.panels->Sheet(i);
        if (sheet->GetSafeHwnd()) continue;
        if (sheet->CreatePanel(s.window.get())) sheet->ShowWindow(SW_SHOW);
    }
}

} // namespace

CWnd* tPropertyDialogFrame::Self()
{
    PropertyWindowState& s = PropertyWindow();
    return s.window && s.window->GetSafeHwnd() ? s.window.get() : nullptr;
}

void tPropertyDialogFrame::Show(bool show)
{
    PropertyWindowState& s = PropertyWindow();
    if (!show) {
        if (Self()) s.window->ShowWindow(SW_HIDE);
        return;
    }
    if (!Self()) {
        if (!DesktopLoadResources()) return;
        s.window = std::make_unique<tPropertyFrameWnd>();
        if (!s.window->Create(IDD_DESKTOP_PROPERTIES, tDesktop::_FrameWnd())) {
            s.window.reset();
            return;
        }
        if (KodrinServer* server = KodrinServer::Server()) {
            server->CRUDPublisher().Subscribe(&s, &PropertyWindowHears);
            s.subscribed = server;
        }
    }
    PropertyWindowShowSheets();
    s.window->ShowWindow(SW_SHOW);
}

bool tPropertyDialogFrame::IsShown()
{
    CWnd* w = Self();
    return w && (w->GetStyle() & WS_VISIBLE) != 0;
}

int tPropertyDialogFrame::Save()
{
    tPropertyPanelSheet* panels = PropertyWindow().panels.get();
    if (!panels) return 1;
    for (int i = 0; i < panels->Count(); ++i) {
        tPanelSheet* sheet = panels->Sheet(i);
        if (sheet->GetSafeHwnd() && !sheet->Save(true)) return 0;
    }
    return 1;
}

void tPropertyDialogFrame::SetPanels(std::unique_ptr<tPropertyPanelSheet> panels)
{
    PropertyWindowState& s = PropertyWindow();
    s.panels = std::move(panels);  // the old sheets' windows go with them
    PropertyWindowShowSheets();
}

tPropertyPanelSheet* tPropertyDialogFrame::Panels()
{
    return PropertyWindow().panels.get();
}

void tPropertyDialogFrame::DataChanged(tCRUDEvent* event)
{
    PropertyWindowState& s = PropertyWindow();
    if (!s.panels) return;
    if (s.updateDepth > 0) {
        ++s.heldChanges;
        return;
    }
    for (int i = 0; i < s.panels->Count(); ++i) s.panels->Sheet(i)->HandleCRUDEvent(event);
}

void tPropertyDialogFrame::Destroy()
{
    PropertyWindowState& s = PropertyWindow();
    PropertyWindowUnsubscribe();
    s.panels.reset();
    if (s.window && s.window->GetSafeHwnd()) s.window->DestroyWindow();
    s.window.reset();
    s.updateDepth = 0;
    s.heldChanges = 0;
}

tPWUpdateAction::tPWUpdateAction(int kind) : m_nKind(kind)
{
    ++PropertyWindow().updateDepth;
}

tPWUpdateAction::~tPWUpdateAction()
{
    PropertyWindowState& s = PropertyWindow();
    if (--s.updateDepth > 0 || s.heldChanges == 0) return;
    s.heldChanges = 0;
    if (!s.panels) return;
    for (int i = 0; i < s.panels->Count(); ++i) {
        tPanelSheet* sheet = s.panels->Sheet(i);
        sheet->ReloadData();
        if (sheet->GetSafeHwnd()) sheet->UpdateUI();
    }
}

int tPWUpdateAction::Depth()
{
    return PropertyWindow().updateDepth;
}
