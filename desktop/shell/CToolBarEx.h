#pragma once
// The tool bar classes of the bands: CToolBarEx (flat buttons, drop-down buttons, a repaint after a
// move), CCoolToolBar (a CToolBarEx inside a cool bar band, which draws no bar borders of its own)
// and CCoolBar (the control bar around the bands, which makes them when its window is made).
#include "platform/mfc/Frame.h"

#include <vector>

class CDC;

class CToolBarEx : public CToolBar {
public:
    static constexpr DWORD kFlat = 0x0800;  // TBSTYLE_FLAT
    // Custom draw stages and answers.
    static constexpr DWORD kPrePaint = 0x0001, kItemPrePaint = 0x00010001, kItemPostPaint = 0x00010002;
    static constexpr LRESULT kNotifyItemDraw = 32, kNotifyPostPaint = 16;
    static constexpr UINT kHot = 0x0040;  // CDIS_HOT

    // The registered message "CToolBarEx Repaint".
    static UINT RepaintMessage();

    // The resource's buttons, drawn flat.
    BOOL LoadToolBar(UINT id);
    bool IsFlat() const { return (GetStyle() & kFlat) != 0; }

    // Makes button index a drop-down button: the first sub-menu of menu drops down from its
    // arrow, its button part sends defaultCommand (0: nothing), radioItem is shown marked.
    void SetDropDown(int index, UINT menu, UINT defaultCommand = 0, UINT radioItem = 0);
    bool IsDropDown(int index) const;
    // TBN_DROPDOWN for the button of command; pointerX is where the pointer was (screen). Answers 0.
    LRESULT OnDropDown(UINT command, int pointerX);

    // NM_CUSTOMDRAW: a stage, the item (button index), its state, the button's rectangle and the DC
    // to draw the arrow on at the item's post-paint stage.
    struct CustomDraw {
        DWORD stage = 0;
        int item = 0;
        UINT state = 0;
        CRect rect;
        CDC* dc = nullptr;
    };
    LRESULT OnCustomDraw(const CustomDraw& draw);

    // The non-client repaints asked for (WM_NCPAINT sent by the repaint message).
    int NonClientRepaints() const { return ncRepaints_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<DWORD> dropDowns_, defaults_, radios_;
    CRect placed_;
    int ncRepaints_ = 0;
};

// A CToolBarEx that lives in a cool bar band.
class CCoolToolBar : public CToolBarEx {};

class CCoolBar : public CControlBar {
public:
    static constexpr DWORD kHideInPlace = CBRS_HIDE_INPLACE;
    // Makes the bar's window; the bands are made as it is created (OnCreateBands).
    BOOL Create(CWnd* parent, DWORD ctrlStyle, DWORD barStyle, UINT id);
    // Makes the bands; false when one cannot be made (the bar's window exists all the same).
    virtual BOOL OnCreateBands() = 0;
    // The bands changed the bar's height: by default the parent lays its bars out again.
    virtual void OnHeightChange(const CRect& rect);
    // Whether the last OnCreateBands succeeded.
    bool BandsMade() const { return bandsMade_; }
    // A bar placed in a band: it is updated with the cool bar.
    void AddBand(CControlBar* bar) { bands_.push_back(bar); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool bandsMade_ = false;
    std::vector<CControlBar*> bands_;
};
