// The framework's image and quality selectors.
#include "framework/app/tImageSelector.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/ToolTip.h"

namespace {

// Commands of the pop-up of choices: the choice's position after this base.
constexpr UINT kChoiceCommandBase = 0x7E00;

} // namespace

// Keeps a list of choices and the position of the selected one, and lets the user pick from a
// pop-up menu. Choices are only ever appended, so a stored position stays valid. A pick goes
// through SetSelection, which updates caption, tool tip and observer, before the parent hears of
// it. A value already in the list is ignored, so the first entry for it wins.
void tImageSelector::AddChoice(int value, int image, const tString& text)
{
    if (Find(value) >= 0) return;
    m_choices.push_back(Choice{value, image, text});
    NotifyObserver(WNDCHANGE_ITEMS);
}

int tImageSelector::Find(int value) const
{
    for (size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i].value == value) return static_cast<int>(i);
    return -1;
}

int tImageSelector::GetSelection() const
{
    // m_nSelected is a position, not a value; -1 means never set, and an empty list then answers
    // 0.
    if (m_nSelected >= 0) return m_choices[static_cast<size_t>(m_nSelected)].value;
    return m_choices.empty() ? 0 : m_choices.front().value;
}

BOOL tImageSelector::SetSelection(int value)
{
    const int at = Find(value);
    if (at < 0) return FALSE;
    m_nSelected = at;
    SetWindowText(m_choices[static_cast<size_t>(at)].text);
    // The tip can be changed only when both the button and the tip control have windows.
    if (m_pToolTips && m_hWnd && m_pToolTips->GetSafeHwnd())
        m_pToolTips->UpdateTipText(CString(m_choices[static_cast<size_t>(at)].text).GetString(), this);
    NotifyObserver(WNDCHANGE_VALUE);
    return TRUE;
}

void tImageSelector::SetToolTips(CToolTipCtrl* toolTips)
{
    // The button leaves the old control before the pointer is replaced, or its tool would stay
    // registered there.
    if (m_pToolTips && m_pToolTips != toolTips && m_pToolTips->GetSafeHwnd()) m_pToolTips->DelTool(this);
    m_pToolTips = toolTips;
    if (m_pToolTips && m_hWnd && m_pToolTips->GetSafeHwnd()) m_pToolTips->AddTool(this, CString(SelectionText()).GetString());
}

tString tImageSelector::SelectionText() const
{
    const int at = m_nSelected >= 0 ? m_nSelected : (m_choices.empty() ? -1 : 0);
    return at >= 0 ? m_choices[static_cast<size_t>(at)].text : tString();
}

void tImageSelector::DoButtonClick()
{
    if (!m_hWnd || !IsWindowEnabled() || m_choices.empty()) return;
    CMenu menu;
    menu.CreatePopupMenu();
    const int current = Find(GetSelection());
    for (size_t i = 0; i < m_choices.size(); ++i)
        menu.AppendMenu(static_cast<int>(i) == current ? MF_STRING | MF_CHECKED : MF_STRING,
                        kChoiceCommandBase + i, m_choices[i].text);
    CRect r;
    GetWindowRect(&r);
    // TPM_RETURNCMD makes the call return the picked command instead of posting it, and 0 when the
    // menu is dismissed.
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, this);
    // The third choice returns 0x7E02 and so position 2; a dismissed menu's 0 lies below the base
    // and ends here.
    if (chosen < kChoiceCommandBase || chosen >= kChoiceCommandBase + m_choices.size()) return;
    SetSelection(m_choices[chosen - kChoiceCommandBase].value);
    NotifyParent(BN_CLICKED);
}

LRESULT tImageSelector::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_CLICK) {
        // A BM_CLICK message takes the same path as a user's click and does not reach CButton.
        DoButtonClick();
        return 0;
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

tQualitySelector::tQualitySelector(CToolTipCtrl* toolTips) : tImageSelector(toolTips)
{
    // Value and image number are equal for each quality, so an image list must follow this order;
    // "None" comes first and is the answer until a quality is set.
    AddChoice(0, 0, "None");
    AddChoice(1, 1, "Normal");
    AddChoice(2, 2, "Control");
    AddChoice(3, 3, "Backup");
    AddChoice(4, 4, "Check");
}
