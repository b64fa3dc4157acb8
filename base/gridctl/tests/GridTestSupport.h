#pragma once
// The grid component's test grids and dialog, shared by its tests and the front end's grid tests.
//
// TestGrid records the overridable operations it is told of and decides as a program's grid does:
// ValidateCell refuses texts of column 1 that hold "(", OnHeaderClicked sorts by the clicked column
// (ascending, then descending, the direction kept in the header cell's item data), and SortKey can
// pad numbers so that they sort as numbers among texts. ColumnGrid keeps its selection inside one
// column with CanStartSelection and LimitSelection alone. GridTestDialog attaches two grids to the
// "GXWND" controls of dialog 3400 and fills them with every control kind, base styles, covered
// cells, borders and a hidden column.
#include "base/gridctl/CGXGridWnd.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gridctl_test {

enum : UINT { IDD_GRIDS = 3400, IDC_VALUES = 218, IDC_NAMES = 219 };
// Columns of the value grid.
enum : ROWCOL { COL_NAME = 1, COL_HEIGHT = 2, COL_USE = 3, COL_TYPE = 4, COL_ORDER = 5, COL_NOTE = 6, COL_MARK = 7, COL_HIDDEN = 8 };

class TestGrid : public CGXGridWnd {
public:
    std::vector<std::string> events;
    bool padNumbers = false;     // SortKey pads numeric texts to 8 characters
    bool validationMessage = false; // ValidateCell shows its own message when it refuses
    bool rightButtonSelects = true;

    static std::string Cell(const char* what, ROWCOL row, ROWCOL col)
    {
        return std::string(what) + "(" + std::to_string(row) + "," + std::to_string(col) + ")";
    }
    bool ValidateCell(ROWCOL row, ROWCOL col) override
    {
        events.push_back(Cell("validate", row, col));
        const CString text = GetCurrentCellControl()->GetCurrentText();
        if (col == COL_NAME && text.Find('(') >= 0) {
            if (validationMessage && IsValidationMessagesEnabled()) {
                PrompterMessageBox("Names cannot hold brackets.", "", MB_ICONERROR);
                SetValidationMessageShown(true);
            }
            return false;
        }
        return true;
    }
    bool OnStartEditing(ROWCOL row, ROWCOL col) override
    {
        events.push_back(Cell("start", row, col));
        return true;
    }
    bool OnEndEditing(ROWCOL row, ROWCOL col) override
    {
        events.push_back(Cell(GetCurrentCellControl()->GetModify() ? "end-changed" : "end", row, col));
        return CGXGridWnd::OnEndEditing(row, col);
    }
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override { events.push_back(Cell("moved", row, col)); }
    void OnCheckBoxClicked(ROWCOL row, ROWCOL col) override
    {
        events.push_back(Cell("checkbox", row, col) + "=" + GetCurrentCellControl()->GetCurrentText().GetString());
    }
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override { events.push_back(Cell("button", row, col)); }
    bool OnHeaderClicked(ROWCOL row, ROWCOL col, UINT, CPoint) override
    {
        events.push_back(Cell("header", row, col));
        if (row != 0 || col == 0) return false;
        const DWORD_PTR old = GetItemDataRowCol(0, col);
        SetStyleRange(CGXRange(0, col), CGXStyle().SetItemData(old ? 0 : 1));
        CGXSortInfo info;
        info.nRC = col;
        info.sortType = col == COL_HEIGHT ? CGXSortInfo::numeric : CGXSortInfo::alphanumeric;
        info.sortOrder = old ? CGXSortInfo::ascending : CGXSortInfo::descending;
        SortRows(CGXRange().SetRows(1, GetRowCount()), {info});
        return true;
    }
    void SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key) override
    {
        CGXGridWnd::SortKey(row, col, info, style, key);
        if (padNumbers && std::atoi(key.GetString()) != 0)
            while (key.GetLength() < 8) key = "0" + key;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 1) {
            ROWCOL row = 0;
            ROWCOL col = 0;
            GetCurrentCell(row, col);
            events.push_back(Cell("pick", row, col) + "=" + GetCurrentCellControl()->GetCurrentText().GetString());
        }
        return CGXGridWnd::OnCommand(wParam, lParam);
    }
    // The right button selects as the left one: the press is handed over with the flags changed.
    void OnRButtonDown(UINT flags, CPoint pt)
    {
        if (rightButtonSelects) DoLButtonDown((flags & ~MK_RBUTTON) | MK_LBUTTON, pt);
    }
    void OnRButtonUp(UINT flags, CPoint pt)
    {
        if (rightButtonSelects) DoLButtonUp((flags & ~MK_RBUTTON) | MK_LBUTTON, pt);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Selections stay inside one column: a plain click makes its column the anchor column; Ctrl and
// Shift may only add cells of the anchor column; every range is narrowed to it.
class ColumnGrid : public TestGrid {
public:
    ROWCOL anchorColumn = 1;
    bool CanStartSelection(ROWCOL, ROWCOL col, UINT flags, CPoint) override
    {
        if (!(flags & (MK_CONTROL | MK_SHIFT))) {
            anchorColumn = col;
            return true;
        }
        return col == anchorColumn;
    }
    bool LimitSelection(CGXRange* range, bool, bool) override
    {
        if (range) range->left = range->right = anchorColumn;
        return true;
    }
};

// A header button drawn through the DC: pushed in while pressed, a click when released inside.
class HeaderButton : public CGXStatic {
public:
    explicit HeaderButton(CGXGridCore* grid) : CGXStatic(grid) {}
    bool pressed = false;
    bool captured = false;
    bool LButtonDown(const CRect&, UINT, CPoint) override
    {
        pressed = captured = true;
        return true;
    }
    bool MouseMove(const CRect& rect, UINT, CPoint pt) override
    {
        if (captured) pressed = rect.PtInRect(pt);
        return true;
    }
    bool LButtonUp(const CRect& rect, UINT, CPoint pt) override
    {
        if (captured && pressed && rect.PtInRect(pt)) Grid()->OnClickedButtonRowCol(m_nRow == GX_INVALID ? 0 : m_nRow, m_nCol);
        pressed = captured = false;
        return true;
    }
    void Draw(CDC* pDC, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard) override
    {
        m_nRow = row;
        m_nCol = col;
        DrawBackground(pDC, rect, style);
        const bool down = pressed || Grid()->GetParam()->GetMarkedColumn() == col;
        pDC->Draw3dRect(&rect, GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                        GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        CRect text = rect;
        if (down) text.OffsetRect(1, 1);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GXResolveColor(style.GetTextColor()));
        pDC->DrawText(style.GetValue().GetString(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        (void)standard;
    }
};

inline const char* kTypeChoices = "A - Main scheme\nB - Supplementary\r\nC - Traverse\n";
inline const char* kOrderChoices = "First\nSecond\nThird";

// The dialog with the two grids: the name grid (one read-only column) and the value grid.
class GridTestDialog : public CDialog {
public:
    GridTestDialog() : CDialog(IDD_GRIDS) {}
    TestGrid values;
    TestGrid names;
    WORD typeStyle = 0;
    WORD orderStyle = 0;
    ROWCOL rows = 6;

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_GridControl(pDX, IDC_NAMES, names);
        DDX_GridControl(pDX, IDC_VALUES, values);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        names.SetColCount(1);
        names.SetRowCount(rows);
        names.SetColWidth(0, 0, 0);
        names.SetColWidth(1, 1, 110);
        names.SetValueRange(CGXRange(0, 1), "Station");
        // Values first: read-only cells refuse the program's values too.
        const char* stationNames[] = {"PINE", "oak", "Birch", "10", "2", "Alder"};
        for (ROWCOL r = 1; r <= rows; ++r) names.SetValueRange(CGXRange(r, 1), stationNames[(r - 1) % 6]);
        names.SetStyleRange(CGXRange(1, 1, rows, 1), CGXStyle().SetReadOnly(true).SetControl(GX_IDS_CTRL_STATIC));

        // The size the grids are shown at (a front end tells its own).
        names.SetViewSize(150, 300);
        values.SetViewSize(640, 300);
        values.SetColCount(COL_HIDDEN);
        values.SetRowCount(rows);
        values.GetParam()->EnableSelection(GX_SELDEFAULT);
        values.EnableGridToolTips(true);
        values.RegisterControl(52792, new HeaderButton(&values));
        values.SetStyleRange(CGXRange(0, 1, 0, COL_HIDDEN), CGXStyle().SetControl(52792));
        const char* headers[] = {"", "Name", "Height", "Use", "Type", "Order", "Note", "Mark", "Hidden"};
        for (ROWCOL c = 1; c <= COL_HIDDEN; ++c) values.SetValueRange(CGXRange(0, c), headers[c]);
        typeStyle = values.GetStylesMap().RegisterStyle(
            "Type Style", CGXStyle().SetControl(GX_IDS_CTRL_MFCDROPDOWNLIST).SetChoiceList(kTypeChoices));
        orderStyle = values.GetStylesMap().RegisterStyle(
            "Order Style", CGXStyle().SetControl(GX_IDS_CTRL_DROPDOWNLIST).SetChoiceList(kOrderChoices));
        values.SetStyleRange(CGXRange(1, COL_NAME, rows, COL_NAME), CGXStyle().SetMaxLength(8));
        values.SetStyleRange(CGXRange(1, COL_HEIGHT, rows, COL_HEIGHT),
                             CGXStyle().SetHorizontalAlignment(DT_RIGHT).SetValueType(GX_VT_NUMERIC));
        values.SetStyleRange(CGXRange(1, COL_USE, rows, COL_USE),
                             CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX).SetHorizontalAlignment(DT_CENTER).SetValue("0"));
        values.SetStyleRange(CGXRange(1, COL_TYPE, rows, COL_TYPE), CGXStyle().SetBaseStyle(typeStyle).SetValue("A - Main scheme"));
        values.SetStyleRange(CGXRange(1, COL_ORDER, rows, COL_ORDER), CGXStyle().SetBaseStyle(orderStyle));
        values.SetStyleRange(CGXRange(1, COL_NOTE, rows, COL_NOTE), CGXStyle().SetControl(GX_IDS_CTRL_SCROLLEDIT));
        values.SetStyleRange(CGXRange(1, COL_MARK, rows, COL_MARK), CGXStyle().SetValue("#BMP(3060)").SetControl(GX_IDS_CTRL_STATIC));
        const char* stationHeights[] = {"1.50", "10.2", "2.125", "0.9", "12", "3"};
        for (ROWCOL r = 1; r <= rows; ++r) {
            values.SetValueRange(CGXRange(r, COL_NAME), stationNames[(r - 1) % 6]);
            values.SetValueRange(CGXRange(r, COL_HEIGHT), stationHeights[(r - 1) % 6]);
            values.SetStyleRange(CGXRange(r, 0), CGXStyle().SetItemData(100 + r));
        }
        values.SetStyleRange(CGXRange(1, COL_NAME), CGXStyle().SetToolTipText("The first station"));
        // A locked row: button face colours that follow the scheme, read-only.
        values.SetStyleRange(CGXRange(rows, 1, rows, COL_NOTE),
                             CGXStyle().SetInterior(GXSYSCOLOR(COLOR_BTNFACE)).SetTextColor(GXSYSCOLOR(COLOR_BTNTEXT)).SetReadOnly(true));
        values.SetStyleRange(CGXRange(2, COL_HEIGHT), CGXStyle().SetBorders(CGXPen{PS_SOLID, 2, RGB(200, 0, 0)}));
        values.HideCols(COL_HIDDEN, COL_HIDDEN);
        values.SetColWidth(COL_NOTE, COL_NOTE, 120);
        values.SetColWidth(COL_TYPE, COL_TYPE, 130);
        // The notes of rows 3 and 4 are one cell.
        values.SetCoveredCellsRowCol(3, COL_NOTE, 4, COL_NOTE);
        return TRUE;
    }
};

// Include this header in one source file of a program: the message map is defined here.
BEGIN_MESSAGE_MAP(TestGrid, CGXGridWnd)
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

// Loads the dialog's template once.
inline bool LoadGridDialogs(const std::string& path)
{
    static bool loaded = false;
    if (loaded && CUiResources::FindDialog(IDD_GRIDS)) return true;
    std::string error;
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    loaded = CUiResources::AddText(all.str(), path, &error) != nullptr;
    return loaded;
}

// The point at the middle of a cell, in the grid's client area.
inline LPARAM CellPoint(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    const CRect r = grid.CalcRectFromRowCol(row, col);
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void Click(CWnd& grid, LPARAM at, UINT flags = 0)
{
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, at);
    grid.SendMessage(WM_LBUTTONUP, flags, at);
}

} // namespace gridctl_test
