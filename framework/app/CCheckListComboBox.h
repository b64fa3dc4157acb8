#pragma once
// The extended combo box and the check-list combo box, windows over the platform's extended combo
// box control (platform/mfc/ComboBoxEx.h).
//
// CComboBoxEx2 answers the classic string messages (CB_GETLBTEXT, CB_FINDSTRING,
// CB_FINDSTRINGEXACT, CB_SELECTSTRING) for the extended control's items.
//
// CCheckListComboBox shows a strip of state images in front of each item's text. It subclasses the
// control's two parts: the selection field (the edit part, which also carries a tooltip window
// naming each image column) and the drop-down list (the list part, taken over the first time the
// list asks for its colours). A click on an image, in the open list or on the selection field,
// sends message 0x5400 (column, item or -1 for the selection) to the box, which asks the derived
// class for the item's next image (NextImage) without selecting the item; a click beside the images
// opens or closes the list, or chooses an item of the list, as in any combo box. The derived class
// fills the list each time it drops down (FillList).
#include "engine/base/tString.h"
#include "platform/mfc/ComboBoxEx.h"
#include "platform/mfc/ImageList.h"

#include <memory>
#include <optional>

class CToolTipCtrl;

class CComboBoxEx2 : public CComboBoxEx {
    DECLARE_DYNAMIC(CComboBoxEx2)
public:
    static constexpr int kError = -1;  // CB_ERR

    struct Item {
        tString text;
        int image = 0;
        int selectedImage = 0;
        int indent = 0;
        long param = 0;
    };

    // Creates the control ("ComboBoxEx32").
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // CBEM_INSERTITEMA; answers the new index (-1 on failure).
    int InsertItem(int index, const tString& text, int image, int selectedImage, int indent = 0, long param = 0);
    // CBEM_GETITEMA with every field; nothing for an item that cannot be fetched.
    std::optional<Item> GetItem(int index);
    // CBEM_SETITEMA of the two images.
    bool SetItemImages(int index, int image, int selectedImage);
    // The classic messages, sent to the window (so a derived box sees them).
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int FindString(int start, const tString& text) { return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.GetString()))); }
    int FindStringExact(int start, const tString& text) { return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.GetString()))); }
    int SelectString(int start, const tString& text) { return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.GetString()))); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // CB_FINDSTRING (prefix, case ignored) and CB_FINDSTRINGEXACT (whole text, case kept), from
    // behind start and around; CB_ERR without a match.
    int Search(int start, const char* text, bool exact);
};

class CCheckListComboBox;

// The list part: a click on the image strip changes the state of the item under the caret (or of
// the selection, above the list) and keeps the list open.
class CCheckListComboBoxListBox : public CWnd {
    DECLARE_DYNAMIC(CCheckListComboBoxListBox)
public:
    explicit CCheckListComboBoxListBox(CCheckListComboBox& box) : box_(box) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CCheckListComboBox& box_;
};

// The edit part: the selection field. A click on the image strip changes the state of the
// selection; it carries the tooltip window of the image columns.
class CCheckListComboBoxComboBox : public CWnd {
    DECLARE_DYNAMIC(CCheckListComboBoxComboBox)
public:
    explicit CCheckListComboBoxComboBox(CCheckListComboBox& box);
    ~CCheckListComboBoxComboBox() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Adds a tool to the tooltip window, made on first use; answers whether the window exists.
    BOOL AddTool(TOOLINFOA& info);
    void DestroyToolTip();
    CToolTipCtrl* ToolTip() const { return tooltip_.get(); }

private:
    CCheckListComboBox& box_;
    std::unique_ptr<CToolTipCtrl> tooltip_;
};

class CCheckListComboBox : public CComboBoxEx2 {
    DECLARE_DYNAMIC(CCheckListComboBox)
public:
    static constexpr UINT kChangeState = 0x5400;

    CCheckListComboBox();
    ~CCheckListComboBox() override;

    // Creates the box: imageCount images of imageWidth pixels a strip, state images from the
    // bitmap resource (its pixels of the mask colour are transparent), tooltip texts from
    // firstText (one per image column) and the control id (the rest of the field). The window is
    // as high as the field, the list and their borders. FALSE when the window or the images
    // cannot be made.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int imageCount, UINT bitmap, UINT firstText,
                COLORREF mask, UINT loadFlags, int imageWidth, int itemHeight, int selectedOffset);
    // The same geometry, for a box made otherwise (over a dialog's control): strip width and list
    // height from the image count and width, item height and the height given.
    void Layout(int imageCount, int imageWidth, int itemHeight, int selectedOffset, int rectHeight);
    // Hands the images (the caller's, or null) to the control, sets the item heights and adds the
    // tools (none when firstText is 0). Answers the result of the last tool added (TRUE for none).
    BOOL Attach(CImageList* images, UINT firstText);

    int StripWidth() const { return stripWidth_; }
    int ListHeight() const { return listHeight_; }
    int ItemHeight() const { return itemHeight_; }
    int CurrentSelection() const { return current_; }
    CCheckListComboBoxListBox& ListPart() { return list_; }
    CCheckListComboBoxComboBox& EditPart() { return edit_; }

    // Opens and closes the list, as a click beside the images does; whether it is open.
    void DropDown() { SendMessage(CB_SHOWDROPDOWN, TRUE); }
    void CloseUp() { SendMessage(CB_SHOWDROPDOWN, FALSE); }
    bool Dropped() { return m_hWnd && SendMessage(CB_GETDROPPEDSTATE) != 0; }
    bool Enabled() const { return m_hWnd && IsWindowEnabled(); }
    // Message 0x5400: changes the state of an item (-1: the current selection). Answers 1.
    int ChangeState(int column, int item) { return static_cast<int>(SendMessage(kChangeState, static_cast<WPARAM>(column), static_cast<LPARAM>(item))); }
    // Shows the current selection in the selection field (its text; its image on the next paint).
    void DrawSelectionField(bool invalidate);

    virtual void FillList() = 0;
    // The item's new image for a click on a column, or -1 to leave it. item is as the request
    // named it (-1 for the selection).
    virtual int NextImage(int image, int item, int column) = 0;
    // The list closed (CBN_CLOSEUP).
    virtual void OnCloseUp() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnReflectedCommand(UINT code) override;

private:
    int DoChangeState(int column, int item);
    void DrawItem(const DRAWITEMSTRUCT& item);

    CCheckListComboBoxListBox list_;
    CCheckListComboBoxComboBox edit_;
    CImageList ownImages_;
    int stripWidth_ = 0;
    int imageWidth_ = 16;
    int selectedOffset_ = 0;
    int current_ = 0;
    int listHeight_ = 0;
    int itemHeight_ = 21;
};
