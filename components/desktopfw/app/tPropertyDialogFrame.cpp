// The property window: its window, the sheets it shows, saving their edits, and the data changes
// it passes on or holds while points are being written.
#include "components/desktopfw/app/DesktopResources.h"
#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/RS.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Frame.h"

#include <set>
#include <utility>

namespace {

// Keeps one property window per process, with the sheets inside it and its subscription to the
// project server's data changes. Show makes the window when needed, subscribes and creates the
// sheets' windows; SetPanels may come before or after that. Changes arrive through
// PropertyWindowHears and go on to each sheet, unless a tPWUpdateAction is alive, in which case
// they are only counted and the last action reloads the sheets. RunQuery and DoSort work on record
// selections and leave the window alone.
class tPropertyFrameWnd : public tDialog {
public:
    tPropertyFrameWnd() : tDialog(IDD_DESKTOP_PROPERTIES) {}
    // Closing the window hides it; the frame lives until Destroy.
    void OnCancel() override { ShowWindow(SW_HIDE); }
    // Left empty so that an OK command, such as the Enter key, neither closes nor hides the
    // window.
    void OnOK() override {}
};

// Members are destroyed in reverse order, so the sheets go before the window that is their parent.
struct PropertyWindowState {
    std::unique_ptr<tPropertyFrameWnd> window;
    std::unique_ptr<tPropertyPanelSheet> panels;
    // Not owned. It is compared with the current server before use, because the project may have
    // been switched since.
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
    // Only a server that is still the current one is called; a pointer to an earlier one is just
    // dropped.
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
        // Sheets that already have a window are passed over, so both Show and SetPanels can call
        // this repeatedly.
        if (sheet->GetSafeHwnd()) continue;
        if (sheet->CreatePanel(s.window.get())) sheet->ShowWindow(SW_SHOW);
    }
}

} // namespace

CWnd* tPropertyDialogFrame::Self()
{
    PropertyWindowState& s = PropertyWindow();
    // Null also when the object exists but its window handle is gone; Show then builds a new
    // window.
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
            // Dropping the half-made object lets the next Show start afresh.
            s.window.reset();
            return;
        }
    }
    // The project's server of now: a project opened since the window was made has another one.
    if (KodrinServer* server = KodrinServer::Server();
        server && !server->CRUDPublisher().IsASubscriber(&s, &PropertyWindowHears)) {
        server->CRUDPublisher().Subscribe(&s, &PropertyWindowHears);
        s.subscribed = server;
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
        // Sheets without a window are skipped. The first sheet that refuses stops the loop, so the
        // ones after it are not asked to save.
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
        // Only the number is kept, not the event, so the catch-up has to be a full reload.
        ++s.heldChanges;
        return;
    }
    for (int i = 0; i < s.panels->Count(); ++i) s.panels->Sheet(i)->HandleCRUDEvent(event);
}

void tPropertyDialogFrame::Destroy()
{
    PropertyWindowState& s = PropertyWindow();
    // Unsubscribing comes first so that no change arrives while the sheets and the window are
    // taken down.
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
    // With two nested actions and five changes, the inner one takes the depth from 2 to 1 and
    // returns; the outer one reaches 0 and reloads once in place of five events.
    if (--s.updateDepth > 0 || s.heldChanges == 0) return;
    s.heldChanges = 0;
    if (!s.panels) return;
    for (int i = 0; i < s.panels->Count(); ++i) {
        tPanelSheet* sheet = s.panels->Sheet(i);
        sheet->ReloadData();
        // The data is reloaded for every sheet, but only one with a window has anything to redraw.
        if (sheet->GetSafeHwnd()) sheet->UpdateUI();
    }
}

int tPWUpdateAction::Depth()
{
    return PropertyWindow().updateDepth;
}

tSelectionSet tPropertyDialogFrame::RunQuery(const tString& queryName)
{
    tSelectionSet result;
    const tSchema* schema = tTableQuery::CurrentSchema();
    if (!schema || queryName.IsEmpty()) return result;
    tViewRS rs;
    try {
        rs.OpenQuery(queryName.GetString(), 0, nullptr);
    } catch (const _com_error&) {
        return result;
    }
    if (!rs.IsOpen() || !rs.Recordset()) return result;
    // The record column: the first one that is its base table's primary key.
    const ado::RecordsetPtr& set = rs.Recordset()->Recordset();
    const ado::Fields fields = set->GetFields();
    long column = -1;
    long view = 0;
    for (long i = 0; i < fields.Count() && column < 0; ++i) {
        const ado::Field f = fields.Item(i);
        const tString table(f.BaseTableName());
        // A column without a base table, such as a computed one, cannot identify a record.
        if (table.IsEmpty() || schema->GetTablePrimaryKeyName(table).CompareNoCase(tString(f.BaseColumnName())) != 0) continue;
        view = tTableQuery::TableID(table);
        // A table without a positive id leaves the column unset, and the search goes on to the
        // next field.
        if (view > 0) column = i;
    }
    if (column < 0) return result;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const long id = rs.Recordset()->GetLongField(column);
        if (id > 0) result.Append(view, id);
    }
    return result;
}

// Reorders the current selection without bringing in new records. With A, B, C, D selected and the
// order C, X, A, C, the result is C, A, B, D: X is not selected, the second C is already placed,
// and B and D follow in their old sequence.
void tPropertyDialogFrame::DoSort(const tSelectionSet& order)
{
    KodrinClient* client = tDesktop::Client();
    // Without a desktop client the engine's internal client supplies the selection.
    if (!client) client = KodrinClient::InternalClient();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    if (!current) return;
    std::set<std::pair<long, long>> selected;
    for (int i = 0; i < current->GetSize(); ++i) selected.emplace(current->GetAt(i).viewID, current->GetAt(i).recordID);
    tSelectionSet sorted;
    std::set<std::pair<long, long>> placed;
    for (int i = 0; i < order.GetSize(); ++i) {
        const tRecordHandle h = order.GetAt(i);
        const std::pair<long, long> key(h.viewID, h.recordID);
        if (selected.count(key) && placed.insert(key).second) sorted.Append(h.viewID, h.recordID);
    }
    for (int i = 0; i < current->GetSize(); ++i) {
        const tRecordHandle h = current->GetAt(i);
        // Appends what the order did not mention, so sorting by a partial list does not deselect
        // anything.
        if (placed.insert({h.viewID, h.recordID}).second) sorted.Append(h.viewID, h.recordID);
    }
    client->TheSelectionSet(sorted, 0);
}
