#pragma once
// A control bar whose controls come from a dialog template: check boxes, buttons and fields that
// dock beside a frame's tool bar. Its controls' commands go to the frame it docks in, and the
// frame's command user interface enables and checks them by their ids.
#include "platform/mfc/Frame.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    // The bar of the template (its size is the template's, in pixels); FALSE when the template is
    // missing or a control cannot be made.
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    UINT GetTemplateID() const { return m_nTemplate; }
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    int GetCount() const override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nTemplate = 0;
    CSize m_sizeDefault;
};
