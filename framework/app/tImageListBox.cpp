// The framework's image list box.
#include "framework/app/tImageListBox.h"

#include "platform/mfc/ImageList.h"

// Draws list entries with an image picked by their item data and turns clicks and the space bar
// into a parent notification. ImageOf decides which image applies, and DrawItem leaves out the
// image when it answers -1.
CImageList* tImageListBox::SetImageList(CImageList* images, int type)
{
    CImageList* previous = m_pImages;
    m_pImages = images;
    m_nType = type;
    NotifyObserver(WNDCHANGE_ITEMS);
    return previous;
}

int tImageListBox::ImageOf(int index) const
{
    if (!m_pImages || index < 0 || index >= GetCount()) return -1;
    const auto image = static_cast<long long>(GetItemData(index));
    // With two images, item data 0 and 1 pick an image, while 2 or a negative value gives -1.
    return image >= 0 && image < m_pImages->GetImageCount() ? static_cast<int>(image) : -1;
}

BOOL tImageListBox::InvalidateItem(int index)
{
    if (index < 0 || index >= GetCount()) return FALSE;
    Invalidate();
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

void tImageListBox::DrawItem(CDC* dc, int index, const RECT& rect) const
{
    if (!dc || index < 0 || index >= GetCount()) return;
    int x = rect.left + 1;
    if (const int image = ImageOf(index); image >= 0) {
        m_pImages->Draw(dc, image, POINT{x, rect.top}, ILD_TRANSPARENT);
        int cx = 0, cy = 0;
        m_pImages->GetIconSize(cx, cy);
        // With rect.left 10 and icons 16 wide, the image starts at 11 and the text at 29.
        x += cx + 2;
    }
    dc->TextOut(x, rect.top + 1, GetText(index).GetString());
}

void tImageListBox::UserClickItem(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetCount()) return;
    // The entry is selected before the notification, so the parent can read it with GetCurSel.
    if (GetCurSel() != index) UserSelect(index);
    NotifyParent(IMLN_ITEMCLICK);
}

void tImageListBox::UserPressSpace()
{
    if (!m_hWnd || !IsWindowEnabled() || GetCurSel() < 0) return;
    NotifyParent(IMLN_ITEMCLICK);
}
