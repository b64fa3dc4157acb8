#pragma once
// The framework's controls of the error-ellipse bar: the scale slider, the tick size spin button
// and the greedy edit the tick size is typed in.
//
// The slider runs over the ellipse scale on a logarithmic track: ten steps per power of ten from
// 1 to 100 000. The spin button steps the tick size through 1, 2, 5 times the powers of ten. Both
// keep the plan's error-ellipse values (tErrorEllipseArtist's population scale and tick size) and
// have the plan views redrawn when the user changes them. This platform reflects no notifications
// to controls: the bar hands the slider's WM_HSCROLL and the spin button's WM_VSCROLL to their
// Reflect operations.
#include "platform/mfc/Controls.h"

struct NMHDR;

class tEllipseSliderCtrl : public CSliderCtrl {
public:
    static constexpr int kStepsPerDecade = 10;
    static constexpr int kLastPos = 50;  // scale 100 000
    static int PosFromScale(double scale);
    static double ScaleFromPos(int pos);

    // Makes the track (call once the window exists).
    void Initialize();
    // Moves the thumb to the scale; 0 (and no move) for a scale that is not a positive number.
    LRESULT SetSliderPos(double scale);
    // The scale the thumb stands on.
    double Scale() const { return ScaleFromPos(GetPos()); }
    // The user moved the thumb: its scale becomes the plan's ellipse scale (at the end of a drag).
    void Reflect(UINT scrollCode);
};

class tEllipseSpinBtnCtrl : public CSpinButtonCtrl {
public:
    // The next tick size up (direction > 0) or down in the 1-2-5 sequence.
    static double StepTickSize(double size, int direction);

    // A positive tick size becomes the plan's tick size and is shown in the buddy edit (in the
    // user's length units); anything else changes nothing and answers 0.
    LRESULT UpdateTickSize(double size);
    // Notification 2273: the header, one 32-bit field, then the new tick size as a 64-bit real.
    LRESULT TickChanged(const NMHDR* block);
    // The user pressed an arrow (WM_VSCROLL from the control): one step of the tick size.
    void Reflect(UINT scrollCode, int delta);
};

// An edit that keeps every key, so Enter and Escape typed into a bar's edit end the entry there:
// Enter hands the focus back (the parent then reads the text on EN_KILLFOCUS), Escape puts back
// the text the edit had when it got the focus and then leaves.
class CGreedyEdit : public CEdit {
public:
    void UserPressEnter();
    void UserPressEscape();
protected:
    // Takes the text to put back on Escape when the edit gets the focus.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Leave();
    CString m_saved;
};
