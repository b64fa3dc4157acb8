#include "ui/qt/FrameDrops.h"

#include "platform/win/DropFiles.h"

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
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

class DropFilter : public QObject {
public:
    DropFilter(QWidget* widget, std::function<WindowObject*()> target) : QObject(widget), target_(std::move(target)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (Takes(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> files = LocalFiles(drop->mimeData());
            HWND hwnd = target_ ? target_() : nullptr;
            const QPoint at = drop->position().toPoint();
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
    bool Takes(const QMimeData* data) const
    {
        HWND hwnd = target_ ? target_() : nullptr;
        return win::acceptsDroppedFiles(hwnd) && !LocalFiles(data).empty();
    }

    std::function<WindowObject*()> target_;
};

} // namespace

void acceptDroppedFiles(QWidget* widget, std::function<WindowObject*()> target)
{
    if (!widget)
        return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(new DropFilter(widget, std::move(target)));
}

} // namespace uiqt
