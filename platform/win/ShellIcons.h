#pragma once
// The shell's file icons and the drag image of one dragged item. The shell keeps one system image
// list of file icons (small and shell-sized); SHGetFileInfoA answers a file's icon index in it and
// its display name. The image list drag shows one image of a list following the pointer over a
// window. Both are the front end's to provide (setShellImages); without one there is no system
// image list: SHGetFileInfoA with SHGFI_SYSICONINDEX answers 0 and the drag calls do nothing.
#include "platform/win/WinUser.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct ImageListObject;
using HIMAGELIST = ImageListObject*;

// An icon handed out by the shell: its pixels, 0xAARRGGBB (not premultiplied), row by row from
// the top. The caller frees it with DestroyIcon.
struct IconObject {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
using HICON = IconObject*;
BOOL DestroyIcon(HICON icon);

inline constexpr UINT SHGFI_SMALLICON = 0x000001;
inline constexpr UINT SHGFI_SHELLICONSIZE = 0x000004;
inline constexpr UINT SHGFI_PIDL = 0x000008;
inline constexpr UINT SHGFI_ICON = 0x000100;
inline constexpr UINT SHGFI_DISPLAYNAME = 0x000200;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x004000;
inline constexpr UINT SHGFI_LINKOVERLAY = 0x008000;

struct SHFILEINFOA {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char szDisplayName[260] = {};
    char szTypeName[80] = {};
};

// The file at the path (a local file-system path): with SHGFI_SYSICONINDEX its icon index and the
// system image list (small icons with SHGFI_SMALLICON), answered as the result; with
// SHGFI_DISPLAYNAME its display name; with SHGFI_ICON a new icon of the file (small with
// SHGFI_SMALLICON, the link arrow drawn over it for a link with SHGFI_LINKOVERLAY) in hIcon, which
// the caller destroys, and 0 when the front end has no pixels for it. 0 when there is no image list or the path is empty.
DWORD_PTR SHGetFileInfoA(const char* path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags);

// The drag image: BeginDrag takes an image of a list with its hot spot; DragEnter shows it over
// the window at a point of the window's rectangle (pixels from its top-left corner), DragMove moves
// it, DragLeave hides it, EndDrag ends the drag. FALSE without a drag or an image list.
BOOL ImageList_BeginDrag(HIMAGELIST list, int image, int hotX, int hotY);
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();

namespace win {

// What the front end provides.
class ShellImages {
public:
    virtual ~ShellImages() = default;
    // The icon of the file in the system image list, -1 for none; the display name.
    virtual int FileIcon(const std::string& path, bool small, std::string& displayName) = 0;
    virtual HIMAGELIST ImageList(bool small) = 0;
    // The file's icon pixels (16 or 32 pixels square), with the link arrow over it when asked and
    // the file is a link; false when there are none.
    virtual bool FileIconPixels(const std::string& path, bool small, bool linkOverlay, IconObject& icon)
    {
        (void)path, (void)small, (void)linkOverlay, (void)icon;
        return false;
    }
    virtual bool BeginDrag(HIMAGELIST list, int image, POINT hot) = 0;
    virtual bool DragEnter(HWND lock, POINT at) = 0;
    virtual bool DragMove(POINT at) = 0;
    virtual bool DragLeave(HWND lock) = 0;
    virtual void EndDrag() = 0;
};

// Installs the provider (null: none); answers the one it replaces. The caller keeps ownership.
ShellImages* setShellImages(ShellImages* images);
ShellImages* shellImages();

} // namespace win
