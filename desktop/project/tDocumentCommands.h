#pragma once
// What the project document's commands do beyond opening a dialog: undo and redo that keep the
// selection, their menu texts, export and import by a format's name, and the recent selection sets
// in the Select menu.
#include "engine/base/tString.h"
#include "platform/mfc/CString.h"

#include <functional>

class CMenu;

// The data exchange dialogs the document opens, which data exchange provides: the import and the
// export filter dialogs, preset with a name (empty: none). Each answers its end code; an empty entry
// shows its command greyed.
class tDocumentDialogs {
public:
    std::function<int(const tString& presetName)> importFilter;
    std::function<int(const tString& presetName)> exportFilter;
    // The point label settings dialog (command 34165).
    std::function<int()> labelSettings;
    // The plot (command 33417) and the plot set-up dialog (command 59418, semi-modal).
    std::function<void()> plot;
    std::function<void()> plotSetup;
    // The Edit commands that move records over the clipboard: Copy (57634), Cut (57635), Delete
    // (32776) and Paste (57637); canPaste answers whether the clipboard holds project data. Copy,
    // Cut and Delete are enabled while the current selection holds a record.
    std::function<void()> copy;
    std::function<void()> cut;
    std::function<void()> deleteSelection;
    std::function<void()> paste;
    std::function<bool()> canPaste;
    // The drag handler the document gives the data engine when a project opens: drags the
    // current selection out of the views (null: none).
    void (*startSelectionDrag)() = nullptr;

    static tDocumentDialogs& Current();
    static void Reset();
};

namespace project_commands {

// The texts of the next undo and redo steps, from the master client's undo manager.
tString UndoMenuText();
tString RedoMenuText();
bool CanUndo();
bool CanRedo();

// Undo: the selection is put aside, the step undone, and the selection made current again
// (records the undo removed drop out). Redo likewise.
void UndoKeepingSelection();
void RedoKeepingSelection();

// The label of the recent selection set at position j (from 0): "&1 " to "&9 ", then "1&0 ",
// "1&1 "...; the name with "&" doubled; cut to 100 characters followed by ".".
tString SelectionSetMenuLabel(int j, const tString& name);
// Inserts the recent selection sets (commands 33005 onward) at the top of the menu, and a
// separator after them when the menu started with command 32848.
void BuildSelectionSetMenu(CMenu* menu);
// Replaces earlier recent selection set items by the current list and greys the recent files
// (57616 to 57631) when command 57616 is not enabled.
void InitMenuPopup(CMenu* menu, unsigned index, int systemMenu);

// The format of that name (letter case ignored) among the framework's filters for device kind 1:
// its export (import) dialog; without a match the export (import) filter dialog preset with it.
void ExportByName(const tString& name);
void ImportByName(const tString& name);
void ImportOther(const tString& name);

}  // namespace project_commands
