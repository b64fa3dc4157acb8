#pragma once
// The shell's file icons and the single-item drag image from the desktop's icon theme: a file's
// icon is its MIME type's icon (QMimeDatabase, QIcon::fromTheme with the type's generic icon and
// the style's file or folder icon as fallbacks), kept in one list per size (small 16 pixels, shell
// size 32), and its pixels on request; the drag image is a small frameless window showing the icon that follows the point
// over the window it was entered on (the widget that names the window's handle in its "hwnd"
// property, see FrameWindow; else the screen). installFrontEnd puts it in place.
#include "platform/win/ShellIcons.h"

#include <memory>

class QWidget;

namespace uiqt {

class QtShellImages : public win::ShellImages {
public:
    QtShellImages();
    ~QtShellImages() override;
    int FileIcon(const std::string& path, bool small, std::string& displayName) override;
    HIMAGELIST ImageList(bool small) override;
    // The icon of FileIcon at 16 or 32 pixels; a symbolic link or a ".lnk" file gets the link arrow
    // in its lower left corner when asked.
    bool FileIconPixels(const std::string& path, bool small, bool linkOverlay, IconObject& icon) override;
    bool BeginDrag(HIMAGELIST list, int image, POINT hot) override;
    bool DragEnter(HWND lock, POINT at) override;
    bool DragMove(POINT at) override;
    bool DragLeave(HWND lock) override;
    void EndDrag() override;

    // The window showing the drag image (null before the first drag).
    QWidget* dragWindow() const;
    // The theme icon name the icon of the list came from (empty for an index outside it).
    std::string iconName(int index) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace uiqt
