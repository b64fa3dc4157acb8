/*
 * Pairs observation files with navigation files in a modal grid. OnInitDialog fills a map from
 * file name to path and adds a row for each observation, whose second cell shows a name and
 * carries a pointer to the caller's record. A choice in the grid goes from the cell's text through
 * that map back to a path, which is written straight into the record; the OK button then follows
 * the cell texts. The grid reaches the map, the button and the width sharing only through its
 * owner pointer.
 */
#include "survey/rawgps/tNavMatchingDialog.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/WinUser.h"
#include "survey/rawgps/tRINEXFileImportFilter.h"
#include "survey/rawgps/tRawGPSSeams.h"

namespace nav_matching {

constexpr ROWCOL kFileColumn = 1;
constexpr ROWCOL kNavColumn = 2;
constexpr int kFirstWidth = 20;
constexpr UINT kDeleteKey = 46;
constexpr DWORD kBrowseFlags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT;

tString NameOf(const tString& path) { return tOSFile::GetFile(path); }

// The pointer is the one AddRow stored in the navigation cell. It points into the caller's vector,
// so that vector must not grow or be reordered while the grid has rows.
_RinexFileImport* RecordOf(tNavGrid& grid, ROWCOL row)
{
    CGXStyle style;
    if (!grid.GetStyleRowCol(row, kNavColumn, style)) return nullptr;
    return static_cast<_RinexFileImport*>(style.GetItemDataPtr());
}

} // namespace nav_matching

// ---- the grid

BOOL tNavGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    ROWCOL row = 0, col = 0;
    if (HIWORD(wParam) == 1 && GetCurrentCell(row, col)) {
        OnNavCellChanged(row, col);
        return TRUE;
    }
    return CGXGridWnd::OnCommand(wParam, lParam);
}

bool tNavGrid::ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags)
{
    ROWCOL row = 0, col = 0;
    if ((message == WM_KEYDOWN || message == WM_CHAR) && key == nav_matching::kDeleteKey) {
        // The key is consumed even without a current cell, so the base class does not handle it.
        if (GetCurrentCell(row, col)) OnNavCellChanged(row, col);
        return true;
    }
    return CGXGridWnd::ProcessKeys(sender, message, key, repeat, flags);
}

int tNavGrid::OnNavCellChanged(ROWCOL row, ROWCOL col)
{
    // Row 0 holds the headers, and only the navigation column carries a record.
    if (row < 1 || col != nav_matching::kNavColumn) return 1;
    CString text;
    // The open drop-down may hold a newer choice than the cell, so its text comes first; the
    // stored value is the fallback. The text is then written back to the cell, where
    // UpdateOkButton looks.
    if (HasCurrentCell())
        if (CGXControl* control = GetCurrentCellControl()) control->GetCurrentText(text);
    if (text.IsEmpty()) text = GetValueRowCol(row, col);
    SetValueRange(CGXRange(row, col), text.GetString());
    if (owner_) {
        const tString path = owner_->PathOfName(tString(text.GetString()));
        // A name missing from the map gives an empty path, and the record then keeps the file it
        // had.
        if (!path.IsEmpty()) SetNavCellData(row, col, path);
    }
    UpdateOkButton();
    return 1;
}

// The path and its flag are set together: the import converts only records with hasNavigation set.
// The column is not used, because the record hangs on the navigation cell.
void tNavGrid::SetNavCellData(ROWCOL row, ROWCOL, const tString& path)
{
    if (_RinexFileImport* record = nav_matching::RecordOf(*this, row)) {
        record->navigationFile = path;
        record->hasNavigation = 1;
    }
}

void tNavGrid::OnViewSizeChanged()
{
    // The size the grid is shown at arrives after the columns were set out: their spare width is
    // shared again.
    if (owner_) owner_->ShareSpareWidth();
}

void tNavGrid::UpdateOkButton()
{
    // The search ends at the first empty navigation cell. A grid without rows counts as complete.
    bool complete = true;
    for (ROWCOL row = 1; complete && row <= GetRowCount(); ++row)
        complete = !GetValueRowCol(row, nav_matching::kNavColumn).IsEmpty();
    if (owner_)
        if (CWnd* ok = owner_->GetDlgItem(IDOK)) ok->EnableWindow(complete ? TRUE : FALSE);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(tNavMatchingDialog, tDialog)
    ON_BN_CLICKED(tNavMatchingDialog::kBrowse, OnBrowse)
    ON_WM_SIZE()
END_MESSAGE_MAP()

tNavMatchingDialog::tNavMatchingDialog(CWnd* parent) : tDialog(IDD, parent) {}

tNavMatchingDialog::~tNavMatchingDialog() = default;

int tNavMatchingDialog::Match(std::vector<_RinexFileImport>& observations, std::vector<_RinexFileImport>& navigations)
{
    // OnInitDialog reads the two vectors through these members while DoModal runs; they are
    // cleared afterwards because the dialog does not own them.
    observations_ = &observations;
    navigations_ = &navigations;
    const INT_PTR answer = DoModal();
    observations_ = navigations_ = nullptr;
    return answer == IDOK ? 1 : 2;
}

void tNavMatchingDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_GridControl(pDX, kGrid, grid_);
}

BOOL tNavMatchingDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    // The grid window exists only from here on, attached by the DoDataExchange that the base
    // OnInitDialog triggers.
    grid_.SetOwner(this);
    grid_.SetRowCount(0);
    grid_.SetColCount(2);
    GXUseDialogFont(grid_, *this);
    const char* headers = LoadStr(nav_matching_text::kHeaders);
    for (int i = 0; i < 2; ++i) {
        const char* token = Token(headers, i);
        grid_.SetStyleRange(CGXRange(0, static_cast<ROWCOL>(i + 1)), CGXStyle().SetValue(token ? token : ""));
    }
    auto* list = new CGXComboBoxWnd(&grid_);
    list->Create(CBS_DROPDOWNLIST | WS_VSCROLL, kNavList);
    grid_.RegisterControl(kNavList, list);
    // Files of the observations go in first and the separately chosen navigation files second, so
    // for two paths with the same name, such as site.24n in two folders, the list stands for the
    // chosen one.
    if (observations_)
        for (const _RinexFileImport& r : *observations_)
            if (!r.navigationFile.IsEmpty()) AddNavFile(r.navigationFile);
    if (navigations_)
        for (const _RinexFileImport& r : *navigations_)
            if (!r.navigationFile.IsEmpty()) AddNavFile(r.navigationFile);
    // Must come before the rows are added, since AddRow puts navStyle_ into each navigation cell.
    RegisterNavigationStyle();
    grid_.LockUpdate(true);
    if (observations_)
        for (_RinexFileImport& r : *observations_)
            if (r.isObservation) AddRow(r);
    grid_.SetColWidth(1, 2, nav_matching::kFirstWidth);
    ShareSpareWidth();
    grid_.LockUpdate(false);
    grid_.UpdateOkButton();
    grid_.SetFocus();
    // FALSE tells the framework to keep the focus just given to the grid.
    return FALSE;
}

void tNavMatchingDialog::RegisterNavigationStyle()
{
    // The choice list is fixed text made at this moment; names added to the map later need another
    // call to appear.
    navStyle_ = grid_.GetStylesMap().RegisterStyle(
        "NavList Style", CGXStyle().SetControl(kNavList).SetChoiceList(BuildChoiceList().GetString()));
}

// The grid's width beyond its columns, shared half and half between the two file columns.
void tNavMatchingDialog::ShareSpareWidth()
{
    int used = 0;
    for (ROWCOL c = 0; c <= grid_.GetColCount(); ++c) used += grid_.GetColWidth(c);
    // With column widths 30, 20 and 20 in a grid 271 wide, 200 are spare and both file columns
    // grow to 120. A second call then finds nothing spare, so repeating it is harmless. Columns
    // are never narrowed here.
    const int spare = grid_.GetGridRect().Width() - used - 1;
    if (spare <= 0) return;
    grid_.SetColWidth(2, 2, grid_.GetColWidth(2) + spare / 2);
    grid_.SetColWidth(1, 1, grid_.GetColWidth(1) + spare / 2);
}

void tNavMatchingDialog::AddRow(_RinexFileImport& record)
{
    // Rows are appended, so they keep the order of the observations. The record is stored by
    // address and must be the caller's element, not a copy.
    const ROWCOL row = grid_.GetRowCount() + 1;
    grid_.InsertRows(row, 1);
    grid_.SetStyleRange(CGXRange(row, nav_matching::kFileColumn),
                        CGXStyle().SetValue(nav_matching::NameOf(record.file).GetString()).SetReadOnly(true));
    const tString navigation = record.navigationFile.IsEmpty() ? tString() : nav_matching::NameOf(record.navigationFile);
    grid_.SetStyleRange(CGXRange(row, nav_matching::kNavColumn),
                        CGXStyle().SetBaseStyle(navStyle_).SetValue(navigation.GetString()).SetItemDataPtr(&record));
}

void tNavMatchingDialog::AddNavFile(const tString& path)
{
    // An equal name takes the path added last.
    names_[nav_matching::NameOf(path).str()] = path;
}

tString tNavMatchingDialog::BuildChoiceList() const
{
    std::string list;
    for (const auto& [name, path] : names_) {
        if (!list.empty()) list += '\n';
        list += name;
    }
    return tString(list.c_str());
}

tString tNavMatchingDialog::PathOfName(const tString& name) const
{
    const auto found = names_.find(name.str());
    return found == names_.end() ? tString() : found->second;
}

void tNavMatchingDialog::OnBrowse()
{
    CFileDialog chooser(TRUE, nullptr, nullptr, nav_matching::kBrowseFlags, LoadStr(nav_matching_text::kFilter), this);
    ROWCOL row = 0, col = 0;
    const bool current = grid_.GetCurrentCell(row, col);
    // Row 1 only serves to find a starting folder; without a current cell the chosen files join
    // the list but are assigned to no row.
    if (!current) row = 1;
    if (grid_.GetRowCount() >= row)
        if (const _RinexFileImport* record = nav_matching::RecordOf(grid_, row))
            chooser.m_choice.initialFolder =
                tOSDirectory::FormatForCommonDialog(tOSFile::GetDir(record->file)).GetString();
    if (chooser.DoModal() != IDOK) return;
    bool first = true;
    for (POSITION pos = chooser.GetStartPosition(); pos;) {
        const tString path(chooser.GetNextPathName(pos).GetString());
        AddNavFile(path);
        // Only the first file chosen goes into the current row.
        if (first && current) {
            // Cell text and record are set side by side, whichever column of the row is current,
            // because this path does not pass through OnNavCellChanged.
            grid_.SetValueRange(CGXRange(row, nav_matching::kNavColumn), nav_matching::NameOf(path).GetString());
            grid_.SetNavCellData(row, nav_matching::kNavColumn, path);
        }
        first = false;
    }
    RegisterNavigationStyle();
    // The current cell's list takes the new choices too.
    if (current) grid_.RefreshCurrentCell();
    grid_.Redraw();
    grid_.UpdateOkButton();
}

void tNavMatchingDialog::OnSize(UINT, int width, int height)
{
    // The first size message only gives the starting size; later ones move the controls by the
    // difference from it.
    if (previousWidth_ == 0 && previousHeight_ == 0) {
        previousWidth_ = width;
        previousHeight_ = height;
        return;
    }
    // The previous size stays as it was here, so the next accepted size makes up the whole
    // difference: from 400 wide, 260 is ignored and 300 then gives dx = -100.
    if (width < kMinWidth || height < kMinHeight || !grid_.GetSafeHwnd()) return;
    const int dx = width - previousWidth_, dy = height - previousHeight_;
    // MoveWindow takes a child's position in the parent's client coordinates, while GetWindowRect
    // gives screen coordinates.
    auto clientRect = [this](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        CPoint topLeft(r.left, r.top);
        ScreenToClient(&topLeft);
        return CRect(topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height());
    };
    const CRect grid = clientRect(grid_);
    grid_.MoveWindow(grid.left, grid.top, grid.Width() + dx, grid.Height() + dy);
    ShareSpareWidth();
    grid_.Redraw();
    for (int id : {IDOK, IDCANCEL, kBrowse})
        if (CWnd* button = GetDlgItem(id)) {
            const CRect r = clientRect(*button);
            button->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height(), TRUE);
        }
    previousWidth_ = width;
    previousHeight_ = height;
}

void InstallNavMatchingSeam()
{
    // The import reaches the dialog only through this entry. The answer 2 makes PrepareFiles give
    // up the whole run.
    tRawGPSSeams::Get().matchNavigationFiles = [](std::vector<_RinexFileImport>& observations,
                                                  std::vector<_RinexFileImport>& navigations) {
        tNavMatchingDialog dialog(nullptr);
        return dialog.Match(observations, navigations);
    };
}
