#pragma once
// The processed vectors of one baseline in a combo box, each with a tip of its solution, and the
// window that hands the mouse messages of a window the inset does not own on to its owner (for
// the tips of the drop-down list).
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class CToolTipCtrl;

// The registered message "Lumaric_RelayEvent" (the address of the relayed MSG as first parameter).
UINT RelayEventMessage();

class tRelayToolTipWnd : public CWnd {
    DECLARE_DYNAMIC(tRelayToolTipWnd)
protected:
    // Mouse moves and left button presses and releases go to the owner (or the parent) first.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class tVectorSolutionComboBox : public CComboBox {
    DECLARE_DYNAMIC(tVectorSolutionComboBox)
public:
    tVectorSolutionComboBox();
    ~tVectorSolutionComboBox() override;

    // The vectors of the pair, highest identifier first (text: the vector's summary; data: its
    // identifier); the vector the baseline shows selected (the pair's own, or the one standing
    // in for it), none when it is not among them.
    void LoadVectors(long pairID);
    // The tip of an item: the solution of its vector; empty for -1, a vector or solution that
    // cannot be read and a real-time kinematic vector.
    tString TipText(int index) const;
    // The inset's tool tip control: long tips wrap; the box shows the tip of its selection.
    void SetToolTip(CToolTipCtrl* tips);
    void UpdateTip();

    // The window the list's mouse messages come from (null before the list first paints).
    CWnd* RelayWindow() { return m_relay.GetSafeHwnd() ? &m_relay : nullptr; }

protected:
    // "Lumaric_RelayEvent": the tip of the list item under the mouse. WM_CTLCOLORLISTBOX of a
    // list not yet seen: the relay window subclasses it (while a tool tip control is set).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnRelayEvent(const MSG* relayed);
    tRelayToolTipWnd m_relay;
    CToolTipCtrl* m_pTips = nullptr;
};
