#pragma once
// The magnifier: a second plan window that follows the window the pointer moves over (the main
// view) and shows the boxes drawn there with the magnifier tool. Not saved in the project's window
// layout; its placement is kept under "Slave" in the run folder's window file.
#include "road/display/DisplayForms.h"

class TSlaveViewForm : public TDQMDisplayForm {
    VCL_CLASS(TSlaveViewForm)
public:
    explicit TSlaveViewForm(TComponent* owner);
    ~TSlaveViewForm() override;

    // Follows the main view: nothing when it is this window; the main view's model is taken when
    // it shows another one; with a drawn extent the view is centred on the main view's centre.
    void FollowMainView(TDQMDisplayBaseForm* main);
    // Shows the box: its north extent becomes the scale, its middle the centre.
    void ZoomToBox(TWorldPoint corner1, TWorldPoint corner2);
    // Draws its own view (unless a drawing is under way) and makes the main view current again.
    void RedrawFollowing();
    bool SaveInLayout() override { return false; }
    // The window the magnifier follows (the last main view), null before the first.
    TDQMDisplayBaseForm* MainView() const { return main_; }

protected:
    void DoClose(TCloseAction& action) override;

private:
    void PopupShown();
    void Forget();
    TDQMDisplayBaseForm* main_ = nullptr;
};

// The program's magnifier window; null while none is open.
TSlaveViewForm* SlaveView();
// The magnifier tool: the map tool 4 with its cursor in every window; the first time maximised
// display windows are restored and a magnifier on the plan model opens (caption text 20398) at
// its saved placement. The window; null when it could not be made.
TSlaveViewForm* OpenSlaveView();
