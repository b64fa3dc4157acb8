#pragma once
// What another program drops on the application, as the blocks of the shell's clipboard formats:
// the dropped-files block (a 20-byte header: offset of the names, drop point x and y, non-client
// flag, wide flag; then zero-terminated names closed by an empty one, two-byte characters when
// wide), the shell's item list ("Shell IDList Array": count n, then n + 1 offsets, the first to the
// parent folder's item-ID list) and the drag image header ("Trennic Drag Images": count, icon width,
// icon height). All integers are 32-bit little-endian. The blocks come from another program: every
// offset, count and name is checked against the block's size, and a block that breaks a bound
// gives nothing.
#include "platform/win/ShellIcons.h"
#include "platform/win/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell_drop {

// The dropped names (wide names converted to UTF-8); false, with nothing added, for a block that
// is too short, whose offset lies outside it, or whose list runs past its end.
bool ReadDroppedFiles(const std::uint8_t* block, std::size_t size, std::vector<std::string>& names);

// The byte size of an item-ID list (its items and the closing count); 0 when there is no list or it
// runs past the available bytes or an item's count is below 2.
std::size_t ItemIDListSize(const std::uint8_t* list, std::size_t available);

// The offsets of the parent's item-ID list and of each item's list relative to it. False, with
// nothing set, when a count, offset or list breaks the block.
bool ReadShellIDListOffsets(const std::uint8_t* block, std::size_t size, std::uint32_t& parentAt,
                            std::vector<std::uint32_t>& itemsAt);
// The absolute item-ID list of each item: the parent's list without its closing count, then the
// item's list. False, with nothing added, when a count, offset or list breaks the block.
bool ReadShellIDListArray(const std::uint8_t* block, std::size_t size, std::vector<std::vector<std::uint8_t>>& lists);

// The item count a drag offers: from the drag image header, the item list, the file group
// descriptor or the dropped-files block, whichever is given first; 0 when none is readable.
struct tDragFormats {
    const std::vector<std::uint8_t>* dragImages = nullptr;
    const std::vector<std::uint8_t>* idList = nullptr;
    const std::vector<std::uint8_t>* fileGroup = nullptr;
    const std::vector<std::uint8_t>* droppedFiles = nullptr;
    // "Shell Object Offsets": the points of the dragged items (the first is the drag's own).
    const std::vector<std::uint8_t>* objectOffsets = nullptr;
};
int DragItemCount(const tDragFormats& formats);

// The file-system path of an absolute item-ID list, as the shell would name it. An item names one
// step of a path: after its count, the kind byte kFileSystemItem, then the step's name (UTF-8,
// without a terminator). The path is "/" followed by the steps joined with "/". False for a list
// without items, an item of another kind (a printer, a network place) and a step that is empty,
// "." or "..", or holds "/" or a zero byte.
inline constexpr std::uint8_t kFileSystemItem = 0x31;
bool PathFromIDList(const std::uint8_t* list, std::size_t available, std::string& path);

} // namespace shell_drop

// The shell's memory allocator, one for the process: item-ID lists live in its memory and their
// holders give them back to it.
class tShellMalloc {
public:
    // Null for no bytes.
    void* Alloc(std::size_t size);
    void Free(void* block);
    // Blocks handed out and not yet given back.
    int Outstanding() const;

private:
    int outstanding_ = 0;
};

// Every call that answers the allocator adds a user; the release of the last user lets it go (a
// release without a user does nothing). Both are safe from any thread.
tShellMalloc* AcquireShellAllocator();
void ReleaseShellAllocator();
int ShellAllocatorUsers();

// One item-ID list in the shell allocator's memory: the absolute list of a child under its parent
// (the parent's items, then the child's, then the closing count). Null when there is no allocator
// or either list breaks its bytes. Freed with the allocator when the object goes.
class CShellItemIDList {
public:
    CShellItemIDList(const std::uint8_t* parent, std::size_t parentAvailable, const std::uint8_t* child,
                     std::size_t childAvailable);
    ~CShellItemIDList();
    CShellItemIDList(const CShellItemIDList&) = delete;
    CShellItemIDList& operator=(const CShellItemIDList&) = delete;
    const std::uint8_t* List() const { return list_; }
    std::size_t Size() const { return size_; }

private:
    tShellMalloc* malloc_ = nullptr;
    std::uint8_t* list_ = nullptr;
    std::size_t size_ = 0;
};

namespace win {
class DataObject;
}
class CStringArray;

// A data object's block of one format, copied once and held while the holder lives.
class tLockedDropBlock {
public:
    tLockedDropBlock(win::DataObject& data, UINT format);
    tLockedDropBlock(const tLockedDropBlock&) = delete;
    tLockedDropBlock& operator=(const tLockedDropBlock&) = delete;
    // Whether the data object offered the format.
    bool IsOffered() const { return bytes_.has_value(); }
    const std::uint8_t* Data() const { return bytes_ ? reinterpret_cast<const std::uint8_t*>(bytes_->data()) : nullptr; }
    std::size_t Size() const { return bytes_ ? bytes_->size() : 0; }

private:
    std::optional<std::string> bytes_;
};

// The shell's item list of a drop ("Shell IDList Array").
class CShellIDListData {
public:
    explicit CShellIDListData(win::DataObject& data);
    bool IsOffered() const { return block_.IsOffered(); }
    // Appends the path of every item that has one (items that are not files are left out). FALSE,
    // appending nothing, when the format was not offered or its block breaks a bound.
    BOOL GetFilePaths(CStringArray& paths) const;
    static UINT Format();

private:
    tLockedDropBlock block_;
};

// The dropped-files block of a drop (CF_HDROP).
class CDropFilesData {
public:
    explicit CDropFilesData(win::DataObject& data);
    bool IsOffered() const { return block_.IsOffered(); }
    // Appends every name (two-byte names converted). FALSE, appending nothing, when the format was
    // not offered or its block breaks a bound.
    BOOL GetFileNames(CStringArray& names) const;

private:
    tLockedDropBlock block_;
};

class CDC;
class CWnd;

// One dragged item's outline: its icon and label rectangles relative to the drag point, and where
// they were last drawn (client coordinates).
struct SDragImage {
    RECT icon{}, label{};
    RECT lastIcon{}, lastLabel{};
};

// The feedback of a drag over a window: for several items with their offsets, an outline per item
// (icon rectangle and label line) that follows the pointer; for a single item of the shell's item
// list that is a file, the file's icon from the system image list (small icons below 30 pixels,
// else shell-sized), dragged over the window with the image list drag. Without a system image list
// (no front end) a single item shows nothing.
class CDragImages {
public:
    ~CDragImages();
    // The drag enters the window (whose client area the DC draws on): the items and their outlines
    // from the drag's formats.
    void Begin(const shell_drop::tDragFormats& formats, CDC* dc, CWnd* window = nullptr);
    // The pointer moved to the point (client coordinates).
    void Move(POINT point);
    // The drag leaves (or drops): the outlines drawn are erased.
    void End(bool endDrag = true);
    const std::vector<SDragImage>& Images() const { return images_; }
    int Count() const { return count_; }
    bool Started() const { return started_; }
    // The single item's icon: the system image list (null for none) and the shell's information.
    HIMAGELIST ImageList() const { return imageList_; }
    const SHFILEINFOA& FileInfo() const { return fileInfo_; }

private:
    CDC* dc_ = nullptr;
    CWnd* window_ = nullptr;
    HIMAGELIST imageList_ = nullptr;
    SHFILEINFOA fileInfo_{};
    bool dragging_ = false;
    std::vector<SDragImage> images_;
    int count_ = 0;
    bool started_ = false;
};
