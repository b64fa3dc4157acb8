// File icons from the icon theme and the drag image.
#include "ui/qt/ShellImages.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <map>
#include <vector>

namespace uiqt {

namespace {

constexpr int kShellSmall = 16, kShellLarge = 32;

HIMAGELIST shellListHandle(bool small) { return reinterpret_cast<HIMAGELIST>(static_cast<std::uintptr_t>(small ? 1 : 2)); }

} // namespace

struct QtShellImages::State {
    std::vector<QIcon> icons;           // the system image list: one icon, both sizes
    std::vector<std::string> names;     // the theme name each came from
    std::map<std::string, int> byName;  // icon key to index
    QLabel* drag = nullptr;
    int dragImage = -1;
    int dragSize = kShellSmall;
    QPoint hot;
    QPointer<QWidget> over;
    bool entered = false;
};

QtShellImages::QtShellImages() : s_(std::make_unique<State>()) {}

QtShellImages::~QtShellImages() { delete s_->drag; }

int QtShellImages::FileIcon(const std::string& path, bool, std::string& displayName)
{
    const QString file = QString::fromUtf8(path.c_str());
    const QFileInfo info(file);
    displayName = info.fileName().toStdString();
    static const QMimeDatabase mimes;
    // By name alone: reading the file would open and close it, which drops the locks the process
    // holds on it (a project database open in this program).
    const QMimeType type = info.isDir() ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                        : mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // The type's own icon, its generic icon, then the style's file or folder icon.
    const QString name = type.isValid() ? type.iconName() : QString();
    const std::string key = name.isEmpty() ? (info.isDir() ? "<folder>" : "<file>") : name.toStdString();
    if (auto it = s_->byName.find(key); it != s_->byName.end()) return it->second;
    QIcon icon = QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    std::string from = info.isDir() ? "<folder>" : "<file>";
    if (type.isValid()) {
        if (QIcon::hasThemeIcon(type.genericIconName())) {
            icon = QIcon::fromTheme(type.genericIconName());
            from = type.genericIconName().toStdString();
        }
        if (QIcon::hasThemeIcon(type.iconName())) {
            icon = QIcon::fromTheme(type.iconName());
            from = type.iconName().toStdString();
        }
    }
    s_->icons.push_back(icon);
    s_->names.push_back(from);
    const int index = static_cast<int>(s_->icons.size()) - 1;
    s_->byName[key] = index;
    return index;
}

HIMAGELIST QtShellImages::ImageList(bool small) { return shellListHandle(small); }

bool QtShellImages::FileIconPixels(const std::string& path, bool small, bool linkOverlay, IconObject& icon)
{
    if (path.empty()) return false;
    std::string name;
    const int index = FileIcon(path, small, name);
    if (index < 0 || index >= static_cast<int>(s_->icons.size())) return false;
    const int side = small ? kShellSmall : kShellLarge;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        s_->icons[static_cast<size_t>(index)].paint(&p, QRect(0, 0, side, side));
        const QFileInfo info(QString::fromUtf8(path.c_str()));
        const bool link = info.isSymLink() || info.suffix().compare(QStringLiteral("lnk"), Qt::CaseInsensitive) == 0;
        if (linkOverlay && link) {
            // The link arrow: a white tile with a dark frame and a bent arrow pointing up and right.
            const int t = side / 2;
            const QRectF tile(0.5, side - t + 0.5, t - 1, t - 1);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0, 0, 0), 1));
            p.setBrush(Qt::white);
            p.drawRect(tile);
            const double u = tile.width() / 8;
            QPainterPath arrow;
            arrow.moveTo(tile.left() + 2 * u, tile.bottom() - 1.5 * u);
            arrow.quadTo(tile.left() + 2 * u, tile.top() + 3 * u, tile.left() + 5.5 * u, tile.top() + 3 * u);
            p.setPen(QPen(QColor(0, 0, 160), std::max(1.0, 1.2 * u), Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrow);
            QPolygonF head;
            head << QPointF(tile.right() - u, tile.top() + 3 * u) << QPointF(tile.left() + 4.5 * u, tile.top() + u)
                 << QPointF(tile.left() + 4.5 * u, tile.top() + 5 * u);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 160));
            p.drawPolygon(head);
        }
    }
    icon.width = icon.height = side;
    icon.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) icon.pixels[static_cast<size_t>(y * side + x)] = row[x];
    }
    return true;
}

std::string QtShellImages::iconName(int index) const
{
    return index >= 0 && index < static_cast<int>(s_->names.size()) ? s_->names[static_cast<size_t>(index)] : std::string();
}

QWidget* QtShellImages::dragWindow() const { return s_->drag; }

bool QtShellImages::BeginDrag(HIMAGELIST list, int image, POINT hot)
{
    if (image < 0 || image >= static_cast<int>(s_->icons.size())) return false;
    if (list != shellListHandle(true) && list != shellListHandle(false)) return false;
    s_->dragImage = image;
    s_->dragSize = list == shellListHandle(true) ? kShellSmall : kShellLarge;
    s_->hot = QPoint(hot.x, hot.y);
    if (!s_->drag) {
        s_->drag = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                           Qt::WindowDoesNotAcceptFocus);
        s_->drag->setObjectName(QStringLiteral("dragImage"));
        s_->drag->setAttribute(Qt::WA_TransparentForMouseEvents);
        s_->drag->setAttribute(Qt::WA_ShowWithoutActivating);
        s_->drag->setAttribute(Qt::WA_TranslucentBackground);
    }
    const QIcon& icon = s_->icons[static_cast<size_t>(image)];
    s_->drag->setPixmap(icon.pixmap(s_->dragSize, s_->dragSize));
    s_->drag->resize(s_->dragSize, s_->dragSize);
    return true;
}

bool QtShellImages::DragEnter(HWND lock, POINT at)
{
    if (!s_->drag || s_->dragImage < 0) return false;
    s_->over = nullptr;
    if (lock)
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("hwnd").toULongLong() == reinterpret_cast<std::uintptr_t>(lock)) {
                s_->over = w;
                break;
            }
    s_->entered = true;
    s_->drag->show();
    return DragMove(at);
}

bool QtShellImages::DragMove(POINT at)
{
    if (!s_->drag || !s_->entered) return false;
    const QPoint p(at.x, at.y);
    s_->drag->move((s_->over ? s_->over->mapToGlobal(p) : p) - s_->hot);
    return true;
}

bool QtShellImages::DragLeave(HWND)
{
    if (!s_->drag || !s_->entered) return false;
    s_->entered = false;
    s_->drag->hide();
    return true;
}

void QtShellImages::EndDrag()
{
    if (s_->drag) s_->drag->hide();
    s_->entered = false;
    s_->dragImage = -1;
}

} // namespace uiqt
