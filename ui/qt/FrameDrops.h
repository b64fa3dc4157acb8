#pragma once
// Files dragged from the desktop onto a window: when the window's model asked for dropped files
// (DragAcceptFiles), the local files of the drop reach it as WM_DROPFILES.
#include <functional>

class QWidget;
struct WindowObject;

namespace uiqt {

// Lets the widget take drops for the window that target names at the time of each drag (null:
// none). The widget owns what this installs.
void acceptDroppedFiles(QWidget* widget, std::function<WindowObject*()> target);

} // namespace uiqt
