#pragma once
// The DXF reader: one drawing file, text or binary, read in three passes (header and layer table,
// text styles, blocks and entities) into background linework of a plan display model: points,
// two-point lines, three-point arcs, texts and polylines on layers of the model.
//
// The reader talks to the model through TDXFTarget, so the display model's store (or a recording
// target in tests) receives what it makes. One load's state lives in one TDXFReader.
#include "road/exchange/dxf/DxfGroups.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vdxf {

inline constexpr double NullValue = 1e308;

// The parameters of one load.
struct loaddescription {
    std::string FileName = "ACADFILE";
    double Tolerance = 0;  // metres; 0: no polyline compression
    int Units = 1;         // distance_units_type
};

// One entry of the DXF layer table.
struct layer_record {
    std::string name;
    int layer = 0;  // display-model layer (0: the DXF layer is off)
    int colour = 7;
    bool on = true;
};

// A point as the reader works with it.
struct TDXFPoint {
    std::int32_t id = -1;
    double x = 0, y = 0, z = NullValue;
    int layer = 0;
};

// What the reader asks of the display model. Layer indexes are display-model layers from 1.
class TDXFTarget {
public:
    virtual ~TDXFTarget() = default;
    // Layers: how many the model has (from 1 up to its first free slot), whether it has one of
    // that name, whether the name is reserved, and the index of the named layer (made and shown
    // when missing; 0 when it cannot be made).
    virtual int LayerCount() = 0;
    virtual bool HasLayer(const std::string& name) = 0;
    virtual bool IsReservedLayerName(const std::string& name) = 0;
    virtual int FindOrAddLayer(const std::string& name) = 0;
    // Makes the layer current for new entities; 0 leaves no layer current.
    virtual void SelectLayer(int layer) = 0;

    // Styles for a palette colour; the default indexes are those of the model's start.
    virtual int DefaultLineStyle() = 0;
    virtual int DefaultLineColour() = 0;
    virtual int SymbolOnePointStyle() = 0;
    virtual int DefaultPointColour() = 0;
    virtual int LineStyleForColour(int colour) = 0;
    virtual int PointStyleForColour(int colour) = 0;

    // Entities: a stored point's id (-1 when refused); lines and arcs answer whether the store
    // took them. Arc direction: false counter-clockwise from first to second, true clockwise.
    virtual std::int32_t AddPoint(double x, double y, double z, int pointStyle, const std::string& name) = 0;
    virtual bool AddLine(std::int32_t first, std::int32_t second, int lineStyle) = 0;
    virtual bool AddArc(std::int32_t first, std::int32_t second, std::int32_t centre, bool clockwise, int lineStyle) = 0;
    // A text: position, alignment word, bearing of the rotation, palette colour, height, style
    // set (1 bold, 2 italic, 4 underline), display font name, alignment offsets.
    virtual void AddText(const std::string& text, double x, double y, int alignment, double bearing, int colour,
                         double height, int styleSet, const std::string& font, double dx, double dy) = 0;

    // Polyline grouping: the lines and arcs added between the two calls form one polyline.
    virtual void BeginPolyline() {}
    virtual void EndPolyline() {}

    // The header's extents (both given), and the zoom to the full extent after a load without them.
    virtual void HeaderExtents(double /*minX*/, double /*minY*/, double /*maxX*/, double /*maxY*/) {}
    virtual void ZoomAllToFullExtent() {}

    // A load starts; a failed load asks the target to remove what it added since.
    virtual void BeginLoad() {}
    virtual void AbandonLoad() {}

    // Messages (language texts already expanded).
    virtual void ShowError(const std::string& text);
    virtual void ShowWarning(const std::string& text);
    virtual void ShowInfo(const std::string& text);
    virtual bool ConfirmOKCancel(const std::string& text);
    virtual void MessageLine(const std::string& text);
};

// Colour index of the drawing to the display's palette.
int MapColour(int dxfColour);
// The squared distance of P from the segment A-B (from the nearer end beyond them).
double SegmentDistance2(double px, double py, double ax, double ay, double bx, double by);
// Display font name of a DXF font file name.
std::string MapFontName(const std::string& name);

struct TDXFTextStyle {
    std::string Name, FontFile;
    std::int32_t Flags = 0, GenerationFlags = 0;
    double Height = 0, WidthFactor = 0, Oblique = 0;
};

// One line of paragraph text.
struct TMTEXTLine {
    std::string Text;
    std::string FontName;
    bool Underline = false, Bold = false, Italic = false;
    int Colour = 0;
    double Height = 0;
};

// Splits paragraph text into lines with their own font, flags, colour and height.
std::vector<TMTEXTLine> ParseParagraphText(const std::string& text, const std::string& font, int colour, double height,
                                           double unitFactor);
// The caret, degree and numbered character codes of a DXF text.
std::string ConvertDXFText(const std::string& text);

struct TDXFBlock;

class TDXFReader {
public:
    explicit TDXFReader(TDXFTarget& target);
    ~TDXFReader();
    TDXFReader(const TDXFReader&) = delete;
    TDXFReader& operator=(const TDXFReader&) = delete;

    // The layer prefix of the next load (the import name; empty for none).
    void SetLayerPrefix(const std::string& prefix) { prefix_ = prefix; }
    // Reads the file into the target. False on every failure, which the reader has reported;
    // what a failed load added is taken out of the target again.
    bool LoadDXF(const loaddescription& description);
    // The same over bytes already read (the file name is used in messages only).
    bool LoadDXFBytes(const std::string& bytes, const loaddescription& description);

    // State after a load, for callers and tests.
    bool Structured() const { return structured_; }
    bool ExtentsKnown() const { return extentsKnown_; }
    const std::vector<layer_record>& Layers() const { return layers_; }
    int WarningCount() const { return static_cast<int>(reported_.size()); }
    // Deepest allowed chain of inserts of blocks inside blocks.
    static constexpr int MaxInsertDepth = 32;

    // Resolves a file name the way a load does: the name as given, else the same name in its
    // folder without regard to case; ".DXF" is appended when the name has no extension.
    static std::string ResolveFileName(const std::string& name);

private:
    friend struct TDXFBlock;
    friend struct TBlockEntity;

    bool Open(const std::string& fileName);
    bool Load(const loaddescription& description);
    bool ReadGroup(TDXFGroup& g);
    void ReadErrorReport(int stepText);
    bool ReadHeader();
    bool ReadExtentPoint(double& x, double& y);
    int ReadLayerTable();
    bool PrepareLayers();
    bool FindDXFLayer(const std::string& name, int& colour);
    void SelectDXFLayer();
    bool ReadTextStyles();
    bool ReadBlocks();
    bool ReadBlock();
    bool ReadEntities();
    void ReportEntity(const std::string& name);
    void SkipEntity();

    // Entity readers.
    // The groups of one entity up to the next entity's group 0, which is pushed back: its layer
    // (group 8; layer "0" when it names none), its colour (62; 0 and 256 keep the layer's) and its
    // extrusion are read here, every other group is handed to `field`. True when the entity's
    // layer is imported and the entity lies in the plan.
    template <class Field>
    bool ReadEntityGroups(int& colour, Field field);
    void ReadPointEntity();
    void ReadLineEntity();
    void ReadCircleEntity();
    void ReadArcEntity();
    void ReadPolylineEntity(bool lightweight);
    void ReadPolyfaceMesh(int colour);
    void ReadInsertEntity();
    void ReadTextEntity(bool paragraph);

    // Geometry.
    void SetLineColour(int dxfColour);
    void ApplyLineColour();
    void SetPointColour(int dxfColour);
    void ApplyPointColour();
    void AddPointOnce(TDXFPoint& p, int pointStyle, const std::string& name);
    void AddPointUnlessOther(TDXFPoint& p, int pointStyle, const std::string& name, const TDXFPoint& other);
    void AddPointEntity(TDXFPoint& p, int pointStyle, const std::string& name);
    void AddLineEntity(std::int32_t first, const TDXFPoint& second);
    void AddArcEntity(const TDXFPoint& first, const TDXFPoint& second, const TDXFPoint& centre, bool clockwise);
    void AddBulgeArc(TDXFPoint& a, TDXFPoint& b, double bulge, bool closing);
    void AddTextEntity(const std::string& text, double x, double y, int colour, int alignment, double bearing,
                       double height, int styleSet, const std::string& font, bool mapColour, double dx, double dy);
    void BufferPoint(const TDXFPoint& p);
    void FlushCompression();
    void EmitBuffer();
    bool Compressing() const { return tolerance_ > 0; }

    // Blocks.
    TDXFBlock* FindBlock(const std::string& name);
    // Block coordinates to plan: x' = a x + b y + e, y' = c x + d y + f.
    struct TPlacement {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    };
    static TPlacement Placement(double bx, double by, double rotation, double sx, double sy, double x, double y);
    void InsertBlock(TDXFBlock& block, int colour, const std::string& layer, const TPlacement& m, int depth);
    bool EnterBlock(TDXFBlock& block, int depth);
    void LeaveBlock(TDXFBlock& block);

    TDXFTarget& target_;
    TDXFGroupSource src_;
    std::string fileName_;
    std::string prefix_;
    double unit_ = 1;
    double tolerance_ = 0;
    bool structured_ = true;
    bool extentsKnown_ = false;
    std::vector<layer_record> layers_;
    int currentEntry_ = -1;
    int currentLayer_ = 0;
    std::set<std::string> reported_;

    // Working styles.
    int lineColour_ = 1, lineStyle_ = 0;
    bool lineChanged_ = false;
    int pointColour_ = 1, pointStyle_ = 0;
    bool pointChanged_ = false;
    int symbolOne_ = 0;

    // Shared-point memory.
    std::vector<TDXFPoint> ring_;
    long stored_ = 0;
    // Compression buffer.
    std::vector<TDXFPoint> buffer_;

    std::vector<TDXFTextStyle> styles_;
    std::vector<std::unique_ptr<TDXFBlock>> blocks_;
    std::vector<const TDXFBlock*> insertStack_;
    std::set<std::string> insertWarnings_;
};

} // namespace vdxf
