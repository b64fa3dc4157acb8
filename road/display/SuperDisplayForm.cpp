/*
 * Runs the superelevation diagram: its window, which only the editor can close, the zoom to the
 * current IP, the property rows of a browsed entity and the working data of an edit. A paged table
 * ties each superelevation record to as many as three diagram points; SetSuperRecordEntities
 * writes the ids, MarkSuperRecordEntities reads them back to place marks and ClearSuperEntities
 * empties them. CreateSuperWorkspace has to create that table before ids can be stored. The free
 * functions share the program's Super model and SuperEditState.
 */
#include "road/display/SuperDisplayForm.h"

#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DQMBase.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/MarkManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"
#include "platform/win/CodePage.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned TextSuperHoldView = 23222, TextSuperLayer = 8978;

} // namespace

TSuperDisplayForm::TSuperDisplayForm(TComponent* owner) : TDQMDisplayForm(owner)
{
    // Station and percent are scaled on their own.
    MapSurface->SquareAspect = false;
    // The superelevation editor closes the window; its Close command stays greyed.
    SystemCloseEnabled = false;
    // The form is the owner of the item and frees it, as is usual in the VCL.
    HoldView = new TMenuItem(this);
    HoldView->SetName("HoldView");
    HoldView->Caption = LoadLangString(TextSuperHoldView);
    HoldView->OnClick = [this](TObject*) { HoldViewClick(); };
    DQMPopupMenu1->Items().Add(HoldView);
    OnShow = [this](TObject*) { FormShow(); };
    // The diagram's entities are listed by the window's own browse handler.
    if (TDQM* model = ProgramModels().Super) model->FOnBrowse = HandleSuperBrowse;
}

void TSuperDisplayForm::FormShow()
{
    // Each showing starts with the view free, so the zoom functions work again even if the view
    // was held when the window was last closed.
    HoldView->Checked = false;
    SystemCloseEnabled = false;
    // Set again here because the constructor can set it only if the Super model exists by then.
    if (Model()) Model()->FOnBrowse = HandleSuperBrowse;
}

void TSuperDisplayForm::CloseByEditor()
{
    // DoClose runs inside Close and reads this flag; it goes back to false afterwards so that a
    // later close from anywhere else is refused again.
    closing_ = true;
    Close();
    closing_ = false;
}

void TSuperDisplayForm::DoClose(TCloseAction& action)
{
    if (!closing_) {
        // caNone keeps the window open, whoever asked for the close.
        action = caNone;
        return;
    }
    // The display manager's close lock greys the command of every window; the editor's close
    // goes through it.
    SystemCloseEnabled = true;
    TDQMDisplayForm::DoClose(action);
}

void TSuperDisplayForm::HoldViewClick() { HoldView->Checked = !HoldView->Checked; }

bool TSuperDisplayForm::IsViewHeld() const { return HoldView->Checked; }

bool EnsureSuperLayer(TDQM* model)
{
    if (!model || !model->FLayerManager) return false;
    TLayerManager& layers = *model->FLayerManager;
    const std::string name = LoadLangString(TextSuperLayer);
    // Any answer other than 0 ends the call before the current layer or the pick filter is
    // touched.
    if (layers.AddLayer(name) != 0) return false;
    layers.SetCurrentLayer(name, true);
    layers.MarkLayer(name, true);
    layers.ShowLayer(name, false);
    // Every kind of entity but polylines and hatched areas is picked in the diagram.
    if (model->Configuration()) model->Configuration()->PickFilter = DefaultPickFilter;
    return true;
}

bool ZoomSuperDisplayToCurrentIP(TSuperDisplayForm* form)
{
    // A held view is left alone; the test comes first to spare reading the records, and
    // ZoomSuperDisplayToIP repeats it for its direct callers.
    if (!form || form->IsViewHeld()) return false;
    const TRoadModel& m = RoadModel();
    HorizIPRecord ip{};
    // A current number of 0 means that no IP is chosen; the record is not read then.
    if (m.ipChains[0].current == 0 || !ReadIPRecord(m.alignmentTable, m.ipChains[0].current, ip)) return false;
    std::vector<SuperelevationRecord> records;
    // Records count from 1. Without a table the list stays empty and SuperZoomWindow decides what
    // that means.
    for (int n = 1; n <= m.superCount && m.superelevations != 0; ++n) {
        SuperelevationRecord r{};
        PagedArrayGet(m.superelevations, n, &r);
        records.push_back(r);
    }
    return ZoomSuperDisplayToIP(form, ip, records, m.ipChains[0].count);
}

bool ZoomSuperDisplayToIP(TSuperDisplayForm* form, const HorizIPRecord& ip,
                          const std::vector<SuperelevationRecord>& records, int ipCount)
{
    if (!form || form->IsViewHeld()) return false;
    TSuperWindow w;
    // The stations of the IP's elements 1 and 2 are the span to show; if no window comes of it,
    // the view and its history stay as they were.
    if (!SuperZoomWindow(records, static_cast<double>(IPElementStation(ip, 1)),
                         static_cast<double>(IPElementStation(ip, 2)), ipCount, w))
        return false;
    double x1 = w.stationMin, y1 = w.valueMin, x2 = w.stationMax, y2 = w.valueMax;
    // The view is pushed before it changes, or the stack would receive the new window instead of
    // the one to return to.
    form->MapSurface->PushView();
    form->MapSurface->FitWindow(x1, y1, x2, y2);
    form->MapSurface->SetWindow(x1, y1, x2, y2, 0);
    form->Refresh();
    return true;
}

// The browse listing.
namespace {

constexpr unsigned TextType = 20290, TextPointKind = 1926, TextStart = 3449, TextFont = 6680;
constexpr unsigned TextLeftLine = 23203, TextRightLine = 23202, TextPivotLine = 14081, TextOtherLine = 8760,
                   TextEnd = 682, TextCoordinate = 92, TextNothing = 3732, TextMissing = 1118, TextStation = 4381,
                   TextSuper = 8388, TextPatternLength = 2811, TextPatternSize = 6674, TextFontNumber = 2623,
                   TextHeight = 1457, TextAngle = 5565, TextEast = 1079, TextNorth = 1275;

std::string Missing() { return "<" + LoadLangString(TextMissing) + ">"; }

// On false the record is not filled in, so callers must not read it.
bool ReadSuperPoint(TDQM& model, std::int32_t id, TPointRecord& p)
{
    if (!model.FEntityManager || id == 0) return false;
    TEntityManager& store = *model.FEntityManager;
    if (store.EntityExists(id) == 0) return false;
    store.GetPointRecord(id, p);
    return true;
}

std::string SuperPointName(const TPointRecord& p)
{
    // The name is a fixed buffer with a separate length; the length is capped at the buffer size,
    // and the bytes are converted from the ANSI code page for display.
    return win::AnsiFileToUtf8(std::string(p.Name, std::min<std::size_t>(p.NameLength, sizeof p.Name)));
}

std::string Length(double v)
{
    const TSuperEditState& s = SuperEditState();
    // With a scale of 1000 and one decimal, 0.0025 is shown as "2.5 mm" when the distance unit is
    // 1.
    return FloatToStrFixed(s.lengthDecimals, v * s.lengthScale) + " " + SuperSmallUnitName();
}

} // namespace

std::string SuperSmallUnitName() { return GetDistanceUnits() == 1 ? "mm" : "in"; }

bool HandleSuperBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y)
{
    (void)vertex;
    (void)y;
    // Cleared for ekNone too, so that browsing an empty spot leaves an empty list rather than the
    // rows of the last entity.
    if (PropertyDisplay().ClearRows) PropertyDisplay().ClearRows();
    if (kind != ekNone) ShowSuperEntityInfo(model, kind, id, x);
    return true;
}

void ShowSuperEntityInfo(TDQM& model, int kind, std::int32_t id, double x)
{
    // Remembered before the entity is looked up, hence also for one that turns out to be missing.
    SuperEditState().lastBrowsedKind = kind;
    switch (kind) {
    case ekPoint:
        ShowProperty(LoadLangString(TextType), LoadLangString(TextPointKind));
        ShowSuperPointInfo(model, std::string(), id);
        break;
    case ekLine: {
        TLineRecord line{};
        // The id must lie in 1 to Count before IsLive is asked about it, and a deleted line is
        // listed as missing instead of being read.
        if (!model.FEntityManager || id <= 0 || id > model.FEntityManager->Count(ekLine) ||
            !model.FEntityManager->IsLive(ekLine, id)) {
            ShowPropertyName(Missing());
            break;
        }
        model.FEntityManager->GetEntity(ekLine, id, &line);
        // The owner tag of the line, not its style or layer, tells which line of the diagram it
        // is.
        const std::int32_t key = line.H.OwnerTag;
        const unsigned name = key == SuperLeftKey    ? TextLeftLine
                              : key == SuperRightKey ? TextRightLine
                              : key == SuperPivotKey ? TextPivotLine
                                                     : TextOtherLine;
        ShowProperty(LoadLangString(TextType), LoadLangString(name));
        ShowSuperLineStyleInfo(line.H.Style);
        ShowSuperPointInfo(model, LoadLangString(TextStart), line.Point1);
        ShowSuperPointInfo(model, LoadLangString(TextEnd), line.Point2);
        break;
    }
    case ekCoord:
        ShowProperty(LoadLangString(TextType), LoadLangString(TextCoordinate));
        // The horizontal axis of the diagram is the station, so x alone describes a picked
        // position.
        ShowProperty(LoadLangString(TextStation), FormatStationDefault(x));
        break;
    default:
        ShowPropertyName(LoadLangString(TextNothing));
        break;
    }
}

namespace {

// Reads the point for a listing: "missing" when it cannot be read; with a label, the label (and the
// point's name when named) as a heading and the point's rows indented under it.
bool BeginSuperPointListing(TDQM& model, const std::string& label, std::int32_t pointId, bool named,
                            TPointRecord& p, std::string& indent)
{
    if (!ReadSuperPoint(model, pointId, p)) {
        ShowPropertyName(Missing());
        return false;
    }
    indent.clear();
    if (!label.empty()) {
        ShowPropertyName(named ? label + " " + SuperPointName(p) : label);
        indent = " ";
    }
    return true;
}

}  // namespace

void ShowSuperPointInfo(TDQM& model, const std::string& label, std::int32_t pointId)
{
    TPointRecord p;
    std::string indent;
    if (!BeginSuperPointListing(model, label, pointId, true, p, indent)) return;
    const TDQMModelConfiguration* c = model.Configuration();
    // The model's configuration says which coordinate slot is drawn along which axis; without one,
    // slot 3 is read as the station and slot 2 as the value.
    const int stationSlot = c ? c->XKind : 3, valueSlot = c ? c->YKind : 2;
    const double station = p.Coords[stationSlot], value = p.Coords[valueSlot];
    // NullValue marks a coordinate that is not set; its row is left out.
    if (!SuperEditState().stationDisplayOff && station != NullValue)
        ShowProperty(indent + LoadLangString(TextStation), FormatStationDefault(station));
    // The points of the pivot line stand for an offset, not a superelevation.
    if (p.H.OwnerTag != SuperPivotKey && value != NullValue)
        ShowProperty(indent + LoadLangString(TextSuper), FormatSuperPercent(value));
}

void ShowSuperLineStyleInfo(int style)
{
    TLineStyleRec r;
    GetLineStyle(style, r);
    // Type 1 and the negative types are continuous and get no rows, type 5 gets the pattern length
    // only, and type 12 gets length and size.
    if (r.LineType > 1) ShowProperty(LoadLangString(TextPatternLength), Length(r.PatternLength.Value));
    if (r.LineType > 9) ShowProperty(LoadLangString(TextPatternSize), Length(r.PatternSize.Value));
}

void ShowSuperTextInfo(const TTextRecord& text)
{
    const TFontEntry* font = FontEntry(text.Font);
    ShowProperty(LoadLangString(TextFontNumber), std::to_string(text.Font) + ", " + LoadLangString(TextFont) + " " +
                                                     (font ? font->Name : std::string()));
    ShowProperty(LoadLangString(TextHeight), Length(text.HeightValue));
    ShowProperty(LoadLangString(TextAngle),
                 FloatToStrFixed(SuperEditState().angleDecimals, text.Angle / 0.01745329252));
}

void ShowSuperPointCoordinates(TDQM& model, const std::string& label, std::int32_t pointId)
{
    TPointRecord p;
    std::string indent;
    if (!BeginSuperPointListing(model, label, pointId, false, p, indent)) return;
    const double e = p.Coords[0], n = p.Coords[1];
    const std::pair<unsigned, double> east{TextEast, e}, north{TextNorth, n};
    // Slot 0 is east and slot 1 north; the setting changes only the order of the rows.
    for (const auto& [name, v] : GetEastBeforeNorth() ? std::array{east, north} : std::array{north, east})
        ShowProperty(indent + LoadLangString(name), FormatDistanceWithUnit(v));
}

// The diagram's working data.
namespace {

constexpr unsigned TextWorkingRecords = 8766, TextEntityTable = 8767;
// One count byte and three point ids of four bytes each.
constexpr int SuperEntitySize = 13;
TPagedArrayHandle g_superEntities = 0;
int g_superEntityRecords = 0;

TDQM* SuperModel() { return ProgramModels().Super; }

// The table, when it is still ours (the arrays may have been reset under it).
bool EntityTableLive()
{
    // The handle is only forgotten, not freed: when the tag differs, the array behind it belongs
    // to someone else by now.
    if (g_superEntities != 0 && (!PagedArrayInUse(g_superEntities) || PagedArrayTag(g_superEntities) != "SUPERENT:1"))
        g_superEntities = 0, g_superEntityRecords = 0;
    return g_superEntities != 0;
}

} // namespace

std::array<int, 7> MakeSuperLineStyles()
{
    TLineStyleRecord saved;
    GetCurrentLineAttributes(saved);
    const int current = GetCurrentLineStyle();
    TLineStyleRec base;
    GetLineStyle(current, base);
    // For each style, whether its line type is forced to -4, a continuous one, and its colour.
    // With false the type of the current line style stays. The order is that of the returned
    // numbers.
    const std::pair<bool, int> made[7] = {{false, 1}, {false, 3}, {false, 2}, {true, 1},
                                          {true, 3},  {true, 2},  {true, 5}};
    std::array<int, 7> styles{};
    for (std::size_t k = 0; k < 7; ++k) {
        TLineStyleRec style = base;
        if (made[k].first) style.LineType = -4;
        style.Colour = static_cast<std::uint8_t>(made[k].second);
        SetCurrentLineAttributes(StyleBytes(style));
        // A full table gives the default style, so each of the seven numbers can be used.
        styles[k] = FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
        // The search has just made the found style current; the caller's number is put back in
        // each round.
        SetCurrentLineStyle(current);
    }
    SetCurrentLineAttributes(saved);
    SetCurrentLineStyle(current);
    return styles;
}

bool CreateSuperEntityTable(int records)
{
    // A table that is still live is kept at the size it was created with, whatever number of
    // records is asked for now.
    if (EntityTableLive()) return true;
    if (records < 1 || !PagedArrayCreate(g_superEntities, records, SuperEntitySize, "SUPERENT:1")) return false;
    g_superEntityRecords = records;
    return true;
}

void SetSuperRecordEntities(int record, const std::vector<std::int32_t>& points)
{
    // EntityTableLive has to be asked first, as it sets the record count to 0 when the table is
    // gone.
    if (!EntityTableLive() || record < 1 || record > g_superEntityRecords) return;
    std::uint8_t r[SuperEntitySize] = {};
    // Points 7 and 9 are stored as count 2 and ids 7, 9, 0; ids after the third are dropped.
    r[0] = static_cast<std::uint8_t>(std::min<std::size_t>(points.size(), 3));
    if (r[0] > 0) std::memcpy(r + 1, points.data(), r[0] * sizeof(std::int32_t));
    PagedArrayPut(g_superEntities, record, r);
}

std::vector<std::int32_t> SuperRecordEntities(int record)
{
    if (!EntityTableLive() || record < 1 || record > g_superEntityRecords) return {};
    std::uint8_t r[SuperEntitySize];
    PagedArrayGet(g_superEntities, record, r);
    // The stored count is capped at 3 so that the copy stays inside the 13 bytes.
    std::vector<std::int32_t> out(std::min<std::size_t>(r[0], 3));
    if (!out.empty()) std::memcpy(out.data(), r + 1, out.size() * sizeof(std::int32_t));
    return out;
}

void ClearSuperEntities()
{
    TDQM* model = SuperModel();
    if (model && model->FEntityManager && model->FLayerManager) {
        TLayerManager& layers = *model->FLayerManager;
        // The loop makes one layer after another current, so the caller's selection is saved for
        // the end.
        const std::vector<std::int16_t> current = layers.CurrentLayers();
        for (int l = 1; l <= layers.LayerCount(); ++l) {
            if (layers.LayerName(l).empty()) continue;
            layers.SetCurrentLayerIndex(l, true);
            model->FEntityManager->RemoveCurrentLayersFromAll();
        }
        // The first saved layer goes in with true and the rest with false, so that the whole
        // former set is current again.
        for (std::size_t k = 0; k < current.size(); ++k) layers.SetCurrentLayerIndex(current[k], k == 0);
    }
    // The ids are emptied even without a model; otherwise records would go on naming points that
    // were removed.
    for (int n = 1; n <= g_superEntityRecords && EntityTableLive(); ++n) SetSuperRecordEntities(n, {});
}

void MarkSuperRecordEntities(int record)
{
    TDQM* model = SuperModel();
    if (!model || !model->FMarkManager) return;
    // A mark manager of another kind gives null here, and then no mark is placed.
    auto* marks = dynamic_cast<TMarkManager*>(model->FMarkManager.get());
    const TDQMModelConfiguration* c = model->Configuration();
    for (const std::int32_t id : SuperRecordEntities(record)) {
        TPointRecord p;
        // A stored id whose point has since been deleted is passed over, and the remaining points
        // still get their marks.
        if (!marks || !c || !ReadSuperPoint(*model, id, p)) continue;
        // The value coordinate goes before the station, the reverse of the usual x, y order.
        marks->AddDefaultMark(p.Coords[c->YKind], p.Coords[c->XKind]);
    }
}

void ClearSuperMarks(int record)
{
    TDQM* model = SuperModel();
    if (model && model->FMarkManager) model->FMarkManager->Clear();
    // Record 0 only clears; a positive number leaves the marks of that record alone on the
    // diagram.
    if (record > 0) MarkSuperRecordEntities(record);
}

void ClearSuperDisplay(bool flag)
{
    if (!flag) return;
    ClearSuperEntities();
    ClearSuperMarks(0);
}

bool CreateSuperWorkspace()
{
    if (TDQM* model = SuperModel(); model && model->Configuration())
        model->Configuration()->PickFilter = DefaultPickFilter;
    if (!CreateSuperWorkingRecords()) {
        DQMShowError(LoadLangString(TextWorkingRecords));
        return false;
    }
    if (!CreateSuperEntityTable(SuperWorkingRecords)) {
        DQMShowError(LoadLangString(TextEntityTable));
        return false;
    }
    // Called for its effect on the line style table, not for the numbers: a later call with the
    // same current line style finds the same entries instead of adding more.
    MakeSuperLineStyles();
    return true;
}

bool StartSuperEdit(int mode)
{
    TSuperEditState& s = SuperEditState();
    s.mode = static_cast<std::uint8_t>(mode);
    s.state = 2;
    s.maxWidening = MaxWidening();
    // The current folder stands in when there is no display manager or it has no RunFolder
    // callback.
    std::string folder = DisplayManager() && DisplayManager()->RunFolder ? DisplayManager()->RunFolder() : ".";
    // Backslashes do not separate folders on this system.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    double first = RoadNull, second = RoadNull;
    // Both defaults are taken over only when the read succeeds; otherwise the state keeps those it
    // had.
    if (ReadSuperedDefaults(folder, first, second)) s.defaultFirst = first, s.defaultSecond = second;
    s.flag = false;
    // With keepEntities set, the diagram and its marks survive the start of the edit.
    if (!s.keepEntities) ClearSuperDisplay(true);
    return s.result;
}
