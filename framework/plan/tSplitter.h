#pragma once
// The splitter strip between two panes of a frame: the user drags it along one axis between two
// limits that the strip sets when the drag starts; when the drag ends the strip is told how far it
// went and resizes what it separates.
#include "platform/mfc/Wnd.h"

class tSplitter : public CWnd {
public:
    // 0: a horizontal strip dragged up and down (distances positive downward); otherwise a
    // vertical strip dragged left and right (positive to the right).
    explicit tSplitter(int vertical = 0) : vertical_(vertical != 0) {}
    bool IsVertical() const { return vertical_; }

    // Before a drag: sets the reference window and the two limits (in its client coordinates).
    // The base leaves the drag unbounded.
    virtual void SetTrackLimits();
    // After a drag by `distance` pixels. The base does nothing.
    virtual void EndTrack(int distance);

    // The drag, in the reference window's client coordinates along the strip's axis. Track and
    // FinishTrack hold the position between the limits (either may be the larger); FinishTrack
    // calls EndTrack with the distance from the start unless the drag did not move.
    void BeginTrack(int position);
    int Track(int position);
    void FinishTrack(int position);
    void CancelTrack() { tracking_ = false; }
    bool Tracking() const { return tracking_; }
    int LastDistance() const { return m_distance; }

protected:
    CWnd* m_pReference = nullptr;
    int m_upper = 0;
    int m_lower = 0;
    int m_distance = 0;

private:
    int Clamp(int position) const;

    bool vertical_;
    bool tracking_ = false;
    int start_ = 0;
};
