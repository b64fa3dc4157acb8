#pragma once
// The column and row headers of the cell grid: they hold no titles, follow the grid's left column
// and widths (column header) or top row and row height (row header), ask the grid's notification
// target for each title through the shared block, report clicks, and (column header) let the user
// drag column borders to resize.
#include "platform/win/Messages.h"

class CDC;
class CFont;

namespace hobrin {

class tCellGrid;

class tGridHeader : public win::MessageHandler {
public:
    enum : UINT { kAttach = 0x0400, kAttachParam = 101, kEnableResize = 1140, kVerticalLines = 1164,
                  kHorizontalLines = 1167, kBorderWidth = 1171, kBackColour = 1190, kTextColour = 1191 };
    enum : int { kTitleRequest = 1144, kRowDrag = 1145, kLeftButton = 1150, kRightButton = 1151, kDoubleClick = 1152,
                 kDragEnded = 1163, kWidthChanged = 1166, kDragStarting = 1159 };
    // Resize states of the column header.
    enum : int { kIdle = 0, kOnBorder = 1, kDragging = 2 };

    // A column header, or with rowHeader a row header; look3d gives the raised look.
    static HWND Create(HWND parent, int id, bool rowHeader, bool look3d, int width, int height);
    static tGridHeader* FromWindow(HWND hwnd);

    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints the titles in the header's font (the one selected into the device context when it
    // has none); a title the target does not draw gets its text and, when the block asks, a raised
    // or sunken frame of the border width.
    void Paint(CDC& dc);
    int ResizeState() const { return state_; }

private:
    tGridHeader(int id, bool rowHeader, bool look3d) : id_(id), rowHeader_(rowHeader), look3d_(look3d) {}

    void notify(int code);
    // The column or row under a point; false when past the last.
    bool itemAt(int x, int y, int& item) const;
    void mouseMove(int x, int y, bool leftHeld);
    void fillTitle(int column, int row);

    HWND hwnd_ = nullptr;
    tCellGrid* grid_ = nullptr;
    int id_;
    bool rowHeader_;
    bool look3d_;
    int width_ = 0, height_ = 0;
    int state_ = kIdle;
    int resizeColumn_ = 0, borderX_ = 0, startWidth_ = 0;
    bool resizing_ = false;
    int borderWidth_ = 2;
    bool verticalLines_ = true;
    bool horizontalLines_ = true;
    DWORD backColour_ = 0;
    DWORD textColour_ = 0;
    int lastRow_ = -1;
    CFont* font_ = nullptr;   // not owned
};

}  // namespace hobrin
