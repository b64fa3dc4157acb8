#pragma once
// The temporary marks of a display model: small glyphs at world positions drawn over the picture
// with an inverting pen, so that drawing one again removes it; the manager knows which are on
// screen and puts them all back after a full redraw.
#include "road/display/DQMStandIns.h"

#include <cstdint>
#include <memory>

struct TMark {
    std::unique_ptr<TMark> Next;
    double X = 0, Y = 0;
    std::uint8_t Tag = 0;
    std::uint8_t Shape = 0;
    bool Shown = false;
};

class TMarkManager : public TMarkManagerBase {
public:
    TMarkManager();
    ~TMarkManager() override;

    // Set by the layer displayer before a full redraw of a view.
    bool RedrawPending = false;
    // 3: the inverting pen.
    int PenMode = 3;

    void AddMark(std::uint8_t tag, std::uint8_t shape, double x, double y);
    // A cross with tag 6; the position comes second axis first.
    void AddDefaultMark(double y, double x);
    void RemoveMarkOfShape(std::uint8_t shape);
    // Exact comparison of both coordinates.
    void RemoveMarkAt(double x, double y);
    void Clear() override;
    void RedrawMarks();
    void DrawMarkInViews(TMark& mark, bool show);
    void DrawMark(TMark& mark, bool show);

    const TMark* First() const { return head_.get(); }
    int Count() const;

private:
    void Unlink(TMark* mark);
    std::unique_ptr<TMark> head_;
};
