/*
 * Hands out cursor handles, which are plain pointers to CursorObject records, and keeps the
 * process-wide current cursor with a count of the sets. Handles come from three stores: a constant
 * table that LoadCursor searches, a deque that FileCursor extends on demand, and a mutex-guarded
 * map that CreateImageCursor fills. Entries of the first two last as long as the process, while
 * DestroyCursor takes entries out of the map. The front end turns a handle back into something to
 * show through CursorId, CursorFile or CursorImage, depending on the store it came from.
 */
#include "platform/win/Cursor.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

struct CursorObject {
    int id;
    std::string file;  // a program's own cursor: its cursor file; empty for the system's
};

namespace cursor_detail {

// The system's set, one object a cursor.
const CursorObject kSystemCursors[] = {{IDC_ARROW, {}},    {IDC_IBEAM, {}},    {IDC_WAIT, {}},   {IDC_CROSS, {}},
                                       {IDC_SIZENWSE, {}}, {IDC_SIZENESW, {}}, {IDC_SIZEWE, {}}, {IDC_SIZENS, {}},
                                       {IDC_SIZEALL, {}},  {IDC_NO, {}},       {IDC_HAND, {}}};
// The programs' own cursors, made on first use and kept (their handles stay valid).
std::deque<CursorObject> fileCursors;

// The current cursor and the count of sets, process-wide.
struct CursorState {
    HCURSOR current = nullptr;
    std::uint64_t sets = 0;
};
CursorState state;

}  // namespace cursor_detail

HCURSOR LoadCursor(const void* instance, int id)
{
    if (instance)
        return nullptr;
    for (const CursorObject& c : cursor_detail::kSystemCursors)
        if (c.id == id)
            return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = cursor_detail::state.current;
    cursor_detail::state.current = cursor;
    // Counts setting null or the same cursor again too, so a change of the count means a call, not
    // a different cursor.
    ++cursor_detail::state.sets;
    return previous;
}

HCURSOR GetCursor() { return cursor_detail::state.current; }

namespace win {
int CursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }
std::uint64_t CursorSets() { return cursor_detail::state.sets; }

HCURSOR FileCursor(int id, const std::string& file)
{
    if (file.empty())
        return nullptr;
    for (const CursorObject& c : cursor_detail::fileCursors)
        if (c.id == id && c.file == file)
            return &c;
    // push_back on a deque leaves the existing elements where they are, so handles given out
    // earlier stay valid; a vector would move them when it grows.
    cursor_detail::fileCursors.push_back({id, file});
    return &cursor_detail::fileCursors.back();
}

const std::string* CursorFile(HCURSOR cursor) { return cursor && !cursor->file.empty() ? &cursor->file : nullptr; }
}  // namespace win

namespace cursor_detail {

// The pictures of the cursors made from them, by their objects.
struct ImageCursor {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels;
};
struct ImageCursors {
    std::mutex mutex;
    // The key is the address of the object that the value owns, so a handle of any kind can be
    // looked up without being read through.
    std::map<const CursorObject*, std::pair<std::unique_ptr<CursorObject>, ImageCursor>> made;
};
ImageCursors& imageCursors()
{
    static ImageCursors cursors;
    return cursors;
}

}  // namespace cursor_detail

HCURSOR CreateImageCursor(int width, int height, const std::uint32_t* pixels, int hotX, int hotY)
{
    if (width < 1 || height < 1 || width > 256 || height > 256 || !pixels)
        return nullptr;
    cursor_detail::ImageCursor image;
    image.width = width;
    image.height = height;
    // Keeps the hot spot inside the picture: with a width of 32, a hotX of 40 becomes 31 and one
    // of -3 becomes 0.
    image.hotX = hotX < 0 ? 0 : hotX >= width ? width - 1 : hotX;
    image.hotY = hotY < 0 ? 0 : hotY >= height ? height - 1 : hotY;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // With id 0 and no file, CursorId answers 0 and CursorFile null for this cursor; CursorImage
    // is what recognizes it.
    auto object = std::make_unique<CursorObject>(CursorObject{0, {}});
    const CursorObject* handle = object.get();
    cursor_detail::ImageCursors& all = cursor_detail::imageCursors();
    std::lock_guard lock(all.mutex);
    all.made.emplace(handle, std::make_pair(std::move(object), std::move(image)));
    return handle;
}

bool DestroyCursor(HCURSOR cursor)
{
    cursor_detail::ImageCursors& all = cursor_detail::imageCursors();
    std::lock_guard lock(all.mutex);
    auto it = all.made.find(cursor);
    if (it == all.made.end())
        return false;
    // The current cursor must be cleared before the object goes, or GetCursor would answer a
    // dangling handle. The count of sets stays as it is.
    if (cursor_detail::state.current == cursor)
        cursor_detail::state.current = nullptr;
    all.made.erase(it);
    return true;
}

namespace win {
bool CursorImage(HCURSOR cursor, int& width, int& height, std::vector<std::uint32_t>& pixels, int& hotX, int& hotY)
{
    cursor_detail::ImageCursors& all = cursor_detail::imageCursors();
    std::lock_guard lock(all.mutex);
    auto it = all.made.find(cursor);
    if (it == all.made.end())
        return false;
    const cursor_detail::ImageCursor& image = it->second.second;
    width = image.width;
    height = image.height;
    pixels = image.pixels;
    hotX = image.hotX;
    hotY = image.hotY;
    return true;
}
}  // namespace win
