/*
 * Turns the drag events of a widget into calls on the window's drop target or, without one, into a
 * file drop. An event filter does the work: it looks up the window and its target afresh at each
 * drag event, so either may come or go while a drag is under way. The data object made on entry is
 * kept for the drop, and entered_ tells whether a target has had its DragEnter. The filter
 * consumes the four drag events, so the widget's own handlers do not see them.
 */
#include "ui/qt/FrameDrops.h"

#include "platform/win/DataObject.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WinUser.h"
#include "ui/qt/DataTransfer.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

#include <string>
#include <utility>
#include <vector>

namespace uiqt {
namespace {

std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    // Web links are skipped: a drag of one link and two files yields two paths. The result is
    // empty when nothing in the drag is a local file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// A window with a registered drop target takes the drag as the target decides (enter, over, leave,
// drop, with the drag's data as a data object); otherwise a window that asked for dropped files
// takes the local files of the drag as WM_DROPFILES.
class DropFilter : public QObject {
public:
    // The widget is the parent and deletes the filter, so whatever the target callback captures
    // must stay valid as long as the widget does.
    DropFilter(QWidget* widget, std::function<WindowObject*()> target) : QObject(widget), target_(std::move(target)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        HWND hwnd = target_ ? target_() : nullptr;
        win::DropTarget* target = hwnd ? win::findDropTarget(hwnd) : nullptr;
        switch (type) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (target) {
                data_ = dataObjectFromMime(drag->mimeData());
                keys_ = KeyState(drag->buttons(), drag->modifiers());
                entered_ = true;
                Answer(*drag, target->DragEnter(hwnd, data_, keys_, Point(drag->position())));
            } else if (TakesFiles(hwnd, drag->mimeData())) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // A target registered after the drag came in has had no DragEnter, so its moves are
            // refused rather than sent out of order.
            if (target && entered_)
                Answer(*drag, target->DragOver(hwnd, keys_, Point(drag->position())));
            else if (!target && TakesFiles(hwnd, drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            if (target && entered_)
                target->DragLeave(hwnd);
            // Cleared even when the target has gone meanwhile, so that the next drag starts
            // without a leftover entry.
            entered_ = false;
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint at = drop->position().toPoint();
            if (target) {
                // A target that missed the entry gets its DragEnter now, which also fills data_
                // for the Drop below.
                if (!entered_) {
                    data_ = dataObjectFromMime(drop->mimeData());
                    keys_ = KeyState(drop->buttons(), drop->modifiers());
                    target->DragEnter(hwnd, data_, keys_, POINT{at.x(), at.y()});
                }
                entered_ = false;
                if (target->Drop(hwnd, data_, DROPEFFECT_COPY, POINT{at.x(), at.y()})) {
                    drop->setDropAction(Qt::CopyAction);
                    drop->accept();
                } else {
                    drop->ignore();
                }
                return true;
            }
            const std::vector<std::string> files = LocalFiles(drop->mimeData());
            if (!files.empty() && win::dropFiles(hwnd, files, POINT{at.x(), at.y()}))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    static DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        // The flags add up: the left button with Ctrl gives MK_LBUTTON | MK_CONTROL, 0x0001 |
        // 0x0008 = 0x0009.
        DWORD keys = 0;
        if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
        if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
        if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
        if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
        if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
        return keys;
    }
    // The cast cuts the fraction off, so 10.6 becomes 10.
    static POINT Point(const QPointF& at) { return POINT{static_cast<LONG>(at.x()), static_cast<LONG>(at.y())}; }
    static void Answer(QDragMoveEvent& drag, DWORD effect)
    {
        // Only the copy bit counts: an effect of DROPEFFECT_MOVE alone is refused, while copy and
        // move together are accepted as a copy. The action is set before accept because Qt may
        // have proposed another one.
        if (effect & DROPEFFECT_COPY) {
            drag.setDropAction(Qt::CopyAction);
            drag.accept();
        } else {
            drag.ignore();
        }
    }
    static bool TakesFiles(HWND hwnd, const QMimeData* data) { return win::acceptsDroppedFiles(hwnd) && !LocalFiles(data).empty(); }

    std::function<WindowObject*()> target_;
    win::DataObject data_;
    DWORD keys_ = 0;
    bool entered_ = false;
};

} // namespace

void acceptDroppedFiles(QWidget* widget, std::function<WindowObject*()> target)
{
    if (!widget)
        return;
    // Without this Qt delivers no drag events to the widget, and the filter would have nothing to
    // handle.
    widget->setAcceptDrops(true);
    // Qt runs the filter installed last first, and this one consumes drag events, so a second call
    // for the same widget takes over from the first.
    widget->installEventFilter(new DropFilter(widget, std::move(target)));
}

} // namespace uiqt
