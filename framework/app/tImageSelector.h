#pragma once
// The framework's image selector: a push button showing one image of a set of choices. A click
// (DoButtonClick) pops up the choices under the button; the one picked becomes the selection and
// the parent gets BN_CLICKED, so the parent reads the new choice in its click handler. Picking
// nothing changes nothing and sends nothing. A disabled selector does nothing.
//
// tQualitySelector offers the coordinate qualities: none, normal, control, backup and check
// (0 to 4, the engine's tQuality).
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <vector>

class CImageList;
class CToolTipCtrl;

class tImageSelector : public CButton {
public:
    struct Choice {
        int value = 0;
        int image = -1;
        tString text;
    };

    explicit tImageSelector(CToolTipCtrl* toolTips = nullptr) : m_pToolTips(toolTips) {}

    void AddChoice(int value, int image, const tString& text);
    const std::vector<Choice>& Choices() const { return m_choices; }
    void SetImageList(CImageList* images) { m_pImages = images; }
    CImageList* GetImageList() const { return m_pImages; }
    CToolTipCtrl* ToolTips() const { return m_pToolTips; }
    // The tool tip control that shows the selection's text over the button; the button is added
    // to it as a tool now when it has its window, else when it is given the control again.
    void SetToolTips(CToolTipCtrl* toolTips);

    // The chosen value; the first choice's value when the selection was never set.
    int GetSelection() const;
    // FALSE (and no change) for a value that is not a choice.
    BOOL SetSelection(int value);
    // The text of the shown choice (the button's tool tip).
    tString SelectionText() const;

    // The user clicks the button.
    virtual void DoButtonClick();

    const char* ControlKind() const override { return "imageselector"; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int Find(int value) const;

    std::vector<Choice> m_choices;
    int m_nSelected = -1;
    CImageList* m_pImages = nullptr;
    CToolTipCtrl* m_pToolTips;
};

class tQualitySelector : public tImageSelector {
public:
    explicit tQualitySelector(CToolTipCtrl* toolTips = nullptr);
    int GetQuality() const { return GetSelection(); }
    BOOL SetQuality(int quality) { return SetSelection(quality); }
};
