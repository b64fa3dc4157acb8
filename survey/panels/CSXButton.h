#pragma once
// An owner-drawn push button that shows a bitmap beside or instead of its text, a pressed look on
// demand, a default-button frame and a small triangle marker in its top-left corner.
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"

#include <memory>

struct Icon;

class CSXButton : public CButton {
    DECLARE_DYNAMIC(CSXButton)
public:
    CSXButton();
    ~CSXButton() override;

    // The bitmap resource with the mask colour turned into the button face (normal look) and into
    // white (disabled look), sized to width by height; 1 on success, 0 when either form could not
    // be made (the earlier bitmaps are gone then; an earlier icon stays). A bitmap loaded
    // replaces an earlier icon.
    int SetMaskedBitmap(UINT bitmapId, int width, int height, COLORREF mask);
    // The same without colour replacement.
    int SetBitmap(UINT bitmapId, int width, int height);
    // The icon resource in the size nearest to width by height, scaled to it; it is drawn instead
    // of any bitmap. 1 on success; 0 when the icon cannot be loaded (the button keeps its images).
    int SetIcon(UINT iconId, int width, int height);
    // Each answers the previous value and redraws.
    int SetPressedLook(int pressed);
    int SetDefault(int isDefault);
    void SetMarker(COLORREF colour);
    int SetImageMargin(int margin);
    int SetImageTextGap(int gap);
    // Explicit positions (-1 in a coordinate centres it) turn the automatic placement off.
    CPoint SetImagePosition(int x, int y);
    CPoint SetTextPosition(int x, int y);

    int PressedLook() const { return m_bPressedLook; }
    bool HasImage() const { return m_pIcon != nullptr || m_pNormal != nullptr; }
    CSize ImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    // The images of the normal and of the disabled look (null before one was loaded).
    const CBitmap* NormalBitmap() const { return m_pNormal.get(); }
    const CBitmap* DisabledBitmap() const { return m_pDisabled.get(); }
    // The icon (null when none is loaded or a bitmap was loaded after it).
    const Icon* GetIcon() const { return m_pIcon.get(); }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int LoadBitmapPair(UINT bitmapId, int width, int height, const COLORREF* mask);
    void Redraw();

    int m_bAutoPosition = 1;
    int m_nImageX = -1;
    int m_nImageY = -1;
    int m_nTextX = -1;
    int m_nTextY = -1;
    int m_nImageMargin = 4;
    int m_nImageTextGap = 8;
    std::unique_ptr<Icon> m_pIcon;
    std::unique_ptr<CBitmap> m_pNormal;
    std::unique_ptr<CBitmap> m_pDisabled;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_bMarker = 0;
    COLORREF m_markerColour = 0;
    int m_bDefault = 0;
    int m_bPressedLook = 0;
    UINT m_nLastAction = 0;
    UINT m_nLastState = 0;
};
