#pragma once
// Message boxes shown as Qt message boxes: the prompter the front end installs.
#include "platform/mfc/Prompter.h"

namespace uiqt {

class QtPrompter : public CPrompter {
public:
    // The box is modal; the answer is the button pressed, or IDCANCEL when the box was closed
    // without a button on a box that has a Cancel button (otherwise its default button).
    int Prompt(const CPrompt& prompt) override;
};

} // namespace uiqt
