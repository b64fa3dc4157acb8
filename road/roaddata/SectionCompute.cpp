/*
 * Computes the design cross-sections and measures of a road, station by station, and keeps the
 * views and the report in step. A run walks the natural cross-sections from the first to the last;
 * at each one the station's strings and natural surfaces are loaded into the shared template
 * compute state, the templates are computed into a design section, and measures and display
 * follow. The review computes one numbered section by the same shared step. Both need
 * BeginSectionCompute first, which creates the reporter, resets the modes and finds the station
 * range. Run state, modes and report state are single objects for the whole program, so
 * computations cannot overlap.
 */
#include "road/roaddata/SectionCompute.h"

#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateCompute.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// What has to outlive a single call: the station range and default template names set by
// BeginSectionCompute, and the display state that ScZoom and the redraw hooks hand from one
// station to the next. BeginSectionCompute does not reset it as a whole; only ResetSectionCompute
// does.
struct TScRun {
    double start = RoadNull, end = RoadNull;
    std::string batterTemplate, otherTemplate;
    bool surfacesRead = false;  // once per program run
    bool quietBeyondData = false;
    // The review's display state.
    bool computing = false;
    bool somethingDrawn = false;
    bool keepScale = false;
    bool zoomMode = false;
    // False until a zoom with kept scale has stored a first level; until then there is nothing to
    // measure a view movement from.
    bool levelKnown = false;
    double lastLevel = RoadNull;
    bool stringLayerHidden = false;
};
TScRun& ScRun()
{
    static TScRun r;
    return r;
}
// Returns the pointer itself by reference, so that begin and reset can replace it. The reporter is
// owned here; the compute state only borrows it.
TTemplateErrorReporter*& ScReporter()
{
    static TTemplateErrorReporter* r = nullptr;
    return r;
}

// Leaves a margin of a thousandth below the null marker, so a null that lost its last digits in
// storage or arithmetic still counts as null.
bool ScNull(double v) { return v >= RoadNull * 0.999; }
std::string ScLang(unsigned n) { return LoadLangString(n); }
TRoadDataSeams& ScSeams() { return RoadDataSeams(); }

// Reads a text stored as a length byte followed by its characters, and converts it to UTF-8. The
// length is cut to the field's room, so a damaged length byte cannot pull in the next field: at
// offset 31 with room 20 the text takes bytes 32 to 51, and the next field starts at 52.
std::string ScShortString(const std::uint8_t* bytes, int offset, int room)
{
    const int n = bytes[offset] < room ? bytes[offset] : room;
    return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(bytes + offset + 1), static_cast<size_t>(n)));
}

// Every seam is an optional callback and is tested before it is called, here and in the functions
// below, so the computation also runs with no view attached.
void ScStatus(const std::string& text)
{
    if (ScSeams().ShowStatusText) ScSeams().ShowStatusText(text);
}
// Keeps the run's own flag together with the state of the views; ScZoom does nothing while that
// flag is off.
void ScViewsComputing(bool on)
{
    ScRun().computing = on;
    if (ScSeams().SetViewsComputing) ScSeams().SetViewsComputing(on);
}
void ScClearMarks()
{
    if (ScSeams().ClearPlanMarks) ScSeams().ClearPlanMarks();
}

// The section layers made ready, the natural surfaces and the strings of the station drawn, the
// design layer current.
void ScDrawStation(double station)
{
    TRoadDataSeams& s = ScSeams();
    if (s.SetSectionLayer) {
        s.SetSectionLayer(ScLang(DesignLayerText), 1);
        s.SetSectionLayer(ScLang(StringLayerText), 0);
        s.SetSectionLayer(ScLang(NaturalLayerText), 0);
    }
    if (s.RelayerSectionEntities) s.RelayerSectionEntities();
    if (s.DrawNaturalSection) s.DrawNaturalSection(station);
    if (s.DrawSectionStrings) s.DrawSectionStrings(station);
    // Made current again after the drawing calls, so that what is drawn next goes to the design
    // layer.
    if (s.SetSectionLayer) s.SetSectionLayer(ScLang(DesignLayerText), 1);
    // Lets the next ScZoom act; it clears the flag when it has zoomed.
    ScRun().somethingDrawn = true;
    TemplateComputeState().somethingDrawn = true;
}

// The design section just computed at the station, drawn in the cross-section view.
void ScDrawComputedDesign(double station)
{
    TDesXSElement sec;
    // The section found is accepted only within 0.001 of the wanted station; a station that got no
    // design section therefore draws nothing, not the section of another station.
    if (ScSeams().DrawDesignSection && FindDesXS(sec, station) && std::fabs(sec.DoubleAt(1) - station) <= 0.001)
        ScSeams().DrawDesignSection(station);
}

// The strings of the station from the RVAL station store, with the station's superelevation.
void ScLoadStrings(const TRValRecord& station)
{
    // Expects the RVAL cursor on the given station, as FindRValStation has just left it, and
    // s.station already set, since the template interpolation at the end uses it.
    TTemplateComputeState& s = TemplateComputeState();
    s.strings.clear();
    TRValRecord r;
    for (bool more = FirstRValString(r); more; more = NextRValString(r)) {
        TStationString t;
        t.kind = r.Kind();
        const int slot = r.Int16At(1);
        RValStringName(slot, t.name);
        RValStringVerticalReference(slot, t.verticalReference);
        // Strings of kind 19 carry an offset, a limit flag and a template name for each side; for
        // the others only the level is taken and the remaining fields keep their defaults.
        if (t.kind == 19) {
            t.offset = r.DoubleAt(3);
            t.level = r.DoubleAt(11);
            t.limit = r.bytes[27] != 0;
            t.leftTemplate = ScShortString(r.bytes, 31, 20);
            t.rightTemplate = ScShortString(r.bytes, 52, 20);
        } else {
            t.level = r.DoubleAt(11);
        }
        s.strings.push_back(t);
    }
    s.radius = station.DoubleAt(53);
    s.superelevated = station.bytes[61] != 0;
    s.superSideComputed = ReadSysDatInteger(2511) == 2;
    s.pivotCode = station.bytes[63];
    // Stored per hundred and used as a ratio: 2.5 becomes 0.025.
    s.superLeft = station.DoubleAt(64) / 100;
    s.superRight = station.DoubleAt(72) / 100;
    s.wideningLeft = station.DoubleAt(80);
    s.wideningRight = station.DoubleAt(88);
    s.pivotValue = station.DoubleAt(96);
    PrepareStationStrings(ScRun().batterTemplate, ScRun().otherTemplate);
    // Counted after PrepareStationStrings, which works on the same list. Only a station with
    // exactly one string gets its left and right templates interpolated.
    if (s.strings.size() == 1) {
        for (const int side : {-1, 1}) {
            std::string& name = side < 0 ? s.strings[0].leftTemplate : s.strings[0].rightTemplate;
            InterpolateStationTemplate(side, name, s.station);
        }
    }
}

// The natural surfaces of the current natural cross-section: false when it has none and missing
// surfaces are not allowed.
bool ScLoadSurfaces()
{
    TTemplateComputeState& s = TemplateComputeState();
    s.surfaces.clear();
    s.topSurface = s.defaultSurface = -1;
    TNatXSSurfaceLine line;
    // Reads the surfaces of the natural cross-section the cursor stands on, so the caller must
    // have placed it. Surfaces after the first NatSurfaceMax are not read.
    for (bool more = FirstNatXSSurface(line); more && s.surfaces.size() < NatSurfaceMax; more = NextNatXSSurface(line)) {
        TStationSurface t;
        t.number = line.surface;
        TNatSurfaceRecord rec;
        const bool known = ReadNatSurface(line.surface, rec);
        // A surface number without a record still takes part with its number and points; it just
        // has no name, material or limiting slope, and cannot become the default surface.
        if (known) {
            t.name = NatSurfaceRecordName(rec);
            t.material = NatSurfaceRecordMaterial(rec);
            TMaterialRecord m;
            if (NatSurfaceMaterial(line.surface, m)) t.limitSlope = LibraryDouble(m.data(), 37);
        }
        TNatXSPoint p;
        for (bool pm = FirstNatXSPoint(p); pm; pm = NextNatXSPoint(p)) t.points.push_back({p.offset, p.height});
        s.surfaces.push_back(t);
        const int index = static_cast<int>(s.surfaces.size()) - 1;
        // The first surface read counts as the top one, and the first one flagged as default wins
        // if several are flagged.
        if (s.topSurface < 0) s.topSurface = index;
        if (s.defaultSurface < 0 && known && rec.defaultFlag != 0) s.defaultSurface = index;
    }
    if (s.surfaces.empty()) {
        // Success with an empty list: both surface indices stay at -1, so whoever uses them must
        // test for that.
        if (SectionComputeModes().allowMissingSurface) return true;
        ReportComputeError(106, "");
        return false;
    }
    // With no flagged surface the top one serves as default and a warning names it. The list is
    // not empty at this point, so the index is valid.
    if (s.defaultSurface < 0) {
        ReportComputeWarning(92, s.surfaces[static_cast<size_t>(s.topSurface)].name);
        s.defaultSurface = s.topSurface;
    }
    return true;
}

// The zoom of the cross-section view to the section just computed.
void ScZoom()
{
    TScRun& run = ScRun();
    TRoadDataSeams& seams = ScSeams();
    // Runs only between ScViewsComputing(true) and (false), and only once for each drawing. The
    // report can also call it through ZoomToSection.
    if (!run.computing || !run.somethingDrawn) return;
    TDesXSElement sec;
    const double station = TemplateComputeState().station;
    // The design extents count only when a section exists at this very station and its left limit
    // is set; a section without computed lines keeps a null there.
    const bool haveDesign = FindDesXS(sec, station) && std::fabs(sec.DoubleAt(1) - station) <= 0.001 &&
                            !ScNull(sec.DoubleAt(9));
    double l = 0, b = 0, r = 0, t = 0;
    if (haveDesign) l = sec.DoubleAt(9), r = sec.DoubleAt(17), b = sec.DoubleAt(25), t = sec.DoubleAt(33);
    // The natural section's extents: its offset limits, and the levels of its points.
    double nl = RoadNull, nr = RoadNull, nb = RoadNull, nt = RoadNull;
    for (const TStationSurface& s : TemplateComputeState().surfaces)
        for (const TSectionPoint& p : s.points) {
            // The first point sets all four limits, since a null taken into min and max would
            // spoil them.
            if (ScNull(nl)) nl = nr = p.offset, nb = nt = p.level;
            nl = std::min(nl, p.offset), nr = std::max(nr, p.offset);
            nb = std::min(nb, p.level), nt = std::max(nt, p.level);
        }
    const double w = r - l, h = t - b;
    // A design section without width or height gives no usable window, so the natural extents are
    // preferred to it when there are some.
    if (haveDesign && ((w != 0 && h != 0) || ScNull(nl))) {
        if (run.keepScale) {
            TDesXSElement line, v;
            if (FirstDesXSSurface(line) && FirstDesXSLine(line) && FirstDesXSVertex(v)) {
                // With the scale kept, the view is only moved by the change in level of the
                // section's first vertex: 100 at the last station and 102.5 now move it by 2.5.
                // The first time the level is merely remembered.
                const double level = v.DoubleAt(9);
                if (run.levelKnown && seams.MoveSectionView) seams.MoveSectionView(level - run.lastLevel);
                run.lastLevel = level;
                run.levelKnown = true;
            }
        } else {
            double bb = b, tt = t;
            // Widens a flat section's window to a height of a quarter of its width. With w = 40
            // and h = 2, widen is (40 - 8) / 8 = 4, so 4 is added below and above and the height
            // becomes 10.
            if (run.zoomMode && 4 * h < w) {
                const double widen = (w - 4 * h) / 8;
                bb -= widen;
                tt += widen;
            }
            if (seams.ZoomSectionView) seams.ZoomSectionView(l, bb, r, tt);
        }
    } else if (!run.keepScale && !ScNull(nl)) {
        if (seams.ZoomSectionView) seams.ZoomSectionView(nl, nb, nr, nt);
    }
    // The seam is called directly, not through ScViewsComputing: the views leave their computing
    // state for this one redraw while run.computing stays true.
    if (seams.SetViewsComputing) seams.SetViewsComputing(false);
    if (seams.RedrawSectionView) seams.RedrawSectionView();
    if (seams.SetViewsComputing) seams.SetViewsComputing(true);
    run.somethingDrawn = false;
}

// Points the report at the station alone and forgets string, side, template and element, so that a
// message which belongs to the whole station is not filed under the last string computed.
void ScReportPlace(double station)
{
    TComputeReportState& r = ComputeReportState();
    r.station = station;
    r.string = 0;
    r.side = 0;
    r.stationHeadingOnly = true;
    r.templateName.clear();
    r.stringName.clear();
    r.elementName.clear();
}

}  // namespace

// BeginSectionCompute puts these back to their defaults, so a caller sets its modes after begin
// and before the run.
TSectionComputeModes& SectionComputeModes()
{
    static TSectionComputeModes m;
    return m;
}

void TMoozControl::BeforeRedraw()
{
    TRoadDataSeams& s = ScSeams();
    const std::string layer = ScLang(StringLayerText);
    // Hides the layer only if it is visible and remembers having done so; a layer the user had
    // switched off is thus not switched on by AfterRedraw.
    if (s.SectionLayerVisible && s.ShowSectionLayer && s.SectionLayerVisible(layer)) {
        s.ShowSectionLayer(layer, false);
        ScRun().stringLayerHidden = true;
    }
}

void TMoozControl::AfterRedraw()
{
    TRoadDataSeams& s = ScSeams();
    if (ScRun().stringLayerHidden && s.ShowSectionLayer) s.ShowSectionLayer(ScLang(StringLayerText), true);
    ScRun().stringLayerHidden = false;
}

void ResetSectionCompute()
{
    delete ScReporter();
    ScReporter() = nullptr;
    TemplateComputeState().reporter = nullptr;
    // Also forgets that the natural surfaces were read, so the next begin loads them again.
    ScRun() = TScRun{};
    SectionComputeModes() = TSectionComputeModes{};
}

// Returns false, with error 97 shown, when no design store can be opened or created or when the
// road has no natural cross-sections. The computation is then not open and must not be run.
bool BeginSectionCompute(bool allowMissingSurface, bool batterStubs)
{
    TScRun& run = ScRun();
    // The borrowed pointer goes first, so the compute state never points at a deleted reporter.
    TemplateComputeState().reporter = nullptr;
    delete ScReporter();
    ScReporter() = new TTemplateErrorReporter();
    TComputeReportState& r = ComputeReportState();
    r.singleSection = false;
    r.messages = nullptr;
    SectionComputeModes() = TSectionComputeModes{};
    SectionComputeModes().allowMissingSurface = allowMissingSurface;
    SectionComputeModes().batterStubs = batterStubs;
    std::string material;
    ReadDefaultNames(run.batterTemplate, 20, run.otherTemplate, 20, material, 20);
    if (!DesXSLoaded() && !EnsureDesXSLoaded() && !InitDesXSStore()) {
        RoadError(97, "");
        return false;
    }
    TNatXSHeader header;
    // The last section is read before the first, so the reading ends at the start of the road. The
    // two stations bound the later run.
    TNatXSSection last, first;
    if (!ReadNatXSHeader(header) || !LastNatXS(last) || !FirstNatXS(first)) {
        RoadError(97, "");
        return false;
    }
    run.start = first.station;
    run.end = last.station;
    TRValRecord station;
    FirstRValStation(station);
    ResetReportHeadings();
    TTemplateComputeState& s = TemplateComputeState();
    // The first station has no predecessor whose superelevation could carry over.
    s.previousSuperelevated = false;
    if (!run.surfacesRead) {
        LoadNatSurfaces();
        run.surfacesRead = true;
    }
    // Errors of the measure computation go to the report from now on.
    r.computationOpen = true;
    r.reportLevel = SectionComputeModes().reportLevel;
    r.ZoomToSection = [] { ScZoom(); };
    if (ScSeams().SetSectionViewHooks) ScSeams().SetSectionViewHooks(&TMoozControl::BeforeRedraw, &TMoozControl::AfterRedraw);
    return true;
}

// Computes one station into the design store. The natural cross-section cursor must already stand
// on the station, because surfaces, sequence and flags are taken from the current section and not
// looked up here.
void ComputeSectionAtStation(double station, bool quietBeyondData)
{
    TTemplateComputeState& s = TemplateComputeState();
    const TSectionComputeModes& m = SectionComputeModes();
    s.station = station;
    s.allowMissingSurface = m.allowMissingSurface;
    s.batterStubs = m.batterStubs;
    // A single-section review is quiet about stations beyond the data, whatever the caller passes.
    s.quietBeyondData = quietBeyondData || s.singleSection;
    s.reporter = ScReporter();
    s.surfaces.clear();
    s.strings.clear();
    ResetReportHeadings();
    ScReportPlace(station);
    BeginTemplateStation();
    TRValRecord rec;
    const bool found = FindRValStation(rec, station) && std::fabs(rec.DoubleAt(4) - station) <= 0.001;
    if (found) {
        ScLoadStrings(rec);
        TNatXSSection natural;
        // The order of the tests matters: surfaces are loaded only when there are strings to
        // compute, so a station without strings raises no error about surfaces.
        if (!s.strings.empty() && CurrentNatXS(natural) && ScLoadSurfaces()) {
            TDesXSElement section;
            // Byte 0 is set to 1 and the station fills bytes 1 to 8; the four extents at 9, 17, 25
            // and 33 are left as they are, and the natural section's sequence, flags and further
            // fields follow from 41 on.
            section.content[0] = 1;
            section.SetDoubleAt(1, station);
            std::memcpy(section.content + 41, &natural.sequence, 2);
            section.content[43] = natural.flags;
            std::memcpy(section.content + 44, natural.fields60, sizeof natural.fields60);
            if (BeginDesignSection(section)) ComputeStationTemplates();
        }
    }
    // Hands the superelevation state to the next station, so stations have to be computed in order
    // along the road.
    s.previousSuperelevated = s.superelevated;
    // The template computation can leave the report place on a string or element; the slope
    // messages belong to the station.
    ScReportPlace(station);
    CheckDesignSlopes();
    s.surfaces.clear();
    // Interpolated templates hold for one station only. They are taken out of the library here so
    // that they neither stay in it nor serve the next station.
    TemplateElementRecord interpolated;
    for (const char* name : {"$$$_Interp_Left", "$$$_Interp_Right"})
        if (TemplateFind(name, interpolated)) TemplateDelete(name);
}

// Needs a successful BeginSectionCompute, whose station range it walks. With designs and measures
// both off it returns at once, before it touches the report flags.
void RunSectionCompute(bool warnIfNothingComputed, bool quietBeyondData)
{
    TScRun& run = ScRun();
    const TSectionComputeModes& m = SectionComputeModes();
    TComputeReportState& r = ComputeReportState();
    TTemplateComputeState& s = TemplateComputeState();
    if (!m.designs && !m.measures) return;
    r.errorsSeen = r.warningsSeen = r.wantsReport = false;
    r.reportLevel = m.reportLevel;
    r.display = m.display;
    s.templateComputed = false;
    run.quietBeyondData = quietBeyondData;
    TRoadDataSeams& seams = ScSeams();
    if (seams.SetBusyCursor) seams.SetBusyCursor(true);
    if (m.designs) {
        InitDesXSStore();
        TDesXSElement header;
        if (ReadDesXSHeader(header)) {
            header.content[45] = 0;
            WriteDesXSHeader(header);
        }
    }
    TNatXSSection natural;
    const bool any = FindNatXS(natural, run.start);
    ScViewsComputing(true);
    ScStatus(ScLang(SectionComputeStatusText));
    PrepareMeasureRange(run.end, run.start);
    if (m.measures) {
        TRValRecord first;
        FirstRValStation(first);
        // Failing measures end the whole run before the first station, so no designs are computed
        // either. The busy cursor and the computing state are already on and have to be switched
        // off on this way out too.
        if (PrepareMeasures(run.start) != MeasuresReady) {
            ScStatus("");
            RoadError(94, "");
            ScViewsComputing(false);
            if (seams.SetBusyCursor) seams.SetBusyCursor(false);
            return;
        }
    }
    // The margin of 0.001 keeps the last station in the run when its value differs slightly from
    // run.end.
    for (bool more = any; more && !(natural.station > run.end + 0.001);) {
        const double station = natural.station;
        if (m.display) ScDrawStation(station);
        ScClearMarks();
        int number = natural.sequence;
        NatXSNumberAtStation(station, number);
        ScStatus(FormatLangMessage(ScLang(SectionComputeStationText), {TrimSpaces(FormatStation(3, station)), std::to_string(number)}, true));
        if (seams.MarkPlanPoint) seams.MarkPlanPoint(natural.north, natural.east, 6);
        // The station's computation moves the natural cross-section cursor; put it back after.
        const TNatXSCursors cursors = GetNatXSCursors();
        if (m.designs) {
            ComputeSectionAtStation(station, quietBeyondData);
            if (m.display) ScDrawComputedDesign(station);
        } else if (m.display) {
            TDesXSElement sec;
            // With designs off, a section already in the store is shown.
            if (FindDesXS(sec, station) && std::fabs(sec.DoubleAt(1) - station) <= 0.001 && seams.DrawDesignSection)
                seams.DrawDesignSection(station);
        }
        if (m.measures) MeasuresAtStation(station);
        if (m.display) {
            run.zoomMode = true;
            ScZoom();
        }
        SetNatXSCursors(cursors);
        // NextNatXS steps on from the cursor, so the cursor must stand on this station again. If
        // restoring it did not bring that about, the section is searched by station; otherwise the
        // loop could skip or repeat stations.
        TNatXSSection check;
        if (!CurrentNatXS(check) || std::fabs(check.station - station) > 0.001) FindNatXS(check, station);
        more = NextNatXS(natural);
    }
    if (m.designs) {
        ScStatus(ScLang(SectionComputeFinishText));
        RecomputeTableExtents();
    }
    if (m.measures) {
        EndMeasures(true);
    } else {
        TouchMeasuresFile(GetCurrentRoadIndex());
    }
    ScStatus("");
    // A run that was to compute designs but computed no template offers no report; it shows error
    // 100 if the caller asked for that. Where no question can be put, wantsReport stays false.
    if (!m.designs || s.templateComputed) {
        if (r.errorsSeen || r.warningsSeen)
            r.wantsReport = seams.AskYesNoCancel && seams.AskYesNoCancel(ScLang(ComputeReportQuestionText)) == 1;
    } else if (warnIfNothingComputed) {
        RoadError(100, "");
    }
    ScClearMarks();
    ScViewsComputing(false);
    if (seams.SetBusyCursor) seams.SetBusyCursor(false);
}

bool EndSectionCompute()
{
    // The reports are closed first, while the reporter and the zoom callback are still in place.
    const bool goOn = CloseComputeReports(ScReporter());
    TemplateComputeState().reporter = nullptr;
    ComputeReportState().computationOpen = false;
    ComputeReportState().ZoomToSection = nullptr;
    return goOn;
}

// Returns the section's station through the reference; on an unknown number it shows error 97,
// returns false and leaves the station as it was. BeginSectionCompute must have been called, since
// the reporter comes from there.
bool ComputeSectionAtNatXS(int number, const std::function<void(const std::string&)>& status,
                           TComputeMessageList* messages, bool zoomMode, double& station, bool zoom, bool keepScale)
{
    TScRun& run = ScRun();
    TRoadDataSeams& seams = ScSeams();
    TDesXSElement first;
    FirstDesXS(first);
    run.keepScale = keepScale;
    TComputeReportState& r = ComputeReportState();
    // Only the pointer is kept, and it is kept after the return: the caller's list must live until
    // EndSectionDisplay or the next begin drops it.
    r.messages = messages;
    TNatXSSection natural;
    if (!FindNatXSByNumber(number, natural)) {
        RoadError(97, "");
        return false;
    }
    if (messages && messages->Clear) messages->Clear();
    // Report and compute state each have their own flag. Both are cleared at the end, otherwise a
    // later full run would behave as a review.
    r.singleSection = true;
    TemplateComputeState().singleSection = true;
    ScViewsComputing(true);
    station = natural.station;
    if (seams.SetCurrentStation) seams.SetCurrentStation(station);
    // The section display list holds this station's points only.
    ClearSectionDisplayList();
    SetSectionDisplayStation(station);
    ScClearMarks();
    ScDrawStation(station);
    if (seams.MarkPlanPoint) seams.MarkPlanPoint(natural.north, natural.east, 6);
    // The long section marks the station at the design level of the road's profile, where it has one.
    if (seams.LongSectionMark && seams.VerticalElevationAtStation) {
        double level = seams.VerticalElevationAtStation(0, station);
        if (level != RoadNull && std::isfinite(level)) seams.LongSectionMark(station, level);
    }
    if (status) {
        TNatXSHeader header;
        const int count = ReadNatXSHeader(header) ? header.sectionCount : 0;
        status(FormatLangMessage(ScLang(SectionDisplayStationText),
                                 {TrimSpaces(FormatStation(3, station)), std::to_string(number), std::to_string(count)}, true));
    }
    ComputeSectionAtStation(station, true);
    ScDrawComputedDesign(station);
    if (zoom) {
        run.zoomMode = zoomMode;
        ScZoom();
    }
    ScViewsComputing(false);
    r.singleSection = false;
    TemplateComputeState().singleSection = false;
    return true;
}

// Closes a review as EndSectionCompute closes a run, but without offering reports; it also takes
// the redraw hooks off the view and lets go of the caller's message list.
void EndSectionDisplay()
{
    if (ScSeams().SetSectionViewHooks) ScSeams().SetSectionViewHooks(nullptr, nullptr);
    ComputeReportState().computationOpen = false;
    ComputeReportState().ZoomToSection = nullptr;
    ComputeReportState().messages = nullptr;
}
