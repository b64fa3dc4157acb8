#pragma once
// Drawing by style and by layer: each entity of the plan is drawn with its own style, or, when it
// names none ("by layer"), with the style its layer names for the entity's kind; its colour is its
// own, or the style's when it names none ("by style"). Line work follows the style's line type
// (dashes in paper or ground sizes) and pen width, points the style's symbol, texts the style's
// font. The layers and styles are read once at the start of each drawing pass.
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class tGlyph;
namespace CoreQuastel {
class tFontDescription;
}
class tLayerNameLib;
class tLineStyleLib;
class tPointStyleLib;
class tTextStyleLib;

// The drawing values of an entity once its style is found.
struct tResolvedStyle {
    enum Source { NoStyle = 0, OwnStyle = 1, LayerStyle = 2 };
    Source source = NoStyle;
    std::int32_t styleID = 0;
    // 0x00BBGGRR.
    std::uint32_t colour = 0;
    // Line work: the line type (null: continuous), world metres per unit of its dash run (a paper
    // millimetre times the pattern length, or the pattern length in metres for ground sizes), and
    // the pen width in world metres (0: one pixel).
    const tGlyph* linetype = nullptr;
    double metresPerPatternMillimetre = 0;
    double penWidth = 0;
    // Points: the symbol (null: a plain dot) with its diameter in world metres and rotation.
    const tGlyph* symbol = nullptr;
    double diameter = 0;
    double rotation = 0;
    // Texts: font name, height in world metres (0: the device's font), weight and shape.
    std::string font;
    double textHeight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The labels one drawing pass has written, as boxes of device pixels. A label goes to the first
// of its places whose box overlaps no label written before it and keeps kGap pixels from those
// beside it (side by side, two names with no room between read as one); when every place would
// overprint one, the label is left out.
class tLabelPlacer {
public:
    static constexpr int kGap = 3;
    struct Label {
        std::string text;
        CRect box;
    };
    // Forgets the labels; the area the labels are seen in (an empty one: anywhere), and whether a
    // label must lie wholly inside it (a small picture, where a cut label cannot be read).
    // besideOnly: a point's label stands only level with its mark or a line above or below it,
    // never two lines away (in a small picture a label that far reads as another point's).
    void Clear(const CRect& bounds = CRect(), bool insideOnly = false, bool besideOnly = false)
    {
        labels_.clear();
        marks_.clear();
        bounds_ = bounds;
        insideOnly_ = insideOnly;
        besideOnly_ = besideOnly;
    }
    bool BesideOnly() const { return besideOnly_; }
    // A point's mark, which no label may cover (a mark inside a name reads as part of it).
    void AddMark(const CRect& box) { marks_.push_back(box); }
    // The index of the candidate taken (its box is kept), or -1 when each overlaps a kept box.
    // The candidates that lie wholly in the area come first, in their order; the others only
    // when labels may stand partly outside it.
    int Place(const std::string& text, const std::vector<CRect>& candidates);
    // Whether the box overlaps a kept one or a mark, or stands beside a kept one closer than kGap
    // (a mark: closer than a pixel).
    bool Overlaps(const CRect& box) const;
    const std::vector<Label>& Labels() const { return labels_; }

private:
    std::vector<Label> labels_;
    std::vector<CRect> marks_;
    CRect bounds_;
    bool insideOnly_ = false;
    bool besideOnly_ = false;
};

// Writes a point's label (its name) beside its mark at the device point, in the device's font and
// the colour given (0x00BBGGRR): right of the mark (markPixels across) and level with it. With a
// placer, where that would overprint a label written before, it goes left of the mark, then a
// line higher or lower on the right, then on the left, then two lines (not with a placer that
// keeps labels beside their marks); where every place would overprint, it is left out. Answers
// whether it was written.
bool DrawPointLabel(CoreQuastel::tGraphicDriver& driver, POINT mark, int markPixels, const std::string& label,
                    std::uint32_t colour, tLabelPlacer* placer = nullptr);

// Writes a text of the plan at the device point: turned by its rotation (radians counter-clockwise
// from east) and placed by its anchor, horizontal + 3 x vertical: horizontal 0 the text starts at
// the point, 1 is centred on it, 2 ends at it; vertical 0 the text's bottom, 1 its middle, 2 its
// top is at the point. The font (null: the device's) is turned with the text. With a placer an
// unturned text that would overprint a label written before moves down or up by whole lines, and
// is left out when no such place is free (turned texts are written where they stand).
void PlanTextAnchor(int anchor, int& horizontal, int& vertical);
bool DrawPlanText(CoreQuastel::tGraphicDriver& driver, POINT at, const std::string& text, double rotation, int anchor,
                  CoreQuastel::tFontDescription* font, tLabelPlacer* placer = nullptr);

class tByStyleDrawer : public tQuastelEntityDrawer {
public:
    // Libraries that are null give no styles or layers (everything is then drawn plainly).
    tByStyleDrawer(tLayerNameLib* layers, const tPointStyleLib* points, const tLineStyleLib* lines,
                   const tTextStyleLib* texts);
    ~tByStyleDrawer() override;

    // Reads the layers' style ids and every style (BeginPass does this).
    void Load();
    // The style an entity is drawn with at the scale 1:N, `foreground` being the colour for
    // entities and styles without one.
    tResolvedStyle Resolve(const tQuastelEntity& entity, double scale, std::uint32_t foreground) const;

    void BeginPass(const tEntityDrawContext& context) override;
    void Draw(const tQuastelEntity& entity) override;
    void EndPass() override;

private:
    // A style as read from its table: sizes still in its dimension space.
    struct StyleValues {
        std::uint32_t colour = 0;
        std::int32_t space = 0;
        const tGlyph* pattern = nullptr;
        double size = 0;  // point: diameter; line: pattern length; text: height
        double other = 0; // point: rotation; line: width
        std::string font;
        bool bold = false, italic = false, underline = false;
    };
    struct LayerStyles {
        std::int32_t point = 0, line = 0, text = 0;
    };

    tLayerNameLib* layers_;
    const tPointStyleLib* points_;
    const tLineStyleLib* lines_;
    const tTextStyleLib* texts_;
    std::unordered_map<std::int32_t, LayerStyles> layerStyles_;
    std::unordered_map<std::int32_t, StyleValues> pointStyles_, lineStyles_, textStyles_;
    tEntityDrawContext context_;
    bool inPass_ = false;
};
