#pragma once
// The floating window: a small tool window over the plan model in a view of its own. A rectangle
// dragged in it zooms the current plan window to the rectangle, a click centres the current plan
// window on the point; other windows show an extent in it (a box drawn with Shift in the zoom-in
// tool). Its own zooms and pans run with the model's current view switched to the floating view
// and back, so that the plan windows keep theirs. It exists while a project is open.
#include "road/display/DisplayForms.h"

class TFloatingWindowForm : public TDQMDisplayBaseForm {
    VCL_CLASS(TFloatingWindowForm)
public:
    explicit TFloatingWindowForm(TComponent* owner);
    ~TFloatingWindowForm() override;

    // Shows the window when hidden and zooms it to the rectangle: the scale from the rectangle's
    // extent along the scale's axis, the centre at its middle.
    void ShowExtent(TWorldPoint a, TWorldPoint b);

    // The window's own commands, in its own view.
    void ZoomIn1Click() override;
    void ZoomOut1Click() override;
    void Panto1Click() override;
    void ZoomExtentsItemClick() override;
    void OpenPanTo() override;
    void Refresh() override;
    bool SaveInLayout() override { return false; }

    // The mouse in the window (world positions): a drag beyond the drag threshold makes a box.
    void FloatMouseDown(double x, double y);
    void FloatMouseMove(double x, double y);
    void FloatMouseUp(double x, double y);

    void FormShow();
    // Activating the tool window leaves the current display window and its view current.
    void Activate() override;

protected:
    void DoClose(TCloseAction& action) override;

private:
    // Runs the step with the model's current view switched to this window's view.
    template <class Step> void InOwnView(Step step);
    bool pressed_ = false;
};

// The current plan window zoomed to the rectangle (as ShowExtent does) and redrawn, when it shows
// the model; false otherwise.
bool ZoomDisplayToBox(TDQMDisplayBaseForm* display, TDQM* model, TWorldPoint a, TWorldPoint b);

// The program's floating window; null while no project is open.
TFloatingWindowForm* FloatingWindow();
// Made when a project opens (on the plan model), freed when it closes.
bool CreateFloatingWindow();
bool FreeFloatingWindow();

// Fills the shell's floating window entries (its initialiser, showing it and whether it shows) and
// the displays' box hook.
void InstallFloatingWindow();
