#include "desktop/project/tDocumentCommands.h"
#include "platform/win/WaitCursor.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFlagStore.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/Menu.h"

#include <string>

tDocumentDialogs& tDocumentDialogs::Current()
{
    static tDocumentDialogs dialogs;
    return dialogs;
}

void tDocumentDialogs::Reset() { Current() = tDocumentDialogs{}; }

namespace project_commands {

namespace {

constexpr UINT kRecentSetFirst = 33005;
constexpr UINT kSaveSelection = 32848;
constexpr UINT kRecentFileFirst = 57616;
constexpr UINT kRecentFileLast = 57631;

tUndoManager* undoManager()
{
    KodrinMasterClient* client = TheMasterClient();
    return client ? client->TheUndoManager() : nullptr;
}

tString stepText(bool redo)
{
    tUndoRecord record;
    tUndoManager* manager = undoManager();
    const int has = manager ? (redo ? manager->CanRedo(&record) : manager->CanUndo(&record)) : 0;
    if (has && !record.name.IsEmpty())
        return tString(project_texts::Format(redo ? project_texts::kRedoWith : project_texts::kUndoWith, {record.name.GetString()}));
    return tString(project_texts::Text(redo ? project_texts::kRedoPlain : project_texts::kUndoPlain));
}

}  // namespace

tString UndoMenuText() { return stepText(false); }

tString RedoMenuText() { return stepText(true); }

bool CanUndo()
{
    tUndoRecord record;
    tUndoManager* manager = undoManager();
    return manager && manager->CanUndo(&record);
}

bool CanRedo()
{
    tUndoRecord record;
    tUndoManager* manager = undoManager();
    return manager && manager->CanRedo(&record);
}

void UndoKeepingSelection()
{
    KodrinMasterClient* client = TheMasterClient();
    tUndoManager* manager = undoManager();
    if (!client || !manager)
        return;
    win::WaitCursorScope wait;
    tSelectionSet kept;
    if (tSelectionSet* current = client->TheSelectionSet())
        kept = *current;
    tSelectionSet none;
    client->TheSelectionSet(none, 0);
    manager->Undo();
    // Flags 6: unselectable records and duplicates stay; records that are gone drop out.
    client->TheSelectionSet(kept, 6);
    tFlagStore::SetStatusIndicator();
}

void RedoKeepingSelection()
{
    KodrinMasterClient* client = TheMasterClient();
    tUndoManager* manager = undoManager();
    if (!client || !manager)
        return;
    win::WaitCursorScope wait;
    tSelectionSet kept;
    if (tSelectionSet* current = client->TheSelectionSet())
        kept = *current;
    manager->Redo();
    kept.RemoveInvalidRecords();
    client->TheSelectionSet(kept, 0);
    tFlagStore::SetStatusIndicator();
}

tString SelectionSetMenuLabel(int j, const tString& name)
{
    const int n = j + 1;
    std::string label = n < 10 ? "&" + std::to_string(n) + " " : std::to_string(n / 10) + "&" + std::to_string(n % 10) + " ";
    for (char c : std::string(name.GetString())) {
        label += c;
        if (c == '&')
            label += '&';
    }
    if (label.size() > 100) {
        // Cut at a character boundary: a name in UTF-8 keeps whole characters.
        size_t cut = 100;
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80)
            --cut;
        label = label.substr(0, cut) + ".";
    }
    return tString(label.c_str());
}

void BuildSelectionSetMenu(CMenu* menu)
{
    if (!menu)
        return;
    const UINT flags = MF_BYPOSITION | MF_STRING | (tCommandUI::EnableCommand(kRecentSetFirst) ? 0 : MF_GRAYED);
    const bool startsWithSave = menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == kSaveSelection;
    tMRUList* list = tSelectionSet::MRUList();
    int inserted = 0;
    for (unsigned j = 0; list && j < list->Count() && j < tMRUList::MaxCount(); ++j) {
        menu->InsertMenu(j, flags, kRecentSetFirst + j, SelectionSetMenuLabel(static_cast<int>(j), list->ItemAt(j)));
        ++inserted;
    }
    if (inserted && startsWithSave)
        menu->InsertMenu(static_cast<UINT>(inserted), MF_BYPOSITION | MF_SEPARATOR);
}

void InitMenuPopup(CMenu* menu, unsigned, int systemMenu)
{
    if (!menu)
        return;
    if (!systemMenu && menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == kRecentSetFirst)
        while (menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) != kSaveSelection)
            menu->RemoveMenu(0, MF_BYPOSITION);
    if (!systemMenu && menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == kSaveSelection)
        BuildSelectionSetMenu(menu);
    if (!tCommandUI::EnableCommand(kRecentFileFirst))
        for (UINT id = kRecentFileFirst; id <= kRecentFileLast; ++id)
            menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void ExportByName(const tString& name)
{
    tFilterArray filters;
    tFilterCollection::ExportFilters(filters, 1, 0);
    for (auto& filter : filters) {
        auto* exporter = dynamic_cast<tFileExportFilter*>(filter.get());
        if (!exporter)
            continue;
        for (int i = 0; i < exporter->FilterCount(); ++i)
            if (exporter->FilterName(static_cast<unsigned>(i)).CompareNoCase(name) == 0) {
                KodrinMasterClient* client = TheMasterClient();
                tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
                tExportDlg dialog(exporter, static_cast<unsigned>(i), 0, 0, selection && selection->GetSize() > 0 ? 1 : 0);
                dialog.DoModal();
                return;
            }
    }
    if (tDocumentDialogs::Current().exportFilter)
        tDocumentDialogs::Current().exportFilter(name);
}

void ImportByName(const tString& name)
{
    tFilterArray filters;
    tFilterCollection::ImportFilters(filters, 1, 0);
    for (auto& filter : filters) {
        auto* importer = dynamic_cast<tFileImportFilter*>(filter.get());
        if (!importer)
            continue;
        for (int i = 0; i < importer->FilterCount(); ++i)
            if (importer->FilterName(static_cast<unsigned>(i)).CompareNoCase(name) == 0) {
                tFileImportDlg dialog(nullptr);
                dialog.SetFilter(importer, static_cast<unsigned>(i));
                dialog.DoModal();
                return;
            }
    }
    ImportOther(name);
}

void ImportOther(const tString& name)
{
    if (tDocumentDialogs::Current().importFilter)
        tDocumentDialogs::Current().importFilter(name);
}

}  // namespace project_commands
