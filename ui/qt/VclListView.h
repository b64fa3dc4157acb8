#pragma once
// The Qt side of the forms platform's list views (platform/vcl/ListViews.h): a widget that shows
// the items in the list's view style (icons, small icons, list, or report with its columns and
// pictures) and hands the user's selection back to the list. No Qt type appears here.
class QWidget;
class TListView;

namespace uiqt {

// A widget for the list view, filled from it.
QWidget* makeVclListView(TListView& list, QWidget* host);
// Shows the list's changes (items, view style, selection, pictures).
void refreshVclListView(TListView& list, QWidget& widget, unsigned changes);
// Lets go of the list (it is being destroyed or unbound).
void forgetVclListView(QWidget& widget);

} // namespace uiqt
