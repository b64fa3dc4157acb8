#include "timeline/views/CInPlaceEdit.h"

#include "platform/win/WinUser.h"

IMPLEMENT_DYNAMIC(CInPlaceEdit, CEdit)
IMPLEMENT_DYNAMIC(CInPlaceCombo, CComboBox)

namespace timeline_inplace {

// The combo box's edit field, as the platform numbers it.
constexpr UINT kComboEditId = 1001;

// The key message's lParam again: the repeat count and, above it, the flags.
LPARAM KeyParam(UINT repeat, UINT flags) { return static_cast<LPARAM>((repeat & 0xFFFF) | ((flags & 0xFFFF) << 16)); }

} // namespace timeline_inplace

bool InPlaceKeyGoesToParent(UINT key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CInPlaceEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    const LPARAM lParam = timeline_inplace::KeyParam(repeat, flags);
    if (InPlaceKeyGoesToParent(key)) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, lParam);
        return;
    }
    CEdit::DefWindowProc(WM_KEYDOWN, key, lParam);
}

BEGIN_MESSAGE_MAP(CInPlaceCombo, CComboBox)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

int CInPlaceCombo::OnCreate(void*)
{
    // The edit field is the combo box's first child.
    if (!m_edit.GetSafeHwnd())
        m_edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, m_rect.Width(), m_rect.Height()), this,
                      timeline_inplace::kComboEditId);
    return 0;
}

void CInPlaceCombo::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    const LPARAM lParam = timeline_inplace::KeyParam(repeat, flags);
    if (InPlaceKeyGoesToParent(key)) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, lParam);
        return;
    }
    CComboBox::DefWindowProc(WM_KEYDOWN, key, lParam);
}
