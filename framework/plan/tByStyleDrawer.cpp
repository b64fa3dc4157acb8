/*
 * Draws plan entities in the colours, symbols, linetypes and fonts of their styles. BeginPass
 * copies the libraries' values into maps, Draw resolves each entity against these maps and draws
 * it through the context's port and driver, and EndPass resets the driver. The maps are a
 * snapshot, so a style edited during a pass shows after the next load. Sizes stay in world metres
 * until a pen, font or label needs pixels. Labels share one placer when the context has one, so
 * entities drawn earlier get the better places.
 */
#include "framework/plan/tByStyleDrawer.h"

#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tQuastelRecords.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tColour.h"
#include "base/graphics/tGlyph.h"
#include "base/graphics/tGraphicDriver.h"

#include <cmath>
#include <memory>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The dimension space of ground sizes; any other value is treated as paper.
constexpr int kGroundSpace = 2;
// Pens and fonts wider than this many pixels are held to it.
constexpr double kMaxPixels = 2000;

// The packed colour has red in its low byte: 0x0000FF is pure red.
CoreQuastel::tColour styleColour(std::uint32_t ref)
{
    return CoreQuastel::tColour(static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                                static_cast<std::uint8_t>((ref >> 16) & 0xFF));
}

// World metres of a style size: ground sizes are metres, paper sizes millimetres on the plan.
double styleMetres(double size, std::int32_t space, double scale)
{
    // A size that is negative, zero or not finite becomes 0, which the callers take as no size. A
    // paper size of 2.5 at scale 500 gives 2.5 / 1000 * 500 = 1.25 metres.
    if (!std::isfinite(size) || size <= 0) return 0;
    return space == kGroundSpace ? size : size / 1000.0 * scale;
}

int stylePixels(double metres, double metresPerPixel)
{
    // Written as negations so that a NaN also ends here. Otherwise 1.25 metres at 0.25 metres per
    // pixel give 5 pixels, and anything under half a pixel rounds to 0.
    if (!(metres > 0) || !(metresPerPixel > 0)) return 0;
    const double px = metres / metresPerPixel;
    // A tiny divisor can make the quotient infinite, which lround cannot convert.
    if (!std::isfinite(px)) return static_cast<int>(kMaxPixels);
    return static_cast<int>(std::min(std::lround(px), static_cast<long>(kMaxPixels)));
}

} // namespace

// Any library may be null; Load then leaves its map empty and entities fall back as if the style
// did not exist.
tByStyleDrawer::tByStyleDrawer(tLayerNameLib* layers, const tPointStyleLib* points, const tLineStyleLib* lines,
                               const tTextStyleLib* texts)
    : layers_(layers), points_(points), lines_(lines), texts_(texts)
{
}

tByStyleDrawer::~tByStyleDrawer() = default;

// Everything is cleared first, so styles deleted from a library do not linger. The general fields
// change meaning with the kind: "other" is the rotation of a point style but the pen width of a
// line style.
void tByStyleDrawer::Load()
{
    layerStyles_.clear();
    pointStyles_.clear();
    lineStyles_.clear();
    textStyles_.clear();
    if (layers_)
        for (const tLayerNameLib::Row& row : layers_->Rows())
            layerStyles_[row.id] = LayerStyles{row.pointStyle, row.lineStyle, row.textStyle};
    if (points_)
        for (const auto& s : points_->Styles()) {
            // The unchecked cast relies on this library holding point styles only; the two loops
            // below rely on the same for theirs.
            const auto& p = static_cast<const tPointStyle&>(*s);
            StyleValues v;
            v.colour = static_cast<std::uint32_t>(p.Colour());
            v.space = p.DimensionSpace();
            v.pattern = tSymbolPatternLib::Pattern(p.symbol);
            v.size = p.diameter;
            v.other = p.rotation;
            pointStyles_[p.ID()] = v;
        }
    if (lines_)
        for (const auto& s : lines_->Styles()) {
            const auto& l = static_cast<const tLineStyle&>(*s);
            StyleValues v;
            v.colour = static_cast<std::uint32_t>(l.Colour());
            v.space = l.DimensionSpace();
            v.pattern = tLinetypeLib::Pattern(l.linetype);
            v.size = l.length;
            v.other = l.width;
            lineStyles_[l.ID()] = v;
        }
    if (texts_)
        for (const auto& s : texts_->Styles()) {
            const auto& t = static_cast<const tTextStyle&>(*s);
            StyleValues v;
            v.colour = static_cast<std::uint32_t>(t.Colour());
            v.space = t.DimensionSpace();
            v.size = t.height;
            v.font = t.font;
            v.bold = t.bold;
            v.italic = t.italic;
            v.underline = t.underline;
            textStyles_[t.ID()] = v;
        }
}

// Reads the maps as the last Load left them and changes nothing. The map is chosen by the entity's
// kind before an id is looked up, so equal ids in different libraries do not mix.
tResolvedStyle tByStyleDrawer::Resolve(const tQuastelEntity& entity, double scale, std::uint32_t foreground) const
{
    // Lines, arcs, Beziers and any further kind use the line styles.
    const std::unordered_map<std::int32_t, StyleValues>* styles = &lineStyles_;
    if (entity.kind == tQuastelEntity::Point) styles = &pointStyles_;
    if (entity.kind == tQuastelEntity::Text) styles = &textStyles_;

    tResolvedStyle r;
    const StyleValues* found = nullptr;
    // The entity's own style first; one that is gone falls back to the layer's, as "by layer" does.
    if (entity.style != tQuastelEntity::kByLayer) {
        const auto it = styles->find(entity.style);
        if (it != styles->end()) {
            found = &it->second;
            r.source = tResolvedStyle::OwnStyle;
            r.styleID = entity.style;
        }
    }
    if (!found) {
        const auto layer = layerStyles_.find(entity.layer);
        if (layer != layerStyles_.end()) {
            const std::int32_t id = entity.kind == tQuastelEntity::Point  ? layer->second.point
                                    : entity.kind == tQuastelEntity::Text ? layer->second.text
                                                                          : layer->second.line;
            // An id of 0 means that the layer names no style for this kind. If the layer is
            // unknown or its style is gone, nothing is found and the source stays as constructed.
            const auto it = styles->find(id);
            if (id != 0 && it != styles->end()) {
                found = &it->second;
                r.source = tResolvedStyle::LayerStyle;
                r.styleID = id;
            }
        }
    }

    // The entity's own colour wins even when a style was found; the style still supplies the sizes
    // below. The mask drops the top byte, leaving 24 bits of colour.
    if (entity.colour != tQuastelEntity::kByStyle)
        r.colour = entity.colour & 0xFFFFFFu;
    else if (found)
        r.colour = tColourLib::Resolve(found->colour);
    else
        r.colour = foreground & 0xFFFFFFu;
    if (!found) return r;

    switch (entity.kind) {
    case tQuastelEntity::Point:
        r.symbol = found->pattern;
        r.diameter = styleMetres(found->size, found->space, scale);
        r.rotation = std::isfinite(found->other) ? found->other : 0.0;
        break;
    case tQuastelEntity::Text:
        r.font = found->font;
        r.textHeight = styleMetres(found->size, found->space, scale);
        r.bold = found->bold;
        r.italic = found->italic;
        r.underline = found->underline;
        break;
    default:
        // With no length, a paper style at scale 500 gets 1 / 1000 * 500 = 0.5 metres for each
        // pattern millimetre.
        r.linetype = found->pattern;
        // Each unit of the dash run is the pattern length: paper millimetres, or ground metres. A
        // length of 0 (or none) draws the run at its own size.
        r.metresPerPatternMillimetre = styleMetres(found->size > 0 ? found->size : 1.0, found->space, scale);
        // The style's width applies to plain lines and to scalable linetypes; other linetypes keep
        // the default width.
        if (!r.linetype || r.linetype->scalable) r.penWidth = styleMetres(found->other, found->space, scale);
        break;
    }
    return r;
}

// Takes the first free candidate and answers its index, or -1 with nothing recorded. Candidates
// wholly inside the bounds go first: if number 0 sticks out and number 1 fits, 1 is taken even
// though 0 is free too. The second sweep, over those that stick out, is skipped for a placer
// limited to the inside.
int tLabelPlacer::Place(const std::string& text, const std::vector<CRect>& candidates)
{
    // Empty bounds mean no limit: each box then counts as inside, and the second sweep finds
    // nothing to try.
    const bool bounded = bounds_.right > bounds_.left && bounds_.bottom > bounds_.top;
    const auto seen = [&](const CRect& r) {
        return !bounded || (r.left >= bounds_.left && r.top >= bounds_.top && r.right <= bounds_.right && r.bottom <= bounds_.bottom);
    };
    for (const bool inside : {true, false})
        for (size_t i = 0; i < candidates.size() && (inside || !insideOnly_); ++i)
            if (seen(candidates[i]) == inside && !Overlaps(candidates[i])) {
                // Recorded at once, so that later labels keep clear of it.
                labels_.push_back(Label{text, candidates[i]});
                return static_cast<int>(i);
            }
    return -1;
}

bool tLabelPlacer::Overlaps(const CRect& box) const
{
    // Labels need kGap pixels between them sideways but may touch vertically: one with its bottom
    // at 20 leaves room for another with its top at 20.
    for (const Label& label : labels_)
        if (box.left < label.box.right + kGap && label.box.left < box.right + kGap && box.top < label.box.bottom &&
            label.box.top < box.bottom)
            return true;
    for (const CRect& mark : marks_)
        // A pixel of room (a point's own mark stands two pixels from its name).
        if (box.left < mark.right + 1 && mark.left < box.right + 1 && box.top < mark.bottom && mark.top < box.bottom) return true;
    return false;
}

namespace {

// The size of a text in the driver's font now; an estimate when the driver draws on no DC.
CSize labelExtent(CoreQuastel::tGraphicDriver& driver, const std::string& text)
{
    // An empty measurement is not used either, since a box without area would hardly block other
    // labels.
    if (CDC* dc = CDC::FromHandle(driver.OutputDC())) {
        const CSize size = dc->GetTextExtent(text);
        if (size.cx > 0 && size.cy > 0) return size;
    }
    // Seven pixels for each byte and 14 high: "P12" counts as 21 by 14.
    return CSize(static_cast<LONG>(7 * text.size()), 14);
}

} // namespace

// The mark is given by its centre in device pixels. Answers false, with nothing drawn, for an
// empty label or when the placer has no room; without a placer the label goes to the right of the
// mark.
bool DrawPointLabel(CoreQuastel::tGraphicDriver& driver, POINT mark, int markPixels, const std::string& label,
                    std::uint32_t colour, tLabelPlacer* placer)
{
    if (label.empty()) return false;
    // Must come before the measuring, which uses the font set at that moment, so that the box fits
    // the text drawn.
    driver.SetFont(nullptr);
    // The text's top-left corner: past the mark's right edge, half a line above its centre.
    const int gap = std::max(1, markPixels) / 2 + 3;
    // A mark of 9 pixels gives a gap of 9 / 2 + 3 = 7, so for a mark at (100, 50) the text starts
    // at (107, 43).
    POINT at{mark.x + gap, mark.y - 7};
    if (placer) {
        const CSize size = labelExtent(driver, label);
        const LONG w = size.cx, h = size.cy;
        const LONG right = mark.x + gap, left = mark.x - gap - w, level = mark.y - 7;
        // Level with the mark on either side, then a line up or down, then two.
        const POINT corners[] = {{right, level},         {left, level},          {right, level - h}, {right, level + h},
                                 {left, level - h},      {left, level + h},      {right, level - 2 * h},
                                 {right, level + 2 * h}, {left, level - 2 * h},  {left, level + 2 * h}};
        std::vector<CRect> boxes;
        // The first six corners are those level with the mark or one line away, so the order of
        // the list above matters.
        const size_t near = placer->BesideOnly() ? 6 : std::size(corners);
        for (size_t i = 0; i < near; ++i) boxes.emplace_back(corners[i].x, corners[i].y, corners[i].x + w, corners[i].y + h);
        const int taken = placer->Place(label, boxes);
        if (taken < 0) return false;
        // The boxes were built in the order of the corners, so the index fits both.
        at = corners[taken];
    }
    driver.SetTextColour(styleColour(colour));
    driver.SetTransparent(true);
    driver.MoveTo(at.x, at.y);
    driver.DrawString(label);
    return true;
}

void PlanTextAnchor(int anchor, int& horizontal, int& vertical)
{
    // The remainder gives left, centre or right and the quotient bottom, middle or top: anchor 5
    // is right (5 % 3 = 2) and middle (5 / 3 = 1). Anything out of range becomes 0, left and
    // bottom.
    if (anchor < 0 || anchor > 8) anchor = 0;
    horizontal = anchor % 3;
    vertical = anchor / 3;
}

// Rotation is in radians, counter-clockwise. A font passed in is changed: it keeps the escapement
// set here. Answers false without a device context, for an empty text or when the placer finds no
// room.
bool DrawPlanText(CoreQuastel::tGraphicDriver& driver, POINT at, const std::string& text, double rotation, int anchor,
                  CoreQuastel::tFontDescription* font, tLabelPlacer* placer)
{
    CDC* dc = CDC::FromHandle(driver.OutputDC());
    if (!dc || text.empty()) return false;
    // The device's own font turned with the text when the caller gives none.
    std::unique_ptr<CoreQuastel::tFontDescription> plain;
    if (!font) {
        const CFont* current = dc->GetCurrentFont();
        plain = current ? std::make_unique<CoreQuastel::tFontDescription>(*current) : std::make_unique<CoreQuastel::tFontDescription>();
    }
    CoreQuastel::tFontDescription& used = font ? *font : *plain;
    used.SetEscapement(std::isfinite(rotation) ? rotation : 0.0);
    // Set before any measuring below, which depends on it. The driver is given the address of a
    // font that may be local, so both ways out from here reset it to null.
    driver.SetFont(&used);
    driver.SetTransparent(true);
    int horizontal = 0, vertical = 0;
    PlanTextAnchor(anchor, horizontal, vertical);
    // The middle: the top half a line up from the point, across the text's direction.
    POINT p = at;
    if (vertical == 1) {
        const double half = dc->GetTextExtent("Xg", 2).cy / 2.0;
        const double a = std::isfinite(rotation) ? rotation : 0.0;
        p.x += static_cast<LONG>(std::lround(-std::sin(a) * half));
        p.y += static_cast<LONG>(std::lround(-std::cos(a) * half));
    }
    const double turn = std::isfinite(rotation) ? rotation : 0.0;
    // The placer knows upright boxes only, so turned text is drawn where it stands and is not
    // recorded. Whole turns count as unturned, since the remainder brings 2 pi back to 0.
    if (placer && std::fabs(std::remainder(turn, 2 * std::numbers::pi)) < 1e-9) {
        // The text's box where it stands, then a line lower, higher, two lower, two higher.
        const CSize size = dc->GetTextExtent(text);
        const LONG w = std::max<LONG>(1, size.cx), h = std::max<LONG>(1, size.cy);
        // The box has to follow the same anchor rules as the alignment flags set below, or the
        // placer would reserve the wrong area.
        const LONG left = horizontal == 1 ? p.x - w / 2 : horizontal == 2 ? p.x - w : p.x;
        const LONG top = vertical == 0 ? p.y - h : p.y;
        const LONG steps[] = {0, h, -h, 2 * h, -2 * h};
        std::vector<CRect> boxes;
        for (LONG d : steps) boxes.emplace_back(left, top + d, left + w, top + d + h);
        const int taken = placer->Place(text, boxes);
        if (taken < 0) {
            driver.SetFont(nullptr);
            return false;
        }
        p.y += steps[taken];
    }
    // The alignment belongs to the shared device context, so it is saved here and put back after
    // the text.
    const UINT align = dc->GetTextAlign();
    dc->SetTextAlign((horizontal == 1 ? TA_CENTER : horizontal == 2 ? TA_RIGHT : TA_LEFT) |
                     (vertical == 0 ? TA_BOTTOM : TA_TOP));
    dc->TextOut(p.x, p.y, text);
    dc->SetTextAlign(align);
    driver.SetFont(nullptr);
    return true;
}

// The context is copied, but its port and driver must live until EndPass. If either is missing,
// Draw does nothing for the whole pass.
void tByStyleDrawer::BeginPass(const tEntityDrawContext& context)
{
    context_ = context;
    inPass_ = context.port && context.driver;
    Load();
}

void tByStyleDrawer::EndPass()
{
    // Resets what Draw may leave behind in the driver; without a running pass the driver is not
    // touched.
    if (inPass_) {
        context_.driver->SetPenWidth(0);
        context_.driver->SetLineStyle(CoreQuastel::tGraphicDriver::StyleSolid);
        context_.driver->SetFont(nullptr);
    }
    inPass_ = false;
}

void tByStyleDrawer::Draw(const tQuastelEntity& entity)
{
    if (!inPass_ || entity.coords.empty()) return;
    CoreQuastel::t3DGraphicPort& port = *context_.port;
    CoreQuastel::tGraphicDriver& driver = *context_.driver;
    const tResolvedStyle style = Resolve(entity, context_.scale, context_.foreground);
    driver.SetColour(styleColour(style.colour));

    switch (entity.kind) {
    case tQuastelEntity::Point: {
        // A line drawn before may have left a wide pen.
        driver.SetPenWidth(0);
        const CoreQuastel::C2DCoord d = port.Projection()->WorldToDevice().Apply2D(entity.coords[0].x, entity.coords[0].y);
        POINT p;
        // The conversion fills the device point, so p may be used only when shown is true.
        const bool shown =
            port.Projection()->ClipWindow().Contains(d.x, d.y) && CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9);
        // The label's distance depends on this: the view's mark size, unless a sized symbol
        // replaces it below.
        int mark = context_.pointSize;
        if (style.source == tResolvedStyle::NoStyle) {
            // No style: the view's point mark.
            if (!shown) break;
            if (context_.pointSize <= 1)
                driver.SetPixel(p.x, p.y);
            else
                driver.Dot(p.x, p.y, context_.pointSize);
        } else {
            // Drawn even when the centre lies outside the clip window, as part of a large symbol
            // can still reach into it; the label is left out then.
            tQuastelPatternVectorSymbolTool tool;
            tool.Attach(&port, 0);
            tool.SetPattern(style.symbol);
            if (style.diameter > 0) tool.SetSymbolSize(style.diameter);
            // The style turns the symbol clockwise; the tool turns counter-clockwise.
            tool.SetRotation(-style.rotation);
            tool.Draw(entity.coords[0], context_.scale);
            if (style.symbol && style.diameter > 0) mark = stylePixels(style.diameter, context_.metresPerPixel);
        }
        if (shown && context_.showText) DrawPointLabel(driver, p, mark, tQuastelRecordEntities::PointLabel(entity), style.colour, context_.labels);
        break;
    }
    case tQuastelEntity::Text: {
        if (!context_.showText || entity.text.empty()) break;
        const CoreQuastel::C2DCoord d = port.Projection()->WorldToDevice().Apply2D(entity.coords[0].x, entity.coords[0].y);
        POINT p;
        // The whole text is dropped when its anchor point is outside the window, even if its
        // letters would reach in.
        if (!port.Projection()->ClipWindow().Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) break;
        const int pixels = stylePixels(style.textHeight, context_.metresPerPixel);
        CoreQuastel::tFontDescription font(0, style.font.c_str());
        if (pixels > 0) {
            // In a Windows font description a negative height asks for the height of the
            // characters without internal leading.
            font.SetHeight(-pixels);
            font.SetWeight(style.bold ? 2 : 1);
            font.Log().lfItalic = style.italic ? 1 : 0;
            font.Log().lfUnderline = style.underline ? 1 : 0;
        }
        driver.SetTextColour(styleColour(style.colour));
        // A height that rounds to 0 pixels, as for a text without a style, passes no font, and the
        // text is drawn in the device's current one.
        DrawPlanText(driver, p, entity.text, entity.rotation, entity.anchor, pixels > 0 ? &font : nullptr, context_.labels);
        break;
    }
    default: {
        // Curves become runs of points in world coordinates first, so linetypes and plain strokes
        // treat them like lines. The arc is given an angle of pi / 90, which is 2 degrees.
        std::vector<CoreQuastel::C2DCoord> points;
        if (entity.kind == tQuastelEntity::Arc)
            points = tQuastelArcBase(entity).Points(std::numbers::pi / 90);
        else if (entity.kind == tQuastelEntity::Bezier)
            points = BezierPoints(entity.coords, 16);
        else
            points = entity.coords;
        if (points.empty()) break;
        driver.SetPenWidth(std::max(0, stylePixels(style.penWidth, context_.metresPerPixel)));
        if (style.linetype)
            style.linetype->DrawLine(port, points, style.metresPerPatternMillimetre);
        else {
            // A single point leaves the loop with nothing to draw.
            port.MoveTo(points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        }
        break;
    }
    }
}
