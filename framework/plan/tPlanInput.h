#pragma once
// What the left button does in a plan view beside the zoom and pan tools: the select tool, which
// picks the nearest entity or every entity inside a dragged rectangle into the project's current
// selection, and the tools of one plan window by the desktop's active tool number.
#include "framework/plan/tFFIMouseTool.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "engine/records/tRecordHandle.h"

// How a selection made on the plan meets the current one: it replaces it, joins it, or toggles
// its records in it (those already there leave).
enum class tPlanSelect { Replace, Add, Toggle };

// The records of the listed entities of the drawing model (tDorxQuastelDrawing::TheModel) become
// the open project's current selection, join it or toggle in it; Replace with an empty list
// clears it. False when no project is open.
bool SelectPlanEntities(const tQuastelEntityList& list, tPlanSelect how);

// The record of the nearest entity a pick at the pixel takes (AcceptSelectableEntities); false
// when the pick finds none.
bool PickPlanRecord(const tSurveyPlanView& view, POINT pixel, tRecordHandle& record);

// A click picks the nearest entity within the pick square and makes its record the selection (a
// click on nothing clears it); a dragged rectangle selects every entity wholly inside it. With
// Shift or Ctrl a click toggles the record in the selection and a rectangle adds to it. A drag
// that starts on a record of the selection drags the selection out of the view instead (the
// project's drag handler, KodrinClient::DragHandler).
class tSelectTool : public tDorxMouseTool {
public:
    // How far the pointer moves before a press on the selection becomes its drag.
    static constexpr int kDragDistance = 4;
    explicit tSelectTool(tMousePane* pane = nullptr) : tDorxMouseTool(pane) { cursor_ = kCursorArrow; }
    void ButtonDown(tArtistView& view, POINT at, unsigned flags) override;
    void MouseMove(tArtistView& view, POINT at, unsigned flags) override;
    void ButtonUp(tArtistView& view, POINT at, unsigned flags) override;

private:
    bool onSelection_ = false;
};

// The tools of one plan window by the desktop's tool number (tDesktop::ActiveMouseTool): 0 select,
// 2 pan, 3 zoom in (a click doubles the scale, a rectangle fills the view), 4 zoom out, 5 zoom
// window (as 3); the numbers the plan has no tool of select.
class tPlanTools {
public:
    tDorxMouseTool& ForNumber(int number);
    // Whether the tool draws a rubber band while the button is down.
    bool Bands(const tDorxMouseTool& tool) const { return &tool == &select_ || &tool == &zoomIn_; }

private:
    tSelectTool select_;
    tPanTool pan_;
    tZoomWindowTool zoomIn_;
    tZoomOutTool zoomOut_;
};

// The pane of the plan view the pointer is over (a plan window's upper or lower pane).
class tPlanPickPane : public tMousePane {
public:
    void SetView(tArtistView* view) { view_ = view; }
    tArtistView* View() const { return view_; }
    bool WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const override;
    CoreQuastel::C2DCoord WorldToPaper(CoreQuastel::C2DCoord world) const override;

private:
    tArtistView* view_ = nullptr;
};

// The field-picking tool of a plan window: over a point of the plan (the nearest one the pick
// square takes) a request carries that point, its record and name, and its grid position with
// its elevation; elsewhere the position under the pointer.
class tPlanPickTool : public tDorxFFIMouseTool {
public:
    tPlanPickTool() : tDorxFFIMouseTool(&pane_) {}
    // The pane of the next message.
    void SetView(tArtistView* view) { pane_.SetView(view); }

protected:
    bool Locate(POINT pixel, tFFI& ffi) const override;

private:
    tPlanPickPane pane_;
};
