/*
 * Holds the state and cell arithmetic of the grids. Moves of the current cell go from KeyDown,
 * SetCol or SetRow to FocusCell, which checks the range and asks SelectCell, then to MoveCurrent,
 * which scrolls and refreshes the editor. Typing goes the other way: the in-place editor calls
 * SetEditText, which TStringGrid stores in cells_. Fixed columns and rows stay in place, while
 * leftCol_ and topRow_ name the first of the scrolling ones. cells_ has to match the column and
 * row counts, so TStringGrid overrides both count setters and DeleteRow.
 */
#include "platform/vcl/Grids.h"

#include "platform/win/WinUser.h"

#include <string_view>
#include <algorithm>

TInplaceEdit::TInplaceEdit(TCustomGrid& grid) : TCustomEdit(nullptr), grid_(grid) {}

void TInplaceEdit::UserSetText(const std::string& text)
{
    // The edit takes the text first; Text() is then read back, so the grid receives what the edit
    // holds rather than the raw argument.
    TCustomEdit::UserSetText(text);
    grid_.SetEditText(grid_.Col(), grid_.Row(), Text());
}

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    TabStop = true;
}

TCustomGrid::~TCustomGrid()
{
    BeginDestroy();
    // The editor is made with a null owner, so the grid has to delete it. Clearing the pointer
    // keeps EditorMode() false for the rest of the destruction.
    delete editor_;
    editor_ = nullptr;
}

void TCustomGrid::SetColCount(int n)
{
    n = std::max(1, n);
    colCount_ = n;
    // -1 marks a column without a width of its own. Widths of the columns that remain are kept.
    colWidths_.resize(static_cast<size_t>(n), -1);
    if (col_ >= n)
        col_ = n - 1;
    // A scroll position past the end falls back to the last column, but not into the fixed ones:
    // with leftCol_ 4, one fixed column and n = 3 it becomes 2.
    if (leftCol_ >= n)
        leftCol_ = std::max(FixedCols, n - 1);
    Changed(chItems);
}

void TCustomGrid::SetRowCount(int n)
{
    n = std::max(1, n);
    rowCount_ = n;
    rowHeights_.resize(static_cast<size_t>(n), -1);
    if (row_ >= n)
        row_ = n - 1;
    if (topRow_ >= n)
        topRow_ = std::max(FixedRows, n - 1);
    Changed(chItems);
}

int TCustomGrid::ColWidths(int c) const
{
    if (c < 0 || c >= colCount_)
        return 0;
    const size_t i = static_cast<size_t>(c);
    // A stored 0 is a real width; only -1 or a missing entry means the default. The size test
    // matters because the vector stays empty until a setter first sizes it. Columns without their
    // own width follow later changes of DefaultColWidth.
    return i < colWidths_.size() && colWidths_[i] >= 0 ? colWidths_[i] : DefaultColWidth;
}

void TCustomGrid::SetColWidths(int c, int w)
{
    if (c < 0 || c >= colCount_)
        throw EInvalidOperation("Grid index out of range");
    colWidths_.resize(static_cast<size_t>(colCount_), -1);
    // A negative width is stored as 0, so it can't be mistaken for the -1 marker.
    colWidths_[static_cast<size_t>(c)] = std::max(0, w);
    Changed(chBounds);
}

int TCustomGrid::RowHeights(int r) const
{
    if (r < 0 || r >= rowCount_)
        return 0;
    const size_t i = static_cast<size_t>(r);
    return i < rowHeights_.size() && rowHeights_[i] >= 0 ? rowHeights_[i] : DefaultRowHeight;
}

void TCustomGrid::SetRowHeights(int r, int h)
{
    if (r < 0 || r >= rowCount_)
        throw EInvalidOperation("Grid index out of range");
    rowHeights_.resize(static_cast<size_t>(rowCount_), -1);
    rowHeights_[static_cast<size_t>(r)] = std::max(0, h);
    Changed(chBounds);
}

// Counts the scrolling rows that fit whole below the fixed ones; a row cut off at the bottom
// doesn't count. With a client height of 120 and the default sizes each row takes 25: the fixed
// row leaves 95, three rows leave 20, the fourth would need 5 more, so the answer is 3.
int TCustomGrid::VisibleRowCount() const
{
    int h = ClientHeight();
    for (int r = 0; r < FixedRows && r < rowCount_; ++r)
        h -= RowHeights(r) + GridLineWidth;
    int n = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        h -= RowHeights(r) + GridLineWidth;
        if (h < 0)
            break;
        ++n;
    }
    return n;
}

int TCustomGrid::VisibleColCount() const
{
    int w = ClientWidth();
    for (int c = 0; c < FixedCols && c < colCount_; ++c)
        w -= ColWidths(c) + GridLineWidth;
    int n = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        w -= ColWidths(c) + GridLineWidth;
        if (w < 0)
            break;
        ++n;
    }
    return n;
}

TRect TCustomGrid::CellRect(int c, int r) const
{
    if (c < 0 || r < 0 || c >= colCount_ || r >= rowCount_)
        return TRect{};
    // A column is shown when it is fixed or lies within the whole columns counted from leftCol_,
    // so a cell that is only partly in view also gets the empty rectangle.
    const bool colShown = c < FixedCols || (c >= leftCol_ && c < leftCol_ + VisibleColCount());
    const bool rowShown = r < FixedRows || (r >= topRow_ && r < topRow_ + VisibleRowCount());
    if (!colShown || !rowShown)
        return TRect{};
    int x = 0;
    for (int i = 0; i < c; ++i) {
        // Columns scrolled out between the fixed ones and leftCol_ take no space. With default
        // widths, one fixed column and leftCol_ 3, column 4 starts at 130: columns 0 and 3 at 65
        // each, 1 and 2 skipped.
        if (i >= FixedCols && i < leftCol_)
            continue;
        x += ColWidths(i) + GridLineWidth;
    }
    int y = 0;
    for (int i = 0; i < r; ++i) {
        if (i >= FixedRows && i < topRow_)
            continue;
        y += RowHeights(i) + GridLineWidth;
    }
    return Rect(x, y, x + ColWidths(c), y + RowHeights(r));
}

bool TCustomGrid::SelectCell(int c, int r)
{
    // Without a handler the cell may be selected; a handler refuses by setting the flag to false.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, c, r, can);
    return can;
}

void TCustomGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int r)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: with one row and one fixed row both bounds are 1.
    r = std::clamp(r, FixedRows, std::max(FixedRows, rowCount_ - 1));
    if (r == topRow_)
        return;
    topRow_ = r;
    Changed(chBounds);
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int c)
{
    c = std::clamp(c, FixedCols, std::max(FixedCols, colCount_ - 1));
    if (c == leftCol_)
        return;
    leftCol_ = c;
    Changed(chBounds);
    TopLeftChanged();
}

void TCustomGrid::MoveCurrent(int c, int r)
{
    // The position is set before anything else, because the editor refresh below and handlers of
    // OnTopLeftChanged read it.
    col_ = c;
    row_ = r;
    // Scrolled so that the cell is in view.
    const int rows = std::max(1, VisibleRowCount());
    // Fixed rows need no scrolling. Above the view, r becomes the top row; below it, r becomes the
    // last visible one: with top row 1 and three rows visible, moving to row 4 gives top row 2.
    // Counting at least one visible row makes r itself the top row when none fits whole.
    if (r >= FixedRows) {
        if (r < topRow_)
            SetTopRow(r);
        else if (r >= topRow_ + rows)
            SetTopRow(r - rows + 1);
    }
    const int cols = std::max(1, VisibleColCount());
    if (c >= FixedCols) {
        if (c < leftCol_)
            SetLeftCol(c);
        else if (c >= leftCol_ + cols)
            SetLeftCol(c - cols + 1);
    }
    // This follows the scrolling, since CellRect depends on the new top row and left column.
    if (EditorMode()) {
        editor_->SetText(GetEditText(col_, row_));
        const TRect rc = CellRect(col_, row_);
        editor_->SetBounds(rc.Left, rc.Top, rc.Width(), rc.Height());
    }
    Changed(chSelection);
}

bool TCustomGrid::FocusCell(int c, int r)
{
    // The range is tested before SelectCell, so OnSelectCell is not asked about fixed or
    // nonexistent cells. Choosing the cell that is already current asks again and answers true.
    if (c < FixedCols || r < FixedRows || c >= colCount_ || r >= rowCount_)
        return false;
    if (!SelectCell(c, r))
        return false;
    MoveCurrent(c, r);
    return true;
}

void TCustomGrid::SetEditorMode(bool on)
{
    // Without goEditing the editor can't be opened, but closing it still works.
    if (on && !(Options & goEditing))
        return;
    if (on) {
        // The editor is created on first use and only hidden afterwards, so InplaceEditor() stays
        // null until then.
        if (!editor_)
            editor_ = new TInplaceEdit(*this);
        editor_->SetText(GetEditText(col_, row_));
        const TRect rc = CellRect(col_, row_);
        editor_->SetBounds(rc.Left, rc.Top, rc.Width(), rc.Height());
        editor_->SetVisible(true);
    } else if (editor_) {
        editor_->SetVisible(false);
    }
    Changed(chState);
}

// The plain grid stores no texts; these two are the hooks through which a derived grid supplies
// and receives the editor's text.
std::string TCustomGrid::GetEditText(int, int) const { return std::string(); }
void TCustomGrid::SetEditText(int, int, const std::string&) {}

void TCustomGrid::DeleteRow(int r)
{
    if (r < 0 || r >= rowCount_)
        return;
    // The height goes with its row, so the rows below keep their own heights as they move up.
    if (static_cast<size_t>(r) < rowHeights_.size())
        rowHeights_.erase(rowHeights_.begin() + r);
    // The virtual setter also corrects the current and top rows. It keeps at least one row, so
    // deleting the only row leaves one with the default height.
    SetRowCount(rowCount_ - 1);
}

void TCustomGrid::KeyDown(unsigned short& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    // Read after the inherited handling, so the move starts from wherever that left the current
    // cell.
    int c = col_, r = row_;
    switch (key) {
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_HOME: c = FixedCols; break;
    case VK_END: c = colCount_ - 1; break;
    // A page is the number of whole visible rows, at least one, and stops at the first scrolling
    // row: from row 2 with three visible, max(1, -1) gives row 1.
    case VK_PRIOR: r = std::max(FixedRows, r - std::max(1, VisibleRowCount())); break;
    case VK_NEXT: r = std::min(rowCount_ - 1, r + std::max(1, VisibleRowCount())); break;
    case VK_TAB:
        if (!(Options & goTabs))
            return;
        c += (shift & ssShift) ? -1 : 1;
        break;
    case 0x71: // F2
        SetEditorMode(true);
        key = 0;
        return;
    default:
        return;
    }
    // A zeroed key means it was used. When FocusCell refuses, as at an edge, the key is left for
    // the caller; Tab therefore doesn't wrap to another row.
    if (FocusCell(c, r))
        key = 0;
}

bool TCustomGrid::SetProperty(const std::string& name, const TPropValue& value)
{
    auto i = [&] { return static_cast<int>(value.AsInteger()); };
    if (std::string_view(name) == "ColCount")
        SetColCount(i());
    else if (std::string_view(name) == "RowCount")
        SetRowCount(i());
    else if (std::string_view(name) == "FixedCols")
        FixedCols = i();
    else if (std::string_view(name) == "FixedRows")
        FixedRows = i();
    else if (std::string_view(name) == "DefaultColWidth")
        DefaultColWidth = i();
    else if (std::string_view(name) == "DefaultRowHeight")
        DefaultRowHeight = i();
    else if (std::string_view(name) == "GridLineWidth")
        GridLineWidth = i();
    else if (std::string_view(name) == "Options") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        // The order has to follow TGridOption, as the position is the bit number: goEditing at
        // index 10 gives 1 << 10 = 1024.
        static const char* const names[] = {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                                            "goRangeSelect", "goDrawFocusSelected", "goRowSizing", "goColSizing",
                                            "goRowMoving", "goColMoving", "goEditing", "goTabs", "goRowSelect",
                                            "goAlwaysShowEditor", "goThumbTracking"};
        Options = 0;
        for (const std::string& item : value.items) {
            bool found = false;
            for (unsigned b = 0; b < 15; ++b)
                if (item == names[b]) {
                    Options |= 1u << b;
                    found = true;
                }
            if (!found)
                throw EReadError("Invalid property value: unknown grid option " + item);
        }
    } else if (std::string_view(name) == "ColWidths") {
        if (value.kind != TPropValue::List)
            throw EReadError("Invalid property value: a list expected");
        // Entries past the current column count are skipped, so ColCount has to be set before this
        // list.
        for (size_t c = 0; c < value.items.size() && static_cast<int>(c) < colCount_; ++c)
            SetColWidths(static_cast<int>(c), static_cast<int>(StrToInt(value.items[c])));
    } else if (std::string_view(name) == "OnSelectCell")
        OnSelectCell = EventOf<TSelectCellEvent>(value);
    else if (std::string_view(name) == "OnDrawCell")
        OnDrawCell = EventOf<TDrawCellEvent>(value);
    else if (std::string_view(name) == "OnTopLeftChanged")
        OnTopLeftChanged = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "ScrollBars" || std::string_view(name) == "DefaultDrawing" || std::string_view(name) == "BorderStyle")
        ;
    else
        return TCustomControl::SetProperty(name, value);
    return true;
}

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner)
{
    // The inherited counts are already in place, but cells_ is still empty; setting the counts to
    // themselves allocates the texts.
    SetColCount(ColCount());
    SetRowCount(RowCount());
}

void TStringGrid::SetColCount(int n)
{
    TDrawGrid::SetColCount(n);
    for (auto& row : cells_)
        row.resize(static_cast<size_t>(ColCount()));
}

void TStringGrid::SetRowCount(int n)
{
    TDrawGrid::SetRowCount(n);
    // Kept rows retain their texts, and new rows start with one empty text per column.
    cells_.resize(static_cast<size_t>(RowCount()), std::vector<std::string>(static_cast<size_t>(ColCount())));
}

std::string TStringGrid::Cells(int c, int r) const
{
    // The tests use the stored sizes, not the counts, and the row is checked before it is indexed.
    if (c < 0 || r < 0 || r >= static_cast<int>(cells_.size()) || c >= static_cast<int>(cells_[static_cast<size_t>(r)].size()))
        return std::string();
    return cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void TStringGrid::SetCells(int c, int r, const std::string& text)
{
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        throw EInvalidOperation("Grid index out of range");
    cells_[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
    Changed(chText);
}

std::string TStringGrid::GetEditText(int c, int r) const { return Cells(c, r); }

void TStringGrid::SetEditText(int c, int r, const std::string& text)
{
    // An edit outside the grid is dropped here, where SetCells would throw.
    if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount())
        SetCells(c, r, text);
}

void TStringGrid::DeleteRow(int r)
{
    if (r < 0 || r >= RowCount())
        return;
    // The row has to go before the count shrinks: the inherited DeleteRow reaches this class's
    // SetRowCount, whose resize would otherwise cut off the last row's texts instead of row r's.
    cells_.erase(cells_.begin() + r);
    // The row count shrinks by one; the removed row's texts are gone, the others moved up.
    TDrawGrid::DeleteRow(r);
    cells_.resize(static_cast<size_t>(RowCount()), std::vector<std::string>(static_cast<size_t>(ColCount())));
}
