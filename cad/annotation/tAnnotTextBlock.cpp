/*
 * Splits the text of one label placement into paragraphs and measures each in ground metres for
 * the layout. Fill cuts the text, ParseDirectives takes the style and layer directives out of a
 * paragraph, and ParagraphStyle and LineHeight give its height. Parsing can add styles and layers
 * to the project's libraries. The plot scale is shared by all blocks and has to be set before
 * Fill, since the heights are stored and not worked out again.
 */
#include "cad/annotation/tAnnotTextBlock.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tProjCfg.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>

namespace annot_block {

constexpr unsigned kFormatWord = 490, kStyleWord = 491, kLayerWord = 492;
constexpr int kBlockGroundSpace = 2;
constexpr double kDefaultPlotScale = 1000.0;

double g_plotScale = kDefaultPlotScale;

// "[", "$", Format, ".", kind, ":", "=" (a special character the interpreter lacks is left out).
tString Token(unsigned kindWord)
{
    tString token;
    const auto special = [&](int kind) {
        if (const char c = tMacros::SpecialChar(kind))
            token += c;
    };
    special(tMacros::kOpen);
    special(tMacros::kDollar);
    token += LoadStr(kFormatWord);
    special(tMacros::kQualifier);
    token += LoadStr(kindWord);
    special(tMacros::kFormat);
    token += "=";
    return token;
}

// Finds the first directive of the token; answers its value and removes it from the paragraph,
// or answers false and leaves the paragraph alone.
bool TakeDirective(tString& paragraph, const tString& token, tString& value)
{
    // Example: in "AB", the token and "x]CD", at is 2, the value becomes "x" and the paragraph
    // "ABCD".
    const int at = paragraph.Find(token.GetString());
    if (at < 0)
        return false;
    // A bracket or backslash just before the token marks it as plain text, so it stays in the
    // label.
    if (at > 0 && (paragraph[at - 1] == '[' || paragraph[at - 1] == '\\'))
        return false;
    const char close = tMacros::SpecialChar(tMacros::kClose) ? tMacros::SpecialChar(tMacros::kClose) : ']';
    const int start = at + token.GetLength();
    const int end = paragraph.Find(close, start);
    if (end < 0)
        return false;
    value = paragraph.Mid(start, end - start);
    paragraph = tString(paragraph.Left(at) + paragraph.Mid(end + 1));
    return true;
}

std::unique_ptr<tTextStyle> AsTextStyle(std::unique_ptr<tEntityStyle> style)
{
    if (!style || style->StyleKind() != tEntityStyle::TextKind)
        return nullptr;
    return std::unique_ptr<tTextStyle>(static_cast<tTextStyle*>(style.release()));
}

} // namespace annot_block

using namespace annot_block;

void tAnnotTextBlock::RefreshPlotScale()
{
    double scale = 0.0;
    // A missing, null, zero, negative or NaN setting falls back to the default, so paper sizes
    // never become zero or negative through the scale read here.
    if (!tProjCfg::Get("Plotting", "Scale", scale) || scale == kNullDouble || !(scale > 0.0))
        scale = kDefaultPlotScale;
    g_plotScale = scale;
}

double tAnnotTextBlock::PlotScale() { return g_plotScale; }

// Lasts only until the next RefreshPlotScale, which each new tAnnotTemplateLayout calls. Blocks
// already filled keep their heights.
void tAnnotTextBlock::SetPlotScale(double scale) { g_plotScale = scale; }

double tAnnotTextBlock::LineHeight(const tTextStyle* style)
{
    if (!style)
        return 0.0;
    const double h = style->height;
    if (!(h > 0.0) || h == kNullDouble)
        return 0.0;
    // A height of 3 mm at scale 500 gives 3 / 1000 * 500 = 1.5 m; a ground height is taken as it
    // is.
    return style->DimensionSpace() == kBlockGroundSpace ? h : h / 1000.0 * g_plotScale;
}

std::unique_ptr<tTextStyle> tAnnotTextBlock::ParagraphStyle(long styleID, long layerID)
{
    tTextStyleLib* library = tDesktop::TheTextStyleLib();
    if (!library)
        return nullptr;
    // The layer is asked only when no style ID is given. An ID that is not found therefore falls
    // through to the first style, not to the layer's.
    if (styleID == 0 && layerID != 0)
        if (tLayerNameLib* layers = tDesktop::TheLayerNames())
            if (tMapLayer* layer = layers->QuastelLayer(static_cast<std::int32_t>(layerID)))
                styleID = layer->TextStyleID();
    if (styleID != 0)
        if (std::unique_ptr<tTextStyle> style = AsTextStyle(library->Style(static_cast<std::int32_t>(styleID))))
            return style;
    // Neither the paragraph nor its layer names a style: the project's first text style.
    std::vector<std::unique_ptr<tEntityStyle>> all = library->Styles();
    return all.empty() ? nullptr : AsTextStyle(std::move(all.front()));
}

// Removes both directives from the paragraph, even when their values are empty. Answers the base
// style's ID, or 0 without a base, when no style is named or a new one cannot be stored; layerID
// is 0 when no layer is named.
long tAnnotTextBlock::ParseDirectives(const tTextStyle* base, tString& paragraph, long& layerID)
{
    long styleID = base ? base->ID() : 0;
    tString value;
    if (TakeDirective(paragraph, Token(kStyleWord), value) && !value.IsEmpty()) {
        tTextStyleLib* library = tDesktop::TheTextStyleLib();
        if (library) {
            if (std::unique_ptr<tEntityStyle> found = library->Style(value.str())) {
                styleID = found->ID();
            } else {
                // A new style of that name, made from the base style (or the project's first).
                std::unique_ptr<tTextStyle> made;
                if (base)
                    made = std::make_unique<tTextStyle>(*base);
                else if (std::unique_ptr<tTextStyle> first = ParagraphStyle(0, 0))
                    made = std::move(first);
                else
                    made = std::make_unique<tTextStyle>();
                // The copy still carries the ID of its source. Clearing it makes a nonzero ID
                // after Store the sign that the new style was given its own.
                made->SetID(0);
                made->SetName(value.str());
                if (library->Store(*made) && made->ID() != 0)
                    styleID = made->ID();
            }
        }
    }
    layerID = 0;
    value.Empty();
    if (TakeDirective(paragraph, Token(kLayerWord), value) && !value.IsEmpty())
        if (tLayerNameLib* layers = tDesktop::TheLayerNames()) {
            layerID = layers->Handle(value.str());
            if (layerID == 0)
                layerID = layers->Add(value.str());
        }
    return styleID;
}

void tAnnotTextBlock::Fill(const tTextStyle* base, const tString& text)
{
    // The lists run in parallel, one entry per paragraph, and are emptied so that a block can be
    // filled again. Empty text leaves TotalLines at 0, which the writer takes as no label.
    Paragraphs.clear();
    StyleIDs.clear();
    LayerIDs.clear();
    Offsets.clear();
    Heights.clear();
    TotalLines = 0;
    TotalHeight = 0.0;
    if (text.IsEmpty())
        return;
    const auto process = [&](tString paragraph) {
        long layerID = 0;
        const long styleID = ParseDirectives(base, paragraph, layerID);
        // Used for measuring only: the stored style ID may stay 0 although a style was found here
        // through the layer or as the first one.
        const std::unique_ptr<tTextStyle> style = ParagraphStyle(styleID, layerID);
        const long lines = 1 + static_cast<long>(std::count(paragraph.str().begin(), paragraph.str().end(), '\n'));
        const double height = static_cast<double>(lines) * LineHeight(style.get());
        Paragraphs.push_back(paragraph);
        StyleIDs.push_back(styleID);
        LayerIDs.push_back(layerID);
        Heights.push_back(height);
        TotalLines += lines;
        TotalHeight += height;
        return height;
    };
    Offsets.push_back(0.0);
    double offset = 0.0;
    int start = 0;
    // The separator is two characters, a backslash and an f, hence the step of 2. With line height
    // 2, a first paragraph of two lines and a second of one give heights 4 and 2, offsets 0 and
    // -4, and a total of 6.
    for (int at = text.Find("\\f", start); at >= 0; at = text.Find("\\f", start)) {
        offset -= process(text.Mid(start, at - start));
        Offsets.push_back(offset);
        start = at + 2;
    }
    // The last paragraph's offset was already pushed in the loop, or is the initial 0. Text ending
    // in a separator yields an empty last paragraph that still counts as one line.
    process(text.Mid(start));
}
