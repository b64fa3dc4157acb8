#pragma once
// The small list of baselines a station-baselines marker opens in the main view when it has two
// or more: one item per baseline not removed, named by the station at its far end, with the
// image of a deleted (or excluded) baseline or of a normal one.
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

class Cvblobj;
class Cvstatblobj;

class CBaselineList : public CListCtrl {
    DECLARE_DYNAMIC(CBaselineList)
public:
    enum : UINT { kControlId = 32148, kNormalBitmap = 31200, kDeletedBitmap = 31201 };
    static constexpr int kWidth = 65;
    static constexpr int kItemHeight = 21;

    // Makes the image list and loads the two bitmaps of the resource library.
    CBaselineList(CWnd* parent, Cvstatblobj* owner);
    // White background and text background, the images, one item per baseline not removed.
    void Fill();
    // Removes the baselines of the selected items; whether any was removed.
    BOOL RemoveSelected();
    // Toggles the deleted state of the selected items' baselines.
    void ToggleSelected();
    // The double click (NM_DBLCLK, reflected by the parent): the selected items' baselines open
    // their dialogs beside their items.
    LRESULT OnDblClk();
    // The item's rectangle in the list's client area (a list of one column).
    BOOL GetItemRect(int index, LPRECT rect) const;
    // The baseline an item shows, or null.
    Cvblobj* BaselineAt(int index) const;

    void SetBkColor(COLORREF colour) { m_crBk = colour; }
    void SetTextBkColor(COLORREF colour) { m_crTextBk = colour; }
    COLORREF GetBkColor() const { return m_crBk; }
    COLORREF GetTextBkColor() const { return m_crTextBk; }
    CImageList* GetSmallImages() const { return m_pSmallImages; }
    int NormalImage() const { return m_nNormalImage; }
    int DeletedImage() const { return m_nDeletedImage; }

    CWnd* m_pParent = nullptr;
    Cvstatblobj* m_pOwner = nullptr;
    CImageList m_images;
    int m_nNormalImage = -1;
    int m_nDeletedImage = -1;

private:
    int ImageOf(const Cvblobj& baseline) const;

    COLORREF m_crBk = 0xFFFFFF;
    COLORREF m_crTextBk = 0xFFFFFF;
    CImageList* m_pSmallImages = nullptr;
};
