#pragma once
// The framework's image list box: a list box whose entries show an image before their text. In
// check lists the entry's item data is its state and picks the image (0 unchecked, 1 checked; other
// states draw the image of that number when the list has one).
//
// A click on an entry makes it the current entry and sends the parent WM_COMMAND code
// IMLN_ITEMCLICK (101); so does the space bar on the current entry. The box never changes an
// entry's state itself: the parent toggles the item data and redraws the entry with InvalidateItem.
#include "platform/mfc/Controls.h"

class CImageList;

inline constexpr UINT IMLN_ITEMCLICK = 101;

class tImageListBox : public CListBox {
public:
    // The images to draw from; type 0 takes the image from the item data. The list stays the
    // caller's. Answers the previous list.
    CImageList* SetImageList(CImageList* images, int type);
    CImageList* GetImageList() const { return m_pImages; }
    // The image an entry shows; -1 for none (no list, an entry outside, or no such image).
    int ImageOf(int index) const;
    // Asks for the entry to be drawn again; FALSE for an entry outside the list.
    BOOL InvalidateItem(int index);
    // Draws one entry: the image at the left, the text after it.
    void DrawItem(CDC* dc, int index, const RECT& rect) const;

    // The user's calls: a click on an entry (its image or text) and the space bar.
    void UserClickItem(int index);
    void UserPressSpace();

    const char* ControlKind() const override { return "imagelist"; }

private:
    CImageList* m_pImages = nullptr;
    int m_nType = 0;
};
