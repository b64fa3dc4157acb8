/*
 * Lays combo boxes over cells of a string grid and moves them along with the selected row.
 * SelectCell copies the boxes' choices into the row being left, scrolls the new row into view and
 * has PlaceCombos load the boxes from the new cells. Arrow and Tab keys pressed in the grid or in
 * a box end in MoveToCell, which passes over cells that cannot be selected. While suspended_ is
 * set, scrolling done by the grid itself does not start these steps again.
 */
#include "road/shell/units/PellamGrid.h"

#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"
#include "road/shell/units/SysDat.h"

#include <string_view>
#include <algorithm>

namespace {

std::string GridKeyOf(const std::string& name) { return std::string(VesqorProductKey) + "\\Grids\\" + name; }

} // namespace

TPellamGrid::TPellamGrid(TComponent* owner) : TStringGrid(owner) {}

TPellamGrid::~TPellamGrid()
{
    BeginDestroy();
    // Column widths are kept by the grid's name, so an unnamed grid saves none and two grids of
    // the same name share theirs.
    if ((Options & goColSizing) && !Name().empty()) {
        win::RegKey key;
        if (key.create(HKEY_CURRENT_USER, GridKeyOf(Name())) == ERROR_SUCCESS)
            for (int c = 0; c < ColCount(); ++c)
                key.writeDword("Col" + std::to_string(c), static_cast<DWORD>(ColWidths(c)));
    }
    for (auto& cell : cells_)
        if (cell->ComboBox) {
            // A box may outlive the grid, and its destructor and key handling go through Grid; the
            // links are cut here. The destructor of the box does the same in the other direction.
            cell->ComboBox->Grid = nullptr;
            cell->ComboBox->Cell = nullptr;
        }
}

void TPellamGrid::Loaded()
{
    TStringGrid::Loaded();
    const int step = DefaultRowHeight + GridLineWidth;
    // Trims the height to whole rows plus 3 pixels: rows of 24 with a line of 1 make a step of 25,
    // so a height of 130 becomes 25 * 5 + 3 = 128. The test also keeps a step of 0 out of the
    // division.
    if (step > 0)
        SetHeight(step * (Height() / step) + 3);
    Options &= ~goRowSizing;
    if ((Options & goColSizing) && !Name().empty()) {
        win::RegKey user, machine;
        user.open(HKEY_CURRENT_USER, GridKeyOf(Name()));
        machine.open(HKEY_LOCAL_MACHINE, GridKeyOf(Name()));
        for (int c = 0; c < ColCount(); ++c) {
            DWORD w = 0;
            const std::string value = "Col" + std::to_string(c);
            // The user's own width comes first, then the one set for the machine; with neither,
            // the column keeps the width it has.
            if ((user.isOpen() && user.readDword(value, w) == ERROR_SUCCESS) ||
                (machine.isOpen() && machine.readDword(value, w) == ERROR_SUCCESS))
                SetColWidths(c, static_cast<int>(w));
        }
    }
}

// The box must not be null, and the grid does not own it. The cell lives on the heap, so the
// pointer kept in the box stays valid when the list grows.
void TPellamGrid::AddComboCell(TPellamComboBox* combo, int column, int number)
{
    auto cell = std::make_unique<TComboBoxCell>();
    cell->ComboBox = combo;
    cell->Column = column;
    cell->Number = number;
    combo->Grid = this;
    combo->Cell = cell.get();
    combo->SetItemIndex(combo->Items.Count() > 0 ? 0 : -1);
    cells_.push_back(std::move(cell));
}

void TPellamGrid::ComboChanged(TPellamComboBox* combo)
{
    if (!combo || !combo->Cell)
        return;
    // The choice goes into the selected row. With no item chosen, the text typed into the box is
    // stored instead.
    SetCells(combo->Cell->Column, Row(), combo->ItemIndex() >= 0 ? combo->Items.Get(combo->ItemIndex()) : combo->Text());
}

void TPellamGrid::InsertRow(int row)
{
    SetRowCount(RowCount() + 1);
    // Copies from the bottom up so that no row is overwritten before it has been moved. The row at
    // the index keeps its text: inserting at 1 in A, B, C gives A, B, B, C.
    for (int r = RowCount() - 1; r > row; --r)
        for (int c = 0; c < ColCount(); ++c)
            SetCells(c, r, Cells(c, r - 1));
}

void TPellamGrid::RefreshCombos() { PlaceCombos(Col(), Row(), true); }

void TPellamGrid::PlaceCombos(int c, int r, bool rowChanged)
{
    for (auto& cell : cells_) {
        TPellamComboBox* box = cell->ComboBox;
        if (!box)
            continue;
        if (rowChanged) {
            // The cell's rectangle is relative to the grid while the box is placed relative to the
            // parent, hence the grid's own Left and Top are added.
            const TRect rc = CellRect(cell->Column, r);
            box->SetBounds(Left() + rc.Left + 2, Top() + rc.Top + 2, rc.Width(), rc.Height());
        }
        const std::string text = Cells(cell->Column, r);
        if (text.empty())
            box->SetItemIndex(-1);
        else if (box->ItemIndex() < 0 || box->Items.Get(box->ItemIndex()) != text)
            box->SetItemIndex(box->Items.IndexOf(text));
        if (cell->Column == c) {
            // Shown first, because a hidden control cannot take the focus.
            box->SetVisible(true);
            if (box->CanFocus())
                box->SetFocus();
        } else {
            box->SetVisible(false);
        }
    }
}

bool TPellamGrid::SelectCell(int c, int r)
{
    if (!TStringGrid::SelectCell(c, r))
        return false;
    // During the grid's own scrolling the cell is accepted without copying choices or moving
    // boxes.
    if (suspended_)
        return true;
    // The boxes' choices go into the row being left.
    for (auto& cell : cells_)
        if (cell->ComboBox && cell->ComboBox->ItemIndex() >= 0 && Row() < RowCount())
            SetCells(cell->Column, Row(), cell->ComboBox->Items.Get(cell->ComboBox->ItemIndex()));
    // The first selection counts as a change of row even when the row is the same, or the boxes
    // would never get their first position.
    const bool rowChanged = r != Row() || firstMove_;
    if (rowChanged && OnCombosMove)
        OnCombosMove(this, c, r);
    if (rowChanged && !cells_.empty()) {
        // The cell comes into view before the boxes are placed over it.
        suspended_ = true;
        // At least one row is assumed, even in a grid too low to show one. With 5 rows visible
        // from row 1, selecting row 8 sets the top row to 8 - 5 + 1 = 4, so that row 8 is the last
        // one visible.
        const int rows = std::max(1, VisibleRowCount());
        if (r >= FixedRows && r < TopRow())
            SetTopRow(r);
        else if (r >= FixedRows && r >= TopRow() + rows)
            SetTopRow(r - rows + 1);
        suspended_ = false;
    }
    PlaceCombos(c, r, rowChanged);
    firstMove_ = false;
    return true;
}

void TPellamGrid::HideInvisibleCombos()
{
    for (auto& cell : cells_) {
        if (!cell->ComboBox)
            continue;
        const TRect rc = CellRect(cell->Column, Row());
        if (rc.IsEmpty())
            cell->ComboBox->SetVisible(false);
        else
            cell->ComboBox->SetBounds(Left() + rc.Left + 2, Top() + rc.Top + 2, rc.Width(), rc.Height());
    }
}

void TPellamGrid::TopLeftChanged()
{
    TStringGrid::TopLeftChanged();
    if (suspended_ || cells_.empty())
        return;
    const int rows = std::max(1, VisibleRowCount());
    // Keeps the selected row from dropping below the view. Setting the top row calls this method
    // again, and suspended_ ends that inner call at once.
    if (Row() >= TopRow() + rows) {
        suspended_ = true;
        SetTopRow(Row() - rows + 1);
        suspended_ = false;
    }
    // PlaceCombos must run first: it shows the box of the selected column without regard to
    // scrolling, and HideInvisibleCombos then moves it or hides it when its cell is out of view.
    PlaceCombos(Col(), Row(), false);
    HideInvisibleCombos();
}

void TPellamGrid::SetBounds(int left, int top, int width, int height)
{
    TStringGrid::SetBounds(left, top, width, height);
    // Skipped while the form is loading or being destroyed, when the boxes and cells may not be
    // ready for use.
    if (!Loading() && !cells_.empty() && !(ComponentState() & csDestroying)) {
        PlaceCombos(Col(), Row(), false);
        HideInvisibleCombos();
    }
}

bool TPellamGrid::CellSelectable(int col, int row)
{
    // Checked before the handler is asked, so OnQuerySelectCell sees only existing cells outside
    // the fixed rows and columns. Without a handler those can all be selected.
    if (col < FixedCols || row < FixedRows || col >= ColCount() || row >= RowCount())
        return false;
    bool can = true;
    if (OnQuerySelectCell)
        OnQuerySelectCell(this, col, row, can);
    return can;
}

// Left and right run along the rows, up and down along the columns, and both wrap at the ends: in
// a grid of 3 columns and 2 rows, right from column 2, row 1 leads to column 0, row 0. False means
// that no other cell could be selected or that the focus was refused.
bool TPellamGrid::MoveToCell(TGridMove move)
{
    const int startC = Col(), startR = Row();
    int c = startC, r = startR;
    const int cols = ColCount(), rows = RowCount();
    // Bounds the walk to one step more than there are cells, so it ends even if the start cell is
    // never met again.
    for (long guard = static_cast<long>(cols) * rows + 1; guard > 0; --guard) {
        switch (move) {
        case gmRight:
            if (++c >= cols) {
                c = 0;
                if (++r >= rows)
                    r = 0;
            }
            break;
        case gmLeft:
            if (--c < 0) {
                c = cols - 1;
                if (--r < 0)
                    r = rows - 1;
            }
            break;
        case gmDown:
            if (++r >= rows) {
                r = 0;
                if (++c >= cols)
                    c = 0;
            }
            break;
        case gmUp:
            if (--r < 0) {
                r = rows - 1;
                if (--c < 0)
                    c = cols - 1;
            }
            break;
        }
        if (c == startC && r == startR)
            return false;
        if (!CellSelectable(c, r))
            continue;
        if (!FocusCell(c, r))
            return false;
        for (auto& cell : cells_)
            if (cell->Column == c && cell->ComboBox) {
                // The box over the cell takes the focus when it can; otherwise the grid does, so
                // that keys still arrive.
                if (cell->ComboBox->CanFocus())
                    cell->ComboBox->SetFocus();
                else if (CanFocus())
                    SetFocus();
            }
        return true;
    }
    return false;
}

void TPellamGrid::KeyDown(unsigned short& key, TShiftState shift)
{
    if (OnKeyDown) {
        OnKeyDown(this, key, shift);
        // A handler that sets the key to 0 has used it up, and the grid does nothing more with it.
        if (key == 0)
            return;
    }
    switch (key) {
    case VK_TAB:
        if (OnTabKeyPressed)
            OnTabKeyPressed(this, shift, key);
        if (key == 0)
            return;
        MoveToCell((shift & ssShift) ? gmLeft : gmRight);
        key = 0;
        return;
    case VK_LEFT: MoveToCell(gmLeft); key = 0; return;
    case VK_RIGHT: MoveToCell(gmRight); key = 0; return;
    case VK_UP: MoveToCell(gmUp); key = 0; return;
    case VK_DOWN: MoveToCell(gmDown); key = 0; return;
    default: break;
    }
    // The grid's own keys (Home, End, pages, F2), without the key events again.
    auto saved = OnKeyDown;
    OnKeyDown = nullptr;
    TStringGrid::KeyDown(key, shift);
    OnKeyDown = saved;
}

void TPellamGrid::WndProc(TMessage& message)
{
    // While a cell is being edited, clipboard messages belong to its editor, and the editor's
    // result is handed back to the sender.
    if ((message.Msg == WM_CUT || message.Msg == WM_COPY || message.Msg == WM_PASTE) && InplaceEditor()) {
        message.Result = InplaceEditor()->Perform(message.Msg, message.WParam, message.LParam);
        return;
    }
    TStringGrid::WndProc(message);
}

bool TPellamGrid::SetProperty(const std::string& name, const TPropValue& value)
{
    // These names are compared with regard to case; others go to the base class.
    if (std::string_view(name) == "OnCombosMove")
        OnCombosMove = EventOf<TCombosMoveEvent>(value);
    else if (std::string_view(name) == "OnQuerySelectCell")
        OnQuerySelectCell = EventOf<TQuerySelectCellEvent>(value);
    else if (std::string_view(name) == "OnTabKeyPressed")
        OnTabKeyPressed = EventOf<TTabKeyPressedEvent>(value);
    else
        return TStringGrid::SetProperty(name, value);
    return true;
}

// ---- TPellamComboBox ----

TPellamComboBox::TPellamComboBox(TComponent* owner) : TComboBox(owner) {}

TPellamComboBox::~TPellamComboBox()
{
    BeginDestroy();
    // The cell stays in the grid's list with a null box, which is why the loops over the cells
    // test for null.
    if (Grid)
        for (auto& cell : const_cast<TComboBoxCellList&>(Grid->ComboCells()))
            if (cell->ComboBox == this)
                cell->ComboBox = nullptr;
}

void TPellamComboBox::KeyDown(unsigned short& key, TShiftState shift)
{
    TComboBox::KeyDown(key, shift);
    if (key == 0 || !Grid)
        return;
    // Tab is handled before the test for an open list, so it leaves the cell even while the list
    // is down; the arrow keys then stay with the list.
    if (key == VK_TAB) {
        if (Grid->OnTabKeyPressed)
            Grid->OnTabKeyPressed(Grid, shift, key);
        if (key != 0)
            Grid->MoveToCell((shift & ssShift) ? gmLeft : gmRight);
        key = 0;
        return;
    }
    if (DroppedDown())
        return;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
        // Swallowed, so that paging and Home or End do not change the choice in the box.
        key = 0;
        break;
    case VK_LEFT: Grid->MoveToCell(gmLeft); key = 0; break;
    case VK_UP: Grid->MoveToCell(gmUp); key = 0; break;
    case VK_RIGHT: Grid->MoveToCell(gmRight); key = 0; break;
    case VK_DOWN:
        // With Shift, Alt or Ctrl, Down opens the list; alone it moves to the next cell.
        if (shift & (ssShift | ssAlt | ssCtrl))
            SetDroppedDown(true);
        else
            Grid->MoveToCell(gmDown);
        key = 0;
        break;
    default:
        break;
    }
}

void TPellamComboBox::KeyPress(char& key)
{
    TComboBox::KeyPress(key);
    if (key == '\t' || key == '\r')
        Click();
}

void TPellamComboBox::EnabledChanged()
{
    TComboBox::EnabledChanged();
    SetColor(Enabled() ? clWindow : clBtnFace);
}

void RegisterPellamGrid()
{
    // ReadVesqorForm gets here through RegisterVesqorClasses before it reads a form file that may
    // name these classes.
    RegisterVclClass<TPellamGrid>("TPellamGrid", "TStringGrid");
    RegisterVclClass<TPellamComboBox>("TPellamComboBox", "TComboBox");
}
