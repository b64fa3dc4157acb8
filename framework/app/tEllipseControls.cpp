// The framework's controls of the error-ellipse bar.
#include "framework/app/tEllipseControls.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tErrorEllipseArtist.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void ellipseSetScaleAndTick(double scale, double tick)
{
    tErrorEllipseArtist::SetPopulationCharacteristics(scale, tick, tErrorEllipseArtist::EllipseReference(),
                                                      tErrorEllipseArtist::HeightReference(),
                                                      tErrorEllipseArtist::ElevationReference());
    tDesktop::RedrawPlanViews();
}

} // namespace

// ---- slider

int tEllipseSliderCtrl::PosFromScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale)) return 0;
    const long pos = std::lround(std::log10(scale) * kStepsPerDecade);
    return static_cast<int>(std::clamp<long>(pos, 0, kLastPos));
}

double tEllipseSliderCtrl::ScaleFromPos(int pos)
{
    return std::pow(10.0, static_cast<double>(std::clamp(pos, 0, kLastPos)) / kStepsPerDecade);
}

void tEllipseSliderCtrl::Initialize()
{
    SetRange(0, kLastPos);
    SetTicFreq(kStepsPerDecade);
    SetLineSize(1);
    SetPageSize(kStepsPerDecade);
    SetPos(PosFromScale(tErrorEllipseArtist::Scale()));
}

LRESULT tEllipseSliderCtrl::SetSliderPos(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale)) return 0;
    SetPos(PosFromScale(scale));
    return 1;
}

void tEllipseSliderCtrl::Reflect(UINT scrollCode)
{
    if (scrollCode == SB_THUMBTRACK) return;  // the drag goes on: the plan follows at its end
    ellipseSetScaleAndTick(Scale(), tErrorEllipseArtist::GetTickSize());
}

// ---- spin button

double tEllipseSpinBtnCtrl::StepTickSize(double size, int direction)
{
    if (!(size > 0) || !std::isfinite(size) || direction == 0) return size;
    // The 1-2-5 value at or next to the size, then one step.
    const double decade = std::pow(10.0, std::floor(std::log10(size)));
    static const double kMantissas[] = {1, 2, 5, 10};
    int at = 0;
    while (at < 3 && kMantissas[at + 1] * decade <= size * (1 + 1e-9)) ++at;
    const bool onStep = std::fabs(kMantissas[at] * decade - size) <= size * 1e-9;
    if (direction > 0) return at == 3 ? 20 * decade : kMantissas[at + 1] * decade;
    if (!onStep) return kMantissas[at] * decade;
    return at == 0 ? 0.5 * decade : kMantissas[at - 1] * decade;
}

LRESULT tEllipseSpinBtnCtrl::UpdateTickSize(double size)
{
    if (!(size > 0) || !std::isfinite(size)) return 0;
    ellipseSetScaleAndTick(tErrorEllipseArtist::Scale(), size);
    if (CWnd* buddy = GetBuddy()) buddy->SetWindowText(tConvert::Length(size));
    return 1;
}

LRESULT tEllipseSpinBtnCtrl::TickChanged(const NMHDR* block)
{
    if (!block) return 0;
    double size = 0;
    std::memcpy(&size, reinterpret_cast<const char*>(block) + sizeof(NMHDR) + 4, sizeof size);
    return UpdateTickSize(size);
}

void tEllipseSpinBtnCtrl::Reflect(UINT, int delta)
{
    if (delta == 0) return;
    UpdateTickSize(StepTickSize(tErrorEllipseArtist::GetTickSize(), delta));
}

// ---- greedy edit

void CGreedyEdit::Leave()
{
    CWnd* to = tDesktop::_FrameWnd();
    if (!to || !to->GetSafeHwnd()) to = GetParent();
    if (to && GetFocus() == this) to->SetFocus();
}

void CGreedyEdit::UserPressEnter()
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    Leave();
}

void CGreedyEdit::UserPressEscape()
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    SetWindowText(m_saved);
    Leave();
}

LRESULT CGreedyEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS) GetWindowText(m_saved);
    return CEdit::DefWindowProc(message, wParam, lParam);
}
