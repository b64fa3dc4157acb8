#pragma once
// What the plan views draw besides the model: the grid lines behind it and the top-most items
// (measuring lines, markers of the tools) over it.
#include "base/graphics/CRectExtent.h"
#include "base/graphics/t3DGraphicPort.h"

#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The coordinate grid: lines at whole multiples of the spacing in easting and northing.
class tGridLineModel {
public:
    enum Option : std::uint32_t { ShowLines = 1 };
    // More lines than this either way would be a solid area: nothing is drawn then.
    static constexpr int kMaxLines = 1000;

    std::uint32_t GetOptions() const { return options_; }
    void SetOptions(std::uint32_t options) { options_ = options; }
    double Spacing() const { return spacing_; }
    // Positive finite spacings only (false otherwise).
    bool SetSpacing(double metres);
    std::uint32_t Colour() const { return colour_; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    // Draws the lines that cross the world extent; answers how many were drawn.
    int Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
             const CoreQuastel::CRectExtent& world) const;

private:
    std::uint32_t options_ = 0;
    double spacing_ = 100;
    std::uint32_t colour_ = 0xC0C0C0;
};

// An item of the top-most model.
class tTopMostObject {
public:
    virtual ~tTopMostObject() = default;
    virtual void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const = 0;
};

// A line between two world points; nothing is drawn until both ends are set. Style 0 is solid,
// 1 dashed (a preview).
class tTMLine : public tTopMostObject {
public:
    tTMLine() = default;
    // A line between two plan positions (easting x, northing y); a missing end draws nothing.
    tTMLine(std::optional<CoreQuastel::C2DCoord> from, std::optional<CoreQuastel::C2DCoord> to);
    void SetFrom(std::optional<CoreQuastel::C3DCoord> from) { from_ = from; }
    void SetTo(std::optional<CoreQuastel::C3DCoord> to) { to_ = to; }
    const std::optional<CoreQuastel::C3DCoord>& From() const { return from_; }
    const std::optional<CoreQuastel::C3DCoord>& To() const { return to_; }
    void SetLineStyle(int style) { style_ = style; }
    int LineStyle() const { return style_; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const override;

private:
    std::optional<CoreQuastel::C3DCoord> from_;
    std::optional<CoreQuastel::C3DCoord> to_;
    int style_ = 0;
    std::uint32_t colour_ = 0x0000FF;
};

class tTopMostModel {
public:
    // The model of the plan views, made on first use; DeleteModel ends it (its items go).
    static tTopMostModel& TheModel();
    static void DeleteModel();

    // Takes the item; answers it for the caller to change later.
    tTopMostObject* Append(std::unique_ptr<tTopMostObject> item);
    // Removes and destroys the item; false when the model does not hold it.
    bool Delete(const tTopMostObject* item);
    size_t Count() const { return items_.size(); }
    // The item at an index (0 to Count() - 1, in the order appended); null outside.
    tTopMostObject* Get(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const;

private:
    std::vector<std::unique_ptr<tTopMostObject>> items_;
};

// The mark of a pair of positions (easting, northing) that belong together, such as the two sides
// of a calibration point pair: a small square at each position that is not null and a line
// joining them when both are there. A highlighted pair is drawn in the highlight colour with a
// wider pen.
class tPointListPair : public tTopMostObject {
public:
    tPointListPair(const t2DCoord& first, const t2DCoord& second) : first_(first), second_(second) {}
    void Update(const t2DCoord& first, const t2DCoord& second)
    {
        first_ = first;
        second_ = second;
    }
    void Highlight(int on) { highlighted_ = on != 0; }
    bool IsHighlighted() const { return highlighted_; }
    const t2DCoord& First() const { return first_; }
    const t2DCoord& Second() const { return second_; }
    // Half the side of the squares, in pixels.
    static constexpr int kMarkHalfSide = 3;
    void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const override;

private:
    t2DCoord first_;
    t2DCoord second_;
    bool highlighted_ = false;
    std::uint32_t colour_ = 0x00C000;
};
