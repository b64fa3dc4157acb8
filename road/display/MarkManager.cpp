/*
 * Draws, erases and keeps small temporary marks on the map. The marks form a singly linked list,
 * newest first, in which each mark owns the next. Adding or removing a mark goes through
 * DrawMarkInViews, which picks the views, to DrawMark, which draws the strokes. The Shown flag of
 * a mark tells whether its glyph is on screen, and since the inverting pen erases by drawing
 * again, flag and picture must change together.
 */
#include "road/display/MarkManager.h"

#include "road/display/DQM.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/mapctrls.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A stroke table: a count of steps, then steps of an operation (1 move to, 0 line to, 2 end) and
// a signed x and y offset in glyph units (127 units are 10 pixels).
struct TStroke {
    std::uint8_t Op;
    std::int8_t X, Y;
};

// A square reaching 100 units from the centre, about 7.9 pixels.
const std::vector<TStroke>& FrameStrokes()
{
    static const std::vector<TStroke> t{{1, -100, 100}, {0, 100, 100}, {0, 100, -100}, {0, -100, -100},
                                        {0, -100, 100}, {2, 0, 0}};
    return t;
}

// Indexed by the mark's shape: 0 diagonal cross, 1 square, 2 triangle, 3 diamond, 4 upright cross.
const std::array<std::vector<TStroke>, 5>& ShapeStrokes()
{
    static const std::array<std::vector<TStroke>, 5> t{
        std::vector<TStroke>{{1, -70, 70}, {0, 70, -70}, {1, -70, -70}, {0, 70, 70}, {2, 0, 0}},
        std::vector<TStroke>{{1, -60, 60}, {0, 60, 60}, {0, 60, -60}, {0, -60, -60}, {0, -60, 60}, {2, 0, 0}},
        std::vector<TStroke>{{1, -70, -70}, {0, 0, 90}, {0, 70, -70}, {0, -70, -70}, {2, 0, 0}},
        std::vector<TStroke>{{1, -80, 0}, {0, 0, 80}, {0, 80, 0}, {0, 0, -80}, {0, -80, 0}, {2, 0, 0}},
        std::vector<TStroke>{{1, -127, 0}, {0, 127, 0}, {1, 0, -127}, {0, 0, 127}, {2, 0, 0}},
    };
    return t;
}

// The offsets are scaled by sx and sy and added to the mark's position (x, y). The pen position
// follows both moves and lines, so a line starts where the step before it ended.
void DrawStrokes(TMapSurface& s, const std::vector<TStroke>& strokes, double sx, double sy, double x, double y)
{
    constexpr TColor white = static_cast<TColor>(16777215);
    double px = x, py = y;
    for (const TStroke& st : strokes) {
        if (st.Op == 2)
            break;
        const double nx = st.X * sx + x, ny = st.Y * sy + y;
        if (st.Op == 0)
            s.DrawLine(white, px, py, nx, ny);
        px = nx, py = ny;
    }
}

} // namespace

TMarkManager::TMarkManager() = default;

TMarkManager::~TMarkManager()
{
    Clear();
    // A long list is freed node by node rather than by nested destructors.
    while (head_)
        head_ = std::move(head_->Next);
}

int TMarkManager::Count() const
{
    int n = 0;
    for (const TMark* m = head_.get(); m; m = m->Next.get())
        ++n;
    return n;
}

void TMarkManager::AddMark(std::uint8_t tag, std::uint8_t shape, double x, double y)
{
    auto mark = std::make_unique<TMark>();
    mark->X = x;
    mark->Y = y;
    mark->Tag = tag;
    // Shape later indexes the five stroke tables, so a value above 4 becomes 0 to stay within
    // them.
    mark->Shape = shape > 4 ? 0 : shape;
    DrawMarkInViews(*mark, true);
    mark->Next = std::move(head_);
    head_ = std::move(mark);
}

void TMarkManager::AddDefaultMark(double y, double x) { AddMark(6, 0, x, y); }

void TMarkManager::Unlink(TMark* mark)
{
    // The link points at the owning pointer, either head_ or the Next of the mark before, so the
    // first mark needs no special case.
    std::unique_ptr<TMark>* link = &head_;
    while (*link && link->get() != mark)
        link = &(*link)->Next;
    if (!*link)
        return;
    // The mark is held in a local until its Next has been moved into the list; released earlier,
    // it would take the rest of the list with it.
    std::unique_ptr<TMark> gone = std::move(*link);
    *link = std::move(gone->Next);
}

// Removes only the newest mark of the shape. It is erased from the screen before Unlink frees it,
// and the loop must end there because m is no longer valid.
void TMarkManager::RemoveMarkOfShape(std::uint8_t shape)
{
    for (TMark* m = head_.get(); m; m = m->Next.get())
        if (m->Shape == shape) {
            if (FSurface)
                DrawMarkInViews(*m, false);
            Unlink(m);
            return;
        }
}

void TMarkManager::RemoveMarkAt(double x, double y)
{
    for (TMark* m = head_.get(); m; m = m->Next.get())
        if (m->X == x && m->Y == y) {
            if (FSurface)
                DrawMarkInViews(*m, false);
            Unlink(m);
            return;
        }
}

void TMarkManager::Clear()
{
    // Newest first, each erased where it is shown. The head is unlinked directly: looked up by
    // its position, a mark at a position equal to nothing (not a number) would never go and the
    // loop would not end.
    while (head_) {
        if (FSurface)
            DrawMarkInViews(*head_, false);
        Unlink(head_.get());
    }
}

void TMarkManager::RedrawMarks()
{
    // A full redraw has wiped the glyphs off the picture, so the marks are first noted as not
    // shown; otherwise DrawMark would take them as present and skip them.
    if (RedrawPending) {
        for (TMark* m = head_.get(); m; m = m->Next.get())
            m->Shown = false;
        RedrawPending = false;
    }
    for (TMark* m = head_.get(); m; m = m->Next.get())
        DrawMarkInViews(*m, true);
}

void TMarkManager::DrawMarkInViews(TMark& mark, bool show)
{
    TDQMModelConfiguration* config = Configuration();
    TDQM* model = config ? config->Owner : nullptr;
    if (!model || model->Views().empty() || config->SuspendDrawing)
        return;
    if (config->DrawInEveryView && model->Views().size() > 1) {
        TDQMView* current = model->CurrentView();
        // The views are copied to a list of their own, so the loop does not depend on the model's
        // container while the current view is being switched.
        std::vector<TDQMView*> views;
        for (const auto& v : model->Views())
            views.push_back(v.get());
        for (TDQMView* v : views) {
            if (v == current)
                continue;
            model->SetCurrentView(v);
            DrawMark(mark, show);
            // DrawMark flips the flag when it draws. Flipping it back lets the next view draw the
            // same mark, and the final call for the current view leaves the lasting value.
            mark.Shown = !mark.Shown;
        }
        model->SetCurrentView(current);
    }
    DrawMark(mark, show);
}

void TMarkManager::DrawMark(TMark& mark, bool show)
{
    TDQMModelConfiguration* config = Configuration();
    // A mark already in the wanted state is left alone: a second inverting stroke would erase what
    // should be shown, or show what should be erased.
    if ((config && config->SuspendDrawing) || mark.Shown == show || !FSurface)
        return;
    TEntityDisplayer::ResetStyleCaches();
    FSurface->SetDrawMode(PenMode == 3 ? dmXor : dmCopy);
    // World units per glyph unit. At 0.5 world units per pixel, 127 glyph units make 5 world
    // units, which is 10 pixels, so glyphs keep their size on screen at any zoom.
    const double sx = FSurface->UnitsPerPixelX * 10 / 127, sy = FSurface->UnitsPerPixelY * 10 / 127;
    // The upright cross is drawn without the frame.
    if (mark.Shape != 4)
        DrawStrokes(*FSurface, FrameStrokes(), sx, sy, mark.X, mark.Y);
    DrawStrokes(*FSurface, ShapeStrokes()[mark.Shape], sx, sy, mark.X, mark.Y);
    // Back to plain drawing, so that what is drawn next on the surface is not inverted.
    FSurface->SetDrawMode(dmCopy);
    mark.Shown = !mark.Shown;
}
