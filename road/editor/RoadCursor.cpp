/*
 * Keeps one selected road table entry, with its chain head and neighbouring IP records cached, and
 * builds the editor's queries and mode switch around it. SelectRoad loads the cursor from either
 * the horizontal or the vertical chains, depending on the edit state's verticalMode, and
 * SaveRoadCursor writes the chain head back by the same flag, so the flag must be right before
 * either runs. SwitchAlignmentMode changes it and remembers one entry per mode. The remaining
 * functions look up template ranges and station equations, size the long section and turn style
 * blocks into style numbers.
 */
#include "road/editor/RoadCursor.h"

#include "road/display/DQM.h"
#include "road/display/ViewManager.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"
#include "road/display/mapctrls.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadStrings.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Returns a reference into the model, which is what lets SaveRoadCursor write through it. The
// entry is not checked here, so callers test ValidEntry first.
TAlignmentEntry& HeadOf(int entry)
{
    TRoadModel& m = RoadModel();
    return RoadEditState().verticalMode ? m.verticalChains[entry] : m.ipChains[entry];
}

bool ValidEntry(int entry) { return entry >= 0 && entry < AlignmentCount; }

// Leaves the buffer as it was when the number is outside 1..AlignmentRecords or there is no table.
void ReadRecord(int n, std::uint8_t record[298])
{
    if (n >= 1 && n <= AlignmentRecords && RoadModel().alignmentTable != 0) PagedArrayGet(RoadModel().alignmentTable, n, record);
}

RangeRecord ReadRange(int n)
{
    RangeRecord r;
    PagedArrayGet(RoadModel().ranges, n, &r);
    return r;
}

// A stand-alone range over the whole road, with the sample width on both sides, used when the road
// has no template ranges.
RangeRecord DefaultRange()
{
    const TRoadModel& m = RoadModel();
    const TRoadEditState& st = RoadEditState();
    RangeRecord r;
    std::memset(&r, 0, sizeof r);
    r.start.station = m.startStation;
    r.end.station = m.endStation;
    r.width1 = r.width2 = st.regionSampleWidth;
    r.value56 = st.regionStationInterval;
    std::memcpy(r.res64, &st.regionStationInterval, sizeof(double));
    return r;
}

void Message(const std::string& text)
{
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(text);
}

std::string StationText(double station) { return FormatStationValue(0, 3, 4, station); }

}  // namespace

TRoadCursor& RoadCursor()
{
    static TRoadCursor cursor;
    return cursor;
}

// An entry outside the table leaves the cursor, the edit state and the model unchanged.
void SelectRoad(int entry)
{
    if (!ValidEntry(entry)) return;
    TRoadCursor& c = RoadCursor();
    c.entry = entry;
    RoadEditState().currentEntry = entry;
    RoadModel().currentString = static_cast<std::int16_t>(entry);
    c.chain = HeadOf(entry);
    // A link of 0 skips the read and the buffer keeps its earlier bytes, so test the chain link
    // before using the cached record.
    if (c.chain.current > 0) ReadRecord(c.chain.current, c.current);
    if (c.chain.next > 0) ReadRecord(c.chain.next, c.next);
    if (c.chain.previous > 0) ReadRecord(c.chain.previous, c.previous);
}

// Must run before verticalMode changes, because HeadOf picks the chain table by the current mode.
void SaveRoadCursor()
{
    const TRoadCursor& c = RoadCursor();
    if (ValidEntry(c.entry)) HeadOf(c.entry) = c.chain;
}

int EntryParentCode(int entry) { return ValidEntry(entry) ? StringInt16(entry, StringVerticalRef) : 0; }

bool RoadHasKindCode51(int entry) { return ValidEntry(entry) && StringInt16(entry, StringVerticalRef) == -51; }

bool RoadIsPlainAlignment(int entry)
{
    if (!ValidEntry(entry)) return false;
    const std::int16_t code = StringInt16(entry, StringVerticalRef);
    return code == -2 || code == -3 || code >= 0;
}

// Walks from the caller's index towards the station and leaves the index there for the next
// search. With ranges starting at 0, 100 and 200, index 1 and station 150 move to index 2, since
// 150 is past 100 but not past 200.
void RangeAtStation(int& index, RangeRecord& range, RangeRecord& next, double station)
{
    const int count = RoadModel().rangeCount;
    if (index <= 0 || count <= 0 || RoadModel().ranges == 0) {
        index = 0;
        range = next = DefaultRange();
        return;
    }
    if (index > count) index = count;
    auto load = [&] {
        range = ReadRange(index);
        if (index < count) {
            next = ReadRange(index + 1);
        } else {
            // The last range has no successor, so next becomes a copy that starts where the range
            // ends.
            next = range;
            next.start = range.end;
        }
    };
    load();
    // The 0.001 tolerance keeps a station on a boundary in the range the search is already in:
    // station 100 stays in range 1 when coming from 1, and in range 2 when coming from 2.
    while (station < range.start.station - 0.001 && index > 1) {
        --index;
        load();
    }
    while (station > next.start.station + 0.001 && index < count) {
        ++index;
        load();
    }
}

void RangeLimitsAtStation(double station, double& left, double& right)
{
    int index = 1;
    RangeRecord range, next;
    RangeAtStation(index, range, next, station);
    // A range that holds no widths (a region a template assignment made) reaches as far as the
    // default range does.
    const double width = RoadEditState().regionSampleWidth;
    // Rejects zero, negative, NaN and huge values. With a sample width of 20, widths of 0 and 12
    // give the limits -20 and 12.
    auto valid = [](double w) { return w > 0 && w < 1e300; };
    left = -(valid(range.width1) ? range.width1 : width);
    right = valid(range.width2) ? range.width2 : width;
}

// Finds the last equation at or before the station and shifts the station by that equation's
// difference; a station before the first equation, or a road without equations, is returned
// unchanged.
double ApplyStationEquations(double station)
{
    const TRoadModel& m = RoadModel();
    const int count = m.equationCount;
    if (count <= 0 || m.equations == 0) return station;
    StationEquationRecord e;
    int k = 1;
    PagedArrayGet(m.equations, k, &e);
    while (k < count) {
        StationEquationRecord following;
        PagedArrayGet(m.equations, k + 1, &following);
        // Stopping at the first equation beyond the station relies on the equations being in
        // ascending station order.
        if (following.truePosition.station > station) break;
        e = following;
        ++k;
    }
    if (station < e.truePosition.station - 0.001) {
        // Before the found back station: the previous equation, or none before the first.
        if (k == 1) return station;
        PagedArrayGet(m.equations, k - 1, &e);
    }
    // An equation that gives true station 1000 the value 1200 turns 1050 into 1250.
    return station + e.equationStation - e.truePosition.station;
}

void ShowStartStation(const std::string& text) { Message(text + " " + StationText(RoadModel().startStation)); }
void ShowStation(double station) { Message(LoadLangString(TextStationLabel) + " " + StationText(station)); }
void ShowEndStation() { Message(LoadLangString(TextStationLabel) + " " + StationText(RoadModel().endStation)); }

// Drops the top bit and adds 2, so 0x81 becomes 3; the largest result, 129, still fits the byte.
std::uint8_t ShiftKindCode(std::uint8_t kind) { return static_cast<std::uint8_t>((kind & 0x7F) + 2); }
bool NoSectionBreak() { return false; }

void FitLongSectionExtents()
{
    TDQM* ls = ProgramModels().LongSection;
    if (!ls || !ls->FQuadTree) return;
    TNatXSHeader header;
    // Without a readable section header the height range counts as 0, which leaves 10 as the least
    // height asked for.
    const double heightRange = ReadNatXSHeader(header) ? header.highest - header.lowest : 0.0;
    const double roadLength = RoadModel().endStation - RoadModel().startStation;
    TQuadTree& tree = *ls->FQuadTree;
    const TQuadBox e = tree.Extent();
    const double width = e.Max1 - e.Min1, height = e.Max2 - e.Min2;
    if (width >= roadLength && height >= heightRange + 10) return;
    TRoadCursor& c = RoadCursor();
    c.extentsRemembered = true;
    c.rememberedExtents[0] = e.Min1, c.rememberedExtents[1] = e.Min2;
    c.rememberedExtents[2] = e.Max1, c.rememberedExtents[3] = e.Max2;
    // Grows only towards higher stations and levels; the lower corner stays. Extents of 0 to 1000
    // for a road 5000 long reach 31000, as at least 30000 is added.
    tree.EnsureExtent(e.Min1, e.Min2, e.Max1 + std::max(30000.0, roadLength), e.Max2 + std::max(height, heightRange + 10));
}

// One null or non-finite value among the four makes the whole window count as not set.
bool LongSectionExtentsSet()
{
    for (double e : RoadEditState().longSectionExtents)
        if (e == RoadNull || !std::isfinite(e)) return false;
    return true;
}

// Sorts each pair, so the stations and levels may come in either order. The values are kept in the
// edit state even without a long-section model.
void SetLongSectionDefaultExtents(double firstStation, double lowLevel, double lastStation, double highLevel)
{
    double* e = RoadEditState().longSectionExtents;
    e[0] = std::min(firstStation, lastStation), e[1] = std::min(lowLevel, highLevel);
    e[2] = std::max(firstStation, lastStation), e[3] = std::max(lowLevel, highLevel);
    TDQM* ls = ProgramModels().LongSection;
    if (ls && ls->FQuadTree) ls->FQuadTree->EnsureExtent(e[0], e[1], e[2], e[3]);
}

void InstallRoadCursorSeams()
{
    TRoadDataSeams& s = RoadDataSeams();
    if (!s.SwitchEditView) s.SwitchEditView = [](int view) {
        // Only a real switch: the mode switch remembers the entry of the mode it leaves.
        if ((view == 1) != RoadEditState().verticalMode) SwitchAlignmentMode(view == 1 ? 1 : 0);
    };
    if (!s.MakeStringCurrent) s.MakeStringCurrent = [](int string) { SelectRoad(string); };
    if (!s.LongSectionExtentsSet) s.LongSectionExtentsSet = LongSectionExtentsSet;
    if (!s.SetLongSectionExtents) s.SetLongSectionExtents = SetLongSectionDefaultExtents;
}

void ShowLongSectionLayers()
{
    const TRoadEditState& st = RoadEditState();
    if (TDQM* ls = ProgramModels().LongSection) {
        TLayerManager& layers = *ls->FLayerManager;
        // Layers 8242, 8979, 2739, 8310 and 3120 with their show switches.
        const int order[5] = {1, 4, 3, 2, 5};
        // Read in step with order: at k = 1 the layer name 4 goes with switch 3.
        const int switchOf[5] = {0, 3, 2, 1, 4};
        layers.HideLayer(st.layerNames[3], false);
        for (int k = 0; k < 5; ++k) {
            const std::string& name = st.layerNames[static_cast<std::size_t>(order[k])];
            if (st.longSectionSwitches[switchOf[k]])
                layers.ShowLayer(name, false);
            else
                layers.HideLayer(name, false);
        }
        // The first call, with true, starts the set of current layers afresh; the calls with false
        // add the others to it.
        layers.SetCurrentLayer(st.layerNames[1], true);
        for (int k = 1; k < 5; ++k) layers.SetCurrentLayer(st.layerNames[static_cast<std::size_t>(order[k])], false);
    }
}

void FitLongSectionWindow()
{
    TLSDQMDisplayForm* w = LongSectionWindow();
    if (!w || !w->MapSurface || !w->Model()) return;
    const double* e = RoadEditState().longSectionExtents;
    // A window without width or height cannot be shown, so it is treated like one that is not set.
    if (LongSectionExtentsSet() && e[2] > e[0] && e[3] > e[1]) {
        w->MapSurface->SetWindow(e[0], e[1], e[2], e[3], 0);
        w->Refresh();
        return;
    }
    // No window set for the road: the window shows all that is drawn in the long section.
    TDQM& model = *w->Model();
    if (!model.FViewManager) return;
    // ZoomExtents is given no view, so the window's own view is made current first.
    model.SetCurrentView(w->View());
    model.FViewManager->ZoomExtents(true, true);
}

// The cursor's entry is stored under the mode being left. Calling this for the mode already on
// would overwrite the other mode's remembered entry.
void SwitchAlignmentMode(int mode)
{
    TRoadCursor& c = RoadCursor();
    TRoadEditState& st = RoadEditState();
    if (mode == 0) {
        c.verticalEntry = c.entry;
        // Cleared before SelectRoad, which would otherwise load the entry from the vertical
        // chains.
        st.verticalMode = false;
        SelectRoad(c.horizontalEntry);
        return;
    }
    FitLongSectionExtents();
    // The long section draws nothing while its layers and entry change, and once at the end.
    TDQM* ls = ProgramModels().LongSection;
    TDQMModelConfiguration* config = ls ? ls->Configuration() : nullptr;
    if (config) config->SuspendDrawing = 1;
    // The view starts again from all that is drawn in the long section.
    if (TLSDQMDisplayForm* w = LongSectionWindow(); w && w->MapSurface && w->Model() && w->Model()->FViewManager) {
        w->Model()->SetCurrentView(w->View());
        w->Model()->FViewManager->ZoomExtents(true, false);
    }
    // The long section's window, when one was set for the road, is what its window shows.
    if (TLSDQMDisplayForm* w = LongSectionWindow(); w && w->MapSurface && LongSectionExtentsSet()) {
        const double* e = st.longSectionExtents;
        w->MapSurface->SetWindow(e[0], e[1], e[2], e[3], 0);
    }
    c.horizontalEntry = c.entry;
    ShowLongSectionLayers();
    st.verticalMode = true;
    SelectRoad(c.verticalEntry);
    // Drawing has to be allowed again before the redraw that shows the whole switch at once.
    if (config) config->SuspendDrawing = 0;
    if (ls) ls->RedrawAllViews();
}

int LineStyleOfRecord(const std::uint8_t block[39])
{
    // The block holds the colour at 2, the line type at 3 and the two pattern sizes at 21 and 30.
    TLineStyleRecord record{};
    // The block and the style record order their fields differently: bytes 3 and 4 go to 0, 21 to
    // 29 go to 19, and 30 to 38 go to 28.
    record[2] = block[2];
    std::memcpy(record.data() + 0, block + 3, 2);
    std::memcpy(record.data() + 19, block + 21, 9);
    std::memcpy(record.data() + 28, block + 30, 9);
    // The style table is searched through the current working record, so that record and the
    // current style number are saved here and put back below; entities drawn later keep their
    // style.
    TLineStyleRecord saved;
    GetCurrentLineAttributes(saved);
    const int current = GetCurrentLineStyle();
    SetCurrentLineAttributes(record);
    const int style = FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
    SetCurrentLineAttributes(saved);
    SetCurrentLineStyle(current);
    return style;
}

int PointStyleOfRecord(const std::uint8_t block[39])
{
    // The block holds the colour at 2, the symbol at 3, the symbol size at 21 and further values
    // from 30.
    TPointStyleRecord record{};
    // Symbol to 0, size to 1 through 9, colour to 10, and block bytes 30 to 38 to 11 through 19;
    // byte 38 is the block's last.
    record[0] = block[3];
    std::memcpy(record.data() + 1, block + 21, 9);
    record[10] = block[2];
    record[11] = block[30];
    std::memcpy(record.data() + 12, block + 31, 8);
    TPointStyleRecord saved;
    GetCurrentPointAttributes(saved);
    const int current = GetCurrentPointStyle();
    SetCurrentPointAttributes(record);
    // A successful search or addition leaves the style as the current one, so its number is read
    // before the saved style returns; a full table gives the default style.
    const int style = FindOrAddPointStyle() ? GetCurrentPointStyle() : GetDefaultPointStyle();
    SetCurrentPointAttributes(saved);
    SetCurrentPointStyle(current);
    return style;
}
