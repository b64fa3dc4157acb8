/*
 * Turns entities read from a drawing into rows of the project's line, arc, text and point tables.
 * The line, arc and text writes first resolve the entity's layer through MapEntityLayer, which
 * also yields a layer combination (linetype, colour, visibility), then put the row into a record
 * set that the constructor opened. Where a style is derived from the entity, combination and
 * entity together describe it and AddStyle finds or stores it in the style library. Combinations
 * are cached by layer name, so layer lookups and creation are not repeated for each entity. IDs of
 * new lines, arcs and texts go to the selection, if there is one. Layers, styles and linetypes
 * that cannot be resolved fall back to project defaults.
 */
#include "cad/dwg/tAD2ImportWriter.h"

#include "cad/dwg/tAD2Exporter.h"

#include "cad/dwg/tAD2AttributeMap.h"
#include "cad/dwg/tAD2Entity.h"
#include "cad/dwg/tAD2Importer.h"
#include "cad/dwg/tAD2Tables.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tMapTables.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/TempHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ad2_import_writer {

constexpr unsigned kDefaultLayerName = 1094;  // the import's own layer
constexpr unsigned kPointStyleBase = 1095;
constexpr unsigned kLineStyleBase = 1096;

// Configuration sections that ImportConfig reads: each maps a name from the drawing to the
// project's symbol, font or linetype.
const char* const kSymbols = "DXF Symbols";
const char* const kFonts = "DXF Fonts";
const char* const kLinetypes = "DXF Linetypes";

// Default of a survey field type as a number. The types used in this code are 19 for the layer, 20
// for the point style, 21 for the line style and 22 for the text style.
long FieldDefault(int type) { return TypeFlags(static_cast<tSurveyFieldTypes>(type)).DefaultLong(); }

template <class RS>
void OpenImportSet(std::unique_ptr<RS>& rs)
{
    rs = std::make_unique<RS>();
    rs->Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
}

// Tolerates a set that was not created or is not open, so CloseSets can run whatever state the
// sets are in.
template <class RS>
void CloseImportSet(std::unique_ptr<RS>& rs)
{
    if (rs && rs->IsOpen()) rs->Close();
}

// Changes ASCII letters only, for instance 'b' (98) to 'B' (66). Bytes of multi-byte characters
// pass through unaltered, and the result does not depend on the locale.
std::string UpperName(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A missing entry gives an empty string, which callers take as "no mapping" and replace with their
// own fallback.
tString ImportConfig(const char* section, const tString& key)
{
    tString value;
    if (!tAppConfig::Get(tString(section), key, value)) return tString();
    return value;
}

// The project's default line style as an object the caller owns, or null when there is no library,
// no such style or a style of another kind. Callers must test for null before reading the linetype
// or colour.
std::unique_ptr<tLineStyle> DefaultLineStyleObject()
{
    tLineStyleLib* lib = tDesktop::TheLineStyleLib();
    if (!lib) return nullptr;
    auto s = lib->Style(static_cast<std::int32_t>(FieldDefault(21)));
    // The kind check is what makes the downcast below valid. Returning here leaves ownership with
    // s, which frees the style.
    if (!s || s->StyleKind() != tEntityStyle::LineKind) return nullptr;
    return std::unique_ptr<tLineStyle>(static_cast<tLineStyle*>(s.release()));
}

}  // namespace ad2_import_writer

using namespace ad2_import_writer;

tAD2ImportWriter::tAD2ImportWriter(tAD2Importer* importer, tFileImportProgress* progress, tSelectionSet* selection)
    : tImportWriter(1, selection),
      m_importer(importer),
      m_progress(progress),
      m_selection(selection),
      m_curves(std::make_unique<tCurveRS>()),
      m_lineStyles(std::make_unique<tLineStyleRS>())
{
    OpenImportSet(m_lines);
    OpenImportSet(m_arcs);
    OpenImportSet(m_texts);
    m_pointStyleBase = tString(LoadStr(kPointStyleBase));
    m_lineStyleBase = tString(LoadStr(kLineStyleBase));
}

tAD2ImportWriter::~tAD2ImportWriter() { CloseSets(); }

void tAD2ImportWriter::CloseSets()
{
    CloseImportSet(m_lines);
    CloseImportSet(m_arcs);
    CloseImportSet(m_texts);
}

std::int32_t tAD2ImportWriter::DefaultLayer() { return static_cast<std::int32_t>(FieldDefault(19)); }
std::int32_t tAD2ImportWriter::DefaultPointStyle() { return static_cast<std::int32_t>(FieldDefault(20)); }
std::int32_t tAD2ImportWriter::DefaultLineStyle() { return static_cast<std::int32_t>(FieldDefault(21)); }
std::int32_t tAD2ImportWriter::DefaultTextStyle() { return static_cast<std::int32_t>(FieldDefault(22)); }

// Row ID 0 means that nothing was written, so it is kept out of the selection; without a selection
// nothing is collected.
void tAD2ImportWriter::Collect(long tableID, long rowID)
{
    if (rowID != 0 && m_selection) m_selection->Append(tableID, rowID);
}

// Shortens UTF-8 text to at most limit bytes without splitting a character. With limit 5, "abcdé"
// is 6 bytes: byte 5 is the second half of é, so n steps back to 4 and "abcd" remains.
std::string tAD2ImportWriter::CutText(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit) return text;
    // Reading text[n] is in range because the text is longer than limit at this point.
    std::size_t n = limit;
    // Back over continuation bytes to the start of the character that does not fit.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// ---- writes -------------------------------------------------------------------------------------

long tAD2ImportWriter::WriteLine(long startID, long endID, const tAD2Entity* entity)
{
    const tAD2LayerCombination* combination = nullptr;
    // The layer has to be mapped before the style: MapEntityLayer sets combination on every path,
    // and the next line dereferences it. WriteArc and WriteText rely on the same order.
    const std::int32_t layer = MapEntityLayer(entity, combination);
    const std::int32_t style = MapLineStyle(*combination, entity);
    m_lines->AddNew(1);
    tLineTbl& row = m_lines->RowData();
    row.StartPointID = static_cast<std::int32_t>(startID);
    row.EndPointID = static_cast<std::int32_t>(endID);
    row.LayerID = layer;
    row.LineStyleID = style;
    const long id = m_lines->UpdateAndMoveLast();
    Collect(m_lines->TableID(), id);
    return id;
}

// A curve is stored as the straight line between its two end points; the three curve values are
// ignored.
long tAD2ImportWriter::WriteCurveLine(long startID, long endID, double, double, double, const tAD2Entity* entity)
{
    return WriteLine(startID, endID, entity);
}

// Returns the point's ID, or 0 when FindOrCreate fails. Without an entity the point goes to the
// import's own layer.
long tAD2ImportWriter::WritePoint(double east, double north, double elevation, const tAD2Entity* entity,
                                  const tAD2AttributeMap* attributes)
{
    const tAD2LayerCombination* combination = nullptr;
    std::int32_t layer = 0;
    if (entity)
        layer = MapEntityLayer(entity, combination);
    else
        layer = DefaultImportLayer();
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    Initialise(point);
    Initialise(coordinate);
    coordinate.Northing = north;
    coordinate.Easting = east;
    coordinate.Elevation = elevation;
    // A point of no entity of its own (the ends of lines and arcs, a block's insertion point) takes
    // the default point style.
    point.PointStyleID = combination ? MapPointStyle(*combination, entity) : DefaultPointStyle();
    point.LayerID = layer;
    // Runs after the defaults are set and before Compute, so whatever the attributes put into the
    // row or the coordinate is what gets computed and stored.
    if (attributes) attributes->AttributeRowFill(point, &coordinate);
    Compute(point, coordinate);
    if (!FindOrCreate(coordinate, point)) return 0;
    return fPointID;
}

long tAD2ImportWriter::WriteArc(long startID, long endID, double east, double north, double, bool minor,
                                const tAD2Entity* entity)
{
    const tAD2LayerCombination* combination = nullptr;
    const std::int32_t layer = MapEntityLayer(entity, combination);
    const std::int32_t style = MapLineStyle(*combination, entity);
    m_arcs->AddNew(1);
    tArcTbl& row = m_arcs->RowData();
    row.StartPointID = static_cast<std::int32_t>(startID);
    row.EndPointID = static_cast<std::int32_t>(endID);
    // The arc refers to no centre point record; the position passed in is kept in the row itself.
    row.CentrePointID = 0;
    row.Easting = east;
    row.Northing = north;
    row.fArcFlag = minor ? 1 : 0;
    row.LayerID = layer;
    row.LineStyleID = style;
    const long id = m_arcs->UpdateAndMoveLast();
    Collect(m_arcs->TableID(), id);
    return id;
}

namespace {

void FillText(tTextTbl& row, const tString& text, double east, double north, double rotation)
{
    // One byte is held back for the terminator. Clearing the whole field first supplies that
    // terminator and leaves no remains of earlier text behind a shorter one.
    const std::string cut = tAD2ImportWriter::CutText(text.GetString(), sizeof row.TextExpression - 1);
    std::memset(row.TextExpression, 0, sizeof row.TextExpression);
    std::memcpy(row.TextExpression, cut.data(), cut.size());
    row.Easting = east;
    row.Northing = north;
    row.Orientation = rotation;
}

}  // namespace

// The unnamed number is not used: the text height reaches the project through the style, which
// MapTextStyle builds from the entity.
long tAD2ImportWriter::WriteText(const tString& text, double east, double north, double, double rotation,
                                 const tAD2Text* entity)
{
    const tAD2LayerCombination* combination = nullptr;
    const std::int32_t layer = MapEntityLayer(entity, combination);
    const std::int32_t style = MapTextStyle(*combination, entity);
    m_texts->AddNew(1);
    tTextTbl& row = m_texts->RowData();
    FillText(row, text, east, north, rotation);
    row.LayerID = layer;
    row.TextStyleID = style;
    const long id = m_texts->UpdateAndMoveLast();
    Collect(m_texts->TableID(), id);
    return id;
}

// For text that takes the project's default text style; only the layer is derived from the entity.
long tAD2ImportWriter::WriteTextDefaultStyle(const tString& text, double east, double north, double, double rotation,
                                             const tAD2Entity* entity)
{
    const tAD2LayerCombination* combination = nullptr;
    const std::int32_t layer = MapEntityLayer(entity, combination);
    m_texts->AddNew(1);
    tTextTbl& row = m_texts->RowData();
    FillText(row, text, east, north, rotation);
    row.LayerID = layer;
    row.TextStyleID = DefaultTextStyle();
    const long id = m_texts->UpdateAndMoveLast();
    Collect(m_texts->TableID(), id);
    return id;
}

// ---- layers -------------------------------------------------------------------------------------

namespace {

std::string DrawingLayerName(const tAD2Entity* entity)
{
    tAD2LayerEntry* layer = entity ? entity->LayerEntry() : nullptr;
    return layer ? std::string(layer->Name().GetString()) : std::string();
}

}  // namespace

// Returns the project layer for the entity and points combination at the cached data for its
// drawing layer, or at m_fallback when none can be found. It is set on every path, so callers may
// dereference it.
std::int32_t tAD2ImportWriter::MapEntityLayer(const tAD2Entity* entity, const tAD2LayerCombination*& combination)
{
    const std::string name = DrawingLayerName(entity);
    // The first pass may register a missing combination and the second then looks it up. The limit
    // of two keeps a lookup that still fails from looping.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Shortcut for runs of entities on one layer: a repeat of the last name needs no search.
        if (m_haveLast && m_current && name == m_lastLayer) {
            combination = m_current;
            return m_current->layer;
        }
        tAD2LayerCombination* found = m_combinations.Find(name);
        if (!found) {
            if (attempt == 0 && RegisterLayerCombination(entity)) continue;
            break;
        }
        m_lastLayer = name;
        m_haveLast = true;
        m_current = found;
        // A layer of 0 means not resolved yet. The ID found here is stored in the combination, so
        // later entities of that layer reuse it.
        if (found->layer == 0) {
            tLayerNameLib* layers = tDesktop::TheLayerNames();
            std::int32_t id = layers ? layers->Handle(name) : 0;
            bool added = false;
            if (id == 0 && layers && tLayerNameLib::ValidNameFormat(name)) {
                id = layers->Add(name);
                added = id != 0;
            }
            if (id == 0) id = DefaultLayer();
            if (added && found->flag == 0) HideLayer(id);
            found->layer = id;
        }
        combination = found;
        return found->layer;
    }
    combination = &m_fallback;
    return DefaultImportLayer();
}

// Gives the project linetype for the entity, or that of the default line style when it has no
// linetype entry. byLayer tells RegisterLayerCombination to replace the name with the layer's own
// linetype.
void tAD2ImportWriter::LinetypeOf(const tAD2Entity* entity, tString& name, std::int32_t& flag, bool& byLayer)
{
    byLayer = false;
    tAD2LinetypeEntry* linetype = entity ? entity->LinetypeEntry() : nullptr;
    if (linetype) {
        byLayer = UpperName(linetype->Name().GetString()) == "BYLAYER";
        name = MapLinetypeName(linetype->Name());
    } else {
        const auto style = DefaultLineStyleObject();
        name = tString(style ? style->linetype.c_str() : "");
    }
    flag = 1;
}

// Builds the combination for the entity's layer and stores it under the layer name. It is made
// from the first entity met on that layer, and later ones share it. Without a layer entry the
// colour comes from the default line style.
int tAD2ImportWriter::RegisterLayerCombination(const tAD2Entity* entity)
{
    tAD2LayerCombination combination;
    bool byLayer = false;
    LinetypeOf(entity, combination.linetype, combination.flag, byLayer);
    std::string key;
    if (tAD2LayerEntry* layer = entity ? entity->LayerEntry() : nullptr) {
        if (byLayer) {
            if (tAD2LinetypeEntry* own = LinetypeByHandle(layer->Toolkit().linetype)) {
                combination.linetype = MapLinetypeName(own->Name());
            } else {
                const auto style = DefaultLineStyleObject();
                combination.linetype = tString(style ? style->linetype.c_str() : "");
            }
        }
        // A layer that is off or frozen in the drawing is hidden when it is made in the project.
        const int index = std::abs(layer->Colour());
        combination.flag = layer->Colour() < 0 || (layer->Toolkit().flags & 1) ? 0 : 1;
        combination.colour = static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(index));
        key = layer->Name().GetString();
    } else {
        const auto style = DefaultLineStyleObject();
        combination.colour = style ? style->Colour() : 0;
    }
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    std::int32_t id = layers ? layers->Handle(key) : 0;
    bool added = false;
    if (id == 0 && layers && tLayerNameLib::ValidNameFormat(key)) {
        id = layers->Add(key);
        added = id != 0;
    }
    if (id == 0) id = DefaultLayer();
    // Only a layer made just now is hidden. One that the project already had keeps its visibility,
    // whatever the drawing says.
    if (added && combination.flag == 0) HideLayer(id);
    combination.layer = id;
    m_combinations.Insert(key, combination);
    return 1;
}

// Finds or makes the import's own layer once; -1 in m_defaultLayer means not looked up yet. A
// newly made layer is hidden at once, an existing one is left as it is.
std::int32_t tAD2ImportWriter::DefaultImportLayer()
{
    if (m_defaultLayer != -1) return m_defaultLayer;
    const std::string name = LoadStr(kDefaultLayerName);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    std::int32_t id = layers ? layers->Handle(name) : 0;
    if (id == 0 && layers) {
        id = layers->Add(name);
        if (id != 0) HideLayer(id);
    }
    if (id == 0) id = DefaultLayer();
    m_defaultLayer = id;
    return id;
}

// Layers made by the import are hidden through here, so that m_layerHidden records that it
// happened at least once.
void tAD2ImportWriter::HideLayer(std::int32_t id)
{
    Kodrin::HideLayer(id);
    m_layerHidden = 1;
}

// ---- styles -------------------------------------------------------------------------------------

std::int32_t tAD2ImportWriter::StyleColour(const tAD2LayerCombination& combination, const tAD2Entity* record,
                                          std::int32_t outside)
{
    if (!record) return outside;
    if (record->ColourIsByBlock()) {
        const tAD2BlockTransform* transform = m_importer ? m_importer->CurrentTransform() : nullptr;
        return transform ? transform->Colour() : outside;
    }
    if (record->ColourIsByLayer()) return combination.colour;
    return static_cast<std::int32_t>(tAutoCADColours::GetTolvarColour(record->ColourIndex()));
}

// Returns the ID of a matching or newly stored style, or fallback on failure. Numbered naming
// leaves name and number to the library and dereferences counter, so only Symbol naming may pass
// null.
std::int32_t tAD2ImportWriter::AddStyle(tEntityStyleLib* library, tEntityStyle& style, Naming naming, int* counter,
                                        std::int32_t fallback)
{
    if (!library) return fallback;
    if (naming == Naming::Numbered) return library->FindOrAddNumbered(style, "DXF", *counter, fallback);
    std::int32_t id = 0;
    bool isNew = false;
    // For a new style this reserves an ID, which must then be either stored or released; a style
    // that already exists is returned without touching its name.
    if (!library->FindOrReserve(style, id, isNew) || id == 0) return fallback;
    if (!isNew) return id;
    char name[600];
    {
        const std::string symbol = tEntityStyleLib::ValidNameFormat(style.Name()) ? style.Name() : std::string(" ");
        int n = 1;
        do {
            // Tries "TREE 1", "TREE 2" and so on for a symbol TREE until the name is free. The
            // style library reports a free name as -1, whereas the layer library answers 0 for an
            // unknown layer.
            std::snprintf(name, sizeof name, "%s %i", symbol.c_str(), n++);
        } while (library->Handle(name) != -1);
    }
    style.SetName(name);
    if (!library->StoreReserved(style, id)) {
        library->ReleaseReserved(id);
        return fallback;
    }
    return id;
}

std::int32_t tAD2ImportWriter::MapTextStyle(const tAD2LayerCombination& combination, const tAD2Text* text)
{
    if (!text) return DefaultTextStyle();
    tTextStyle style;
    style.SetColour(StyleColour(combination, text, 1));
    tAD2TextStyleEntry* entry = text->TextStyleEntry();
    // Either the text itself or its style entry is enough to make the style bold; italic works the
    // same way.
    style.bold = text->IsWide() || (entry && entry->IsBold());
    style.italic = text->IsOblique() || (entry && entry->IsItalic());
    const tString entryName = entry ? entry->Name() : tString();
    style.font = entryName.GetString();
    style.SetName(entryName.GetString());
    // The drawing's style name serves as the font unless the configuration maps it to another one.
    const tString font = ImportConfig(kFonts, entryName);
    if (!font.IsEmpty()) style.font = font.GetString();
    style.SetDimensionSpace(2);
    style.height = m_importer ? m_importer->ScaleLength(text->Height()) : text->Height();
    return AddStyle(tDesktop::TheTextStyleLib(), style, Naming::Numbered, &m_textStyleCounter, DefaultTextStyle());
}

// An insertion takes its block name as symbol and its size from the insertion scale. Other
// entities take the configured symbol and the size of the default point style.
std::int32_t tAD2ImportWriter::MapPointStyle(const tAD2LayerCombination& combination, const tAD2Entity* record)
{
    if (!record) return DefaultPointStyle();
    const std::int32_t colour = StyleColour(combination, record, 1);
    std::string symbol = ImportConfig(kSymbols, tString("")).GetString();
    tPointStyleLib* library = tDesktop::ThePointStyleLib();
    const auto* insert = record->Type() == dwg::kInsert ? static_cast<const tAD2Insert*>(record) : nullptr;
    if (insert) {
        symbol = insert->BlockName().GetString();
        // When the library knows a style by the block's name, the library's own form of that name
        // is used.
        if (library)
            if (auto named = library->Style(symbol)) symbol = named->Name();
    }
    // Without a symbol the result is 0, not the default point style, and WritePoint stores it as
    // such.
    if (symbol.empty()) return 0;
    tPointStyle style;
    style.SetName(symbol);
    style.SetColour(colour);
    style.symbol = symbol;
    style.rotation = 0;
    if (insert) {
        // The drawing export writes a paper symbol of diameter d as the scale d / 200 at the
        // project's plot scale.
        style.SetDimensionSpace(1);
        // At plot scale 1 : 500 PaperFactor is 0.5, so an X scale of 0.005 gives 0.005 * 200 / 0.5
        // = 2. The absolute value keeps the diameter positive for mirrored insertions.
        style.diameter = std::abs(insert->XScale()) * 200.0 / tAD2Exporter::PaperFactor();
    } else {
        auto fallback = library ? library->Style(DefaultPointStyle()) : nullptr;
        // The cast below holds only for a point style. If the default is missing or of another
        // kind, the new style keeps the size it was constructed with.
        if (fallback && fallback->StyleKind() == tEntityStyle::PointKind) {
            style.SetDimensionSpace(fallback->DimensionSpace());
            style.diameter = std::abs(static_cast<tPointStyle&>(*fallback).diameter);
        }
    }
    return AddStyle(library, style, Naming::Symbol, nullptr, DefaultPointStyle());
}

// Only linetype and colour vary between these styles; the rest is fixed, so lines that agree in
// both ask the library for the same style.
std::int32_t tAD2ImportWriter::MapLineStyle(const tAD2LayerCombination& combination, const tAD2Entity* record)
{
    tLineStyle style;
    style.linetype = combination.linetype.GetString();
    style.SetColour(StyleColour(combination, record, 0));
    style.SetName(m_lineStyleBase.GetString());
    style.SetDimensionSpace(2);
    style.length = 1;
    style.width = 1;
    return AddStyle(tDesktop::TheLineStyleLib(), style, Naming::Numbered, &m_lineStyleCounter, DefaultLineStyle());
}

// A linetype name without a mapping is not carried over: the default line style's linetype takes
// its place, or an empty name if there is no such style.
tString tAD2ImportWriter::MapLinetypeName(const tString& drawingName)
{
    const tString mapped = ImportConfig(kLinetypes, drawingName);
    if (!mapped.IsEmpty()) return mapped;
    const auto style = DefaultLineStyleObject();
    return tString(style ? style->linetype.c_str() : "");
}
