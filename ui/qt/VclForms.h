#pragma once
// The forms of the visual classes (platform/vcl) shown with Qt: one generic renderer makes a widget
// for each control of a form at its bounds and binds it both ways (the control's changes come to
// the widget through its observer, the user's typing, clicks and choices go to the control's user
// calls), a menu bar for the form's main menu, docks with their tool bars and a window of its own
// for a floating tool bar, an MDI area for an MDI parent's children, and painted controls (paint
// boxes, owner-drawn lists) through platform/gdi's raster backend. No Qt type appears here.
class QWidget;
class TControl;
class TCustomForm;
class TMenuItem;
class TCustomToolWindow97;

namespace uiqt {

// Puts the forms' front end in place (with the suite's front end, installFrontEnd): shown forms
// become windows, modal forms run in Qt's loop, text widths are measured with Qt's fonts.
void installVclFrontEnd();
void uninstallVclFrontEnd();

// The window of a shown form (its MDI sub-window's widget for an MDI child); null when the form
// is not shown.
QWidget* vclFormWidget(const TCustomForm& form);
// The widget of a control of a shown form (null when it has none).
QWidget* vclWidgetFor(const TControl& control);
// The window of a floating tool bar; null when it is docked or hidden.
QWidget* vclFloatingWindow(const TCustomToolWindow97& toolbar);
// Appends a menu's items to a Qt menu or menu bar: sub-menus filled again each time they open
// (after their own opening handler), short cuts, hints on the status line, commands run once the
// menu has closed.
void addVclMenuItems(QWidget* menu, TMenuItem& items);
// Builds a shown form's menu bar again from its menu (after items were added or removed).
void refreshVclMenuBar(TCustomForm& form);

} // namespace uiqt
