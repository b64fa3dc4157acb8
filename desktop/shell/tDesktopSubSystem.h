#pragma once
// The desktop application's own subsystem object, first in the store: its command target carries
// the application's selection, query, editing, layer, style and database commands and the style
// and layer creation requests; it contributes the ASCII and plug-in filters of device kind 1 and
// the project option pages, asks the road link program before the project closes, and holds the
// data engine client of the application's own dialogs. The dialogs the commands open come through
// tDesktopDialogs and tDesktopContributions (tDesktopSeams.h).
#include "engine/base/tString.h"
#include "engine/base/tSubSystem.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win/WinCtrl.h"

#include <cstdint>
#include <memory>

class CCmdUI;
class KodrinClient;

// A request for a new style or layer, as the sender passes it: the notification header, the
// identifier the handler fills, the name, and whether the user defines the entry in a dialog
// (nonzero) or it is made at once.
struct tCreationRequest {
    NMHDR hdr{};
    std::int32_t id = 0;
    tString name;
    std::int32_t ask = 0;
};

// What travels with a creation request through the command route (OnCmdMsg's pExtra, with the
// request's code as the notification code).
struct tCreationNotify {
    tCreationRequest* request = nullptr;
    LRESULT* result = nullptr;
};

class tDesktopAddIn : public CCmdTarget {
public:
    // Creation requests arrive with their code as the notification code (2269 to 2272, any
    // control identifier) and a tCreationNotify as pExtra.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // Dialogs and operations of other parts (see tDesktopSeams.h).
    void OnStyles();
    void OnDatabaseReports();
    void OnDatabaseStatistics();
    void OnLayerManager();
    void OnRetrieveSelectionSet();
    void OnSelectionOptions();
    void OnSelectByQuery();
    void OnPanTo();
    void OnRename();
    void OnMaintainSelectionSets();
    void OnMeasure();
    void OnConfirmMove();
    void OnMergeDuplicatePoints();
    void OnSelectByType();
    void OnCalculatePoints();
    void OnBulkEdit();
    void OnExplodePoints();
    void OnStoredQuery(UINT id);
    void OnStakeoutQuery();
    void OnInverse();
    // Saves the selection under a name the user gives, as one undoable step (32848).
    void OnSaveSelection();
    // Selection commands: clear the selection, select the flagged records, select a recently used
    // selection set entry (33005 to 33014).
    void OnClearSelection();
    void OnSelectFlagged();
    void OnRecentSelection(UINT id);

    // Each update enables its command only while the dialog or operation it opens is there
    // (tDesktopSeams.h); then by its own condition.
    void OnUpdateAlways(CCmdUI* ui);
    void OnUpdateSelectionNotEmpty(CCmdUI* ui);
    void OnUpdateAnySelectionSets(CCmdUI* ui);
    void OnUpdateAnyLayerSelectable(CCmdUI* ui);
    void OnUpdatePanTo(CCmdUI* ui);
    void OnUpdateConfirmMove(CCmdUI* ui);
    void OnUpdateTwoPoints(CCmdUI* ui);
    void OnUpdateOnePoint(CCmdUI* ui);
    void OnUpdateRecentSelection(CCmdUI* ui);

    // Creation requests 2269 (point style), 2270 (line style), 2271 (text style), 2272 (layer).
    // With the ask flag the user defines the entry in the dialog of its kind, preset with the name;
    // without, the entry is made at once under the name, as one undoable step: a style is a copy of
    // the style of that kind of the layer with handle 0. The result is 1 when the dialog was
    // confirmed or the entry made, else 0; answers true (handled) in every case.
    bool OnCreationRequest(UINT code, tCreationRequest& request, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
};

class tDesktopSubSystem : public tSubSystem {
public:
    tDesktopSubSystem();
    ~tDesktopSubSystem() override;

    // The client of the single instance (it exists from start-up to exit).
    static KodrinClient* Client();
    // The ASCII format and plug-in filters of device kind 1 (tDesktopFilters.h); other kinds add
    // nothing. The flag is not used.
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    // The road link program, when it runs and answers, may refuse (text 187); it is never started
    // for this question.
    int CanCloseProject() override;
    // The five project option pages, in order.
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override;

private:
    std::unique_ptr<KodrinClient> client_;
};
