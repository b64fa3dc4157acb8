#pragma once
// The editor's main window: tool bar, status bar, and the record view with its strip of five
// tabs (one per record family) over two list panes; the second pane lists the members of the
// group selected in the first and is hidden for the families without groups. The window
// placement and the column widths are kept in the profile section "Settings".
#include "coordsys/automation/CVornaListCtrl.h"
#include "platform/mfc/ImageList.h"
#include "coordsys/editor/DragImages.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/win/DataObject.h"

#include <memory>

#include <string>
#include <vector>

class CVornaDoc2;
class CVornaRecord;

// The template's document: the framework's document over the editor's automation document.
class CVornaFrameDocument : public CDocument {
    DECLARE_DYNCREATE(CVornaFrameDocument)
public:
    CVornaFrameDocument() = default;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    BOOL IsModified() override;
    // During an automation edit the window is not closed: the edit ends (after the save
    // question), the window hides and the program stays for its client.
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    CVornaDoc2* Records() const;

    // Upgrade (32823), offered while the database's data version is below the newest known.
    void OnUpgrade();
    void OnUpdateUpgrade(CCmdUI* ui);
    // Save is not offered for a read-only file.
    void OnUpdateSave(CCmdUI* ui);
    // The Exit item names the caller of an automation edit.
    void OnUpdateExit(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()
};

// The record view: the tab strip and the two list panes, drawn.
class CVornaListView : public CView {
    DECLARE_DYNCREATE(CVornaListView)
public:
    CVornaListView() = default;

    // The tab texts, in order.
    static const std::vector<std::string>& TabTexts();
    // Selects a tab (0 coordinate systems, 1 sites, 2 datum transformations, 3 ellipsoids, 4 geoid
    // models); the first group of the family is selected in the left pane.
    void SelectTab(int index);
    int SelectedTab() const { return tab_; }
    // Selects the left pane's item by its position (groups list their members on the right).
    void SelectLeft(int index);
    // Whether the tab's family has a right pane.
    static bool HasRightPane(int tab) { return tab == 0 || tab == 2; }

    // The names the panes list now, sorted as shown.
    std::vector<std::string> LeftNames() const;
    std::vector<std::string> RightNames() const;

    // The record selected in the left pane; none when the pane is empty.
    CVornaRecord* SelectedRecord() const;
    // Delete (32778): the selected record with its dependants; only user records.
    void OnDelete();
    void OnUpdateDelete(CCmdUI* ui);

    // Copy (57634): the selected record and what it needs go on the clipboard; not offered for
    // none or for the "No datum transformation" group.
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);
    // Paste (57637): the clipboard's records, offered while their versions equal the document's.
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* ui);
    // Takes the records of a paste or a drop: coordinate systems on the sites tab become sites.
    // Whether data of those versions and formats can be taken, and taking it. A drop (at a point of
    // the view) of coordinate systems or datum transformations on a group of the left pane puts
    // them into that group, and on the right pane into the group it lists.
    // At a point, the list under it decides; without one (a paste) the list the commands act on.
    // Each list takes the formats of its kind (ellipsoids, geoid models, datum transformations or
    // their groups, coordinate systems or their groups, sites or coordinate systems made sites).
    bool CanTakeRecords(win::DataObject& data, const POINT* at = nullptr) const;
    // While records are dragged over the view: the group of the left pane under the point (none
    // for a point elsewhere or none at all) is highlighted as the one they would join.
    void HighlightDropTarget(const POINT* at);
    int DropTargetItem() const { return dropTargetItem_; }
    bool TakeRecords(win::DataObject& data, const POINT* at = nullptr);

    // Selects the item with exactly this name in the left pane (or the right one); false when none
    // has it.
    bool SelectByName(const std::string& name, bool rightPane = false);
    // The list kind of a pane for the selected tab: 1 ellipsoids, 2 datum transformation groups, 3
    // the transformations of the selected group, 4 geoid models, 5 coordinate system groups, 6 the
    // coordinate systems of the selected group, 7 sites, 0 none.
    int PaneKind(bool rightPane) const;
    // An add command (Add New Item 32787, a datum transformation method 32782 to 32785 or a new
    // group with one 32863 to 32866, a projection 32797 to 32816 or 32872, a site 32821, 32822,
    // 32826) on a pane: the document's add operation for the pane's kind; the new record is
    // selected. The record, or none when nothing was added.
    CVornaRecord* AddNew(UINT command, bool rightPane);
    bool CanAddNew(UINT command, bool rightPane) const;
    // The add commands routed to the view act on the left pane.
    void OnAddNew(UINT command);
    void OnUpdateAddNew(CCmdUI* ui);
    // Duplicate (32820) and Rename (32789) of the selected record (the right pane's when one is
    // selected there).
    void OnDuplicate();
    void OnUpdateDuplicate(CCmdUI* ui);
    void OnRename();
    void OnUpdateRename(CCmdUI* ui);
    CVornaRecord* CurrentRecord() const;
    // Whether the record commands act on the right pane (a member is selected there).
    bool CurrentIsRight() const { return active_ == 1 && lists_[1].GetSelectedCount() > 0; }

    // The item menu (171, 172, 175, 188; 0 for none) and the menu of an empty part of a list
    // (181, 183, 186, 189, 191, 192, 193; 0 for none) of a list kind.
    static UINT ItemMenuOfKind(int kind);
    static UINT BlankMenuOfKind(int kind);
    // Tells the frame the item menu of the current pane's kind (its Item menu shows it).
    void PublishItemMenu();
    // Greys the submenus of a record menu by the current record: Add New Datum Transformation
    // while the group has every method, Default Method while it has fewer than two members.
    void PrepareSubmenus(CMenu& popup) const;
    // Shows the first pop-up of the menu resource at the screen point with its items updated
    // through the frame's command route; the chosen command goes to the frame. The command, 0 for
    // none.
    UINT ShowMenu(UINT menu, POINT screen);

    // Hide's check state over the selected records: -1 none selected (disabled), 0 all visible,
    // 1 all hidden, 2 mixed (disabled). The "No datum transformation" record, a group holding it
    // and the ellipsoid "World Geodetic System 1984" are always mixed.
    static int HideState(const std::vector<CVornaRecord*>& records);
    // Properties (32771): the record's sheet read-only (a datum transformation group opens its
    // preferred method).
    void OnProperties();
    void OnUpdateProperties(CCmdUI* ui);
    // Edit (32857): the record's sheet, editable when the record may be changed.
    void OnEditRecord();
    void OnUpdateEditRecord(CCmdUI* ui);
    // Hide (32779): hides a visible record, unhides a hidden one; a group acts on its members.
    void OnHide();
    void OnUpdateHide(CCmdUI* ui);
    // Hidden Records (32774): whether the lists show hidden records; checked while they do.
    void OnHiddenRecords();
    void OnUpdateHiddenRecords(CCmdUI* ui);
    // Refresh (32777): lists again, keeping the selections by name.
    void OnRefresh();
    void OnUpdateRefresh(CCmdUI* ui);
    // Default Method (32859 Molodensky, 32860 seven parameter, 32861 multiple regression, 32862
    // datum grid) of the selected datum transformation group.
    void OnDefaultMethod(UINT command);
    void OnUpdateDefaultMethod(CCmdUI* ui);
    // A press of the right button on an item selects it and shows its item menu; on an empty part
    // the list's own menu. Double click and Enter open the properties (not of a datum
    // transformation group).
    void OnRButtonDown(UINT flags, CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

    // Selects the right pane's item by its position; -1 for none (the commands act on the left
    // pane again).
    void SelectRight(int index);
    // Next and previous pane (57680: F6 and Tab, 57681: Shift+F6): with both panes shown, the
    // record commands go on to act on the other one (the right pane's selected item, else its
    // first); with one pane, nothing changes.
    void OnNextPane();
    // The width of the left pane (the bar between the panes follows it, kSplitBar wide): half the
    // view's width until the user drags the bar, each pane at least 10 pixels wide.
    int LeftPaneWidth() const;
    // The font the lists are written in: the settings' default font, else Arial.
    const CFont& ListFont() const { return listFont_; }
    // Where the bar stands, and the right pane's width, as when both panes are shown.
    int SplitPosition() const;
    int RightPaneWidth() const;
    static constexpr int kSplitBar = 3;
    // The right pane's first selected item while the commands act on it; -1 otherwise.
    int SelectedRight() const;
    // Adds the item at the position to the pane's selection, or takes it out (a click with Ctrl).
    void ToggleSelection(bool rightPane, int index);
    // The records of the selected items of the pane the commands act on, in list order.
    std::vector<CVornaRecord*> SelectedRecords() const;
    // Refills a pane with the records of a list kind (kinds 3 and 6: the group's members), keeping
    // the items of the same kind that were selected by their texts; without such, item 0 is
    // selected. The lists are the record list control's.
    void ShowRecords(bool rightPane, int kind, CVornaRecord* group);
    // The record selected in the right pane (a member of the left pane's group); none when none is.
    CVornaRecord* SelectedMember() const;
    // Drags a record out of the view: a press on an item of either pane selects it, and moving the
    // pointer a few pixels with the button down starts the drag of that record (not of the "No
    // datum transformation" record). Answers the effect taken.
    unsigned long DragSelected(bool member);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    ~CVornaListView() override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CVornaFrameDocument* frameDocument() const;
    CVornaDoc2* records() const;
    RECT clientRect() const;
    // The two record lists: the tab's records on the left, the members of the group selected on
    // the left on the right. They hold their records; they are listed again whenever the
    // document's records differ from what they show (made anew, renamed, hidden, another version).
    mutable CVornaListCtrl lists_[2];
    mutable int listKind_[2] = {0, 0};
    mutable CVornaDoc2* listedDocument_ = nullptr;
    mutable unsigned listedGeneration_ = 0;
    int active_ = 0;  // the pane the record commands act on
    int dropTargetItem_ = -1;  // the left pane's item a drag is over, -1 none
    int kindAt(const POINT* at) const;
    void ensureListed() const;
    bool listsCurrent() const;
    void relist() const;
    void showRecords(int pane, int kind, CVornaRecord* group) const;
    // The right pane follows the left one: the members of its group when exactly one is selected.
    void showMembers() const;
    void selectOnly(int pane, int index) const;
    int firstSelected(int pane) const;
    std::vector<std::string> names(int pane) const;
    std::vector<CVornaRecord*> selectedIn(int pane) const;
    std::unique_ptr<win::DropTarget> dropTarget_;  // registered on the window while it lives
    HWND dropWindow_ = nullptr;
    int width_ = 0, height_ = 0;  // the size the window was given
    int tab_ = 0;
    // A press on an item that may become a drag: where, and in which pane.
    bool ignoreContextMenu_ = false;  // the right button's press showed the menu already
    bool dragArmed_ = false;
    bool dragMember_ = false;
    POINT dragStart_{};
    // The bar between the two panes: where the user put it (-1 at half the width), and whether
    // it is being dragged.
    CFont listFont_;
    // The outlines of the records dragged over the view, drawn at the pointer.
    CDragImages dragImages_;
    // The records' small images (bitmap 217), with the drag cursors' overlays; made with the view.
    CImageList images_;
    void ensureImages();
    int split_ = -1;
    bool splitting_ = false;
    bool onSplitBar(POINT point) const;
    // The pane (0 left, 1 right, -1 none) and the item position (-1 none) at a point of the view.
    int paneAt(POINT point) const;
    int rowAt(POINT point) const;

public:
    // While records are dragged over the view (the drop target's steps): the outlines the data
    // carries are taken and drawn at the pointer, and erased when the drag leaves or drops.
    void DragImagesEnter(win::DataObject& data, POINT at);
    void DragImagesOver(POINT at);
    void DragImagesLeave();
    const CDragImages& DragImages() const { return dragImages_; }
    const CImageList& Images() const { return images_; }
    // The outlines of the selected items of a pane from a client point (the drag's start).
    void BuildDragImages(int pane, POINT dragPoint);
};

// The tool bar style of flat buttons.
inline constexpr DWORD kToolBarFlatStyle = 0x0800;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    int m_nSelectedTab = 0;  // the tab the record view shows
    UINT m_nItemMenu = 0;    // the menu resource the Item menu shows

    int OnCreate(void* cs);
    void OnDestroy();
    // Options (32786): the Options sheet.
    void OnOptions();
    // WM_DROPFILES: opens the dropped databases, one after the other.
    LRESULT OnDropFiles(WPARAM wParam, LPARAM);
    // The Edit menu's add commands: the family's tab, then the list command on its pane; datum
    // transformations and coordinate systems first ask for their group (dialogs 2176 and 2175).
    void OnAddEllipsoid();
    void OnAddGeoidModel();
    void OnAddZoneGroup();
    void OnAddSite();
    void OnAddDatum(UINT command);
    void OnAddZone(UINT command);
    // Export (32828): the choice of records, the file, the export and its support files.
    void OnExport();
    // The list command of an Add Coordinate System item (32838 to 32873); 0 for none.
    static UINT ZoneListCommand(UINT menuCommand);
    CVornaListView* ListView() const;
    // The Item menu (the menu bar's fourth) becomes the first pop-up of the menu resource, keeping
    // its text; with 0 it is greyed.
    void SetItemMenu(UINT menu);
    UINT ItemMenu() const { return m_nItemMenu; }
    // Updates a menu's items through the command route.
    void UpdatePopup(CMenu& menu) { UpdateMenu(menu); }
    // Applies the placement kept as "Window Pos" (eleven integers); false when there is none.
    bool RestorePlacement();
    // "<document>[*] - <program>": a modified database's name ends in "*". The record model
    // changes the flag in many places, so the command update looks whether it changed.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    void ShowModified();

protected:
    DECLARE_MESSAGE_MAP()
};
