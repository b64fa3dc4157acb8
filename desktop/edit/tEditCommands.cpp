/*
 * Fills the slots of tDesktopDialogs::Current() and tDocumentDialogs::Current() with functions
 * that build and run the dialogs, so a command can open one without knowing its class. Modal
 * dialogs run to their end inside the call and hand back the DoModal result; a name or an id goes
 * back to the caller on IDOK alone. Semi-modal dialogs are made on the heap because they outlive
 * the call, and their functions return nothing.
 */
#include "desktop/edit/tEditCommands.h"

#include "desktop/edit/tBulkEdit.h"
#include "desktop/edit/tCADLayerDlg.h"
#include "desktop/edit/tInverseDialog.h"
#include "desktop/edit/tLabelDialog.h"
#include "desktop/edit/tMeasureDialog.h"
#include "desktop/edit/tNewLayerDlg.h"
#include "desktop/edit/tPanToDlg.h"
#include "desktop/edit/tQueryDialogs.h"
#include "desktop/edit/tRenameDialog.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/edit/tSelectionSetDialogs.h"
#include "desktop/edit/tStyleDialogs.h"
#include "desktop/edit/tStylesDialog.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"

#include <memory>

// The stored functions capture nothing, so they stay usable after this returns. Running it again
// simply replaces them.
void InstallEditDialogs()
{
    tDesktopDialogs::Current().rename = [] {
        // Made on the heap with no parent window, run modally and deleted.
        auto dialog = std::make_unique<tRenameDialog>(nullptr);
        return static_cast<int>(dialog->DoModal());
    };
    tDesktopDialogs::Current().selectByType = [] {
        tSelectByType dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().selectionOptions = [] {
        tSelectOptions dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().maintainSelectionSets = [] {
        tMaintainSelectionSet dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().retrieveSelectionSet = [] {
        tRetrieveSelectionSet dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().nameSelectionSet = [](const tArrayOfStrings& stored, tString& name) {
        tViewSSDlg dialog(stored, -1, 0, nullptr);
        // The proposed name is set before DoModal, while there is no window yet. The caller's name
        // is changed on IDOK only, so a cancelled dialog leaves it as it was.
        dialog.Name = name;
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK)
            name = tString(dialog.Name.GetString());
        return result;
    };
    tDocumentDialogs::Current().labelSettings = [] {
        tLabelDialog dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().newLayer = [](const tString& name, std::int32_t& id) {
        tNewLayerDlg dialog(nullptr);
        dialog.LayerName = name;
        const int result = static_cast<int>(dialog.DoModal());
        // A caller must test the result before using id: on any other result it is not written and
        // still holds whatever it held before the call.
        if (result == IDOK)
            id = static_cast<std::int32_t>(dialog.LayerHandle);
        return result;
    };
    tDesktopDialogs::Current().measure = [] {
        // Semi-modal: the framework owns the dialog from here on.
        auto* dialog = new tMeasureDialog(nullptr);
        dialog->DoSemiModal();
    };
    tDesktopDialogs::Current().selectByQuery = [](int stakeout) {
        tSelectByQueryDialog dialog(nullptr);
        dialog.StakeOutMode = stakeout;
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().runQuery = [](const tString& query, std::uint32_t helpId) {
        // Shown semi-modally (the framework owns it then) or run at once and deleted.
        auto* dialog = new tRunQueriesDialog(query, nullptr, 0, 0, 0);
        // Has to come before ShowOrRun, after which the dialog may already be deleted. A helpId of
        // 0 sets none.
        if (helpId)
            dialog->SetIDForHelp(helpId);
        dialog->ShowOrRun();
    };
    tDesktopDialogs::Current().bulkEdit = [] {
        tBulkEdit_PropertySheet sheet;
        return static_cast<int>(sheet.DoModal());
    };
    tDesktopDialogs::Current().layerManager = [] {
        tCADLayerDlg dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    // The three style dialogs share run through their base class. Its captured references to name
    // and id are good only because run is called before this function returns.
    tDesktopDialogs::Current().newStyle = [](tDesktopStyleKind kind, const tString& name, std::int32_t& id) {
        // A new style of the kind, proposed with the name; the handle of the added style on IDOK.
        auto run = [&](tStyleDialog& dialog) {
            dialog.StyleName = name;
            const int result = static_cast<int>(dialog.DoModal());
            if (result == IDOK)
                id = static_cast<std::int32_t>(dialog.StyleHandle);
            return result;
        };
        if (kind == tDesktopStyleKind::Point) {
            tPointStyleDialog dialog(0, nullptr, 0);
            return run(dialog);
        }
        if (kind == tDesktopStyleKind::Line) {
            tLineStyleDialog dialog(0, nullptr, 0);
            return run(dialog);
        }
        // Any kind other than Point and Line ends here as a text style.
        tTextStyleDialog dialog(0, nullptr, 0);
        return run(dialog);
    };
    tDesktopDialogs::Current().styles = [] {
        tStylesDialog dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().inverse = [] {
        auto* dialog = new tInverseDialog(nullptr);
        // A dialog that was not shown has no framework owner and is deleted here; its destructor
        // then takes back the plan lines and the event subscription that its constructor made.
        if (!dialog->DoSemiModal())
            delete dialog;
    };
    tDesktopDialogs::Current().panToIsOpen = [] { return tPanToDlg::PanToOpen(); };
    tDesktopDialogs::Current().panTo = [] {
        auto* dialog = new tPanToDlg(nullptr);
        dialog->DoSemiModal();
    };
}
