/*
 * Passes painting and mouse input of a drawing view to a client object and shows the cursor the
 * client asks for. Each handler converts Qt's position and modifiers to platform form, calls the
 * client and then refreshes cursor or picture as needed. With a null client nothing is drawn and
 * input is ignored.
 */
#include "ui/qt/PlanView.h"

#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

namespace uiqt {

namespace {

POINT planPoint(const QPointF& p)
{
    const QPoint q = p.toPoint();
    return POINT{q.x(), q.y()};
}

// The left button is not included; callers add MK_LBUTTON where it applies.
unsigned planFlags(Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

} // namespace

Qt::CursorShape planCursorShape(int cursorId)
{
    switch (cursorId) {
    case 32515: // cross
    case 30001: // zoom in
    case 30002: // zoom out
        return Qt::CrossCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::ClosedHandCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::OpenHandCursor;
    default: return Qt::ArrowCursor;
    }
}

void PlanView::applyCursor()
{
    // Called after the client has handled an event, since that may change the cursor it wants.
    if (client_) viewport()->setCursor(planCursorShape(client_->CursorId()));
}

PlanView::PlanView(PlanViewClient* client, QWidget* parent) : DrawView(parent), client_(client)
{
    setPainter([this](CDC& dc, const CRect& area) {
        if (client_) client_->Draw(dc, area);
    });
}

void PlanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !client_) return;
    client_->MouseDown(planPoint(event->position()), planFlags(event->modifiers()) | MK_LBUTTON);
    applyCursor();
    viewport()->update();
}

void PlanView::mouseMoveEvent(QMouseEvent* event)
{
    if (!client_) return;
    client_->MouseMove(planPoint(event->position()),
                       planFlags(event->modifiers()) | ((event->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0u));
    applyCursor();
    // Moves without the button held change only the cursor, sparing a redraw of the plan on every
    // hover.
    if (event->buttons() & Qt::LeftButton) viewport()->update();
}

void PlanView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !client_) return;
    // No MK_LBUTTON here: at release the button is already up.
    client_->MouseUp(planPoint(event->position()), planFlags(event->modifiers()));
    applyCursor();
    viewport()->update();
}

void PlanView::wheelEvent(QWheelEvent* event)
{
    if (!client_) return;
    // A standard wheel notch is 120 units: -240 gives -2 steps, while 60 gives 0 and is ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    client_->Wheel(planPoint(event->position()), steps);
    viewport()->update();
}

} // namespace uiqt
