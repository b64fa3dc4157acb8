#pragma once
// The plan view widget: a view whose client area a plan client draws (the raster of the graphics
// layer) and whose left-button presses, drags and releases and wheel turns go to the client, which
// hands them to its active mouse tool. The client speaks in device pixels of the client area.
#include "platform/gdi/Geometry.h"
#include "ui/qt/DrawView.h"

class CDC;

namespace uiqt {

class PlanViewClient {
public:
    virtual ~PlanViewClient() = default;
    virtual void Draw(CDC& dc, const CRect& client) = 0;
    virtual void MouseDown(POINT at, unsigned flags) = 0;
    virtual void MouseMove(POINT at, unsigned flags) = 0;
    virtual void MouseUp(POINT at, unsigned flags) = 0;
    // Wheel steps (positive away from the user) at a point.
    virtual void Wheel(POINT /*at*/, int /*steps*/) {}
    // The cursor to show now (the platform's cursor numbers; 0: the arrow).
    virtual int CursorId() const { return 0; }
};

// The Qt cursor of a platform cursor number (the tools' zoom cursors become crosses).
Qt::CursorShape planCursorShape(int cursorId);

class PlanView : public DrawView {
public:
    // The client is not owned and must outlive the widget.
    explicit PlanView(PlanViewClient* client, QWidget* parent = nullptr);
    PlanViewClient* client() const { return client_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyCursor();
    PlanViewClient* client_;
};

} // namespace uiqt
