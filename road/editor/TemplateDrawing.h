#pragma once
// The drawing of a template as a cross-section: every surface from its start point, element by
// element, in offsets across and heights up, with its points, lines, batters, decision marks,
// goto arcs, chain labels and texts. The drawing is computed here as a list of drawn items with
// the tables that tie them to template records (the named points and, per record, what was drawn
// for it); the cross-section model receives the items as entities tagged with their records.
#include "road/editor/TemplateElements.h"
#include "road/shell/units/RoadTypes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TDQM;

struct TTemplateDrawnItem {
    enum Kind { Point, Line, Arc, Label, Text } kind = Point;
    std::int32_t record = 0;     // the template record drawn (its tag)
    TSectionPoint a{}, b{}, c{};  // a point; a line's ends; an arc's ends and its third point
    bool construction = false;   // on the construction line layer with its style
    bool gotoArc = false;
    std::string text;            // a label's or a text's characters; a point's design feature
    double rotation = 0;         // labels and texts, radians
    // The styles drawn with: a line's or arc's line style and the one whose colour a label takes
    // (the surface's design line style, or its construction line style); a design point's point
    // style. 0: the default style.
    int lineStyle = 0;
    int pointStyle = 0;
    // A point drawn for one of the project's design features carries the feature's tag instead of
    // its record's.
    std::int32_t tag = 0;
    // A text element's font, font style, look (height as a float at 0, colour at 9) and placement.
    bool ownLook = false;
    std::string font = {};
    std::uint8_t fontStyle = 0;
    std::uint8_t look[10] = {};
    std::uint8_t placement = 0;
};

// What was drawn for one template record.
struct TTemplateDrawnRecord {
    std::vector<int> items;
    int firstPoint = -1, lastPoint = -1;
    // Where it starts (a line from the point before it) and where it ends.
    bool drawn = false;
    TSectionPoint start{}, end{};
};

class TTemplateDrawing {
public:
    // "Flip View" Left: every offset step mirrored.
    bool flip = false;
    // The branch display flags of a decision (both shown when empty).
    std::function<void(std::int32_t decision, bool& showTrue, bool& showFalse)> BranchFlags;

    // Draws every surface of the template (the current template of the library when the name is
    // empty); false when there is no such template.
    bool Draw(const std::string& templateName);

    std::vector<TTemplateDrawnItem> items;
    std::map<std::string, TSectionPoint> points;  // the named points, by upper-cased name
    std::map<std::int32_t, TTemplateDrawnRecord> records;
    TSectionPoint minimum{}, maximum{};
    bool started = false;
    // The road errors raised while drawing, in order (kind and detail); they are shown after it.
    std::vector<std::pair<int, std::string>> errors;
    // The entities put into the model for each template record (kind and number), filled by
    // PutTemplateDrawing.
    std::map<std::int32_t, std::vector<std::pair<int, std::int32_t>>> entities;

private:
    struct TGotoWait {
        std::int32_t record;
        std::int32_t targetNumber;
        std::string targetName;
        TSectionPoint at;
    };
    void DrawChain(std::int32_t first, TSectionPoint p);
    bool DrawElement(const TemplateElementRecord& e, TSectionPoint& p);
    bool LineEnd(const TemplateElementRecord& e, const TSectionPoint& p, TSectionPoint& end);
    TSectionPoint RunAndGrade(const TSectionPoint& p, double run, double grade) const;
    bool SurfaceCrossing(const std::string& surface, const TSectionPoint& p, double grade, TSectionPoint& hit);
    int AddItem(TTemplateDrawnItem item);
    void Widen(const TSectionPoint& p);
    void AddLabel(std::int32_t record, const TSectionPoint& p, const std::string& text);
    void DrawGoto(const TGotoWait& g);

    std::vector<std::pair<std::string, std::int32_t>> surfaces_;  // name and start record
    std::vector<TGotoWait> waiting_;
    std::string avoiding_;  // the surface being drawn
    std::string avoid_;     // drawn aside: a crossing with this surface runs on at its cross fall
    TSectionPoint labelAt_{};
    int labelCount_ = -1;
    TSectionPoint lastMid_{};
    double lastBearing_ = 0;
    bool hasLastLine_ = false;
    // The surface being drawn: its design line style and the construction line style made from it.
    int designStyle_ = 0, constructionStyle_ = 0;
    // Whether the project's design features could be read (once a drawing).
    bool featuresKnown_ = false;
};

// The end point of a run at a grade from P (the null run: half the offset of P, at least 1.0).
TSectionPoint TemplateRunAndGrade(const TSectionPoint& p, double run, double grade, bool flip);

// The arrow line type of goto arcs (a style's line type number): a pattern named by the escape
// character and four digits, a shaft and a head, added to the line patterns once and found again
// afterwards; line type 1 (continuous) when it cannot be made.
int TemplateGotoLineType();
// The drawing put into the cross-section model: its items as entities on the template layer (the
// construction lines on theirs), each tagged with its record; the template layers cleared first.
bool PutTemplateDrawing(TDQM& model, TTemplateDrawing& drawing);
void ClearTemplateLayers(TDQM& model);
// The template layers made ready when the editor shows (every other layer hidden and unlisted;
// the template layer, the third layer and, when it counts as visible, the construction line
// layer shown and listed; the template layer the only current one), and put back when it closes
// (the construction line layer's visibility remembered for the next time).
void PrepareTemplateLayers(TDQM& model);
void RestoreTemplateLayers(TDQM& model);
// A template was loaded for editing: from then on in this run the construction line layer counts
// as visible when the layers are made ready.
void NoteTemplateLoaded();
// The line style of a design surface's lines (the surface's own when the project has such a design
// surface, else the default line style) and the construction line style made from it (line type 5,
// colour 2); the current line attributes are left as they were.
int TemplateDesignLineStyle(const std::string& surface);
int TemplateConstructionLineStyle(int designStyle);
// The template drawn into the model with its drawing suspended meanwhile; the road errors of the
// drawing are shown once the drawing is resumed. False when there is no such template.
bool DrawTemplateInModel(TDQM& model, TTemplateDrawing& drawing, const std::string& templateName);
inline std::int32_t TemplateRecordTag(std::int32_t record) { return (6 << 24) | (record & 0xFFFFFF); }

inline constexpr unsigned TemplateLayerText = 8415, TemplateConstructionLayerText = 8414, TemplateThirdLayerText = 8413;
