#pragma once
// The superelevation diagram window: a window of the superelevation display model (station across,
// percent up, scaled independently) that the user cannot close himself; while "Hold View" is
// checked in its popup menu, moving to another IP leaves its view alone, otherwise the view follows
// the run-off of the current curve.
#include "road/display/DisplayForms.h"

class TMenuItem;

class TSuperDisplayForm : public TDQMDisplayForm {
    VCL_CLASS(TSuperDisplayForm)
public:
    explicit TSuperDisplayForm(TComponent* owner);
    TMenuItem* HoldView = nullptr;

    void FormShow();
    void HoldViewClick();
    bool IsViewHeld() const;
    // The superelevation editor's close; the window refuses every other.
    void CloseByEditor();

protected:
    void DoClose(TCloseAction& action) override;

private:
    bool closing_ = false;
};

// The diagram's layer (text 8978) in the model: made the only current and marked layer and shown
// when it is new; whether it was added.
bool EnsureSuperLayer(TDQM* model);

// The diagram zoomed to the run-off around the master's current IP, over the road's
// superelevation records; nothing while the window's view is held (or without records or an IP).
// Whether the view changed.
bool ZoomSuperDisplayToCurrentIP(TSuperDisplayForm* form);
