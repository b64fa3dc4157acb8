#pragma once
// The framework's check combo box: a drop-down list of texts, each with a tick box in front; the
// closed box shows the ticked texts. The derived class decides what the items are (ResetItems and
// its own ways of adding them to the three lists); the box fills its list from the lists when it
// drops down, ticks and unticks an item on a click of its box, and rebuilds the shown text.
//
// A dialog or page makes it with Create (parent, control id) over the combo box of its template.
// The parent hears the combo box's notifications (CBN_DROPDOWN, CBN_CLOSEUP when the list closes)
// and CBN_SELCHANGE when a tick changes.
#include "framework/app/CCheckListComboBox.h"
#include "engine/base/tDynamicArray.h"
#include "engine/base/tString.h"
#include "platform/mfc/Wnd.h"

class tCheckComboBox : public CCheckListComboBox {
public:
    static constexpr UINT kCloseUpCode = 8;  // CBN_CLOSEUP
    // Images: 0 unticked, 1 ticked (the selected image is the same).
    static constexpr int kUnticked = 0;
    static constexpr int kTicked = 1;

    tCheckComboBox();
    ~tCheckComboBox() override;

    // Takes over the parent's control with the id (its place, size and state); FALSE when the
    // parent has no such control.
    BOOL Create(CWnd* parent, UINT id);
    // DisplayText := the ticked items' texts in list order, separated by ", "; it becomes the
    // window text.
    void UpdateString();
    const tString& GetDisplayText() const { return DisplayText; }
    // Empties the lists; the derived class says how (its own lists may sit beside these).
    virtual void ResetItems() = 0;

    void FillList() override;
    int NextImage(int image, int item, int column) override;
    void OnCloseUp() override;

    // The user's calls from the front end: open the list, click the box of an item of the open
    // list, close the list. Nothing happens while the window is disabled.
    void UserDropDown();
    void UserToggle(int index);
    void UserCloseUp();

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "checkcombo"; }
    // The window text is the closed box's text, not an item's.
    int GetWindowText(CString& text) const override { return CWnd::GetWindowText(text); }
    void SetWindowText(LPCTSTR text) override { CWnd::SetWindowText(text); }

protected:

    tDynamicArray<int> ItemStates;     // 1 ticked, else 0
    tDynamicArray<tString> ItemTexts;  // the items' texts
    tDynamicArray<long> ItemData;      // the items' data
    tString DisplayText;               // the text of the closed box
};
