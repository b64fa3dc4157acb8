#pragma once
// The extended combo box and the check-list combo box, as models. CComboBoxEx2 answers the classic
// string searches for the extended control's items; CCheckListComboBox shows a strip of state
// images in front of each item: a click on an image (in the open list or on the selection field)
// asks the derived class for the item's next image, without selecting the item. Each image column
// and the rest of the selection field carry a tooltip text by resource number.
#include "engine/base/tString.h"
#include "platform/win/wintypes.h"

#include <string>
#include <vector>

class CDC;
class CImageList;

class CComboBoxEx2 {
public:
    static constexpr int kError = -1;  // CB_ERR

    struct Item {
        tString text;
        int image = 0;
        int selectedImage = 0;
        int indent = 0;
        long param = 0;
    };

    virtual ~CComboBoxEx2() = default;

    int InsertItem(int index, const tString& text, int image, int selectedImage, int indent = 0, long param = 0);
    int GetCount() const { return static_cast<int>(items_.size()); }
    void ResetContent();
    const Item* GetItem(int index) const;
    bool SetItemImages(int index, int image, int selectedImage);
    // CB_FINDSTRING: the first item after start (wrapping; -1 begins at 0) whose text begins with
    // the text, letters' case ignored. CB_FINDSTRINGEXACT: whole text, case kept.
    int FindString(int start, const tString& text) const;
    int FindStringExact(int start, const tString& text) const;
    // CB_SELECTSTRING: selects the found item; CB_ERR (selection unchanged) when there is none.
    virtual int SelectString(int start, const tString& text);
    virtual int SetCurSel(int index);
    int GetCurSel() const { return cursel_; }

protected:
    std::vector<Item> items_;
    int cursel_ = kError;

private:
    int Find(int start, const tString& text, bool exact) const;
};

class CCheckListComboBox : public CComboBoxEx2 {
public:
    // imageCount images of imageWidth pixels per strip; rectHeight the height the caller gives.
    void Create(int imageCount, int imageWidth, int itemHeight, int selectedOffset, int rectHeight);
    int StripWidth() const { return stripWidth_; }
    int ListHeight() const { return listHeight_; }
    int CurrentSelection() const { return current_; }
    bool Dropped() const { return dropped_; }
    bool Enabled() const { return enabled_; }
    void Enable(bool on) { enabled_ = on; }

    // The state images (the caller's list; each image is one strip wide). Without a list the
    // items are drawn without images.
    void SetImageList(CImageList* images) { images_ = images; }
    CImageList* GetImageList() const { return images_; }
    // Tooltips: image column i shows text firstText + i, the rest of the selection field restText
    // (the control's id). ToolTipAt answers the text number at a point of the selection field, 0
    // outside every tool or before SetToolTips.
    void SetToolTips(UINT firstText, UINT restText);
    UINT ToolTipAt(int x, int y) const;
    // WM_DRAWITEM: an item of the list in its rectangle: nothing while the control is disabled;
    // else its image (the selected image when selected) at (left + 2, top + 2), then its text after
    // the strip. FALSE when nothing was drawn.
    BOOL DrawItem(CDC* dc, int index, const RECT& rect, bool selected) const;
    // The selection field: the current selection's image at (5, 5) and its text after the strip.
    // Answers the text shown ("" without a current selection).
    tString DrawSelectionField(CDC* dc) const;

    // CBN_DROPDOWN: empty, fill, size the list (at most droppedHeight - item height - 4).
    void DropDown(int droppedHeight = 32767);
    void CloseUp();
    // Clicks: in the open list at (x, y) with the caret item; on the selection field at (x, y).
    void ListClick(int x, int y, int caretItem);
    void EditClick(int x, int y);
    // Message 0x5400: changes the state of an item (-1: the current selection). Answers 1.
    int ChangeState(int column, int item);
    int SelectString(int start, const tString& text) override;
    int SetCurSel(int index) override;

    virtual void FillList() = 0;
    // The item's new image for a click on a column, or -1 to leave it.
    virtual int NextImage(int image, int item, int column) = 0;
    virtual void OnCloseUp() {}

private:
    CImageList* images_ = nullptr;
    UINT firstTip_ = 0;
    UINT restTip_ = 0;
    int stripWidth_ = 0;
    int imageWidth_ = 16;
    int itemHeight_ = 21;
    int selectedOffset_ = 0;
    int listHeight_ = 0;
    int current_ = 0;
    bool dropped_ = false;
    bool enabled_ = true;
};
