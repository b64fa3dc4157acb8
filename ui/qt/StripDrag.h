#pragma once
// The drag of a splitter strip along one axis: where it was pressed, where the drag line stands,
// clamped to the limits asked when the drag started.
#include <algorithm>
#include <limits>
#include <utility>

namespace uiqt {

class StripDrag {
public:
    bool active() const { return active_; }
    // The drag line's place, in the widget's coordinates along the axis.
    int at() const { return at_; }
    // Starts at pos, within lower..upper (in either order).
    void begin(int pos, int lower = std::numeric_limits<int>::min(), int upper = std::numeric_limits<int>::max())
    {
        if (lower > upper) std::swap(lower, upper);
        lower_ = lower;
        upper_ = upper;
        active_ = true;
        press_ = at_ = pos;
    }
    void move(int pos) { at_ = std::clamp(pos, lower_, upper_); }
    // Ends the drag at pos: the distance dragged, within the limits.
    int end(int pos)
    {
        active_ = false;
        return std::clamp(pos, lower_, upper_) - press_;
    }

private:
    bool active_ = false;
    int lower_ = 0, upper_ = 0, press_ = 0, at_ = 0;
};

} // namespace uiqt
