#pragma once
// Panels: the small dialogs the property window shows for a record. A panel sheet holds several
// panels and shows one at a time; an inset sheet owns the insets added to it, in the order added.
// The property window (tPropertyDialogFrame) may be read-only: controls registered with
// DDX_AutoDisable or DDX_AutoReadOnly are then disabled or made read-only.
#include "framework/app/tCompactToolBar.h"
#include "framework/app/tDialog.h"
#include "engine/records/tRecordHandle.h"

#include <memory>
#include <set>
#include <vector>

class CCmdUI;
class tCRUDEvent;
class tSelectionSet;
struct tSystemEvent;
class tUndoAction;

class tPanel : public tDialog {
    DECLARE_DYNAMIC(tPanel)
public:
    explicit tPanel(UINT idTemplate, CWnd* parent = nullptr);
    ~tPanel() override;

    // The panel's identifier (its sheet's record kind, a record id, ...).
    long ID() const { return m_nID; }
    void SetID(long id) { m_nID = id; }
    // The template's caption, and the caption shown now.
    tString OriginalCaption() const;
    tString Caption() const;
    void Caption(const tString& caption);

    // Overridables, in this order after those of tDialog.
    virtual int ReloadData();
    virtual void HandleEvent(tSystemEvent* event);
    virtual void HandleCRUDEvent(tCRUDEvent* event);
    // Exchanges the controls into the members (when the window exists) and then SaveData; 0 when
    // the exchange refused a value or SaveData failed. With onlyIfModified nothing is done for an
    // unchanged panel.
    virtual int Save(bool onlyIfModified);
    virtual int SaveData();
    virtual void InitialiseUI();
    virtual void ReloadUI();
    virtual void UpdateUI();

    // Saves once the handler running now has returned (a choice in a list saves at once).
    void PostSave();
    void MarkModified(bool on = true) { m_bModified = on; }
    bool IsModified() const { return m_bModified; }
    // Creates the window as a child of the sheet or frame that shows it.
    BOOL CreatePanel(CWnd* parent);

    // Registered by DoDataExchange; applied while the property window is read-only.
    void RegisterAutoDisable(int id) { m_autoDisable.insert(id); }
    void RegisterAutoReadOnly(int id) { m_autoReadOnly.insert(id); }
    void ApplyReadOnly();

    BOOL OnInitDialog() override;

protected:
    LRESULT OnPostedSave(WPARAM, LPARAM);

private:
    long m_nID = 0;
    tString m_caption;
    bool m_bModified = false;
    std::set<int> m_autoDisable;
    std::set<int> m_autoReadOnly;

    DECLARE_MESSAGE_MAP()
};

class tInset : public tPanel {
    DECLARE_DYNAMIC(tInset)
public:
    explicit tInset(UINT idTemplate, CWnd* parent = nullptr) : tPanel(idTemplate, parent) {}
    // The tip shown over the inset's title; empty for none.
    virtual tString TitleTip() const { return tString(); }
    // The tool bar of the sheet that shows the inset: SetupToolbar gives it the inset's buttons
    // when the inset becomes current (the bar is empty before); EnableToolbarCommand answers
    // whether a command is enabled, DoToolbarCommand runs it (nonzero when handled).
    virtual int DoToolbarCommand(tCompactToolBar& toolbar, UINT command);
    virtual void SetupToolbar(tCompactToolBar& toolbar);
    virtual int EnableToolbarCommand(UINT command);
};

class tPanelSheet : public tPanel {
    DECLARE_DYNAMIC(tPanelSheet)
public:
    explicit tPanelSheet(UINT idTemplate, CWnd* parent = nullptr) : tPanel(idTemplate, parent) {}
    ~tPanelSheet() override;

    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    tPanel* Panel(int index) const;
    int CurrentPanel() const { return m_nCurrent; }
    // Destroys the panel (and deletes it when the sheet owns it); later indexes move down.
    void RemovePanel(int index);

    int ReloadData() override;
    void HandleEvent(tSystemEvent* event) override;
    void HandleCRUDEvent(tCRUDEvent* event) override;
    // Saves every panel whose window was made; stops at the first failure.
    int Save(bool onlyIfModified) override;
    void InitialiseUI() override;
    void ReloadUI() override;
    void UpdateUI() override;
    // Overridables of the sheet, in this order.
    virtual void AddAllPanels();
    virtual void ShowBestPanel();
    // Shows the panel of that index (making its window on first showing); others are hidden.
    virtual void ShowPanel(unsigned index);
    virtual void OnUpdateToolbarCommand(CCmdUI* ui);
    virtual int OnToolbarCommand(UINT command);

protected:
    // Appends; the sheet deletes owned panels. Answers the panel's index.
    int AddPanel(tPanel* panel, bool owned);

private:
    struct Entry {
        tPanel* panel;
        bool owned;
    };
    std::vector<Entry> m_panels;
    int m_nCurrent = -1;
};

class tInsetSheet : public tPanelSheet {
    DECLARE_DYNAMIC(tInsetSheet)
public:
    explicit tInsetSheet(UINT idTemplate, CWnd* parent = nullptr) : tPanelSheet(idTemplate, parent) {}
    // Appends and owns the inset; its index is the order of adding.
    int AddInset(tInset* inset) { return AddPanel(inset, true); }
    // The inset tool bar: the shown inset's buttons.
    tCompactToolBar& CompactToolBar() { return m_toolBar; }
    // The shown inset sets up the tool bar afresh.
    void ShowPanel(unsigned index) override;
    int OnToolbarCommand(UINT command) override;

private:
    tCompactToolBar m_toolBar;
};

// The property window: the panel sheets shown for the selected records.
inline constexpr UINT WM_PROPERTY_SHOW_CHILD = 2276;

class tPropertyPanelSheet {
public:
    tPropertyPanelSheet() = default;
    ~tPropertyPanelSheet();
    tPropertyPanelSheet(const tPropertyPanelSheet&) = delete;
    tPropertyPanelSheet& operator=(const tPropertyPanelSheet&) = delete;
    // Takes the sheet (owned); answers its index.
    int AddPanel(tPanelSheet* sheet);
    int Count() const { return static_cast<int>(m_sheets.size()); }
    tPanelSheet* Sheet(int index) const;
    // The records the sheets are for (the subsystems look at them to choose their sheets).
    std::vector<tRecordHandle>& Records() { return m_records; }

private:
    std::vector<tPanelSheet*> m_sheets;
    std::vector<tRecordHandle> m_records;
};

// The property window. Its window (Self) is made on the first showing, owned by the main frame;
// it shows the panel sheets handed to it for the selected records. Data changes reach the sheets
// (HandleCRUDEvent) while it has sheets, except inside a tPWUpdateAction: those are held and the
// sheets reload once when the outermost action ends.
class tPropertyDialogFrame {
public:
    static CWnd* Self();
    static void Show(bool show);
    static bool IsShown();
    // Saves the pending edits of the sheets shown (only panels that changed); 0 when a panel
    // refused, 1 otherwise (also when nothing is shown).
    static int Save();
    // The sheets for the selection; the previous ones are destroyed. Null shows none.
    static void SetPanels(std::unique_ptr<tPropertyPanelSheet> panels);
    // Shows the records: a tPropertyPanelSheet with them, every subsystem's AddPropertyPanels in
    // store order, then every subsystem's AddPropertyPanelInsets for each inset sheet, then
    // SetPanels. The record tree starts afresh with these records.
    static void ShowRecords(const std::vector<tRecordHandle>& records);
    // The record added under the record shown (message 2276 to the window, whose parameters are
    // the addresses of the two handles), then shown; the tree keeps the way back.
    static void ShowRecordUnder(const tRecordHandle& shown, const tRecordHandle& added);
    // The parent in the tree of the record shown now; false when it has none.
    static bool GetParentInTree(tRecordHandle& parent);
    // The selection of the project changed (system event 8 with the new set): shown while the
    // window is shown.
    static void SelectionChanging(const tSelectionSet& selection);
    static tPropertyPanelSheet* Panels();
    // A change of the project's data (the frame subscribes to the project server's changes while
    // its window exists).
    static void DataChanged(tCRUDEvent* event);
    // Destroys the window and the sheets (tests, shutdown).
    static void Destroy();

    // The records a stored query yields, in its order (each row's record of the query's base
    // table); empty for a query the project does not have.
    static tSelectionSet RunQuery(const tString& queryName);
    // Orders the current selection by the set: its records that the set holds come first, in the
    // set's order, then the others in their order. No record is added or dropped.
    static void DoSort(const tSelectionSet& order);

    // Whether the property window is read-only now; setting it applies to every panel shown.
    static bool ReadOnly();
    static void ReadOnly(bool on);
    // Panels register while their windows exist, to follow the read-only state.
    static void Register(tPanel* panel);
    static void Unregister(tPanel* panel);
};

// In DoDataExchange: the control is disabled (DDX_AutoDisable) or made read-only (DDX_AutoReadOnly)
// while the property window is read-only.
void DDX_AutoDisable(CDataExchange* pDX, int id);
void DDX_AutoReadOnly(CDataExchange* pDX, int id);

// A scope of writes that move points: the property window holds the data changes they cause and
// reloads its sheets once when the outermost scope ends (kind 1: after deletions and saves, kind
// 2: after a record was stored in another form; both reload).
class tPWUpdateAction {
public:
    explicit tPWUpdateAction(int kind = 1);
    ~tPWUpdateAction();
    tPWUpdateAction(const tPWUpdateAction&) = delete;
    tPWUpdateAction& operator=(const tPWUpdateAction&) = delete;
    // How many scopes are open.
    static int Depth();
    int Kind() const { return m_nKind; }

private:
    int m_nKind;
};

// One undoable step of the writes a panel makes while this lives.
class tPanelUndoAction {
public:
    // description: a string resource number; type 1 an undoable action.
    tPanelUndoAction(tPanel* panel, UINT description, int type = 1);
    tPanelUndoAction(tPanel* panel, const tString& description, int type = 1);
    ~tPanelUndoAction();
    tPanelUndoAction(const tPanelUndoAction&) = delete;
    tPanelUndoAction& operator=(const tPanelUndoAction&) = delete;
    bool Active() const { return m_action != nullptr; }
    // Ends the step at once and takes back every write made in it (a failed store): nothing of it
    // stays or can be redone.
    void Unwind();

private:
    std::unique_ptr<tUndoAction> m_action;
};
