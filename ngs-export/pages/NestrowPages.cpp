/*
 * Runs the export property sheet, whose six pages are filled from the control's data, the settings
 * file and, when restoring, the saved state files. Cell edits call the sheet's CheckPages, which
 * has the pages read their controls and star the tabs of unfinished ones. Session and weather
 * grids number their rows through OccupationRows, so one row number means the same occupation in
 * each of them, and their vertical scrolling is coupled. OK checks the pages, asks for three file
 * names and hands the collected values to the control; Cancel can save the state first.
 * BuildOccupationGrid has to run before code that relies on those row numbers.
 */
#include "ngs-export/pages/NestrowPages.h"

#include "ngs-export/pages/EquipmentDialogs.h"

#include "ngs-export/model/BlueBookFormat.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Profile.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace nestrow {

namespace nestrowpages_detail {

// A string of nothing but blanks gives an empty result through the early return, so substr is not
// called with npos. For "  ab \r" the first kept index is 2 and the last 3, which gives a length
// of 3 - 2 + 1 = 2 and the result "ab".
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Empty lines in the middle are kept, while a newline at the end adds no extra entry: "a\n\nb\n"
// gives "a", "" and "b". A carriage return stays part of its line.
std::vector<std::string> SplitLines(const std::string& held)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < held.size()) {
        size_t end = held.find('\n', start);
        if (end == std::string::npos) end = held.size();
        out.push_back(held.substr(start, end - start));
        // Without a closing newline, end equals the size, so start moves past it and the loop
        // stops after the last piece.
        start = end + 1;
    }
    return out;
}

// The result is one text with an entry per line. Combo boxes get it through SplitLines, and grid
// drop-downs take it whole as their choice list.
std::string List(CLookupLists::tList which)
{
    std::string text;
    LookupLists().Get(which, text);
    return text;
}

// Null when the control is missing or is not a combo box. SelectStarting and ComboText accept that
// null; code that calls AddString on the result directly relies on the box being there.
CComboBox* Combo(const CWnd* dlg, int id) { return dynamic_cast<CComboBox*>(dlg->GetDlgItem(id)); }

// Reads the control itself and not the page's member, so the completeness checks see what has just
// been typed without an UpdateData call first.
std::string Text(const CWnd* dlg, int id)
{
    CString s;
    dlg->GetDlgItemText(id, s);
    return s.str();
}

// Selects the first entry beginning with the text, ignoring case; none when there is none.
void SelectStarting(CComboBox* box, const std::string& text)
{
    if (!box) return;
    // The search starts before the first entry (-1). Without a match FindString returns -1 as
    // well, and SetCurSel(-1) clears the selection, so an earlier choice does not stay behind.
    box->SetCurSel(box->FindString(-1, text.c_str()));
}

// Takes the window text rather than the selected entry, so text typed into an editable box is
// returned even when no entry is selected.
std::string ComboText(CComboBox* box)
{
    if (!box) return {};
    return box->GetWindowTextString().str();
}

// Line breaks of a comment kept on one line of a saved state file.
std::string Encode(std::string s)
{
    // One character is swapped for one other, so the length stays the same. WriteLines ends its
    // lines with '\n', and a raw line break in a comment would push every later value one line
    // down when the file is read by position.
    for (char& c : s) c = c == '\n' ? '\1' : c == '\r' ? '\2' : c;
    return s;
}

// The inverse of Encode, for the comment values read from a state file.
std::string Decode(std::string s)
{
    for (char& c : s) c = c == '\1' ? '\n' : c == '\2' ? '\r' : c;
    return s;
}

// The whole content is put together first and handed over in one call. The last line gets its
// newline too, so ReadLines returns the same number of lines, including empty ones at the end.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\n";
    return win::replaceFileContents(path, bytes, 0666, false).ok;
}

// Lines are appended to what the vector already holds. False means that the file could not be
// opened; an empty file gives true with no lines, so callers must allow for fewer lines than they
// expect.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

// A missing key or file reads as an empty string. The buffer also limits the length: at most 2047
// characters of a value are returned.
std::string Profile(const char* section, const char* key, const std::string& file)
{
    char buf[2048] = {};
    GetPrivateProfileString(section, key, "", buf, sizeof buf, file.c_str());
    return buf;
}

// Indexed by session number modulo 2, so neighbouring sessions differ: sessions 0 and 2 get the
// first colour, 1 and 3 the second.
const COLORREF kSessionColours[2] = {RGB(175, 245, 240), RGB(255, 255, 255)};

// A move in an occupation grid leaves no data cell current: the Edit buttons of the session
// information page and both weather pages are disabled.
void DisableSessionEditButtons(CPropertySheet* owner);

}  // namespace nestrowpages_detail

// ---- Header button --------------------------------------------------------------------------------
bool CHeaderBtnControl::LButtonDown(const CRect&, UINT, CPoint)
{
    // captured lasts until the button is released, while pressed follows whether the pointer is
    // still over the cell. Both are needed to let a drag leave the cell and come back.
    pressed = captured = true;
    // One control object draws several header cells and Draw overwrites m_nRow and m_nCol, so the
    // cell that was hit is kept separately.
    pressedRow_ = m_nRow;
    pressedCol_ = m_nCol;
    Grid()->RedrawRowCol(m_nRow, m_nCol);
    return true;
}

// The space bar works like the mouse: key down shows the button pressed, key up sends the click. A
// key up without a key down before it does nothing, because pressed is still false.
bool CHeaderBtnControl::KeyPressed(UINT message, UINT key, UINT, UINT)
{
    if (key != VK_SPACE) return true;
    if (message == WM_KEYDOWN) {
        pressed = true;
        pressedRow_ = m_nRow;
        pressedCol_ = m_nCol;
        Grid()->RedrawRowCol(m_nRow, m_nCol);
    } else if (message == WM_KEYUP && pressed) {
        // An invalid row stands for the header and is sent as row 0. The click goes out before
        // pressed is cleared, so a redraw caused by the handler still shows the button down.
        Grid()->OnClickedButtonRowCol(pressedRow_ == GX_INVALID ? 0 : pressedRow_, pressedCol_);
        pressed = false;
        Grid()->RedrawRowCol(pressedRow_, pressedCol_);
    }
    return true;
}

// A cell looks pushed in for two reasons: it is the one being pressed, or its column is the grid's
// marked column. The second holds until another column is marked, with no button held.
bool CHeaderBtnControl::DrawnDown(ROWCOL row, ROWCOL col)
{
    return (pressed && row == pressedRow_ && col == pressedCol_) || Grid()->GetParam()->GetMarkedColumn() == col;
}

// Works only during a drag that began with LButtonDown. Leaving the cell raises the button and
// returning pushes it in again, with a redraw only when that state changes.
bool CHeaderBtnControl::MouseMove(const CRect& rect, UINT, CPoint pt)
{
    if (!captured) return true;
    bool inside = rect.PtInRect(pt) != FALSE;
    if (inside != pressed) {
        pressed = inside;
        Grid()->RedrawRowCol(m_nRow, m_nCol);
    }
    return true;
}

// Letting go outside the cell cancels: no click is sent, but the state is still cleared and the
// button redrawn.
bool CHeaderBtnControl::LButtonUp(const CRect& rect, UINT, CPoint pt)
{
    // The pressed cell is clicked: drawing the other header cells in between moves m_nRow and m_nCol.
    if (captured && pressed && rect.PtInRect(pt))
        Grid()->OnClickedButtonRowCol(pressedRow_ == GX_INVALID ? 0 : pressedRow_, pressedCol_);
    // Both flags are cleared before the redraw, because DrawnDown reads pressed and would
    // otherwise paint the button pushed in again.
    pressed = captured = false;
    Grid()->RedrawRowCol(pressedRow_, pressedCol_);
    return true;
}

void CHeaderBtnControl::Draw(CDC* pDC, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    // The position is noted before the size check, so it is up to date even for a cell too small
    // to be painted.
    m_nRow = row;
    m_nCol = col;
    if (rect.Width() < 2 || rect.Height() < 2) return;
    // In the style's font, alignment and wrapping; pushed in only on the screen.
    const CGXFont face = style.GetFont();
    CFont font;
    // CreatePointFont counts in tenths of a point, hence the factor 10: size 8 is passed as 80. If
    // the font cannot be made, oldFont stays null, the text is drawn in the font the device
    // already has, and there is nothing to put back at the end.
    CFont* oldFont = font.CreatePointFont(face.GetSize() * 10, face.GetFaceName().GetString(), pDC) ? pDC->SelectObject(&font) : nullptr;
    DrawBackground(pDC, rect, style);
    const bool printing = pDC->IsPrinting() != FALSE;
    // On paper a press by mouse or key is ignored, but the marked column is still printed pushed
    // in.
    const bool down = printing ? Grid()->GetParam()->GetMarkedColumn() == col : DrawnDown(row, col);
    pDC->Draw3dRect(&rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    // The light and dark inner edge gives the raised look. Leaving it out, together with moving
    // the text one pixel right and down, is what makes the button look pressed.
    if (!down) pDC->Draw3dRect(&inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CRect text = rect;
    if (down) text.OffsetRect(1, 1);
    pDC->SetBkMode(TRANSPARENT);
    if (!printing) pDC->SetTextColor(GXResolveColor(style.GetTextColor()));
    // DT_NOPREFIX prints an ampersand in a header as it stands instead of underlining the next
    // letter. Wrapping and single-line drawing exclude one another, so the style picks one of the
    // two flags.
    const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() | DT_NOPREFIX |
                        (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
    pDC->DrawText(style.GetValue().GetString(), -1, &text, format);
    DrawFrame(pDC, rect, style);
    // The previous font goes back before the local CFont is destroyed, since a font must not be
    // deleted while a device context has it selected.
    if (oldFont) pDC->SelectObject(oldFont);
}

// ---- Grids ----------------------------------------------------------------------------------------
void CNestrowGrid::Setup(const std::vector<Column>& columns, ROWCOL rows)
{
    // Row 0 and column 0 are the headers, so data cells start at 1 and column c is described by
    // columns[c - 1]. The counts are set first because the ranges below refer to these columns.
    SetColCount(static_cast<ROWCOL>(columns.size()));
    SetRowCount(rows);
    // A width of 0 hides the row header column.
    SetColWidth(0, 0, 0);
    // The control is registered under its id before the style below names that id for the header
    // row. It is created with new and not deleted in this code.
    RegisterControl(CHeaderBtnControl::kId, new CHeaderBtnControl(this));
    // Header texts centred, as the grid kit's header style gives them.
    SetStyleRange(CGXRange(0, 1, 0, static_cast<ROWCOL>(columns.size())),
                  CGXStyle().SetControl(CHeaderBtnControl::kId).SetHorizontalAlignment(DT_CENTER));
    for (ROWCOL c = 1; c <= columns.size(); ++c) {
        SetValueRange(CGXRange(0, c), columns[c - 1].header);
        SetColWidth(c, c, columns[c - 1].width);
    }
}

// The hook runs after the base class has accepted the edit. A refused edit returns false without
// calling it, so the pages do not react to a value that was not taken.
bool CNestrowGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    bool ok = CGXGridWnd::OnEndEditing(row, col);
    if (ok && cellChanged) cellChanged(row, col);
    return ok;
}

BOOL CNestrowGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CGXControl* before = GetCurrentCellControl();
    auto* list = dynamic_cast<CWnd*>(before);
    // Worked out before the base class handles the message, as that may change the current
    // control. The notification counts as a pick only if it comes from the drop-down list of the
    // active current cell, which is checked by comparing window handles.
    const bool pick = commitChoices && HIWORD(wParam) == CBN_SELCHANGE && list && before->Kind() == gxKindDropDown &&
                      before->IsActive() && lParam && list->GetSafeHwnd() == reinterpret_cast<HWND>(lParam);
    const BOOL handled = CGXGridWnd::OnCommand(wParam, lParam);
    // While the list is still open the pick is stored when the cell is left.
    if (pick && !before->IsDropDownOpen()) CommitCurrentCell();
    return handled;
}

// True means that nothing is left unsaved, which includes having no current cell. False means the
// cell refused its text; callers stop there so that the user can correct it.
bool CNestrowGrid::CommitCurrentCell()
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col)) return true;
    if (!TransferCurrentCell(true)) return false;
    ScrollCellInView(row, col);
    return true;
}

void CNestrowGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    if (currentMoved) currentMoved(row, col);
}

// Only vertical scrolling is passed on: the coupled grids share their rows but have different
// columns.
void CNestrowGrid::OnScrolled(bool vertical)
{
    CGXGridWnd::OnScrolled(vertical);
    if (vertical && verticalScrolled) verticalScrolled();
}

bool CNestrowGrid::ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags)
{
    // Left and right are offered to the page first, and a true answer consumes the key. Without a
    // current cell row and col stay 0, which is why the handlers set by the pages reject row 0.
    if (message == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT) && arrowKey) {
        ROWCOL row = 0, col = 0;
        GetCurrentCell(row, col);
        if (arrowKey(key, row, col)) return true;
    }
    return CGXGridWnd::ProcessKeys(sender, message, key, repeat, flags);
}

// Used by the arrow key handlers of the neighbouring grid: the focus moves here first, then the
// cell becomes current.
void CNestrowGrid::Enter(ROWCOL row, ROWCOL col)
{
    SetFocus();
    SetCurrentCell(row, col);
}

namespace nestrowpages_detail {

// Repeats a grid's top row on the others under the guard.
void Align(CNestrowGrid& from, std::initializer_list<CNestrowGrid*> others, bool& guard)
{
    // Moving another grid's top row can report a scroll there, whose handler calls back for this
    // grid. The guard, which belongs to the grid that began the scroll, ends that circle.
    if (guard) return;
    guard = true;
    // The source grid itself, grids without a window and grids with fewer rows than the wanted top
    // row are left alone.
    for (CNestrowGrid* g : others)
        if (g != &from && g->GetSafeHwnd() && g->GetRowCount() >= from.GetTopRow()) g->SetTopRow(from.GetTopRow());
    guard = false;
}

}  // namespace nestrowpages_detail

void CNestrowGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnClickedButtonRowCol(row, col);
    if (buttonClicked) buttonClicked(row, col);
}

// ---- Pages ----------------------------------------------------------------------------------------
void CNestrowPage::MarkTab(bool complete)
{
    // Both endings are two characters long, so the caption keeps its length when the star comes or
    // goes.
    std::string caption = title_ + (complete ? "  " : " *");
    // The completeness check runs after every accepted cell edit, so an unchanged caption is not
    // sent to the tab again.
    if (caption == lastCaption_) return;
    lastCaption_ = caption;
    SetPageTitle(caption.c_str());
}

// The project folder is expected without a slash at its end: "/jobs/bay" and "MiscPage.sav" give
// "/jobs/bay/MiscPage.sav".
std::string CNestrowPage::SavedFile(const char* name) { return NestrowApp().projectFolder + "/" + name; }

// Project page.
BOOL CProjectPage::OnInitDialog()
{
    using namespace nestrowpages_detail;
    // The lists must be filled before SelectStarting is used below, since it looks for the text
    // among the entries of the box.
    CPropertyPage::OnInitDialog();
    for (const auto& l : SplitLines(List(CLookupLists::StateCodes))) Combo(this, 215)->AddString(l.c_str());
    for (const auto& l : SplitLines(List(CLookupLists::SurveyOrders))) Combo(this, 216)->AddString(l.c_str());
    const std::string& folder = NestrowApp().projectFolder;
    // The title starts as the last part of the folder path: "/jobs/bay" gives "bay". Without a
    // slash, find_last_of returns npos, adding 1 wraps to 0, and the whole name is used.
    title = folder.substr(folder.find_last_of('/') + 1);
    std::string ini = Ctrl().SettingsFile();
    organisation = Profile("Project", "Name", ini);
    abbreviation = Profile("Project", "Abbr", ini);
    jobCode = Profile("Project", "JobCode", ini);
    chief = Profile("Project", "Chief1", ini);
    chiefInitials = Profile("Project", "Chief1Ini", ini);
    chief2 = Profile("Project", "Chief2", ini);
    chief2Initials = Profile("Project", "Chief2Ini", ini);
    SelectStarting(Combo(this, 215), Profile("Project", "StateCodes", ini));
    SelectStarting(Combo(this, 216), Profile("Project", "SurveyOrders", ini));
    // Restored state comes after the settings and replaces them. A missing state file leaves the
    // settings values in place.
    if (Ctrl().RestoreFlag()) LoadState();
    // These limits of 2 and 3 characters are the ones IsComplete applies to the same edits, and
    // the two places have to agree.
    dynamic_cast<CEdit*>(GetDlgItem(210))->SetLimitText(2);
    dynamic_cast<CEdit*>(GetDlgItem(213))->SetLimitText(3);
    dynamic_cast<CEdit*>(GetDlgItem(214))->SetLimitText(3);
    SetFieldDates();
    // Puts the members into the edits. The base class call at the top came before they were
    // loaded, so without this the fields would not show them.
    UpdateData(FALSE);
    return TRUE;
}

// DDX_Text works on CString while the members are std::string, so each value goes through a local
// copy. When saving, the copy brings back the control's text; when loading, the member gets its
// own value again.
void CProjectPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    struct {
        int id;
        std::string* member;
    } edits[] = {{217, &title},  {205, &organisation},  {207, &abbreviation}, {210, &jobCode},
                 {211, &chief},  {213, &chiefInitials}, {212, &chief2},       {214, &chief2Initials}};
    for (auto& e : edits) {
        CString s(*e.member);
        DDX_Text(pDX, e.id, s);
        *e.member = s.str();
    }
}

BOOL CProjectPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control and the high word its notification. On leaving the state code
    // box, its text goes to the station page, provided that page has a window and thus a grid to
    // fill.
    if (LOWORD(wParam) == 215 && HIWORD(wParam) == CBN_KILLFOCUS) {
        if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet()); sheet && sheet->station.GetSafeHwnd())
            sheet->station.SetStateCodes(StateCodeText());
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// More than a test: it copies the edits into the members, cuts texts that are too long and stars
// the tab. Values relies on this to get current members.
bool CProjectPage::IsComplete()
{
    using namespace nestrowpages_detail;
    if (!GetSafeHwnd()) return false;
    struct {
        int id;
        std::string* member;
        // The longest text allowed, with 0 for no limit; the title is the one field without a
        // limit.
        size_t limit;
    } edits[] = {{217, &title, 0},       {205, &organisation, 42},  {207, &abbreviation, 6}, {210, &jobCode, 2},
                 {211, &chief, 18},      {213, &chiefInitials, 3},  {212, &chief2, 18},      {214, &chief2Initials, 3}};
    bool complete = true;
    for (auto& e : edits) {
        *e.member = Text(this, e.id);
        // The text is cut in the control as well, so screen and member agree. With a limit of 2,
        // "ABC" becomes "AB" and the caret is set to position 2, behind the last letter, so that
        // typing can go on.
        if (e.limit && e.member->size() > e.limit) {
            e.member->resize(e.limit);
            SetDlgItemText(e.id, e.member->c_str());
            if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(e.id)))
                edit->SetSel(static_cast<int>(e.limit), static_cast<int>(e.limit));
        }
        // The loop goes on after an empty field, because the remaining members still have to be
        // read and cut. The second chief's fields count as required too.
        if (e.member->empty()) complete = false;
    }
    if (ComboText(Combo(this, 215)).empty() || ComboText(Combo(this, 216)).empty()) complete = false;
    MarkTab(complete);
    return complete;
}

void CProjectPage::SaveState()
{
    using namespace nestrowpages_detail;
    if (!GetSafeHwnd()) return;
    UpdateData(TRUE);
    // The order of these ten values is the file format: LoadState reads them back by position, so
    // a value added or moved here has to change there as well.
    WriteLines(SavedFile("ProjectPage.sav"), {title, organisation, abbreviation, jobCode, chief, chiefInitials, chief2,
                                               chief2Initials, ComboText(Combo(this, 215)), ComboText(Combo(this, 216))});
}

void CProjectPage::LoadState()
{
    using namespace nestrowpages_detail;
    std::vector<std::string> l;
    if (!ReadLines(SavedFile("ProjectPage.sav"), l)) return;
    // A shorter file is filled up with empty strings, so indexes 0 to 9 exist whatever the file
    // holds.
    l.resize(10);
    title = l[0], organisation = l[1], abbreviation = l[2], jobCode = l[3];
    chief = l[4], chiefInitials = l[5], chief2 = l[6], chief2Initials = l[7];
    SelectStarting(Combo(this, 215), l[8]);
    SelectStarting(Combo(this, 216), l[9]);
    if (GetSafeHwnd()) UpdateData(FALSE);
}

// Writes the keys that OnInitDialog reads. Both closing the sheet and its destructor call this,
// and since the values come from the controls, nothing is written once the window is gone.
void CProjectPage::StoreSettings()
{
    using namespace nestrowpages_detail;
    if (!GetSafeHwnd()) return;
    UpdateData(TRUE);
    std::string ini = Ctrl().SettingsFile();
    const std::pair<const char*, std::string> keys[] = {
        {"Name", organisation}, {"Abbr", abbreviation}, {"JobCode", jobCode},        {"Chief1", chief},
        {"Chief1Ini", chiefInitials}, {"Chief2", chief2}, {"Chief2Ini", chief2Initials},
        {"StateCodes", ComboText(Combo(this, 215))}, {"SurveyOrders", ComboText(Combo(this, 216))}};
    for (const auto& [key, value] : keys) WritePrivateProfileString("Project", key, value.c_str(), ini.c_str());
}

// Finds the earliest start and the latest stop over the baselines of all sessions and shows them
// in the two date pickers. The session page calls it again when it is built.
void CProjectPage::SetFieldDates()
{
    auto& sessions = Ctrl().Data().sessions;
    std::time_t first = 0, last = 0;
    bool any = false;
    for (const auto& s : sessions)
        for (const auto& b : s.baselines) {
            // The first baseline sets both ends whatever its times are, so the starting zeros do
            // not take part in the comparison.
            if (!any || b.vector.start < first) first = b.vector.start;
            if (!any || b.vector.stop > last) last = b.vector.stop;
            any = true;
        }
    // Without baselines both pickers show the present time.
    if (!any) first = last = std::time(nullptr);
    for (auto [id, t] : {std::pair{208, first}, std::pair{209, last}}) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        // tm counts years from 1900 and months from 0, SYSTEMTIME counts neither that way: tm_year
        // 124 with tm_mon 0 becomes year 2024, month 1. The weekday stands between month and day
        // in SYSTEMTIME, and the times are taken in UTC.
        SYSTEMTIME st{static_cast<WORD>(tm.tm_year + 1900), static_cast<WORD>(tm.tm_mon + 1), static_cast<WORD>(tm.tm_wday),
                      static_cast<WORD>(tm.tm_mday), static_cast<WORD>(tm.tm_hour), static_cast<WORD>(tm.tm_min),
                      static_cast<WORD>(tm.tm_sec), 0};
        if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(id))) picker->SetTime(&st);
    }
}

std::string CProjectPage::StateCodeText() const { return nestrowpages_detail::ComboText(nestrowpages_detail::Combo(this, 215)); }

// Zero-based position in the list, or -1 without a box or a selection. The weather pages use it to
// decide whether weather is required.
int CProjectPage::SurveyOrderIndex() const
{
    CComboBox* box = nestrowpages_detail::Combo(this, 216);
    return box ? box->GetCurSel() : -1;
}

void CProjectPage::Values(tProjectValues& v)
{
    using namespace nestrowpages_detail;
    // Called for its side effect: it refreshes the members from the edits and cuts them to their
    // limits. The answer itself is not needed here.
    IsComplete();
    v.title = title, v.organisationName = organisation, v.abbreviation = abbreviation, v.jobCode = jobCode;
    v.chiefSurname = chief, v.chiefInitials = chiefInitials, v.chief2Surname = chief2, v.chief2Initials = chief2Initials;
    v.stateCodeText = ComboText(Combo(this, 215));
    v.surveyOrderText = ComboText(Combo(this, 216));
    v.surveyOrderIndex = SurveyOrderIndex();
    for (auto [id, date] : {std::pair{208, &v.start}, std::pair{209, &v.end}}) {
        SYSTEMTIME st{};
        // A picker that is missing or holds no valid date leaves the date in v as the caller set
        // it.
        if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(id)); picker && picker->GetTime(&st) == GDT_VALID)
            *date = {st.wYear, st.wMonth, st.wDay};
    }
}

// Station page.
BOOL CStationPage::OnInitDialog()
{
    using namespace nestrowpages_detail;
    CPropertyPage::OnInitDialog();
    std::vector<CPointData>& list = Ctrl().Stations();
    // Row r of both grids belongs to list[r - 1]. The state file, the arrow keys and the scrolling
    // all depend on the two grids having the same rows.
    const ROWCOL rows = static_cast<ROWCOL>(list.size());
    names.Setup({{"Station Name", 150}}, rows);
    for (ROWCOL r = 1; r <= rows; ++r) names.SetCell(r, 1, list[r - 1].name);
    // With no stations the range would run from row 1 back to row 0; taking at least 1 keeps its
    // ends in order.
    names.SetStyleRange(CGXRange(1, 1, std::max<ROWCOL>(rows, 1), 1), CGXStyle().SetReadOnly(true));
    values.Setup({{"4 Character ID", 100}, {"Station SN", 125}, {"State/Country Code", 150}, {"Order", 300}, {"Type", 350}},
                 rows);
    // Ranges starting at row 1 make sense only with at least one station, so the cell styles and
    // the default type are skipped for an empty list.
    if (rows) {
        values.SetStyleRange(CGXRange(1, 1, rows, 2), CGXStyle().SetMaxLength(4));
        // Indexed by column minus 3, so the order has to follow the columns: state code, order,
        // type.
        const CLookupLists::tList lists[] = {CLookupLists::StateCodes, CLookupLists::StationOrders, CLookupLists::StationTypes};
        for (ROWCOL c = 3; c <= 5; ++c)
            values.SetStyleRange(CGXRange(1, c, rows, c),
                                 CGXStyle().SetControl(GX_IDS_CTRL_MFCDROPDOWNLIST).SetChoiceList(List(lists[c - 3]).c_str()));
        // Each station starts with this type. A restored state file is read later and replaces it.
        values.SetValueRange(CGXRange(1, 5, rows, 5), "A - Interferometric Satellite Relative Positioning (Main Scheme)");
    }
    values.cellChanged = [this](ROWCOL, ROWCOL) { if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages(); };
    // Stores a pick from a drop-down at once, so that cellChanged and the tab mark follow it
    // without the cell being left first.
    values.commitChoices = true;
    // Scrolling either grid takes the other along, each with its own guard, so the rows of a
    // station stay side by side.
    names.verticalScrolled = [this] { nestrowpages_detail::Align(names, {&values}, names.guard); };
    values.verticalScrolled = [this] { nestrowpages_detail::Align(values, {&names}, values.guard); };
    // The right arrow goes from a name to the first value of the same station, and the left arrow
    // in that first column goes back. Returning false leaves the key to the grid.
    names.arrowKey = [this](UINT key, ROWCOL row, ROWCOL) {
        if (key != VK_RIGHT || row == 0) return false;
        values.Enter(row, 1);
        return true;
    };
    values.arrowKey = [this](UINT key, ROWCOL row, ROWCOL col) {
        if (key != VK_LEFT || col != 1 || row == 0) return false;
        names.Enter(row, 1);
        return true;
    };
    // The project page's code fills the rows before the state is restored, so codes saved for
    // single stations win over it.
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet())) SetStateCodes(sheet->project.StateCodeText());
    if (Ctrl().RestoreFlag()) LoadState();
    return TRUE;
}

void CStationPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_GridControl(pDX, 219, names);
    DDX_GridControl(pDX, 218, values);
}

BOOL CStationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case 223: AutoGenerateId(); return TRUE;
    case 222: AutoGenerateSn(); return TRUE;
    case 224: ChooseSerfils(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
    }
}

// Replaces the code in every row, including one picked for a single station. The Order and Type
// columns are not touched.
void CStationPage::SetStateCodes(const std::string& text)
{
    for (ROWCOL r = 1; r <= values.GetRowCount(); ++r) values.SetCell(r, 3, text);
}

// All five columns are required. The outer loop stops at the first row with a gap, since nothing
// but the answer depends on the rest.
bool CStationPage::IsComplete()
{
    if (!GetSafeHwnd()) return false;
    bool complete = true;
    for (ROWCOL r = 1; r <= values.GetRowCount() && complete; ++r)
        for (ROWCOL c = 1; c <= 5; ++c)
            if (values.Cell(r, c).empty()) complete = false;
    MarkTab(complete);
    return complete;
}

namespace nestrowpages_detail {

// Steps a candidate ID like an odometer over 0-9, A-Z; a character that cannot step becomes 0 and
// carries to the left, and a carry out of the first place wraps to the last.
void StepId(std::string& id)
{
    // Starts at the last of four characters, so the ID has to be at least four long. "AB09"
    // becomes "AB0A"; "AB0Z" turns its Z to 0, carries and becomes "AB10".
    int pos = 3;
    // A carry through all four places comes round to the last again: "ZZZZ" becomes "0000" and
    // then "0001" in the fifth pass. The limit of 8 passes is therefore not reached.
    for (int guard = 0; guard < 8; ++guard) {
        char& c = id[static_cast<size_t>(pos)];
        if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y')) {
            ++c;
            return;
        }
        if (c == '9') {
            c = 'A';
            return;
        }
        // Z ends up here, and so does any other character outside 0-9 and A-Z, such as a small
        // letter: "Cove" loses e, v and o to zeros and carries into C, which gives "D000".
        c = '0';
        pos = pos == 0 ? 3 : pos - 1;
    }
}

}  // namespace nestrowpages_detail

// Fills empty IDs and leaves existing ones alone. An ID starts as the first four characters of the
// station name without its spaces, with zeros added: "Oak 7" gives "Oak7" and "P1" gives "P100".
// If another row has it, StepId changes it until it is free.
void CStationPage::AutoGenerateId()
{
    const ROWCOL rows = values.GetRowCount();
    for (ROWCOL r = 1; r <= rows; ++r) {
        if (!values.Cell(r, 1).empty()) continue;
        std::string name = names.Cell(r, 1), id;
        for (char c : name)
            if (c != ' ') id += c;
        while (id.size() < 4) id += '0';
        id.resize(4);
        // Compares with the grid itself, so IDs given to earlier rows in this run count as taken
        // too. The comparison is exact, with case.
        auto taken = [&] {
            for (ROWCOL o = 1; o <= rows; ++o)
                if (o != r && values.Cell(o, 1) == id) return true;
            return false;
        };
        // 36^4 candidates at most; a page cannot have that many stations taken.
        for (long n = 0; taken() && n < 36L * 36 * 36 * 36; ++n) nestrowpages_detail::StepId(id);
        values.SetCell(r, 1, id);
    }
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

// Gives rows without a serial number the lowest free one, starting at 0001. Numbers already in the
// grid are kept and skipped over.
void CStationPage::AutoGenerateSn()
{
    const ROWCOL rows = values.GetRowCount();
    int counter = 1;
    for (ROWCOL r = 1; r <= rows; ++r) {
        if (!values.Cell(r, 2).empty()) continue;
        auto text = [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d", counter);
            return std::string(buf);
        };
        // The counter is not raised after a number is stored. The next empty row finds that number
        // taken by the row before it and steps on from there.
        auto taken = [&](const std::string& sn) {
            for (ROWCOL o = 1; o <= rows; ++o)
                if (o != r && values.Cell(o, 2) == sn) return true;
            return false;
        };
        while (taken(text())) ++counter;
        // Serial numbers have four digits, and 10000 would print five. The run stops there, the
        // numbers already given stay, and the pages are still checked below.
        if (counter > 9999) {
            AfxMessageBox("No free station serial number is left.");
            break;
        }
        values.SetCell(r, 2, text());
    }
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

// Reads lines made of a four-character ID, a four-character serial number and the station name,
// with optional blanks between them. "AB01 0012 North Point" gives "AB01", "0012" and "North
// Point". Names that are not in the grid are passed over.
bool CStationPage::ReadSerfil(const std::string& path)
{
    using namespace nestrowpages_detail;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AfxMessageBox(("Unable to open SERFIL: " + path).c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so this also takes off the carriage return that would
        // otherwise end up in the station name.
        line = Trim(line);
        std::string id = line.substr(0, 4);
        std::string rest = line.size() > 4 ? line.substr(4) : std::string();
        // When nothing but blanks is left, the search returns npos and the whole rest is erased;
        // otherwise the leading blanks go. The name below is treated the same way.
        rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size() : rest.find_first_not_of(" \t"));
        std::string sn = rest.substr(0, 4);
        std::string name = rest.size() > 4 ? rest.substr(4) : std::string();
        name.erase(0, name.find_first_not_of(" \t") == std::string::npos ? name.size() : name.find_first_not_of(" \t"));
        // Lines too short to hold a name, empty lines among them, cannot be matched to a station.
        if (name.empty()) continue;
        for (ROWCOL r = 1; r <= names.GetRowCount(); ++r) {
            if (names.Cell(r, 1) != name) continue;
            // Fills gaps only: a value typed before, or read from an earlier line or file, is
            // kept. The name has to match exactly, and the first row that has it is used.
            if (values.Cell(r, 2).empty()) values.SetCell(r, 2, sn);
            if (values.Cell(r, 1).empty()) values.SetCell(r, 1, id);
            break;
        }
    }
    return true;
}

void CStationPage::ChooseSerfils()
{
    std::string ini = Ctrl().SettingsFile();
    std::string folder = nestrowpages_detail::Profile("Files", "SFILE_INPUT", ini);
    // Until a SERFIL has been read for this project, the chooser starts in the project's Checkin
    // folder.
    if (folder.empty()) folder = NestrowApp().projectFolder + "/Checkin/";
    CFileChoice choice;
    choice.open = true;
    choice.title = "Open SERFIL(s)";
    choice.filter = "All Files (*.*)|*.*||";
    choice.initialFolder = folder.c_str();
    choice.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    if (!AfxGetChooser().ChooseFile(choice)) return;
    // Several files can be chosen and are read in turn. The path is stored after each successful
    // read, so the last one read stays in the settings.
    for (const auto& path : choice.chosen)
        if (ReadSerfil(path.str())) WritePrivateProfileString("Files", "SFILE_INPUT", path.GetString(), ini.c_str());
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

void CStationPage::SaveState()
{
    if (!GetSafeHwnd()) return;
    std::vector<std::string> lines;
    // Five lines per station, row by row: column c of row r is line (r - 1) * 5 + c, counted from
    // 1. Station names are not written, so the values go back by row position.
    for (ROWCOL r = 1; r <= values.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= 5; ++c) lines.push_back(values.Cell(r, c));
    nestrowpages_detail::WriteLines(SavedFile("StationPage.sav"), lines);
}

void CStationPage::LoadState()
{
    std::vector<std::string> lines;
    if (!nestrowpages_detail::ReadLines(SavedFile("StationPage.sav"), lines)) return;
    size_t i = 0;
    // The counter runs on through all cells in the order SaveState wrote them. When the file ends
    // early the remaining cells are emptied, which also removes the default type.
    for (ROWCOL r = 1; r <= values.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= 5; ++c, ++i) values.SetCell(r, c, i < lines.size() ? lines[i] : std::string());
}

// The column is the one-based column of the value grid, so 1 is the ID and 2 the serial number.
// The first row with exactly this name answers; an unknown name gives an empty string.
std::string CStationPage::GetStationValue(const std::string& name, int column)
{
    for (ROWCOL r = 1; r <= names.GetRowCount(); ++r)
        if (names.Cell(r, 1) == name) return values.Cell(r, static_cast<ROWCOL>(column));
    return {};
}

// Replaces the content of rows with one entry per station. The braces fill the fields by position:
// the name, then the five value columns from left to right.
void CStationPage::Values(std::vector<tStationRow>& rows)
{
    rows.clear();
    for (ROWCOL r = 1; r <= names.GetRowCount(); ++r)
        rows.push_back({names.Cell(r, 1), values.Cell(r, 1), values.Cell(r, 2), values.Cell(r, 3), values.Cell(r, 4),
                        values.Cell(r, 5)});
}

// Occupation grid.
std::vector<tOccupationRef> OccupationRows(std::vector<CSession>& sessions)
{
    // Grid row r of the session and weather pages belongs to entry r - 1. With sessions of 2 and 3
    // occupations, row 4 is entry 3, which is session 1, occupation 1. The entries are indexes, so
    // the list has to be made again after occupations are added.
    std::vector<tOccupationRef> rows;
    for (size_t s = 0; s < sessions.size(); ++s)
        for (size_t o = 0; o < sessions[s].occupations.size(); ++o)
            rows.push_back({static_cast<int>(s), static_cast<int>(o)});
    return rows;
}

// First completes the sessions' own occupation lists and then shows them, so it changes the
// control's data. Three pages call it, and a repeated call adds nothing because the names are
// already there.
void BuildOccupationGrid(CNestrowGrid& grid, CNestrowCtrl& ctrl)
{
    auto& sessions = ctrl.Data().sessions;
    for (auto& s : sessions)
        for (size_t b = 0; b < s.baselines.size(); ++b)
            for (bool toEnd : {false, true}) {
                const std::string& name = toEnd ? s.baselines[b].to.point.name : s.baselines[b].from.point.name;
                // A station is listed once per session even if several baselines meet there. The
                // first baseline end that names it is the one noted, with its index and whether it
                // is the "to" end.
                if (std::none_of(s.occupations.begin(), s.occupations.end(),
                                 [&](const CSessionOccupation& o) { return o.stationName == name; }))
                    s.occupations.push_back({name, static_cast<int>(b), toEnd, {}});
            }
    // Taken after the loop above, since occupations added there shift the row numbers.
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    grid.Setup({{"Station Name", 100}, {"Start Time", 150}}, static_cast<ROWCOL>(rows.size()));
    for (ROWCOL r = 1; r <= rows.size(); ++r) {
        CSession& s = sessions[static_cast<size_t>(rows[r - 1].session)];
        const CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(rows[r - 1].occupation)]);
        std::time_t t = obs.segment.start;
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[64];
        // Month first, in local time: 5 March 2024, 14:07:09 shows as "03/05/2024 at 14:07:09".
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d at %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
        grid.SetCell(r, 1, obs.point.name);
        grid.SetCell(r, 2, buf);
        // Column 0 to 2, the full row. The grids beside this one colour their rows by the same
        // session number, so a session forms one band across both.
        grid.SetStyleRange(CGXRange(r, 0, r, 2),
                           CGXStyle().SetInterior(nestrowpages_detail::kSessionColours[rows[r - 1].session % 2]));
    }
    if (!rows.empty()) {
        grid.SetStyleRange(CGXRange(1, 2, static_cast<ROWCOL>(rows.size()), 2), CGXStyle().SetHorizontalAlignment(DT_CENTER));
        grid.SetStyleRange(CGXRange(1, 1, static_cast<ROWCOL>(rows.size()), 2), CGXStyle().SetReadOnly(true));
    }
}

// Session information page.
BOOL CSessionInformationPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Completes the occupation lists, so it has to come before OccupationRows below is asked for
    // the rows of the information grid.
    BuildOccupationGrid(occupations, Ctrl());
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet()); sheet && sheet->project.GetSafeHwnd())
        sheet->project.SetFieldDates();
    // An occupation grid on another page may be scrolled already; this one takes over its top row.
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet())) sheet->AlignNewOccupationGrid(occupations);
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    const ROWCOL n = static_cast<ROWCOL>(rows.size());
    info.Setup({{"Initials", 50}, {"Receiver", 200}, {"Antenna", 250}, {"Antenna Height (Meters/APC L1)", 200}, {"Comments", 200}},
               n);
    if (n) {
        info.SetStyleRange(CGXRange(1, 1, n, 1), CGXStyle().SetMaxLength(3).SetHorizontalAlignment(DT_CENTER));
        info.SetStyleRange(CGXRange(1, 5, n, 5), CGXStyle().SetControl(GX_IDS_CTRL_SCROLLEDIT));
    }
    for (ROWCOL r = 1; r <= n; ++r) {
        CSession& s = sessions[static_cast<size_t>(rows[r - 1].session)];
        const CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(rows[r - 1].occupation)]);
        // Equipment without a type gives an empty cell, which IsComplete then counts as missing.
        // The same goes for the antenna in the next column.
        info.SetCell(r, 2, obs.receiver.type ? obs.receiver.EquipmentKey() : std::string());
        info.SetCell(r, 3, obs.antennaSetup.equipment.type ? obs.antennaSetup.equipment.EquipmentKey() : std::string());
        char h[32];
        // Three decimals in metres, so 1.5 is shown as "1.500". The column is made read-only
        // below.
        std::snprintf(h, sizeof h, "%.3f", obs.antennaSetup.height);
        info.SetCell(r, 4, h);
        info.SetStyleRange(CGXRange(r, 0, r, 5),
                           CGXStyle().SetInterior(nestrowpages_detail::kSessionColours[rows[r - 1].session % 2]));
    }
    if (n) info.SetStyleRange(CGXRange(1, 4, n, 4), CGXStyle().SetReadOnly(true).SetHorizontalAlignment(DT_RIGHT));
    // Gives the receiver and antenna columns their drop-down lists; until then they are plain
    // cells.
    RefreshEquipmentColumns();
    if (n >= occupations.GetTopRow()) info.SetTopRow(occupations.GetTopRow());
    // A receiver or antenna choice is written to the occupation at once. Initials and comments
    // stay in the grid until SaveState or Values collects them.
    info.cellChanged = [this](ROWCOL row, ROWCOL col) {
        if (col == 2 || col == 3) ApplyEquipmentChoice(row, col);
        if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
    };
    info.commitChoices = true;
    info.currentMoved = [this](ROWCOL row, ROWCOL col) {
        // The Edit button is available for receiver, antenna and comments, the columns EditCurrent
        // has a dialog for. Row 0, the header, disables it.
        GetDlgItem(256)->EnableWindow(row > 0 && (col == 2 || col == 3 || col == 5));
    };
    occupations.currentMoved = [this](ROWCOL, ROWCOL) { nestrowpages_detail::DisableSessionEditButtons(GetSheet()); };
    if (Ctrl().RestoreFlag()) LoadState();
    // Runs as the last step, when both grids of this page exist. The weather pages do the same, so
    // whichever page is built last couples them all.
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet())) sheet->CoupleSessionGrids();
    return TRUE;
}

BOOL CSessionInformationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 256) {
        EditCurrent();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CSessionInformationPage::EditCurrent()
{
    ROWCOL row = 0, col = 0;
    if (!info.GetCurrentCell(row, col) || row == 0) return;
    // What is typed into the cell is stored first: the dialogs open on it, and a dialog's result
    // written into the cell is not overwritten by the old typing when the cell is left.
    if (!info.CommitCurrentCell()) return;
    const std::string text = info.Cell(row, col);
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    // The grid row is checked against the present occupation list before it is used as an index.
    if (row > rows.size()) return;
    CSession& session = sessions[static_cast<size_t>(rows[row - 1].session)];
    CPointObs& obs = session.Occupation(session.occupations[static_cast<size_t>(rows[row - 1].occupation)]);
    // The cell holds the equipment's key text, so the list entry is found by comparing keys. Null
    // means that the text matches no entry.
    auto find = [&](const std::vector<CEquipmentInfo>& list) -> const CEquipmentInfo* {
        for (const auto& e : list)
            if (e.EquipmentKey() == text) return &e;
        return nullptr;
    };
    switch (col) {
    case 2:
        if (const CEquipmentInfo* r = find(Ctrl().Data().receivers)) {
            // The dialog gets the first id of the entry's list, so a listed receiver or antenna
            // needs at least one id.
            CEditEquipmentDlg dlg(false, r->idList.Ids().front());
            if (dlg.DoModal() == IDOK) {
                RefreshEquipmentColumns();
                info.CommitCurrentCell();
            }
        }
        break;
    case 3: {
        // A listed antenna is opened for editing, and OK ends the case. The dialog for adding one
        // follows when the text is not in the list, and also when the editing dialog is left
        // without OK.
        if (const CEquipmentInfo* a = find(Ctrl().Data().antennas)) {
            const std::int32_t id = a->idList.Ids().front();
            CEditEquipmentDlg dlg(true, id);
            if (dlg.DoModal() == IDOK) {
                // Ties the occupation to the edited antenna before the columns are refreshed,
                // because RefreshEquipmentColumns rewrites the antenna cell only for an occupation
                // with an infoId.
                obs.antennaSetup.equipment.infoId = id;
                RefreshEquipmentColumns();
                info.CommitCurrentCell();
                break;
            }
        }
        CAddEquipmentDlg add(true, obs.antennaSetup.equipment.type);
        if (add.DoModal() == IDOK) {
            obs.antennaSetup.equipment.infoId = add.newInfoId;
            // The lists are brought up to date first; the column refresh builds its choices from
            // them and would otherwise lack the new antenna.
            Ctrl().RefreshEquipment();
            RefreshEquipmentColumns();
            info.CommitCurrentCell();
        }
        break;
    }
    case 5: {
        CCommentDlg dlg(text);
        if (dlg.DoModal() == IDOK) info.SetCell(row, col, dlg.text);
        break;
    }
    default: break;
    }
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

void CSessionInformationPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_GridControl(pDX, 279, occupations);
    DDX_GridControl(pDX, 220, info);
}

// Rebuilds both choice lists and writes the occupations' equipment back into the cells, so that
// changed key texts show up. Besides this page, the control's equipmentChanged hook calls it.
void CSessionInformationPage::RefreshEquipmentColumns()
{
    std::string receivers, antennas;
    for (const auto& e : Ctrl().Data().receivers) receivers += e.EquipmentKey() + "\n";
    for (const auto& e : Ctrl().Data().antennas) antennas += e.EquipmentKey() + "\n";
    const ROWCOL n = info.GetRowCount();
    // Without rows there is no range to style.
    if (!n) return;
    info.SetStyleRange(CGXRange(1, 2, n, 2), CGXStyle().SetControl(GX_IDS_CTRL_MFCDROPDOWNLIST).SetChoiceList(receivers.c_str()));
    info.SetStyleRange(CGXRange(1, 3, n, 3), CGXStyle().SetControl(GX_IDS_CTRL_MFCDROPDOWNLIST).SetChoiceList(antennas.c_str()));
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    for (ROWCOL r = 1; r <= rows.size() && r <= n; ++r) {
        CSession& s = sessions[static_cast<size_t>(rows[r - 1].session)];
        const CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(rows[r - 1].occupation)]);
        if (obs.receiver.type) info.SetCell(r, 2, obs.receiver.EquipmentKey());
        // An antenna without an infoId leaves its cell as it is.
        if (obs.antennaSetup.equipment.type && obs.antennaSetup.equipment.infoId)
            info.SetCell(r, 3, obs.antennaSetup.equipment.EquipmentKey());
    }
}

// Initials, receiver and antenna are required. The height is filled in by the page itself and
// comments are optional, so neither is checked.
bool CSessionInformationPage::IsComplete()
{
    if (!GetSafeHwnd()) return false;
    bool complete = true;
    for (ROWCOL r = 1; r <= info.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= 3; ++c)
            if (info.Cell(r, c).empty()) complete = false;
    MarkTab(complete);
    return complete;
}

void CSessionInformationPage::SaveState()
{
    if (!GetSafeHwnd()) return;
    std::vector<std::string> lines;
    // Three lines per occupation: initials, antenna and comment. Receiver and height are not
    // written, as the page fills them from the occupation data. Encode keeps a comment on its one
    // line.
    for (ROWCOL r = 1; r <= info.GetRowCount(); ++r) {
        lines.push_back(info.Cell(r, 1));
        lines.push_back(info.Cell(r, 3));
        lines.push_back(nestrowpages_detail::Encode(info.Cell(r, 5)));
    }
    nestrowpages_detail::WriteLines(SavedFile("SessionInformationPage.sav"), lines);
}

void CSessionInformationPage::LoadState()
{
    std::vector<std::string> lines;
    if (!nestrowpages_detail::ReadLines(SavedFile("SessionInformationPage.sav"), lines)) return;
    // Grows a short file to three lines per row and does not shorten a longer one, so lines[i + 2]
    // exists for every row.
    lines.resize(std::max(lines.size(), static_cast<size_t>(info.GetRowCount()) * 3));
    for (ROWCOL r = 1; r <= info.GetRowCount(); ++r) {
        size_t i = (r - 1) * 3;
        info.SetCell(r, 1, lines[i]);
        // The saved antenna is put back only if it is still in the list; otherwise the cell keeps
        // what the occupation data gave it.
        for (const auto& e : Ctrl().Data().antennas)
            if (e.EquipmentKey() == lines[i + 1]) {
                info.SetCell(r, 3, lines[i + 1]);
                break;
            }
        info.SetCell(r, 5, nestrowpages_detail::Decode(lines[i + 2]));
    }
    // Up to here only the cells have changed. This carries the restored antennas into the
    // occupations.
    ApplyAntennaChoices();
}

// A receiver or antenna chosen in a row becomes that occupation's equipment: the list entry's
// fields, keeping the occupation's own tail (the receiver's CDB id).
void CSessionInformationPage::ApplyEquipmentChoice(ROWCOL row, ROWCOL col)
{
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    // Row 0 is the header, and a row beyond the list has no occupation behind it.
    if (row == 0 || row > rows.size()) return;
    CSession& s = sessions[static_cast<size_t>(rows[row - 1].session)];
    CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(rows[row - 1].occupation)]);
    const std::string text = info.Cell(row, col);
    // Column 2 is the receiver; anything else is treated as the antenna, so the caller must pass 2
    // or 3.
    CEquipmentInfo& target = col == 2 ? obs.receiver : obs.antennaSetup.equipment;
    for (const auto& e : col == 2 ? Ctrl().Data().receivers : Ctrl().Data().antennas)
        if (e.EquipmentKey() == text) {
            // The assignment below copies the complete list entry, so the two values that belong
            // to the occupation are put aside first and written back after it.
            const CEquipmentIdList ids = target.idList;
            const std::int32_t cdb = target.cdbId;
            target = e;
            target.idList = ids;
            target.cdbId = cdb;
            return;
        }
}

// Goes through all rows and copies the list entry named in the antenna cell into the occupation,
// which keeps its own id list. A text that matches no entry changes nothing. Restoring, collecting
// values and exporting all call it, and repeating it does no harm.
void CSessionInformationPage::ApplyAntennaChoices()
{
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> rows = OccupationRows(sessions);
    for (ROWCOL r = 1; r <= rows.size() && r <= info.GetRowCount(); ++r) {
        CSession& s = sessions[static_cast<size_t>(rows[r - 1].session)];
        CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(rows[r - 1].occupation)]);
        std::string text = info.Cell(r, 3);
        for (const auto& e : Ctrl().Data().antennas)
            if (e.EquipmentKey() == text) {
                CEquipmentIdList ids = obs.antennaSetup.equipment.idList;
                obs.antennaSetup.equipment = e;
                obs.antennaSetup.equipment.idList = ids;
            }
    }
}

void CSessionInformationPage::Values(std::vector<tOccupationRow>& rows)
{
    // Has to come first, because the infoId read below belongs to the antenna that the cell names.
    ApplyAntennaChoices();
    auto& sessions = Ctrl().Data().sessions;
    std::vector<tOccupationRef> refs = OccupationRows(sessions);
    rows.clear();
    for (ROWCOL r = 1; r <= refs.size(); ++r) {
        CSession& s = sessions[static_cast<size_t>(refs[r - 1].session)];
        const CPointObs& obs = s.Occupation(s.occupations[static_cast<size_t>(refs[r - 1].occupation)]);
        // Filled by position: initials, comment and antenna id. The entries are in OccupationRows
        // order, so entry i describes the same occupation here and in the weather rows.
        rows.push_back({info.Cell(r, 1), info.Cell(r, 5), obs.antennaSetup.equipment.infoId});
    }
}

void nestrowpages_detail::DisableSessionEditButtons(CPropertySheet* owner)
{
    auto* sheet = dynamic_cast<CMyPropertySheet*>(owner);
    if (!sheet) return;
    // The three pages use the same number, 256, for their Edit button. A page that has not been
    // shown yet has no window and is skipped.
    for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{&sheet->session, &sheet->preWeather, &sheet->postWeather})
        if (p->GetSafeHwnd())
            if (CWnd* edit = p->GetDlgItem(256)) edit->EnableWindow(FALSE);
}

// Weather pages.
BOOL CSessionWeatherPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Makes the row list that the weather grid below is sized by.
    BuildOccupationGrid(occupations, Ctrl());
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet())) sheet->AlignNewOccupationGrid(occupations);
    const ROWCOL n = occupations.GetRowCount();
    weather.Setup({{"Dry Bulb", 75}, {"Wet Bulb", 75}, {"Humidity", 75}, {"Pressure", 75}, {"Weather Code", 100}, {"Comments", 200}}, n);
    if (n) {
        // Five blanks are the starting code and count as entered, while a cell cleared completely
        // counts as missing; IsComplete tells the two apart.
        weather.SetValueRange(CGXRange(1, 5, n, 5), "     ");
        weather.SetStyleRange(CGXRange(1, 5, n, 5), CGXStyle().SetMaxLength(5));
        weather.SetStyleRange(CGXRange(1, 6, n, 6), CGXStyle().SetControl(GX_IDS_CTRL_SCROLLEDIT));
    }
    // The rows of one session share their colour, as in the occupation grids beside them.
    const std::vector<tOccupationRef> refs = OccupationRows(Ctrl().Data().sessions);
    for (ROWCOL r = 1; r <= n && r <= refs.size(); ++r)
        weather.SetStyleRange(CGXRange(r, 0, r, 6),
                              CGXStyle().SetInterior(nestrowpages_detail::kSessionColours[refs[r - 1].session % 2]));
    // A typed value is rewritten in its standard form, or emptied when CheckCell refuses it,
    // before the pages are checked. Comments in column 6 are left as typed.
    weather.cellChanged = [this](ROWCOL row, ROWCOL col) {
        std::string text = weather.Cell(row, col);
        if (col <= 5 && !text.empty()) {
            CheckCell(col, text);
            weather.SetCell(row, col, text);
        }
        if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
    };
    occupations.currentMoved = [this](ROWCOL, ROWCOL) { nestrowpages_detail::DisableSessionEditButtons(GetSheet()); };
    weather.currentMoved = [this](ROWCOL row, ROWCOL) {
        auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet());
        if (!sheet) return;
        // Choosing a weather cell enables the Edit button on all three session pages, the
        // counterpart of DisableSessionEditButtons. Any column will do, since EditCurrent has a
        // dialog for each of the six.
        for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{&sheet->session, &sheet->preWeather, &sheet->postWeather})
            if (p->GetSafeHwnd()) p->GetDlgItem(256)->EnableWindow(row > 0);
    };
    if (Ctrl().RestoreFlag()) LoadState();
    if (auto* sheet = dynamic_cast<CMyPropertySheet*>(GetSheet())) sheet->CoupleSessionGrids();
    return TRUE;
}

void CSessionWeatherPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_GridControl(pDX, 279, occupations);
    DDX_GridControl(pDX, 280, weather);
}

BOOL CSessionWeatherPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 257) {
        CopyToOther();
        return TRUE;
    }
    if (LOWORD(wParam) == 256) {
        EditCurrent();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CSessionWeatherPage::EditCurrent()
{
    ROWCOL row = 0, col = 0;
    if (!weather.GetCurrentCell(row, col) || row == 0) return;
    const std::string text = weather.Cell(row, col);
    std::string result;
    bool ok = false;
    // Each case runs the dialog for its column and leaves its answer in ok and result. The common
    // end writes them, so a cancelled dialog does not touch the cell.
    switch (col) {
    case 3: {
        CHumidityDlg dlg(text);
        ok = dlg.DoModal() == IDOK;
        result = dlg.text;
        break;
    }
    case 4: {
        CPressureDlg dlg(text);
        ok = dlg.DoModal() == IDOK;
        result = dlg.text;
        break;
    }
    case 6: {
        CCommentDlg dlg(text);
        ok = dlg.DoModal() == IDOK;
        result = dlg.text;
        break;
    }
    case 1:
    case 2: {
        CTemperatureDlg dlg(text, col == 1 ? "Dry Bulb Temperature" : "Wet Bulb Temperature");
        ok = dlg.DoModal() == IDOK;
        result = dlg.text;
        break;
    }
    case 5: {
        // This dialog edits two cells, the code and the comment beside it, so it stores them
        // itself and returns without reaching the common end.
        CWeatherCodeDlg dlg(text, weather.Cell(row, 6));
        if (dlg.DoModal() == IDOK) {
            weather.SetCell(row, 5, dlg.code);
            weather.SetCell(row, 6, dlg.comment);
            if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
        }
        return;
    }
    default: break;
    }
    if (!ok) return;
    weather.SetCell(row, col, result);
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

// Brings a value into its standard form with its unit. A refused value shows a message, empties
// the text and returns false. Empty texts and comments pass unchanged.
bool CSessionWeatherPage::CheckCell(ROWCOL col, std::string& text)
{
    if (text.empty() || col == 6) return true;
    // The copy in capitals is used for finding the number and the unit, so "72f" and "72F" are
    // read alike.
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const double v = NumberAtStart(upper);
    char buf[64];
    auto refuse = [&](const std::string& message) {
        AfxMessageBox(message.c_str());
        text.clear();
        return false;
    };
    switch (col) {
    case 1:
    case 2:
        // The same limits hold for both units; the number is not converted.
        if (v < -150 || v > 150) return refuse("Illegal temperature '" + text + "'");
        // Celsius is assumed unless an F appears: "72f" becomes "72.0F" and "20" becomes "20.0C".
        std::snprintf(buf, sizeof buf, "%.1f%c", v, upper.find('F') != std::string::npos ? 'F' : 'C');
        text = buf;
        return true;
    case 3:
        if (v < 0 || v > 100) return refuse("Humidity must be between 0% and 100%.");
        std::snprintf(buf, sizeof buf, "%.1f%%", v);
        text = buf;
        return true;
    case 4: {
        // Without a unit the value is taken as millibars, so "1013" becomes "1013.00MB". "29.92
        // in" is found by its IN, is held to the range 22 to 31.5 and becomes "29.92IN".
        const char* suffix = "MB";
        if (upper.find("MM") != std::string::npos) {
            if (v < 600 || v > 800) return refuse("Pressure must be between 600 Mm and 800 Mm.");
            suffix = "MM";
        } else if (upper.find("IN") != std::string::npos) {
            if (v < 22 || v > 31.5) return refuse("Pressure must be between 22 In and 31.5 In.");
            suffix = "IN";
        } else if (v < 800 || v > 1070) {
            return refuse("Pressure must be between 800 Mb and 1070 Mb.");
        }
        std::snprintf(buf, sizeof buf, "%.2f%s", v, suffix);
        text = buf;
        return true;
    }
    case 5:
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            // The first position takes a blank, 0 or 1, the later ones a 2 as well. That matches
            // the buttons of the weather code dialog, whose first group has one choice fewer.
            bool ok = c == ' ' || c == '0' || c == '1' || (i > 0 && c == '2');
            if (!ok || i >= 5) return refuse("Illegal weather code '" + text + "'");
        }
        // Short codes are filled with blanks to five places, so each position can be read by its
        // index: "01" becomes "01" and three blanks.
        text.resize(5, ' ');
        return true;
    default: return true;
    }
}

// Copies the whole grid, empty cells included, over what the other weather page holds. Nothing
// happens until that page has a window.
void CSessionWeatherPage::CopyToOther()
{
    if (!other || !other->GetSafeHwnd()) return;
    for (ROWCOL r = 1; r <= weather.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= weather.GetColCount(); ++c) other->weather.SetCell(r, c, weather.Cell(r, c));
    if (auto* s = dynamic_cast<CMyPropertySheet*>(GetSheet())) s->CheckPages();
}

bool CSessionWeatherPage::IsComplete()
{
    if (!GetSafeHwnd()) return false;
    // From the fifth survey order on (index 4 or more) weather is not required, and the page
    // counts as complete whatever it holds. With no order selected the index is -1, so the cells
    // are checked.
    bool complete = project && project->SurveyOrderIndex() > 3;
    if (!complete) {
        complete = true;
        for (ROWCOL r = 1; r <= weather.GetRowCount(); ++r) {
            // In columns 1 to 4 blanks count as missing. The code column is missing only when it
            // has no characters at all, since blanks there are an answer in themselves.
            for (ROWCOL c = 1; c <= 5; ++c)
                if (nestrowpages_detail::Trim(weather.Cell(r, c)).empty() && (c != 5 || weather.Cell(r, c).empty()))
                    complete = false;
            // A code that begins with '1' needs a comment beside it.
            if (!weather.Cell(r, 5).empty() && weather.Cell(r, 5)[0] == '1' && weather.Cell(r, 6).empty()) complete = false;
        }
    }
    MarkTab(complete);
    return complete;
}

void CSessionWeatherPage::SaveState()
{
    if (!GetSafeHwnd()) return;
    std::vector<std::string> lines;
    // Six lines per row, with the comment encoded because it may hold line breaks. LoadState
    // counts through the cells in the same order.
    for (ROWCOL r = 1; r <= weather.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= 6; ++c)
            lines.push_back(c == 6 ? nestrowpages_detail::Encode(weather.Cell(r, c)) : weather.Cell(r, c));
    // Both weather pages are objects of this class, and the dialog template tells them apart.
    // LoadState has to make the same choice of file name.
    nestrowpages_detail::WriteLines(
        SavedFile(GetTemplateID() == 23708 ? "PreSessionWeatherPage.sav" : "PostSessionWeatherPage.sav"), lines);
}

void CSessionWeatherPage::LoadState()
{
    std::vector<std::string> lines;
    if (!nestrowpages_detail::ReadLines(
            SavedFile(GetTemplateID() == 23708 ? "PreSessionWeatherPage.sav" : "PostSessionWeatherPage.sav"), lines))
        return;
    size_t i = 0;
    for (ROWCOL r = 1; r <= weather.GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= 6; ++c, ++i) {
            // Cells beyond the end of the file become empty, the code cell included, which then
            // counts as missing.
            std::string t = i < lines.size() ? lines[i] : std::string();
            weather.SetCell(r, c, c == 6 ? nestrowpages_detail::Decode(t) : t);
        }
}

void CSessionWeatherPage::Values(std::vector<tWeatherRow>& rows)
{
    rows.clear();
    for (ROWCOL r = 1; r <= weather.GetRowCount(); ++r) {
        std::string code = weather.Cell(r, 5);
        // A code of nothing but blanks is passed on as empty. One with any digit keeps its blanks,
        // so that the positions still hold.
        if (nestrowpages_detail::Trim(code).empty()) code.clear();
        rows.push_back({weather.Cell(r, 1), weather.Cell(r, 2), weather.Cell(r, 3), weather.Cell(r, 4), code, weather.Cell(r, 6)});
    }
}

// Miscellaneous page.
BOOL CMiscPage::OnInitDialog()
{
    using namespace nestrowpages_detail;
    CPropertyPage::OnInitDialog();
    const std::pair<int, CLookupLists::tList> boxes[] = {{293, CLookupLists::OrbitSources},
                                                         {286, CLookupLists::CoordRefSystems},
                                                         {287, CLookupLists::MetUses},
                                                         {288, CLookupLists::IonoUses}};
    for (auto [id, list] : boxes)
        for (auto line : SplitLines(List(list))) {
            // Entries are cut to 79 characters but none is left out, so the position in the box
            // stays the position in the lookup list.
            if (line.size() > 79) line.resize(79);
            Combo(this, id)->AddString(line.c_str());
        }
    // After the boxes are filled, because the saved texts are looked up among their entries.
    if (Ctrl().RestoreFlag()) LoadState();
    UpdateData(FALSE);
    return TRUE;
}

void CMiscPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Goes through a CString as on the project page: the text comes back changed when saving and
    // unchanged when loading.
    CString s(agencyCode);
    DDX_Text(pDX, 251, s);
    agencyCode = s.str();
}

bool CMiscPage::IsComplete()
{
    using namespace nestrowpages_detail;
    if (!GetSafeHwnd()) return false;
    agencyCode = Text(this, 251);
    bool complete = !agencyCode.empty();
    // The code is cut to six characters in the control too, "ABCDEFGH" becoming "ABCDEF", and the
    // caret is put at the end.
    if (agencyCode.size() > 6) {
        agencyCode.resize(6);
        SetDlgItemText(251, agencyCode.c_str());
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(251))) edit->SetSel(6, 6);
    }
    for (int id : {293, 286, 287, 288})
        if (ComboText(Combo(this, id)).empty()) complete = false;
    MarkTab(complete);
    return complete;
}

void CMiscPage::SaveState()
{
    using namespace nestrowpages_detail;
    if (!GetSafeHwnd()) return;
    // Read from the control directly, so the last typing is saved even if the member has not been
    // updated since.
    agencyCode = Text(this, 251);
    WriteLines(SavedFile("MiscPage.sav"), {agencyCode, ComboText(Combo(this, 293)), ComboText(Combo(this, 286)),
                                            ComboText(Combo(this, 287)), ComboText(Combo(this, 288))});
}

void CMiscPage::LoadState()
{
    using namespace nestrowpages_detail;
    std::vector<std::string> lines;
    if (!ReadLines(SavedFile("MiscPage.sav"), lines)) return;
    // The agency code and four box texts; missing lines become empty strings.
    lines.resize(5);
    agencyCode = lines[0];
    SetDlgItemText(251, agencyCode.c_str());
    const int ids[] = {293, 286, 287, 288};
    for (int i = 0; i < 4; ++i) SelectStarting(Combo(this, ids[i]), lines[static_cast<size_t>(i) + 1]);
}

void CMiscPage::Values(tMiscValues& v)
{
    using namespace nestrowpages_detail;
    // Run to bring agencyCode up to date and down to six characters.
    IsComplete();
    v.agencyCode = agencyCode;
    v.orbitSource = ComboText(Combo(this, 293));
    // A typed text that is not the selected line counts as no selection.
    auto index = [&](int id) {
        CComboBox* box = Combo(this, id);
        int sel = box ? box->GetCurSel() : -1;
        // The box text has to equal the selected entry; otherwise the result is -1, as without a
        // selection.
        return sel >= 0 && box->GetLBText(sel) == box->GetWindowTextString() ? sel : -1;
    };
    v.coordRefSystem = index(286);
    v.meteorologicalUse = index(287);
    v.ionosphereUse = index(288);
}

// ---- Output file names ----------------------------------------------------------------------------
namespace nestrowpages_detail {

// Entry 0 is the B file, 1 the G file and 2 the SERFIL, the order of the members arrays in the
// dialog's methods. The button numbers do not follow the order of the edits, so both are listed.
// The key is the one under "Files" in the settings.
const struct {
    int edit, button;
    const char* key;
    const char* title;
} kFileNames[3] = {{251, 222, "BFILE_OUTPUT", "Save B File"},
                   {252, 223, "GFILE_OUTPUT", "Save G File"},
                   {284, 221, "SFILE_OUTPUT", "Save SERFIL"}};

// Tested by opening for reading, so a file that exists but cannot be read counts as not there.
bool FileExists(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// Whether a file could be made in the name's folder: a temporary file is made and removed there;
// the named file itself is never created, replaced or deleted here.
bool CanCreate(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // A name without a slash is tried in the current folder. For a file directly under the root
    // the folder part is empty, and the probe path still begins with the slash added below.
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string probe = folder + "/.nestrow-XXXXXX";
    // mkstemp writes the final name over the X characters, so it needs a writable copy with its
    // own terminating zero.
    std::vector<char> buf(probe.begin(), probe.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) return false;
    // The file was made just for the test: its descriptor is closed and the name mkstemp chose is
    // removed.
    close(fd);
    std::remove(buf.data());
    return true;
}

}  // namespace nestrowpages_detail

BOOL CFileNamesDlg::OnInitDialog()
{
    using namespace nestrowpages_detail;
    CDialog::OnInitDialog();
    // Set before CheckNames is called, which puts this folder before names given without a path.
    // It ends in a slash, as Browse expects too.
    exportFolder = NestrowApp().projectFolder + "/Export/";
    std::string ini = CNestrowCtrl::Current() ? CNestrowCtrl::Current()->SettingsFile() : std::string();
    std::string* members[3] = {&bFile, &gFile, &serialFile};
    for (int i = 0; i < 3; ++i) {
        *members[i] = Profile("Files", kFileNames[i].key, ini);
        SetDlgItemText(kFileNames[i].edit, members[i]->c_str());
    }
    CheckNames();
    return TRUE;
}

// Enables OK only when three names are given and each can be read or created. With show set it
// also stores the completed names in the members and edits; without it the edits are left alone,
// so typing is not disturbed.
void CFileNamesDlg::CheckNames(bool show)
{
    using namespace nestrowpages_detail;
    std::string* members[3] = {&bFile, &gFile, &serialFile};
    bool usable = true;
    for (int i = 0; i < 3; ++i) {
        std::string name = Trim(Text(this, kFileNames[i].edit));
        if (name.empty()) {
            usable = false;
        } else if (usable) {
            // A name that does not begin with a slash is placed in the Export folder: "bay.b"
            // becomes the project folder followed by "/Export/bay.b".
            if (name[0] != '/') name = exportFolder + name;
            // An existing file is enough here; whether it may be replaced is asked in OnOK.
            usable = FileExists(name) || CanCreate(name);
        }
        if (!show)
            continue;
        *members[i] = name;
        // The edit is rewritten only when its text differs, which avoids a needless change
        // notification.
        if (Text(this, kFileNames[i].edit) != name)
            SetDlgItemText(kFileNames[i].edit, name.c_str());
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(usable);
}

void CFileNamesDlg::Browse(int which)
{
    using namespace nestrowpages_detail;
    std::string ini = CNestrowCtrl::Current() ? CNestrowCtrl::Current()->SettingsFile() : std::string();
    std::string current = Profile("Files", kFileNames[which].key, ini);
    // The folder ends in a slash, so the split below gives it as the starting folder and an empty
    // file name.
    if (current.empty()) current = exportFolder;
    size_t slash = current.find_last_of('/');
    CFileChoice choice;
    choice.open = false;
    choice.title = kFileNames[which].title;
    choice.filter = "All Files (*.*)|*.*||";
    // Everything up to and including the last slash is the folder, the rest the name:
    // "/p/Export/a.b" splits into "/p/Export/" and "a.b". Without a slash the folder is empty and
    // the whole text is the name.
    choice.initialFolder = current.substr(0, slash == std::string::npos ? 0 : slash + 1).c_str();
    choice.fileName = current.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
    choice.flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!AfxGetChooser().ChooseFile(choice) || choice.chosen.empty()) return;
    SetDlgItemText(kFileNames[which].edit, choice.chosen.front().GetString());
    // The choice is stored at once and stays in the settings even if the dialog is then cancelled.
    WritePrivateProfileString("Files", kFileNames[which].key, choice.chosen.front().GetString(), ini.c_str());
    CheckNames();
}

BOOL CFileNamesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace nestrowpages_detail;
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    for (int i = 0; i < 3; ++i) {
        if (id == static_cast<UINT>(kFileNames[i].button) && code == BN_CLICKED) {
            Browse(i);
            return TRUE;
        }
        if (id == static_cast<UINT>(kFileNames[i].edit) && (code == EN_KILLFOCUS || code == EN_CHANGE)) {
            // OK follows every change of a name; leaving the edit completes the names.
            if (!checking_) {
                // CheckNames may write to the edits, and their change notifications arrive here
                // again. The flag makes those nested calls do nothing.
                checking_ = true;
                CheckNames(code == EN_KILLFOCUS);
                checking_ = false;
            }
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFileNamesDlg::OnOK()
{
    using namespace nestrowpages_detail;
    std::string* members[3] = {&bFile, &gFile, &serialFile};
    // A name typed and not left yet (OK pressed with Enter) is completed as leaving it would.
    checking_ = true;
    CheckNames();
    checking_ = false;
    for (int i = 0; i < 3; ++i) *members[i] = Trim(Text(this, kFileNames[i].edit));
    // Compared after the names have been completed, so a short name and the full path of the same
    // file in the Export folder are recognised as equal. The comparison is by text.
    if (bFile == gFile || bFile == serialFile || gFile == serialFile) {
        AfxMessageBox("The B, G and SERFIL names must be different.");
        return;
    }
    std::string ini = CNestrowCtrl::Current() ? CNestrowCtrl::Current()->SettingsFile() : std::string();
    for (int i = 0; i < 3; ++i) {
        const std::string& name = *members[i];
        if (FileExists(name)) {
            // Agreeing replaces the file only when the new one has been written completely.
            if (PrompterMessageBox((name + " already exists.\nDo you want to replace it?").c_str(), kFileNames[i].title,
                                   MB_YESNO | MB_ICONWARNING) != IDYES) {
                // A refusal keeps the dialog open with the focus on the name in question. Names
                // accepted earlier in the loop are already in the settings.
                GotoDlgCtrl(GetDlgItem(kFileNames[i].edit));
                return;
            }
        }
        // The folder is tried again for a file that does not exist yet, so a name that cannot be
        // created is reported here, before the export begins.
        if (!FileExists(name) && !CanCreate(name)) {
            PrompterMessageBox(("Unable to create " + name + ".").c_str(), kFileNames[i].title, MB_OK | MB_ICONWARNING);
            GotoDlgCtrl(GetDlgItem(kFileNames[i].edit));
            return;
        }
        WritePrivateProfileString("Files", kFileNames[i].key, name.c_str(), ini.c_str());
    }
    EndDialog(IDOK);
}

// ---- Cell editors ---------------------------------------------------------------------------------
BOOL CCommentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(258, text.c_str());
    return TRUE;
}

void CCommentDlg::OnOK()
{
    text = nestrowpages_detail::Text(this, 258);
    EndDialog(IDOK);
}

namespace nestrowpages_detail {
// The same form as CheckCell gives column 3, so a dialog result and a typed value look alike: 45
// becomes "45.0%".
std::string HumidityText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", v);
    return buf;
}
// Units are numbered 0 to 2 in this order. The radio buttons from 260 on and the ranges in
// CPressureDlg::OnOK follow it, so the three have to change together.
const char* const kPressureSuffix[3] = {"MB", "MM", "IN"};
std::string PressureText(double v, int unit)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%s", v, kPressureSuffix[unit]);
    return buf;
}
// Falls back to 0, which is MB, when no button is checked.
int CheckedUnit(const CWnd* dlg)
{
    for (int i = 0; i < 3; ++i)
        if (auto* b = dynamic_cast<CButton*>(dlg->GetDlgItem(260 + i)); b && b->GetCheck() == BST_CHECKED) return i;
    return 0;
}
}  // namespace nestrowpages_detail

// value is read from the member text, since t has been moved from by then. This needs text to be
// declared before value in the class, as members are initialised in declaration order.
CHumidityDlg::CHumidityDlg(std::string t) : CDialog(23711), text(std::move(t)), value(NumberAtStart(text)) {}

BOOL CHumidityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    text = nestrowpages_detail::HumidityText(value);
    SetDlgItemText(249, text.c_str());
    return TRUE;
}

BOOL CHumidityDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 249 && HIWORD(wParam) == EN_KILLFOCUS) {
        // Leaving the edit only puts the number into its standard form; the range is checked in
        // OnOK.
        value = NumberAtStart(nestrowpages_detail::Text(this, 249));
        SetDlgItemText(249, nestrowpages_detail::HumidityText(value).c_str());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CHumidityDlg::OnOK()
{
    // Read again, because OK can be pressed with Enter while the edit still has the focus and its
    // last text has not been taken over.
    value = NumberAtStart(nestrowpages_detail::Text(this, 249));
    text = nestrowpages_detail::HumidityText(value);
    if (value < 0 || value > 100) {
        AfxMessageBox("Humidity must be between 0% and 100%.");
        return;
    }
    EndDialog(IDOK);
}

BOOL CPressureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Looks for the capital suffixes that CheckCell and PressureText write. A text with neither MB
    // nor MM, an empty one included, opens with IN selected.
    unit = text.find("MB") != std::string::npos ? 0 : text.find("MM") != std::string::npos ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        if (auto* b = dynamic_cast<CButton*>(GetDlgItem(260 + i))) b->SetCheck(i == unit ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(245, text.c_str());
    return TRUE;
}

BOOL CPressureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 245 && HIWORD(wParam) == EN_KILLFOCUS) {
        unit = nestrowpages_detail::CheckedUnit(this);
        value = NumberAtStart(nestrowpages_detail::Text(this, 245));
        // Choosing another unit does not convert the number, it changes the suffix: 30 typed with
        // MM checked is shown as "30.00MM".
        SetDlgItemText(245, nestrowpages_detail::PressureText(value, unit).c_str());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPressureDlg::OnOK()
{
    unit = nestrowpages_detail::CheckedUnit(this);
    value = NumberAtStart(nestrowpages_detail::Text(this, 245));
    // Indexed by unit, with the limits and messages CheckCell uses for typed pressures. The limits
    // themselves are allowed.
    static const struct {
        double low, high;
        const char* message;
    } kRanges[3] = {{800, 1070, "Pressure must be between 800 Mb and 1070 Mb."},
                    {600, 800, "Pressure must be between 600 Mm and 800 Mm."},
                    {22, 31.5, "Pressure must be between 22 In and 31.5 In."}};
    if (value < kRanges[unit].low || value > kRanges[unit].high) {
        AfxMessageBox(kRanges[unit].message);
        return;
    }
    text = nestrowpages_detail::PressureText(value, unit);
    EndDialog(IDOK);
}

// As in the humidity dialog, value is taken from the member text and relies on the declaration
// order. Any F in the text, large or small, selects Fahrenheit; without one it is Celsius.
CTemperatureDlg::CTemperatureDlg(std::string t, std::string c)
    : CDialog(23709), text(std::move(t)), caption(std::move(c)), value(NumberAtStart(text))
{
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fahrenheit = upper.find('F') != std::string::npos;
}

BOOL CTemperatureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(caption.c_str());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    SetDlgItemText(259, buf);
    // Button 243 is Celsius and 244 Fahrenheit. Both are set outright, so exactly one is checked
    // when the dialog opens.
    dynamic_cast<CButton*>(GetDlgItem(243))->SetCheck(fahrenheit ? BST_UNCHECKED : BST_CHECKED);
    dynamic_cast<CButton*>(GetDlgItem(244))->SetCheck(fahrenheit ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CTemperatureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 259 && HIWORD(wParam) == EN_KILLFOCUS) {
        char buf[32];
        // The edit shows the bare number, as the unit is given by the buttons and joins the text
        // in OnOK.
        std::snprintf(buf, sizeof buf, "%.1f", NumberAtStart(nestrowpages_detail::Text(this, 259)));
        SetDlgItemText(259, buf);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTemperatureDlg::OnOK()
{
    value = NumberAtStart(nestrowpages_detail::Text(this, 259));
    // The limits CheckCell applies, whichever unit is chosen. A value outside them keeps the
    // dialog open and returns the focus to the edit.
    if (value < -150 || value > 150) {
        AfxMessageBox("Enter a temperature between -150 and 150.", MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(259));
        return;
    }
    fahrenheit = dynamic_cast<CButton*>(GetDlgItem(244))->GetCheck() == BST_CHECKED;
    char buf[32];
    // Builds the form the grid uses, so -4.5 with Fahrenheit checked becomes "-4.5F".
    std::snprintf(buf, sizeof buf, "%.1f%c", value, fahrenheit ? 'F' : 'C');
    text = buf;
    EndDialog(IDOK);
}

namespace nestrowpages_detail {
// The radio buttons of each weather code position, "No Information" first.
const std::vector<std::vector<int>> kWeatherGroups = {
    {243, 224, 223}, {227, 228, 229, 230}, {231, 232, 233, 234}, {235, 236, 237, 238}, {239, 240, 241, 242}};
}  // namespace nestrowpages_detail

BOOL CWeatherCodeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const auto& groups = nestrowpages_detail::kWeatherGroups;
    for (size_t g = 0; g < groups.size(); ++g) {
        // A code shorter than five places is read as if filled with blanks.
        const char c = g < code.size() ? code[g] : ' ';
        // Button 0 of a group is "No Information" and stands for a blank, so digits are shifted by
        // one: '0' selects button 1 and '2' button 3. A digit without a button leaves the group
        // unchecked.
        const size_t chosen = c >= '0' && c <= '9' ? static_cast<size_t>(c - '0') + 1 : 0;
        for (size_t b = 0; b < groups[g].size(); ++b)
            dynamic_cast<CButton*>(GetDlgItem(groups[g][b]))->SetCheck(b == chosen ? BST_CHECKED : BST_UNCHECKED);
    }
    SetDlgItemText(258, comment.c_str());
    return TRUE;
}

void CWeatherCodeDlg::OnOK()
{
    const auto& groups = nestrowpages_detail::kWeatherGroups;
    code.clear();
    for (const auto& group : groups) {
        // The blank stays when "No Information" or no button at all is checked. Button b gives the
        // digit b - 1, the reverse of OnInitDialog, and the finished code has one character per
        // group, five in all.
        char c = ' ';
        for (size_t b = 1; b < group.size(); ++b)
            if (dynamic_cast<CButton*>(GetDlgItem(group[b]))->GetCheck() == BST_CHECKED) c = static_cast<char>('0' + b - 1);
        code += c;
    }
    comment = nestrowpages_detail::Text(this, 258);
    EndDialog(IDOK);
}

// ---- Sheet ----------------------------------------------------------------------------------------
CMyPropertySheet::CMyPropertySheet(CNestrowCtrl& ctrl)
    : CPropertySheet(kBlueBookExportName, ctrl.ParentWnd()), ctrl_(ctrl)
{
    // The two weather pages point to each other for CopyToOther, and both get the project page,
    // whose survey order decides whether weather is required.
    preWeather.other = &postWeather;
    postWeather.other = &preWeather;
    preWeather.project = postWeather.project = &project;
    // The order gives the page numbers used in OnInitDialog: 0 project, 1 station, 2 session, 3
    // and 4 weather before and after, 5 miscellaneous.
    AddPage(&project);
    AddPage(&station);
    AddPage(&session);
    AddPage(&preWeather);
    AddPage(&postWeather);
    AddPage(&misc);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The hook holds this sheet's address in an object that outlives it, which is why the
    // destructor clears it. The session page is refreshed only if its window exists.
    ctrl_.equipmentChanged = [this] {
        if (session.GetSafeHwnd()) session.RefreshEquipmentColumns();
    };
}

CMyPropertySheet::~CMyPropertySheet()
{
    ctrl_.equipmentChanged = nullptr;
    // Covers a sheet that ends without CloseCommand, as long as the project page still has its
    // window to read from.
    if (project.GetSafeHwnd()) project.StoreSettings();
}

BOOL CMyPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kEquipmentButton) {
        CEquipmentDlg dlg;
        dlg.DoModal();
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CMyPropertySheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (!equipment.GetSafeHwnd())
        equipment.Create("BUTTON", "E&quipment", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 0, 0),
                         this, kEquipmentButton);
    // Its place: under the active page's left edge, in the row of the sheet's OK and Cancel
    // buttons and of their size (7 by 50 by 14 dialog units, as the sheet lays its buttons out).
    if (CPropertyPage* page = GetActivePage(); page && page->GetSafeHwnd()) {
        CRect r;
        page->GetWindowRect(&r);
        equipment.MoveWindow(r.left, r.bottom + 7, 50, 14, FALSE);
    }
    // Visiting the pages once gives each its window and grids, which CheckPages, the grid coupling
    // and Values read from. The project page comes last, so it is the one in front.
    for (int i : {1, 3, 4, 2, 5, 0}) SetActivePage(i);
    CheckPages();
    return TRUE;
}

// Takes the top row from the first other occupation grid that exists. One is enough, because
// coupled grids scroll together. A grid with too few rows for that position stays at its own.
void CMyPropertySheet::AlignNewOccupationGrid(CNestrowGrid& grid)
{
    for (CNestrowGrid* existing : {&session.occupations, &preWeather.occupations, &postWeather.occupations})
        if (existing != &grid && existing->GetSafeHwnd()) {
            if (grid.GetRowCount() >= existing->GetTopRow()) grid.SetTopRow(existing->GetTopRow());
            return;
        }
}

// Joins the scrolling and arrow keys of the session page and both weather pages. Each of them
// calls this when it is built and replaces the hooks set before, so the last call joins all six
// grids.
void CMyPropertySheet::CoupleSessionGrids()
{
    struct tPair {
        CPropertyPage* page;
        CNestrowGrid* left;
        CNestrowGrid* right;
    };
    const tPair pairs[] = {{&session, &session.occupations, &session.info},
                           {&preWeather, &preWeather.occupations, &preWeather.weather},
                           {&postWeather, &postWeather.occupations, &postWeather.weather}};
    std::vector<CNestrowGrid*> grids;
    for (const auto& p : pairs)
        if (p.page->GetSafeHwnd()) grids.push_back(p.left), grids.push_back(p.right);
    for (const auto& p : pairs) {
        if (!p.page->GetSafeHwnd()) continue;
        for (CNestrowGrid* g : {p.left, p.right})
            g->verticalScrolled = [this, g, grids] {
                // One guard in the control serves all the grids: moving the others may call their
                // hooks, which then return at once.
                if (ctrl_.scrollGuard) return;
                ctrl_.scrollGuard = true;
                for (CNestrowGrid* other : grids)
                    if (other != g && other->GetRowCount() >= g->GetTopRow()) other->SetTopRow(g->GetTopRow());
                ctrl_.scrollGuard = false;
            };
        // The key handlers outlive the local pairs array, so they capture these copied pointers to
        // the grids and nothing from the array.
        CNestrowGrid* left = p.left;
        CNestrowGrid* right = p.right;
        left->arrowKey = [right](UINT key, ROWCOL row, ROWCOL col) {
            // From the last occupation column the right arrow enters the first cell of the same
            // row in the other grid, and the left arrow there returns to column 2.
            if (key != VK_RIGHT || col != 2 || row == 0) return false;
            right->Enter(row, 1);
            return true;
        };
        right->arrowKey = [left](UINT key, ROWCOL row, ROWCOL col) {
            if (key != VK_LEFT || col != 1 || row == 0) return false;
            left->Enter(row, 2);
            return true;
        };
    }
}

bool CMyPropertySheet::CheckPages()
{
    bool all = true;
    // Goes on after an incomplete page, because IsComplete also stars the tab and updates the
    // page's members. Stopping early would leave later tabs out of date.
    for (CNestrowPage* p : std::initializer_list<CNestrowPage*>{&project, &station, &session, &preWeather, &postWeather, &misc})
        if (!p->IsComplete()) all = false;
    return all;
}

// Asks the pages in turn to fill their part. The project, session and miscellaneous pages bring
// their own data up to date first.
tExportValues CMyPropertySheet::Values()
{
    tExportValues v;
    project.Values(v.project);
    station.Values(v.stations);
    session.Values(v.occupations);
    preWeather.Values(v.preWeather);
    postWeather.Values(v.postWeather);
    misc.Values(v.misc);
    return v;
}

void CMyPropertySheet::ExportCommand()
{
    // Missing fields do not prevent an export; the user is asked, and any answer but yes goes back
    // to the sheet.
    if (!CheckPages() &&
        AfxMessageBox("Not all required fields have been filled in.\nDo you wish to continue with the export?", MB_YESNO) != IDYES)
        return;
    // The occupations take over the antennas shown in the grid before the names are asked for and
    // the values collected.
    session.ApplyAntennaChoices();
    CFileNamesDlg names;
    if (names.DoModal() != IDOK) return;
    // The values are collected after the name dialog has been accepted. This method does not end
    // the sheet, so it can be used for another export.
    ctrl_.ExportFiles(Values(), names.bFile, names.gFile, names.serialFile);
}

void CMyPropertySheet::CloseCommand()
{
    int answer = AfxMessageBox("Save work before exiting?", MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancelling returns to the sheet with nothing written. Yes and no both go on to store the
    // project settings and end it.
    if (answer == IDCANCEL) return;
    if (answer == IDYES) {
        // The pages write their own state files first, then the control saves its work.
        for (CNestrowPage* p :
             std::initializer_list<CNestrowPage*>{&project, &station, &session, &preWeather, &postWeather, &misc})
            p->SaveState();
        ctrl_.SaveWork();
    }
    project.StoreSettings();
    EndDialog(IDCANCEL);
}

bool CommitGrids(std::initializer_list<CNestrowGrid*> grids)
{
    bool ok = true;
    for (CNestrowGrid* g : grids)
        if (g && g->GetSafeHwnd()) ok = g->TransferCurrentCell(true) && ok;
    return ok;
}

// Replaces the sheet's own handling of OK and Cancel with exporting and closing. When a page
// cannot commit its cell the method returns TRUE without doing either, so the sheet stays open on
// the text that was refused.
BOOL CMyPropertySheet::PressButton(int button)
{
    if (!GetSafeHwnd()) return FALSE;
    if (button == PSBTN_OK || button == PSBTN_CANCEL) {
        // A cell still being edited is stored first, as leaving it would: its text is the
        // user's, whichever button ends the sheet.
        for (CNestrowPage* p :
             std::initializer_list<CNestrowPage*>{&project, &station, &session, &preWeather, &postWeather, &misc})
            if (!p->CommitEditing()) return TRUE;
    }
    switch (button) {
    case PSBTN_OK: ExportCommand(); return TRUE;
    case PSBTN_CANCEL: CloseCommand(); return TRUE;
    default: return CPropertySheet::PressButton(button);
    }
}

const CUiResourceFile* LoadNestrowResources()
{
    // The host has window resources of its own, some with the numbers of these: the pages are
    // made from this file, searched first while they show (CUiResourceScope), never from the host's.
    static std::unique_ptr<CUiResourceFile> file;
    static std::string from;
    const std::string path = NestrowApp().moduleFolder + "Nestrow.ui";
    // The file is loaded once and reused until the module folder gives a different path.
    if (file && from == path) return file.get();
    // Loaded into a new object first, so a failure returns null and leaves the file held so far,
    // and pointers to it, as they were. A successful load under another path frees the old one.
    auto loaded = std::make_unique<CUiResourceFile>();
    if (!loaded->Load(path)) return nullptr;
    file = std::move(loaded);
    from = path;
    return file.get();
}

// The sheet is the control's view of an export: filled in when the library loads.
namespace nestrowpages_detail {
// The constructor of the object defined with this type runs during static initialisation and sets
// the hook, so no other code has to register the sheet.
const struct tInstallSheet {
    tInstallSheet()
    {
        NestrowSeams().showSheet = [](CNestrowCtrl& ctrl) {
            const CUiResourceFile* resources = LoadNestrowResources();
            if (!resources) {
                AfxMessageBox("The export pages cannot be shown: Nestrow.ui is missing.");
                return;
            }
            // Declared before the sheet and so destroyed after it: the resources stay in force for
            // as long as the sheet and its pages exist.
            CUiResourceScope scope(resources);
            CMyPropertySheet sheet(ctrl);
            sheet.DoModal();
        };
    }
} g_installSheet;
}  // namespace nestrowpages_detail

}  // namespace nestrow
