#pragma once
// The record view: the document's records as rows of label and value cells of the editor's cell
// grid. Each record starts with a cell of its code and name; then every field after the record
// code follows as its label and its value. In wrapped mode a record's fields run over several grid
// rows of a fixed number of columns. The current cell is the grid's cursor, marked records are
// highlighted, and an enumerated field's list can be dropped down below its cell. Edits go to the
// document as whole records, so that each is one undo step.
#include "collector-editor/ui/tBitmapPainter.h"
#include "collector-editor/ui/tFieldFormatter.h"
#include "collector-editor/ui/tGridView.h"
#include "collector-editor/ui/tRecordList.h"
#include "collector-editor/ui/tViewSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DocView.h"

#include <vector>

namespace hobrin {

class tFennickDoc;

class tFennickView : public tGridView {
    DECLARE_DYNCREATE(tFennickView)
public:
    tFennickView();

    tFennickDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // Reads the file's unit, option E and coordinate order from its header record, then updates.
    void OnInitialUpdate() override;
    // The font of the settings: the grid's rows follow its height, and the row header becomes as
    // wide as the widest record type of the file's version.
    void UseGridFont(const LOGFONT& font);
    // The colour of record text: the application's setting (command 40126 changes it).
    COLORREF RecordTextColour() const;

    // Current cell: record index and field index (1 and up).
    void SetCurrent(int record, int field);
    int CurrentRecord() const { return record_; }
    int CurrentField() const { return field_; }
    // The document index of the current record.
    int CurrentDocumentRecord() const;
    void SetTopRecord(int record) { top_ = record < 0 ? 0 : record, topDirty_ = true; }
    // Wrapped layout with a number of label and value pairs per row.
    void SetWrapped(bool on, int columns);
    int WrappedColumns() const { return columns_; }
    // The view's copy of the display settings (the application's master copy when the view was
    // made); the settings dialog changes it and hands it back to the application.
    const tViewSettings& Settings() const { return settings_; }
    const tFieldFormatter& Formatter() const { return formatter_; }
    void SetSettings(const tViewSettings& settings);
    bool EditSettings();
    void OnViewSettings() { EditSettings(); }
    bool Wrapped() const { return wrapped_; }
    // Drops the current field's list down (when it has one) or closes it.
    bool DropDown(bool open);
    bool IsDropped() const { return dropped_; }

    // Types text into the current cell; false (with the reason shown) when it does not read.
    bool EnterText(const tCharString& text);
    // The grid's editor is open on the current cell; the text typed into it so far.
    bool Editing() const;
    tCharString EditBuffer() const;
    // The entry of the dropped-down list that Enter would choose.
    int DropIndex() const { return dropIndex_; }
    // Opens the record type dialog and inserts a record of the chosen type near the current one.
    // An open edit is stored first; when its text is refused nothing more happens.
    bool InsertRecord();

    // Search over the fields' display texts, ignoring case. FindNext moves the current cell to
    // the next match after it (down or up, wrapping round once to the current record), or shows
    // the not-found message; with sameType only fields of the current field's type are compared;
    // with wholeWord the trimmed text must equal the trimmed find text.
    bool FindNext(const tCharString& find, bool down, bool wholeWord, bool sameType);
    // Replaces the first occurrence in the current cell (an edit of the cell), then finds the next;
    // in a list or derived field nothing is replaced, and with sameType message 40142 is shown
    // instead of searching.
    bool Replace(const tCharString& find, const tCharString& replacement, bool down, bool wholeWord, bool sameType);
    // Replaces in the current cell and in every match of one walk round the file, as one undo step;
    // answers the number of fields changed. List and derived fields are left alone; with sameType
    // on such a current field, message 40142 is shown and nothing changes.
    int ReplaceAll(const tCharString& find, const tCharString& replacement, bool down, bool wholeWord, bool sameType);
    // The last status line text of the search (the wrap notice).
    const tCharString& SearchStatus() const { return searchStatus_; }
    // Marks or unmarks the current record.
    void ToggleMark();

    // The printed lines: each record by the print layout of its record number.
    std::vector<tCharString> PrintLines() const;
    // Prints every record into a PDF file; false when the file cannot be written.
    bool PrintToPdf(const std::string& path);
    // Prints the records (the selected ones only when asked) on a device context made for a
    // printer or a file: heading, records and footer of each page; false when the job fails.
    bool PrintRecords(CDC& dc, bool selectionOnly);

    // Commands.
    void OnEditUndo();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    // Copy and Cut while records are marked or the open editor has a selection; Paste unless the
    // record list has nothing to paste; Delete while records are marked or a cell is being edited.
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditDelete(CCmdUI* ui);
    void OnMarkRecord() { ToggleMark(); }
    void OnCheckRecords();
    // View > Show All Records: the record type filter off, the cursor kept on its record.
    void OnShowAllRecords();
    // Edit > Select All: every record shown is selected (marked).
    void OnSelectAll();
    // File > Print Preview: the printed pages in a PDF file the desktop's viewer shows.
    void OnFilePrintPreview();
    void OnViewWrapped() { SetWrapped(!wrapped_, columns_); }
    // One record a row: each column as wide as its widest text and 6 (kept until the layout
    // changes); nothing when wrapped, where the command is disabled.
    void OnFitColumns();
    void OnChooseFont();
    void OnUpdateFitColumns(CCmdUI* ui);
    void OnUpdateViewWrapped(CCmdUI* ui);
    void OnFilePrint();
    void OnFileRevert();
    void OnInsertRecord() { InsertRecord(); }
    // Makes the record of the document index current; false, with message 40153 shown, when the
    // view does not show it (past the file's end or hidden by the record type filter).
    bool GoToRecord(int documentIndex);
    // Go To Record: the record number dialog.
    void OnGoToRecord();
    // A request of the main frame's Find and Replace dialog: find next, replace or replace all.
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    // Activation tells the main frame which view is active and keeps the settings in the
    // application.
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    // The record type filter: the types ticked in its dialog are shown, or every record after
    // Show All; false when the dialog was cancelled.
    bool FilterRecordTypes();
    void OnRecordTypeFilter() { FilterRecordTypes(); }
    // The records the view shows (attached to the document on first use).
    tRecordList& list() const;
    // Keys: arrows move; F4 or Alt+Down drops a list down, Up and Down walk it, Enter chooses; a
    // character opens the grid's editor on a value cell with that character typed, Enter opens it
    // with the cell's text; while it is open every key goes to it (Enter and Tab store and move on,
    // Escape drops the typing); Space outside typing marks. The mouse goes to the grid and its
    // row header, whose notifications the grid view answers.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT key, UINT repeat, UINT flags);

    // Makes the grid when there is none (in the window's client area) and brings it up to date
    // with the records, the layout and the current cell.
    void SyncGrid();
    // The grid cell of a record's field (fields 0 and 1: column 0 of the record's first row, field 0
    // being shown in the row header); false when the record is not shown.
    bool GridCellOf(int record, int field, int& column, int& row) const;
    // The record and field of a grid cell; false for a cell without one.
    bool CellAt(int column, int row, int& record, int& field) const;

    // The grid's cells.
    int CellKind(int column, int row) const override;
    std::u16string CellText(int column, int row) const override;
    std::u16string ColumnTitle(int column) const override;
    std::u16string RowTitle(int row) const override;
    // The column titles are drawn with the divider bitmap; a record's first row title is a raised
    // button with the record's type (sunken when the record is marked).
    bool DrawColumnTitle(int column, CDC& dc, const CRect& rect) override;
    bool DrawRowTitle(int row, CDC& dc, const CRect& rect) override;
    const tBitmapPainter& HeaderPainter() const { return painter_; }
    // The field's mask from the display formatter.
    std::u16string EditMask(int column, int row) const override;
    void FillCellBlock(int column, int row, tGridNotify& block) override;
    void BeginEdit(int column, int row, int key) override;
    bool CommitText(int column, int row, const std::u16string& text) override;
    // A derivation code the formatter refused (column 0) is asked about (294): Yes picks one from
    // the code picker, No keeps the typed text cut or padded to two characters, Cancel keeps the
    // record as it was. Other cells are asked as the grid asks.
    void RefusedValue(int column, int row, const std::u16string& text) override;
    std::vector<std::u16string> ListItems(int column, int row) const override;
    void CommitListIndex(int column, int row, int index) override;
    void CursorMoved(int column, int row) override;
    void CellClicked(int column, int row) override;
    // A row is selected when its record is marked; selecting a row marks its record.
    bool IsRowSelected(int row) const override;
    void SetRowSelected(int row, bool selected, bool redraw) override;
    void ClearSelection(bool redraw) override;
    void NextCell() override;
    void PreviousCell() override;
    // Every column takes the user's width; wrapped, the last one follows the others.
    bool MayResizeColumn(int column) const override;
    // The width of the record's name column: "WW" in the grid's font and extra pixels.
    int CodeColumnWidth(int extra);
    void ColumnResized(int column, bool ended, int before) override;
    // A press brings the grid up to date first.
    void PrepareMouse() override;
    // A list cell opened by the mouse drops down the view's own list (the one the keys walk) on
    // the cell's field; ending the edit closes it.
    void OpenDropDown(int column, int row) override;
    bool DropDownOpen() const override;
    void EndEditHook(int ended) override;
    // A press on an item of the dropped-down list chooses it and moves on to the next cell; the
    // moves and the release after it stay with the list.
    bool ListMouse(UINT message, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Cell {
        int x, y, w, h;
    };
    int rowsOf(int record) const;
    // The record shown on a grid row; -1 for a row without one.
    int recordOfRow(int row) const;
    // Makes the grid (in the area) when there is none and gives it the records' rows, the columns
    // and, after a change of the current cell here, its cursor.
    void syncGrid(const CRect& area);
    // Enters text into a field; the reason of a refusal is shown when tell is set. A change of the
    // header's unit and option fields is asked first (cancelled tells the user's no); an entry
    // into the header reads its settings again, and a changed coordinate order exchanges the
    // paired fields of every record.
    bool enter(int record, int field, const tCharString& text, bool tell, bool* cancelled = nullptr);
    // The cursor on the record of the document index when the list shows it, else on the next
    // one it shows, else on the one before.
    void keepCurrentRecord(int documentIndex);
    // Why the last text typed into a cell was refused (the formatter's reason).
    // The code text of a list entry as it is typed into the field.
    tCharString choiceText(const tDCRecord& record, int field, int index) const;
    void paintList(CDC& dc);
    // Where the dropped-down list stands in the view, the height of its lines and its items;
    // false when it shows nothing.
    bool dropBox(CRect& box, int& lineHeight, std::vector<std::u16string>& items);
    bool listMouse_ = false;   // the left button went down on the dropped-down list
    // Each shown record's printed lines with the lines it takes on a page.
    std::vector<std::pair<std::vector<tCharString>, int>> printedRecords(bool selectionOnly = false) const;

    tFieldFormatter formatter_;
    tBitmapPainter painter_;
    tViewSettings settings_;
    mutable tRecordList list_;
    int record_ = 0;
    int field_ = 1;
    int lastClickedRecord_ = -1;   // the record of the last selection click (Shift ranges)
    // A click's selection of records by its keys: Ctrl toggles the record, Shift sets the records
    // from the last clicked one to this one to this one's opposite state and selects this one,
    // neither clears the selection (and, with select, selects this record alone).
    void clickSelection(int record, UINT flags, bool select);
    int top_ = 0;
    // The first grid row of each shown record, and one past the last.
    std::vector<int> rowStart_;
    bool cursorDirty_ = true;
    std::vector<int> fittedWidths_;
    // The widths the user dragged the wrapped columns to (empty: the default ones).
    std::vector<int> wrappedWidths_;
    bool topDirty_ = false;
    bool wrapped_ = false;
    int columns_ = 3;
    bool dropped_ = false;
    int dropIndex_ = 0;
    // The first of the at most five lines the key-dropped list shows.
    int dropTop_ = 0;
    tCharString searchStatus_;
    // The cells after the current one in the order of a search walk, ending at the current record;
    // the place in the walk where it passes the end of the records and goes on at the other end
    // (-1 when it does not).
    std::vector<std::pair<int, int>> searchWalk(bool down);
    int searchWrapAt_ = -1;
    // The walk passed its wrap: the status bar says so.
    void searchWrapped();
    // The cell a search found, drawn in the highlight colours during one repaint.
    int flashColumn_ = -1, flashRow_ = -1;
    bool matches(int record, int field, const tCharString& find, bool wholeWord, int type) const;
    bool replaceInCurrent(const tCharString& find, const tCharString& replacement);
    // A field whose text can be replaced: neither chosen from a list nor derived.
    bool replaceable(int record, int field) const;
    // The row header with the record types, until a grid font is chosen.
    static constexpr int kNameWidth = 125;
    // The margin of the name column beside "WW" in the grid's font: 7 at the first update, 4 once
    // the view goes back to one record a row or takes its settings.
    int codeExtra_ = 7;
    int labelWidth_ = 110;
    int valueWidth_ = 160;
};

}  // namespace hobrin
