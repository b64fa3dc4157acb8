/*
 * Turns style definition texts into handles of styles in the desktop's point, line and text style
 * libraries. A definition is scanned, filled into a temporary style with its sizes converted, and
 * passed to the cache of its kind, which returns the handle of an equal style or stores a new one.
 * The unit and the symbol and linetype tables are read during that work, so they must be set
 * before the first definition is translated. KeepForCurrentProject empties the caches and reads
 * the defaults again when the project changes, since handles belong to the libraries they came
 * from.
 */
#include "survey/imports/mapfile/tSDRMapStyleCache.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tString.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tMapTables.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "survey/imports/mapfile/tSDRMapFormat.h"

#include <numbers>

namespace sdrmap_styles {

constexpr unsigned kStyleNamePattern = 1176; // %1 the counter

// The suite's colour of a map colour number: the named colour of that place in the colour list.
std::int32_t Colour(int number)
{
    const long id = tSDRMapColours::MapSDRMapColour(number);
    // IDs count from 1 and list places from 0, so ID 3 takes place 2. An ID outside the list falls
    // back to the first colour.
    const int index = id >= 1 && id <= tColourLib::Count() ? static_cast<int>(id - 1) : 0;
    return static_cast<std::int32_t>(tColourLib::ColourID(tColourLib::Name(index)));
}

bool IsFeet(tLengthUnits unit) { return unit == luInternationalFeet || unit == luUSSurveyFeet; }

} // namespace sdrmap_styles

// ---- tSDRMapStyleCache

tSDRMapStyleCache::tSDRMapStyleCache(Library library) : library_(std::move(library)) {}

tSDRMapStyleCache::~tSDRMapStyleCache() = default;

bool tSDRMapStyleCache::SameStyle(const tEntityStyle& a, const tEntityStyle& b)
{
    // The kinds are compared first because the casts below rely on both styles being of the same
    // kind. Names are left out: the new style still has its temporary name and would never equal a
    // stored one.
    if (a.StyleKind() != b.StyleKind() || a.Colour() != b.Colour() || a.DimensionSpace() != b.DimensionSpace() ||
        a.StyleRef() != b.StyleRef())
        return false;
    switch (a.StyleKind()) {
    case tEntityStyle::PointKind: {
        const auto& p = static_cast<const tPointStyle&>(a);
        const auto& q = static_cast<const tPointStyle&>(b);
        // Sizes are compared exactly. Equal definitions read with the same unit go through the
        // same arithmetic and give identical numbers.
        return p.symbol == q.symbol && p.diameter == q.diameter && p.rotation == q.rotation;
    }
    case tEntityStyle::LineKind: {
        const auto& p = static_cast<const tLineStyle&>(a);
        const auto& q = static_cast<const tLineStyle&>(b);
        return p.linetype == q.linetype && p.length == q.length && p.width == q.width;
    }
    case tEntityStyle::TextKind: {
        const auto& p = static_cast<const tTextStyle&>(a);
        const auto& q = static_cast<const tTextStyle&>(b);
        return p.font == q.font && p.height == q.height && p.italic == q.italic && p.bold == q.bold &&
               p.underline == q.underline;
    }
    }
    // A style of another kind equals nothing, not even itself, so it would be stored anew at each
    // call.
    return false;
}

// Answers 0 when there is no library or the style cannot be stored. On a miss the caller's style
// is changed: it gets a generated name and the ID of the stored row.
long tSDRMapStyleCache::CachedStyleHandle(tEntityStyle& style)
{
    for (std::size_t k = 0; k < styles_.size(); ++k)
        if (SameStyle(*styles_[k], style)) return handles_[k];
    // The library is asked for at each miss and not kept, so the one in use at that moment
    // receives the style.
    tEntityStyleLib* library = library_ ? library_() : nullptr;
    if (!library) return 0;
    std::string name;
    do {
        ++counter_;
        // Handle answers -1 for a free name. With the counter at 4 and the names for 5 and 6
        // taken, the style gets 7. The text must contain %1, or a taken name would repeat without
        // end.
        name = tString(LoadStr(sdrmap_styles::kStyleNamePattern)).Replace("%1", std::to_string(counter_).c_str()).str();
    } while (library->Handle(name) != -1);
    style.SetName(name);
    style.SetID(0);
    if (!library->Store(style)) return 0;
    // The ID is read only after Store has succeeded. A failed style is not cached, so the next
    // equal definition tries again.
    const long handle = style.ID();
    // The caller's style is a local object, so a copy is kept. Both lists grow together because
    // the place of a style is also the place of its handle.
    styles_.push_back(style.Clone());
    handles_.push_back(handle);
    return handle;
}

// Both lists must be emptied together to stay in step. The counter runs on, so later names
// continue from the last number.
void tSDRMapStyleCache::Clear()
{
    styles_.clear();
    handles_.clear();
}

// ---- tSDRMapStyles

tSDRMapStyles::tSDRMapStyles()
    : pointStyles([]() -> tEntityStyleLib* { return tDesktop::ThePointStyleLib(); }),
      lineStyles([]() -> tEntityStyleLib* { return tDesktop::TheLineStyleLib(); }),
      textStyles([]() -> tEntityStyleLib* { return tDesktop::TheTextStyleLib(); })
{
}

// Space 1 is paper, 2 the ground. Case counts, and any other word, including a missing unit, means
// the ground.
int tSDRMapStyles::DimensionSpace(std::string_view unitWord) { return unitWord == "Paper" || unitWord == "Scrn" ? 1 : 2; }

double tSDRMapStyles::StyleSizeToMetres(double size, int space) const
{
    if (IsNullDouble(size)) return size;
    const bool feet = sdrmap_styles::IsFeet(unit);
    // Paper sizes are in inches or millimetres, ground sizes in feet or metres, depending on
    // whether the file's unit is a foot. A size of 5 on the ground in a feet file becomes 1.524
    // metres.
    const tLengthUnits from = space == 1 ? (feet ? luInches : luMillimeters) : (feet ? luInternationalFeet : luMeters);
    return tLengthConverter::UnitToUnit(size, from, luMeters);
}

namespace sdrmap_styles {

// The size a style of the dimension space stores: millimetres on paper, metres on the ground.
double Stored(double metres, int space)
{
    if (IsNullDouble(metres)) return metres;
    // A paper size of 0.1 in a feet file arrives as 0.00254 metres and is stored as 2.54.
    return space == 1 ? metres * 1000.0 : metres;
}

} // namespace sdrmap_styles

std::string tSDRMapStyles::LinetypeName(int number) const
{
    const auto found = linetypes.find(number);
    // A name from the file's table is used only if the library knows it; an unlisted number or an
    // unknown name gives the default.
    if (found != linetypes.end() && tLinetypeLib::LinetypeID(found->second) != 0) return found->second;
    return defaultLinetype;
}

std::string tSDRMapStyles::SymbolName(int number) const
{
    const auto found = symbols.find(number);
    // The same rule as for linetypes: listed in the file and known to the library, otherwise the
    // default symbol.
    if (found != symbols.end() && tSymbolPatternLib::PatternID(found->second) != 0) return found->second;
    return defaultSymbol;
}

long tSDRMapStyles::LineStyleHandle(std::string_view definition)
{
    // Without this test a blank definition would scan to nothing and still produce a style made of
    // defaults; 0 tells the caller that there is none.
    if (sdrmap::IsBlankDefinition(definition)) return 0;
    sdrmap::tLineDefinition def;
    sdrmap::ScanLineDefinition(definition, def);
    // The first unit word decides the space for both the length and the width.
    const int space = DimensionSpace(def.unit);
    tLineStyle style;
    // A placeholder only: the cache ignores it when comparing and replaces it before storing.
    style.SetName("__SDRMapTempLineStyle__");
    style.SetColour(sdrmap_styles::Colour(def.colour));
    style.SetDimensionSpace(space);
    style.linetype = LinetypeName(def.linetype);
    style.length = sdrmap_styles::Stored(StyleSizeToMetres(def.length, space), space);
    style.width = sdrmap_styles::Stored(StyleSizeToMetres(def.width, space), space);
    return lineStyles.CachedStyleHandle(style);
}

// Works like LineStyleHandle, with the symbol's turn added. A file angle of 0, top to the east,
// becomes a quarter turn clockwise, and pi/2, top to the north, becomes 0.
long tSDRMapStyles::PointStyleHandle(std::string_view definition)
{
    if (sdrmap::IsBlankDefinition(definition)) return 0;
    sdrmap::tPointDefinition def;
    sdrmap::ScanPointDefinition(definition, def);
    const int space = DimensionSpace(def.unit);
    tPointStyle style;
    style.SetName("__SDRMapTempSymbolStyle__");
    style.SetColour(sdrmap_styles::Colour(def.colour));
    style.symbol = SymbolName(def.symbol);
    style.SetDimensionSpace(space);
    style.diameter = sdrmap_styles::Stored(StyleSizeToMetres(def.size, space), space);
    // The file gives the direction of the symbol's top counter-clockwise from the easting axis;
    // the style keeps the turn clockwise from north (pi/2 minus it) that the plan, the drawing
    // and the map exports read. None: unturned.
    style.rotation = IsNullDouble(def.rotation) ? 0.0 : NormalizeAngle(std::numbers::pi / 2 - def.rotation);
    return pointStyles.CachedStyleHandle(style);
}

// The anchor is returned beside the handle because it is not part of the style: texts that differ
// only in their anchor share one style.
void tSDRMapStyles::TextStyleHandle(std::string_view definition, long& styleHandle, int& anchor)
{
    if (sdrmap::IsBlankDefinition(definition)) {
        styleHandle = 0;
        anchor = 0;
        return;
    }
    sdrmap::tTextDefinition def;
    sdrmap::ScanTextDefinition(definition, def);
    const int space = DimensionSpace(def.unit);
    tTextStyle style;
    style.SetName("__SDRMapTempSymbolStyle__");
    style.SetColour(sdrmap_styles::Colour(def.colour));
    style.SetDimensionSpace(space);
    // The font is the default one; the number in the definition is not looked up.
    style.font = DefaultFontName();
    style.height = sdrmap_styles::Stored(StyleSizeToMetres(def.height, space), space);
    styleHandle = textStyles.CachedStyleHandle(style);
    anchor = def.anchor;
}

void tSDRMapStyles::ReadDefaults()
{
    // Cleared before the layer is looked for, so a missing layer, library or style leaves an empty
    // default and not the one of the previous project.
    defaultLinetype.clear();
    defaultSymbol.clear();
    defaultFont.clear();
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    const tMapLayer* layer = layers ? layers->QuastelLayer(0) : nullptr;
    if (!layer) return;
    // The defaults come from the styles of layer 0. Each style's kind is checked before the cast,
    // and one of another kind is passed over.
    if (tLineStyleLib* lib = tDesktop::TheLineStyleLib())
        if (auto style = lib->Style(layer->LineStyleID()))
            if (style->StyleKind() == tEntityStyle::LineKind) defaultLinetype = static_cast<tLineStyle&>(*style).linetype;
    if (tPointStyleLib* lib = tDesktop::ThePointStyleLib())
        if (auto style = lib->Style(layer->PointStyleID()))
            if (style->StyleKind() == tEntityStyle::PointKind) defaultSymbol = static_cast<tPointStyle&>(*style).symbol;
    if (tTextStyleLib* lib = tDesktop::TheTextStyleLib())
        if (auto style = lib->Style(layer->TextStyleID()))
            if (style->StyleKind() == tEntityStyle::TextKind) defaultFont = static_cast<tTextStyle&>(*style).font;
}

void tSDRMapStyles::KeepForCurrentProject()
{
    const tAccessContext* context = tAccessContext::Current();
    const std::string folder = context ? context->ProjectFolder().str() : std::string();
    // The folder is compared as well as the context, because the same context object could stand
    // for another folder. When both agree, the cached handles and the defaults stay in use.
    if (context == project_ && folder == projectFolder_) return;
    project_ = context;
    projectFolder_ = folder;
    // The unit and the symbol and linetype tables are not touched here; they describe the file,
    // not the project.
    pointStyles.Clear();
    lineStyles.Clear();
    textStyles.Clear();
    ReadDefaults();
}
