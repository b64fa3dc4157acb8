#pragma once
// The plan drawing model: its entities (points, lines, polylines, texts in world coordinates)
// with their layers, its sixteen drawing-port slots, the drawing lock, the per-port visibility of
// its layers, and the pattern symbol tool's set-up. The layer library that fills the layers is
// the framework's.
#include "base/graphics/CRectExtent.h"
#include "base/graphics/tCoordList.h"
#include "base/graphics/tEntityText.h"
#include "base/graphics/tFlatIdMap.h"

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
class tGraphicDriver;
}

class tGlyph;
class tLabelPlacer;

class tMapLayer;

// One drawn thing of the model. Bit 0 of the flags marks it live (drawn); bit 1 makes an arc run
// clockwise. A colour of 0xFFFFFFFF is "by style": the entity takes its style's colour, and without
// a style the view's. A style of 0 is "by layer": the entity takes the style its layer names for
// its kind (point style for points, text style for texts, line style for the rest).
//
// A point's text is its name, written beside its mark when the view shows texts.
//
// Coordinates: a point or text has one; lines and polylines their vertices; an arc its start, its
// end and its centre; a Bezier curve 3n + 1 control points (n cubic pieces sharing their ends).
//
// An entity drawn from a project record carries the record's handle (table id and record id; 0
// and 0 for none), fixed once the entity is in the model, and, for line work between points, the
// records of its first and second end points (the point table's id in `nodeTable`).
//
// Curves of the project are one cubic piece from the curve's first end to its second: the first
// inner control point lies along the start bearing, the second back along the end bearing, each
// at billow times the chord length from its end (a billow that is null, not finite or not above 0
// counts as one third). Every other drawing of a project's curve (the drawing exchange formats
// among them) takes this same form, so that a curve looks alike wherever it is drawn.
struct tQuastelEntity {
    enum Kind : std::uint8_t { Point = 1, Line = 2, Polyline = 3, Text = 4, Arc = 5, Bezier = 6 };
    enum Flag : std::uint16_t { Live = 1, ClockwiseArc = 2 };
    static constexpr std::uint32_t kByStyle = 0xFFFFFFFFu;
    static constexpr std::int32_t kByLayer = 0;
    // Each member as given below, and nothing else: an entity made in the model's room is not
    // cleared as a whole first.
    tQuastelEntity() noexcept {}
    std::int32_t id = 0;
    Kind kind = Point;
    std::uint16_t flags = 1;
    std::int32_t layer = 0;
    std::uint32_t colour = kByStyle;
    std::int32_t style = kByLayer;
    // What only some kinds use shares its room with what only others use: a text's anchor type
    // and rotation, line work's point table and end points. Each is read for its own kinds alone;
    // a new or reset entity has all of them 0.
    union {
        // Texts: the anchor type of the record.
        std::int32_t anchor = 0;
        // Line work: the table of its end points.
        std::int32_t nodeTable;
    };
    tCoordList coords;
    tEntityText text;
    union {
        // Texts: rotation (radians counter-clockwise from east).
        double rotation = 0;
        // Line work: the records of its first and second end points.
        std::int32_t nodes[2];
    };
    std::int32_t tableID = 0;
    std::int32_t recordID = 0;

    // Every member as a new entity has it (keep it beside the members above), without making one
    // and moving it in: what a loader calls before it fills the entity of each row.
    void Reset()
    {
        id = 0;
        kind = Point;
        flags = Live;
        layer = 0;
        colour = kByStyle;
        style = kByLayer;
        anchor = 0;
        coords.Reset();
        text.clear();
        rotation = 0;
        tableID = 0;
        recordID = 0;
    }
};

// Every entity of a large model is one of these: the model's room is its count times this.
static_assert(sizeof(tQuastelEntity) == 96, "the entity's members packed as laid out above");

// An arc entity seen as an arc: centre, radius, the angles of its ends and its direction.
class tQuastelArcBase {
public:
    explicit tQuastelArcBase(const tQuastelEntity& entity);
    // False when the entity is not an arc with three finite points and a radius above 0.
    bool IsValid() const { return valid_; }
    bool Clockwise() const { return clockwise_; }
    CoreQuastel::C2DCoord CentreCoord() const { return centre_; }
    double Radius() const { return radius_; }
    // Angles from the centre to the start and to the end (radians, counter-clockwise from east).
    double StartAngle() const { return start_; }
    double EndAngle() const { return end_; }
    // The signed angle swept from start to end: negative when clockwise; a full turn when both
    // ends coincide.
    double Sweep() const;
    // Points along the arc from its start to its end, no more than `maxStep` radians apart.
    std::vector<CoreQuastel::C2DCoord> Points(double maxStep) const;

private:
    bool valid_ = false;
    bool clockwise_ = false;
    CoreQuastel::C2DCoord centre_{};
    double radius_ = 0;
    double start_ = 0;
    double end_ = 0;
};

// Points along a chain of cubic Bezier pieces (3n + 1 control points), `steps` per piece; the
// control points themselves when they do not make a chain.
std::vector<CoreQuastel::C2DCoord> BezierPoints(const std::vector<CoreQuastel::C2DCoord>& control, int steps);

// What an entity drawer is given for a drawing pass. The scale is world metres per paper metre
// (the N of 1:N); the foreground colour (0x00BBGGRR) is for entities that name no colour.
struct tEntityDrawContext {
    CoreQuastel::t3DGraphicPort* port = nullptr;
    CoreQuastel::tGraphicDriver* driver = nullptr;
    double scale = 1000;
    double metresPerPixel = 1;
    std::uint32_t foreground = 0;
    int pointSize = 3;
    bool showText = true;
    // Where the pass's labels go so that none overprints another (null: each where it stands).
    tLabelPlacer* labels = nullptr;
};

// Draws the entities of a model into a port during a pass. A view whose model has a drawer draws
// every entity visible in its port through it (drawing by style and by layer); without one the
// view draws each entity plainly in its own colour.
class tQuastelEntityDrawer {
public:
    virtual ~tQuastelEntityDrawer() = default;
    virtual void BeginPass(const tEntityDrawContext& context) = 0;
    virtual void Draw(const tQuastelEntity& entity) = 0;
    virtual void EndPass() = 0;
};

class tDorxQuastelDrawing {
public:
    static constexpr int kPortSlots = 16;

    // The model of the open project's plan (null when none is set).
    static tDorxQuastelDrawing* TheModel();
    static void SetTheModel(tDorxQuastelDrawing* model);
    ~tDorxQuastelDrawing();

    // Adds an entity and answers its id (a new one when its id is 0 or already taken).
    std::int32_t AddEntity(tQuastelEntity&& entity);
    std::int32_t AddEntity(const tQuastelEntity& entity) { return AddEntity(tQuastelEntity(entity)); }
    // Adds the entity `make` fills in the model's own room for it (a new entity), so that none is
    // moved in; `make` answers false to add none. Answers the id as AddEntity does, 0 when none is
    // added. `make` does not look at the model.
    template <class Make>
    std::int32_t AddEntityMade(Make&& make)
    {
        tQuastelEntity& entity = entities_.emplace_back();
        bool made = false;
        try {
            made = make(entity);
        } catch (...) {
            entities_.pop_back();
            throw;
        }
        if (!made) {
            entities_.pop_back();
            return 0;
        }
        return Enter(static_cast<std::uint32_t>(entities_.size() - 1));
    }
    bool RemoveEntity(std::int32_t id);
    // Puts the entity in place of the model's entity with its id (keeping its place in the order);
    // false, changing nothing, when the model has none with that id.
    bool ReplaceEntity(tQuastelEntity entity);
    // Empties the model; what it holds afterwards is a new filling (a project opened again).
    void Clear();
    // Which filling the model holds: a new number after each Clear.
    std::uint64_t Filling() const { return filling_; }
    // Makes room for that many entities more, so that adding them does not grow the model's
    // tables as it goes.
    void Reserve(size_t entities);
    // Makes room in the look-up by record for that many records more of the table.
    void ReserveRecords(std::int32_t tableID, size_t records);
    const tQuastelEntity* FindEntity(std::int32_t id) const;
    tQuastelEntity* FindEntity(std::int32_t id);
    // The entity that draws a record (by its table id and record id); null when none does.
    // (Written here: a load looks up the end points of every line by it.)
    const tQuastelEntity* FindEntity(long tableID, long recordID) const
    {
        const std::int32_t* id = records_.find(static_cast<std::int32_t>(tableID), static_cast<std::int32_t>(recordID));
        const std::uint32_t* place = id ? index_.find(*id) : nullptr;
        return place ? &entities_[*place] : nullptr;
    }
    tQuastelEntity* FindEntity(long tableID, long recordID);
    // What an entity's record names: its layer; the line style of line work; the point style of
    // a point, or of line work's first (node 0) or second (node 1) end point when the model draws
    // that point. 0 when the entity (or the end point) is not in the model.
    std::int32_t LayerID(std::int32_t id) const;
    std::int32_t LineStyleID(std::int32_t id) const;
    std::int32_t PointStyleID(std::int32_t id, int node = 0) const;
    // The views draw on the user-interface thread, each pass under the drawing lock: the model
    // has no drawing thread of its own, and starting drawing starts none.
    void StartDrawingThread() {}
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
    // The drawer the views draw the entities with (not owned; null: plain drawing).
    tQuastelEntityDrawer* EntityDrawer() const { return drawer_; }
    void SetEntityDrawer(tQuastelEntityDrawer* drawer) { drawer_ = drawer; }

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
    // Gives the entity at the place its id (its own when free, else the first free one from
    // nextID_ on) and enters it in the look-ups by id and by record.
    std::int32_t Enter(std::uint32_t place);

    // The id of the entity drawing a record: a look-up of record ids for each table. The record
    // ids of a table follow one another and take a run of slots; in one look-up for every table
    // the runs of two large tables could meet, and every entry of the second then probed past
    // the whole of the first.
    class tRecordIndex {
    public:
        // Empties the look-ups; their room is kept.
        void clear()
        {
            for (auto& t : tables_) t.second.clear();
        }
        void reserve(std::int32_t table, std::size_t n)
        {
            tRecords& of = Of(table);
            of.reserve(of.size() + n);
        }
        const std::int32_t* find(std::int32_t table, std::int32_t record) const
        {
            for (const auto& t : tables_)
                if (t.first == table) return t.second.find(record);
            return nullptr;
        }
        // The record's entry, made when there is none.
        std::int32_t& operator()(std::int32_t table, std::int32_t record) { return Of(table)[record]; }
        void erase(std::int32_t table, std::int32_t record)
        {
            for (auto& t : tables_)
                if (t.first == table) t.second.erase(record);
        }

    private:
        // Entity ids are above 0: -1 marks a record of the run that no entity draws.
        using tRecords = tRunIdMap<std::int32_t, std::int32_t, -1>;
        tRecords& Of(std::int32_t table)
        {
            for (auto& t : tables_)
                if (t.first == table) return t.second;
            return tables_.emplace_back(table, tRecords()).second;
        }
        std::vector<std::pair<std::int32_t, tRecords>> tables_;
    };

    std::uint64_t filling_ = 0;
    std::vector<tQuastelEntity> entities_;
    // Each entity's place in entities_ by its id, and the id of the entity drawing a record.
    tRunIdMap<std::int32_t, std::uint32_t, 0xFFFFFFFFu> index_;
    tRecordIndex records_;
    std::unordered_map<std::int32_t, tMapLayer*> layers_;
    std::int32_t nextID_ = 1;
    bool ignoreHighlight_ = false;
    tQuastelEntityDrawer* drawer_ = nullptr;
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
    // The symbol drawn (not owned; null: a dot of UnitDotSize).
    void SetPattern(const tGlyph* pattern) { pattern_ = pattern; }
    const tGlyph* Pattern() const { return pattern_; }
    // Draws the pattern at a world point through the attached port: the symbol size (world metres
    // across) when set, else UnitDotSize times `scale`; turned by the rotation when set. False
    // when not attached to a port with a driver.
    bool Draw(CoreQuastel::C2DCoord at, double scale = 1.0) const;
    // The paper size (metres across) of a point drawn without a symbol: half a millimetre.
    static constexpr double UnitDotSize = 0.0005;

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
    const tGlyph* pattern_ = nullptr;
};
