#include "desktop/shell/tDesktopSubSystem.h"

#include "framework/app/MergeDuplicatePoints.h"
#include "framework/app/tCalcPts.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tInterfaceLoader.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "desktop/shell/tDesktopFilters.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tUndoManager.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr UINT kDesktopStyles = 133;
constexpr UINT kDesktopDatabaseReports = 147;
constexpr UINT kDesktopDatabaseStatistics = 148;
constexpr UINT kDesktopLayerManager = 32847;
constexpr UINT kDesktopSaveSelection = 32848;
constexpr UINT kDesktopRetrieveSelection = 32849;
constexpr UINT kDesktopSelectionOptions = 32851;
constexpr UINT kDesktopClearSelection = 32853;
constexpr UINT kDesktopSelectByQuery = 32928;
constexpr UINT kDesktopPanTo = 32935;
constexpr UINT kDesktopRename = 33000;
constexpr UINT kDesktopMaintainSelection = 33004;
constexpr UINT kDesktopRecentFirst = 33005;
constexpr UINT kDesktopRecentLast = 33014;
constexpr UINT kDesktopMeasure = 33016;
constexpr UINT kDesktopConfirmMove = 33027;
constexpr UINT kDesktopMergeDuplicates = 33028;
constexpr UINT kDesktopSelectByType = 33032;
constexpr UINT kDesktopCalculatePoints = 33174;
constexpr UINT kDesktopSelectFlagged = 33344;
constexpr UINT kDesktopBulkEdit = 33418;
constexpr UINT kDesktopExplodePoints = 33426;
constexpr UINT kDesktopQueryFirst = 34001;
constexpr UINT kDesktopQueryLast = 34003;
constexpr UINT kDesktopStakeoutQuery = 34038;
constexpr UINT kDesktopInverse = 59417;
constexpr UINT kDesktopPropertyPanels = 32845;
constexpr UINT kDesktopRoadLinkRefuses = 187;
constexpr UINT kDesktopSaveSelectionUndo = 1013;
constexpr UINT kDesktopMissingSet = 1130;
constexpr UINT kDesktopNoRecentSet = 1131;

tDesktopSubSystem* g_desktopInstance = nullptr;

CString desktopText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

tSelectionSet* desktopSelection()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TheSelectionSet() : nullptr;
}

void desktopSelect(tSelectionSet& set)
{
    if (KodrinMasterClient* client = tTolvarApp::Client())
        client->TheSelectionSet(set, 0);
}

// Whether the selection holds at least `wanted` point records; the walk stops once it has seen
// them.
bool desktopSelectionHasPoints(int wanted)
{
    tSelectionSet* selection = desktopSelection();
    return selection && selection->CountPointRecords(wanted) >= wanted;
}

tDesktopDialogs& desktopDialogs() { return tDesktopDialogs::Current(); }

// Whether what the command opens or runs is there: a command whose dialog or operation another
// part of the application has not provided yet shows greyed. Commands the desktop carries out
// itself have theirs always.
bool desktopEntryReady(UINT id)
{
    const tDesktopDialogs& d = desktopDialogs();
    switch (id) {
    case kDesktopStyles: return static_cast<bool>(d.styles);
    case kDesktopDatabaseReports: return static_cast<bool>(d.databaseReports);
    case kDesktopDatabaseStatistics: return static_cast<bool>(d.databaseStatistics);
    case kDesktopLayerManager: return static_cast<bool>(d.layerManager);
    case kDesktopSaveSelection: return static_cast<bool>(d.nameSelectionSet);
    case kDesktopRetrieveSelection: return static_cast<bool>(d.retrieveSelectionSet);
    case kDesktopSelectionOptions: return static_cast<bool>(d.selectionOptions);
    case kDesktopSelectByQuery:
    case kDesktopStakeoutQuery: return static_cast<bool>(d.selectByQuery);
    case kDesktopPanTo: return static_cast<bool>(d.panTo);
    case kDesktopRename: return static_cast<bool>(d.rename);
    case kDesktopMaintainSelection: return static_cast<bool>(d.maintainSelectionSets);
    case kDesktopMeasure: return static_cast<bool>(d.measure);
    case kDesktopConfirmMove: return d.confirmMove && d.hasThingsToMove;
    case kDesktopSelectByType: return static_cast<bool>(d.selectByType);
    case kDesktopBulkEdit: return static_cast<bool>(d.bulkEdit);
    case kDesktopExplodePoints: return static_cast<bool>(d.explodePoints);
    case kDesktopInverse: return static_cast<bool>(d.inverse);
    default: break;
    }
    if (id >= kDesktopQueryFirst && id <= kDesktopQueryLast)
        return static_cast<bool>(d.runQuery);
    return true;
}

// Enables the command when its entry is there and the condition holds.
void desktopEnable(CCmdUI* ui, bool condition) { tCommandUI::Enable(ui, condition && desktopEntryReady(ui->m_nID)); }

// Runs a dialog another part of the system installs; without one the command does nothing.
template <class Entry, class... Args>
void OpenIfSet(const Entry& entry, Args... args)
{
    if (entry)
        entry(args...);
}

// Ends the action of an entry made for another program; false, the user told why, when the
// database refused to store it (the entry is then not in the project).
bool StoredOrTold(tUndoAction& action, tUndoManager& manager)
{
    if (action.EndAction())
        return true;
    AfxMessageBox(KodrinDatabase::FailedCommandText("The entry was not added", manager.FailureCause(),
                                                    "The project is as it was before.")
                      .GetString(),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

tDesktopDialogs& tDesktopDialogs::Current()
{
    static tDesktopDialogs dialogs;
    return dialogs;
}

void tDesktopDialogs::Reset() { Current() = tDesktopDialogs(); }

tDesktopContributions& tDesktopContributions::Current()
{
    static tDesktopContributions contributions;
    return contributions;
}

void tDesktopContributions::Reset() { Current() = tDesktopContributions(); }

BEGIN_MESSAGE_MAP(tDesktopAddIn, CCmdTarget)
    ON_COMMAND(kDesktopStyles, OnStyles)
    ON_UPDATE_COMMAND_UI(kDesktopStyles, OnUpdateAlways)
    ON_COMMAND(kDesktopDatabaseReports, OnDatabaseReports)
    ON_UPDATE_COMMAND_UI(kDesktopDatabaseReports, OnUpdateAlways)
    ON_COMMAND(kDesktopDatabaseStatistics, OnDatabaseStatistics)
    ON_UPDATE_COMMAND_UI(kDesktopDatabaseStatistics, OnUpdateAlways)
    ON_COMMAND(kDesktopLayerManager, OnLayerManager)
    ON_UPDATE_COMMAND_UI(kDesktopLayerManager, OnUpdateAlways)
    ON_COMMAND(kDesktopSaveSelection, OnSaveSelection)
    ON_UPDATE_COMMAND_UI(kDesktopSaveSelection, OnUpdateSelectionNotEmpty)
    ON_COMMAND(kDesktopRetrieveSelection, OnRetrieveSelectionSet)
    ON_UPDATE_COMMAND_UI(kDesktopRetrieveSelection, OnUpdateAnySelectionSets)
    ON_COMMAND(kDesktopSelectionOptions, OnSelectionOptions)
    ON_UPDATE_COMMAND_UI(kDesktopSelectionOptions, OnUpdateAlways)
    ON_COMMAND(kDesktopClearSelection, OnClearSelection)
    ON_UPDATE_COMMAND_UI(kDesktopClearSelection, OnUpdateAlways)
    ON_COMMAND(kDesktopSelectByQuery, OnSelectByQuery)
    ON_UPDATE_COMMAND_UI(kDesktopSelectByQuery, OnUpdateAnyLayerSelectable)
    ON_COMMAND(kDesktopPanTo, OnPanTo)
    ON_UPDATE_COMMAND_UI(kDesktopPanTo, OnUpdatePanTo)
    ON_COMMAND(kDesktopRename, OnRename)
    ON_UPDATE_COMMAND_UI(kDesktopRename, OnUpdateAlways)
    ON_COMMAND(kDesktopMaintainSelection, OnMaintainSelectionSets)
    ON_UPDATE_COMMAND_UI(kDesktopMaintainSelection, OnUpdateAnySelectionSets)
    ON_COMMAND_RANGE(kDesktopRecentFirst, kDesktopRecentLast, OnRecentSelection)
    ON_UPDATE_COMMAND_UI_RANGE(kDesktopRecentFirst, kDesktopRecentLast, OnUpdateRecentSelection)
    ON_COMMAND(kDesktopMeasure, OnMeasure)
    ON_UPDATE_COMMAND_UI(kDesktopMeasure, OnUpdateAlways)
    ON_COMMAND(kDesktopConfirmMove, OnConfirmMove)
    ON_UPDATE_COMMAND_UI(kDesktopConfirmMove, OnUpdateConfirmMove)
    ON_COMMAND(kDesktopMergeDuplicates, OnMergeDuplicatePoints)
    ON_UPDATE_COMMAND_UI(kDesktopMergeDuplicates, OnUpdateTwoPoints)
    ON_COMMAND(kDesktopSelectByType, OnSelectByType)
    ON_UPDATE_COMMAND_UI(kDesktopSelectByType, OnUpdateAnyLayerSelectable)
    ON_COMMAND(kDesktopCalculatePoints, OnCalculatePoints)
    ON_UPDATE_COMMAND_UI(kDesktopCalculatePoints, OnUpdateAlways)
    ON_COMMAND(kDesktopSelectFlagged, OnSelectFlagged)
    ON_UPDATE_COMMAND_UI(kDesktopSelectFlagged, OnUpdateAlways)
    ON_COMMAND(kDesktopBulkEdit, OnBulkEdit)
    ON_UPDATE_COMMAND_UI(kDesktopBulkEdit, OnUpdateSelectionNotEmpty)
    ON_COMMAND(kDesktopExplodePoints, OnExplodePoints)
    ON_UPDATE_COMMAND_UI(kDesktopExplodePoints, OnUpdateOnePoint)
    ON_COMMAND_RANGE(kDesktopQueryFirst, kDesktopQueryLast, OnStoredQuery)
    ON_UPDATE_COMMAND_UI_RANGE(kDesktopQueryFirst, kDesktopQueryLast, OnUpdateAlways)
    ON_COMMAND(kDesktopStakeoutQuery, OnStakeoutQuery)
    ON_UPDATE_COMMAND_UI(kDesktopStakeoutQuery, OnUpdateAlways)
    ON_COMMAND(kDesktopInverse, OnInverse)
    ON_UPDATE_COMMAND_UI(kDesktopInverse, OnUpdateAlways)
END_MESSAGE_MAP()

BOOL tDesktopAddIn::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nCode >= 2269 && nCode <= 2272 && nID <= 0xFFFF) {
        auto* notify = static_cast<tCreationNotify*>(pExtra);
        if (pHandlerInfo) {
            static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
            return TRUE;
        }
        if (!notify || !notify->request)
            return FALSE;
        return OnCreationRequest(static_cast<UINT>(nCode), *notify->request, notify->result);
    }
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void tDesktopAddIn::OnUpdateAlways(CCmdUI* ui) { desktopEnable(ui, true); }

void tDesktopAddIn::OnUpdateSelectionNotEmpty(CCmdUI* ui)
{
    tSelectionSet* selection = desktopSelection();
    desktopEnable(ui, selection && !selection->IsEmpty());
}

void tDesktopAddIn::OnUpdateAnySelectionSets(CCmdUI* ui)
{
    desktopEnable(ui, tTolvarApp::Client() && tSelectionSet::AnySelectionSets());
}

void tDesktopAddIn::OnUpdateAnyLayerSelectable(CCmdUI* ui)
{
    tLayerNameLib* layers = tLayerNameLib::Current();
    desktopEnable(ui, layers && layers->AnySelectable());
}

void tDesktopAddIn::OnUpdatePanTo(CCmdUI* ui)
{
    auto& open = desktopDialogs().panToIsOpen;
    desktopEnable(ui, !(open && open()));
}

void tDesktopAddIn::OnUpdateConfirmMove(CCmdUI* ui)
{
    auto& things = desktopDialogs().hasThingsToMove;
    desktopEnable(ui, things && things());
}

void tDesktopAddIn::OnUpdateTwoPoints(CCmdUI* ui)
{
    // The framework's merge answers whether the selection holds two points to merge.
    const tSelectionSet* selection = desktopSelection();
    desktopEnable(ui, selection && CanMergeDuplicatePoints(selection) != 0);
}

void tDesktopAddIn::OnUpdateOnePoint(CCmdUI* ui) { desktopEnable(ui, desktopSelectionHasPoints(1)); }

namespace {

// The menu text of a recently used entry: its number as the mnemonic, then its names.
CString desktopRecentText(unsigned index, const tString& entry)
{
    CString names;
    for (int i = 0; i < entry.GetLength(); ++i) {
        const char c = entry[i];
        if (c == tMRUList::kMRUSeparator)
            names += ", ";
        else
            names += c;
    }
    return CRecentFileList::MenuText(static_cast<int>(index), names);
}

// Whether the menu already shows the texts as the entries' items from the position on, and no
// item of a further entry.
bool desktopRecentMenuShows(const CMenu& menu, UINT position, const std::vector<CString>& texts)
{
    for (UINT i = 0; i < texts.size(); ++i) {
        CString shown;
        menu.GetMenuString(position + i, shown, MF_BYPOSITION);
        if (menu.GetMenuItemID(static_cast<int>(position + i)) != kDesktopRecentFirst + i || shown != texts[i])
            return false;
    }
    for (UINT id = kDesktopRecentFirst + static_cast<UINT>(texts.size()); id <= kDesktopRecentLast; ++id)
        if (menu.GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return false;
    return true;
}

// The menu's recently used entries from the list: the item of the first entry stays where the
// menu put it and the others follow it, one per entry; with no entry the first item reads as a
// heading and is disabled by its update. A menu that already shows them is left alone, since
// menus are updated on every idle pass.
void desktopRecentMenu(CMenu& menu, UINT position, const tMRUList* list)
{
    const unsigned count = list ? std::min(list->Count(), kDesktopRecentLast - kDesktopRecentFirst + 1) : 0;
    std::vector<CString> texts;
    if (count == 0)
        texts.push_back(desktopText(kDesktopNoRecentSet));
    for (unsigned i = 0; i < count; ++i)
        texts.push_back(desktopRecentText(i, list->ItemAt(i)));
    if (desktopRecentMenuShows(menu, position, texts))
        return;
    for (UINT id = kDesktopRecentFirst + 1; id <= kDesktopRecentLast; ++id)
        while (menu.DeleteMenu(id, MF_BYCOMMAND)) {
        }
    for (unsigned i = 0; i < texts.size(); ++i) {
        if (i == 0)
            menu.ModifyMenu(position, MF_BYPOSITION | MF_STRING, kDesktopRecentFirst, texts[i]);
        else
            menu.InsertMenu(position + i, MF_BYPOSITION | MF_STRING, kDesktopRecentFirst + i, texts[i]);
    }
}

} // namespace

void tDesktopAddIn::OnUpdateRecentSelection(CCmdUI* ui)
{
    tMRUList* list = tSelectionSet::MRUList();
    // A menu asks for its first entry: the entries' items are made again from the list.
    if (ui->m_pMenu && ui->m_nID == kDesktopRecentFirst)
        desktopRecentMenu(*ui->m_pMenu, ui->m_nIndex, list);
    tCommandUI::Enable(ui, list && ui->m_nID - kDesktopRecentFirst < list->Count());
}

void tDesktopAddIn::OnStyles() { OpenIfSet(desktopDialogs().styles); }

void tDesktopAddIn::OnDatabaseReports() { OpenIfSet(desktopDialogs().databaseReports); }

void tDesktopAddIn::OnDatabaseStatistics() { OpenIfSet(desktopDialogs().databaseStatistics); }

void tDesktopAddIn::OnLayerManager() { OpenIfSet(desktopDialogs().layerManager); }

void tDesktopAddIn::OnRetrieveSelectionSet() { OpenIfSet(desktopDialogs().retrieveSelectionSet); }

void tDesktopAddIn::OnSelectionOptions() { OpenIfSet(desktopDialogs().selectionOptions); }

void tDesktopAddIn::OnSelectByQuery() { OpenIfSet(desktopDialogs().selectByQuery, 0); }

void tDesktopAddIn::OnStakeoutQuery() { OpenIfSet(desktopDialogs().selectByQuery, 1); }

void tDesktopAddIn::OnPanTo() { OpenIfSet(desktopDialogs().panTo); }

void tDesktopAddIn::OnRename() { OpenIfSet(desktopDialogs().rename); }

void tDesktopAddIn::OnMaintainSelectionSets() { OpenIfSet(desktopDialogs().maintainSelectionSets); }

void tDesktopAddIn::OnMeasure() { OpenIfSet(desktopDialogs().measure); }

void tDesktopAddIn::OnConfirmMove()
{
    if (auto& open = desktopDialogs().confirmMove)
        open(TheMainWnd());
}

void tDesktopAddIn::OnMergeDuplicatePoints()
{
    if (tSelectionSet* selection = desktopSelection())
        MergeDuplicatePoints(selection);
}

void tDesktopAddIn::OnSelectByType() { OpenIfSet(desktopDialogs().selectByType); }

void tDesktopAddIn::OnCalculatePoints()
{
    // Semi-modal: the framework owns the dialog from here and deletes it when it closes.
    auto* dialog = new tCalcPts;
    if (!dialog->DoSemiModal())
        delete dialog;
}

void tDesktopAddIn::OnBulkEdit() { OpenIfSet(desktopDialogs().bulkEdit); }

void tDesktopAddIn::OnExplodePoints()
{
    tSelectionSet* selection = desktopSelection();
    if (auto& run = desktopDialogs().explodePoints; run && selection)
        run(*selection);
}

void tDesktopAddIn::OnStoredQuery(UINT id)
{
    static const char* const queries[] = {"App_PointsWithDuplicateCoordinates", "App_PointsWithDuplicateNames",
                                          "App_PointsWithDuplicateNamesWithinDistance"};
    // The third query's parameter dialog carries its command as help identifier, widened as a
    // signed 16-bit number.
    const std::uint32_t help = id == kDesktopQueryLast ? static_cast<std::uint32_t>(static_cast<std::int16_t>(id)) : 0;
    if (auto& run = desktopDialogs().runQuery)
        run(queries[id - kDesktopQueryFirst], help);
}

void tDesktopAddIn::OnInverse() { OpenIfSet(desktopDialogs().inverse); }

void tDesktopAddIn::OnSaveSelection()
{
    tSelectionSet* selection = desktopSelection();
    KodrinMasterClient* client = tTolvarApp::Client();
    auto& ask = desktopDialogs().nameSelectionSet;
    if (!selection || !client || !client->TheUndoManager() || !ask)
        return;
    tArrayOfStrings stored;
    tSelectionSet::EnumerateSelectionSets(stored);
    tString name;
    if (ask(stored, name) != IDOK)
        return;
    tUndoAction action(*client->TheUndoManager(), desktopText(kDesktopSaveSelectionUndo), ActionUndoable);
    selection->SaveToDatabase(tSelectionSet::ID(name), 0);
    if (!action.EndAction())
        AfxMessageBox(KodrinDatabase::FailedCommandText("The selection was not saved",
                                                        client->TheUndoManager()->FailureCause(),
                                                        "The project is as it was before.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
}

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

void tDesktopAddIn::OnRecentSelection(UINT id)
{
    tMRUList* list = tSelectionSet::MRUList();
    const unsigned index = id - kDesktopRecentFirst;
    if (!list || index >= list->Count())
        return;
    win::WaitCursorScope wait;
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
        tDesktopStyleKind dialogKind;  // the style dialog's kind; unused for a layer
        UINT undoText;
    } kinds[] = {
        {2269, tEntityStyle::PointKind, tDesktopStyleKind::Point, 1153},
        {2270, tEntityStyle::LineKind, tDesktopStyleKind::Line, 766},
        {2271, tEntityStyle::TextKind, tDesktopStyleKind::Text, 1181},
        {2272, tEntityStyle::Kind(0), tDesktopStyleKind::Point, 495},
    };
    if (result)
        *result = 0;
    const auto* k = std::find_if(std::begin(kinds), std::end(kinds), [code](const auto& e) { return e.code == code; });
    if (k == std::end(kinds))
        return true;
    if (request.ask) {
        // The dialog adds the entry itself (one undoable step) and holds its handle; a cancelled
        // dialog leaves the identifier as it was.
        std::int32_t made = request.id;
        int answer = IDCANCEL;
        if (code == 2272) {
            if (auto& dialog = desktopDialogs().newLayer)
                answer = dialog(request.name, made);
        } else if (auto& dialog = desktopDialogs().newStyle) {
            answer = dialog(k->dialogKind, request.name, made);
        }
        if (answer == IDOK)
            request.id = made;
        if (result)
            *result = answer == IDOK ? 1 : 0;
        return true;
    }
    KodrinClient* client = tDesktopSubSystem::Client();
    tLayerNameLib* layers = tLayerNameLib::Current();
    if (!client || !client->TheUndoManager() || !layers)
        return true;
    // An entry the database refused to store leaves the identifier as it was.
    const std::int32_t previousId = request.id;
    tUndoAction action(*client->TheUndoManager(), desktopText(k->undoText));
    if (code == 2272) {
        const std::int32_t id = layers->Add(request.name.GetString());
        if (id)
            request.id = id;
        const bool stored = StoredOrTold(action, *client->TheUndoManager());
        if (!stored)
            request.id = previousId;
        if (result)
            *result = id && stored ? 1 : 0;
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
    const bool stored = StoredOrTold(action, *client->TheUndoManager());
    if (!stored)
        request.id = previousId;
    if (result)
        *result = made && stored ? 1 : 0;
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

void tDesktopSubSystem::AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag)
{
    DesktopExportFilters(filters, static_cast<int>(device), flag);
}

void tDesktopSubSystem::AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag)
{
    DesktopImportFilters(filters, static_cast<int>(device), flag);
}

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

void tDesktopSubSystem::AddProjectPropertiesPages(tProjectPropertiesSheet* sheet)
{
    auto& make = tDesktopContributions::Current().optionPage;
    if (!sheet || !make)
        return;
    for (int which = 0; which < 5; ++which)
        if (CPropertyPage* page = make(which, sheet))
            sheet->AddPage(page, true);
}

