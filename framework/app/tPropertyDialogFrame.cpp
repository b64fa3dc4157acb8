// The property window: its window, the sheets it shows, saving their edits, and the data changes
// it passes on or holds while points are being written.
#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/RS.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

class tPropertyFrameWnd : public tDialog {
public:
    tPropertyFrameWnd() : tDialog(IDD_DESKTOP_PROPERTIES) {}
    // Closing the window hides it; the frame lives until Destroy.
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROPERTY_SHOW_CHILD) {
            const auto* shown = reinterpret_cast<const tRecordHandle*>(wParam);
            const auto* added = reinterpret_cast<const tRecordHandle*>(lParam);
            if (shown && added) tPropertyDialogFrame::ShowRecordUnder(*shown, *added);
            return 0;
        }
        return tDialog::WindowProc(message, wParam, lParam);
    }
};

// The records shown, as a tree: each node knows its parent (-1 at the root).
struct PropertyTreeNode {
    tRecordHandle record;
    int parent = -1;
};

struct PropertyWindowState {
    std::unique_ptr<tPropertyFrameWnd> window;
    std::unique_ptr<tPropertyPanelSheet> panels;
    KodrinServer* subscribed = nullptr;
    int updateDepth = 0;
    int heldChanges = 0;
    std::vector<PropertyTreeNode> tree;
    int shown = -1;  // the node shown now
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

void PropertyWindowHearsSystem(void*, tSystemEvent* event)
{
    if (event && event->code == seSelectionChanging && event->data)
        tPropertyDialogFrame::SelectionChanging(*static_cast<const tSelectionSet*>(event->data));
}

void PropertyWindowUnsubscribe()
{
    PropertyWindowState& s = PropertyWindow();
    if (s.subscribed && s.subscribed == KodrinServer::Server()) {
        s.subscribed->CRUDPublisher().Unsubscribe(&s, &PropertyWindowHears);
        s.subscribed->SystemEventPublisher().Unsubscribe(&s, &PropertyWindowHearsSystem);
    }
    s.subscribed = nullptr;
}

// The sheets of the records, made by the subsystems.
void PropertyWindowBuild(const std::vector<tRecordHandle>& records)
{
    auto panels = std::make_unique<tPropertyPanelSheet>();
    panels->Records() = records;
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i) store[i]->AddPropertyPanels(panels.get());
    for (int k = 0; k < panels->Count(); ++k)
        if (auto* insets = dynamic_cast<tInsetSheet*>(panels->Sheet(k)))
            for (int i = 0; i < store.GetSize(); ++i) store[i]->AddPropertyPanelInsets(insets);
    tPropertyDialogFrame::SetPanels(std::move(panels));
}

// The texts of a window and of its children, one window a line: depth, control id, visible flag
// and text (line breaks as spaces).
void PropertyWindowWriteTexts(std::FILE* out, CWnd& wnd, int depth)
{
    std::string text = wnd.GetWindowTextString().GetString();
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::fprintf(out, "%d %d %d %s\n", depth, wnd.GetDlgCtrlID(), (wnd.GetStyle() & WS_VISIBLE) ? 1 : 0, text.c_str());
    for (CWnd* child : wnd.GetChildren())
        if (child && child->GetSafeHwnd()) PropertyWindowWriteTexts(out, *child, depth + 1);
}

// With CORVANE_VIEW_STATE naming a folder, what the property window shows goes to
// "property-window.txt" there: whether it is shown, the records, then its windows' texts.
void PropertyWindowWriteState()
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    PropertyWindowState& s = PropertyWindow();
    if (!folder || !*folder || !s.window || !s.window->GetSafeHwnd()) return;
    const std::string file = std::string(folder) + "/property-window.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    std::fprintf(out, "shown %d\n", (s.window->GetStyle() & WS_VISIBLE) ? 1 : 0);
    if (s.panels)
        for (const tRecordHandle& record : s.panels->Records())
            std::fprintf(out, "record %d %d\n", static_cast<int>(record.TableType()), static_cast<int>(record.recordID));
    PropertyWindowWriteTexts(out, *s.window, 0);
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

// Makes the windows of the sheets as children of the property window and shows their best panel.
void PropertyWindowShowSheets()
{
    PropertyWindowState& s = PropertyWindow();
    if (!s.window || !s.window->GetSafeHwnd() || !s.panels) return;
    for (int i = 0; i < s.panels->Count(); ++i) {
        tPanelSheet* sheet = s.panels->Sheet(i);
        if (sheet->GetSafeHwnd()) continue;
        if (sheet->CreatePanel(s.window.get())) {
            sheet->ShowWindow(SW_SHOW);
            sheet->UpdateUI();
        }
    }
    // The sheets stand side by side in their order, from the window's top left corner, and the
    // window takes the size they need.
    int right = 0, bottom = 0;
    for (int i = 0; i < s.panels->Count(); ++i) {
        tPanelSheet* sheet = s.panels->Sheet(i);
        if (!sheet->GetSafeHwnd()) continue;
        CRect r;
        sheet->GetWindowRect(&r);
        sheet->MoveWindow(right, 0, r.Width(), r.Height());
        right += r.Width();
        bottom = std::max(bottom, static_cast<int>(r.Height()));
    }
    if (right > 0) {
        CRect outer, inner;
        s.window->GetWindowRect(&outer);
        s.window->GetClientRect(&inner);
        s.window->MoveWindow(outer.left, outer.top, right + outer.Width() - inner.Width(),
                             bottom + outer.Height() - inner.Height());
    }
    // The front end learns of the new windows.
    s.window->NotifyObserver(WNDCHANGE_LAYOUT);
    PropertyWindowWriteState();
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
    }
    // The project's server of now: a project opened since the window was made has another one.
    if (KodrinServer* server = KodrinServer::Server();
        server && !server->CRUDPublisher().IsASubscriber(&s, &PropertyWindowHears)) {
        server->CRUDPublisher().Subscribe(&s, &PropertyWindowHears);
        server->SystemEventPublisher().Subscribe(&s, &PropertyWindowHearsSystem);
        s.subscribed = server;
    }
    PropertyWindowShowSheets();
    s.window->ShowWindow(SW_SHOW);
    PropertyWindowWriteState();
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
    s.tree.clear();
    s.shown = -1;
}

void tPropertyDialogFrame::ShowRecords(const std::vector<tRecordHandle>& records)
{
    PropertyWindowState& s = PropertyWindow();
    s.tree.clear();
    for (const tRecordHandle& record : records) s.tree.push_back({record, -1});
    s.shown = s.tree.empty() ? -1 : 0;
    PropertyWindowBuild(records);
}

void tPropertyDialogFrame::ShowRecordUnder(const tRecordHandle& shown, const tRecordHandle& added)
{
    PropertyWindowState& s = PropertyWindow();
    int parent = -1;
    if (s.shown >= 0 && s.tree[static_cast<size_t>(s.shown)].record == shown) parent = s.shown;
    for (int i = 0; parent < 0 && i < static_cast<int>(s.tree.size()); ++i)
        if (s.tree[static_cast<size_t>(i)].record == shown) parent = i;
    if (parent < 0) {
        // A record the tree does not hold becomes a new root.
        s.tree.push_back({shown, -1});
        parent = static_cast<int>(s.tree.size()) - 1;
    }
    s.tree.push_back({added, parent});
    s.shown = static_cast<int>(s.tree.size()) - 1;
    PropertyWindowBuild({added});
}

bool tPropertyDialogFrame::GetParentInTree(tRecordHandle& parent)
{
    const PropertyWindowState& s = PropertyWindow();
    if (s.shown < 0 || s.shown >= static_cast<int>(s.tree.size())) return false;
    const int up = s.tree[static_cast<size_t>(s.shown)].parent;
    if (up < 0) return false;
    parent = s.tree[static_cast<size_t>(up)].record;
    return true;
}

void tPropertyDialogFrame::SelectionChanging(const tSelectionSet& selection)
{
    if (!IsShown()) return;
    // What the user typed into the records shown is written before their sheets go.
    Save();
    std::vector<tRecordHandle> records;
    for (int i = 0; i < selection.GetSize(); ++i) records.push_back(selection.GetAt(i));
    ShowRecords(records);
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
        if (table.IsEmpty() || schema->GetTablePrimaryKeyName(table).CompareNoCase(tString(f.BaseColumnName())) != 0) continue;
        view = tTableQuery::TableID(table);
        if (view > 0) column = i;
    }
    if (column < 0) return result;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const long id = rs.Recordset()->GetLongField(column);
        if (id > 0) result.Append(view, id);
    }
    return result;
}

void tPropertyDialogFrame::DoSort(const tSelectionSet& order)
{
    KodrinClient* client = tDesktop::Client();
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
        if (placed.insert({h.viewID, h.recordID}).second) sorted.Append(h.viewID, h.recordID);
    }
    client->TheSelectionSet(sorted, 0);
}
