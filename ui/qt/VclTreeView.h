#pragma once
// The Qt side of the forms platform's tree views (platform/vcl/ComCtrls.h): a widget that shows
// the nodes, hands the user's selection and expansion back to the tree, edits a node's text in
// place when the tree allows it, and drops one node onto another through the tree's handlers.
// No Qt type appears here.
class QWidget;
class TTreeView;

namespace uiqt {

// A widget for the tree, filled from it.
QWidget* makeVclTreeView(TTreeView& tree, QWidget* host);
// Shows the tree's changes (nodes, selection, an edit asked for).
void refreshVclTreeView(TTreeView& tree, QWidget& widget, unsigned changes);
// Lets go of the tree (it is being destroyed or unbound).
void forgetVclTreeView(QWidget& widget);

} // namespace uiqt
