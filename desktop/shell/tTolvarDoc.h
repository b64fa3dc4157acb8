#pragma once
// The project document: one open project folder. Opening goes through the application's master
// client, then hands the client to the framework (tDesktop::Open) and opens every subsystem;
// closing undoes that in reverse and tells the application to forget the document.
//
// Around the open and the close it reads and writes the project's own state (recent selection
// sets, unselectable layers, view memories, the recompute flag), offers compaction before the
// database opens and tells the road design link program, when it is running.
#include "desktop/project/tProjectState.h"
#include "platform/mfc/DocView.h"

#include <vector>

class CMenu;
class KodrinMasterClient;

// The time span of a point observation of the open project, in seconds since the GPS epoch: the
// edited span of its raw data segment, else the segment's recorded span, else the span of its
// antenna set-up. Nonzero when written. The document installs it as the framework's source of
// observation spans while the project is open.
int ProjectPointObsSpan(long pointObsID, double& start, double& end);

class tTolvarDoc : public CDocument {
    DECLARE_DYNCREATE(tTolvarDoc)
public:
    tTolvarDoc();
    ~tTolvarDoc() override;

    // The open project's document, or null.
    static tTolvarDoc* TheDocument();

    BOOL OnOpenDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    // Saves the project's state and closes the subsystems, the framework and the database; safe
    // when no database is open (after a failed open). Clears the open document last.
    void DeleteContents() override;
    // No when the project server says a part of the application cannot close now (message 221).
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    BOOL OnNewDocument() override { return FALSE; }
    // The project is written as it changes: there is nothing to save on close.
    BOOL SaveModified() override { return TRUE; }

    // The document's own handlers, then each subsystem's command target in store order; the first
    // handler wins.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // 32845: shows the property window (always enabled).
    void OnPropertyPanels();
    void OnUpdatePropertyPanels(CCmdUI* ui);
    // 33176: the project properties sheet, made anew with the subsystems' pages and shown
    // semi-modally; greyed while no subsystem offers a page.
    void OnProjectProperties();
    void OnUpdateProjectProperties(CCmdUI* ui);

    // Idle time for the master client, then every subsystem in store order; nonzero when any wants
    // more.
    int SubSystemsIdle(long count);

    // The project folder as opened (normalised).
    tString ProjectFolder() const { return projectFolder_; }

    // The project's state in its settings file (read after the open, written before the close).
    void LoadLayerFilters();
    void LoadSelectionSetList();
    void LoadViewMemories();
    void SaveLayerFilters();
    void SaveViewMemories();
    void SaveSelectionSetList();
    std::vector<tZoomMemory>& ViewMemories() { return viewMemories_; }
    // The compaction offered before the database opens: 0 only when a compaction chosen by the
    // user failed.
    int CheckCompaction(const tString& folder);

    // Undo and redo (57643, 57644) keep the current selection across the change.
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    // 32836, 32995: the import and export filter dialogs; 34165: the point label settings. Greyed
    // until their dialogs are provided (tDocumentDialogs).
    void OnImport();
    void OnUpdateImport(CCmdUI* ui);
    void OnExport();
    void OnUpdateExport(CCmdUI* ui);
    void OnLabelSettings();
    void OnUpdateLabelSettings(CCmdUI* ui);
    void OnPlot();
    void OnUpdatePlot(CCmdUI* ui);
    void OnPlotSetup();
    void OnUpdatePlotSetup(CCmdUI* ui);
    // 34190: a report of the project printed.
    void OnPrintReport();
    // 34025 and 57670 (help): the main frame's view options and help.
    void OnViewOptions();
    void OnHelp();
    // 57634, 57635, 32776, 57637: Copy, Cut, Delete and Paste through the clipboard entries of
    // tDocumentDialogs; greyed while an entry is empty.
    void OnEditCopy();
    void OnEditCut();
    void OnEditDelete();
    void OnEditPaste();
    void OnUpdateEditSelection(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    // 32989: shows or hides the property window.
    void OnTogglePropertyPanels();
    void OnUpdateTogglePropertyPanels(CCmdUI* ui);
    // 33135, 33136: the find dialogs; 33137: a placeholder box.
    void OnFindKind0();
    void OnFindKind1();
    void OnFindLines();
    void OnUpdateAlways(CCmdUI* ui);
    // Export and import by a format's name, as the list bar asks for them.
    void ExportByName(const tString& name);
    void ImportByName(const tString& name);
    void ImportOther(const tString& name);
    // Prepares a popup of the main frame: the recent selection sets, the recent files' state.
    void InitMenuPopup(CMenu* menu, UINT index, BOOL systemMenu);

    // Nonzero when the project is itself a project template.
    int m_bTemplate = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool opened_ = false;
    tString projectFolder_;
    std::vector<tZoomMemory> viewMemories_;
};
