#pragma once
// The base form of the road link program: help context by class name, the window placement kept
// in the registry under "Forms", the east/north order of coordinate edits, and the F2 and Escape
// keys that the main form and the plan view answer.
#include "road/shell/units/SizingPanels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The help context of a form class (case ignored); 0 for a class without one.
int HelpContextOfForm(const std::string& className);

// The window placement record as the registry stores it: 44 bytes, little-endian.
std::array<std::uint8_t, 44> EncodeWindowPlacement(const WINDOWPLACEMENT& placement);
// False for a record of another size.
bool DecodeWindowPlacement(const std::vector<std::uint8_t>& bytes, WINDOWPLACEMENT& placement);

class TPellamForm : public TAutoSizeForm {
    VCL_CLASS(TPellamForm)
public:
    explicit TPellamForm(TComponent* owner);
    ~TPellamForm() override;

    bool WasShown() const { return shown_; }
    // Keeps the caption drawn active (floating tool windows set it).
    bool KeepActive = false;
    // The east-before-north state the coordinate edits are arranged for.
    int CoordinateState() const { return coordState_; }
    // The frame drawn active or inactive, as the front end shows it.
    bool FrameActive() const { return frameActive_; }
    void SetFrameActive(bool on);

    // Swaps the pairs of east and north edits (in each FFI group) when the setting differs from
    // the form's state.
    virtual void AdaptBeforeShow();
    // Focuses the one of the two with the lower tab order, when both can take the focus.
    virtual void FocusFirstInTabOrder(TWinControl* a, TWinControl* b);
    // Moves the form to the middle of the screen.
    void Centre();
    // Reads the form's placement under "Forms" (or centres it) as showing does.
    void PlaceFromRegistry();
    // Writes the current placement under "Forms"\<class> as "WindowPlacement".
    bool SavePlacement() const;

    void Loaded() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;
    void Activate() override;

protected:
    void BeforeSizing() override;
    void DoShow() override;
    void DoHide() override;
    bool shown_ = false;
    int coordState_ = 1;
    bool frameActive_ = false;
};

// Reads a form of the program from its form file (resources/vesqor/forms/<name>.dfm), with every
// class of the program's units known to the reader.
void ReadVesqorForm(TComponent& form, const std::string& name);
// Registers every component class of the program's units with the form reader (once).
void RegisterVesqorClasses();
