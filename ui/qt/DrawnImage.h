#pragma once
// Pictures the program's own drawing code makes through a device context, for Qt to show.
#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <functional>

class CWnd;

namespace uiqt {

// A white picture of the size, drawn by the callback on a raster device context that has the
// control font selected (as the system hands it to owner-drawn controls). Null for an empty size.
QImage DrawnImage(QSize size, const std::function<void(CDC& dc, const RECT& rect)>& draw);

// An owner-drawn combo box's item (index, -1 for the selection field without an item) as the box
// draws it on WM_DRAWITEM, with the item's data when the index is one of its count items.
QImage OwnerDrawnComboItem(CWnd& box, HWND hwnd, int index, int count, DWORD_PTR itemData, QSize size, UINT state);

}  // namespace uiqt
