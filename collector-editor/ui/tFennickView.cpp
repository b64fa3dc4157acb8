/*
 * Shows the records of a DC file in a cell grid and turns keys, mouse, menu commands and searches
 * into changes of the document. The view has its own cursor: an index into the possibly filtered
 * record list, and a field. syncGrid lays the records out, fills rowStart_ and hands a moved
 * cursor to the grid; CellAt and GridCellOf translate between cells and fields with that table, so
 * they answer for the last layout. A typed or chosen text goes through enter, which lets the
 * formatter check a copy of the record before the copy replaces the record.
 */
#include "collector-editor/ui/tFennickView.h"

#include "collector-editor/controls/tGridHeader.h"
#include "collector-editor/controls/tMaskedEdit.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickMDIChildWnd.h"
#include "collector-editor/ui/tFindDialog.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tMainFrame.h"
#include "collector-editor/ui/tRecordTypeDlg.h"
#include "collector-editor/ui/tRecordTypeFilterDlg.h"
#include "collector-editor/ui/tRecordPrinter.h"
#include "collector-editor/dcfile/DCLayout.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinUser.h"
#include "collector-editor/ui/HobrinIds.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DesktopOpen.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hobrin {

IMPLEMENT_DYNCREATE(tFennickView, CView)

BEGIN_MESSAGE_MAP(tFennickView, CView)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditDelete)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditDelete)
    ON_COMMAND(kMarkRecordCommand, OnMarkRecord)
    ON_COMMAND(kCheckRecordsCommand, OnCheckRecords)
    ON_COMMAND(kShowAllRecordsCommand, OnShowAllRecords)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(kWrappedCommand, OnViewWrapped)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(kRevertCommand, OnFileRevert)
    ON_COMMAND(kInsertRecordCommand, OnInsertRecord)
    ON_COMMAND(kGoToRecordCommand, OnGoToRecord)
    ON_REGISTERED_MESSAGE(FindReplaceMessage(), OnFindReplace)
    ON_COMMAND(kRecordTypeFilterCommand, OnRecordTypeFilter)
    ON_COMMAND(kViewSettingsCommand, OnViewSettings)
    ON_COMMAND(kFitColumnsCommand, OnFitColumns)
    ON_COMMAND(kFontCommand, OnChooseFont)
    ON_UPDATE_COMMAND_UI(kFitColumnsCommand, OnUpdateFitColumns)
    ON_UPDATE_COMMAND_UI(kWrappedCommand, OnUpdateViewWrapped)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace fennickview_detail {

// Works byte by byte, so the result is as long as the argument and a position found in it also
// holds in the original text; replaceInCurrent relies on that. The cast to unsigned char is needed
// because tolower is undefined for most negative values, which a char above 0x7F can be.
tCharString Lower(tCharString s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Cuts spaces only. For "  12 " the first other character is at 2 and the last at 3, so two
// characters are taken; a text of nothing but spaces gives an empty one.
tCharString Trimmed(const tCharString& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    return a == tCharString::npos ? tCharString() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace fennickview_detail

// Lists the cells a search visits, in order, and sets searchWrapAt_ to the position in that list
// where the search passes the end of the records. Going down from record 1 of three, it takes the
// fields after the cursor, then record 2, notes the wrap, takes record 0 and stops on coming back
// to record 1. The cursor's own cell is not in the list, nor is field 0, the type name.
std::vector<std::pair<int, int>> tFennickView::searchWalk(bool down)
{
    std::vector<std::pair<int, int>> walk;
    const tFennickDoc* doc = GetDocument();
    searchStatus_.clear();
    searchWrapAt_ = -1;
    if (!doc || list().Count() == 0)
        return walk;
    const int count = list().Count();
    const int start = std::clamp(record_, 0, count - 1);
    auto fields = [&](int r) { return list().RecordAt(r)->Definition().FieldCount(); };
    if (down)
        for (int f = field_ + 1; f < fields(start); ++f)
            walk.emplace_back(start, f);
    else
        for (int f = std::min(field_, fields(start)) - 1; f >= 1; --f)
            walk.emplace_back(start, f);
    for (int r = start;;) {
        r += down ? 1 : -1;
        if (r >= count || r < 0) {
            r = r < 0 ? count - 1 : 0;
            // Equals the final size of the walk when nothing follows the wrap, as with a single
            // record. No loop index reaches that value, so FindNext and ReplaceAll test for it
            // once more after their loops.
            searchWrapAt_ = static_cast<int>(walk.size());
        }
        if (r == start)
            break;
        if (down)
            for (int f = 1; f < fields(r); ++f)
                walk.emplace_back(r, f);
        else
            for (int f = fields(r) - 1; f >= 1; --f)
                walk.emplace_back(r, f);
    }
    return walk;
}

// A type of 0 accepts fields of every type. The comparison ignores case and uses the text the cell
// shows, not the stored value. With wholeWord the entire cell must equal the wanted text apart
// from outer spaces: "12" matches a cell showing " 12 " but not one showing "12 34".
bool tFennickView::matches(int r, int f, const tCharString& find, bool wholeWord, int type) const
{
    const tDCRecord& record = *list().RecordAt(r);
    if (type != 0 && record.Definition().FieldType(f) != type)
        return false;
    const tCharString text = fennickview_detail::Lower(formatter_.DisplayText(record, f));
    const tCharString wanted = fennickview_detail::Lower(find);
    if (text.find(wanted) == tCharString::npos)
        return false;
    return !wholeWord || fennickview_detail::Trimmed(text) == fennickview_detail::Trimmed(wanted);
}

void tFennickView::searchWrapped()
{
    searchStatus_ = LoadText(40141);
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(searchStatus_.c_str());
}

// Stops at the first match on searchWalk's path, moves the cursor there and names the cell to
// flash, which FillCellBlock paints and OnDraw then forgets. With sameType only fields of the
// cursor field's type count, so the type is read before the cursor moves.
bool tFennickView::FindNext(const tCharString& find, bool down, bool wholeWord, bool sameType)
{
    const tFennickDoc* doc = GetDocument();
    if (!doc || list().Count() == 0)
        return false;
    const int type = sameType && record_ < list().Count() ? list().RecordAt(record_)->Definition().FieldType(field_) : 0;
    const std::vector<std::pair<int, int>> walk = searchWalk(down);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (static_cast<int>(i) == searchWrapAt_)
            searchWrapped();
        const auto [r, f] = walk[i];
        if (matches(r, f, find, wholeWord, type)) {
            SetCurrent(r, f);
            int column = 0, row = 0;
            // Fails when the last layout has no row for the record; the cursor still moves, and
            // just the flash is missing.
            if (GridCellOf(r, f, column, row)) {
                flashColumn_ = column;
                flashRow_ = row;
            }
            Invalidate();
            return true;
        }
    }
    if (searchWrapAt_ == static_cast<int>(walk.size()))
        searchWrapped();
    AfxMessageBox((LoadText(40140) + "\n" + LoadText(40139)).c_str(), MB_OK | MB_ICONINFORMATION);
    return false;
}

// Replaces the first occurrence only, in the displayed text, and enters the whole result as if it
// had been typed, so the formatter can still refuse it. Case is ignored: replacing "abc" by "q"
// turns "AbcX" into "qX". An empty find text is turned away, since it would be found at position 0
// of any text.
bool tFennickView::replaceInCurrent(const tCharString& find, const tCharString& replacement)
{
    tFennickDoc* doc = GetDocument();
    if (!doc || record_ >= list().Count())
        return false;
    tCharString text = formatter_.DisplayText(*list().RecordAt(record_), field_);
    const std::size_t at = fennickview_detail::Lower(text).find(fennickview_detail::Lower(find));
    if (find.empty() || at == tCharString::npos)
        return false;
    text.replace(at, find.size(), replacement);
    return EnterText(text);
}

bool tFennickView::replaceable(int record, int field) const
{
    // Typed values only: the choices that drop down their lists are chosen, derived fields are
    // not edited.
    if (record < 0 || record >= list().Count())
        return false;
    const tDCRecord& r = *list().RecordAt(record);
    if (field < 1 || field >= r.Definition().FieldCount() || r.GetState(field) == kDCStateFixed)
        return false;
    const int type = r.Definition().FieldType(field);
    // A choice type without a code list counts as typed. CellKind uses the same test to decide
    // which cells are lists, so the two must stay in step.
    return !((type == kDCCharChoiceType || type == kDCChoice2Type || type == kDCChoice3Type) && r.Definition().FieldCodeList(field));
}

// Changes the cursor's cell if it contains the find text and then goes on to the next match, so a
// first Replace on a cell without the text merely finds. A cell that cannot be replaced is passed
// over, except with sameType: the search would then be bound to that cell's type, so the user is
// told and no search starts.
bool tFennickView::Replace(const tCharString& find, const tCharString& replacement, bool down, bool wholeWord,
                           bool sameType)
{
    if (replaceable(record_, field_)) {
        replaceInCurrent(find, replacement);
    } else if (sameType) {
        AfxMessageBox(LoadText(40142).c_str(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return FindNext(find, down, wholeWord, sameType);
}

// The walk leaves out the cursor's cell, so that cell is tried first. Each cell is replaced at
// most once, so a replacement that contains the find text cannot go round for ever. Both early
// returns come before SetGrouping(true); another one placed after it would leave the grouping
// switched on.
int tFennickView::ReplaceAll(const tCharString& find, const tCharString& replacement, bool down, bool wholeWord,
                             bool sameType)
{
    tFennickDoc* doc = GetDocument();
    if (!doc || list().Count() == 0)
        return 0;
    win::WaitCursorScope wait;
    const int type = sameType && record_ < list().Count() ? list().RecordAt(record_)->Definition().FieldType(field_) : 0;
    if (sameType && !replaceable(record_, field_)) {
        AfxMessageBox(LoadText(40142).c_str(), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    int replaced = 0;
    doc->SetGrouping(true);
    if (replaceable(record_, field_) && matches(record_, field_, find, wholeWord, type) &&
        replaceInCurrent(find, replacement))
        ++replaced;
    const int startRecord = record_, startField = field_;
    const std::vector<std::pair<int, int>> walk = searchWalk(down);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (static_cast<int>(i) == searchWrapAt_)
            searchWrapped();
        const auto [r, f] = walk[i];
        if (replaceable(r, f) && matches(r, f, find, wholeWord, type)) {
            // Set directly, because replaceInCurrent works on record_ and field_ and a SetCurrent
            // here would refresh the view for each match. The SetCurrent calls at the end make up
            // for it.
            record_ = r;
            field_ = f;
            if (replaceInCurrent(find, replacement))
                ++replaced;
        }
    }
    if (searchWrapAt_ == static_cast<int>(walk.size()))
        searchWrapped();
    doc->SetGrouping(false);
    // The cursor stays on the last cell replaced in (where it started when none was).
    if (replaced == 0)
        SetCurrent(startRecord, startField);
    else
        SetCurrent(record_, field_);
    if (replaced == 0)
        AfxMessageBox((LoadText(40140) + "\n" + LoadText(40139)).c_str(), MB_OK | MB_ICONINFORMATION);
    return replaced;
}

// lParam carries a pointer to the request, which is read only during this call. One action is
// carried out, tested in the order find, replace, replace all. The request's allFields is turned
// round here, because the search methods take sameType.
LRESULT tFennickView::OnFindReplace(WPARAM, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const tFindRequest*>(lParam);
    if (!request || request->find.empty())
        return 0;
    // A search starts from an ended edit and an empty selection.
    if (Editing())
        EndEdit();
    ClearSelection(true);
    const bool sameType = !request->allFields;
    if (request->what & tFindRequest::kFindNext)
        FindNext(request->find, request->down, request->wholeWord, sameType);
    else if (request->what & tFindRequest::kReplace)
        Replace(request->find, request->replacement, request->down, request->wholeWord, sameType);
    else if (request->what & tFindRequest::kReplaceAll)
        ReplaceAll(request->find, request->replacement, request->down, request->wholeWord, sameType);
    return 0;
}

void tFennickView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    tGridView::OnActivateView(activate, activateView, deactiveView);
    if (!activate)
        return;
    // The main frame sends the find dialog's requests to the view activated last.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(tMainFrame::kViewActivatedMessage, 0, reinterpret_cast<LPARAM>(this));
    // The constructor starts from these settings, so a view opened next looks like the one
    // activated last.
    if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp()))
        app->viewSettings = settings_;
}

bool tFennickView::InsertRecord()
{
    tFennickDoc* doc = GetDocument();
    if (!doc || !doc->Definitions())
        return false;
    // An open edit is stored first, as Undo does, so that the typing goes into the record it was
    // typed for before the rows move; a text the field refuses is asked about first, and nothing
    // is inserted.
    if (Editing()) {
        EndEdit();
        if (RefusalWaiting())
            return false;
    }
    ClearSelection(true);
    tRecordTypeDlg dialog(*doc->Definitions(), this);
    dialog.after = 1;
    if (dialog.DoModal() != IDOK)
        return false;
    // The count of shown records tells whether the new record is visible, and the cursor moves
    // only if it grew. With the cursor on 4, a record inserted after it is at 5; one inserted
    // before it takes index 4 itself.
    const int before = list().Count();
    if (!list().InsertRecord(record_, dialog.chosenType, dialog.after != 0))
        return false;
    if (list().Count() > before)
        SetCurrent(dialog.after ? record_ + 1 : record_, 1);
    return true;
}

// Ctrl flips one record, Shift works on a range and a plain click starts again. With the last
// click on 2, a Shift click on an unmarked 5 marks 2 to 5; if 5 was marked already, 2 to 4 lose
// their marks and 5 keeps its own. Every click, Shift included, becomes the start of the next
// range.
void tFennickView::clickSelection(int record, UINT flags, bool select)
{
    if (record < 0 || record >= list().Count())
        return;
    if (flags & MK_CONTROL) {
        list().SetMarked(record, !list().IsMarked(record));
    } else if (flags & MK_SHIFT) {
        if (lastClickedRecord_ >= 0 && lastClickedRecord_ < list().Count()) {
            const bool state = !list().IsMarked(record);
            for (int r = std::min(lastClickedRecord_, record); r <= std::max(lastClickedRecord_, record); ++r)
                list().SetMarked(r, state);
        }
        list().SetMarked(record, true);
    } else {
        list().ClearMarks();
        if (select)
            list().SetMarked(record, true);
    }
    lastClickedRecord_ = record;
    Invalidate();
}

void tFennickView::PrepareMouse() { SyncGrid(); }

void tFennickView::OpenDropDown(int column, int row)
{
    // The list opened by the mouse is the one the keys walk: it takes the cell's record and field
    // and shows the item of the field's value.
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field))
        return;
    if (record != record_ || field != field_) {
        record_ = record;
        field_ = field;
        // Makes the next syncGrid move the grid's own cursor to this cell as well.
        cursorDirty_ = true;
    }
    DropDown(true);
}

bool tFennickView::DropDownOpen() const { return dropped_ || tGridView::DropDownOpen(); }

void tFennickView::EndEditHook(int)
{
    if (dropped_) {
        dropped_ = false;
        Invalidate();
    }
}

// A key goes to the first that can take it: the view's dropped-down list, then the open cell
// editor, then the cursor. While the list is down it swallows every key, and Up, Down, Escape and
// F4 alone have an effect; Enter reaches the list through OnChar, which stores the chosen item.
void tFennickView::OnKeyDown(UINT key, UINT, UINT)
{
    const tFennickDoc* doc = GetDocument();
    if (!doc || record_ >= list().Count())
        return;
    const int fields = list().RecordAt(record_)->Definition().FieldCount();
    if (dropped_) {
        const tChoiceList* choices = list().RecordAt(record_)->Definition().FieldCodeList(field_);
        const int count = choices ? choices->Count() : 0;
        if (key == VK_UP && dropIndex_ > 0)
            --dropIndex_;
        else if (key == VK_DOWN && dropIndex_ + 1 < count)
            ++dropIndex_;
        else if (key == VK_ESCAPE || key == (VK_F1 + 3))
            dropped_ = false;
        Invalidate();
        return;
    }
    if (tCellGrid* grid = GridControl(); grid && grid->Editing()) {
        ::SendMessage(grid->EditorWindow(), WM_KEYDOWN, key, 1);
        Invalidate();
        return;
    }
    // A move to another record with Shift held extends the selection to it, as a Shift click
    // does; any other move makes the record the one later Shift clicks extend from.
    struct TMoveSelection {
        tFennickView& view;
        const int before;
        // Runs when OnKeyDown leaves after the switch, once any SetCurrent has moved the cursor,
        // so one place serves every key that changes the record. A move within a record touches
        // neither the marks nor the start of the next range.
        ~TMoveSelection()
        {
            if (view.record_ == before || view.record_ >= view.list().Count())
                return;
            if (GetKeyState(VK_SHIFT) < 0)
                view.clickSelection(view.record_, MK_SHIFT, true);
            else
                view.lastClickedRecord_ = view.record_;
        }
    } moveSelection{*this, record_};
    switch (key) {
    case VK_RETURN: {
        // Enter opens the editor on a value cell with its text.
        int column = 0, row = 0;
        // Brings rowStart_ up to date before GridCellOf reads it. List cells get no editor from
        // Enter; their lists open with Alt+Down or F4.
        SyncGrid();
        if (GridCellOf(record_, field_, column, row) && CellKind(column, row) != kList)
            BeginEdit(column, row, 13);
        Invalidate();
        break;
    }
    case VK_LEFT:
        if (field_ > 1)
            SetCurrent(record_, field_ - 1);
        break;
    case VK_RIGHT:
        if (field_ + 1 < fields)
            SetCurrent(record_, field_ + 1);
        break;
    case VK_UP:
        if ((GetKeyState(VK_MENU) & 0x8000) == 0 && record_ > 0)
            SetCurrent(record_ - 1, field_);
        break;
    case VK_DOWN:
        if (GetKeyState(VK_MENU) & 0x8000)
            DropDown(true);
        else if (record_ + 1 < list().Count())
            SetCurrent(record_ + 1, field_);
        break;
    case (VK_F1 + 3):
        DropDown(true);
        break;
    default:
        break;
    }
}

// Space marks or unmarks the record and therefore cannot start an edit. Any other character from
// 0x21 to 0xFF except 0x7F can, and BeginEdit receives it as the key. Read-only and list cells
// have other kinds and open no editor.
void tFennickView::OnChar(UINT key, UINT, UINT)
{
    const tFennickDoc* doc = GetDocument();
    if (!doc || record_ >= list().Count())
        return;
    if (dropped_) {
        if (key == '\r') {
            const tDCRecord& record = *list().RecordAt(record_);
            const tChoiceList* list = record.Definition().FieldCodeList(field_);
            // Closed before the value is entered, so that a repaint behind a message box from
            // EnterText no longer draws the list.
            dropped_ = false;
            if (list && dropIndex_ < list->Count())
                EnterText(choiceText(record, field_, dropIndex_));
        } else if (key == 0x1B) {
            dropped_ = false;
        }
        Invalidate();
        return;
    }
    if (tCellGrid* grid = GridControl(); grid && grid->Editing()) {
        // Enter, Tab and Escape came as keys; every character goes to the editor.
        ::SendMessage(grid->EditorWindow(), WM_CHAR, key, 1);
    } else if (key == ' ') {
        ToggleMark();
    } else if (key >= 0x20 && key != 0x7f && key < 0x100) {
        // A character opens the editor on a value cell with the character typed; the selection
        // of records goes.
        list().ClearMarks();
        int column = 0, row = 0;
        SyncGrid();
        if (GridCellOf(record_, field_, column, row)) {
            const int kind = CellKind(column, row);
            if (kind == kLeft || kind == kRight)
                BeginEdit(column, row, static_cast<int>(key));
        }
    }
    Invalidate();
}

namespace fennickview_detail {

// The grid's editor while it is open on a cell: the edit commands then act on its text.
HWND OpenEditor(const tGridView& view)
{
    const tCellGrid* grid = view.GridControl();
    return grid && grid->Editing() ? grid->EditorWindow() : nullptr;
}

}  // namespace fennickview_detail

void tFennickView::OnEditUndo()
{
    // An open edit is stored first, so that Undo takes back the typing.
    if (Editing())
        EndEdit();
    if (tFennickDoc* doc = GetDocument(); doc && doc->CanUndo()) {
        ClearSelection(true);
        doc->Undo();
    }
}

// With an editor open, the clipboard commands act on its text by sending it keys: Insert with a
// last argument of 1 for Copy, and Insert with 0 for Paste. Without one they act on whole records.
void tFennickView::OnEditCopy()
{
    if (HWND editor = fennickview_detail::OpenEditor(*this)) {
        ::SendMessage(editor, WM_KEYDOWN, VK_INSERT, 1);
        return;
    }
    if (GetDocument())
        list().CopyMarked();
}

void tFennickView::OnEditCut()
{
    if (HWND editor = fennickview_detail::OpenEditor(*this)) {
        ::SendMessage(editor, WM_KEYDOWN, VK_INSERT, 1);
        // Copying comes first, since the deletion takes the text away. Without a selection no
        // Delete key is sent, so Cut then removes nothing from the cell.
        if (::SendMessage(editor, tMaskedEdit::kHasSelection, 0, 0))
            ::SendMessage(editor, WM_KEYDOWN, VK_DELETE, 0);
        Invalidate();
        return;
    }
    if (GetDocument())
        list().CutMarked();
}

void tFennickView::OnEditPaste()
{
    if (HWND editor = fennickview_detail::OpenEditor(*this)) {
        ::SendMessage(editor, WM_KEYDOWN, VK_INSERT, 0);
        Invalidate();
        return;
    }
    if (GetDocument())
        list().Paste(record_);
}

void tFennickView::OnEditDelete()
{
    if (HWND editor = fennickview_detail::OpenEditor(*this)) {
        ::SendMessage(editor, WM_KEYDOWN, VK_DELETE, 0);
        Invalidate();
        return;
    }
    if (GetDocument())
        list().DeleteMarked();
}

void tFennickView::OnUpdateEditCopy(CCmdUI* ui)
{
    // Copy and Cut: the marked records, or the open editor's selected text.
    HWND editor = fennickview_detail::OpenEditor(*this);
    const bool selectedText = editor && ::SendMessage(editor, tMaskedEdit::kHasSelection, 0, 0) != 0;
    ui->Enable(GetDocument() && (!list().NoneMarked() || selectedText));
}

void tFennickView::OnUpdateEditPaste(CCmdUI* ui) { ui->Enable(GetDocument() && !list().NothingToPaste()); }

// Unlike Copy and Cut, Delete needs no selected text in an open editor, because the key can act on
// the character at the caret.
void tFennickView::OnUpdateEditDelete(CCmdUI* ui)
{
    ui->Enable(GetDocument() && (!list().NoneMarked() || fennickview_detail::OpenEditor(*this) != nullptr));
}

void tFennickView::OnCheckRecords()
{
    if (!GetDocument())
        return;
    if (Editing())
        EndEdit();
    // A record that breaks the rules is told by the document (the rule's message), then put under
    // the cursor and selected; a clean file and a problem the filter hides are told here.
    const int bad = list().CheckRecords();
    if (bad >= 0) {
        SetCurrent(bad, field_ > 0 ? field_ : 1);
        list().ClearMarks();
        list().SetMarked(bad, true);
        Invalidate();
    } else if (bad == -2) {
        AfxMessageBox(LoadText(kCheckHiddenText).c_str(), MB_OK | MB_ICONINFORMATION);
    } else {
        AfxMessageBox(LoadText(kCheckCleanText).c_str(), MB_OK | MB_ICONINFORMATION);
    }
}

// Takes a document index, which keeps its meaning when the filter changes. If only records 1 and 4
// are shown now and 2 was current, 2, 3 and 4 are tried and 4 is taken; if only 1 is shown, the
// second loop finds it going back. With nothing shown the cursor goes to 0.
void tFennickView::keepCurrentRecord(int documentIndex)
{
    tFennickDoc* doc = GetDocument();
    const int count = doc ? doc->RecordCount() : 0;
    int at = -1;
    // The same record when it is still shown, else the next shown one, else the one before.
    for (int d = documentIndex; at < 0 && d < count; ++d)
        at = list().ListIndex(d);
    for (int d = documentIndex - 1; at < 0 && d >= 0; --d)
        at = list().ListIndex(d);
    SetCurrent(std::max(at, 0), field_ > 0 ? field_ : 1);
}

void tFennickView::OnShowAllRecords()
{
    if (!GetDocument())
        return;
    // Must be read before the filter goes off, because record_ is an index into the filtered list
    // and means another record afterwards.
    const int current = CurrentDocumentRecord();
    list_.SetFilter(false);
    keepCurrentRecord(current);
    Invalidate();
}

void tFennickView::OnSelectAll()
{
    if (!GetDocument())
        return;
    if (Editing())
        EndEdit();
    // Runs over the shown records, so those hidden by the filter are not marked here.
    for (int i = 0; i < list().Count(); ++i)
        list().SetMarked(i, true);
    Invalidate();
}

namespace fennickview_detail {

// The folder of this run's previews: made at the first preview, taken again by every later one,
// and removed with what it holds when the program ends.
class PreviewFolder {
public:
    // Runs at the normal end of the program, since Previews keeps the object in a static variable.
    // The error_code form of remove_all reports a failed removal without throwing, which a
    // destructor must not do.
    ~PreviewFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // Looks at the folder on each call, so one that was deleted in the meantime is made again
    // under a new name. The answer is empty when no folder could be made.
    const std::string& Path()
    {
        std::error_code ec;
        if (!path_.empty() && std::filesystem::is_directory(path_, ec))
            return path_;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hobrin-preview-XXXXXX";
        // mkdtemp writes the unique name over the six X characters, so it needs a writable array
        // with a terminating zero of its own.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
        return path_;
    }

private:
    std::string path_;
};

PreviewFolder& Previews()
{
    static PreviewFolder folder;
    return folder;
}

}  // namespace fennickview_detail

void tFennickView::OnFilePrintPreview()
{
    // The pages as they would print, in a PDF file shown by the desktop's viewer.
    const std::string folder = fennickview_detail::Previews().Path();
    if (folder.empty()) {
        AfxMessageBox(LoadText(268).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    tCharString title = GetDocument() ? tCharString(GetDocument()->GetTitle().GetString()) : tCharString("preview");
    // A slash in the title would be taken for a folder separator in the path built below.
    for (char& c : title)
        if (c == '/')
            c = '_';
    const std::string path = folder + "/" + title + ".pdf";
    std::string failure;
    // The viewer is started only when the PDF was written, and both failures give the same
    // message. A second preview under the same title uses the same path.
    if (!PrintToPdf(path) || !win::openDocument(path, failure))
        AfxMessageBox(LoadText(268).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The index is the document's, not the list's. ListIndex gives a negative number for a record the
// filter hides, and the user is then told the same as for an index outside the document.
bool tFennickView::GoToRecord(int documentIndex)
{
    tFennickDoc* doc = GetDocument();
    const int i = doc && documentIndex >= 0 && documentIndex < doc->RecordCount() ? list().ListIndex(documentIndex) : -1;
    if (i < 0) {
        AfxMessageBox(LoadText(kRecordNotShownText).c_str(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    SetCurrent(i, field_ > 0 ? field_ : 1);
    list().ClearMarks();
    list().SetMarked(i, true);
    Invalidate();
    return true;
}

void tFennickView::OnGoToRecord()
{
    tRecordNumberDialog dialog(this);
    dialog.DoModal();
}

bool tFennickView::FilterRecordTypes()
{
    tFennickDoc* doc = GetDocument();
    if (!doc || !doc->Definitions())
        return false;
    // The list of types makes a round trip: filled from the current filter, offered to the dialog
    // and applied only after OK, so Cancel changes nothing.
    std::vector<int> ticked;
    list().TickedTypes(ticked);
    tRecordTypeFilterDialog dialog(*doc->Definitions(), ticked, this);
    if (dialog.DoModal() != IDOK)
        return false;
    // Read while record_ still belongs to the old list; keepCurrentRecord then looks for the same
    // record in the new one and refreshes the view.
    const int current = CurrentDocumentRecord();
    list_.SetTickedTypes(ticked);
    list_.SetFilter(dialog.showAll == 0);
    keepCurrentRecord(current);
    return true;
}

void tFennickView::OnFileRevert()
{
    if (tFennickDoc* doc = GetDocument())
        doc->Revert();
}

void tFennickView::OnFilePrint()
{
    // The selection choice only while records are selected; the printer's own copies.
    bool anyMarked = false;
    for (int i = 0; i < list().Count() && !anyMarked; ++i)
        anyMarked = list().IsMarked(i);
    DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
    if (!anyMarked)
        flags |= PD_NOSELECTION;
    CPrintDialog dialog(FALSE, flags, this);
    if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp()))
        dialog.m_choice.printerName = app->printerName;   // the one Print Setup chose
    if (dialog.DoModal() != IDOK)
        return;
    CDC dc;
    // Printing starts only if the device context for the chosen printer could be made.
    if (!dc.CreatePrinterDC(dialog.GetDeviceName().GetString(), dialog.m_choice.outputFile.GetString()) ||
        !PrintRecords(dc, dialog.PrintSelection() != FALSE))
        AfxMessageBox(LoadText(268).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

namespace fennickview_detail {

constexpr COLORREF kLabelBack = RGB(236, 236, 228);
constexpr COLORREF kValueBack = RGB(255, 255, 255);
constexpr COLORREF kNameBack = RGB(214, 222, 236);
// Shared by the marked records, the flashed search hit and the chosen line of the dropped-down
// list.
constexpr COLORREF kMarkedBack = RGB(49, 106, 197);
constexpr COLORREF kFixedText = RGB(110, 110, 110);
constexpr COLORREF kGridLine = RGB(190, 190, 190);
constexpr int kPad = 4;

tCharString FieldLabel(const tDCRecordDefinition& d, int i)
{
    tCharString label = LoadText(d.FieldLabelId(i, true));
    // Only the text before the first line feed serves as the label. An empty label becomes "Field
    // 3" for field 3, so the cell is never blank.
    const std::size_t feed = label.find('\n');
    if (feed != tCharString::npos)
        label.resize(feed);
    return label.empty() ? "Field " + std::to_string(i) : label;
}

tCharString NameOf(const tDCRecordDefinition& d)
{
    tDCRecordCode code;
    code.FromNumber(d.RecordNumber());
    return code.Text() + " " + RecordName(d.RecordNumber());
}

tCharString NameOf(const tDCRecord& r) { return NameOf(r.Definition()); }

void Text(CDC& dc, int x, int y, int w, int h, const tCharString& text, COLORREF colour)
{
    CRect r(x + kPad, y, x + w - kPad, y + h);
    dc.SetTextColor(colour);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter, and
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    dc.DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace fennickview_detail

// The formatter gets the address of settings_ and not a copy, so it must be told before
// SetSettings, which fills settings_ and calls ApplySettings without an argument. Later changes
// have to go into this same member.
tFennickView::tFennickView()
{
    SetRowHeaderWidth(kNameWidth);
    if (const auto* app = dynamic_cast<const tHobrinApp*>(AfxGetApp()))
        settings_ = app->viewSettings;
    formatter_.UseSettings(&settings_);
    SetSettings(settings_);
}

// Measures in a memory device context, so no window is needed. The former font is selected again
// before the context goes, because a GDI object should not stay selected in it.
int tFennickView::CodeColumnWidth(int extra)
{
    // The record's name column: "WW" in the grid's font and a margin.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&GridFont());
    const int width = static_cast<int>(dc.GetTextExtent("WW").cx);
    dc.SelectObject(old);
    return width + extra;
}

void tFennickView::OnInitialUpdate()
{
    // The file's own unit, option E and coordinate order come from its header record.
    if (GetDocument() && GetDocument()->RecordCount() > 0)
        formatter_.ReadHeaderSettings(*GetDocument()->RecordAt(0));
    if (const auto* app = dynamic_cast<const tHobrinApp*>(AfxGetApp()); app && app->GridFontSet())
        UseGridFont(app->gridFont);
    // Replaces the margin of 4 that SetWrapped sets for unwrapped records; the next
    // SetWrapped(false) brings the 4 back.
    codeExtra_ = 7;
    CView::OnInitialUpdate();
}

// Measures the name of every record type the definitions hold, not just the types present in the
// file, so the row header keeps its width when records are inserted. Without definitions the width
// stays as it was.
void tFennickView::UseGridFont(const LOGFONT& font)
{
    SetGridFont(font);
    // The row header as wide as the widest record type of the file's version, and 8.
    const tFennickDoc* doc = GetDocument();
    if (!doc || !doc->Definitions())
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&GridFont());
    int widest = 0;
    const tDCRecordDefinitionSet& set = *doc->Definitions();
    for (int i = 0; i < set.Count(); ++i)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(fennickview_detail::NameOf(set.DefinitionAt(i))).cx));
    dc.SelectObject(old);
    SetRowHeaderWidth(widest + 8);
}

// The settings count grid columns, while SetWrapped takes pairs of label and value. With 9 wrapped
// columns, (9 - 1) / 2 gives 4 pairs beside the name cell; 10 also gives 4, and 1 or 2 give 0,
// which SetWrapped raises to 1.
void tFennickView::SetSettings(const tViewSettings& settings)
{
    settings_ = settings;
    formatter_.ApplySettings();
    // The wrapped column count counts the name cell and each label and value cell.
    SetWrapped(settings_.wrapped != 0, (settings_.wrappedColumns - 1) / 2);
}

bool tFennickView::EditSettings()
{
    // The dialog works on a copy, so Cancel leaves the view and its formatter untouched.
    tViewSettings copy = settings_;
    tViewSettingsDialog dialog(copy, this);
    if (dialog.DoModal() != IDOK)
        return false;
    SetSettings(copy);
    if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp()))
        app->viewSettings = settings_;
    return true;
}

tFennickDoc* tFennickView::GetDocument() const { return dynamic_cast<tFennickDoc*>(m_pDocument); }

// Attaches the record list to the document on demand and tries again on later calls while the list
// has no document or no types. Callers check GetDocument first, because without one there is
// nothing to attach.
tRecordList& tFennickView::list() const
{
    if ((!list_.Document() || !list_.HasTypes()) && GetDocument())
        list_.Attach(GetDocument());
    return list_;
}

// Brings the cursor back into range after any change of the records. A filtered list is rebuilt
// first, since the limits come from its count. Fields are held between 1 and the record's last
// field; with an empty list the record becomes 0 and the field stays as it is.
void tFennickView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (GetDocument() && list().IsFiltered())
        list_.Rebuild();
    if (GetDocument()) {
        record_ = std::clamp(record_, 0, std::max(0, list().Count() - 1));
        if (record_ < list().Count())
            field_ = std::clamp(field_, 1, std::max(1, list().RecordAt(record_)->Definition().FieldCount() - 1));
    }
    Invalidate();
}

// While a filter is on, record_ counts shown records only and has to be translated.
int tFennickView::CurrentDocumentRecord() const
{
    return list().IsFiltered() ? list().DocumentIndex(record_) : record_;
}

// Moves the cursor by program. The values need not be in range, because the closing OnUpdate
// clamps them. An open edit is ended here too; CommitText finds its record from the grid cell, so
// the new cursor position does not redirect the typed text.
void tFennickView::SetCurrent(int record, int field)
{
    record_ = record;
    field_ = field;
    dropped_ = false;
    if (Editing())
        EndEdit();
    cursorDirty_ = true;
    OnUpdate(nullptr, 0, nullptr);
}

void tFennickView::SetWrapped(bool on, int columns)
{
    // One record a row again (or the settings taken): the name column as wide as "WW" and 4.
    if (!on)
        codeExtra_ = 4;
    wrapped_ = on;
    settings_.wrapped = on ? 1 : 0;
    columns_ = std::max(1, columns);
    cursorDirty_ = true;
    // Widths that were fitted or dragged belong to the former column layout, so both sets are
    // dropped and syncGrid starts again from the default widths.
    fittedWidths_.clear();
    wrappedWidths_.clear();
    Invalidate();
}

// Rounds up. With 12 fields and 4 pairs a row, 10 fields are left to place and (10 + 3) / 4 gives
// 3 rows. Unwrapped, each record takes one row.
int tFennickView::rowsOf(int record) const
{
    const tFennickDoc* doc = GetDocument();
    if (!wrapped_ || !doc || record >= list().Count())
        return 1;
    // Fields 2 on, P pairs a row; a record of fields 0 and 1 only keeps one row for its code.
    const int fields = list().RecordAt(record)->Definition().FieldCount() - 2;
    return std::max(1, (fields + columns_ - 1) / columns_);
}

// rowStart_ holds the first row of each record and, at the end, the total. With {0, 3, 4, 6}, row
// 3 gives record 1, because the first start above 3 is the 4 at index 2. The last check covers a
// list that has become shorter since the layout.
int tFennickView::recordOfRow(int row) const
{
    if (row < 0 || rowStart_.size() < 2 || row >= rowStart_.back() || !GetDocument())
        return -1;
    const auto next = std::upper_bound(rowStart_.begin(), rowStart_.end(), row);
    const int record = static_cast<int>(next - rowStart_.begin()) - 1;
    return record < list().Count() ? record : -1;
}

bool tFennickView::IsRowSelected(int row) const
{
    const int record = recordOfRow(row);
    return record >= 0 && list().IsMarked(record);
}

// Any row of a wrapped record marks the whole record. An open edit is ended first.
void tFennickView::SetRowSelected(int row, bool selected, bool redraw)
{
    const int record = recordOfRow(row);
    if (record < 0)
        return;
    if (Editing())
        EndEdit();
    list().SetMarked(record, selected);
    if (redraw)
        Invalidate();
}

void tFennickView::ClearSelection(bool redraw)
{
    if (!GetDocument() || list().NoneMarked())
        return;
    list().ClearMarks();
    if (redraw)
        Invalidate();
}

// The reverse of CellAt: gives the value cell of a field, whose label stands one column to the
// left. Unwrapped, field 2 is in column 2 and field 3 in column 4. It fails for a record that is
// not in the last layout.
bool tFennickView::GridCellOf(int record, int field, int& column, int& row) const
{
    if (record < 0 || record + 1 >= static_cast<int>(rowStart_.size()) || field < 0)
        return false;
    row = rowStart_[static_cast<std::size_t>(record)];
    if (field <= 1) {
        // Field 1 (the derivation code) in column 0 of the record's first row; field 0, the type
        // name, is the row header's.
        column = 0;
        return true;
    }
    if (!wrapped_) {
        column = 2 * field - 2;
        return true;
    }
    // Turns the field into a line and a pair. With 4 pairs a row, field 5 gives e = 4 and m = 0:
    // the last pair of the first line, column 8. Field 6 gives e = 5 and m = 1: one row further
    // down, column 2.
    const int e = field - 1, m = e % columns_;
    row += e / columns_ - (m == 0 ? 1 : 0);
    column = m == 0 ? 2 * columns_ : 2 * m;
    return true;
}

// Finds the record by its start row and then the field by line and column pair. It fails on empty
// cells: column 0 below a record's first line, and cells after the record's last field.
bool tFennickView::CellAt(int column, int row, int& record, int& field) const
{
    if (row < 0 || column < 0 || rowStart_.size() < 2 || row >= rowStart_.back() || !GetDocument())
        return false;
    const auto next = std::upper_bound(rowStart_.begin(), rowStart_.end(), row);
    record = static_cast<int>(next - rowStart_.begin()) - 1;
    if (record >= list().Count())
        return false;
    const int line = row - rowStart_[static_cast<std::size_t>(record)];
    if (column == 0) {
        field = 1;
        return line == 0 && field < list().RecordAt(record)->Definition().FieldCount();
    }
    // Label and value share a pair, so columns 7 and 8 both give 4. With 4 pairs a row, column 8
    // on the first line is field 0 + 4 + 1 = 5, and column 2 on the second is 4 + 1 + 1 = 6, which
    // agrees with GridCellOf.
    const int pair = (column + 1) / 2;
    if (wrapped_ && pair > columns_)
        return false;
    field = (wrapped_ ? line * columns_ : 0) + pair + 1;
    return field < list().RecordAt(record)->Definition().FieldCount();
}

// The order of the tests matters: labels are sorted out first, and a fixed field is read-only even
// if it has a code list. What remains is typed text, set to the left for two field types and to
// the right for the others.
int tFennickView::CellKind(int column, int row) const
{
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field))
        return kNone;
    if (column % 2 == 1)
        return kLeft;
    const tDCRecord& r = *list().RecordAt(record);
    if (r.GetState(field) == kDCStateFixed)
        return kReadOnly;
    // The choice fields drop down their lists; a derivation code is typed (the code picker helps
    // with one the formatter refuses).
    const int type = r.Definition().FieldType(field);
    if ((type == kDCCharChoiceType || type == kDCChoice2Type || type == kDCChoice3Type) && r.Definition().FieldCodeList(field))
        return kList;
    return type == 2031 || type == 2032 ? kLeft : kRight;
}

bool tFennickView::Editing() const
{
    const tCellGrid* grid = GridControl();
    return grid && grid->Editing();
}

tCharString tFennickView::EditBuffer() const
{
    const tCellGrid* grid = GridControl();
    const tMaskedEdit* editor = grid ? tMaskedEdit::FromWindow(grid->EditorWindow()) : nullptr;
    return editor && grid->Editing() ? Narrow(editor->Text()) : tCharString();
}

std::u16string tFennickView::EditMask(int column, int row) const
{
    int record = 0, field = 0;
    if (column % 2 == 1 || !CellAt(column, row, record, field))
        return std::u16string(20, u'a');
    const tDCRecord& r = *list().RecordAt(record);
    std::u16string mask = NewWide(formatter_.EditMask(r, field));
    // A value whose text the mask would not take (a number with a sign where the field's mask
    // takes digits only) is edited without the mask's classes, so that no character of it is lost.
    const std::u16string text = NewWide(formatter_.EditText(r, field));
    // Compares the stored text with the mask character by character. One character that is
    // refused, or a text longer than the mask, replaces the whole mask by a run of 'a' long enough
    // for both: "-12" against a mask of two digits becomes three. Literals and spaces do not count
    // as refused.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t stored = 0;
        if (i >= mask.size() || (!tMaskedEdit::IsLiteral(mask[i]) && !tMaskedEdit::Accepts(mask[i], text[i], stored) &&
                                 text[i] != u' ')) {
            return std::u16string(std::max(mask.size(), text.size()), u'a');
        }
    }
    return mask;
}

void tFennickView::BeginEdit(int column, int row, int key)
{
    // Only value cells are edited.
    int record = 0, field = 0;
    // Odd columns hold labels, and CellAt fails on empty cells; the base class opens an editor on
    // neither.
    if (column % 2 == 1 || !CellAt(column, row, record, field))
        return;
    tGridView::BeginEdit(column, row, key);
}

std::u16string tFennickView::CellText(int column, int row) const
{
    using namespace fennickview_detail;
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field))
        return std::u16string();
    const tDCRecord& r = *list().RecordAt(record);
    if (column % 2 == 1)
        return NewWide(FieldLabel(r.Definition(), field));
    // The cell being edited gives its text for editing.
    if (column == EditColumn() && row == EditRow() && !ListBox().IsActive())
        return NewWide(formatter_.EditText(r, field));
    return NewWide(formatter_.DisplayText(r, field));
}

std::u16string tFennickView::ColumnTitle(int column) const
{
    // The column header shows no titles.
    (void)column;
    return std::u16string();
}

std::u16string tFennickView::RowTitle(int row) const
{
    // The record's type on its first row.
    if (row < 0 || rowStart_.size() < 2 || row >= rowStart_.back())
        return std::u16string();
    const auto next = std::upper_bound(rowStart_.begin(), rowStart_.end(), row);
    const int record = static_cast<int>(next - rowStart_.begin()) - 1;
    if (record >= list().Count() || row != rowStart_[static_cast<std::size_t>(record)])
        return std::u16string();
    return NewWide(fennickview_detail::NameOf(*list().RecordAt(record)));
}

bool tFennickView::DrawColumnTitle(int column, CDC& dc, const CRect& rect)
{
    // The face a little wider and taller than the title, then the divider's halves where titles meet.
    painter_.FillFace(dc, CRect(rect.left, rect.top, rect.right + 2, rect.bottom + 1));
    const tCellGrid* grid = GridControl();
    if (!grid || painter_.Width() <= 0)
        return true;
    const bool last = column == grid->ColumnCount() - 1;
    // Each divider is drawn in two halves, one at the right end of a title and the other at the
    // left start of the next. The last title has no neighbour: unwrapped it draws both halves
    // itself, and wrapped it has none, in keeping with MayResizeColumn, which does not let that
    // column be dragged.
    if (last && !wrapped_) {
        // The last title of a record a row ends with a whole divider inside it.
        const int middle = rect.right - painter_.Width() / 2;
        painter_.DrawFirstHalf(dc, CRect(rect.left, rect.top, middle, rect.bottom));
        painter_.DrawSecondHalf(dc, CPoint(middle, rect.top));
    } else if (!last) {
        painter_.DrawFirstHalf(dc, rect);
    }
    if (column != 0)
        painter_.DrawSecondHalf(dc, CPoint(rect.left, rect.top));
    return true;
}

// Answers true in every case, also for rows without a record, which get the plain face. Wrapped,
// the lower lines of a record have neither frame nor name; the frame's look follows the record's
// mark.
bool tFennickView::DrawRowTitle(int row, CDC& dc, const CRect& rect)
{
    painter_.FillFace(dc, rect);
    if (row < 0 || rowStart_.size() < 2 || row >= rowStart_.back())
        return true;
    const auto next = std::upper_bound(rowStart_.begin(), rowStart_.end(), row);
    const int record = static_cast<int>(next - rowStart_.begin()) - 1;
    if (record >= list().Count())
        return true;
    const bool first = row == rowStart_[static_cast<std::size_t>(record)];
    if (!wrapped_ || first) {
        const int frame[4] = {rect.left, rect.top, rect.right, rect.bottom};
        tCellGrid::DrawFrame3d(dc, frame, !list().IsMarked(record), 2);
    }
    if (!first)
        return true;
    const std::string name = fennickview_detail::NameOf(*list().RecordAt(record));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    const CSize extent = dc.GetTextExtent(name);
    const RECT clip{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    dc.ExtTextOut(rect.left + 4, rect.top + (rect.Height() - static_cast<int>(extent.cy)) / 2, ETO_CLIPPED, &clip,
                  name.c_str(), static_cast<UINT>(name.size()), nullptr);
    return true;
}

void tFennickView::FillCellBlock(int column, int row, tGridNotify& b)
{
    using namespace fennickview_detail;
    // Read before the base class gets the block to fill. The cursor's cell keeps the colours the
    // base class chose, unless its record is marked or the cell is being flashed; those two win
    // over the cursor.
    const bool cursor = b.param1 == 1;
    tGridView::FillCellBlock(column, row, b);
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field)) {
        b.backColour = GetSysColor(COLOR_APPWORKSPACE);
        return;
    }
    if (list().IsMarked(record) || (column == flashColumn_ && row == flashRow_)) {
        b.backColour = kMarkedBack;
        b.textColour = RGB(255, 255, 255);
    } else if (!cursor) {
        const bool grey = column % 2 == 1 || list().RecordAt(record)->GetState(field) == kDCStateFixed;
        b.backColour = kValueBack;
        b.textColour = grey ? kFixedText : RecordTextColour();
    }
}

// Gives a choice in the form the field is entered in, since callers pass the result on as typed
// text. A value of 65 is "A" for a character choice and "65" for a plain number, while a
// derivation code is unpacked into its two characters. An index outside the list gives an empty
// text.
tCharString tFennickView::choiceText(const tDCRecord& record, int field, int index) const
{
    const tChoiceList* choices = record.Definition().FieldCodeList(field);
    if (!choices || index < 0 || index >= choices->Count())
        return tCharString();
    const int v = choices->ValueAt(index);
    if (record.Definition().FieldType(field) == kDCDerivationType) {
        char two[2];
        UnpackCode2(static_cast<std::int16_t>(v), two);
        return tCharString(two, 2);
    }
    if (record.Definition().FieldType(field) == kDCCharChoiceType)
        return tCharString(1, static_cast<char>(v));
    return std::to_string(v);
}

// Items keep the order of the code list, because CommitListIndex and the view's own list use the
// position of an item as its index there.
std::vector<std::u16string> tFennickView::ListItems(int column, int row) const
{
    std::vector<std::u16string> items;
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field) || field == 0)
        return items;
    const tDCRecord& r = *list().RecordAt(record);
    if (const tChoiceList* choices = r.Definition().FieldCodeList(field))
        for (int k = 0; k < choices->Count(); ++k)
            items.push_back(NewWide(choiceText(r, field, k) + "  " + LoadText(choices->TextIdAt(k))));
    return items;
}

void tFennickView::CommitListIndex(int column, int row, int index)
{
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field) || field == 0)
        return;
    // The cursor follows the cell whose list was used. An empty text, from an index outside the
    // list, stores nothing.
    record_ = record;
    field_ = field;
    const tCharString text = choiceText(*list().RecordAt(record), field, index);
    if (!text.empty())
        enter(record, field, text, true);
}

// False means that the text was refused. Cells without a field, an unchanged text and a cancelled
// header change all answer true. enter is told not to show its reason, because the refusal brings
// up a question of its own.
bool tFennickView::CommitText(int column, int row, const std::u16string& text)
{
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field) || field == 0)
        return true;
    // An unchanged text (the editor closed with Escape) stores nothing.
    const tCharString typed = Narrow(text);
    if (typed == formatter_.EditText(*list().RecordAt(record), field) ||
        typed == formatter_.DisplayText(*list().RecordAt(record), field))
        return true;
    // A change of the header's units that the user cancelled is dropped, not refused.
    bool cancelled = false;
    return enter(record, field, Narrow(text), false, &cancelled) || cancelled;
}

// Only a refused derivation code, field 1 in column 0, is handled here; the base class deals with
// the rest. Yes opens the code picker, No keeps the code as typed, and Cancel leaves the record
// unchanged. The code is set on a copy with SetText, not through the formatter that has just
// refused it.
void tFennickView::RefusedValue(int column, int row, const std::u16string& text)
{
    int record = 0, field = 0;
    if (column != 0 || !CellAt(column, row, record, field) || field != 1) {
        tGridView::RefusedValue(column, row, text);
        return;
    }
    tCharString code;
    switch (AfxMessageBox(LoadText(294).c_str(), MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION)) {
    case IDYES: {
        tCodePickerDialog picker(this);
        if (picker.DoModal() == IDOK)
            code = picker.ChosenCode();
        break;
    }
    case IDNO:
        code = Narrow(text);
        // Brings the code to exactly two characters: "A" is filled up with a space and "ABC" is
        // cut to "AB".
        code.resize(2, ' ');
        break;
    default:
        break;
    }
    if (!code.empty() && record < list().Count()) {
        auto edited = std::make_unique<tDCRecord>(*list().RecordAt(record));
        edited->SetText(1, code);
        list().ReplaceRecord(record, std::move(edited));
    }
    Invalidate();
}

// Takes over a move the grid has already made, so it does not set cursorDirty_ as SetCurrent does.
// The label and the value of a field lead to the same cursor position.
void tFennickView::CursorMoved(int column, int row)
{
    int record = 0, field = 0;
    if (!CellAt(column, row, record, field))
        return;
    if (record == record_ && field == field_)
        return;
    record_ = record;
    field_ = std::clamp(field, 1, std::max(1, list().RecordAt(record)->Definition().FieldCount() - 1));
    dropped_ = false;
}

void tFennickView::CellClicked(int, int) {}

// Goes from a record's last field to field 1 of the next record and stays put at the end of the
// list. PreviousCell does the reverse and lands on the last field of the record before.
void tFennickView::NextCell()
{
    if (!GetDocument() || record_ >= list().Count())
        return;
    if (field_ + 1 < list().RecordAt(record_)->Definition().FieldCount())
        SetCurrent(record_, field_ + 1);
    else if (record_ + 1 < list().Count())
        SetCurrent(record_ + 1, 1);
}

void tFennickView::PreviousCell()
{
    if (!GetDocument() || record_ >= list().Count())
        return;
    if (field_ > 1)
        SetCurrent(record_, field_ - 1);
    else if (record_ > 0)
        SetCurrent(record_ - 1, std::max(1, list().RecordAt(record_ - 1)->Definition().FieldCount() - 1));
}

// Lays out the whole grid and runs before each drawing. The order counts: the window is made once,
// then come the row table, the column and row counts, the widths, and at the end the scroll
// position and cursor, which need the finished rows.
void tFennickView::syncGrid(const CRect& area)
{
    if (!Grid()) {
        // The column header is as high as the divider bitmap and 4.
        if (painter_.Load(134))
            SetColumnHeaderHeight(painter_.Height() + 4);
        if (!CreateGrid(std::max(200, area.Width()), std::max(100, area.Height())))
            return;
        // Borders of one pixel; the column header without lines on the button face; the grid's
        // background the workspace colour.
        ::SendMessage(Grid(), tCellGrid::kBorderWidth, 1, 0);
        ::SendMessage(Grid(), tCellGrid::kBackColour, 0, static_cast<LPARAM>(GetSysColor(COLOR_APPWORKSPACE)));
        for (HWND header : {ColumnHeader(), RowHeader()})
            ::SendMessage(header, tGridHeader::kBorderWidth, 1, 0);
        ::SendMessage(ColumnHeader(), tGridHeader::kVerticalLines, 0, 0);
        ::SendMessage(ColumnHeader(), tGridHeader::kBackColour, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    }
    const int count = GetDocument() && GetDocument()->Valid() ? list().Count() : 0;
    // Starts with row 0 and gains one entry per record, so the last entry is the total of rows.
    // With no records it is {0}, which the lookups take as no layout because it has fewer than two
    // entries.
    rowStart_.assign(1, 0);
    int pairs = 12;   // 25 columns at least
    for (int r = 0; r < count; ++r) {
        rowStart_.push_back(rowStart_.back() + rowsOf(r));
        pairs = std::max(pairs, list().RecordAt(r)->Definition().FieldCount() - 2);
    }
    // One name column and two columns for each pair: the minimum of 12 pairs gives 25. Unwrapped,
    // the record with the most fields decides, up to the grid's own maximum.
    const int columns = std::min(static_cast<int>(tCellGrid::kMaxColumns), 1 + 2 * (wrapped_ ? columns_ : pairs));
    // Redrawing is off from here until the widths are set, so the steps between are not painted
    // one by one. The counts are sent only if they differ.
    HWND grid = Grid();
    ::SendMessage(grid, tCellGrid::kRedraw, 0, 0);
    if (static_cast<int>(::SendMessage(grid, tCellGrid::kColumnCount, 0, 0)) != columns)
        ::SendMessage(grid, tCellGrid::kSetColumnCount, static_cast<WPARAM>(columns), 0);
    if (static_cast<int>(::SendMessage(grid, tCellGrid::kRowCount, 0, 0)) != rowStart_.back())
        ::SendMessage(grid, tCellGrid::kSetRowCount, 0, rowStart_.back());
    // The widths fitted to the texts or dragged by the user stay until the mode changes.
    const std::vector<int>& kept = wrapped_ ? wrappedWidths_ : fittedWidths_;
    // Kept widths apply only if there is one for each column. Otherwise column 0 gets its measured
    // width, odd columns the label width and even ones the value width.
    const bool fitted = static_cast<int>(kept.size()) == columns;
    for (int c = 0; c < columns; ++c)
        ::SendMessage(grid, tCellGrid::kSetColumnWidth, static_cast<WPARAM>(c),
                      fitted ? kept[static_cast<std::size_t>(c)]
                             : c == 0 ? CodeColumnWidth(codeExtra_) : c % 2 == 1 ? labelWidth_ : valueWidth_);
    tCellGrid* control = GridControl();
    // Tells whether the kept widths still fill the view. For a client width of 800, sums of 799
    // and 800 pass. After the window changes its size the sum no longer fits, and the columns are
    // shared out afresh.
    long keptWidth = 0;
    for (const int w : wrappedWidths_)
        keptWidth += w;
    // (The fitted columns leave the client width's last pixel: column 0 is one narrower.)
    const bool filling =
        control && fitted && keptWidth >= control->ClientWidth() - 1 && keptWidth <= control->ClientWidth();
    if (control && wrapped_ && !filling) {
        // Wrapped: the columns share the client width; column 0 a pixel narrower. Widths the
        // user dragged that still fill the width stay as they are.
        control->FitToWidth(0);
        if (control->ColumnWidth(columns - 1) > 0)
            control->SetColumnWidth(0, control->ColumnWidth(0) - 1);
    }
    ::SendMessage(grid, tCellGrid::kRedraw, 1, 0);
    // A requested top record is applied once, now that its first row is known, and the flag is
    // then cleared.
    if (topDirty_ && top_ < count) {
        ::SendMessage(grid, tCellGrid::kSetTopRow, 0, rowStart_[static_cast<std::size_t>(top_)]);
        topDirty_ = false;
    }
    int column = 0, row = 0;
    if (cursorDirty_ && GridCellOf(record_, field_, column, row)) {
        // From the first column on, so that the grid scrolls only as far as the cell needs.
        ::SendMessage(grid, tCellGrid::kSetColumn, 0, 0);
        ::SendMessage(grid, tCellGrid::kSetColumn, static_cast<WPARAM>(column), 0);
        ::SendMessage(grid, tCellGrid::kSetRow, 0, row);
        cursorDirty_ = false;
        // A move by program leaves the selection alone.
        SendCursorNotifications(false);
    }
}

COLORREF tFennickView::RecordTextColour() const
{
    const auto* app = dynamic_cast<const tHobrinApp*>(AfxGetApp());
    return app ? app->textColour : GetSysColor(COLOR_WINDOWTEXT);
}

// Font and text colour are kept in the application object, where other views find them, and are
// also applied to this one. A choice without a face name changes the colour only.
void tFennickView::OnChooseFont()
{
    auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp());
    CFontDialog dialog(CF_EFFECTS | CF_SCREENFONTS, this);
    // The dialog starts from the grid font (its height in points at 96 pixels an inch) and the
    // record text colour.
    const LOGFONT current = app && app->GridFontSet() ? app->gridFont : LOGFONT{};
    if (current.lfFaceName[0]) {
        dialog.m_choice.faceName = current.lfFaceName;
        // Sizes here are tenths of a point, and adding half the divisor rounds to the nearest: 16
        // pixels give (16 * 720 + 48) / 96 = 120, which is 12 points. A font height can be
        // negative, so its size without the sign is used.
        const int pixels = current.lfHeight < 0 ? -current.lfHeight : current.lfHeight;
        if (pixels > 0)
            dialog.m_choice.pointSize = (pixels * 720 + 48) / 96;
        dialog.m_choice.weight = current.lfWeight > 0 ? static_cast<int>(current.lfWeight) : 400;
        dialog.m_choice.italic = current.lfItalic != 0;
        dialog.m_choice.underline = current.lfUnderline != 0;
        dialog.m_choice.strikeOut = current.lfStrikeOut != 0;
    }
    dialog.m_choice.colour = RecordTextColour();
    if (dialog.DoModal() != IDOK)
        return;
    LOGFONT font{};
    // Cut to one character less than the array holds; the array starts as zeros, so the name stays
    // terminated.
    const std::string face = std::string(dialog.GetFaceName().GetString()).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), font.lfFaceName);
    // The reverse of the calculation above: 120 gives (120 * 96 + 360) / 720 = 16. The minus sign
    // asks for a character height without the internal leading.
    font.lfHeight = -static_cast<LONG>((dialog.GetSize() * 96 + 360) / 720);
    font.lfWeight = dialog.IsBold() ? FW_BOLD : FW_NORMAL;
    font.lfItalic = dialog.IsItalic() ? 1 : 0;
    font.lfUnderline = dialog.IsUnderline() ? 1 : 0;
    font.lfStrikeOut = dialog.IsStrikeOut() ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    if (app) {
        app->textColour = dialog.GetColor();
        if (font.lfFaceName[0])
            app->gridFont = font;
    }
    if (font.lfFaceName[0])
        UseGridFont(font);
    if (tCellGrid* grid = GridControl())
        ::SendMessage(grid->Window(), tCellGrid::kTextColour, 0, static_cast<LPARAM>(dialog.GetColor()));
    Invalidate();
}

// In the wrapped layout no column follows the last one to give or take width, so it cannot be
// dragged.
bool tFennickView::MayResizeColumn(int column) const
{
    const tCellGrid* grid = GridControl();
    return !(wrapped_ && grid && column >= grid->ColumnCount() - 1);
}

// Acts only once the drag has ended. The grid then has the new width already, and before is the
// old one.
void tFennickView::ColumnResized(int column, bool ended, int before)
{
    // Wrapped, the records fill the view's width: when a column is dragged wider or narrower the
    // columns after it give or take the difference, from the next one on, so the total stays.
    tCellGrid* grid = GridControl();
    if (!ended || !grid || before < 0 || column < 0)
        return;
    // The widths are kept for the next layouts.
    const auto keep = [this, grid] {
        std::vector<int>& kept = wrapped_ ? wrappedWidths_ : fittedWidths_;
        kept.clear();
        for (int c = 0; c < grid->ColumnCount(); ++c)
            kept.push_back(grid->ColumnWidth(c));
    };
    if (!wrapped_ || column >= grid->ColumnCount() - 1) {
        keep();
        return;
    }
    // Negative when the column became narrower: dragged from 80 to 60 it is -20, and the next
    // column grows by 20.
    int difference = grid->ColumnWidth(column) - before;
    if (difference < 0) {
        grid->SetColumnWidth(column + 1, grid->ColumnWidth(column + 1) - difference);
        difference = 0;
    }
    // Each following column gives what it can, down to a width of 0. For a growth of 20, a next
    // column of 15 gives all of it and the one after gives 5.
    for (int c = column + 1; c < grid->ColumnCount() && difference > 0; ++c) {
        const int taken = std::min(difference, grid->ColumnWidth(c));
        grid->SetColumnWidth(c, grid->ColumnWidth(c) - taken);
        difference -= taken;
    }
    // What the others could not give stays with the dragged column's neighbours: it is given back.
    if (difference > 0)
        grid->SetColumnWidth(column, grid->ColumnWidth(column) - difference);
    keep();
    Invalidate();
}

// Fits the columns only when each record has a row of its own; wrapped columns share the view's
// width instead. SyncGrid runs first, so the texts measured belong to the current records.
void tFennickView::OnFitColumns()
{
    if (wrapped_ || !GetDocument())
        return;
    SyncGrid();
    tCellGrid* grid = GridControl();
    if (!grid)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&GridFont());
    grid->FitToTexts(dc, 4, 0);
    dc.SelectObject(old);
    // Stored so that the next syncGrid uses these widths and does not put back the defaults.
    fittedWidths_.clear();
    for (int c = 0; c < grid->ColumnCount(); ++c)
        fittedWidths_.push_back(grid->ColumnWidth(c));
    Invalidate();
}

void tFennickView::OnUpdateFitColumns(CCmdUI* ui)
{
    ui->Enable(!wrapped_ && GetDocument() != nullptr);
}

void tFennickView::OnUpdateViewWrapped(CCmdUI* ui)
{
    ui->SetCheck(wrapped_ ? 1 : 0);   // checked while the records are wrapped
}

void tFennickView::SyncGrid()
{
    CRect client;
    GetClientRect(&client);
    // A view without a size yet still gets a layout, as if it were 1000 by 600.
    if (client.IsRectEmpty())
        client = CRect(0, 0, 1000, 600);
    syncGrid(client);
}

// Works out the place and the lines of the view's own list for both paintList and ListMouse, so a
// click hits what was drawn. False means that the list is closed or empty, or its cell is not on
// display. It may also change dropTop_.
bool tFennickView::dropBox(CRect& box, int& lineHeight, std::vector<std::u16string>& items)
{
    items.clear();
    int column = 0, row = 0;
    if (dropped_ && GridCellOf(record_, field_, column, row))
        items = ListItems(column, row);
    tCellGrid* grid = GridControl();
    int rect[4];
    if (items.empty() || !grid || grid->CellRect(column, row, rect) == 0)
        return false;
    // At most five lines, scrolled so that the chosen one shows.
    const int count = static_cast<int>(items.size());
    const int shown = std::min(count, 5);
    // Scrolls no further than needed. With 8 items, 5 lines and the top at 0, choosing item 6
    // moves the top to 6 - 5 + 1 = 2, so items 2 to 6 show. The clamp then keeps the last lines
    // filled.
    if (dropIndex_ < dropTop_)
        dropTop_ = dropIndex_;
    else if (dropIndex_ >= dropTop_ + shown)
        dropTop_ = dropIndex_ - shown + 1;
    dropTop_ = std::clamp(dropTop_, 0, count - shown);
    lineHeight = std::max(1, grid->RowHeight());
    const CPoint origin = GridOrigin();
    const int x = rect[0] + origin.x, top = rect[3] + origin.y;
    // Hangs below the cell and is at least 220 wide, so item names have room in a narrow column.
    // The 2 added to the height are the frame's upper and lower lines.
    box = CRect(x, top, x + std::max(rect[2] - rect[0], 220), top + shown * lineHeight + 2);
    return true;
}

void tFennickView::paintList(CDC& dc)
{
    using namespace fennickview_detail;
    // The view's own dropped-down list; the grid view paints the list box.
    CRect box;
    int rowHeight = 0;
    std::vector<std::u16string> items;
    if (!dropBox(box, rowHeight, items))
        return;
    const int x = box.left, top = box.top, width = box.Width(), height = box.Height();
    // Gets the number of lines back from the height that dropBox built, less the two lines of the
    // frame.
    const int shown = (height - 2) / rowHeight;
    dc.FillSolidRect(x, top, width, height, RGB(255, 255, 255));
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&frame);
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(x, top, x + width, top + height);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
    for (int k = dropTop_; k < dropTop_ + shown; ++k) {
        const int y = top + 1 + (k - dropTop_) * rowHeight;
        const bool on = k == dropIndex_;
        if (on)
            dc.FillSolidRect(x + 1, y, width - 2, rowHeight, kMarkedBack);
        Text(dc, x, y, width, rowHeight, Narrow(items[static_cast<std::size_t>(k)]),
             on ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
}

// True means that the mouse message was used up. After a press inside the list, listMouse_ also
// swallows the moves and the release that belong to it, so the grid below does not see them.
bool tFennickView::ListMouse(UINT message, CPoint point)
{
    if (listMouse_ && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
        if (message == WM_LBUTTONUP)
            listMouse_ = false;
        return true;
    }
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return false;
    CRect box;
    int lineHeight = 0;
    std::vector<std::u16string> items;
    if (!dropBox(box, lineHeight, items) || !box.PtInRect(point))
        return false;
    listMouse_ = true;
    const int index = dropTop_ + (point.y - box.top - 1) / lineHeight;
    if (index < 0 || index >= static_cast<int>(items.size()) || record_ >= list().Count())
        return true;
    // The list is closed before the value is entered, and the cursor goes on to the next cell only
    // if the value was accepted.
    dropIndex_ = index;
    dropped_ = false;
    if (EnterText(choiceText(*list().RecordAt(record_), field_, index)))
        NextCell();
    Invalidate();
    return true;
}

void tFennickView::OnDraw(CDC* dcPointer)
{
    if (!dcPointer)
        return;
    CDC& dc = *dcPointer;
    // The area to paint: the device context's clip box (the window's client area when painting).
    CRect client;
    if (dc.GetClipBox(&client) == NULLREGION || client.IsRectEmpty())
        GetClientRect(&client);
    if (client.IsRectEmpty())
        client = CRect(0, 0, 1000, 600);
    dc.FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    const tFennickDoc* doc = GetDocument();
    if (!doc || !doc->Valid())
        return;
    // Needed before the base class draws, as the cell lookups depend on rowStart_. The view's own
    // list is painted last so that it lies over the cells.
    syncGrid(client);
    CFont* oldFont = dc.SelectObject(&GridFont());
    dc.SetBkMode(TRANSPARENT);
    tGridView::OnDraw(&dc);
    paintList(dc);
    dc.SelectObject(oldFont);
    // A found cell is flashed in one repaint only.
    flashColumn_ = flashRow_ = -1;
}

// Opens only on a field with a code list and answers whether the list is open now. The field's
// present value is preselected; a value that is not in the list selects the first item.
bool tFennickView::DropDown(bool open)
{
    const tFennickDoc* doc = GetDocument();
    dropped_ = open && doc && record_ < list().Count() &&
               list().RecordAt(record_)->Definition().FieldCodeList(field_) != nullptr;
    dropIndex_ = 0;
    dropTop_ = 0;
    if (dropped_) {
        const tDCRecord& record = *list().RecordAt(record_);
        if (!record.Definition().FieldCodeList(field_)->FindValue(record.GetChoice(field_), dropIndex_))
            dropIndex_ = 0;
    }
    Invalidate();
    return dropped_;
}

bool tFennickView::EnterText(const tCharString& text)
{
    return enter(record_, field_, text, true);
}

// Stores a text in a field, or leaves the record alone and answers false. tell decides whether the
// formatter's reason is shown, and cancelled separates a user's Cancel from a refusal.
bool tFennickView::enter(int record, int field, const tCharString& text, bool tell, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    tFennickDoc* doc = GetDocument();
    if (!doc || record < 0 || record >= list().Count())
        return false;
    // Refers to the record inside the list, so it is read only before the records are changed.
    const tDCRecord& old = *list().RecordAt(record);
    auto edited = std::make_unique<tDCRecord>(old);
    tCharString reason;
    if (!formatter_.Enter(*edited, field, text, reason)) {
        // Told at once when asked; a refused cell edit asks its own question (message 40143).
        if (tell)
            AfxMessageBox(reason.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Compared by address, because the first record of a filtered list need not be the header.
    if (doc->RecordCount() > 0 && &old == doc->RecordAt(0)) {
        // The header's unit and option fields change how every record is read: asked first.
        for (int label : {599, 607, 615, 623, 639}) {
            int f = 0;
            if (!old.Definition().FindFieldByLabel(label, f) || old.Definition().FieldCodeList(f) == nullptr)
                continue;
            // Only the low byte of each choice is compared. The first difference ends the loop, so
            // the question comes once even if several of the fields have changed.
            if ((old.GetChoice(f) & 0xff) != (edited->GetChoice(f) & 0xff)) {
                if (AfxMessageBox(LoadText(40150).c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
                    if (cancelled)
                        *cancelled = true;
                    return false;
                }
                break;
            }
        }
        // Remembered before the formatter reads the new header, since only the comparison of both
        // shows whether the paired fields have to change places.
        const bool keptOrder = formatter_.KeepsFieldOrder();
        formatter_.ReadHeaderSettings(*edited);
        if (formatter_.KeepsFieldOrder() != keptOrder)
            doc->SwapPairedFields();
    }
    list().ReplaceRecord(record, std::move(edited));
    return true;
}

void tFennickView::ToggleMark()
{
    tFennickDoc* doc = GetDocument();
    if (!doc || record_ >= list().Count())
        return;
    list().SetMarked(record_, !list().IsMarked(record_));
    Invalidate();
}

std::vector<tCharString> tFennickView::PrintLines() const
{
    std::vector<tCharString> lines;
    for (const auto& record : printedRecords())
        lines.insert(lines.end(), record.first.begin(), record.first.end());
    return lines;
}

// Gives each record's lines together with the line count the printer assigns to its type, which
// PrintRecords uses to break pages. It goes through the shown list, so records hidden by the
// filter are not printed.
std::vector<std::pair<std::vector<tCharString>, int>> tFennickView::printedRecords(bool selectionOnly) const
{
    std::vector<std::pair<std::vector<tCharString>, int>> records;
    const tFennickDoc* doc = GetDocument();
    if (!doc)
        return records;
    const tRecordPrinter printer(formatter_, FamilyOfVersion(doc->Version()), settings_.coordinateOrder == 0);
    int i = -1;
    tDCRecord* record = nullptr;
    while (list().Next(i, record, selectionOnly))
        records.emplace_back(printer.Lines(*record), printer.PrintLineCount(record->Definition().RecordNumber()));
    return records;
}

bool tFennickView::PrintToPdf(const std::string& path)
{
    CDC dc;
    if (!dc.CreateDC("PDF", "A4", path.c_str(), nullptr))
        return false;
    return PrintRecords(dc, false);
}

// Prints a heading, the records and a centred page number on each page. Success needs every page
// and the document itself to start and end well.
bool tFennickView::PrintRecords(CDC& dc, bool selectionOnly)
{
    DOCINFO info;
    const tFennickDoc* doc = GetDocument();
    // A named variable, because lpszDocName points into it while the document is started.
    const std::string title = doc ? std::string(doc->GetTitle().GetString()) : std::string("DC file");
    info.lpszDocName = title.c_str();
    if (dc.StartDoc(&info) <= 0)
        return false;
    // Lengths in hundredths of an inch of the printed page.
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    // At 600 dots an inch units(10) is 60, a tenth of an inch, so the layout has the same size on
    // every device.
    const auto units = [dpi](int hundredths) { return hundredths * dpi / 100; };
    const int pageWidth = dc.GetDeviceCaps(HORZRES);
    const int pageHeight = dc.GetDeviceCaps(VERTRES);
    const int top = units(10), bottom = pageHeight - units(10);
    const int lineHeight = units(10);
    // Courier in the character set of the default GUI font.
    LOGFONT gui{};
    CFont guiFont;
    if (guiFont.CreateStockObject(DEFAULT_GUI_FONT))
        guiFont.GetLogFont(&gui);
    CFont heading, body;
    heading.CreateFont(-units(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, gui.lfCharSet, OUT_DEFAULT_PRECIS, 0, 0, FIXED_PITCH | FF_MODERN,
                       "Courier");
    body.CreateFont(-units(10), 0, 0, 0, FW_NORMAL, 0, 0, 0, gui.lfCharSet, OUT_DEFAULT_PRECIS, 0, 0, FIXED_PITCH | FF_MODERN,
                    "Courier");
    const auto records = printedRecords(selectionOnly);
    std::size_t next = 0;
    int page = 0;
    bool ok = true;
    // Tested at the end, so an empty list still gives one page with heading and number.
    do {
        ok = dc.StartPage() > 0 && ok;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        ++page;
        CFont* old = dc.SelectObject(&heading);
        dc.TextOut(0, top, LoadText(40146) + " " + title);
        dc.SelectObject(&body);
        const tCharString footer = LoadText(40147) + " " + std::to_string(page);
        const CSize footerSize = dc.GetTextExtent(footer);
        dc.TextOut((pageWidth - footerSize.cx) / 2, bottom - footerSize.cy, footer);
        // Each record after a gap of 10; one that does not fit the rest of the page starts the
        // next, and one taller than a page is cut at its bottom.
        int y = top + units(12) + units(30);
        // The first record of a page is taken whatever its height. Without that, a record taller
        // than a page would never be printed and the loop would not end.
        bool first = true;
        while (next < records.size()) {
            // A record of 5 lines needs 5 tenths of an inch and the gap of one more. The count is
            // the one given for the record type, not the number of lines drawn.
            const int takes = records[next].second * lineHeight + units(10);
            if (!first && y + takes > bottom)
                break;
            first = false;
            y += units(10);
            for (const tCharString& line : records[next].first) {
                if (y + lineHeight <= bottom)
                    dc.TextOut(0, y, line);
                y += lineHeight;
            }
            ++next;
        }
        dc.SelectObject(old);
        // EndPage stands before ok in the condition, so it is called even after an earlier failure
        // and each page begun is also ended.
        ok = dc.EndPage() > 0 && ok;
    } while (next < records.size());
    return dc.EndDoc() > 0 && ok;
}

}  // namespace hobrin
