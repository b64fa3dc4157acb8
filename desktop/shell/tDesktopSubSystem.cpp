#include "desktop/shell/tDesktopSubSystem.h"

#include "components/desktopfw/app/tFlagStore.h"
#include "components/desktopfw/app/tInterfaceLoader.h"
#include "components/desktopfw/plan/tEntityStyleLib.h"
#include "components/desktopfw/plan/tLayerNameLib.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr UINT kDesktopClearSelection = 32853;
constexpr UINT kDesktopSelectFlagged = 33344;
constexpr UINT kDesktopPropertyPanels = 32845;
constexpr UINT kDesktopRecentFirst = 33005;
constexpr UINT kDesktopRecentLast = 33014;
constexpr UINT kDesktopRoadLinkRefuses = 187;
constexpr UINT kDesktopMissingSet = 1130;

tDesktopSubSystem* g_desktopInstance = nullptr;

CString desktopText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

void desktopSelect(tSelectionSet& set)
{
    if (KodrinMasterClient* client = tTolvarApp::Client())
        client->TheSelectionSet(set, 0);
}

} // namespace

BEGIN_MESSAGE_MAP(tDesktopAddIn, CCmdTarget)
    ON_COMMAND(kDesktopClearSelection, OnClearSelection)
    ON_COMMAND(kDesktopSelectFlagged, OnSelectFlagged)
    ON_COMMAND_RANGE(kDesktopRecentFirst, kDesktopRecentLast, OnRecentSelection)
    ON_UPDATE_COMMAND_UI_RANGE(kDesktopRecentFirst, kDesktopRecentLast, OnUpdateRecentSelection)
END_MESSAGE_MAP()

void tDesktopAddIn::OnClearSelection()
{
    tSelectionSet empty;
    desktopSelect(empty);
}

void tDesktopAddIn::OnSelectFlagged()
{
    tSelectionSet flagged;
    tFlagStore::GetFlaggedRecords(flagged);
    desktopSelect(flagged);
    if (CWnd* main = TheMainWnd())
        main->SendMessage(WM_COMMAND, kDesktopPropertyPanels, 0);
}

void tDesktopAddIn::OnUpdateRecentSelection(CCmdUI* ui)
{
    tMRUList* list = tSelectionSet::MRUList();
    ui->Enable(list && ui->m_nID - kDesktopRecentFirst < list->Count());
}

void tDesktopAddIn::OnRecentSelection(UINT id)
{
    tMRUList* list = tSelectionSet::MRUList();
    const unsigned index = id - kDesktopRecentFirst;
    if (!list || index >= list->Count())
        return;
    const tString entry = list->ItemAt(index);
    std::vector<tString> names;
    tString rest = entry;
    for (;;) {
        const int at = rest.Find(tMRUList::kMRUSeparator);
        if (at < 0) {
            names.push_back(rest);
            break;
        }
        names.push_back(rest.Left(at));
        rest = rest.Mid(at + 1);
    }
    tSelectionSet combined;
    for (const tString& name : names) {
        if (!tSelectionSet::Exists(name)) {
            AfxMessageBox(desktopText(kDesktopMissingSet), MB_OK);
            list->Delete(entry);
            return;
        }
        tSelectionSet stored;
        stored.LoadFromDatabase(tSelectionSet::ID(name));
        combined.Add(0, stored);
    }
    desktopSelect(combined);
}

bool tDesktopAddIn::OnCreationRequest(UINT code, tCreationRequest& request, LRESULT* result)
{
    static const struct {
        UINT code;
        tEntityStyle::Kind kind;
        UINT undoText;
    } kinds[] = {
        {2269, tEntityStyle::PointKind, 1153},
        {2270, tEntityStyle::LineKind, 766},
        {2271, tEntityStyle::TextKind, 1181},
        {2272, tEntityStyle::Kind(0), 495},
    };
    if (result)
        *result = 0;
    const auto* k = std::find_if(std::begin(kinds), std::end(kinds), [code](const auto& e) { return e.code == code; });
    KodrinClient* client = tDesktopSubSystem::Client();
    tLayerNameLib* layers = tLayerNameLib::Current();
    // The dialogs that let the user define the entry come with the styles part: an asked request
    // makes nothing until they are there.
    if (k == std::end(kinds) || request.ask || !client || !client->TheUndoManager() || !layers)
        return true;
    tUndoAction action(*client->TheUndoManager(), desktopText(k->undoText));
    if (code == 2272) {
        const std::int32_t id = layers->Add(request.name.GetString());
        if (id)
            request.id = id;
        action.EndAction();
        if (result)
            *result = id ? 1 : 0;
        return true;
    }
    tMapLayer* first = layers->QuastelLayer(0);
    std::unique_ptr<tEntityStyleLib> library;
    std::int32_t styleId = 0;
    switch (k->kind) {
    case tEntityStyle::PointKind:
        library = std::make_unique<tPointStyleLib>();
        styleId = first ? first->PointStyleID() : 0;
        break;
    case tEntityStyle::LineKind:
        library = std::make_unique<tLineStyleLib>();
        styleId = first ? first->LineStyleID() : 0;
        break;
    default:
        library = std::make_unique<tTextStyleLib>();
        styleId = first ? first->TextStyleID() : 0;
        break;
    }
    std::unique_ptr<tEntityStyle> copy = library->Style(styleId);
    bool made = false;
    if (copy) {
        copy->SetID(0);
        copy->SetName(request.name.GetString());
        if (library->Store(*copy)) {
            request.id = copy->ID();
            made = true;
        }
    }
    action.EndAction();
    if (result)
        *result = made ? 1 : 0;
    return true;
}

tDesktopSubSystem::tDesktopSubSystem() : tSubSystem(new tDesktopAddIn, nullptr), client_(std::make_unique<KodrinClient>())
{
    g_desktopInstance = this;
}

tDesktopSubSystem::~tDesktopSubSystem()
{
    g_desktopInstance = nullptr;
    client_.reset();
}

KodrinClient* tDesktopSubSystem::Client() { return g_desktopInstance ? g_desktopInstance->client_.get() : nullptr; }

int tDesktopSubSystem::CanCloseProject()
{
    tInterfaceLoader<IOlePellam>& loader = tPellamInterface::Global();
    if (!loader.IsAlive())
        return 1;
    IDispatch* link = loader.Interface();
    if (link && IOlePellam::CanCloseProject(link) == 0) {
        AfxMessageBox(desktopText(kDesktopRoadLinkRefuses), MB_OK);
        return 0;
    }
    return 1;
}
