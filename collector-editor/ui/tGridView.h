#pragma once
// A document view made of the editor's cell grid with its column and row headers: it answers the
// grid's requests through overridable cell operations (kind, text, alignment, commit) and runs the
// in-place editing, with the grid's masked edit or with the in-cell drop-down list.
#include "collector-editor/controls/tCellGrid.h"
#include "collector-editor/controls/tDropDown.h"
#include "platform/mfc/DocView.h"

#include <memory>
#include <string>
#include <vector>

namespace hobrin {

class tGridView : public CView {
public:
    enum : UINT { kGridId = 120, kColumnHeaderId = 121, kRowHeaderId = 122, kListId = 125, kMoveMessage = 0x601,
                  kRefusedMessage = 0x602 };
    // Cell kinds.
    enum : int { kNone = 0, kText = 1, kButton = 2, kCheck = 3, kList = 4, kReadOnly = 5, kTextButton = 6,
                 kOwnerDrawn = 7, kLeft = 8, kCentred = 9, kRight = 10, kBitmap = 11, kBlank = 12 };

    tGridView();
    ~tGridView() override;

    // Makes the view's window (when it has none), the grid and both headers, lays them out in the
    // size and runs the set-up.
    bool CreateGrid(int width, int height);
    HWND Grid() const { return grid_; }
    HWND ColumnHeader() const { return columnHeader_; }
    HWND RowHeader() const { return rowHeader_; }
    tCellGrid* GridControl() const { return tCellGrid::FromWindow(grid_); }
    tCellComboBox& ListBox() { return list_; }
    const tCellComboBox& ListBox() const { return list_; }
    // Where the grid's own coordinates start in the view: right of the row header, below the
    // column header.
    CPoint GridOrigin() const { return CPoint(rowHeaderWidth_ - 2, columnHeaderHeight_ - 2); }
    // The row header's width (laid out again when the grid is made) and the column header's
    // height (before the grid is made).
    void SetRowHeaderWidth(int width);
    int RowHeaderWidth() const { return rowHeaderWidth_; }
    // The grid's font (its editor's and headers' too): the rows are as high as its text and the
    // cell margin. Kept for the grid when it is made later.
    void SetGridFont(const LOGFONT& font);
    CFont& GridFont() { return gridFont_; }
    void SetColumnHeaderHeight(int height) { columnHeaderHeight_ = height; }
    int ColumnHeaderHeight() const { return columnHeaderHeight_; }
    int EditColumn() const { return editColumn_; }
    int EditRow() const { return editRow_; }

    // Paints the headers, the grid and, while a cell is edited, the grid's editor over its cell,
    // and the open drop-down list over its cell, through the device context.
    void OnDraw(CDC* dc) override;

    // Overridable cell behaviour.
    virtual void AppendRows(int n);
    virtual void AppendColumns(int n);
    virtual void ToggleCheck(int, int) {}
    virtual void ToggleButton(int, int) {}
    virtual void BeginEdit(int column, int row, int key);
    virtual void OpenDropDown(int column, int row);
    virtual void SetUpGrid();
    virtual std::u16string EditMask(int, int) const { return u"aaaaaaaaaaaaaaaaaaaa"; }
    virtual std::u16string PromptText(int, int) const { return std::u16string(); }
    virtual int CellKind(int, int) const { return kNone; }
    virtual int Alignment(int, int) const { return 0; }
    virtual void FillCellBlock(int column, int row, tGridNotify& block);
    virtual void PaintDropDownCell(int column, int row, CDC& dc, const CRect& rect, bool open, tGridNotify& block);
    // False when the text is refused.
    virtual bool CommitText(int, int, const std::u16string&) { return true; }
    virtual std::u16string CellText(int, int) const { return std::u16string(); }
    // The items of a list cell and the commit of a chosen item's index.
    virtual std::vector<std::u16string> ListItems(int, int) const { return {}; }
    virtual void CommitListIndex(int, int, int) {}
    virtual std::u16string ColumnTitle(int column) const;
    virtual std::u16string RowTitle(int row) const;
    // A title the view draws itself into the rectangle (the header's coordinates); false leaves it
    // to the header, which writes the title's text.
    virtual bool DrawColumnTitle(int, CDC&, const CRect&) { return false; }
    virtual bool DrawRowTitle(int, CDC&, const CRect&) { return false; }
    virtual void ColumnResized(int, bool, int) {}
    virtual void EndEditHook(int) {}
    virtual bool MayResizeColumn(int) const { return resizeAllowed_; }
    // The selection of whole rows: whether a row is selected, selecting or deselecting one (with a
    // redraw when asked), clearing every selection.
    virtual bool IsRowSelected(int) const { return false; }
    virtual void SetRowSelected(int, bool, bool) {}
    virtual void ClearSelection(bool) {}
    // The grid's cursor moved to the cell; a click ended on the cell it started on.
    virtual void CursorMoved(int, int) {}
    virtual void CellClicked(int, int) {}
    virtual void NextCell() {}
    virtual void PreviousCell() {}
    // The editor's text was refused: ask; No reopens the editor with the text.
    virtual void RefusedValue(int column, int row, const std::u16string& text);
    // The question of a refused text: why it was refused, when the view knows, then "Drop what
    // was typed?".
    virtual std::string RefusalText() const;

    // Ends the editor or the list.
    void EndEdit();
    // Rows from one to the other (either order) selected or deselected, without a redraw.
    void SelectRows(int from, int to, bool selected);
    // A text the editor handed over was refused and waits for its question.
    static bool RefusalWaiting();

    // The grid's scroll bars, right of it and below it, in the view's coordinates.
    static constexpr int kBarWidth = 16;
    CRect ScrollBarRect(bool vertical) const;
    // A click on a scroll bar: its arrows scroll a line, its track beside the thumb a page; false
    // when the point is on neither bar.
    bool ClickScrollBar(CPoint point);
    // Dragging a bar's thumb: a press on the thumb starts it, moves follow the mouse (the columns
    // scroll as the thumb moves, the rows when it is let go) and the release ends it; false when
    // the point is not on a thumb, or no drag is under way.
    bool PressThumb(CPoint point);
    bool DragThumb(CPoint point);
    bool ReleaseThumb(CPoint point);
    bool TrackingThumb() const { return trackBar_ != 0; }
    // The mouse over the open editor: a press there, and the moves and release after it, go to the
    // editor (in its own coordinates); false when the press is elsewhere or no such press came.
    bool EditorMouse(UINT message, WPARAM flags, CPoint point);
    // The mouse over the column header goes to it (in its own coordinates); while the header is
    // on a column border or dragging one, the view holds the capture for it, so that it sees the
    // mouse wherever it goes, and repaints as the width follows. True when the header took it.
    bool HeaderMouse(UINT message, WPARAM flags, CPoint point);
    // The thumb's start and length along the bar's track, from the bar's start.
    void Thumb(bool vertical, int& start, int& length) const { thumb(vertical, start, length); }
    // The mouse over the cells goes to the grid and over the row titles to the row header, each in
    // its own coordinates; a left press holds the capture for the one it went to, so that the moves
    // and the release after it go there wherever the mouse is (a drag above or below the cells
    // scrolls them). The grid's cursor notifications follow each message at once. False when the
    // message is not for either.
    bool GridMouse(UINT message, WPARAM flags, CPoint point);
    // The grid's cursor notifications now (it sends them as it paints) without painting; with
    // notifications off, as after a cursor move by program, they do not change the selection.
    void SendCursorNotifications(bool notifications);
    // Before a press reaches the grid: the view brings the grid up to date with what it shows.
    virtual void PrepareMouse() {}
    // Whether the list of a list cell is open (a click on the cell then closes it).
    virtual bool DropDownOpen() const { return list_.IsActive(); }
    // The mouse over a list the view draws itself: true when the view took it.
    virtual bool ListMouse(UINT, CPoint) { return false; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void gridNotification(int code);
    void columnHeaderNotification(int code);
    void rowHeaderNotification(int code);
    void activate(int column, int row, int key);
    void layout(int width, int height);
    void paintScrollBar(CDC& dc, bool vertical);
    void paintList(CDC& dc);
    // The thumb's start and length along the bar's track.
    void thumb(bool vertical, int& start, int& length) const;
    // The scroll position of a thumb standing at start on the bar.
    int thumbPosition(bool vertical, int start) const;

    HWND grid_ = nullptr;
    HWND columnHeader_ = nullptr;
    HWND rowHeader_ = nullptr;
    tDropDownButton button_;
    tCellComboBox list_{this};
    int columnHeaderHeight_ = 20;
    int rowHeaderWidth_ = 40;
    int gridWidth_ = 0, gridHeight_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0;
    int rowsAtSetUp_ = 40;
    int columnsAtSetUp_ = 10;
    bool resizeAllowed_ = true;
    int editColumn_ = -1, editRow_ = -1;
    int anchorColumn_ = -1, anchorRow_ = -1;   // where a mouse press began, until its release
    int lastClickedRow_ = -1;                 // the row of the last selection click (Shift ranges)
    bool rowChangedNow_ = false;              // the cursor's row changed in this cursor move
    int widthAtDrag_ = -1;
    std::vector<std::u16string> columnTitles_;
    std::vector<std::u16string> rowTitles_;
    std::vector<std::u16string> refused_;   // texts waiting for their question
    CFont gridFont_;
    int trackBar_ = 0;   // 1 vertical, 2 horizontal thumb being dragged
    int trackOffset_ = 0, trackStart_ = 0;
    bool editorMouse_ = false;   // the left button went down in the editor
    bool headerMouse_ = false;   // the left button went down in the column header
    HWND mouseTarget_ = nullptr;  // the grid or row header a left press went to, until its release
    bool notificationsOn_ = true;  // off while the cursor moves by program: the selection stays
};

}  // namespace hobrin
