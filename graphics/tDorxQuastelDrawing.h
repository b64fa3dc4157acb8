#pragma once
// What the graphics layer uses of the plan drawing model: its sixteen drawing-port slots, the
// drawing lock, the per-port visibility of its layers, and the pattern symbol tool's set-up.
// The rest of the model (entities, iteration, the layer library) belongs to the framework.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

namespace CoreQuastel {
class t3DGraphicPort;
}

class tDorxQuastelDrawing {
public:
    static constexpr int kPortSlots = 16;

    // Puts a port in a slot (0 to 15; null empties it); false for a slot out of range.
    bool SetPort(int slot, CoreQuastel::t3DGraphicPort* port);
    // The bit 1 << i of the first slot i holding the port; 0 when none does.
    std::uint16_t PortMask(const CoreQuastel::t3DGraphicPort* port) const;
    // True and the slot when a slot holds the port; false and 16 otherwise.
    bool FindPort(const CoreQuastel::t3DGraphicPort* port, int& index) const;

    // Serialises drawing passes of the model across threads; nests on one thread.
    void LockForDrawing();
    void UnlockForDrawing();
    std::int32_t DrawingDepth() const { return depth_.load(); }
    bool IsDrawing() const { return drawing_; }

private:
    std::array<CoreQuastel::t3DGraphicPort*, kPortSlots> ports_{};
    std::recursive_mutex lock_;
    std::atomic<std::int32_t> depth_{0};
    std::atomic<bool> drawing_{false};
};

class tMapLayer {
public:
    explicit tMapLayer(tDorxQuastelDrawing* model = nullptr, std::int32_t layerID = 0)
        : model_(model), layerID_(layerID) {}

    std::uint16_t PortVisibility() const { return mask_; }
    // Sets (visible) or clears the given bits of the mask.
    void SetPortVisibility(bool visible, std::uint16_t bits);
    // The bit of the port in the owning model, or every port when none is given.
    void SetVisibleInPort(bool visible, const CoreQuastel::t3DGraphicPort* port);
    bool IsVisibleInPort(const CoreQuastel::t3DGraphicPort* port) const;
    std::int32_t LayerID() const { return layerID_; }

    // What the layer library keeps with a layer: its name, the styles its entities take when
    // drawn by layer, and whether its entities can be picked in the views.
    const std::string& NameText() const { return name_; }
    void SetNameText(std::string name) { name_ = std::move(name); }
    std::int32_t PointStyleID() const { return pointStyle_; }
    std::int32_t LineStyleID() const { return lineStyle_; }
    std::int32_t TextStyleID() const { return textStyle_; }
    void SetStyleIDs(std::int32_t point, std::int32_t line, std::int32_t text)
    {
        pointStyle_ = point;
        lineStyle_ = line;
        textStyle_ = text;
    }
    bool Selectable() const { return selectable_; }
    void Selectable(bool selectable) { selectable_ = selectable; }

private:
    tDorxQuastelDrawing* model_;
    std::uint16_t mask_ = 0xFFFF;
    std::int32_t layerID_;
    std::string name_;
    std::int32_t pointStyle_ = 0;
    std::int32_t lineStyle_ = 0;
    std::int32_t textStyle_ = 0;
    bool selectable_ = true;
};

// Whether an entity of the model is drawn into a port: it is live (bit 0 of its flags) and its
// layer is visible in a port the model holds.
bool DrawsInPort(std::uint32_t entityFlags, const tMapLayer& layer, const CoreQuastel::t3DGraphicPort* port);

class tQuastelPatternVectorSymbolTool {
public:
    enum Option : std::uint8_t { IntOption = 1, SizeOption = 4, RotationOption = 8 };

    // Stores the port and mode. Modes 1 and 3 draw in the driver's background colour (erasing),
    // mode 2 in the highlight colour; other modes leave the colours.
    void Attach(CoreQuastel::t3DGraphicPort* port, int mode);
    void SetIntOption(std::int32_t value);
    void SetSymbolSize(double metres);
    void SetRotation(double radians);

    bool IsAttached() const { return attached_; }
    CoreQuastel::t3DGraphicPort* Port() const { return port_; }
    int Mode() const { return mode_; }
    std::uint8_t Options() const { return options_; }
    std::int32_t IntValue() const { return intOption_; }
    double SymbolSize() const { return size_; }
    double Rotation() const { return rotation_; }

private:
    CoreQuastel::t3DGraphicPort* port_ = nullptr;
    int mode_ = 0;
    bool attached_ = false;
    std::uint8_t options_ = 0;
    std::int32_t intOption_ = 0;
    double size_ = 0.0;
    double rotation_ = 0.0;
};
