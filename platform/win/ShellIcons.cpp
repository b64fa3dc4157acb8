// The shell's file icons and the image list drag, through the front end's provider.
#include "platform/win/ShellIcons.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The function-local static exists from the first call, whatever order the program's static
// objects are built in. Only the pointer is kept, so a provider has to be replaced before it is
// destroyed.
win::ShellImages*& shellImagesSlot()
{
    static win::ShellImages* current = nullptr;
    return current;
}

} // namespace

namespace win {

ShellImages* setShellImages(ShellImages* images)
{
    ShellImages* previous = shellImagesSlot();
    shellImagesSlot() = images;
    return previous;
}

ShellImages* shellImages() { return shellImagesSlot(); }

} // namespace win

DWORD_PTR SHGetFileInfoA(const char* path, DWORD, SHFILEINFOA* info, UINT size, UINT flags)
{
    win::ShellImages* images = win::shellImages();
    // These checks come before info is written, so a structure that is too small is refused
    // untouched.
    if (!path || !*path || !info || size < sizeof(SHFILEINFOA) || !images) return 0;
    std::string name;
    const bool small = (flags & SHGFI_SMALLICON) != 0;
    // Asked whatever the flags say, because this one call yields both the icon index and the
    // display name.
    const int icon = images->FileIcon(path, small, name);
    if (flags & SHGFI_DISPLAYNAME) {
        // A longer name is cut by bytes to leave room for the terminator: 300 bytes become 259 and
        // a zero.
        const size_t n = std::min(name.size(), sizeof info->szDisplayName - 1);
        std::memcpy(info->szDisplayName, name.data(), n);
        info->szDisplayName[n] = '\0';
    }
    if (flags & SHGFI_ICON) {
        info->hIcon = nullptr;
        auto made = std::make_unique<IconObject>();
        // The pixel count must match the dimensions, so a 16 by 16 icon needs exactly 256 entries.
        // On failure the unique_ptr frees the icon, hIcon stays null and the answer is 0, even if
        // an icon index was asked for too.
        if (!images->FileIconPixels(path, small, (flags & SHGFI_LINKOVERLAY) != 0, *made) || made->width <= 0 ||
            made->height <= 0 || made->pixels.size() != static_cast<size_t>(made->width) * static_cast<size_t>(made->height))
            return 0;
        info->hIcon = made.release();
    }
    if (flags & SHGFI_SYSICONINDEX) {
        if (icon < 0) {
            DestroyIcon(info->hIcon);
            info->hIcon = nullptr;
            return 0;
        }
        info->iIcon = icon;
        // Here the result is the list handle itself; requests without SHGFI_SYSICONINDEX get a
        // plain 1 for success.
        return reinterpret_cast<DWORD_PTR>(images->ImageList(small));
    }
    return 1;
}

BOOL DestroyIcon(HICON icon)
{
    if (!icon) return FALSE;
    delete icon;
    return TRUE;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int image, int hotX, int hotY)
{
    win::ShellImages* images = win::shellImages();
    return images && list && images->BeginDrag(list, image, POINT{hotX, hotY}) ? TRUE : FALSE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y)
{
    win::ShellImages* images = win::shellImages();
    return images && images->DragEnter(lock, POINT{x, y}) ? TRUE : FALSE;
}

BOOL ImageList_DragMove(int x, int y)
{
    win::ShellImages* images = win::shellImages();
    return images && images->DragMove(POINT{x, y}) ? TRUE : FALSE;
}

BOOL ImageList_DragLeave(HWND lock)
{
    win::ShellImages* images = win::shellImages();
    return images && images->DragLeave(lock) ? TRUE : FALSE;
}

void ImageList_EndDrag()
{
    if (win::ShellImages* images = win::shellImages()) images->EndDrag();
}
