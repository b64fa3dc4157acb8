#pragma once
// The extended combo box control ("ComboBoxEx32") as a window of this platform: a drop-down list
// whose items carry an image, a selected image, an indent and a parameter beside their text. It
// answers its CBEM_ messages and the classic CB_ messages by message (SendMessage), and is made of
// two parts that are windows of their own, as on the original platform:
//   - the selection field, an inner combo box control (CBEM_GETCOMBOCONTROL), child of the control:
//     a left click opens or closes the list;
//   - the drop-down list, made on the first drop-down as a child of the control: it asks the control
//     for its colours (WM_CTLCOLORLISTBOX, lParam its handle) each time it opens, its caret follows
//     the mouse and the arrow keys (LB_GETCARETINDEX), and a click on an item chooses it.
// Both parts send their clicks and keys through their handles, so a window that subclasses a part
// (CWnd::SubclassWindow) sees them first.
//
// The parent hears WM_COMMAND notifications with the control's id and handle: CBN_DROPDOWN before
// the list opens, CBN_CLOSEUP after it closes, CBN_SELCHANGE when the selection moves (a choice or
// the arrow keys), CBN_SELENDOK when an item is chosen, CBN_SELENDCANCEL when the list is left
// without a choice, CBN_SETFOCUS when the control takes the focus. Before the parent, the control
// itself hears each one (OnReflectedCommand), as MFC's reflected notifications.
//
// Items are drawn by the control on WM_DRAWITEM (the front end sends it for each item of the list,
// and for the selection field with ODS_COMBOBOXEDIT): the image (the selected image when selected)
// then the text; a class that draws its own images sends the message on to this default handling.
#include "platform/mfc/Controls.h"

#include <vector>

// The least width of the drop-down list (never narrower than the control).
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

class CImageList;

class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    static constexpr UINT kFieldId = 1001;  // the selection field's control id

    struct ExItem {
        int image = 0;
        int selectedImage = 0;
        int overlay = 0;
        int indent = 0;
    };

    CComboBoxEx();
    ~CComboBoxEx() override;

    // The parts (null before creation; the list until the first drop-down).
    CWnd* GetFieldWindow() const { return m_field.get(); }
    CWnd* GetListWindow() const { return m_listWnd.get(); }
    CImageList* GetImageList() const { return m_images; }
    const std::vector<ExItem>& ExItems() const { return m_exItems; }
    bool IsDropped() const { return m_dropped; }
    // The heights set by CB_SETITEMHEIGHT: -1 the selection field, 0 the list items.
    int FieldHeight() const { return m_fieldHeight; }
    int ListItemHeight() const { return m_itemHeight; }

    const char* ControlKind() const override { return "comboex"; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A notification the control sends its parent, heard first by the control itself.
    virtual void OnReflectedCommand(UINT /*code*/) {}
    void Notify(UINT code);
    // Opens or closes the list (CB_SHOWDROPDOWN's default handling).
    void ShowDropDown(bool show);
    // The list's choice of an item (a click, the return key): selects it, closes the list.
    void Choose(int index);
    // The selection field's text follows the selection.
    void SyncField();
    // The default item drawing: the item's image and text, selected ones on the highlight colour.
    void DrawExItem(const DRAWITEMSTRUCT& item);

private:
    friend class CComboBoxExField;
    friend class CComboBoxExList;
    LRESULT ItemMessage(UINT message, COMBOBOXEXITEMA* item);

    std::unique_ptr<CWnd> m_field;
    std::unique_ptr<CWnd> m_listWnd;
    std::vector<ExItem> m_exItems;
    CImageList* m_images = nullptr;
    int m_fieldHeight = 18;
    int m_itemHeight = 16;
    int m_droppedWidth = 0;
    bool m_dropped = false;
};
