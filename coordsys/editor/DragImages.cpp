/*
 * Draws drag outlines by inverting pixels, so that drawing a rectangle a second time at the same
 * place removes it. BuildFromSelection makes the rectangles relative to the drag point, and
 * CacheTo packs them into a byte block that ReadFrom unpacks from a dragged data object. DrawAt
 * shifts them to the pointer and remembers in each image where they were drawn; DrawAgain and
 * EraseAndClear depend on those remembered places. CacheTo and ReadFrom must keep the same field
 * order and the same 32 bytes per image.
 */
#include "coordsys/editor/DragImages.h"

#include "platform/win/Clipboard.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace drag_images_detail {

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void PutInt(std::string& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Low byte first: 258 becomes 02 01 00 00, and GetInt reverses it whatever the machine's byte
    // order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::int32_t GetInt(const std::string& in, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Inverts the outline at its new place and where it was last, and answers the new place (empty
// rectangles are not drawn).
RECT Outline(CDC& dc, const RECT& now, const RECT& last)
{
    const SIZE one{1, 1};
    dc.DrawDragRect(Empty(now) ? nullptr : &now, one, Empty(last) ? nullptr : &last, one);
    return now;
}

}  // namespace drag_images_detail

UINT CDragImages::Format()
{
    static const UINT format = RegisterClipboardFormat("Multiple Drag & Drop Images");
    return format;
}

void CDragImages::BuildFromSelection(const std::vector<Item>& selected, POINT dragPoint, POINT screenDragPoint)
{
    namespace d = drag_images_detail;
    images_.clear();
    for (const Item& item : selected) {
        auto image = std::make_unique<SDragImage>();
        image->icon = d::Moved(item.icon, -dragPoint.x, -dragPoint.y);
        const RECT label = d::Moved(item.label, -dragPoint.x, -dragPoint.y);
        // With a drag point y of 50, a label top of 60 becomes 10 and the band runs from 16 to 18.
        image->label = RECT{label.left, label.top + 6, label.right, label.top + 8};
        images_.push_back(std::move(image));
    }
    dragPoint_ = screenDragPoint;
}

void CDragImages::DrawAt(CDC* dc, int x, int y)
{
    namespace d = drag_images_detail;
    if (!dc || images_.empty())
        return;
    for (const std::unique_ptr<SDragImage>& image : images_) {
        image->lastIcon = d::Outline(*dc, d::Moved(image->icon, x, y), image->lastIcon);
        image->lastLabel = d::Outline(*dc, d::Moved(image->label, x, y), image->lastLabel);
    }
}

void CDragImages::DrawAgain(CDC* dc)
{
    namespace d = drag_images_detail;
    if (!dc)
        return;
    for (const std::unique_ptr<SDragImage>& image : images_) {
        // The empty last rectangle means that nothing is erased. On outlines still visible this
        // would invert them away, so it belongs after a repaint only.
        d::Outline(*dc, image->lastIcon, RECT{});
        d::Outline(*dc, image->lastLabel, RECT{});
    }
}

void CDragImages::EraseAndClear(CDC* dc)
{
    namespace d = drag_images_detail;
    if (dc)
        for (const std::unique_ptr<SDragImage>& image : images_) {
            d::Outline(*dc, RECT{}, image->lastIcon);
            d::Outline(*dc, RECT{}, image->lastLabel);
        }
    images_.clear();
}

void CDragImages::CacheTo(win::DataObject& source) const
{
    namespace d = drag_images_detail;
    // The count, then per image its icon and label rectangles; the block has room for 64 bytes an
    // image, of which the rectangles take 32.
    std::string block;
    block.reserve(4 + 64 * images_.size());
    d::PutInt(block, static_cast<std::int32_t>(images_.size()));
    for (const std::unique_ptr<SDragImage>& image : images_)
        for (const RECT* r : {&image->icon, &image->label})
            for (LONG v : {r->left, r->top, r->right, r->bottom})
                d::PutInt(block, static_cast<std::int32_t>(v));
    // Two images take 4 + 128 = 132 bytes, of which the first 68 are filled and the rest are
    // zeros.
    block.resize(4 + 64 * images_.size(), '\0');
    source.SetData(Format(), std::move(block));
}

void CDragImages::ReadFrom(win::DataObject& data)
{
    namespace d = drag_images_detail;
    if (!data.IsDataAvailable(Format()))
        return;
    const std::optional<std::string> block = data.GetData(Format());
    if (!block || block->size() < 4)
        return;
    const std::int32_t count = d::GetInt(*block, 0);
    // Dividing instead of multiplying keeps a huge count from overflowing. A block of 132 bytes
    // passes with a count up to 4, since only 32 bytes per image are read.
    if (count < 0 || static_cast<std::size_t>(count) > (block->size() - 4) / 32)
        return;
    std::vector<std::unique_ptr<SDragImage>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + 32 * static_cast<std::size_t>(i);
        auto image = std::make_unique<SDragImage>();
        RECT* rects[] = {&image->icon, &image->label};
        for (int k = 0; k < 2; ++k)
            *rects[k] = RECT{d::GetInt(*block, at + 16 * k), d::GetInt(*block, at + 16 * k + 4),
                             d::GetInt(*block, at + 16 * k + 8), d::GetInt(*block, at + 16 * k + 12)};
        read.push_back(std::move(image));
    }
    // Replaced only after the whole block was read. The new images have empty last rectangles, so
    // the next DrawAt draws without erasing.
    images_ = std::move(read);
}
