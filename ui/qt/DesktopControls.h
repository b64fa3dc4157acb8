#pragma once
// The desktop framework's controls as Qt widgets inside a DialogWidget: the tree list box (a
// two-column tree whose value column the user edits), the image list box (check lists: checkable
// items), the image selector (a push button that pops up its choices) and the check combo box (a
// button showing the ticked texts whose list drops down as a menu of checkable items), and any
// owner-drawn combo box (CBS_OWNERDRAWFIXED: its items, in the list and the closed field, are the
// pictures the box draws on WM_DRAWITEM). No Qt type appears in the callers' headers beyond QWidget.
#include "platform/win/wintypes.h"

class CWnd;
class QWidget;

namespace uiqt {
// The widget of a framework control, or null for a control of another class.
QWidget* makeDesktopControl(CWnd& control, QWidget* parent);
// Brings the control's values into a widget made by makeDesktopControl; nothing for other widgets.
void refreshDesktopControl(CWnd& control, QWidget& widget, UINT changes);
} // namespace uiqt
