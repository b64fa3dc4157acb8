#pragma once
// The editors a list view opens over a cell: an edit box, and a combo box whose edit field is an
// in-place edit box. Tab, Enter and Escape go to the parent as WM_KEYDOWN with the same key (the
// edit box of a combo box sends them to the combo box, which sends them on to its parent); other
// keys are the controls' own.
#include "platform/mfc/Controls.h"

class CInPlaceEdit : public CEdit {
    DECLARE_DYNAMIC(CInPlaceEdit)
public:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    DECLARE_MESSAGE_MAP()
};

class CInPlaceCombo : public CComboBox {
    DECLARE_DYNAMIC(CInPlaceCombo)
public:
    // The edit field.
    CInPlaceEdit& Edit() { return m_edit; }
    int OnCreate(void* createStruct);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CInPlaceEdit m_edit;
};

// Whether an in-place editor hands the key to its parent.
bool InPlaceKeyGoesToParent(UINT key);
