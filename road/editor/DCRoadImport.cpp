// The import of a data collector road as a new road.
#include "road/editor/DCRoadImport.h"

#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "road/editor/DCRoadFile.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/VIPFields.h"
#include "road/editor/NewRoad.h"
#include "road/editor/OpenRoad.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadImport.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/TemplateElements.h"
#include "road/editor/TemplateRegions.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

// Brings a road from a collector file or a centre-line file into the editor, and writes the open
// road as a centre-line file. Both imports read their file, leave the open road, let CreateRoad
// build the alignment under the shared import state, then add profiles, templates, sections and
// superelevation, save, and open the road by name. Both send their templates through
// ImportDCTemplates. The work is done on the program's global road model and state, so the order
// of the steps matters. The dialog set up here appears when a collector file holds several roads.
TImportRoadForm::TImportRoadForm(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    ReadVesqorForm(*this, "ImportRoadForm");
    RoadNameLabel = Find<TResLabel>("RoadNameLabel");
    RoadNameBox = Find<TComboBox>("RoadNameBox");
    OkBut = Find<TResButton>("OkBut");
    CancelBut = Find<TResButton>("CancelBut");
    SetCaption(LoadLangString(21016));
}

void TImportRoadForm::FormShow(TObject*)
{
    // With the first name selected from the start, OK gives a road without a click in the list.
    if (RoadNameBox->Items.Count() > 0) RoadNameBox->SetItemIndex(0);
}

void RegisterImportRoadForm() { RegisterVclClass("TImportRoadForm", "TPellamForm", nullptr); }

std::string ChooseDCRoad(const std::vector<std::string>& names)
{
    if (names.empty()) return std::string();
    // A file with one road asks nothing. An empty result stands for no road or a cancelled dialog,
    // and the caller then stops.
    if (names.size() == 1) return names.front();
    std::vector<std::string> sorted = names;
    // The sort compares bytes, so capitals come before small letters. The choice goes back as a
    // name and not as a position, so the list's order does not have to match the file's.
    std::sort(sorted.begin(), sorted.end());
    TImportRoadForm form(nullptr);
    for (const std::string& n : sorted) form.RoadNameBox->Items.Add(n);
    if (form.ShowModal() != mrOk) return std::string();
    const int at = form.RoadNameBox->ItemIndex();
    // ItemIndex is negative when nothing is selected, which gives the empty name as well.
    return at >= 0 && at < form.RoadNameBox->Items.Count() ? form.RoadNameBox->Items.Get(at) : std::string();
}

namespace {

bool ReadWholeFile(const std::string& path, std::string& text)
{
    // Binary mode passes the bytes on as they are; DCLines takes off the carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    // Only a real read error counts as failure. An empty file gives an empty text, which the scan
    // then refuses as having no header.
    return !in.bad();
}

constexpr unsigned CentreLineNotWrittenText = 59832;

void ShowImportText(int text, double station = ClineNull)
{
    std::string t = LoadLangString(static_cast<unsigned>(text));
    // Only a text with a station has its argument filled in; without one it is shown as it stands.
    if (station != ClineNull) t = FormatLangMessage(t, {FormatStation(3, station)}, true);
    RoadDataShowError(t);
}

// Clears what the import set, whatever ends it.
struct TImportScope {
    ~TImportScope()
    {
        // The early returns depend on this: after the state is set, a failed save or road creation
        // leaves without clearing it by hand.
        RoadImportState() = TRoadImportState{};
        Screen()->Cursor = crDefault;
    }
};

// The status bar's progress of the collector import: its caption on the message panel and the
// percentage beside it.
void ImportProgress(int percent)
{
    if (PellamState().Hooks.Progress) PellamState().Hooks.Progress(percent);
}

void ImportProgressCaption(unsigned text)
{
    if (PellamState().Hooks.StatusText) PellamState().Hooks.StatusText(LoadLangString(text));
}

// Whatever ends the collector import, its progress is taken off the status bar.
struct TImportProgressScope {
    bool shown = false;
    void Show(unsigned caption, int percent)
    {
        shown = true;
        ImportProgressCaption(caption);
        ImportProgress(percent);
    }
    ~TImportProgressScope()
    {
        // A scope that showed nothing leaves the status bar alone, since what stands there is not
        // its own. Otherwise -1 goes out as the percentage and an empty text as the caption.
        if (!shown) return;
        ImportProgress(-1);
        if (PellamState().Hooks.StatusText) PellamState().Hooks.StatusText(std::string());
    }
};

// The regions of the assignment records as the master alignment's assignments, each from its
// region's start; the region list then gets a boundary at each of them.
void RegionsIntoRoad(const std::vector<TDCRegion>& regions)
{
    // Side -1 is the left template and 1 the right. Chain 0 belongs to the master alignment.
    TRoadModel& m = RoadModel();
    for (const TDCRegion& r : regions) {
        TemplateChangeRecord rec{};
        rec.station = r.start;
        SetAssignmentTemplate(rec, -1, r.left);
        SetAssignmentTemplate(rec, 1, r.right);
        // The insertion point is moved to the end of the chain before each insert, so the
        // assignments follow one another in the order of the regions.
        m.templateChains[0].current = m.templateChains[0].last;
        // When no further assignment can be inserted, those already in the chain stay and get
        // their boundaries below.
        if (InsertAssignment(0, rec) == 0) break;
    }
    EnsureTemplateRegions();
    AddAssignmentBoundaries();
}

std::string UpperName(const std::string& s)
{
    std::string u = s;
    // The result serves as a key for comparing names, so both sides of a comparison have to come
    // through here.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// "Subgrade02" ... "Subgrade99", "Subgrade100" ...
std::string NumberedName(const std::string& stem, int n)
{
    return stem + (n < 10 ? "0" : "") + std::to_string(n);
}

TemplateElementRecord LineElement(const TDCTemplateElement& in, const std::string& name)
{
    TemplateElementRecord r =
        MakeTemplateElement(in.construction ? TemplateKind::ConstructionLine : TemplateKind::DesignLine, name);
    // Field positions are counted from 30 bytes before body, hence the subtraction; the setters
    // below take the position as it is.
    r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(in.method);
    SetTemplateDouble(r, TemplateField::LineValue1, in.value1);
    SetTemplateDouble(r, TemplateField::LineValue2, in.value2);
    SetTemplateApplySuper(r, in.applySuper);
    // Widening goes with superelevation: an element that asks for widening alone does not get the
    // flag.
    if (in.applySuper) SetTemplateApplyWidening(r, in.applyWidening);
    return r;
}

TemplateElementRecord BatterElement(const TDCTemplateElement& in, const std::string& name)
{
    TemplateElementRecord r = MakeTemplateElement(TemplateKind::Batter, name);
    r.body[TemplateField::FixedCut - 30] = 1;
    SetTemplateDouble(r, TemplateField::CutSlope, in.cutSlope);
    // The fill slope has its own setter, the counterpart of TemplateBatterFillShown, which the
    // export reads it back with.
    SetTemplateBatterFillShown(r, in.fillSlope);
    SetTemplateDouble(r, TemplateField::DitchWidth, in.ditchWidth);
    SetTemplateText(r, TemplateField::BatterCode, in.code, 16);
    return r;
}

}  // namespace

bool ImportDCTemplates(const std::vector<TDCTemplate>& templates, const std::vector<std::string>& usedNames,
                       const std::string& roadName, bool showProgress)
{
    // usedNames has to be in capitals, as UpperName makes them. With none there is no library to
    // make, and that counts as success. False means that no library came about; a single template
    // that fails is passed over.
    if (usedNames.empty()) return true;
    std::string library = roadName.substr(0, 20);
    // Runs until a library is made that was not there before, so an existing one is not added to.
    // For a taken name the user is asked for another, of at most 20 characters like the first
    // proposal; cancelling or an empty name ends the template import.
    for (;;) {
        bool existed = false;
        if (!CreateTemplateLibrary(library, existed)) return false;
        if (!existed) break;
        const std::string prompt = FormatLangMessage(LoadLangString(20597), {library}, true);
        if (!ShowInputBoxLtd(LoadLangString(20082), prompt, library, 0, true, 20) || library.empty()) return false;
    }
    if (showProgress) ImportProgressCaption(23300);
    std::size_t done = 0;
    TTemplateErrorReporter reporter;
    bool reported = false;
    for (const TDCTemplate& t : templates) {
        if (std::find(usedNames.begin(), usedNames.end(), UpperName(t.name)) == usedNames.end()) continue;
        TemplateElementRecord held;
        // When the file holds two templates of one name, the first is kept and the later one
        // skipped.
        if (TemplateFind(t.name, held) || !TemplateCreate(t.name)) continue;
        reporter.SetTemplate(t.name);
        ++done;
        // Measured against the names used, not the templates in the file: the first of four gives
        // 25. A name the file has no template for is not counted, so the end may stay below 100.
        if (showProgress) ImportProgress(static_cast<int>(100.0 * done / static_cast<double>(usedNames.size())));
        TemplateElementRecord start = MakeTemplateElement(TemplateKind::Start, "Subgrade01");
        SetTemplateText(start, TemplateField::SurfaceName, "Subgrade");
        SetTemplateStartType(start, 0);
        SetTemplateDouble(start, TemplateField::StartOffset, t.originOffset);
        SetTemplateDouble(start, TemplateField::StartHeight, t.originHeight);
        // The start goes in at 0 and the other elements are chained behind it. Without it nothing
        // could follow, so the template is left empty.
        if (!TemplateInsertElement(0, true, true, false, start)) continue;
        // The insert fills in the record's number, and each element is placed after the number of
        // the one before.
        std::int32_t after = start.number;
        int number = 1;
        // Each element is taken as a copy, because its offset may be changed below.
        for (TDCTemplateElement e : t.elements) {
            ++number;
            const std::string name = NumberedName("Subgrade", number);
            if (!e.batter) {
                // The offset is the second value for cross fall lines and the first for the
                // others; the reference lets one test and one correction serve both.
                double& offset = e.method == 0 ? e.value2 : e.value1;
                if (offset < 0 && offset != ClineNull) {
                    // A negative offset of a millimetre or more is reported but still goes in as
                    // it is: -0.25 is listed and kept. Anything smaller is taken as rounding, so
                    // -0.0004 becomes 0.
                    if (offset <= -0.001) {
                        reporter.Report(name, offset);
                        reported = true;
                    } else {
                        offset = 0;
                    }
                }
            }
            TemplateElementRecord r = e.batter ? BatterElement(e, name) : LineElement(e, name);
            // The later elements would hang on this one, so the rest of the template is left out;
            // the next template still gets its turn.
            if (!TemplateInsertElement(after, true, true, false, r)) break;
            after = r.number;
            if (!e.batter && !e.code.empty()) {
                // The point carries its line's number, so "Code03" belongs to "Subgrade03". If it
                // cannot be inserted, the next line simply follows the line itself.
                TemplateElementRecord point = MakeTemplateElement(TemplateKind::DesignPoint, NumberedName("Code", number));
                SetTemplateText(point, TemplateField::PointName, e.code, 16);
                if (TemplateInsertElement(after, true, true, false, point)) after = point.number;
            }
        }
    }
    // The report is closed before the question below can open it.
    reporter.Close();
    SaveTemplateLibrary();
    SetTemplateLibraryIndex(TemplateLibraryNumber(library));
    // The road keeps the number of the library its sections name, so that it opens with it again.
    SettingsA().templateLibrary = static_cast<std::int16_t>(GetTemplateLibraryIndex());
    KeepCurrentTemplateLibrary();
    if (reported) {
        const std::string question =
            LoadLangString(TextDCTemplateErrors) + "\n\n" + LoadLangString(TemplateErrorsQuestionText);
        if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) == mrYes && RoadDataSeams().OpenReportFile)
            RoadDataSeams().OpenReportFile(reporter.Path());
    }
    return true;
}

namespace {

// The templates of a centre-line file as the template import takes them.
std::vector<TDCTemplate> ClineTemplates(const std::vector<TClineTemplate>& in)
{
    std::vector<TDCTemplate> out;
    for (const TClineTemplate& t : in) {
        TDCTemplate d;
        d.name = t.name;
        d.originOffset = t.originOffset;
        d.originHeight = t.originHeight;
        for (const TClineTemplateLine& l : t.lines) {
            TDCTemplateElement e;
            e.code = l.code;
            // A batter uses the line's fields in its own way: value1 is the cut slope, value2 the
            // fill slope and distance the ditch width.
            if (l.letter == 'B') {
                e.batter = true;
                e.cutSlope = l.value1;
                e.fillSlope = l.value2;
                e.ditchWidth = l.distance;
            } else {
                e.method = l.letter == 'G' ? 0 : 1;
                // The centre-line file puts the offset first on a 'G' line, while method 0 wants
                // the cross fall first, so the two change places: 3.5 and -0.03 become -0.03 and
                // 3.5. Other letters keep their order.
                e.value1 = l.letter == 'G' ? l.value2 : l.value1;
                e.value2 = l.letter == 'G' ? l.value1 : l.value2;
                e.applySuper = l.super;
                e.applyWidening = l.widen;
                e.construction = l.construction == 1;
            }
            d.elements.push_back(e);
        }
        out.push_back(d);
    }
    return out;
}

// What both imports do before the road is made: the open road saved when changed, its display
// taken off and the editor reset. False when the save fails.
bool LeaveOpenRoad()
{
    TPellamState& st = PellamState();
    // Either flag is enough to save: one is the program's, the other the road model's.
    if (GetCurrentRoadIndex() > 0 && (st.RoadModified || RoadModified())) {
        if (!SaveRoadDefinition()) return false;
        st.RoadModified = false;
    }
    // Asked before the display is closed, so the answer does not depend on what closing does to
    // the current road.
    const bool roadWasOpen = GetCurrentRoadIndex() > 0;
    if (EditorCloseRoadDisplay) EditorCloseRoadDisplay();
    if (roadWasOpen && EditorPlotRoadDesignPoints) EditorPlotRoadDesignPoints();
    ResetRoadEditState();
    return true;
}

}  // namespace

bool ImportCentreLineFile()
{
    TPellamState& st = PellamState();
    const TRoadImportFiles& files = RoadImportFiles();
    TClineFile file;
    TClineReadReport report;
    // The file is read before the open road is left: a file that gives no road leaves it as it was.
    // The simplified program keeps no subsidiary alignments: it reads the master's profile only.
    const bool skin = st.SkinMode;
    const bool read = ReadCentreLineFile(files.centreLine, file, report, files.zeroAzimuth, !skin);
    // One condition is reported for each line that was not understood; such lines alone do not
    // stop the import.
    for (std::size_t k = 0; read && k < report.unknownLines.size(); ++k) ReportRoadCondition(74, 0);
    if (!read || file.elements.empty()) return false;
    if (!LeaveOpenRoad()) return false;
    // Set up once the open road has been left, so from here on every return clears the import
    // state and the cursor.
    TImportScope scope;
    Screen()->Cursor = crHourGlass;
    TRoadImportState& import = RoadImportState();
    import.kind = TRoadImportKind::CentreLine;
    TRoadModel& m = RoadModel();
    // The start station and the import kind are set before CreateRoad, which is not handed the
    // file or its elements as arguments.
    m.startStation = m.masterStart = file.startStation;
    // Failure can come back as the result or through import.failed, so both are looked at. The
    // flags are then cleared, so that a half-made road counts neither as open nor as changed.
    if (!CreateRoad(true) || import.failed) {
        st.RoadModified = false;
        st.RoadOpen = false;
        ResetRoadEditState();
        return false;
    }
    // The name is taken from the model after the road is made, as this is the name it has to be
    // opened by at the end.
    const std::string name = win::AnsiFileToUtf8(m.roadName);
    SetRoadDataDir(RoadProjectFolder());
    m.startStation = m.masterStart;
    m.endStation = m.masterEnd;
    // The master alignment takes the file's name for it.
    if (!file.masterName.empty()) {
        // Converted before the cut, so 16 bytes are 16 characters; cutting the UTF-8 text could
        // split one.
        const std::string ansi = win::Utf8ToAnsiFile(file.masterName).substr(0, 16);
        StringEntryRecord& master = StringEntry(0);
        // The first byte holds the length and the characters follow it without a terminator.
        master.name[0] = static_cast<std::uint8_t>(ansi.size());
        std::memcpy(master.name + 1, ansi.data(), ansi.size());
    }
    // The subsidiary alignments, each an offset alignment of the master.
    if (!skin && !file.subs.empty()) {
        std::vector<std::pair<int, std::string>> messages;
        SubsIntoRoad(file.subs, messages);
        for (const auto& [text, argument] : messages) {
            // The sign tells two kinds of message apart: a negative number is a road condition, a
            // positive one a text, with or without an argument.
            if (text < 0) ReportRoadCondition(-text, 0);
            else if (argument.empty()) ShowImportText(text);
            else RoadDataShowError(FormatLangMessage(LoadLangString(static_cast<unsigned>(text)), {argument}, true));
        }
    }
    EnsureTemplateRegions();
    if (!SaveRoadDefinition()) return false;

    // The profiles: the first block the master's, each further block the user-defined alignment
    // it names; a name that is no such alignment ends them.
    for (std::size_t b = 0; b < file.vertical.size() && (b == 0 || !skin); ++b) {
        // Entry 0 is the master, so a 0 for a later block can only mean that no alignment was
        // found.
        const int entry = b == 0 ? 0 : UserDefinedAlignment(file.vertical[b].name);
        if (b > 0 && entry == 0) break;
        std::vector<int> texts;
        const std::vector<TClineVIP> vips = ClineBlockVIPs(file.vertical[b], texts);
        for (int t : texts) ShowImportText(t);
        std::vector<std::pair<int, double>> conditions;
        VIPsIntoRoad(vips, conditions, entry);
        for (const auto& [kind, value] : conditions) ReportRoadCondition(kind, value);
    }
    // The templates the sections name, then the sections and the superelevation rows.
    std::vector<std::string> used;
    for (const TClineSection& sec : file.sections)
        for (const std::string& n : {sec.first, sec.second})
            if (!n.empty() && n != "*" && std::find(used.begin(), used.end(), UpperName(n)) == used.end())
                used.push_back(UpperName(n));
    // The result is not looked at: if the user gives up on the library, the sections still go in
    // with the names they have.
    ImportDCTemplates(ClineTemplates(file.templates), used, name);
    if (!file.sections.empty()) {
        // The file's sections replace the assignments the new road has so far instead of joining
        // them.
        ClearAssignments(0);
        int text = 0;
        SectionsIntoRoad(file.sections, text);
        if (text != 0) ShowImportText(text);
        AddAssignmentBoundaries();
    }
    if (!file.supers.empty()) SupersIntoRoad(file.supers);

    // Saved a second time, now with the profiles, sections and superelevation and with the library
    // number that the template import put into the settings.
    if (!SaveRoadDefinition()) return false;
    // Cleared here and not left to the scope, because the road is opened while the scope is still
    // alive and that must not count as part of an import.
    RoadImportState() = TRoadImportState{};
    st.RoadModified = false;
    st.RoadNotYetSaved = false;
    // The import has succeeded once the road is saved: if opening fails, only RoadOpen tells.
    st.RoadOpen = OpenRoadByName(name);
    return true;
}

namespace {

// The templates of the current library that the sections name, once each (names compared without
// case; "*" and empty names are no template), as the centre-line file carries them: the start's
// offset and height, the design and construction lines by offset and height difference or by
// cross fall, each with the code of the design point that follows it, and the batters.
std::vector<TClineTemplate> ClineTemplatesOfSections(const std::vector<TClineSection>& sections)
{
    std::vector<std::string> names, seen;
    for (const TClineSection& s : sections)
        for (const std::string& name : {s.first, s.second}) {
            if (name.empty() || name == "*" || std::find(seen.begin(), seen.end(), UpperName(name)) != seen.end())
                continue;
            // seen holds the capitals for comparing and names the spelling of the first section
            // that uses the template, which is what the file gets.
            seen.push_back(UpperName(name));
            names.push_back(name);
        }
    std::vector<TClineTemplate> out;
    for (const std::string& name : names) {
        TemplateElementRecord t;
        // A name the current library does not hold gets no template in the file, though its
        // section still carries the name.
        if (!TemplateFind(name, t)) continue;
        TClineTemplate c;
        c.name = name;
        // The first surface's chain from its start (the file carries one surface).
        if (!TemplateFirstElement(t)) continue;
        // The guard limits the walk to the library's size, so a chain that runs back into itself
        // still ends.
        for (std::int32_t r = t.number, guard = 0; r != 0 && guard < TemplateLibraryMax; ++guard) {
            if (!TemplateReadElement(r, t)) break;
            std::int32_t next = 0, other = 0, previous = 0;
            TemplateRecordLinks(r, next, other, previous);
            // r moves on before the element is handled; a break inside the switch then only ends
            // this element and not the walk.
            r = next;
            switch (t.kind) {
            case TemplateKind::Start:
                // A start at a design point has no offset and height of its own: the origin stays 0.
                if (t.body[TemplateField::StartType - 30] == 0) {
                    c.originOffset = TemplateDouble(t, TemplateField::StartOffset);
                    c.originHeight = TemplateDouble(t, TemplateField::StartHeight);
                }
                break;
            case TemplateKind::DesignLine:
            case TemplateKind::ConstructionLine: {
                const int method = t.body[TemplateField::Method - 30];
                if (method != 0 && method != 1) break;  // the file knows these two methods only
                TClineTemplateLine l;
                const double v1 = TemplateDouble(t, TemplateField::LineValue1), v2 = TemplateDouble(t, TemplateField::LineValue2);
                l.letter = method == 0 ? 'G' : 'D';
                // The same exchange as in ClineTemplates, the other way round, so a template
                // written here comes back with its values in place.
                l.value1 = method == 0 ? v2 : v1;  // the offset
                l.value2 = method == 0 ? v1 : v2;  // the cross fall or the height difference
                l.super = t.body[TemplateField::ApplySuper - 30] != 0;
                l.widen = t.body[TemplateField::ApplyWidening - 30] != 0;
                l.construction = t.kind == TemplateKind::ConstructionLine ? 1 : 0;
                c.lines.push_back(l);
                break;
            }
            case TemplateKind::DesignPoint:
                // The first design point after a line gives the code; a second one, or one after a
                // batter, is left out.
                if (!c.lines.empty() && c.lines.back().letter != 'B' && c.lines.back().code.empty())
                    c.lines.back().code = TemplateText(t, TemplateField::PointName, 16);
                break;
            case TemplateKind::Batter: {
                TClineTemplateLine l;
                l.letter = 'B';
                l.value1 = TemplateDouble(t, TemplateField::CutSlope);
                l.value2 = TemplateBatterFillShown(t);
                l.distance = TemplateDouble(t, TemplateField::DitchWidth);
                l.code = TemplateText(t, TemplateField::BatterCode, 16);
                c.lines.push_back(l);
                break;
            }
            default: break;
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

bool ExportCentreLineFile(const std::string& fileName)
{
    if (GetCurrentRoadIndex() <= 0) {
        ShowImportText(20441);
        return false;
    }
    std::string target = fileName;
    // Only an empty name brings up the dialog, and with it the question before overwriting; a name
    // passed in is used directly.
    if (target.empty()) {
        TSaveDialog dialog(nullptr);
        dialog.Title = LoadLangString(20438);
        dialog.Filter = LoadLangString(20439);
        dialog.DefaultExt = "TDF";
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
        dialog.InitialDir = GetExportDir();
        if (!dialog.Execute()) return false;
        target = dialog.FileName;
    }
    const TRoadModel& m = RoadModel();
    TClineFile file;
    file.startStation = m.startStation;
    file.roadName = win::AnsiFileToUtf8(m.roadName);
    const StringEntryRecord& master = StringEntry(0);
    // The length byte is limited to 16, so that a larger one cannot make the copy run into what
    // follows the name.
    const int n = master.name[0] > 16 ? 16 : master.name[0];
    file.masterName = win::AnsiFileToUtf8(std::string(reinterpret_cast<const char*>(master.name + 1), static_cast<std::size_t>(n)));
    // The elements of the master alignment from its IP records.
    RoadEditState().verticalMode = false;
    // The calls below take no alignment as argument: these settings select the master's horizontal
    // alignment for them and have to come first.
    RoadEditState().currentEntry = 0;
    RoadModel().currentString = 0;
    if (!CreateElementArray()) return false;
    IPsToElements();
    // Follows the chain by its links; the guard ends the loop even if the links form a circle.
    for (int e = ElementChain().head, guard = 0; e != 0 && guard <= ElementCapacity; ++guard) {
        ElementRecord r;
        ReadElement(e, r);
        TClineElement out;
        out.type = r.elementType;
        switch (r.elementType) {
        case etPoint:
            out.north = r.startPoint.north;
            out.east = r.startPoint.east;
            break;
        case etLine:
            out.length = r.length;
            out.bearing = r.bearing;
            break;
        case etArc: {
            // The sign comes from the deflection and not from the stored radius: 200 with a
            // deflection of -0.3 is written as -200, the way the file marks the side of the turn.
            const double radius = std::fabs(static_cast<double>(r.radius));
            out.length = r.length;
            out.radius = r.deflection < 0 ? -radius : radius;
            break;
        }
        case etSpiral:
            out.length = r.length;
        {
            // A as stored (A squared), else from the length and the radius it reaches.
            const double a2 = r.spiralParameter, radius = r.radius;
            // Values of 1e307 and above count as not set. Without a stored parameter, a length of
            // 50 and a radius of 200 give the root of 10000, which is 100.
            if (a2 > 0 && a2 < 1e307)
                out.parameter = std::sqrt(a2);
            else if (radius != 0 && std::fabs(radius) < 1e307)
                out.parameter = std::sqrt(std::fabs(static_cast<double>(r.length) * radius));
        }
            break;
        // An element of another kind is marked with -1 and left out below, while the walk goes on.
        default: out.type = -1;
        }
        if (out.type >= 0) file.elements.push_back(out);
        e = r.next;
    }
    // The dependent alignments (not in the simplified program), and the profiles: the master's,
    // then each user-defined alignment's.
    const bool skin = PellamState().SkinMode;
    std::vector<int> slots;
    if (!skin) file.subs = SubsFromRoad(slots);
    TClineVertBlock block;
    block.name = file.masterName;
    file.vertical.push_back(block);
    // vips runs parallel to file.vertical: list k belongs to block k. The loop below therefore
    // adds to both or to neither.
    std::vector<std::vector<TClineVIP>> vips{VIPsFromRoad(0)};
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (file.subs[k].masterCode != -1) continue;
        block.name = file.subs[k].name;
        file.vertical.push_back(block);
        vips.push_back(VIPsFromRoad(slots[k]));
    }
    for (int a : AssignmentList(0)) {
        TemplateChangeRecord r{};
        PagedArrayGet(m.templateChanges, a, &r);
        file.sections.push_back(TClineSection{r.station, AssignmentTemplate(r, -1), AssignmentTemplate(r, 1)});
    }
    file.templates = ClineTemplatesOfSections(file.sections);
    file.supers = SupersFromRoad();
    // Construction lines are offered by the template editor outside the simplified program, and
    // are marked so there.
    const int written = WriteCentreLineFile(target, file, vips, TClineWriteOptions{RoadImportFiles().zeroAzimuth, !skin, !skin});
    // 0 is success and 22048 has a text of its own; any other result is shown as a general failure
    // with the file's name.
    if (written == 22048)
        ShowImportText(22048);
    else if (written != 0)
        RoadDataShowError(FormatLangMessage(LoadLangString(CentreLineNotWrittenText), {target}, true));
    return written == 0;
}

bool ImportRoadFromDCFile(bool /*automatic*/)
{
    TPellamState& st = PellamState();
    TImportScope scope;
    Screen()->Cursor = crHourGlass;

    // The file is read, and its road chosen, before the open road is left: a file that gives no
    // road leaves it as it was.
    const TRoadImportFiles& files = RoadImportFiles();
    std::string text;
    if (!ReadWholeFile(files.dataCollector, text)) return false;
    const std::vector<std::string> lines = DCLines(text);
    TDCHeader header;
    std::vector<std::string> names;
    int message = 0;
    if (!ScanDCRoads(lines, files.programUSFeet, header, names, message)) {
        // Message 0 means that the header was not recognised; otherwise the scan has named the
        // text itself.
        ShowImportText(message == 0 ? TextUnknownDCVersion : message);
        return false;
    }
    // The normal cursor is put back because the choice may open a dialog, and the hourglass
    // returns for the reading.
    Screen()->Cursor = crDefault;
    const std::string chosen = ChooseDCRoad(names);
    Screen()->Cursor = crHourGlass;
    TDCRoad road;
    if (chosen.empty() || !ReadDCRoad(lines, header, chosen, files.zeroAzimuth, road)) return false;
    if (!LeaveOpenRoad()) return false;

    // The road and its horizontal alignment.
    TRoadImportState& import = RoadImportState();
    import.kind = TRoadImportKind::DataCollector;
    import.name = chosen;
    TImportProgressScope progress;
    progress.Show(23302, 0);
    TRoadModel& m = RoadModel();
    // A start record without a station leaves the model's own start in place.
    if (road.startStation != ClineNull) m.startStation = m.masterStart = road.startStation;
    if (!CreateRoad(true) || import.failed) {
        st.RoadModified = false;
        st.RoadOpen = false;
        ResetRoadEditState();
        return false;
    }
    const std::string name = win::AnsiFileToUtf8(m.roadName);
    SetRoadDataDir(RoadProjectFolder());
    m.startStation = m.masterStart;
    m.endStation = m.masterEnd;
    ImportProgress(100);
    // The first template region: the whole road, with the start record's station interval.
    {
        const TRoadEditState& es = RoadEditState();
        const double interval =
            road.stationInterval != ClineNull && road.stationInterval > 0 ? road.stationInterval : es.regionStationInterval;
        RangeRecord r;
        // Everything not set below has to be zero in the stored record.
        std::memset(&r, 0, sizeof r);
        r.start.station = m.masterStart;
        r.end.station = m.masterEnd;
        r.width1 = r.width2 = es.regionSampleWidth;
        r.value56 = interval;
        // The interval is stored twice, in value56 and as the raw bytes of a double in res64, so a
        // change has to reach both.
        std::memcpy(r.res64, &interval, sizeof(double));
        WriteRegions({r});
    }

    // The vertical alignment, the superelevation and the template assignments.
    std::vector<std::pair<int, double>> conditions;
    if (!road.vips.empty()) ImportProgressCaption(23299);
    if (!road.vips.empty() && !VIPsIntoRoad(road.vips, conditions)) conditions.emplace_back(0, 0);
    // Kind 0 only notes that the profile was not taken; it has no message.
    for (const auto& [kind, value] : conditions)
        if (kind != 0) ReportRoadCondition(kind, value);
    if (!road.supers.empty()) {
        ImportProgressCaption(23301);
        SupersIntoRoad(road.supers);
    }
    if (!road.assignments.empty()) {
        ImportProgressCaption(23300);
        std::vector<std::pair<int, double>> texts;
        // The station limits are those of the road just made, so the assignments are checked
        // against its real length.
        const std::vector<TDCRegion> regions = DCTemplateRegions(road.assignments, m.masterStart, m.masterEnd, texts);
        for (const auto& [t, station] : texts) ShowImportText(t, station);
        RegionsIntoRoad(regions);
        // The templates the assignments name, each once.
        std::vector<std::string> used;
        for (const TDCRegion& r : regions)
            for (const std::string& n : {r.left, r.right})
                if (!n.empty() && std::find(used.begin(), used.end(), UpperName(n)) == used.end())
                    used.push_back(UpperName(n));
        if (!SaveRoadDefinition()) return false;
        ImportDCTemplates(ReadDCTemplates(lines, header), used, name, true);
    } else {
        // Without assignments RegionsIntoRoad does not run, so the region list is seen to here.
        EnsureTemplateRegions();
    }

    // The save above came before the template import, which sets the library number in the
    // settings; this one takes it in.
    if (!SaveRoadDefinition()) return false;
    RoadImportState() = TRoadImportState{};
    st.RoadModified = false;
    st.RoadNotYetSaved = false;
    st.RoadOpen = OpenRoadByName(name);
    return true;
}
