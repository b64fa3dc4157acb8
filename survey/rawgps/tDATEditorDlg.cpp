/*
 * Shows the occupations of raw GPS survey files in a grid for review and writes the cells the user
 * changed back to the raw data objects on OK. FillGrid walks the groups handed to Review, gives
 * each listed occupation a running number and keeps that number as item data in column 0 of its
 * row. The grid's handlers record occupation number and column, not text, through RecordEdit. OnOK
 * runs CheckMethods and then ApplyEdits, which looks up the row now holding each occupation and
 * reads the cell there, so the number, never the row, ties a cell to its record.
 */
#include "survey/rawgps/tDATEditorDlg.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tNameUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tTime.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "survey/rawgps/tDATFileImportFilter.h"
#include "survey/rawgps/tRawGPSSeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace raw_review {

// Marks an absent time or height. The code tests with >= or <, not ==, so a larger value counts as
// absent too.
constexpr double kNull = 1e308;
constexpr const char* kForbidden = "{}()[]%='|";
// The byte sizes of the raw data fields (with their ending 0).
constexpr size_t kNameBytes = 200, kNoteBytes = 256, kReceiverTypeBytes = 22, kSerialBytes = 30;

// Kept between dialogs: the constructor overwrites it when the project's table yields a length
// above 0, and otherwise the last value stays in use.
unsigned g_pointNameSize = 17;

// Null when there is no type conversion library, so HeightText and ParseHeight each test the
// result and fall back to plain decimal numbers.
const tTypeConverter<double, tCOMLengthConverter>* Length()
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    return library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(73)) : nullptr;
}

// The text cut to at most size - 1 bytes, ending on a whole UTF-8 character.
std::string Cut(const std::string& text, size_t size)
{
    // A text of exactly size bytes is cut as well, since one byte is kept for the ending 0. With
    // size 5, "abcé" (5 bytes) starts at n = 4, which is the second byte of é, steps back to 3 and
    // returns "abc".
    if (text.size() < size) return text;
    size_t n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

void Copy(char* field, size_t size, const std::string& text)
{
    const std::string cut = Cut(text, size);
    // Clearing the whole field first supplies the ending 0 and leaves nothing of a longer old text
    // behind the new one.
    std::memset(field, 0, size);
    std::memcpy(field, cut.data(), cut.size());
}

std::string TimeText(double gpsSeconds)
{
    if (gpsSeconds >= kNull) return std::string();
    return tConvert::GPSTime(tGPSTime(gpsSeconds)).str();
}

std::string HeightText(double height)
{
    tString text;
    // A missing converter and a failed conversion end alike in three decimals, so 1.5 is then
    // shown as 1.500.
    if (const auto* length = Length(); length && length->ToString(height, text)) return text.str();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", height);
    return buffer;
}

// Room beside a cell's text: the cell's insets on either side and a gap; a drop-down cell also
// shows its list button at its right end.
constexpr int kCellMargin = 8, kListButton = 16;

// Each column from the station name on at least as wide as its longest text, its header's
// included, in the window's font (a little wider than the front end's): a right-aligned cell too
// narrow for its text shows only its end.
void FitColumnsToText(tMyGrid& grid)
{
    CClientDC dc(&grid);
    for (ROWCOL c = tMyGrid::kName; c <= tMyGrid::kNote; ++c) {
        // Starts from the present width, so a column is widened but never narrowed.
        int needed = grid.GetColWidth(c);
        for (ROWCOL r = 0; r <= grid.GetRowCount(); ++r) {
            const CGXStyle style = grid.LookupStyleRowCol(r, c);
            int width = static_cast<int>(dc.GetTextExtent(std::string(style.GetValue().GetString())).cx) + kCellMargin;
            if (CGXControl* control = grid.GetControl(r, c); control && control->Kind() == gxKindDropDown)
                width += kListButton;
            needed = std::max(needed, width);
        }
        if (needed > grid.GetColWidth(c)) grid.SetColWidth(c, c, needed);
    }
}

bool ParseHeight(const CString& text, double& height)
{
    const auto* length = Length();
    // The converter may read a value in the absent range; it is refused here so that no such
    // height reaches a record.
    if (length) return length->FromString(tString(text.GetString()), height) && height < kNull;
    char* end = nullptr;
    height = std::strtod(text.GetString(), &end);
    // The number must take up the whole text: "1.5" passes, while "1.5x" leaves an x over and an
    // empty text moves end nowhere, so both fail.
    return end != text.GetString() && *end == 0;
}

bool CellIs(tMyGrid& grid, ROWCOL row, ROWCOL col)
{
    ROWCOL r = 0, c = 0;
    return grid.GetCurrentCell(r, c) && r == row && c == col;
}

CString ControlText(tMyGrid& grid)
{
    CString text;
    if (CGXControl* control = grid.GetCurrentCellControl()) control->GetCurrentText(text);
    return text;
}

} // namespace raw_review

using namespace raw_review;

// ---- the grid

BEGIN_MESSAGE_MAP(tMyGrid, CGXGridWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

bool tMyComboBox::CanDeactivate()
{
    if (GetDroppedState()) return false;
    return CGXComboBoxWnd::CanDeactivate();
}

// Notes that a cell was changed. The text is left out on purpose: ApplyEdits reads it from the
// grid at the end, so a later change to the same cell needs no new entry.
void tMyGrid::RecordEdit(int occupation, int column)
{
    tRawReviewState* state = tRawReviewState::Current();
    if (!state) return;
    // Columns run from 1 to 11, so the key is unique: occupation 1, column 11 gives 22 and
    // occupation 2, column 1 gives 23. A column 0 would collide with column 11 of the occupation
    // before.
    state->editedCells.emplace(occupation * 11 + column, std::make_pair(occupation, column));
}

bool tMyGrid::CanStartSelection(ROWCOL, ROWCOL col, UINT flags, CPoint) { return rules_.CanStartSelection(col, flags); }
bool tMyGrid::LimitSelection(CGXRange* range, bool, bool) { return rules_.LimitSelection(range); }

bool tMyGrid::ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags)
{
    if (tColumnSelectionRules::DiscardKey(message, key)) return false;
    return CGXGridWnd::ProcessKeys(sender, message, key, repeat, flags);
}

void tMyGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    rules_.MovedCurrentCell(*this, col);
    CGXGridWnd::OnMovedCurrentCell(row, col);
}

bool tMyGrid::OnStartEditing(ROWCOL row, ROWCOL)
{
    // Lifts the red that marks an antenna without a number; OnEndEditing sets it again when the
    // antenna cell is left with such a name.
    SetStyleRange(CGXRange(row, kAntenna), CGXStyle().SetTextColor(GXSYSCOLOR(COLOR_WINDOWTEXT)));
    return true;
}

bool tMyGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    CGXControl* control = GetCurrentCellControl();
    // A cell that was entered and left unchanged records nothing, so ApplyEdits leaves its field
    // in the record alone.
    if (control && control->GetModify()) {
        const int occupation = OccupationOf(row);
        RecordEdit(occupation, static_cast<int>(col));
        // The method belongs to the antenna: a new antenna empties the method cell, so the method
        // must be written back along with it.
        if (col == kAntenna) RecordEdit(occupation, kMethod);
        // Antenna and method reach the other selected rows from OnCommand, and the check box from
        // OnCheckBoxClicked; these three typed columns do so here.
        if (col == kName || col == kHeight || col == kNote) ApplyToSelection(ControlText(*this), row, col);
    }
    if (col == kAntenna) {
        const CString value = control ? ControlText(*this) : GetValueRowCol(row, col);
        if (AntennaNumber(tString(value.GetString())) == 0)
            SetStyleRange(CGXRange(row, kAntenna), CGXStyle().SetTextColor(RGB(255, 0, 0)));
    }
    return CGXGridWnd::OnEndEditing(row, col);
}

bool tMyGrid::ValidateCell(ROWCOL row, ROWCOL col)
{
    CGXControl* control = GetCurrentCellControl();
    const CString text = control ? ControlText(*this) : GetValueRowCol(row, col);
    if (col == kName || col == kNote) {
        // A note may be empty, a station name may not. Both refuse the characters of kForbidden.
        const bool invalid = (col == kName && text.IsEmpty()) || std::strpbrk(text.GetString(), kForbidden) != nullptr;
        if (!invalid) return true;
        // With messages turned off the value is still refused, only without the scrolling and the
        // message box.
        if (IsValidationMessagesEnabled()) {
            ScrollCellInView(row, col);
            const unsigned field = col == kName ? raw_review_text::kNameField : raw_review_text::kNoteField;
            AfxMessageBox(tString(LoadStr(raw_review_text::kInvalidText)).Replace("%1", LoadStr(field)).GetString(),
                          MB_ICONERROR);
            SetValidationMessageShown(true);
        }
        return false;
    }
    if (col == kSerial) {
        // One receiver a file: every occupation of the file shows the number; only this row's
        // edit is recorded.
        const CString file = GetValueRowCol(row, kFile);
        const bool lock = GetParam()->IsLockReadOnly();
        // The read-only lock is lifted so that the number also reaches rows shown as locked, and
        // then put back to what it was. Recording one row is enough because ApplyEdits writes to
        // the receiver data of the survey, which its occupations share.
        GetParam()->SetLockReadOnly(false);
        for (ROWCOL r = 1; r <= GetRowCount(); ++r)
            if (GetValueRowCol(r, kFile) == file) SetValueRange(CGXRange(r, kSerial), text.GetString());
        GetParam()->SetLockReadOnly(lock);
        return true;
    }
    if (col == kHeight) {
        double height = 0;
        if (!ParseHeight(text, height)) {
            if (IsValidationMessagesEnabled()) {
                ScrollCellInView(row, col);
                AfxMessageBox(LoadStr(raw_review_text::kEnterNumber), MB_ICONERROR);
                SetValidationMessageShown(true);
            }
            return false;
        }
        // Puts the height back in display form, so the cell shows the value as it was understood.
        if (control) control->SetCurrentText(CString(HeightText(height).c_str()), true);
        return true;
    }
    return true;
}

// Copies a value from the edited row to the other selected rows and records an edit for each one
// it may change. The caller must already have dealt with the edited row itself, because nothing
// happens here without a selection of several rows.
void tMyGrid::ApplyToSelection(const CString& text, ROWCOL row, ROWCOL col)
{
    CRowColArray firstRows, lastRows;
    if (!GetSelectedRows(firstRows, lastRows) || firstRows.empty()) return;
    // One range that starts and ends on the same row is just the edited row.
    if (firstRows.size() == 1 && firstRows[0] == lastRows[0]) return;
    const bool redraw = col == kAntenna || col == kMethod;
    // The earlier lock state is kept and restored below, so a caller that had already locked the
    // grid finds it still locked.
    const bool locked = redraw ? LockUpdate(true) : false;
    for (size_t i = 0; i < firstRows.size(); ++i) {
        const ROWCOL first = firstRows[i], last = lastRows[i];
        for (ROWCOL r = first; r <= last; ++r)
            if (!IsReadOnlyRowCol(r, col)) SetValueRange(CGXRange(r, col), text.GetString());
        if (col == kImport) UpdateSegmentNames(first, last, text);
        if (col == kAntenna) ResetMethodCells(first, last, text);
        if (col == kMethod) {
            // A method is meaningful only for its antenna. If rows 2 to 4 are selected, the method
            // is chosen in row 2 and row 4 has another antenna, row 4 gets the method list of its
            // own antenna and an empty cell instead of the copied method.
            const int antenna = AntennaNumber(tString(GetValueRowCol(row, kAntenna).GetString()));
            for (ROWCOL r = first; r <= last; ++r) {
                const CString own = GetValueRowCol(r, kAntenna);
                if (AntennaNumber(tString(own.GetString())) != antenna && !IsReadOnlyRowCol(r, kMethod))
                    ResetMethodCells(r, r, own);
            }
        }
        // A selection may begin at the header row 0, which stands for no occupation, so recording
        // starts at row 1.
        for (ROWCOL r = std::max<ROWCOL>(first, 1); r <= last && col >= 1; ++r) {
            if (IsReadOnlyRowCol(r, col)) continue;
            RecordEdit(OccupationOf(r), static_cast<int>(col));
            if (col == kAntenna) RecordEdit(OccupationOf(r), kMethod);
        }
    }
    if (redraw) {
        LockUpdate(locked);
        Redraw();
    }
}

// Gives the rows the method list of the named antenna and empties their method. The empty cell is
// what CheckMethods looks for, so the user has to choose again before OK goes through.
void tMyGrid::ResetMethodCells(ROWCOL firstRow, ROWCOL lastRow, const CString& antennaName)
{
    const tString list = MethodChoiceListOf(tString(antennaName.GetString()));
    for (ROWCOL r = firstRow; r <= lastRow; ++r) {
        if (IsReadOnlyRowCol(r, kMethod)) continue;
        SetStyleRange(CGXRange(r, kMethod), CGXStyle().SetChoiceList(list.GetString()).SetValue(""));
    }
}

void tMyGrid::UpdateSegmentNames(ROWCOL firstRow, ROWCOL lastRow, const CString& checkText)
{
    const bool lock = GetParam()->IsLockReadOnly();
    // The name cells of these rows are read-only, so the lock must be off while they are written.
    GetParam()->SetLockReadOnly(false);
    // Shows in advance what ApplyEdits will do: an imported segment of type 5 becomes type 4,
    // which bears the roving name. The item data stays 5, so clearing the box brings the unpaired
    // name back.
    const char* name = LoadStr(checkText == "1" ? raw_review_text::kRovingName : raw_review_text::kUnpairedName);
    for (ROWCOL r = firstRow; r <= lastRow; ++r)
        if (GetItemDataRowCol(r, kName) == 5) SetValueRange(CGXRange(r, kName), name);
    GetParam()->SetLockReadOnly(lock);
}

void tMyGrid::OnCheckBoxClicked(ROWCOL row, ROWCOL col)
{
    if (col != kImport) return;
    RecordEdit(OccupationOf(row), kImport);
    CString text = GetValueRowCol(row, col);
    // While the cell is current its control holds the state just clicked, which the stored cell
    // value may not have yet.
    if (CGXControl* control = GetCurrentCellControl(); control && CellIs(*this, row, col)) control->GetCurrentText(text);
    // The clicked row is updated separately because ApplyToSelection returns early when fewer than
    // two rows are selected.
    UpdateSegmentNames(row, row, text);
    ApplyToSelection(text, row, kImport);
}

BOOL tMyGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    ROWCOL row = 0, col = 0;
    if (HIWORD(wParam) == 1 && GetCurrentCell(row, col) && (col == kAntenna || col == kMethod)) {
        const CString text = ControlText(*this);
        // Choosing the same entry again must do nothing, since ResetMethodCells would otherwise
        // empty a method that still fits the antenna.
        if (text != GetValueRowCol(row, col)) {
            // Stored at once, while the cell is still current, so that the method list already
            // matches the new antenna when the user moves on to it.
            SetValueRange(CGXRange(row, col), text.GetString());
            if (col == kAntenna) ResetMethodCells(row, row, text);
            ApplyToSelection(text, row, col);
        }
    }
    return CGXGridWnd::OnCommand(wParam, lParam);
}

bool tMyGrid::OnHeaderClicked(ROWCOL row, ROWCOL col, UINT, CPoint)
{
    if (row != 0 || col == 0) return false;
    // The header's item data holds the direction of the next sort for that column. FillGrid sets
    // it to 1, so the first click sorts ascending and leaves 0, and the second sorts descending
    // and leaves 1.
    const DWORD_PTR old = GetItemDataRowCol(0, col);
    SetStyleRange(CGXRange(0, col), CGXStyle().SetItemData(old == 0 ? 1 : 0));
    // The sort follows the clicked header's column.
    rules_.anchorColumn = col;
    sortColumn_ = col;
    SortByCurrentColumn(old);
    return true;
}

// Sorts by the header column that was clicked, or by the column of the current cell when
// sortColumn_ is 0; with neither it does nothing. The argument is the header's item data from
// before the click.
void tMyGrid::SortByCurrentColumn(DWORD_PTR old)
{
    ROWCOL row = 0, col = sortColumn_;
    if (col == 0 && !GetCurrentCell(row, col)) return;
    CGXSortInfo info;
    info.nRC = col;
    // The time columns can be sorted as numbers because SortKey turns them into milliseconds.
    info.sortType = col == kStart || col == kEnd || col == kHeight ? CGXSortInfo::numeric : CGXSortInfo::alphanumeric;
    info.sortOrder = old == 1 ? CGXSortInfo::ascending : CGXSortInfo::descending;
    info.bCase = false;
    // Starts at row 1 to keep the header in place. The occupation number moves with its row as
    // item data of column 0.
    SortRows(CGXRange().SetRows(1, GetRowCount()), {info});
    sortColumn_ = 0;
}

void tMyGrid::SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key)
{
    const CString text = style.GetValue();
    // Pads numbers with zeros so that text order follows their value: with a size of 17, "7" gets
    // 16 zeros and "12" gets 15, which puts 7 before 12. A text that starts with a letter, or
    // reads as 0, goes to the base class unpadded.
    if ((col == kName || col == kNote) && std::atoi(text.GetString()) != 0) {
        const size_t length = static_cast<size_t>(text.GetLength());
        key = CString((pointNameSize > length ? std::string(pointNameSize - length, '0') : std::string()) + text.GetString());
        return;
    }
    if (col == kStart || col == kEnd) {
        // The occupation's own time: the shown text (a GPS week and seconds) need not read back.
        const size_t occupation = static_cast<size_t>(std::max(0, OccupationOf(row)));
        // The stored time is tried first, then the shown text; if neither gives a time, the base
        // class makes the key. A row without an occupation number meets entry 0, which is absent.
        double seconds = kNull;
        if (occupation < occupationTimes.size())
            seconds = col == kStart ? occupationTimes[occupation].first : occupationTimes[occupation].second;
        tGPSTime time;
        if (seconds >= kNull && tConvert::GPSTime(tString(text.GetString()), time) && !time.IsNull())
            seconds = time.SinceEpoch().Seconds();
        if (seconds < kNull) {
            char buffer[64];
            // Whole milliseconds keep fractions of a second in the order without a decimal point:
            // 1000.25 becomes 1000250.
            std::snprintf(buffer, sizeof buffer, "%.0f", std::round(seconds * 1000.0));
            key = buffer;
            return;
        }
    }
    CGXGridWnd::SortKey(row, col, info, style, key);
}

void tMyGrid::CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type)
{
    CGXGridWnd::CellStyle(row, col, style, mt, type);
    // The current cell keeps its own colours, so it stands out within a selection. The base class
    // has filled the style by now, so the highlight overrides the cell's colours, red antenna text
    // included.
    if (type != 0 || !IsSelectedRowCol(row, col) || CellIs(*this, row, col)) return;
    style.SetInterior(GXSYSCOLOR(COLOR_HIGHLIGHT));
    style.SetTextColor(GXSYSCOLOR(COLOR_HIGHLIGHTTEXT));
}

void tMyGrid::InvalidateCell(ROWCOL row, ROWCOL col, const CRect& rect)
{
    if (IsLockUpdate()) return;
    CGXRange covered;
    // A cell that is part of a merged range is redrawn as the whole range, from its first cell's
    // top left to its last cell's bottom right.
    if (GetCoveredCellsRowCol(row, col, covered)) {
        const CRect first = CalcRectFromRowCol(covered.top, covered.left);
        const CRect last = CalcRectFromRowCol(covered.bottom, covered.right);
        const CRect whole(first.left, first.top, last.right, last.bottom);
        CGXGridWnd::InvalidateCell(row, col, whole);
        return;
    }
    CGXGridWnd::InvalidateCell(row, col, rect);
}

// Stops at the first row without a method, makes that cell current and returns false, which keeps
// OnOK from writing anything.
bool tMyGrid::CheckMethods()
{
    for (ROWCOL r = 1; r <= GetRowCount(); ++r) {
        if (!GetValueRowCol(r, kMethod).IsEmpty()) continue;
        ScrollCellInView(r, kMethod);
        SetCurrentCell(r, kMethod);
        AfxMessageBox(LoadStr(raw_review_text::kChooseMethod), MB_ICONERROR);
        return false;
    }
    return true;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(tDATEditorDlg, tDialog)
    ON_BN_CLICKED(tDATEditorDlg::kReset, OnResetEdits)
    ON_COMMAND(tDATEditorDlg::kEscape, OnEscape)
    ON_WM_SIZE()
END_MESSAGE_MAP()

tDATEditorDlg::tDATEditorDlg(CWnd* parent, int pointMatchMode)
    : tDialog(IDD, parent), grid_(std::make_unique<tMyGrid>()), state_(tRawReviewState::Open()),
      pointMatchMode_(pointMatchMode)
{
    // The lists are loaded only with a review state of our own; the destructor uses the same test,
    // so loading and releasing stay paired.
    if (state_) LoadAntennaLists();
    receivers_.Load();
    if (KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr)
        if (tTableQuery* query = client->TableQuery()) {
            unsigned length = 0;
            if (tNameUtility().AutoNameLength(static_cast<int>(query->PointTableID()), length) && length > 0)
                g_pointNameSize = length;
        }
    // The grid takes its own copy, which must be set before FillGrid, where it limits names and
    // the length of the name editor.
    grid_->pointNameSize = g_pointNameSize;
}

tDATEditorDlg::~tDATEditorDlg()
{
    // The order is deliberate: left to the members' own destruction, the grid would go after the
    // state. The lists are released while state_ can still tell whether they were loaded.
    grid_.reset();
    if (state_) ReleaseAntennaLists();
    state_.reset();
}

int tDATEditorDlg::Review(std::vector<tGroupStruct>& groups)
{
    if (!state_) return 0;
    // Set only while the dialog runs, since the groups belong to the caller. ApplyEdits needs the
    // pointer too and therefore has to run before DoModal returns.
    groups_ = &groups;
    const INT_PTR answer = DoModal();
    groups_ = nullptr;
    if (answer != IDOK) return 0;
    return 1;
}

void tDATEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_GridControl(pDX, kGrid, *grid_);
}

BOOL tDATEditorDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    tMyGrid& grid = *grid_;
    // The antenna and receiver lists sorted, the method lists in catalogue order.
    auto* sorted = new tMyComboBox(&grid);
    sorted->Create(CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, GX_IDS_CTRL_MFCDROPDOWNLIST);
    grid.RegisterControl(kSortedList, sorted);
    auto* unsorted = new tMyComboBox(&grid);
    unsorted->Create(CBS_DROPDOWNLIST | WS_VSCROLL, GX_IDS_CTRL_DROPDOWNLIST);
    grid.RegisterControl(kUnsortedList, unsorted);
    grid.GetParam()->EnableSelection(GX_SELDEFAULT);
    grid.GetParam()->EnableMoveRows(false);
    grid.GetParam()->EnableMoveCols(false);
    // The styles name the controls registered above, and the rows made by FillGrid use the style
    // numbers, so this order must stay. The method style has no list of its own because each row's
    // list depends on its antenna.
    antennaTypeStyle = grid.GetStylesMap().RegisterStyle(
        "AntTypeList Style", CGXStyle().SetControl(kSortedList).SetChoiceList(AntennaChoiceList().GetString()));
    methodStyle = grid.GetStylesMap().RegisterStyle("AntMethodList Style", CGXStyle().SetControl(kUnsortedList));
    receiverTypeStyle = grid.GetStylesMap().RegisterStyle(
        "RecTypeList Style", CGXStyle().SetControl(kSortedList).SetChoiceList(receivers_.ChoiceList().GetString()));
    FillGrid();
    return TRUE;
}

// Rebuilds the whole grid from the raw data objects, both when the dialog opens and after a reset.
// Drawing stays locked until the rows and column widths are done.
void tDATEditorDlg::FillGrid()
{
    tMyGrid& grid = *grid_;
    grid.LockUpdate(true);
    grid.SetRowCount(0);
    grid.SetColCount(tMyGrid::kNote);
    grid.SetStyleRange(CGXRange(0, 0), CGXStyle().SetEnabled(false).SetItemData(1));
    // The header text lists its titles in another order than the columns: the sixth title goes to
    // column 10, the seventh to column 9 and the ninth to column 3. A missing title leaves an
    // empty header.
    static constexpr ROWCOL kTokenColumns[] = {1, 2, 4, 5, 8, 10, 9, 11, 3, 6, 7};
    const char* headers = LoadStr(raw_review_text::kHeaders);
    for (int i = 0; i < 11; ++i) {
        const char* token = Token(headers, i);
        grid.SetStyleRange(CGXRange(0, kTokenColumns[i]), CGXStyle().SetValue(token ? token : "").SetItemData(1));
    }
    // Entry 0 is a filler, so an occupation number, counted from 1, serves directly as index into
    // both lists.
    occupations_.assign(1, nullptr);
    grid.occupationTimes.assign(1, {kNull, kNull});
    nextOccupation_ = 1;
    if (groups_)
        for (tGroupStruct& group : *groups_) {
            const tString name = group.displayName.IsEmpty() ? group.fileName : group.displayName;
            Kodrin::StatusBarMessage(tString(LoadStr(raw_review_text::kListing)).Replace("%1", name.GetString()));
            AddGroupRows(group, name);
        }
    Kodrin::ResetStatusBarMessage();
    // Widths to start from, then each column widened to its longest text.
    static constexpr int kWidths[] = {24, 56, 80, 90, 120, 120, 100, 104, 104, 140, 110, 110};
    for (ROWCOL c = 0; c <= tMyGrid::kNote; ++c) grid.SetColWidth(c, c, kWidths[c]);
    raw_review::FitColumnsToText(grid);
    grid.LockUpdate(false);
}

void tDATEditorDlg::AddGroupRows(tGroupStruct& group, const tString& name)
{
    if (!group.group) return;
    // Numbers run on across surveys and groups, and an empty occupation uses none up, so the
    // numbers have no gaps.
    for (const auto& survey : group.group->surveys) {
        if (!survey) continue;
        const a_rxc_t* receiver = survey->GetRXCData();
        const std::string displayName = name.IsEmpty() ? survey->GetDataFileName(1) : name.str();
        for (const auto& occupation : survey->occupations) {
            Cdoccobj* occ = occupation.get();
            if (!occ) continue;
            tDATEditorRow row;
            row.occupation = nextOccupation_;
            row.importText = occ->importFlag ? "1" : "0";
            row.segmentType = occ->GetSegData()->segmentType;
            Cdstatobj* station = occ->GetStatInfo();
            // Segments of types 4 and 5 show a fixed name and note; their station's own texts are
            // not displayed.
            if (row.segmentType == 4) row.name = LoadStr(raw_review_text::kRovingName);
            else if (row.segmentType == 5) row.name = LoadStr(raw_review_text::kUnpairedName);
            else if (station) {
                // A name longer than the project's point names is cut in the record itself.
                a_point_t* point = station->GetPointData();
                std::string cut = point->name;
                size_t limit = grid_->pointNameSize > 1 ? grid_->pointNameSize - 1 : 0;
                if (cut.size() > limit) {
                    while (limit > 0 && (static_cast<unsigned char>(cut[limit]) & 0xC0) == 0x80) --limit;
                    cut.resize(limit);
                    Copy(point->name, kNameBytes, cut);
                }
                row.name = point->name;
            }
            if (row.segmentType == 4 || row.segmentType == 5) row.note = LoadStr(raw_review_text::kPairNote);
            else if (station) row.note = station->GetPointData()->note;
            // Times the reader has converted stand as they are.
            auto gps = [&group](double t) {
                // Whole seconds and fraction are handled apart, the fraction coming from t itself.
                // With a whole-number epoch E, E + 100.25 gives 100 + 0.25.
                if (t >= kNull || group.gpsSeconds) return t >= kNull ? kNull : t;
                return std::floor(t - kUlvantaGpsEpoch) + (t - std::floor(t));
            };
            row.start = gps(occ->GetSegData()->start);
            row.end = gps(occ->GetSegData()->stop);
            if (receiver) {
                row.receiverType = receiver->type;
                // At most 11 characters are shown. A longer number in the record stays whole as
                // long as no serial edit is recorded for the file.
                row.serial = std::string(receiver->text2).substr(0, 11);
            }
            Cdantobj* antenna = occ->GetAntInfo();
            row.antennaHeight = antenna->GetSetupData()->antennaHeight;
            row.antennaType = antenna->GetSetupData()->antennaType;
            row.method = antenna->GetMethodData()->method;
            row.locked = occ->storedFlag;
            row.displayName = displayName;
            // Both lists and the counter must advance together, or a row's number would point at
            // another occupation's record or times.
            occupations_.push_back(occ);
            grid_->occupationTimes.emplace_back(row.start, row.end);
            ++nextOccupation_;
            AddOccupationRow(row);
        }
    }
}

void tDATEditorDlg::AddOccupationRow(const tDATEditorRow& values)
{
    tMyGrid& grid = *grid_;
    const ROWCOL row = grid.GetRowCount() + 1;
    grid.SetRowCount(row);
    const bool pair = values.segmentType == 4 || values.segmentType == 5;
    // This is the row's identity, read back by OccupationOf after any sort.
    grid.SetStyleRange(CGXRange(row, 0), CGXStyle().SetItemData(static_cast<DWORD_PTR>(values.occupation)));
    // In point match mode only a segment of type 5 can still be switched on or off.
    grid.SetStyleRange(CGXRange(row, tMyGrid::kImport),
                       CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX).SetHorizontalAlignment(DT_CENTER)
                           .SetValue(values.importText.c_str()).SetEnabled(!pointMatchMode_ || values.segmentType == 5));
    CGXStyle name;
    // The segment type travels with the name cell, where UpdateSegmentNames reads it.
    name.SetValue(values.name.c_str()).SetItemData(static_cast<DWORD_PTR>(values.segmentType)).SetHorizontalAlignment(DT_LEFT);
    if (pair || pointMatchMode_) name.SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true);
    else name.SetControl(GX_IDS_CTRL_EDIT).SetMaxLength(static_cast<int>(grid.pointNameSize) - 1);
    grid.SetStyleRange(CGXRange(row, tMyGrid::kName), name);
    const CGXStyle fixed = CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetHorizontalAlignment(DT_RIGHT).SetReadOnly(true);
    grid.SetStyleRange(CGXRange(row, tMyGrid::kFile),
                       CGXStyle(fixed).SetValue(tOSFile::GetFile(tString(values.displayName)).GetString()));
    grid.SetStyleRange(CGXRange(row, tMyGrid::kStart), CGXStyle(fixed).SetValue(TimeText(values.start).c_str()));
    grid.SetStyleRange(CGXRange(row, tMyGrid::kEnd), CGXStyle(fixed).SetValue(TimeText(values.end).c_str()));
    const tString receiver = tReceiverList::Name(values.receiverType);
    // Only a receiver the list cannot name gets a drop-down cell; a known one is shown as fixed
    // text.
    if (receiver.str() == "Unknown")
        grid.SetStyleRange(CGXRange(row, tMyGrid::kReceiver),
                           CGXStyle().SetBaseStyle(receiverTypeStyle).SetValue(receiver.GetString()).SetHorizontalAlignment(DT_RIGHT));
    else
        grid.SetStyleRange(CGXRange(row, tMyGrid::kReceiver), CGXStyle(fixed).SetBaseStyle(receiverTypeStyle).SetValue(receiver.GetString()));
    grid.SetStyleRange(CGXRange(row, tMyGrid::kSerial), CGXStyle().SetValue(values.serial.c_str()).SetHorizontalAlignment(DT_RIGHT));
    grid.SetStyleRange(CGXRange(row, tMyGrid::kHeight),
                       CGXStyle().SetControl(GX_IDS_CTRL_EDIT).SetHorizontalAlignment(DT_RIGHT).SetValue(HeightText(values.antennaHeight).c_str()));
    const tString antenna = AntennaName(values.antennaType);
    CGXStyle antennaCell = CGXStyle().SetBaseStyle(antennaTypeStyle).SetHorizontalAlignment(DT_RIGHT).SetValue(antenna.GetString());
    const tString unknown = tString(LoadStr(raw_review_text::kUnknownAntenna)).Replace("%1", std::to_string(values.antennaType).c_str());
    // Red marks an antenna the user still has to identify: number 0, or one whose name comes out
    // as the text for unknown antennas.
    if (values.antennaType == 0 || antenna == unknown) antennaCell.SetTextColor(RGB(255, 0, 0));
    grid.SetStyleRange(CGXRange(row, tMyGrid::kAntenna), antennaCell);
    grid.SetStyleRange(CGXRange(row, tMyGrid::kMethod),
                       CGXStyle().SetBaseStyle(methodStyle).SetHorizontalAlignment(DT_RIGHT)
                           .SetChoiceList(MethodChoiceList(values.antennaType).GetString())
                           .SetValue(MethodName(values.antennaType, values.method).GetString()));
    CGXStyle note = CGXStyle().SetValue(values.note.c_str()).SetHorizontalAlignment(DT_RIGHT);
    if (pair) note.SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(true);
    else note.SetControl(GX_IDS_CTRL_EDIT);
    grid.SetStyleRange(CGXRange(row, tMyGrid::kNote), note);
    // Comes last so that its colours and read-only flag override what the cells were given above,
    // in every column but the row header.
    if (values.locked)
        grid.SetStyleRange(CGXRange(row, 1, row, tMyGrid::kNote),
                           CGXStyle().SetInterior(GXSYSCOLOR(COLOR_BTNFACE)).SetTextColor(GXSYSCOLOR(COLOR_BTNTEXT)).SetReadOnly(true));
}

void tDATEditorDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (!grid_->CheckMethods()) return;
    // Has to come after both checks, as nothing here takes back a written edit, and before the
    // dialog ends, while groups_ is still set.
    ApplyEdits();
    EndDialog(IDOK);
}

void tDATEditorDlg::ApplyEdits()
{
    tRawReviewState* state = state_.get();
    if (!state) return;
    tMyGrid& grid = *grid_;
    // The row of each occupation now, wherever sorting moved it.
    std::vector<ROWCOL> rows(occupations_.size(), 0);
    // With occupation 3 sorted to the top, rows[3] is 1. A 0 left in the list means the occupation
    // has no row.
    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) {
        const int occupation = grid.OccupationOf(r);
        if (occupation > 0 && static_cast<size_t>(occupation) < rows.size()) rows[static_cast<size_t>(occupation)] = r;
    }
    // Receiver data hangs on the survey, not on the occupation, so the survey of each listed
    // occupation is looked up by comparing pointers.
    std::vector<Cdsurvobj*> surveyOf(occupations_.size(), nullptr);
    if (groups_)
        for (tGroupStruct& group : *groups_)
            if (group.group)
                for (const auto& survey : group.group->surveys)
                    for (const auto& occupation : survey->occupations)
                        for (size_t n = 1; n < occupations_.size(); ++n)
                            if (occupations_[n] == occupation.get()) surveyOf[n] = survey.get();
    for (const auto& [key, edit] : state->editedCells) {
        const auto [occupationNumber, column] = edit;
        if (occupationNumber <= 0 || static_cast<size_t>(occupationNumber) >= occupations_.size()) continue;
        Cdoccobj* occupation = occupations_[static_cast<size_t>(occupationNumber)];
        const ROWCOL row = rows[static_cast<size_t>(occupationNumber)];
        // An edit whose occupation has no record or no row is passed over, and the others are
        // still written.
        if (!occupation || row == 0) continue;
        const std::string value = grid.GetValueRowCol(row, static_cast<ROWCOL>(column)).GetString();
        Cdstatobj* station = occupation->GetStatInfo();
        Cdantobj* antenna = occupation->GetAntInfo();
        a_rxc_t* receiver = surveyOf[static_cast<size_t>(occupationNumber)] ? surveyOf[static_cast<size_t>(occupationNumber)]->GetRXCData() : nullptr;
        switch (column) {
        case tMyGrid::kImport:
            occupation->importFlag = value == "1";
            // An unpaired segment the user chose to import is turned into a roving one, as its
            // name cell already shows.
            if (occupation->importFlag && occupation->GetSegData()->segmentType == 5) occupation->GetSegData()->segmentType = 4;
            break;
        case tMyGrid::kName:
            if (station) Copy(station->GetPointData()->name, kNameBytes, value);
            break;
        case tMyGrid::kNote:
            if (station) Copy(station->GetPointData()->note, kNoteBytes, value);
            break;
        case tMyGrid::kReceiver:
            if (receiver) {
                // The number and the name of the receiver type are stored together so that the two
                // agree.
                receiver->type = tReceiverList::Number(tString(value));
                Copy(receiver->text1, kReceiverTypeBytes, value);
            }
            break;
        case tMyGrid::kSerial:
            if (receiver) Copy(receiver->text2, kSerialBytes, value);
            break;
        case tMyGrid::kHeight: {
            double height = 0;
            // A text that cannot be read leaves the recorded height as it was.
            if (ParseHeight(CString(value.c_str()), height)) antenna->GetSetupData()->antennaHeight = height;
            break;
        }
        case tMyGrid::kAntenna:
            antenna->GetSetupData()->antennaType = AntennaNumber(tString(value));
            break;
        case tMyGrid::kMethod: {
            // The antenna is taken from the grid and not from the record, so the result does not
            // depend on whether the antenna edit has been written yet.
            const std::string antennaName = grid.GetValueRowCol(row, tMyGrid::kAntenna).GetString();
            antenna->GetMethodData()->method = MethodNumber(AntennaNumber(tString(antennaName)), tString(value));
            break;
        }
        default:
            break;
        }
    }
    // Emptied so that a second call does not write the same edits again.
    state->editedCells.clear();
}

void tDATEditorDlg::OnResetEdits()
{
    // The recorded edits go first and the open cell is dropped without being kept; then the rows
    // are built anew from the raw data, which the discarded edits never reached.
    if (tRawReviewState* state = state_.get()) state->editedCells.clear();
    grid_->TransferCurrentCell(false);
    grid_->ClearSelection();
    FillGrid();
}

void tDATEditorDlg::OnEscape()
{
    // Escape ends the editing of a cell without keeping it; with no cell being edited it cancels.
    if (grid_->IsActiveCurrentCell()) {
        grid_->TransferCurrentCell(false);
        return;
    }
    OnCancel();
}

void tDATEditorDlg::OnSize(UINT, int width, int height)
{
    // A minimized window reports a height of 0. Leaving before the size is stored means that
    // restoring it is measured against the last real size and moves nothing.
    if (height < 100 || !grid_->GetSafeHwnd()) return;
    // The first usable size only sets the starting point. Going from 600 by 400 to 650 by 430 then
    // gives dx 50 and dy 30: the grid grows by both and the buttons move down by 30.
    const int dx = lastWidth_ ? width - lastWidth_ : 0;
    const int dy = lastHeight_ ? height - lastHeight_ : 0;
    lastWidth_ = width;
    lastHeight_ = height;
    if (dx == 0 && dy == 0) return;
    auto clientRect = [this](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        // MoveWindow expects a child's position in the dialog's client coordinates, while
        // GetWindowRect gives screen coordinates.
        CPoint topLeft(r.left, r.top);
        ScreenToClient(&topLeft);
        return CRect(topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height());
    };
    // The grid fills the dialog; the buttons below it keep to its bottom edge.
    const CRect rect = clientRect(*grid_);
    grid_->MoveWindow(rect.left, rect.top, rect.Width() + dx, rect.Height() + dy);
    for (int id : {IDOK, IDCANCEL, kReset})
        if (CWnd* button = GetDlgItem(id)) {
            const CRect r = clientRect(*button);
            button->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
        }
}

BOOL tDATEditorDlg::OnNcActivate(BOOL active)
{
    if (!active && grid_->ShouldDiscardNcActivate()) return FALSE;
    return TRUE;
}

// Must run before the import asks for a review. Each call builds its own dialog, so the review
// state and antenna lists last for one review, and passes on Review's result: 1 after OK,
// otherwise 0.
void InstallRawReviewSeam()
{
    tRawGPSSeams::Get().reviewFiles = [](std::vector<tGroupStruct>& groups, int pointMatchMode) {
        tDATEditorDlg dialog(nullptr, pointMatchMode);
        return dialog.Review(groups);
    };
}
