#pragma once
// The outlines that follow the pointer while several records are dragged: one per dragged item,
// its icon rectangle and a thin band under the top of its label, kept relative to the point where
// the drag started. The drag carries them in its data ("Multiple Drag & Drop Images"), so that the
// window the records are dragged over draws them at the pointer.
#include "platform/gdi/CDC.h"
#include "platform/win/DataObject.h"

#include <memory>
#include <vector>

struct SDragImage {
    RECT icon{};       // relative to the drag point
    RECT label{};      // relative to the drag point
    RECT lastIcon{};   // as last drawn (empty: not drawn)
    RECT lastLabel{};
};

class CDragImages {
public:
    // An item's icon and label rectangles in the window's client coordinates.
    struct Item {
        RECT icon{};
        RECT label{};
    };
    // The images of the selected items (in list order), relative to the drag point (client
    // coordinates); the label becomes the 2-pixel band 6 to 8 pixels below its top. The drag point
    // is kept in screen coordinates.
    void BuildFromSelection(const std::vector<Item>& selected, POINT dragPoint, POINT screenDragPoint);
    // Draws every image at the point (client coordinates of the dc's window), erasing where it was
    // drawn last. Nothing without a dc or images.
    void DrawAt(CDC* dc, int x, int y);
    // Draws the images again where they were drawn last, after the window painted over them (the
    // next DrawAt then erases them there as usual).
    void DrawAgain(CDC* dc);
    // Erases what was drawn last and deletes the images.
    void EraseAndClear(CDC* dc);
    // Adds the images to the data of a drag.
    void CacheTo(win::DataObject& source) const;
    // Takes the images a dragged data object carries; without them, or with a block that is cut
    // short or names more images than it holds, the images stay as they were.
    void ReadFrom(win::DataObject& data);
    void RemoveAll() { images_.clear(); }

    int GetSize() const { return static_cast<int>(images_.size()); }
    const SDragImage& operator[](int i) const { return *images_[static_cast<std::size_t>(i)]; }
    POINT DragPoint() const { return dragPoint_; }

    // The clipboard format of the images' block.
    static UINT Format();

private:
    std::vector<std::unique_ptr<SDragImage>> images_;
    POINT dragPoint_{0, 0};
};
