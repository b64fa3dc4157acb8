#pragma once
// The plan drawing model: its entities (points, lines, polylines, texts in world coordinates)
// with their layers, its sixteen drawing-port slots, the drawing lock, the per-port visibility of
// its layers, and the pattern symbol tool's set-up. The layer library that fills the layers is
// the framework's.
#include "graphics/CRectExtent.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <utility>

namespace CoreQuastel {
class t3DGraphicPort;
}

class tMapLayer;

// One drawn thing of the model. Bit 0 of the flags marks it live (drawn); a colour of 0xFFFFFFFF
// draws in the driver's current colour.
struct tQuastelEntity {
    enum Kind : std::uint8_t { Point = 1, Line = 2, Polyline = 3, Text = 4 };
    std::int32_t id = 0;
    Kind kind = Point;
    std::int32_t layer = 0;
    std::uint32_t flags = 1;
    std::uint32_t colour = 0xFFFFFFFFu;
    std::vector<CoreQuastel::C2DCoord> coords;
    std::string text;
};

class tDorxQuastelDrawing {
public:
    static constexpr int kPortSlots = 16;

    // The model of the open project's plan (null when none is set).
    static tDorxQuastelDrawing* TheModel();
    static void SetTheModel(tDorxQuastelDrawing* model);
    ~tDorxQuastelDrawing();

    // Adds an entity and answers its id (a new one when its id is 0 or already taken).
    std::int32_t AddEntity(tQuastelEntity entity);
    bool RemoveEntity(std::int32_t id);
    void Clear();
    const tQuastelEntity* FindEntity(std::int32_t id) const;
    tQuastelEntity* FindEntity(std::int32_t id);
    size_t EntityCount() const { return entities_.size(); }
    const std::vector<tQuastelEntity>& Entities() const { return entities_; }
    // The extent of every live entity's coordinates; empty when there is none.
    CoreQuastel::CRectExtent BoundingBox() const;
    // The map layer entities of a layer id are drawn by (null: drawn in every port).
    void SetLayer(std::int32_t id, tMapLayer* layer);
    tMapLayer* Layer(std::int32_t id) const;
    // Highlighting is not drawn while set (for printing and pictures).
    bool IgnoreHighlight() const { return ignoreHighlight_; }
    void SetIgnoreHighlight(bool ignore) { ignoreHighlight_ = ignore; }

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
    std::vector<tQuastelEntity> entities_;
    std::unordered_map<std::int32_t, size_t> index_;
    std::unordered_map<std::int32_t, tMapLayer*> layers_;
    std::int32_t nextID_ = 1;
    bool ignoreHighlight_ = false;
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

// Walks a model's entities in the order they were added (removals move the last one into the
// gap).
class tQuastelModelIterator {
public:
    explicit tQuastelModelIterator(const tDorxQuastelDrawing& model) : model_(model) {}
    bool More() const { return at_ < model_.EntityCount(); }
    void Next() { ++at_; }
    const tQuastelEntity& Entity() const { return model_.Entities()[at_]; }

private:
    const tDorxQuastelDrawing& model_;
    size_t at_ = 0;
};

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
