#pragma once
// The grid core: cells with styles, the current cell and its control, selection, sorting and the
// operations a grid of the program overrides to decide and to be told. CGXGridWnd (CGXGridWnd.h)
// carries it in a window; the front end draws it and hands it the user's mouse, keys and scrolls
// as window messages, so a grid behaves alike headless and on screen.
//
// Rows and columns count from 1; row 0 holds the column headers and column 0 the row headers.
// The user's editing of a cell runs: OnStartEditing (may refuse), typing into the cell's control,
// then on leaving the cell (or Return, or the data exchange) ValidateCell (a refusal keeps the cell
// current and its editing on), the value stored, OnEndEditing, and OnMovedCurrentCell at the new
// cell. Escape ends the editing without keeping the text.
#include "base/gridctl/CGXControl.h"
#include "base/gridctl/CGXRange.h"
#include "base/gridctl/CGXStyle.h"

#include <map>
#include <memory>
#include <vector>

class CGXGridCore;

// Selection options (CGXGridParam::EnableSelection); GX_SELDEFAULT (248) is cells, several
// ranges, Shift extension, the keyboard and dragging.
inline constexpr WORD GX_SELNONE = 0x0000;
inline constexpr WORD GX_SELROW = 0x0001;      // clicks on row headers select rows
inline constexpr WORD GX_SELCOL = 0x0002;      // clicks on column headers select columns
inline constexpr WORD GX_SELTABLE = 0x0004;    // a click on (0, 0) selects the table
inline constexpr WORD GX_SELMULTIPLE = 0x0008; // several ranges (Ctrl)
inline constexpr WORD GX_SELSHIFT = 0x0010;    // Shift extends the last range
inline constexpr WORD GX_SELKEYBOARD = 0x0020; // Shift with the arrow keys extends it
inline constexpr WORD GX_SELCELL = 0x0040;     // ranges of cells
inline constexpr WORD GX_SELDRAG = 0x0080;     // dragging extends the range
inline constexpr WORD GX_SELDEFAULT = 0x00F8;

// The width of the list button drawn at the right of the current drop-down cell, in pixels.
inline constexpr int kDropDownButtonWidth = 16;

// The grid's settings that are not styles.
class CGXGridParam {
public:
    void EnableSelection(WORD flags) { m_wSelection = flags; }
    WORD GetSelectionFlags() const { return m_wSelection; }
    void EnableUndo(bool enable) { m_bUndo = enable; }
    bool IsEnableUndo() const { return m_bUndo; }
    void EnableMoveRows(bool enable) { m_bMoveRows = enable; }
    void EnableMoveCols(bool enable) { m_bMoveCols = enable; }
    bool IsEnableMoveRows() const { return m_bMoveRows; }
    bool IsEnableMoveCols() const { return m_bMoveCols; }
    void EnableTrackRowHeight(bool enable) { m_bTrackRows = enable; }
    void EnableTrackColWidth(bool enable) { m_bTrackCols = enable; }
    bool IsEnableTrackRowHeight() const { return m_bTrackRows; }
    bool IsEnableTrackColWidth() const { return m_bTrackCols; }
    // Read-only cells refuse the program's values too while this is on (the default).
    void SetLockReadOnly(bool lock) { m_bLockReadOnly = lock; }
    bool IsLockReadOnly() const { return m_bLockReadOnly; }
    // The column whose header buttons show pushed in (GX_INVALID: none).
    void SetMarkedColumn(ROWCOL col) { m_nMarkedColumn = col; }
    ROWCOL GetMarkedColumn() const { return m_nMarkedColumn; }
    CGXStylesMap& GetStylesMap() { return m_styles; }
    const CGXStylesMap& GetStylesMap() const { return m_styles; }
    CGXRangeList& GetRangeList() { return m_selection; }
    const CGXRangeList& GetRangeList() const { return m_selection; }

private:
    WORD m_wSelection = GX_SELDEFAULT;
    bool m_bUndo = true;
    bool m_bMoveRows = true;
    bool m_bMoveCols = true;
    bool m_bTrackRows = true;
    bool m_bTrackCols = true;
    bool m_bLockReadOnly = true;
    ROWCOL m_nMarkedColumn = GX_INVALID;
    CGXStylesMap m_styles;
    CGXRangeList m_selection;
};

// One key of a row sort.
struct CGXSortInfo {
    enum SortType { numeric = 0, alphanumeric = 1 };
    enum SortOrder { ascending = 0, descending = 1 };
    ROWCOL nRC = 1;          // the column sorted by
    SortType sortType = alphanumeric;
    SortOrder sortOrder = ascending;
    bool bCase = false;      // case-sensitive comparison of texts
};
using CGXSortInfoArray = std::vector<CGXSortInfo>;

// What changed, for the window that carries the grid (CGXGridWnd passes it to its observer).
enum GXGridChange : UINT {
    gxChangeCells = 0x0008,   // values and styles (WNDCHANGE_VALUE)
    gxChangeLayout = 0x0010,  // rows, columns, widths, covered cells, scroll position (WNDCHANGE_ITEMS)
    gxChangeCurrent = 0x0040, // current cell, its editing, selection (WNDCHANGE_PAINT)
};

class CGXGridCore {
public:
    CGXGridCore();
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // ---- Set-up
    // Makes the standard controls; called once the grid's window exists.
    virtual void Initialize();
    bool IsInitialized() const { return m_bInitialized; }
    CGXGridParam* GetParam() { return &m_param; }
    const CGXGridParam* GetParam() const { return &m_param; }
    bool SetRowCount(ROWCOL rows);
    bool SetColCount(ROWCOL cols);
    ROWCOL GetRowCount() const { return m_nRows; }
    ROWCOL GetColCount() const { return m_nCols; }
    // Inserts count empty rows before row (row count + 1 appends).
    bool InsertRows(ROWCOL row, ROWCOL count);
    bool RemoveRows(ROWCOL fromRow, ROWCOL toRow);
    bool HideCols(ROWCOL fromCol, ROWCOL toCol, bool hide = true);
    bool IsColHidden(ROWCOL col) const;
    // Widths and heights in pixels; a hidden column is 0 wide.
    bool SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width);
    int GetColWidth(ROWCOL col) const;
    int GetRowHeight(ROWCOL row) const;
    void SetDefaultColWidth(int width) { m_nDefaultColWidth = width; }
    void SetDefaultRowHeight(int height) { m_nDefaultRowHeight = height; }
    // Widens (or narrows) the columns of the range to their longest text.
    void ResizeColWidthsToFit(const CGXRange& range);
    // The width of a text in the style's font, as the grid measures it (an average character width).
    int GetTextWidth(const CString& text, const CGXStyle& style) const;
    // The width of the vertical scroll bar.
    int GetVScrollBarWidth() const { return 17; }

    // ---- Styles and values
    CGXStyle& StandardStyle() { return m_standard; }
    CGXStyle& RowHeaderStyle() { return m_rowHeader; }
    CGXStyle& ColHeaderStyle() { return m_colHeader; }
    void ChangeStandardStyle(const CGXStyle& style, GXModifyType mt = gxOverride);
    void ChangeRowHeaderStyle(const CGXStyle& style, GXModifyType mt = gxOverride);
    void ChangeColHeaderStyle(const CGXStyle& style, GXModifyType mt = gxOverride);
    CGXStylesMap& GetStylesMap() { return m_param.GetStylesMap(); }
    // Cells of the range take the style's attributes; false when the range lies outside the grid or
    // a value was refused (a read-only cell while read-only cells are locked).
    bool SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt = gxOverride);
    bool SetValueRange(const CGXRange& range, LPCTSTR value);
    bool SetValueRange(const CGXRange& range, long value);
    bool SetValueRange(const CGXRange& range, double value);
    // The style the cell holds itself (without base styles).
    bool GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style) const;
    // The composed style of the cell (type 1: not for drawing).
    CGXStyle LookupStyleRowCol(ROWCOL row, ROWCOL col);
    // The composed style for drawing (type 0).
    CGXStyle LookupStyleForDrawing(ROWCOL row, ROWCOL col);
    CString GetValueRowCol(ROWCOL row, ROWCOL col);
    DWORD_PTR GetItemDataRowCol(ROWCOL row, ROWCOL col) const;
    bool IsReadOnlyRowCol(ROWCOL row, ROWCOL col);
    bool IsEnabledRowCol(ROWCOL row, ROWCOL col);
    // Tool tips: the cells' tool tip texts are shown while this is on.
    void EnableGridToolTips(bool enable = true) { m_bToolTips = enable; }
    bool IsGridToolTipsEnabled() const { return m_bToolTips; }
    CString GetToolTipTextRowCol(ROWCOL row, ROWCOL col);

    // ---- Covered cells: one cell over a range; its value and style are those of the top left cell.
    bool SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    // The covering range the cell lies in; false for a cell no range covers.
    bool GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) const;
    const std::vector<CGXRange>& GetCoveredRanges() const { return m_covered; }

    // ---- Controls
    // The grid takes the control (deleting a control registered before under the id).
    void RegisterControl(WORD id, CGXControl* control);
    CGXControl* GetRegisteredControl(WORD id);
    CGXControl* GetControl(ROWCOL row, ROWCOL col);

    // ---- Current cell
    // Moves the current cell (storing the old one first); false when that store is refused or the
    // cell cannot be current (outside the grid, disabled, hidden column).
    bool SetCurrentCell(ROWCOL row, ROWCOL col);
    bool GetCurrentCell(ROWCOL& row, ROWCOL& col) const;
    bool GetCurrentCell(ROWCOL* row, ROWCOL* col) const;
    bool HasCurrentCell() const { return m_nCurRow != GX_INVALID; }
    CGXControl* GetCurrentCellControl();
    // Whether the current cell's control is being edited.
    bool IsActiveCurrentCell();
    // Starts the editing of the current cell (OnStartEditing may refuse); false for cells that
    // cannot be edited (read-only, disabled, static).
    bool StartEditing();
    // Saves (validates and stores) or discards the editing of the current cell; false when a save
    // is refused, the cell then stays current and active.
    bool TransferCurrentCell(bool saveAndValidate = true);
    // Loads the current cell's value into its control again.
    void RefreshCurrentCell();
    // The validation switch: with it on a refused cell warns the user (the program's ValidateCell
    // shows its message; without one the grid sounds the refusal).
    void EnableValidationMessages(bool on) { m_bValidationMessages = on; }
    bool IsValidationMessagesEnabled() const { return m_bValidationMessages; }
    // Set by ValidateCell when it showed its own message; cleared before each validation.
    void SetValidationMessageShown(bool shown) { m_bValidationShown = shown; }
    bool IsValidationMessageShown() const { return m_bValidationShown; }

    // ---- Scrolling and geometry (pixels of the grid's client area)
    ROWCOL GetTopRow() const { return m_nTopRow; }
    ROWCOL GetLeftCol() const { return m_nLeftCol; }
    bool SetTopRow(ROWCOL row);
    // The largest top row: the one with which the last row is the lowest shown.
    ROWCOL LastTopRow() const;
    bool SetLeftCol(ROWCOL col);
    void ScrollCellInView(ROWCOL row, ROWCOL col);
    // Scroll requests (SB_ codes) as the scroll bars send them; position: the first scrolled row or
    // column counted from 0.
    void DoScroll(bool vertical, UINT code, int position);
    CRect CalcRectFromRowCol(ROWCOL row, ROWCOL col);
    bool HitTest(CPoint pt, ROWCOL& row, ROWCOL& col);
    // The client area: the size the front end shows the grid at when it told one, else the
    // window's client area.
    virtual CRect GetGridRect() const { return m_szView.cx > 0 ? CRect(0, 0, m_szView.cx, m_szView.cy) : CRect(0, 0, 400, 300); }
    void SetViewSize(int width, int height)
    {
        const bool changed = m_szView.cx != width || m_szView.cy != height;
        m_szView = CSize(width, height);
        if (changed) OnViewSizeChanged();
    }
    // The front end told another size to show the grid at.
    virtual void OnViewSizeChanged() {}
    bool HasViewSize() const { return m_szView.cx > 0 && m_szView.cy > 0; }
    // Rows that fit below the header row.
    ROWCOL VisibleRows() const;

    // ---- Selection
    void SelectRange(const CGXRange& range, bool select = true);
    void ClearSelection();
    bool IsSelectedRowCol(ROWCOL row, ROWCOL col) const;
    // The selected row ranges, one (first row, last row) pair per range; false without selection.
    bool GetSelectedRows(CRowColArray& firstRows, CRowColArray& lastRows) const;
    // Whether the user is extending a selection now (a drag, a Shift press or a Shift arrow key).
    bool IsSelectingCells() const { return m_bSelecting; }

    // ---- The user's mouse and keys (the window's handlers call these). True when the grid took them.
    bool DoLButtonDown(UINT flags, CPoint pt);
    bool DoLButtonUp(UINT flags, CPoint pt);
    bool DoLButtonDblClk(UINT flags, CPoint pt);
    bool DoMouseMove(UINT flags, CPoint pt);

    // ---- Sorting: all rows by the keys, rows kept whole (their item data too).
    void SortRows(const CGXRange& rows, const CGXSortInfoArray& info);

    // ---- Drawing
    // Redraw off (true) and on; answers the previous state. Turning it on redraws everything.
    bool LockUpdate(bool lock = true);
    bool IsLockUpdate() const { return m_bLockUpdate; }
    void Redraw();
    void RedrawRowCol(ROWCOL row, ROWCOL col);
    // The part of the client area asked to be drawn again since the front end last painted.
    const CRect& GetInvalidRect() const { return m_rcInvalid; }
    void ClearInvalidRect() { m_rcInvalid.SetRectEmpty(); }
    // Draws the cells of the client area through the DC (what the front end shows, for tests and
    // printing).
    void DrawGrid(CDC* pDC);
    // The discard check of the dialog's non-client activation: true while a drop-down list of the
    // current cell is open.
    bool ShouldDiscardNcActivate();

    // ---- The operations a grid overrides
    virtual void CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type);
    virtual bool ValidateCell(ROWCOL row, ROWCOL col);
    virtual bool OnStartEditing(ROWCOL row, ROWCOL col);
    virtual bool OnEndEditing(ROWCOL row, ROWCOL col);
    virtual void OnMovedCurrentCell(ROWCOL row, ROWCOL col);
    virtual bool OnHeaderClicked(ROWCOL row, ROWCOL col, UINT flags, CPoint pt);
    virtual bool OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt);
    virtual void OnCheckBoxClicked(ROWCOL row, ROWCOL col);
    // A control of the program's own reports a click on its cell (a header button).
    virtual void OnClickedButtonRowCol(ROWCOL row, ROWCOL col);
    virtual bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags);
    virtual bool CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt);
    virtual bool LimitSelection(CGXRange* range, bool dragging, bool byKey);
    virtual void OnChangedSelection(const CGXRange* range, bool dragging, bool byKey);
    virtual void SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key);
    virtual void InvalidateCell(ROWCOL row, ROWCOL col, const CRect& rect);
    // The grid's scroll position changed.
    virtual void OnScrolled(bool vertical) { (void)vertical; }

protected:
    // Tells the window what changed (nothing while redraw is off).
    virtual void GridChanged(UINT changes) { (void)changes; }
    // The grid's window, when it has one (controls make theirs inside it).
    virtual CWnd* GridWnd() { return nullptr; }
    // The refusal sound of a cell that failed its validation.
    virtual void Beep() {}
    virtual void SetGridFocus() {}
    void Changed(UINT changes);

private:
    friend class CGXControl;
    CGXStyle* CellAt(ROWCOL row, ROWCOL col);
    const CGXStyle* CellAt(ROWCOL row, ROWCOL col) const;
    void Compose(ROWCOL row, ROWCOL col, CGXStyle& style) const;
    bool CanBeCurrent(ROWCOL row, ROWCOL col);
    void MoveCurrentTo(ROWCOL row, ROWCOL col);
    void ToggleCheckBox(ROWCOL row, ROWCOL col);
    bool MoveByKey(UINT key, bool shift);
    void MakeStandardControls();
    CPoint CellOrigin(ROWCOL row, ROWCOL col) const;
    void SetSelectionRange(const CGXRange& range, bool replaceLast);
    void RemoveLastEdits();

    CGXGridParam m_param;
    ROWCOL m_nRows = 0;
    ROWCOL m_nCols = 0;
    std::vector<std::vector<CGXStyle>> m_cells; // [row][col], headers included
    std::vector<int> m_colWidths;               // -1: the default
    std::vector<bool> m_hidden;
    std::vector<int> m_rowHeights;              // -1: the default
    int m_nDefaultColWidth = 64;
    int m_nDefaultRowHeight = 19;
    CGXStyle m_standard;
    CGXStyle m_rowHeader;
    CGXStyle m_colHeader;
    std::vector<CGXRange> m_covered;
    std::map<WORD, std::unique_ptr<CGXControl>> m_controls;
    ROWCOL m_nCurRow = GX_INVALID;
    ROWCOL m_nCurCol = GX_INVALID;
    ROWCOL m_nTopRow = 1;
    ROWCOL m_nLeftCol = 1;
    bool m_bInitialized = false;
    bool m_bToolTips = false;
    bool m_bValidationMessages = true;
    bool m_bValidationShown = false;
    bool m_bLockUpdate = false;
    UINT m_nPendingChanges = 0;
    CRect m_rcInvalid;
    CSize m_szView{0, 0};
    // Mouse state.
    bool m_bSelecting = false;
    bool m_bLButtonDown = false;
    ROWCOL m_nPressRow = GX_INVALID;
    ROWCOL m_nPressCol = GX_INVALID;
    ROWCOL m_nAnchorRow = GX_INVALID; // where the last range started
    ROWCOL m_nAnchorCol = GX_INVALID;
    bool m_bPressOnCurrent = false;
    CGXControl* m_pCaptureControl = nullptr;
};

// The library's initialisation entry (version 0x0600); later calls change nothing.
void GXInit(UINT version = 0x0600, void* resources = nullptr, void* moduleState = nullptr);
bool GXIsInitialized();
