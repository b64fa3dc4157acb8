/*
 * Writes points, lines, curves, arcs, texts and annotations, selected or all, into one AutoCAD
 * drawing. Export opens the drawing, runs one pass per kind and then saves. A pass hands its rows
 * through ForEachRecord to a row writer, which fills an entity, converts coordinates with
 * ToDrawingPoint and appends it with Add; a row writer that answers false leaves its record out
 * and uncounted. The passes share the open point table m_points, where line, curve and arc ends
 * are looked up by id, and the extents gathered by Extend, which is why WriteHeader runs last.
 * Toolkit failures travel as tAD2Exception up to Export.
 */
#include "cad/dwg/tAD2Exporter.h"

#include "cad/dwg/tAD2AttributeMap.h"
#include "cad/dwg/tAD2Caches.h"
#include "cad/dwg/tAD2Tables.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tEntityStyleLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tProjCfg.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tMapTables.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/base/TempHeap.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace ad2_export {

constexpr unsigned kProgressTitle = 1011;  // "Working..."
constexpr unsigned kProgressText = 58730;  // "Writing the drawing..."
constexpr unsigned kSavingText = 311;      // "Exporting"
constexpr unsigned kFailed = 58731;        // "The drawing could not be written"
constexpr unsigned kNoStyleBlock = 50088;  // the block of a point without a style

// Compared with the table type of selected record handles in ForEachRecord and used to build the
// handles that field codes expand against, so they must match the database's table types.
constexpr int kPointTable = 27, kLineTable = 25, kArcTable = 15, kCurveTable = 20, kTextTable = 36;
// Counted without the terminator: WriteTextEntity allows kMaxText + 1 bytes, or the entity's own
// buffer if that is smaller.
constexpr std::size_t kMaxText = 2047;

// Refuses NaN and infinity as well as the database's null, so one test covers every value that
// must not enter a drawing or a calculation.
bool Known(double v) { return !IsNullDouble(v) && std::isfinite(v); }

// A text with its field codes expanded against a record.
tString Substituted(const tString& text, tRecordHandle record)
{
    // The subsystem's client is taken while a subsystem exists, the internal client otherwise.
    // With no client or no macro engine the text goes out as it stands, field codes included.
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
    tMacros* macros = client ? client->Macro() : nullptr;
    return macros ? macros->Substitute(text, record, 0) : text;
}

// The save's progress goes to the bar of the export running now.
tProgressBar* g_saving = nullptr;

// The library hands over ownership of a style of a general type. The dynamic_cast proves the kind
// before release(), so a style of another kind is still owned by its first pointer and destroyed
// there, and the caller gets null, just as for an id of 0 or less, a missing library or an unknown
// style.
template <class T>
std::unique_ptr<T> StyleOf(tEntityStyleLib* lib, std::int32_t id)
{
    if (!lib || id <= 0) return nullptr;
    auto style = lib->Style(id);
    if (!style || !dynamic_cast<T*>(style.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(style.release()));
}

// Entities carry a colour index from 1 to 255; anything outside becomes 7. An index of 30 stays
// 30, while 0 and 256 both give 7.
std::int16_t DrawingColour(const tEntityStyle& style)
{
    const long aci = tAutoCADColours::GetAutoCADColour(style.Colour());
    return static_cast<std::int16_t>(aci >= 1 && aci <= 255 ? aci : 7);
}

// Cuts the text to size - 1 bytes and always ends it. The size must be at least 1, since size - 1
// is unsigned and would wrap at 0.
void CopyText(char* target, std::size_t size, const std::string& text)
{
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

}  // namespace ad2_export

using namespace ad2_export;

tAD2Exporter::tAD2Exporter(tSelectionSet* selection, std::int32_t format, std::int32_t version, std::int16_t decimalPlaces,
                           tString prototype)
    : tAD2Writer(tOSFile::SystemFile("Adinit.ad2"), format, version, decimalPlaces),
      m_selection(selection),
      m_prototype(std::move(prototype)),
      m_attributes(std::make_unique<tAD2AttributeMap>())
{
    // Drawing values are in the user's coordinate units.
    if (tDisplaySettings* settings = tDisplaySettings::Global())
        SetScale(tLengthConverter::UnitToUnit(1.0, luMeters, settings->CoordinateUnits()));
}

// Runs before the members are destroyed, so the save hook cannot reach a progress bar that dies
// with this exporter. A bar belonging to another exporter is left in place.
tAD2Exporter::~tAD2Exporter()
{
    if (g_saving == m_progress.get()) g_saving = nullptr;
}

void tAD2Exporter::PrepareProgress()
{
    // The hook captures nothing and so has no exporter to work on; it finds the bar through
    // g_saving, and does nothing while that is null. A bar that answers false asks the toolkit to
    // stop the save.
    SetSaveProgressHook([](std::int32_t percent) {
        if (g_saving && !g_saving->PercentComplete(percent)) StopToolkit(true);
    });
}

// The elevation passes through untouched. The position comes back unchanged when there is no
// transformer, when a coordinate is unknown, or when the transformed position is unknown.
tNEE tAD2Exporter::Orientated(double north, double east, double elevation)
{
    // Through the system the export writes in (the secondary one while it is active), orientated
    // as the plan shows it.
    tNEE at(north, east, elevation);
    // Made at the first point and kept for the exporter's life, so later points share the same
    // coordinate system object.
    if (!m_world) m_world = std::make_unique<tTolvarWorldCoord>(-3L);
    if (m_world->Transformer() && Known(north) && Known(east)) {
        m_world->AsNEE(at, kNullDouble);
        const tNEE orientated = m_world->AsOrientatedNEE();
        if (Known(orientated.North()) && Known(orientated.East())) at = tNEE(orientated.North(), orientated.East(), elevation);
    }
    return at;
}

void tAD2Exporter::ToDrawingPoint(tAD2DrawingPoint& destination, double north, double east, double elevation)
{
    ConvertPoint(destination, Orientated(north, east, elevation));
}

// The placement counts from 1, so 6 reads the sixth row and gives horizontal 1, vertical 1. Values
// outside 1 to 10 fall back to 0, 1, the pair of placement 1. The order of the rows differs from
// TextJustification, so the two tables cannot be exchanged.
void tAD2Exporter::AnnotationJustification(std::int32_t placement, std::int16_t& horizontal, std::int16_t& vertical)
{
    static const std::int16_t table[10][2] = {{0, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 3}, {1, 3}, {2, 3}};
    if (placement >= 1 && placement <= 10) {
        horizontal = table[placement - 1][0];
        vertical = table[placement - 1][1];
    } else {
        horizontal = 0;
        vertical = 1;
    }
}

namespace {

// The denominator of the project's plot scale 1 : s; 0 when the project sets none.
double ProjectPlotScale()
{
    double scale = 0;
    return tProjCfg::Get("Plotting", "Scale", scale) && Known(scale) && scale > 0 ? scale : 0.0;
}

} // namespace

// Converts sizes given for paper: 0.5 at a plot scale of 1 : 500, 1.0 at 1 : 1000. Without a plot
// scale the factor is 1.0 and sizes stay as they are.
double tAD2Exporter::PaperFactor()
{
    const double scale = ProjectPlotScale();
    return scale > 0 ? scale / 1000.0 : 1.0;
}

// A null result means that the style gives no usable height, and WriteTextEntity then leaves the
// entity's initial height alone. For dimension space 1 with a plot scale of 1 : 500, a height of 3
// becomes 3 * 0.5 / 1.5 = 1. Without a plot scale neither the factor nor the division applies.
double tAD2Exporter::TextHeight(const tTextStyle& style)
{
    if (!Known(style.height) || !(style.height > 0)) return kNullDouble;
    if (style.DimensionSpace() == 1 && ProjectPlotScale() > 0) return style.height * PaperFactor() / 1.5;
    return style.height;
}

// Same scheme as AnnotationJustification with its own row order and its own fallback: a placement
// outside 1 to 10 gives 0, 0.
void tAD2Exporter::TextJustification(std::int32_t placement, std::int16_t& horizontal, std::int16_t& vertical)
{
    static const std::int16_t table[10][2] = {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {0, 0}};
    if (placement >= 1 && placement <= 10) {
        horizontal = table[placement - 1][0];
        vertical = table[placement - 1][1];
    } else {
        horizontal = 0;
        vertical = 0;
    }
}

// Evaluates a cubic Bezier curve at t from 0 to 1. The inner control points lie at a distance h,
// the billow times the chord length, forward from the start along its azimuth and backward from
// the end along its own. At t = 0 and t = 1 the result is exactly the start and the end.
void tAD2Exporter::CurvePoint(double e1, double n1, double e2, double n2, double startAzimuth, double endAzimuth,
                              double billow, double t, double& east, double& north)
{
    // With a third and no azimuths the curve is the evenly divided chord: over a chord of 9 the
    // control points lie at 0, 3, 6 and 9, and t = 0.5 gives 4.5.
    if (!Known(billow) || billow <= 0) billow = 1.0 / 3.0;
    const double h = billow * std::hypot(e2 - e1, n2 - n1);
    // A missing azimuth runs along the chord, as the plan draws it. The grid follows turn
    // counter-clockwise from east, as the curve record set reads its azimuths.
    const double chord = std::atan2(n2 - n1, e2 - e1);
    const double a1 = Known(startAzimuth) ? startAzimuth : chord, a2 = Known(endAzimuth) ? endAzimuth : chord;
    tNEE c1, c2;
    tCoordinateGeometry::GridFollow(tNEE(n1, e1, 0), h, a1, c1);
    // The negative distance steps back from the end, so that the curve arrives there in the
    // direction of the end azimuth.
    tCoordinateGeometry::GridFollow(tNEE(n2, e2, 0), -h, a2, c2);
    const double c1e = c1.East(), c1n = c1.North();
    const double c2e = c2.East(), c2n = c2.North();
    const double s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    east = b0 * e1 + b1 * c1e + b2 * c2e + b3 * e2;
    north = b0 * n1 + b1 * c1n + b2 * c2n + b3 * n2;
}

// True once the drawing is saved. The progress bar first counts records against the total and then
// shows the save's percentage. Whatever the outcome, the previous global bar is put back and this
// one is taken down.
bool tAD2Exporter::Export(tString path)
{
    long total = 0;
    if (m_selection)
        total = m_selection->GetSize();
    else if (tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel())
        total = static_cast<long>(model->EntityCount());
    m_progress = std::make_unique<tProgressBar>(tString(LoadStr(kProgressTitle)), total, tDuration(-1.0), 1,
                                                tString(LoadStr(kProgressText)));
    tProgressBar* previous = tGlobalProgress::GlobalProgress(m_progress.get());
    m_progress->ShowProgress();
    g_saving = m_progress.get();
    m_written = 0;

    bool ok = false;
    try {
        ok = Open(m_prototype);
        if (ok) {
            m_points = std::make_unique<tZorPointRS>();
            // Opened before the passes and held open through them, because FindPoint reads it for
            // lines, curves and arcs.
            m_points->OpenTable(3);
            // The order matters: attribute definitions go into the blocks the opened drawing
            // already has, before WritePoints asks for blocks of its own, and the header needs the
            // extents of everything written. A false answer skips the remaining steps and the
            // save.
            ok = WriteAttributeDefinitions() && WritePoints() && WriteLines() && WriteCurves() && WriteArcs() && WriteTexts() && WriteAnnotations() && WriteHeader();
        }
    } catch (const tAD2Exception&) {
        ok = false;
    }
    // Also reached after a toolkit exception, so the point table is closed on that path too.
    if (m_points) {
        m_points->Close();
        m_points.reset();
    }
    if (ok) {
        // The bar starts again from 0, since from here the save hook drives it by percentage
        // instead of Counted by records.
        m_progress->PercentComplete(0);
        m_progress->SetText(tString(LoadStr(kSavingText)));
        ok = Save(path);
    } else {
        // Covers failures before the save; Save shows its own message when it fails. With no
        // exception passed, the box takes the toolkit's current error text.
        ShowToolkitError(tString(LoadStr(kFailed)), nullptr);
    }
    // Cleared before the bar is destroyed, so a later call of the save hook finds null.
    g_saving = nullptr;
    tGlobalProgress::GlobalProgress(previous);
    m_progress->KillProgress();
    m_progress.reset();
    return ok;
}

// Entities land in the model space in the order of these calls. Sequences such as an insert, its
// attributes and the sequence end rely on that order.
void tAD2Exporter::Add(tAD2AnyEntity& entity)
{
    AddEntity(entity);
}

// Called once per source record and not per entity, so a curve with its many vertices moves the
// bar by one.
void tAD2Exporter::Counted()
{
    ++m_written;
    if (m_progress) m_progress->CountComplete(m_written);
}

// The first point sets both corners. Without that start the initial values of the corners would
// count as a point and could stretch the extents.
void tAD2Exporter::Extend(const tAD2DrawingPoint& p)
{
    if (!m_haveExtents) {
        m_min[0] = m_max[0] = p.x;
        m_min[1] = m_max[1] = p.y;
        m_haveExtents = true;
        return;
    }
    m_min[0] = std::min(m_min[0], p.x);
    m_min[1] = std::min(m_min[1], p.y);
    m_max[0] = std::max(m_max[0], p.x);
    m_max[1] = std::max(m_max[1], p.y);
}

bool tAD2Exporter::WriteHeader()
{
    // The extents are those of what was written; the view shows them whole.
    dwg::HeaderVars vars{};
    // The header is read first and written back whole, so variables not set below keep the values
    // the opened drawing gave them.
    ThrowIfToolkitFailed(dwg::ReadHeader(CurrentDrawing(), &vars));
    if (m_haveExtents) {
        vars.extentsMin[0] = m_min[0];
        vars.extentsMin[1] = m_min[1];
        vars.extentsMin[2] = 0;
        vars.extentsMax[0] = m_max[0];
        vars.extentsMax[1] = m_max[1];
        vars.extentsMax[2] = 0;
        vars.viewCentre[0] = (m_min[0] + m_max[0]) / 2;
        vars.viewCentre[1] = (m_min[1] + m_max[1]) / 2;
        // The diagonal is at least as long as either side: extents of 30 by 40 give 50. The floor
        // of 1.0 keeps the view from having no size when a single point was written.
        vars.viewSize = std::max(std::hypot(m_max[0] - m_min[0], m_max[1] - m_min[1]), 1.0);
    }
    // The drawing's values are in the project's coordinate units: it says which.
    if (const tDisplaySettings* settings = tDisplaySettings::Global()) {
        // The units must be the ones the constructor derived the scale from, or the drawing would
        // announce a unit its coordinates are not in. Without display settings the drawing's own
        // value stays.
        switch (settings->CoordinateUnits()) {
        case luMeters: vars.insUnits = 6; break;
        case luInternationalFeet: vars.insUnits = 2; break;
        case luUSSurveyFeet: vars.insUnits = 21; break;
        case luInches: vars.insUnits = 1; break;
        case luYards: vars.insUnits = 10; break;
        case luKilometers: vars.insUnits = 7; break;
        case luMillimeters: vars.insUnits = 4; break;
        default: vars.insUnits = 0; break;
        }
    }
    ThrowIfToolkitFailed(dwg::WriteHeader(CurrentDrawing(), &vars));
    return true;
}

// With a selection, each pass scans the whole selection and takes the handles of its table in
// selection order, skipping those whose record is not found; without one it walks the table. The
// order reaches WriteCurve, which joins a curve only to the one visited just before it.
template <class RS, class Visit>
void tAD2Exporter::ForEachRecord(RS& rs, int tableType, Visit visit)
{
    if (m_selection) {
        const int n = m_selection->GetSize();
        for (int i = 0; i < n; ++i) {
            const tRecordHandle handle = m_selection->GetAt(i);
            if (static_cast<int>(handle.TableType()) == tableType && rs.SeekByHandle(handle.recordID) && visit(rs.RowData()))
                Counted();
        }
        return;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        if (visit(rs.RowData())) Counted();
}

// Entities always get a layer: the drawing's first one stands in when the model, the layer or its
// table entry cannot be had.
tAD2Handle tAD2Exporter::LayerHandle(std::int32_t layerID)
{
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    tMapLayer* layer = model ? model->Layer(layerID) : nullptr;
    if (layer) {
        if (tAD2LayerEntry* entry = LayerByName(*layer)) return entry->Handle();
    }
    return FirstLayer();
}

// Without a line style the entity keeps its initial colour and linetype. A linetype that finds no
// entry in the drawing leaves just the colour applied.
void tAD2Exporter::ApplyLineStyle(tAD2AnyEntity& entity, std::int32_t lineStyleID)
{
    auto style = StyleOf<tLineStyle>(tDesktop::TheLineStyleLib(), lineStyleID);
    if (!style) return;
    entity.SetColour(DrawingColour(*style));
    if (!style->linetype.empty()) {
        tAutoCADLinetypes linetypes;
        const tString name = linetypes.MapToDXF(tString(style->linetype));
        if (tAD2LinetypeEntry* entry = LinetypeByName(name)) entity.SetLinetypeHandle(entry->Handle());
    }
}

// False for an id of 0 or less, a point not found or one without a position, and the outputs are
// then untouched. A true answer still allows a null elevation, which callers test with Known where
// it matters. The values are copied out because callers move m_points to a second point straight
// away.
bool tAD2Exporter::FindPoint(std::int32_t id, double& north, double& east, double& elevation)
{
    if (id <= 0 || !m_points->SeekByHandle(id)) return false;
    const tZorPointTbl& p = m_points->RowData();
    if (!Known(p.Northing) || !Known(p.Easting)) return false;
    north = p.Northing;
    east = p.Easting;
    elevation = p.Elevation;
    return true;
}

// ---- attribute definitions

bool tAD2Exporter::WriteAttributeDefinitions()
{
    if (m_attributes->RuleCount() == 0) return true;
    dwg::Drawing* d = CurrentDrawing();
    // The headers are collected first, so the walk through the block table is finished before the
    // entity lists are rewound and added to.
    std::vector<dwg::BlockHeaderEntry> blocks;
    ThrowIfToolkitFailed(dwg::RewindTable(d, dwg::Table::Blocks));
    const std::int32_t n = dwg::TableCount(d, dwg::Table::Blocks);
    for (std::int32_t i = 0; i < n; ++i) {
        dwg::BlockHeaderEntry entry;
        if (!dwg::NextEntry(d, &entry)) break;
        blocks.push_back(entry);
    }
    for (const dwg::BlockHeaderEntry& block : blocks) {
        if (!block.entities || !dwg::RewindList(d, block.entities)) continue;
        tAD2AnyEntity first;
        // The definitions go behind the block's opening entity; a list that does not start with
        // one is passed over.
        if (!dwg::NextEntity(d, block.entities, &first.Header(), &first.Data()) || first.Header().type != dwg::kBlock) continue;
        tAD2Handle after = first.Header().handle;
        for (int r = 0; r < m_attributes->RuleCount(); ++r) {
            const tAD2AttributeRule& rule = m_attributes->Rule(r);
            tAD2AnyEntity def(dwg::kAttDef);
            dwg::AttribData& a = def.Attrib();
            // The definition carries the tag its attributes carry, and the rule's name as the
            // prompt; it has no default value.
            CopyText(a.tag, sizeof a.tag, rule.Tag().GetString());
            CopyText(a.prompt, sizeof a.prompt, rule.Name().GetString());
            a.value[0] = '\0';
            a.attributeFlags = static_cast<std::int16_t>(m_attributes->Invisible() ? (a.attributeFlags | 1) : (a.attributeFlags & ~1));
            ThrowIfToolkitFailed(dwg::NewHandle(d, &def.Header().handle));
            ThrowIfToolkitFailed(dwg::InsertEntityAfter(d, block.entities, after, &def.Header(), &def.Data()));
            // Each definition is placed after the one before, which keeps the rules' order: rule 0
            // follows the opening entity, rule 1 follows rule 0, and the block's own entities come
            // after them all.
            after = def.Header().handle;
        }
    }
    return true;
}

// ---- points

bool tAD2Exporter::WritePoints()
{
    // A record set of its own, so this walk does not move the position of m_points.
    tZorPointRS walk;
    walk.OpenTable(3);
    ForEachRecord(walk, kPointTable, [&](const tZorPointTbl& row) { return WritePoint(row); });
    walk.Close();
    return true;
}

// Writes a point as an insert of its style's symbol block, followed by one attribute per rule. A
// point without a position is left out.
bool tAD2Exporter::WritePoint(const tZorPointTbl& row)
{
    if (!Known(row.Northing) || !Known(row.Easting)) return false;
    auto style = StyleOf<tPointStyle>(tDesktop::ThePointStyleLib(), row.PointStyleID);
    const tString blockName = style && !style->symbol.empty() ? tString(style->symbol) : tString(LoadStr(kNoStyleBlock));
    tAD2BlockEntry& block = FindOrCreateBlock(blockName);

    tAD2AnyEntity insert(dwg::kInsert);
    insert.SetLayerHandle(LayerHandle(row.LayerID));
    dwg::InsertData& data = insert.Insert();
    data.block = block.Handle();
    const int rules = m_attributes->RuleCount();
    // Must agree with what is added below: when set, the attributes and a closing sequence end
    // have to follow the insert directly.
    data.attributesFollow = rules > 0 ? 1 : 0;
    tAD2DrawingPoint at;
    ToDrawingPoint(at, row.Northing, row.Easting, row.Elevation);
    data.insertion[0] = at.x;
    data.insertion[1] = at.y;
    data.insertion[2] = at.z;
    if (style) {
        insert.SetColour(DrawingColour(*style));
        // A diameter of 200 gives scale 1 and one of 100 gives 0.5; in dimension space 1 at a plot
        // scale of 1 : 500 the latter becomes 0.25. An unknown diameter counts as scale 1.
        double scale = Known(style->diameter) ? style->diameter / 200.0 : 1.0;
        if (style->DimensionSpace() == 1) scale *= PaperFactor();
        data.xScale = data.yScale = scale;
        // The sign is reversed, so a positive style rotation turns the other way in the drawing.
        data.rotation = Known(style->rotation) ? -style->rotation : 0.0;
    }
    Add(insert);
    if (rules > 0) {
        // Binds the rules to this row before AttributeValueText is asked for their values.
        m_attributes->AttributeBindRow(row);
        double lowered = 0;
        for (int r = 0; r < rules; ++r) {
            tAD2AnyEntity attribute(dwg::kAttrib);
            attribute.SetLayerHandle(insert.Header().layer);
            dwg::AttribData& a = attribute.Attrib();
            a.insertion[0] = at.x;
            a.insertion[1] = at.y - lowered;
            a.insertion[2] = at.z;
            CopyText(a.tag, sizeof a.tag, m_attributes->Rule(r).Tag().GetString());
            CopyText(a.value, sizeof a.value, m_attributes->AttributeValueText(r).GetString());
            a.attributeFlags = static_cast<std::int16_t>(m_attributes->Invisible() ? (a.attributeFlags | 1) : (a.attributeFlags & ~1));
            // Stacks the attributes downwards from the point: with a height of 2 they sit 0, 2.2
            // and 4.4 below it.
            lowered += 1.1 * a.height;
            Add(attribute);
        }
        tAD2AnyEntity end(dwg::kSeqEnd);
        end.SetLayerHandle(insert.Header().layer);
        Add(end);
    }
    Extend(at);
    return true;
}

// ---- lines

bool tAD2Exporter::WriteLines()
{
    tLineRS lines;
    lines.OpenTable(3);
    ForEachRecord(lines, kLineTable, [&](const tLineTbl& row) { return WriteLine(row); });
    lines.Close();
    return true;
}

bool tAD2Exporter::WriteLine(const tLineTbl& row)
{
    // A line with an end that is not there would run to the drawing's origin: it is left out, as
    // an arc with a missing point is.
    double n1, e1, z1, n2, e2, z2;
    if (!FindPoint(row.StartPointID, n1, e1, z1) || !FindPoint(row.EndPointID, n2, e2, z2)) return false;
    tAD2AnyEntity line(dwg::kLine);
    line.SetLayerHandle(LayerHandle(row.LayerID));
    ApplyLineStyle(line, row.LineStyleID);
    tAD2DrawingPoint a, b;
    ToDrawingPoint(a, n1, e1, z1);
    ToDrawingPoint(b, n2, e2, z2);
    const double start[3] = {a.x, a.y, a.z}, end[3] = {b.x, b.y, b.z};
    std::copy(start, start + 3, line.Line().start);
    std::copy(end, end + 3, line.Line().end);
    Add(line);
    Extend(a);
    Extend(b);
    return true;
}

// ---- curves

bool tAD2Exporter::WriteCurves()
{
    tCurveRS curves;
    curves.OpenTable(3);
    // The id of the point where the polyline being written ends. 0 means that none is open, which
    // no curve can produce, since FindPoint refuses ids of 0 or less.
    std::int32_t openEnd = 0;
    bool open3D = false;
    m_frame.clear();
    ForEachRecord(curves, kCurveTable, [&](const tCurveTbl& row) { return WriteCurve(row, openEnd, open3D); });
    curves.Close();
    // A polyline is otherwise closed when a following curve does not continue it, so the last one
    // is still open here.
    if (openEnd) EndCurvePolyline();
    return true;
}

void tAD2Exporter::AddCurveVertex(double north, double east, double z, std::int16_t flags, std::int32_t layer)
{
    tAD2AnyEntity v(dwg::kVertex);
    v.SetLayerHandle(LayerHandle(layer));
    tAD2DrawingPoint p;
    ToDrawingPoint(p, north, east, z);
    v.Vertex().location[0] = p.x;
    v.Vertex().location[1] = p.y;
    // Flag 32 marks the vertices of a 3D polyline; in a flat one the height is written as 0,
    // whatever the conversion gave.
    v.Vertex().location[2] = (flags & 32) ? p.z : 0;
    v.Vertex().flags = flags;
    Add(v);
    Extend(p);
}

// Must run once for each polyline begun: it also empties m_frame, so the next polyline starts
// without these control points.
void tAD2Exporter::EndCurvePolyline()
{
    // The frame's control points follow the polyline's curve-fit vertices, as readers of the
    // format expect them: among them, a reader that draws every vertex would draw each chord
    // over its curve.
    for (const FrameVertex& f : m_frame) AddCurveVertex(f.north, f.east, f.z, f.flags, f.layer);
    m_frame.clear();
    tAD2AnyEntity end(dwg::kSeqEnd);
    Add(end);
}

// Joins curves that follow one another end to start. A curve from point 5 to 8 and then one from 8
// to 12 give one polyline with 9 + 8 = 17 curve vertices and a frame of 5, 8 and 12. A following
// curve from 12 to 8 would begin a new polyline, as only its start is compared.
bool tAD2Exporter::WriteCurve(const tCurveTbl& row, std::int32_t& openEnd, bool& open3D)
{
    double n1, e1, z1, n2, e2, z2;
    if (!FindPoint(row.StartPointID, n1, e1, z1) || !FindPoint(row.EndPointID, n2, e2, z2)) {
        // A curve without both ends is left out and ends the polyline being written.
        if (openEnd) {
            EndCurvePolyline();
            openEnd = 0;
        }
        return false;
    }
    const bool continues = openEnd != 0 && openEnd == row.StartPointID;
    // Takes open3D by reference, so the first frame point must be stored after open3D is set for a
    // new polyline.
    const auto frame = [&](double n, double e, double z) {
        m_frame.push_back({n, e, z, static_cast<std::int16_t>(16 | (open3D ? 32 : 0)), row.LayerID});
    };
    if (!continues) {
        if (openEnd) EndCurvePolyline();
        tAD2AnyEntity polyline(dwg::kPolyline);
        polyline.SetLayerHandle(LayerHandle(row.LayerID));
        ApplyLineStyle(polyline, row.LineStyleID);
        // Decided by the first curve and kept for those that continue it, since the polyline's
        // flag and its vertices' flags must agree.
        open3D = Known(z1) && Known(z2);
        polyline.Polyline().smoothType = 6;
        polyline.Polyline().flags = static_cast<std::uint8_t>(4 | (open3D ? 8 : 0));
        Add(polyline);
        frame(n1, e1, z1);
    }
    frame(n2, e2, z2);
    // Eight steps per curve. A continuing curve skips t = 0, because the previous curve has
    // already written that point as its last vertex.
    for (int i = continues ? 1 : 0; i <= 8; ++i) {
        const double t = i / 8.0;
        double e, n;
        CurvePoint(e1, n1, e2, n2, row.StartBearing, row.EndBearing, row.Billow, t, e, n);
        const double z = open3D ? z1 + (z2 - z1) * t : kNullDouble;
        AddCurveVertex(n, e, z, static_cast<std::int16_t>(8 | (open3D ? 32 : 0)), row.LayerID);
    }
    openEnd = row.EndPointID;
    return true;
}

// ---- arcs

bool tAD2Exporter::WriteArcs()
{
    tArcRS arcs;
    arcs.OpenTable(3);
    ForEachRecord(arcs, kArcTable, [&](const tArcTbl& row) { return WriteArc(row); });
    arcs.Close();
    return true;
}

// Writes an arc from its two end points and a centre, and leaves it out when any of the three has
// no position.
bool tAD2Exporter::WriteArc(const tArcTbl& row)
{
    double n1, e1, z1, n2, e2, z2;
    if (!FindPoint(row.StartPointID, n1, e1, z1) || !FindPoint(row.EndPointID, n2, e2, z2)) return false;
    // The mean of the end heights, so 10 and 14 give 12; with one known height that one, with none
    // null. It serves as the centre's height unless the centre point has its own.
    double z = kNullDouble;
    if (Known(z1) && Known(z2))
        z = (z1 + z2) / 2;
    else if (Known(z1))
        z = z1;
    else if (Known(z2))
        z = z2;
    double nc = row.Northing, ec = row.Easting, zc = z;
    // A centre point takes precedence over the position in the row. If it cannot be found, the arc
    // is left out and the row's position is not used instead.
    if (row.CentrePointID > 0) {
        double cz;
        if (!FindPoint(row.CentrePointID, nc, ec, cz)) return false;
        if (Known(cz)) zc = cz;
    }
    if (!Known(nc) || !Known(ec)) return false;
    tAD2AnyEntity arc(dwg::kArc);
    arc.SetLayerHandle(LayerHandle(row.LayerID));
    ApplyLineStyle(arc, row.LineStyleID);
    tAD2DrawingPoint c;
    ToDrawingPoint(c, nc, ec, zc);
    arc.Arc().centre[0] = c.x;
    arc.Arc().centre[1] = c.y;
    arc.Arc().centre[2] = c.z;
    // The angles are taken in the orientated grid the centre is written in: a system that
    // increases to the south or west mirrors the arc with its centre.
    const tNEE oc = Orientated(nc, ec, zc), o1 = Orientated(n1, e1, z1), o2 = Orientated(n2, e2, z2);
    // Orientated gives unscaled positions, so the radius takes the scale here, as ConvertPoint
    // applies it to the centre. It is measured to the start point; the angles need no scale.
    arc.Arc().radius = Scale() * std::hypot(o1.East() - oc.East(), o1.North() - oc.North());
    const double toStart = std::atan2(o1.North() - oc.North(), o1.East() - oc.East());
    const double toEnd = std::atan2(o2.North() - oc.North(), o2.East() - oc.East());
    // The direction the plan draws it in: the turn from start to end counter-clockwise, and the
    // arc's flag choosing the minor or the major arc between its ends.
    constexpr double kTurn = 2 * std::numbers::pi;
    double ccw = toEnd - toStart;
    while (ccw < 0) ccw += kTurn;
    while (ccw >= kTurn) ccw -= kTurn;
    const bool minor = row.fArcFlag != 0;
    // Drawing arcs run counter-clockwise from start to end angle, so a clockwise arc is stored
    // with its ends exchanged. With the start at 0 and the end at 90 degrees, the minor arc keeps
    // 0 to 90, while the major one becomes 90 to 0 and covers 270. Ends exactly half a turn apart
    // are never exchanged.
    const bool clockwise = ccw > 0 && (minor ? ccw > std::numbers::pi : ccw < std::numbers::pi);
    arc.Arc().startAngle = clockwise ? toEnd : toStart;
    arc.Arc().endAngle = clockwise ? toStart : toEnd;
    Add(arc);
    // The extents take in the whole circle, however short the arc is. Extend does not read the
    // height.
    tAD2DrawingPoint corner;
    corner.x = c.x - arc.Arc().radius;
    corner.y = c.y - arc.Arc().radius;
    Extend(corner);
    corner.x = c.x + arc.Arc().radius;
    corner.y = c.y + arc.Arc().radius;
    Extend(corner);
    return true;
}

// ---- texts

bool tAD2Exporter::WriteTexts()
{
    tTextRS texts;
    texts.OpenTable(3);
    ForEachRecord(texts, kTextTable, [&](const tTextTbl& row) { return WriteText(row); });
    texts.Close();
    return true;
}

bool tAD2Exporter::WriteText(const tTextTbl& row)
{
    // Field codes in the text expand against the text record itself.
    std::int16_t horizontal = 0, vertical = 0;
    TextJustification(row.AnchorType, horizontal, vertical);
    return WriteTextEntity(row.TextExpression, tRecordHandle(static_cast<tTableType>(kTextTable), row.TextID), row.Northing,
                           row.Easting, row.Orientation, row.LayerID, row.TextStyleID, horizontal, vertical);
}

// Shared by texts and annotations, which differ in the record their field codes expand against and
// in their justification table. False without a position.
bool tAD2Exporter::WriteTextEntity(const char* expression, tRecordHandle record, double north, double east, double rotation,
                                   std::int32_t layerID, std::int32_t styleID, std::int16_t horizontal, std::int16_t vertical)
{
    if (!Known(north) || !Known(east)) return false;
    tAD2AnyEntity text(dwg::kText);
    text.SetLayerHandle(LayerHandle(layerID));
    dwg::TextData& data = text.Text();
    if (auto style = StyleOf<tTextStyle>(tDesktop::TheTextStyleLib(), styleID)) {
        text.SetColour(DrawingColour(*style));
        if (!style->font.empty()) {
            tAutoCADFonts fonts;
            if (tAD2TextStyleEntry* entry = TextStyleByDefinition(fonts.MapToDXF(tString(style->font)))) data.style = entry->Handle();
        }
        if (const double height = TextHeight(*style); Known(height)) data.height = height;
    }
    // Expanded first and cut afterwards, so the limit applies to the final text and not to its
    // field codes.
    CopyText(data.text, std::min(sizeof data.text, kMaxText + 1), std::string(Substituted(tString(expression), record).GetString()));
    tAD2DrawingPoint at;
    ToDrawingPoint(at, north, east, 0);
    // Both points get the same position: with a justification other than the default, readers
    // place the text by the alignment point instead of the insertion point.
    for (int i = 0; i < 3; ++i) {
        const double v = i == 0 ? at.x : i == 1 ? at.y : at.z;
        data.insertion[i] = v;
        data.alignment[i] = v;
    }
    data.rotation = Known(rotation) ? rotation : 0;
    data.horizontal = horizontal;
    data.vertical = vertical;
    Add(text);
    Extend(at);
    return true;
}

// ---- annotations

bool tAD2Exporter::WriteAnnotations()
{
    // Each pair is the table of the annotated records and the table of their annotations. The
    // second number selects the rows to write, the first goes into the handle that the field codes
    // expand against.
    static const int passes[3][2] = {{kPointTable, 31}, {kLineTable, 26}, {kArcTable, 16}};
    for (const auto& pass : passes) {
        tAnyAnnotationRS annotations(static_cast<tTableType>(pass[1]));
        annotations.OpenTable(3);
        ForEachRecord(annotations, pass[1], [&](const tAnnotationTbl& row) { return WriteAnnotation(row, pass[0]); });
        annotations.Close();
    }
    return true;
}

bool tAD2Exporter::WriteAnnotation(const tAnnotationTbl& row, int ownerTable)
{
    // The annotation's field codes expand against the record it annotates.
    std::int16_t horizontal = 0, vertical = 0;
    AnnotationJustification(row.LocationType, horizontal, vertical);
    return WriteTextEntity(row.TextExpression, tRecordHandle(static_cast<tTableType>(ownerTable), row.ParentID), row.Northing,
                           row.Easting, row.Orientation, row.LayerID, row.TextStyleID, horizontal, vertical);
}
