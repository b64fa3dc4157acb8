#pragma once
// Building the controls of the shell's dialogs in code: each control is owned by the form, put
// into its parent at its bounds and named.
#include "platform/vcl/Controls.h"

#include <string>

template <class T>
T* MakeControl(TComponent* form, TWinControl* parent, const std::string& name, int left, int top, int width,
               int height, const std::string& caption = std::string())
{
    T* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    if (!caption.empty())
        c->SetCaption(caption);
    return c;
}
