#pragma once
// The platform's key state (GetKeyState) follows the modifier keys of the Qt event being passed
// on: windows read Shift, Ctrl and Alt from it while they handle a key or mouse message.
#include "platform/mfc/Wnd.h"

#include <QtCore/Qt>

namespace uiqt {

inline void SetModifierKeys(Qt::KeyboardModifiers m)
{
    AfxSetKeyDown(VK_SHIFT, (m & Qt::ShiftModifier) != 0);
    AfxSetKeyDown(VK_CONTROL, (m & Qt::ControlModifier) != 0);
    AfxSetKeyDown(VK_MENU, (m & Qt::AltModifier) != 0);
}

// The modifiers of a key event, with a modifier key's own press or release counted in: the window
// system may report the state before the key changed it.
inline void SetModifierKeys(Qt::KeyboardModifiers m, int key, bool down)
{
    const Qt::KeyboardModifier own = key == Qt::Key_Shift     ? Qt::ShiftModifier
                                     : key == Qt::Key_Control ? Qt::ControlModifier
                                     : key == Qt::Key_Alt     ? Qt::AltModifier
                                                              : Qt::NoModifier;
    if (own != Qt::NoModifier)
        m = down ? (m | own) : (m & ~Qt::KeyboardModifiers(own));
    SetModifierKeys(m);
}

}  // namespace uiqt
