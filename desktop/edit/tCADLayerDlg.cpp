#include "desktop/edit/tCADLayerDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tByLayerSelector.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "base/gridctl/CGXControl.h"
#include "desktop/edit/tEditTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/StringHelpers.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tUndoManager.h"
#include "platform/gdi/SysColor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cad_layer_dialog {

constexpr int kGrid = 1572, kNew = 1025, kDelete = 1028, kCurrent = 1029, kCurrentName = 1912;
constexpr WORD kDropDown = 52529;
constexpr unsigned kHeaders[] = {50181, 303, 304, 305, 50226, 50227};
constexpr unsigned kEmptyName = 59706, kHasRecords = 496, kNumbered = 50228, kNewName = 50229, kUndo = 50230;
constexpr UINT kLayersChanged = 32855;
constexpr auto kLayerField = static_cast<tSurveyFieldTypes>(19);

tEntityStyleLib* Library(int column)
{
    switch (column) {
    case tLayerGrid::kPointStyle: return tDesktop::ThePointStyleLib();
    case tLayerGrid::kLineStyle: return tDesktop::TheLineStyleLib();
    case tLayerGrid::kTextStyle: return tDesktop::TheTextStyleLib();
    default: return nullptr;
    }
}

std::string StyleName(int column, long id)
{
    tEntityStyleLib* library = Library(column);
    return library ? library->Name(static_cast<std::int32_t>(id)) : std::string();
}

long StyleHandle(int column, const std::string& name)
{
    tEntityStyleLib* library = Library(column);
    return library ? library->Handle(name) : -1;
}

void Publish16()
{
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = 16;
        client->PublishSystemEvent(&event);
    }
}

void LayersChanged()
{
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, kLayersChanged, 0);
}

// Whether records lie on the layer.
bool Used(long handle)
{
    tSelectionSet set;
    return SelectRecordsByFieldValues(19, {handle}, set) > 0;
}

// A stored name "=n" stands for the text of string n (or itself when that string is empty).
std::string Resolved(const char* stored)
{
    if (stored[0] != '=')
        return stored;
    const std::string text = edit_texts::Text(static_cast<unsigned>(std::atoi(stored + 1))).GetString();
    return text.empty() ? std::string(stored) : text;
}

}  // namespace cad_layer_dialog

// ---- the grid

std::vector<ROWCOL> tLayerGrid::SelectedRows() const
{
    std::vector<ROWCOL> rows;
    const CGXRangeList& list = GetParam()->GetRangeList();
    for (int i = 0; i < list.GetCount(); ++i) {
        CGXRange r = list.GetAt(i);
        r.ExpandRange(GetRowCount(), GetColCount());
        for (ROWCOL row = std::max<ROWCOL>(r.top, 1); r.IsValid() && row <= r.bottom; ++row)
            if (std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void tLayerGrid::SelectRowsInColumn(const std::vector<ROWCOL>& rows, ROWCOL col)
{
    SelectionBusy = true;
    ClearSelection();
    for (ROWCOL row : rows)
        SelectRange(CGXRange(row, col));
    SelectionColumn = col;
    SelectionBusy = false;
}

void tLayerGrid::SelectRow(ROWCOL row)
{
    SelectionBusy = true;
    ClearSelection();
    if (row >= 1 && row <= GetRowCount())
        SelectRange(CGXRange(row, 1, row, GetColCount()));
    SelectionBusy = false;
}

void tLayerGrid::CopyToSelectedRows(ROWCOL row, ROWCOL col)
{
    const std::vector<ROWCOL> rows = SelectedRows();
    if (rows.size() < 2 || std::find(rows.begin(), rows.end(), row) == rows.end())
        return;
    const CString value = GetValueRowCol(row, col);
    for (ROWCOL r : rows)
        if (r != row)
            SetValueRange(CGXRange(r, col), value);
}

bool tLayerGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    if (col == kName && Dialog) {
        std::string name = GetValueRowCol(row, col).GetString();
        if (name.empty())
            name = edit_texts::Text(cad_layer_dialog::kEmptyName).GetString();
        name = Dialog->MakeUniqueLayerName(name, row);
        if (name != GetValueRowCol(row, col).GetString())
            SetValueRange(CGXRange(row, col), name.c_str());
    } else if (col >= kPointStyle && col <= kTextStyle) {
        CopyToSelectedRows(row, col);
    }
    return CGXGridWnd::OnEndEditing(row, col);
}

void tLayerGrid::OnCheckBoxClicked(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnCheckBoxClicked(row, col);
    if (col == kNotSelectable || col == kVisible)
        CopyToSelectedRows(row, col);
}

void tLayerGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (!((shift || IsSelectingCells()) && col == SelectionColumn)) {
        SelectionColumn = col;
        if (!shift && !ctrl)
            SelectRow(row);
    }
    if (Dialog)
        Dialog->UpdateLayerButtons();
}

bool tLayerGrid::LimitSelection(CGXRange* range, bool dragging, bool byKey)
{
    if (SelectionBusy || !range || SelectionColumn < kName)
        return CGXGridWnd::LimitSelection(range, dragging, byKey);
    // A range the user makes keeps to the selection's column; a whole column becomes its rows.
    range->left = range->right = SelectionColumn;
    if (range->top == 0 || range->wholeCols) {
        range->top = 1;
        range->bottom = GetRowCount();
        range->wholeCols = false;
    }
    return true;
}

void tLayerGrid::NormaliseSelection()
{
    const std::vector<ROWCOL> rows = SelectedRows();
    if (rows.size() == 1)
        SelectRow(rows[0]);
    else if (rows.size() > 1 && SelectionColumn >= kName)
        SelectRowsInColumn(rows, SelectionColumn);
    if (Dialog)
        Dialog->UpdateLayerButtons();
}

void tLayerGrid::OnChangedSelection(const CGXRange* range, bool dragging, bool byKey)
{
    CGXGridWnd::OnChangedSelection(range, dragging, byKey);
    if (SelectionBusy || dragging)
        return;
    NormaliseSelection();
}

bool tLayerGrid::CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt)
{
    if (!CGXGridWnd::CanStartSelection(row, col, flags, pt))
        return false;
    // Selected rows follow the column the new selection starts in.
    const std::vector<ROWCOL> rows = SelectedRows();
    if (!rows.empty() && !GetParam()->GetRangeList().IsEmpty())
        SelectRowsInColumn(rows, col);
    if (flags & (MK_SHIFT | MK_CONTROL))
        return col == SelectionColumn;
    SelectionColumn = col;
    return true;
}

bool tLayerGrid::ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags)
{
    if (message == WM_KEYDOWN && GetKeyState(VK_SHIFT) < 0) {
        if (key == VK_LEFT || key == VK_RIGHT)
            return true;
        ROWCOL row = 0, col = 0;
        if ((key == VK_UP || key == VK_DOWN) && GetCurrentCell(row, col)) {
            const std::vector<ROWCOL> rows = SelectedRows();
            if (!GetParam()->GetRangeList().IsEmpty() && !rows.empty())
                SelectRowsInColumn(rows, col);
        }
    }
    const bool handled = CGXGridWnd::ProcessKeys(sender, message, key, repeat, flags);
    if (message == WM_KEYDOWN && key == VK_ESCAPE)
        NormaliseSelection();
    return handled;
}

void tLayerGrid::CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type)
{
    CGXGridWnd::CellStyle(row, col, style, mt, type);
    if (type != 0 || row == 0 || col == 0 || !IsSelectedRowCol(row, col))
        return;
    ROWCOL currentRow = 0, currentCol = 0;
    if (GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        return;
    style.SetInterior(GXSYSCOLOR(COLOR_HIGHLIGHT));
    style.SetTextColor(GXSYSCOLOR(COLOR_HIGHLIGHTTEXT));
}

BEGIN_MESSAGE_MAP(tLayerGrid, CGXGridWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
END_MESSAGE_MAP()

void tLayerGrid::OnLButtonDown(UINT flags, CPoint pt)
{
    ROWCOL row = 0, col = 0, currentRow = 0, currentCol = 0;
    const bool hit = HitTest(pt, row, col);
    const bool onCurrent = hit && GetCurrentCell(currentRow, currentCol) && row == currentRow && col == currentCol;
    CtrlClickPending = false;
    if (onCurrent && !(flags & (MK_SHIFT | MK_CONTROL))) {
        SetFocus();
        CtrlClickPending = true;
        CGXGridWnd::OnLButtonDown(flags | MK_CONTROL, pt);
        return;
    }
    // The cell being edited keeps what it holds before the click goes elsewhere.
    if (hit && !onCurrent && IsActiveCurrentCell() && !TransferCurrentCell(true))
        return;
    CGXGridWnd::OnLButtonDown(flags, pt);
}

void tLayerGrid::OnLButtonUp(UINT flags, CPoint pt)
{
    if (!CtrlClickPending) {
        CGXGridWnd::OnLButtonUp(flags, pt);
        return;
    }
    CtrlClickPending = false;
    CGXGridWnd::OnLButtonUp(flags | MK_CONTROL, pt);
    if (CGXControl* control = GetCurrentCellControl()) {
        if (!control->IsActive())
            StartEditing();
        RefreshCurrentCell();
    }
}

// ---- the dialog

BEGIN_MESSAGE_MAP(tCADLayerDlg, tDialog)
    ON_BN_CLICKED(cad_layer_dialog::kNew, NewLayer)
    ON_BN_CLICKED(cad_layer_dialog::kDelete, DeleteLayer)
    ON_BN_CLICKED(cad_layer_dialog::kCurrent, MakeCurrentLayer)
END_MESSAGE_MAP()

tCADLayerDlg::tCADLayerDlg(CWnd* parent) : tDialog(IDD, parent) { grid_.Dialog = this; }

tCADLayerDlg::~tCADLayerDlg() = default;

void tCADLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, cad_layer_dialog::kDelete, delete_);
    DDX_Control(pDX, cad_layer_dialog::kCurrent, current_);
    DDX_GridControl(pDX, cad_layer_dialog::kGrid, grid_);
}

bool tCADLayerDlg::IsLayerVisible(tMapLayer& layer)
{
    auto* view = dynamic_cast<tArtistView*>(tDataView::ActiveView());
    return view && (layer.PortVisibility() & view->PortBit()) != 0;
}

void tCADLayerDlg::SetLayerVisible(tMapLayer& layer, bool visible)
{
    auto* view = dynamic_cast<tArtistView*>(tDataView::ActiveView());
    if (!view || ((layer.PortVisibility() & view->PortBit()) != 0) == visible)
        return;
    layer.SetPortVisibility(visible, view->PortBit());
    cad_layer_dialog::LayersChanged();
    cad_layer_dialog::Publish16();
}

void tCADLayerDlg::SetLayerSelectable(tMapLayer& layer, bool selectable)
{
    if (layer.Selectable() == selectable)
        return;
    layer.Selectable(selectable);
    if (KodrinMasterClient* client = tTolvarApp::Client())
        if (tSelectionSet* current = client->TheSelectionSet()) {
            tSelectionSet copy = *current;
            copy.RemoveUnselectableRecords();
            client->TheSelectionSet(copy, 0);
        }
    cad_layer_dialog::Publish16();
}

BOOL tCADLayerDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    grid_.SetRowCount(0);
    grid_.SetColCount(7);
    grid_.HideCols(0, 1);
    for (int i = 0; i < 6; ++i)
        grid_.SetValueRange(CGXRange(0, static_cast<ROWCOL>(i + 2)), edit_texts::Text(cad_layer_dialog::kHeaders[i]));
    auto* dropDown = new CGXComboBoxWnd(&grid_);
    dropDown->Create(CBS_DROPDOWNLIST | WS_VSCROLL, cad_layer_dialog::kDropDown);
    grid_.RegisterControl(cad_layer_dialog::kDropDown, dropDown);
    const char* names[] = {"PointStyle Style", "LineStyle Style", "TextStyle Style"};
    for (int i = 0; i < 3; ++i) {
        std::string choices;
        if (tEntityStyleLib* library = cad_layer_dialog::Library(tLayerGrid::kPointStyle + i)) {
            std::vector<std::string> list;
            tEntityStyleLibNamesEnumerator::Names(*library, list, 0);
            for (const std::string& n : list)
                choices += (choices.empty() ? "" : "\r\n") + n;
        }
        styleIds_[i] = grid_.GetStylesMap().RegisterStyle(
            names[i], CGXStyle().SetControl(cad_layer_dialog::kDropDown).SetChoiceList(choices.c_str()));
    }
    styleIds_[3] = grid_.GetStylesMap().RegisterStyle("Selectable Style", CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX));
    styleIds_[4] = grid_.GetStylesMap().RegisterStyle("Visible Style", CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX));
    if (tLayerNameLib* layers = tDesktop::TheLayerNames()) {
        const long current = TypeFlags(cad_layer_dialog::kLayerField).DefaultLong();
        ROWCOL row = 0;
        for (tLayerNameLibIterator it(*layers); it.More(); it.Next()) {
            tMapLayer* layer = layers->QuastelLayer(it.ID());
            if (!layer)
                continue;
            AddLayerRow(it.ID(), it.Name(), layer->PointStyleID(), layer->LineStyleID(), layer->TextStyleID(),
                        layer->Selectable(), IsLayerVisible(*layer));
            ++row;
            if (it.ID() == current)
                SetCurrentLayerRow(row);
        }
    }
    // What the columns leave of the grid's width goes a quarter to each of columns 2 to 5, the
    // rest to the name.
    int used = 0;
    for (ROWCOL c = 2; c <= 7; ++c)
        used += grid_.GetColWidth(c);
    const int spare = grid_.GetGridRect().Width() - used;
    if (spare > 0) {
        for (ROWCOL c = 2; c <= 5; ++c)
            grid_.SetColWidth(c, c, grid_.GetColWidth(c) + spare / 4);
        const int left = spare - spare / 4 * 4;
        if (left > 1)
            grid_.SetColWidth(2, 2, grid_.GetColWidth(2) + left - 1);
    }
    UpdateLayerButtons();
    return TRUE;
}

void tCADLayerDlg::AddLayerRow(long handle, const std::string& name, long point, long line, long text, bool selectable,
                               bool visible)
{
    const ROWCOL row = grid_.GetRowCount() + 1;
    grid_.SetRowCount(row);
    grid_.SetValueRange(CGXRange(row, tLayerGrid::kHandle), handle);
    grid_.SetValueRange(CGXRange(row, tLayerGrid::kName), name.c_str());
    const long styles[] = {point, line, text};
    for (int i = 0; i < 3; ++i) {
        const ROWCOL col = tLayerGrid::kPointStyle + static_cast<ROWCOL>(i);
        grid_.SetStyleRange(CGXRange(row, col), CGXStyle().SetBaseStyle(styleIds_[i]).SetValue(
                                                    cad_layer_dialog::StyleName(static_cast<int>(col), styles[i]).c_str()));
    }
    grid_.SetStyleRange(CGXRange(row, tLayerGrid::kNotSelectable), CGXStyle().SetBaseStyle(styleIds_[3]).SetValue(selectable ? "0" : "1"));
    grid_.SetStyleRange(CGXRange(row, tLayerGrid::kVisible), CGXStyle().SetBaseStyle(styleIds_[4]).SetValue(visible ? "1" : "0"));
}

tLayerTbl tCADLayerDlg::ReadLayerRow(ROWCOL row)
{
    tLayerTbl layer{};
    layer.LayerID = static_cast<std::int32_t>(std::atol(grid_.GetValueRowCol(row, tLayerGrid::kHandle).GetString()));
    const std::string name = grid_.GetValueRowCol(row, tLayerGrid::kName).GetString();
    std::strncpy(layer.Name, name.c_str(), sizeof layer.Name - 1);
    std::int32_t* styles[] = {&layer.PointStyleID, &layer.LineStyleID, &layer.TextStyleID};
    for (int i = 0; i < 3; ++i) {
        const ROWCOL col = tLayerGrid::kPointStyle + static_cast<ROWCOL>(i);
        // A name no style has (an empty cell) stores no style.
        const long handle = cad_layer_dialog::StyleHandle(static_cast<int>(col), grid_.GetValueRowCol(row, col).GetString());
        *styles[i] = static_cast<std::int32_t>(handle < 0 ? 0 : handle);
    }
    return layer;
}

void tCADLayerDlg::UpdateLayerButtons()
{
    ROWCOL row = 0, col = 0;
    const bool cell = grid_.GetCurrentCell(row, col) && row > 0 && col > 0;
    const bool single = grid_.SelectedRows().size() <= 1;
    if (CWnd* button = GetDlgItem(cad_layer_dialog::kDelete))
        button->EnableWindow(cell && single && grid_.GetRowCount() > 1);
    if (CWnd* button = GetDlgItem(cad_layer_dialog::kCurrent))
        button->EnableWindow(cell && single);
}

void tCADLayerDlg::SetCurrentLayerRow(ROWCOL row)
{
    if (row == CurrentLayerRow)
        return;
    CurrentLayerRow = row;
    if (CWnd* shown = GetDlgItem(cad_layer_dialog::kCurrentName))
        shown->SetWindowText(row ? grid_.GetValueRowCol(row, tLayerGrid::kName) : CString());
}

std::string tCADLayerDlg::MakeUniqueLayerName(const std::string& name, ROWCOL skip)
{
    auto clashes = [&](const std::string& candidate) {
        for (ROWCOL r = grid_.GetRowCount(); r >= 1; --r)
            if (r != skip && CaseInsensitiveCompare(grid_.GetValueRowCol(r, tLayerGrid::kName).GetString(), candidate.c_str()) == 0)
                return true;
        return false;
    };
    std::string result = name;
    for (int n = 2; clashes(result); ++n)
        result = edit_texts::Format(cad_layer_dialog::kNumbered, {name, std::to_string(n)}).GetString();
    return result;
}

void tCADLayerDlg::NewLayer()
{
    long point = 0, line = 0, text = 0;
    if (tLayerNameLib* layers = tDesktop::TheLayerNames())
        if (const tMapLayer* base = layers->QuastelLayer(0)) {
            point = base->PointStyleID();
            line = base->LineStyleID();
            text = base->TextStyleID();
        }
    const std::string name = MakeUniqueLayerName(edit_texts::Text(cad_layer_dialog::kNewName).GetString(), 0);
    AddLayerRow(0, name, point, line, text, true, true);
    const ROWCOL row = grid_.GetRowCount();
    grid_.SetCurrentCell(row, tLayerGrid::kName);
    grid_.SelectRow(row);
    if (grid_.StartEditing())
        if (CGXControl* editor = grid_.GetCurrentCellControl())
            editor->SetSel(0, -1);
    UpdateLayerButtons();
}

void tCADLayerDlg::DeleteLayer()
{
    ROWCOL row = 0, col = 0;
    if (grid_.GetRowCount() <= 1 || !grid_.GetCurrentCell(row, col) || row == 0)
        return;
    const long handle = std::atol(grid_.GetValueRowCol(row, tLayerGrid::kHandle).GetString());
    const std::string name = grid_.GetValueRowCol(row, tLayerGrid::kName).GetString();
    if (handle != 0 && cad_layer_dialog::Used(handle) &&
        AfxMessageBox(edit_texts::Format(cad_layer_dialog::kHasRecords, {name}), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    grid_.TransferCurrentCell(false);
    grid_.RemoveRows(row, row);
    if (handle != 0) {
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        DeletedLayerNames.Add(tString(layers ? layers->Name(static_cast<std::int32_t>(handle)).c_str() : name.c_str()));
        DeletedLayerHandles.push_back(handle);
    }
    // The current layer stays the layer it was: its row moves up with the rows below the deleted
    // one, and a deleted current layer leaves none chosen here.
    if (CurrentLayerRow == row) {
        CurrentLayerRow = 0;
        if (CWnd* shown = GetDlgItem(cad_layer_dialog::kCurrentName))
            shown->SetWindowText("");
    } else if (CurrentLayerRow > row) {
        --CurrentLayerRow;
    }
    const ROWCOL next = std::min(row, grid_.GetRowCount());
    grid_.SetCurrentCell(next, tLayerGrid::kName);
    grid_.SelectRow(next);
    UpdateLayerButtons();
}

void tCADLayerDlg::MakeCurrentLayer()
{
    ROWCOL row = 0, col = 0;
    if (grid_.GetCurrentCell(row, col) && row > 0)
        SetCurrentLayerRow(row);
}

void tCADLayerDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    KodrinMasterClient* client = tTolvarApp::Client();
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    if (!client || !client->TheUndoManager() || !layers)
        return;
    bool changed = false;
    {
        tUndoAction action(*client->TheUndoManager(), tString(edit_texts::Text(cad_layer_dialog::kUndo).GetString()));
        tLayerRS rs;
        rs.Open(nullptr, 3, 3, 512);
        std::vector<std::string> deletedNames;
        for (int i = 0; i < DeletedLayerNames.GetSize(); ++i)
            deletedNames.push_back(DeletedLayerNames[i].GetString());
        tSelectionSet onDeleted;
        tByLayerSelector(deletedNames, onDeleted).Select();
        if (!onDeleted.IsEmpty()) {
            tSelectionSet none;
            client->TheSelectionSet(none, 0);
            onDeleted.DeleteEntities(0, nullptr);
            changed = true;
        }
        for (long handle : DeletedLayerHandles)
            if (rs.SeekByHandle(handle) == 1)
                rs.Delete();
        for (ROWCOL r = 1; r <= grid_.GetRowCount(); ++r) {
            const tLayerTbl shown = ReadLayerRow(r);
            if (shown.LayerID != 0) {
                if (rs.SeekByHandle(shown.LayerID) != 1)
                    continue;
                tLayerTbl& stored = rs.RowData();
                if (stored.PointStyleID != shown.PointStyleID || stored.LineStyleID != shown.LineStyleID ||
                    stored.TextStyleID != shown.TextStyleID || cad_layer_dialog::Resolved(stored.Name) != shown.Name) {
                    rs.Edit();
                    rs.RowData() = shown;
                    rs.Update();
                    changed = true;
                }
            } else {
                rs.AddNew(0);
                rs.RowData() = shown;
                rs.UpdateAndMoveLast();
            }
        }
        rs.Close();
        ROWCOL i = 0;
        for (tLayerNameLibIterator it(*layers); it.More(); it.Next()) {
            ++i;
            tMapLayer* layer = layers->QuastelLayer(it.ID());
            if (!layer || i > grid_.GetRowCount())
                continue;
            if (i == CurrentLayerRow)
                TypeFlags(cad_layer_dialog::kLayerField).DefaultLong(layers->Handle(it.Name()));
            SetLayerSelectable(*layer, grid_.GetValueRowCol(i, tLayerGrid::kNotSelectable).Left(1) == "0");
            SetLayerVisible(*layer, grid_.GetValueRowCol(i, tLayerGrid::kVisible).Left(1) == "1");
        }
    }
    if (changed)
        cad_layer_dialog::LayersChanged();
    tDialog::OnOK();
}
