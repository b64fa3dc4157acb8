#pragma once
// What another program drops on the application, as the blocks of the shell's clipboard formats:
// the dropped-files block (a 20-byte header: offset of the names, drop point x and y, non-client
// flag, wide flag; then zero-terminated names closed by an empty one, two-byte characters when
// wide), the shell's item list ("Shell IDList Array": count n, then n + 1 offsets, the first to the
// parent folder's item-ID list) and the drag image header ("Trennic Drag Images": count, icon width,
// icon height). All integers are 32-bit little-endian. The blocks come from another program: every
// offset, count and name is checked against the block's size, and a block that breaks a bound
// gives nothing.
#include "platform/win/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shell_drop {

// The dropped names (wide names converted to UTF-8); false, with nothing added, for a block that
// is too short, whose offset lies outside it, or whose list runs past its end.
bool ReadDroppedFiles(const std::uint8_t* block, std::size_t size, std::vector<std::string>& names);
// The dropped-files block of the names, as the front end hands a drop over.
std::vector<std::uint8_t> MakeDroppedFilesBlock(const std::vector<std::string>& names, bool wide, int x = 0, int y = 0);

// The byte size of an item-ID list (its items and the closing count); 0 when there is no list or it
// runs past the available bytes or an item's count is below 2.
std::size_t ItemIDListSize(const std::uint8_t* list, std::size_t available);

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

} // namespace shell_drop

class CDC;

// One dragged item's outline: its icon and label rectangles relative to the drag point, and where
// they were last drawn (client coordinates).
struct SDragImage {
    RECT icon{}, label{};
    RECT lastIcon{}, lastLabel{};
};

// The feedback of a drag over a window: for several items with their offsets, an outline per item
// (icon rectangle and label line) that follows the pointer. A single item would show its shell
// icon; this platform has no shell image list, so it shows nothing.
class CDragImages {
public:
    // The drag enters: the items and their outlines from the drag's formats.
    void Begin(const shell_drop::tDragFormats& formats, CDC* dc);
    // The pointer moved to the point (client coordinates).
    void Move(POINT point);
    // The drag leaves (or drops): the outlines drawn are erased.
    void End(bool endDrag = true);
    const std::vector<SDragImage>& Images() const { return images_; }
    int Count() const { return count_; }
    bool Started() const { return started_; }

private:
    CDC* dc_ = nullptr;
    std::vector<SDragImage> images_;
    int count_ = 0;
    bool started_ = false;
};
