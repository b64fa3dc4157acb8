/*
 * Reads the blocks another program offers in a drag or drop, and draws the feedback while the drag
 * is over a window. The readers build on each other: dropRead32 and ItemIDListSize bound single
 * reads, ReadShellIDListOffsets uses them to check a whole item list block, and the path and count
 * functions start from its result. CShellItemIDList joins two lists in memory from a process-wide,
 * user-counted allocator whose state sits behind one mutex. CDragImages expects Begin, then Move
 * per pointer position, then End; the number of outlines Begin builds decides which way the later
 * two draw.
 */
#include "desktop/shell/ShellDropData.h"

#include "platform/gdi/CDC.h"
#include "platform/win/Screen.h"

#include "platform/com/Unknown.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/DropFiles.h"
#include "platform/win/wintypes.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace shell_drop {

namespace {

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. On
// false, value keeps what it held before.
bool dropRead32(const std::uint8_t* block, std::size_t size, std::size_t at, std::uint32_t& value)
{
    // The offset is compared first because size - at would wrap for an offset past the end. With
    // size 10, offset 6 passes and offset 7 fails.
    if (at > size || size - at < 4)
        return false;
    value = static_cast<std::uint32_t>(block[at]) | static_cast<std::uint32_t>(block[at + 1]) << 8 |
            static_cast<std::uint32_t>(block[at + 2]) << 16 | static_cast<std::uint32_t>(block[at + 3]) << 24;
    return true;
}

} // namespace

bool ReadDroppedFiles(const std::uint8_t* block, std::size_t size, std::vector<std::string>& names)
{
    // Parsed into a local list first, so a block that fails halfway leaves the caller's names
    // untouched.
    std::vector<std::string> found;
    if (!win::parseDropFiles(block, size, found))
        return false;
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

// Walks from count to count until a zero one. The bytes 05 00 31 61 62 00 00 hold one item of 5
// bytes, then the closing count at 5, so the result is 7.
std::size_t ItemIDListSize(const std::uint8_t* list, std::size_t available)
{
    if (!list)
        return 0;
    std::size_t at = 0;
    for (;;) {
        if (available - at < 2)
            return 0;
        const std::size_t count = static_cast<std::size_t>(list[at] | list[at + 1] << 8);
        if (count == 0)
            return at + 2;
        // A count includes its own two bytes, so 1 is impossible. The upper bound keeps at within
        // available, which is what stops the subtraction at the top of the loop from wrapping.
        if (count < 2 || count > available - at)
            return 0;
        at += count;
    }
}

// Layout: the count at 0, the parent's offset at 4, item i's offset at 8 + 4 * i. Success
// guarantees that each returned offset starts a complete list, so callers can measure the lists
// again without a zero result.
bool ReadShellIDListOffsets(const std::uint8_t* block, std::size_t size, std::uint32_t& parentAt,
                            std::vector<std::uint32_t>& itemsAt)
{
    std::uint32_t count = 0;
    if (!block || !dropRead32(block, size, 0, count))
        return false;
    // n + 1 offsets must fit after the count.
    if ((static_cast<std::uint64_t>(count) + 1) * 4 > size - 4)
        return false;
    std::uint32_t parent = 0;
    if (!dropRead32(block, size, 4, parent) || parent >= size || ItemIDListSize(block + parent, size - parent) == 0)
        return false;
    std::vector<std::uint32_t> found;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t itemAt = 0;
        if (!dropRead32(block, size, 8 + 4 * static_cast<std::size_t>(i), itemAt) || itemAt >= size ||
            ItemIDListSize(block + itemAt, size - itemAt) == 0)
            return false;
        // The vector grows per checked item instead of being sized from the block's count, and the
        // results are handed over only after the last item has passed.
        found.push_back(itemAt);
    }
    parentAt = parent;
    itemsAt = std::move(found);
    return true;
}

bool ReadShellIDListArray(const std::uint8_t* block, std::size_t size, std::vector<std::vector<std::uint8_t>>& lists)
{
    std::uint32_t parentAt = 0;
    std::vector<std::uint32_t> itemsAt;
    if (!ReadShellIDListOffsets(block, size, parentAt, itemsAt))
        return false;
    const std::size_t parentSize = ItemIDListSize(block + parentAt, size - parentAt);
    for (const std::uint32_t itemAt : itemsAt) {
        const std::size_t itemSize = ItemIDListSize(block + itemAt, size - itemAt);
        // Dropping the parent's two closing bytes lets the item's list continue it, and the item's
        // own closing count ends the whole. A parent of 7 bytes and an item of 7 give 12.
        std::vector<std::uint8_t> absolute(block + parentAt, block + parentAt + parentSize - 2);
        absolute.insert(absolute.end(), block + itemAt, block + itemAt + itemSize);
        lists.push_back(std::move(absolute));
    }
    return true;
}

// The first format given decides alone: when its block is unreadable the answer is 0, and the
// later formats are not tried.
int DragItemCount(const tDragFormats& formats)
{
    std::uint32_t count = 0;
    if (formats.dragImages)
        return dropRead32(formats.dragImages->data(), formats.dragImages->size(), 0, count) ? static_cast<int>(count) : 0;
    if (formats.idList) {
        std::vector<std::vector<std::uint8_t>> lists;
        return ReadShellIDListArray(formats.idList->data(), formats.idList->size(), lists) ? static_cast<int>(lists.size()) : 0;
    }
    if (formats.fileGroup)
        return dropRead32(formats.fileGroup->data(), formats.fileGroup->size(), 0, count) ? static_cast<int>(count) : 0;
    if (formats.droppedFiles) {
        std::vector<std::string> names;
        return ReadDroppedFiles(formats.droppedFiles->data(), formats.droppedFiles->size(), names) ? static_cast<int>(names.size()) : 0;
    }
    return 0;
}

bool PathFromIDList(const std::uint8_t* list, std::size_t available, std::string& path)
{
    const std::size_t size = ItemIDListSize(list, available);
    // Two bytes are just the closing count, a list without items; 0 is a broken list.
    if (size <= 2)
        return false;
    std::string found;
    for (std::size_t at = 0; at + 2 < size;) {
        const std::size_t count = static_cast<std::size_t>(list[at] | list[at + 1] << 8);
        // Two count bytes, the kind byte and at least one character of name make 4 the smallest
        // item. This test also comes first so that the kind byte is known to lie inside the item.
        if (count < 4 || list[at + 2] != kFileSystemItem)
            return false;
        const std::string step(reinterpret_cast<const char*>(list + at + 3), count - 3);
        // A name holding a separator or a dot step would change which directory the path leads to,
        // and a zero byte would cut it short once passed on as a C string.
        if (step == "." || step == ".." || step.find('/') != std::string::npos || step.find('\0') != std::string::npos)
            return false;
        found += '/';
        found += step;
        at += count;
    }
    path = found;
    return true;
}

} // namespace shell_drop

namespace {

// The mutex guards the allocator pointer, the user count and also the allocator's outstanding_
// counter. It is not recursive, so Alloc, Free and Outstanding must not be called while it is
// held.
struct tShellAllocatorState {
    std::mutex mutex;
    std::unique_ptr<tShellMalloc> malloc;
    int users = 0;
};

// A function-local static is built on first call, with initialisation that is thread-safe by the
// language rules, so callers don't depend on the order of global constructors.
tShellAllocatorState& shellAllocator()
{
    static tShellAllocatorState state;
    return state;
}

} // namespace

void* tShellMalloc::Alloc(std::size_t size)
{
    if (size == 0)
        return nullptr;
    // The memory call stays outside the lock, and only a block really obtained is counted, which
    // keeps the counter matched with Free.
    void* block = CoTaskMemAlloc(size);
    if (block) {
        std::lock_guard lock(shellAllocator().mutex);
        ++outstanding_;
    }
    return block;
}

void tShellMalloc::Free(void* block)
{
    if (!block)
        return;
    CoTaskMemFree(block);
    std::lock_guard lock(shellAllocator().mutex);
    --outstanding_;
}

int tShellMalloc::Outstanding() const
{
    std::lock_guard lock(shellAllocator().mutex);
    return outstanding_;
}

// The pointer stays valid until the matching ReleaseShellAllocator. A new allocator made after the
// last release starts its outstanding count at zero.
tShellMalloc* AcquireShellAllocator()
{
    tShellAllocatorState& state = shellAllocator();
    std::lock_guard lock(state.mutex);
    if (!state.malloc)
        state.malloc = std::make_unique<tShellMalloc>();
    ++state.users;
    return state.malloc.get();
}

void ReleaseShellAllocator()
{
    tShellAllocatorState& state = shellAllocator();
    std::lock_guard lock(state.mutex);
    if (state.users == 0)
        return;
    if (--state.users == 0)
        state.malloc.reset();
}

int ShellAllocatorUsers()
{
    tShellAllocatorState& state = shellAllocator();
    std::lock_guard lock(state.mutex);
    return state.users;
}

// The allocator user is taken even when a list turns out broken; list_ then stays null and size_
// 0, and the destructor still gives the user back.
CShellItemIDList::CShellItemIDList(const std::uint8_t* parent, std::size_t parentAvailable, const std::uint8_t* child,
                                   std::size_t childAvailable)
    : malloc_(AcquireShellAllocator())
{
    const std::size_t parentSize = shell_drop::ItemIDListSize(parent, parentAvailable);
    const std::size_t childSize = shell_drop::ItemIDListSize(child, childAvailable);
    if (!malloc_ || parentSize == 0 || childSize == 0)
        return;
    list_ = static_cast<std::uint8_t*>(malloc_->Alloc(parentSize - 2 + childSize));
    if (!list_)
        return;
    std::memcpy(list_, parent, parentSize - 2);
    std::memcpy(list_ + parentSize - 2, child, childSize);
    size_ = parentSize - 2 + childSize;
}

CShellItemIDList::~CShellItemIDList()
{
    if (malloc_) {
        // The block goes back before the user does, because the release may destroy the allocator
        // that malloc_ points to. Free accepts the null list of a failed construction.
        malloc_->Free(list_);
        ReleaseShellAllocator();
    }
}

tLockedDropBlock::tLockedDropBlock(win::DataObject& data, UINT format) : bytes_(data.GetData(format)) {}

UINT CShellIDListData::Format()
{
    static const UINT format = RegisterClipboardFormat("Shell IDList Array");
    return format;
}

CShellIDListData::CShellIDListData(win::DataObject& data) : block_(data, Format()) {}

// TRUE means the block was readable, not that a path was added: a drop of printers alone gives
// TRUE and no paths.
BOOL CShellIDListData::GetFilePaths(CStringArray& paths) const
{
    const std::uint8_t* block = block_.Data();
    const std::size_t size = block_.Size();
    // The whole block is checked before any path is taken from it.
    std::uint32_t parentAt = 0;
    std::vector<std::uint32_t> itemsAt;
    if (!block_.IsOffered() || !shell_drop::ReadShellIDListOffsets(block, size, parentAt, itemsAt))
        return FALSE;
    // Each item's path is that of its absolute list: the parent's items, then the item's.
    for (const std::uint32_t itemAt : itemsAt) {
        const CShellItemIDList absolute(block + parentAt, size - parentAt, block + itemAt, size - itemAt);
        std::string path;
        if (absolute.List() && shell_drop::PathFromIDList(absolute.List(), absolute.Size(), path))
            paths.Add(CString(path.c_str()));
    }
    return TRUE;
}

CDropFilesData::CDropFilesData(win::DataObject& data) : block_(data, CF_HDROP) {}

BOOL CDropFilesData::GetFileNames(CStringArray& names) const
{
    std::vector<std::string> read;
    if (!block_.IsOffered() || !shell_drop::ReadDroppedFiles(block_.Data(), block_.Size(), read))
        return FALSE;
    for (const std::string& name : read)
        names.Add(CString(name.c_str()));
    return TRUE;
}

namespace {

constexpr int kDragSmallIconX = 49, kDragSmallIconY = 50;  // SM_CXSMICON, SM_CYSMICON
constexpr int kDragDefaultIcon = 16;

// Division rather than a shift, since the two differ below zero: -7 gives -1 here, where an
// arithmetic shift gives -2.
int dragRound4(std::int32_t y) { return y / 4; }  // towards zero

} // namespace

CDragImages::~CDragImages()
{
    // Closes an image list drag that End(false) left open or that End never reached.
    if (dragging_) ImageList_EndDrag();
}

void CDragImages::Begin(const shell_drop::tDragFormats& formats, CDC* dc, CWnd* window)
{
    dc_ = dc;
    window_ = window;
    started_ = false;
    imageList_ = nullptr;
    fileInfo_ = SHFILEINFOA{};
    images_.clear();
    int w = GetSystemMetrics(kDragSmallIconX), h = GetSystemMetrics(kDragSmallIconY);
    if (w <= 0 || h <= 0)
        w = h = kDragDefaultIcon;
    count_ = shell_drop::DragItemCount(formats);
    if (formats.dragImages) {
        std::uint32_t iw = 0, ih = 0;
        const auto& block = *formats.dragImages;
        if (shell_drop::dropRead32(block.data(), block.size(), 4, iw) && shell_drop::dropRead32(block.data(), block.size(), 8, ih) && iw > 0 &&
            ih > 0 && iw < 4096 && ih < 4096) {
            // Both sizes are replaced together or not at all; outside 1 to 4095 the system's small
            // icon size stays.
            w = static_cast<int>(iw);
            h = static_cast<int>(ih);
        }
    }
    // One item of the shell's list: its icon, when it is a file.
    if (count_ == 1 && formats.idList) {
        std::vector<std::vector<std::uint8_t>> lists;
        std::string path;
        if (shell_drop::ReadShellIDListArray(formats.idList->data(), formats.idList->size(), lists) && !lists.empty() &&
            shell_drop::PathFromIDList(lists[0].data(), lists[0].size(), path)) {
            const UINT size = w < 30 ? SHGFI_SMALLICON : SHGFI_SHELLICONSIZE;
            // With SHGFI_SYSICONINDEX the return value is the system image list, which belongs to
            // the system and so is not destroyed here. The file's index in it lands in
            // fileInfo_.iIcon for Move.
            imageList_ = reinterpret_cast<HIMAGELIST>(
                SHGetFileInfoA(path.c_str(), 0, &fileInfo_, sizeof fileInfo_, SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | size));
        }
    }
    if (!formats.objectOffsets || count_ <= 0)
        return;
    // One point per item after the drag's own; the block bounds how many are read.
    const auto& offsets = *formats.objectOffsets;
    const std::size_t points = offsets.size() / 8;
    // Point 0 is the drag's own, so items start at 1. A block of 24 bytes holds 3 points and
    // yields at most two outlines, whatever the count says.
    for (std::size_t i = 1; i < points && i <= static_cast<std::size_t>(count_); ++i) {
        std::uint32_t px = 0, py = 0;
        shell_drop::dropRead32(offsets.data(), offsets.size(), i * 8, px);
        shell_drop::dropRead32(offsets.data(), offsets.size(), i * 8 + 4, py);
        const int x = static_cast<std::int32_t>(px), y = dragRound4(static_cast<std::int32_t>(py));
        SDragImage image;
        if (w <= 30) {
            // Small icons sit left of the point with the label line beside them. For w = h = 16 at
            // x 100, y 40 the icon is 84,40 to 100,56 and the label 100,47 to 236,49.
            image.icon = RECT{x - w, y, x, y + h};
            image.label = RECT{x, y + h / 2 - 1, x + w + 120, y + h / 2 + 1};
        } else {
            // Large icons are centred on the point with the label line below. For w = h = 32 at x
            // 100, y 40 the icon is 84,40 to 116,72 and the label 74,76 to 126,77.
            const int k = w / 2;
            image.icon = RECT{x - k, y, x + k, y + h};
            image.label = RECT{x - k - 10, y + h + 4, x + k + 10, y + h + 5};
        }
        images_.push_back(image);
    }
}

void CDragImages::Move(POINT point)
{
    if (!dc_)
        return;
    if (images_.size() < 2) {
        // The drag image is placed in the window's rectangle, which includes its frame: the point,
        // in client coordinates, through the screen to the window's corner.
        if (imageList_ && window_) {
            POINT at = point;
            window_->ClientToScreen(&at);
            RECT frame{};
            window_->GetWindowRect(&frame);
            at.x -= frame.left;
            at.y -= frame.top;
            // The first move after Begin opens the drag; later ones just shift the image.
            if (!started_) {
                dragging_ = ImageList_BeginDrag(imageList_, fileInfo_.iIcon, 0, 0) != FALSE;
                ImageList_DragEnter(window_->GetSafeHwnd(), at.x, at.y);
            }
            ImageList_DragMove(at.x, at.y);
        }
    } else {
        const SIZE edge{1, 1};
        auto offset = [&point](const RECT& r) { return RECT{r.left + point.x, r.top + point.y, r.right + point.x, r.bottom + point.y}; };
        for (SDragImage& image : images_) {
            const RECT icon = offset(image.icon), label = offset(image.label);
            // An empty lastIcon means this outline has not been drawn yet, so there is no previous
            // rectangle to erase. Both last rectangles are stored after drawing for the next Move
            // and for End.
            const bool drawn = image.lastIcon.right > image.lastIcon.left;
            dc_->DrawDragRect(&icon, edge, drawn ? &image.lastIcon : nullptr, edge);
            image.lastIcon = icon;
            dc_->DrawDragRect(&label, edge, drawn ? &image.lastLabel : nullptr, edge);
            image.lastLabel = label;
        }
    }
    started_ = true;
}

void CDragImages::End(bool endDrag)
{
    if (dc_ && images_.size() < 2) {
        if (imageList_) {
            ImageList_DragLeave(window_ ? window_->GetSafeHwnd() : nullptr);
            // With endDrag false the image leaves the window but the drag stays open, and
            // dragging_ remains set for the destructor.
            if (endDrag && dragging_) {
                ImageList_EndDrag();
                dragging_ = false;
            }
        }
    } else if (dc_ && images_.size() >= 2) {
        const SIZE edge{1, 1};
        const RECT empty{};
        for (const SDragImage& image : images_) {
            if (image.lastIcon.right <= image.lastIcon.left)
                continue;
            // An empty new rectangle with the last one as previous erases without drawing anything
            // new. Outlines that never moved are skipped above, as there is nothing to erase.
            dc_->DrawDragRect(&empty, SIZE{0, 0}, &image.lastIcon, edge);
            dc_->DrawDragRect(&empty, SIZE{0, 0}, &image.lastLabel, edge);
        }
    }
    images_.clear();
    started_ = false;
}
