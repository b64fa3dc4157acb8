#pragma once
// The cell grid "DEZOV3220": a self-drawn grid that keeps only its geometry (rows, columns and
// their widths, row height, scroll position), the cursor cell and a few display switches, and asks
// its notification target for every cell's text and look when it paints. It owns an in-place
// editor (the masked edit control) that it places over a cell on request.
#include "platform/win/Messages.h"

#include <algorithm>
#include <array>
#include <string>

class CBitmap;
class CDC;
class CFont;
class CPen;
class CRect;

namespace hobrin {

// The block every notification of the grids of the process shares; valid during the command
// message that carries it.
struct tGridNotify {
    int code = 0;
    int param1 = 0;
    int param2 = 0;
    int column = 0;
    int row = 0;
    DWORD textColour = 0;
    DWORD backColour = 0;
    int alignment = 0;   // 0 left, 2 right, 6 centre
    std::u16string text;
    unsigned char flags = 0;   // 1 raised, 2 sunken, 4 crossed box, 8 empty box
    int ownerDrawn = 0;
    CDC* dc = nullptr;
    int rect[4] = {0, 0, 0, 0};
    int extent = 0;
    // Drawn at the cell's left, scaled to its height (not owned); null for none.
    CBitmap* bitmap = nullptr;
};

class tCellGrid : public win::MessageHandler {
public:
    // Messages of the grid.
    enum : UINT {
        kSetRowCount = 1134, kSetColumnCount = 1135, kSetColumnWidth = 1136, kSetRow = 1137, kSetColumn = 1138,
        kGetRow = 1139, kSetCellMargin = 1142, kGetColumn = 1151, kGetColumnWidth = 1152, kCellRect = 1154,
        kRowCount = 1157, kColumnCount = 1158, kNotifyBlock = 1165, kHighlight = 1166, kHorizontalLines = 1167,
        kSetRowHeight = 1168, kVisibleRows = 1169, kRowMode = 1170, kSetTopRow = 1173, kGetTopRow = 1174,
        kRedraw = 1175, kTextIndent = 1176, kProportionalBar = 1192, kGetRowHeight = 1178, kStretchLast = 1179, kEditor = 1184,
        kSetTarget = 1188, kAddRows = 1189, kBackColour = 1190, kTextColour = 1191, kEditorGetText = 1225,
        kEditorSetText = 1226, kVerticalLines = 1164, kEnableResize = 1140, kAttachHeader = 1143, kHeaderWindow = 1159,
        kGetFont = 1160, kAverageCharWidth = 1155, kBorderWidth = 1171, kRaisedFrame = 1186, kSunkenFrame = 1187,
        kTextWidth = 1156, kSetWidthInChars = 1161, kDragScroll = 1172, kLinePen = 1177, kRepaintRow = 1181,
        kHitOffsetX = 1182, kHitOffsetY = 1183, kRepaintCell = 1185, kMessageHook = 1214, kEditorWindow = 1224,
    };
    // Notification codes.
    enum : int {
        kCellRequest = 1144, kRowChanged = 1145, kColumnChanged = 1146, kCursorChanged = 1157, kTopChanged = 1161,
        kLeftChanged = 1162, kRowsWantedBelow = 1164, kRowsWantedAbove = 1165, kKey = 1148, kLeftButton = 1150,
        kRightButton = 1151, kDoubleClick = 1152, kEnter = 1153, kPressOnCursor = 1154, kEditExit = 1174,
        kEditChanged = 1175, kEditEnded = 1176, kEditFocus = 1177, kFocusGained = 1155, kFocusLost = 1156,
        kChildCommand = 1160, kEditDraggedBelow = 1178, kHookedMessage = 1216,
    };
    // The grid's state and the notification block by WM_USER with these wParams.
    enum : WPARAM { kUserState = 102, kUserBlock = 103 };
    static constexpr int kMaxColumns = 200;
    static constexpr int kEditorId = 123;

    // Makes the grid's window (and its hidden editor); the window owns the grid.
    static HWND Create(HWND parent, int id, int width, int height);
    static tCellGrid* FromWindow(HWND hwnd);
    // The block shared by every grid of the process.
    static tGridNotify& Block();

    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Paints the visible rows (the change notifications first) into the device context, in the
    // grid's font when it has one.
    void Paint(CDC& dc);
    // A raised or sunken 3D frame of the border width inside the rectangle (left, top, right, bottom).
    static void DrawFrame3d(CDC& dc, const int rect[4], bool raised, int width);
    // The font of the cells and the editor (WM_SETFONT; not owned), and the height of its text.
    CFont* Font() const { return font_; }
    int TextHeight() const { return textHeight_; }
    // Opens the editor over a cell (column or row below 0: the cursor's); false when the cell is
    // not wholly visible or there is no row.
    bool BeginEdit(const std::u16string& start, const std::u16string& mask, const std::u16string& prompt, int key,
                   int column, int row);
    void EndEdit();
    bool Editing() const { return editing_; }
    HWND EditorWindow() const { return editor_; }
    // Where the editor stands over its cell (left, top, right, bottom).
    const int* EditorRect() const { return editRect_; }
    // Widths shared out over the client width (n columns; 0 or more than the count: all).
    void FitToWidth(int n);
    // Each column as wide as its widest text as the cell requests give it, measured in the device
    // context, plus extra and 2 (a row height more for a box); over every row (rows 0) or rows
    // rows from the top row.
    void FitToTexts(CDC& dc, int extra, int rows);
    // The scroll bar's range (from 0 to max) and position: horizontal over the columns, vertical
    // over the top rows (in hundredths with the proportional bar when there are 100 or more).
    void ScrollBar(bool vertical, int& max, int& position) const;
    // The cell rectangle of a column and row; 0 when the row is not visible, 2 when the cell starts
    // inside the client width, 1 when it also ends inside it.
    int CellRect(int column, int row, int rect[4]) const;
    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }
    int TopRow() const { return top_; }
    int ColumnWidth(int c) const { return c >= 0 && c < kMaxColumns ? widths_[static_cast<std::size_t>(c)] : 0; }
    void SetColumnWidth(int c, int w)
    {
        if (c >= 0 && c < kMaxColumns)
            widths_[static_cast<std::size_t>(c)] = std::max(0, std::min(w, 1023));
    }
    // What the headers follow.
    int RowCount() const { return rows_; }
    int ColumnCount() const { return columns_; }
    int LeftColumn() const { return left_; }
    int RowHeight() const { return rowHeight_; }
    int ClientWidth() const { return width_; }
    bool Redraw() const { return redraw_; }
    bool StretchLast() const { return stretchLast_; }
    bool HorizontalLines() const { return horizontalLines_; }
    HWND Target() const { return target_; }
    HWND Window() const { return hwnd_; }
    // Moves the open editor onto the cursor cell's rectangle (after a column width changed).
    void PlaceEditor();

private:
    tCellGrid(HWND parent, int id) : target_(parent), id_(id) { widths_.fill(180); }

    int notify(int code);
    void fillCell(int column, int row);
    int maxTop() const { return std::max(0, rows_ - visibleRows_); }
    void setRow(int r);
    void keepRowVisible();
    void snapHeight();
    void keepColumnVisible();
    int columnWidthDrawn(int c) const;
    void moveBy(int rows, bool page);
    void scrollHorizontally(int request, int position);
    void scrollVertically(int request, int position);
    // The cell under a point: false when none.
    bool hit(int x, int y, int& column, int& row) const;
    void onKeyDown(UINT key, LPARAM lParam);
    void paintRow(CDC& dc, int row);

    HWND hwnd_ = nullptr;
    HWND target_;
    int id_;
    HWND editor_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    std::array<int, kMaxColumns> widths_{};
    int textHeight_ = 14;
    int margin_ = 2;
    int rowHeight_ = 16;
    int visibleRows_ = 0;
    int width_ = 0;
    int height_ = 0;
    int clientHeight_ = 0;
    int row_ = 0, previousRow_ = -1;
    int top_ = 0, previousTop_ = -1;
    int column_ = 0, previousColumn_ = 0;
    int left_ = 0, previousLeft_ = 0;
    bool focused_ = false;
    bool highlight_ = true;
    bool rowMode_ = false;
    bool verticalLines_ = true;
    bool horizontalLines_ = false;
    bool redraw_ = true;
    bool stretchLast_ = false;
    bool proportional_ = true;
    int indent_ = 2;
    DWORD backColour_ = 0;
    DWORD textColour_ = 0;
    bool editing_ = false;
    int editColumn_ = 0, editRow_ = 0;
    int editRect_[4] = {0, 0, 0, 0};
    int hitX_ = -1, hitY_ = -1;
    HWND columnHeader_ = nullptr;
    HWND rowHeader_ = nullptr;
    CFont* font_ = nullptr;
    int averageCharWidth_ = 7;
    int borderWidth_ = 2;
    // The mouse with the left button held: the cursor follows it, and outside the cells it moves
    // on one cell a move in that direction (drag scrolling).
    void onDrag(int x, int y);
    bool dragScroll_ = true;
    // Pens of the horizontal and vertical grid lines; null: the current pen.
    CPen* horizontalPen_ = nullptr;
    CPen* verticalPen_ = nullptr;
    // Every message goes to the target first (1216) while on.
    bool hook_ = false;
    bool hooking_ = false;
};

}  // namespace hobrin
