#pragma once
// The owner-drawn combo box of the style dialogs' colour, line type and symbol lists. Each item is
// drawn with its picture before its name: a filled swatch of the colour (the item data), a line in
// the line type's dashes, or the symbol (line types and symbols found by the item's name). The
// front end asks for an item with WM_MEASUREITEM and WM_DRAWITEM sent to the box itself.
//
// Attach takes over the dialog's combo box of the id (place, style, items and selection) and makes
// it owner-drawn; the box then belongs to its window and goes with it.
#include "platform/mfc/Controls.h"
#include "platform/win/WinUser.h"

class tStyleComboBox : public CComboBox {
public:
    enum Kind : int { kColours = 0, kLinetypes = 1, kSymbols = 2 };
    // The item's height, and the width of the picture strip at the item's left.
    static constexpr int kItemHeight = 18;
    static constexpr int kPictureWidth = 44;

    explicit tStyleComboBox(Kind kind) : m_kind(kind) {}
    Kind ListKind() const { return m_kind; }

    // The box of the id in the parent, made a style list of the kind (a box that already is one is
    // answered as it is); null when the parent has no combo box of the id.
    static tStyleComboBox* Attach(CWnd* parent, UINT id, Kind kind);

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    Kind m_kind;
};
