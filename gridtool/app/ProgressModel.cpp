/*
 * Turns the positions a long operation reports into a percentage label and hands over cancel
 * requests. Moves and cancel polls call Pump first, so a request that arrives with pending
 * messages is seen by that same poll.
 */
#include "gridtool/app/ProgressModel.h"

#include <cstdio>

namespace drummel {

void ProgressModel::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
}

void ProgressModel::SetStep(int step) { step_ = step; }

int ProgressModel::SetPos(int position)
{
    Pump();
    const int previous = position_;
    position_ = position;
    updateLabel();
    return previous;
}

int ProgressModel::StepIt()
{
    Pump();
    const int previous = position_;
    position_ = previous + step_;
    updateLabel();
    return previous;
}

bool ProgressModel::CheckCancel()
{
    Pump();
    const bool asked = cancelRequested_;
    cancelRequested_ = false;
    return asked;
}

void ProgressModel::updateLabel()
{
    // An empty range counts as finished; the cast below cuts the fraction, so 1 of 3 shows 33%.
    double percent = upper_ != lower_ ? (position_ - lower_) * 100.0 / (upper_ - lower_) : 100.0;
    if (percent > 100)
        percent = 100;
    char text[32];
    std::snprintf(text, sizeof text, "%0d%c", static_cast<int>(percent), '%');
    if (label_ != text) {
        label_ = text;
        ++labelChanges_;
    }
}

} // namespace drummel
