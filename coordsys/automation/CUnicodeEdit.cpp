/*
 * Puts typed characters into an edit through one helper and, while a mirror flag holds, passes
 * them on to a companion edit. The flag is decided on gaining focus and can afterwards only be
 * cleared until the next focus.
 */
#include "coordsys/automation/CUnicodeEdit.h"

#include "platform/mfc/CString.h"
#include "platform/win/WinUser.h"

void TypeCharacterInto(CEdit& edit, WPARAM character)
{
    if (edit.IsReadOnly() || character < 0x20)
        return;
    const std::u16string one(1, static_cast<char16_t>(character));
    edit.ReplaceSel(Utf16ToUtf8(one).c_str(), TRUE);
    edit.SetModify(TRUE);
    edit.NotifyParent(EN_CHANGE);
}

LRESULT CUnicodeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        if (m_pCompanion)
            m_bMirror = GetWindowTextLength() == 0 && m_pCompanion->GetWindowTextLength() == 0;
        break;
    case WM_KILLFOCUS:
        m_bMirror = false;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT)
            m_bMirror = false;
        break;
    case WM_CHAR: {
        TypeCharacterInto(*this, wParam);
        if (m_bMirror && m_pCompanion) {
            if (wParam < 128)
                m_pCompanion->SendMessage(WM_CHAR, wParam, lParam);
            else
                m_bMirror = false;
        }
        // The base class does not see the character: it is already in the text, and passing it on
        // would insert it twice.
        return 0;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
