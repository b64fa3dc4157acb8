#pragma once
// A splitter window of static panes (the platform has none), and the timeline's splitter whose
// bars cannot be dragged.
//
// The panes are laid out from the rows' and columns' ideal sizes (the last row and column take
// what is left), with a bar of 7 pixels between neighbours. Hit codes: 0 no hit, 1 to 3 the
// splitter boxes (a static splitter has none), 101 + row the bar below a row, 201 + column the
// bar right of a column, 301 + row × 15 + column where two bars cross.
#include "platform/mfc/Wnd.h"

#include <memory>
#include <vector>

struct CCreateContext;
struct CRuntimeClass;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum HitTestValue {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        hSplitterBar1 = 201,
        splitterIntersection1 = 301,
    };
    // The cursor the splitter shows (SetSplitCursor): the arrow, or a sizing cursor.
    enum SplitCursor { kArrowCursor = 0, kRowSizeCursor = 1, kColumnSizeCursor = 2, kBothSizeCursor = 3 };

    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = 0xE900 /* AFX_IDW_PANE_FIRST */);
    // Makes the pane at (row, col) of the view class; the size gives the row's and column's ideal.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(0xE900) + row * 16 + col; }
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    int GetColumnCount() const { return static_cast<int>(cols_.size()); }
    void SetRowInfo(int row, int ideal, int min);
    void SetColumnInfo(int col, int ideal, int min);
    void GetColumnInfo(int col, int& current, int& min) const;
    virtual void RecalcLayout();
    int HitTest(CPoint point) const;
    virtual void StartTracking(int hit);
    virtual void StopTracking(BOOL accept);
    virtual void SetSplitCursor(int hit);
    bool IsTracking() const { return tracking_; }
    int Cursor() const { return cursor_; }

    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);

    static constexpr int kBar = 7;

protected:
    DECLARE_MESSAGE_MAP()

    struct Info {
        int ideal = 0, min = 0, current = 0;
    };
    std::vector<Info> rows_, cols_;
    // Panes that are no views (a view deletes itself when its window goes).
    std::vector<std::unique_ptr<CWnd>> ownedPanes_;
    bool tracking_ = false;
    int trackHit_ = noHit;
    CPoint trackPoint_;
    int cursor_ = kArrowCursor;

private:
    void Lay(std::vector<Info>& infos, int total);
};

class CFixedSplit : public CSplitterWnd {
    DECLARE_DYNCREATE(CFixedSplit)
public:
    // Tracking starts with no hit: neither bars nor boxes move.
    void StartTracking(int hit) override;
    // The cursor is set only over a box or no bar (hit codes up to 3).
    void OnMouseMove(UINT flags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()
};
