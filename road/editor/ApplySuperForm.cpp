// The superelevation editor window.
#include "road/editor/ApplySuperForm.h"

#include "road/editor/NatSectionRun.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/StationMarks.h"
#include "road/roaddata/RoadAlignment.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/StyleTables.h"
#include "road/display/SuperDisplayForm.h"
#include "road/reports/AlignmentReport.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The editor form that exists now, or null. The constructor sets it and the destructor clears it,
// so SuperelevationCommand can find an editor that is already up and show that one in place of
// making a second.
TApplySuperForm* g_superForm = nullptr;
constexpr double SfNull = 1e308;

// Any value from 1e307 up counts as not set, so the 1e308 null passes the test even after a little
// rounding. Infinity and NaN also count as not set, because the comparison is false for both.
bool SfSet(double v) { return v < 1e307; }

std::string SfLang(unsigned n) { return LoadLangString(n); }

// Three decimals is the precision of the cells and edits: 2.5 becomes "2.500" and 2.00049 becomes
// "2.000". CommitSuperCell compares a cell with this text, so the format must be the same for
// showing and for comparing.
std::string SfFixed(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string SfTrim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A whole number text; false when it does not read.
bool SfNumber(const std::string& text, double& v)
{
    // Decimals and exponents are accepted; it is the text that has to be used up. "2.5" reads,
    // while "2.5x" stops at the x and is refused, and "inf", "nan" or an overflowing "1e999" fail
    // the finite test. The value may have been written even when the answer is false, so callers
    // use it only after true.
    const std::string t = SfTrim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == 0 && std::isfinite(v);
}

double SfEditValue(const TEdit* e)
{
    // An absent control, an empty edit and a text that does not read all give the null, so the
    // caller cannot tell them apart.
    double v = SfNull;
    return e && SfNumber(e->Text(), v) ? v : SfNull;
}

// The null is shown as an empty edit, which SfEditValue reads back as the null.
void SfSetEdit(TEdit* e, double v) { e->SetText(SfSet(v) ? SfFixed(v) : std::string()); }

// The master alignment's IP records along their chain.
std::vector<HorizIPRecord> MasterIPRecords()
{
    std::vector<HorizIPRecord> out;
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    int n = RoadModel().ipChains[0].first;
    // Each record begins with the 16-bit index of the next one, and 0 ends the chain. The step
    // limit stops a chain that runs in a circle, and an index outside the table ends the walk with
    // the records read so far. The position in the result is the IP number used throughout the
    // form: 0 is the start of the alignment and size - 1 its end.
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        if (table == 0 || n < 1 || n > PagedArrayHighestIndex(table)) break;
        HorizIPRecord r{};
        TableRecordGet(table, n, &r);
        out.push_back(r);
        std::int16_t next;
        std::memcpy(&next, &r, sizeof next);
        n = next;
    }
    return out;
}

}  // namespace

TApplySuperForm* TApplySuperForm::Instance() { return g_superForm; }

TApplySuperForm::TApplySuperForm(TComponent* owner) : TSemiModalForm(owner)
{
    g_superForm = this;
    // The main window's state while the editor is up.
    stateByte_ = 6;
    // The handlers are registered under their names before ReadVesqorForm reads the form, and the
    // controls are looked up only after it, once they exist. A handler renamed here has to keep
    // the name the form uses.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("FormCloseQuery", TCloseQueryEvent([this](TObject* s, bool& c) { FormCloseQuery(s, c); }));
    RegisterMethod("IPExit", TNotifyEvent([this](TObject* s) { IPExit(s); }));
    RegisterMethod("IPBarChange", TNotifyEvent([this](TObject* s) { IPBarChange(s); }));
    RegisterMethod("SuperGridExit", TNotifyEvent([this](TObject* s) { SuperGridExit(s); }));
    RegisterMethod("MarkersClick", TNotifyEvent([this](TObject* s) { MarkersClick(s); }));
    RegisterMethod("AutoInsertClick", TNotifyEvent([this](TObject* s) { AutoInsertClick(s); }));
    RegisterMethod("PivotChange", TNotifyEvent([this](TObject* s) { PivotChange(s); }));
    RegisterMethod("PivotBoxChange", TNotifyEvent([this](TObject* s) { PivotBoxChange(s); }));
    RegisterMethod("InsButClick", TNotifyEvent([this](TObject* s) { InsButClick(s); }));
    RegisterMethod("DelButClick", TNotifyEvent([this](TObject* s) { DelButClick(s); }));
    RegisterMethod("ApplyButtonClick", TNotifyEvent([this](TObject* s) { ApplyButtonClick(s); }));
    RegisterMethod("CloseButtonClick", TNotifyEvent([this](TObject* s) { CloseButtonClick(s); }));
    RegisterMethod("ReportButClick", TNotifyEvent([this](TObject* s) { ReportButClick(s); }));
    RegisterMethod("ClearSuperClick", TNotifyEvent([this](TObject* s) { ClearSuperClick(s); }));
    RegisterMethod("ClearPIButClick", TNotifyEvent([this](TObject* s) { ClearPIButClick(s); }));
    RegisterMethod("SuperGridSelectCell", TSelectCellEvent([this](TObject* s, int c, int r, bool& can) {
                       SuperGridSelectCell(s, c, r, can);
                   }));
    RegisterApplySuperForm();
    ReadVesqorForm(*this, "ApplySuperForm");
    IP = Find<TEdit>("IP");
    IPBar = Find<TTrackBar>("IPBar");
    Curve = Find<TEdit>("Curve");
    Pivot = Find<TComboBox>("Pivot");
    Markers = Find<TCheckBox>("Markers");
    AutoInsert = Find<TCheckBox>("AutoInsert");
    MaxSuper = Find<TEdit>("MaxSuper");
    UnsuperedCrossfall = Find<TEdit>("UnsuperedCrossfall");
    RunoffPercentIn = Find<TEdit>("RunoffPercentIn");
    RunoffPercentOut = Find<TEdit>("RunoffPercentOut");
    RunoffLengthIn = Find<TEdit>("RunoffLengthIn");
    RunoffLengthOut = Find<TEdit>("RunoffLengthOut");
    SuperGrid = Find<TPellamGrid>("SuperGrid");
    PivotBox = Find<TPellamComboBox>("PivotBox");
    InsBut = Find<TResButton>("InsBut");
    DelBut = Find<TResButton>("DelBut");
    ApplyButton = Find<TResButton>("ApplyButton");
    CloseButton = Find<TResButton>("CloseButton");
    ReportBut = Find<TResButton>("ReportBut");
    ClearSuper = Find<TResButton>("ClearSuper");
    ClearPIBut = Find<TResButton>("ClearPIBut");
    SetCaption(SfLang(SuperCaptionText));
    // The pivot list serves column 5. The columns are station (0), left and right superelevation
    // in percent (1 and 2), the two widenings (3 and 4), pivot (5) and pivot offset (6).
    SuperGrid->AddComboCell(PivotBox, 5, 0);
    // The simple working mode has no offset pivots: neither list offers them, and the offset column
    // and its heading go, the grid narrowed by the column's width.
    skin_ = PellamState().SkinMode;
    // An item's place in the list is the pivot code stored in a row, so the order of
    // SuperPivotText must not change. The list above the grid has one entry fewer, since code 4
    // can be chosen for a row but not as the default.
    for (int i = 0; i < (skin_ ? 3 : 5); ++i) PivotBox->Items.Add(SfLang(SuperPivotText[i]));
    for (int i = 0; i < (skin_ ? 3 : 4); ++i) Pivot->Items.Add(SfLang(SuperPivotText[i]));
    if (skin_) {
        // The width is read while the column still exists; after SetColCount(6) there is no column
        // 6 to ask.
        const int width = SuperGrid->ColWidths(6);
        SuperGrid->SetColCount(6);
        SuperGrid->SetWidth(SuperGrid->Width() - width);
        if (TControl* label = Find<TControl>("OffsetLabel")) label->SetVisible(false);
    }
    SuperGrid->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rect, unsigned state) {
        SuperGridDrawCell(s, c, r, rect, state);
    };
    SuperGrid->OnTabKeyPressed = [this](TObject* s, TShiftState shift, unsigned short& key) {
        SuperGridTabKeyPressed(s, shift, key);
    };
    SuperGrid->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState shift) { SuperGridKeyDown(s, key, shift); };
    IP->OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState shift) { IPKeyDown(s, key, shift); };
    // The table's controls wait for the edit to begin.
    for (TControl* c : std::initializer_list<TControl*>{Find<TControl>("CurveLabel"), ClearSuper, InsBut, DelBut,
                                                         ReportBut, SuperGrid, PivotBox, ApplyButton, Pivot,
                                                         Find<TControl>("PivotLabel"), Markers, AutoInsert})
        if (c) c->SetEnabled(false);
}

TApplySuperForm::~TApplySuperForm()
{
    // Only the form that is registered clears the pointer, so destroying an older form does not
    // hide a newer one.
    if (g_superForm == this) g_superForm = nullptr;
    CloseDiagram();
}

void RegisterApplySuperForm() { RegisterVclClass("TApplySuperForm", "TSemiModalForm", nullptr); }

bool TApplySuperForm::BeginSuperelevationEdit()
{
    // The answer is true for a refused edit as well; begun_ is what tells the two apart. FormShow,
    // FormCloseQuery, FormClose and EndSuperelevationEdit all go by it.
    begun_ = false;
    // The diagram's entity table, with room for every row of the road's table; the edit goes on
    // without it.
    if (!CreateSuperEntityTable(SuperRowCapacity)) MessageDlg(SfLang(TextRoadTablesNotCreated), mtError, mbOK, 0);
    // The table belongs to the master alignment: it is selected, the entry worked on remembered.
    TRoadEditState& st = RoadEditState();
    TRoadCursor& cursor = RoadCursor();
    const bool vertical = st.verticalMode;
    if (vertical) {
        if (RoadModel().verticalChains[0].count <= 0) {
            MessageDlg(SfLang(SuperNoVerticalText), mtError, mbOK, 0);
            return true;
        }
        // The entry is remembered in the field of the mode the editor was opened from.
        // EndSuperelevationEdit picks the same field by the mode to go back to it, so the mode has
        // to be put back before the edit goes on.
        cursor.verticalEntry = cursor.entry;
        st.verticalMode = false;
    } else {
        cursor.horizontalEntry = cursor.entry;
    }
    if (TDQM* model = ProgramModels().Super; model && model->Configuration())
        model->Configuration()->PickFilter = DefaultPickFilter;
    SelectRoad(0);
    if (vertical) {
        // Back on the long section's chains, the cursor read again from them so that a save of
        // it writes the chain it came from.
        st.verticalMode = true;
        SelectRoad(0);
    }
    begun_ = true;
    Markers->SetChecked(false);
    const int stored = ReadSysDatInteger(SuperSettingPivot);
    // A stored setting outside 0 to 3 falls back to 0, so pivotDefault_ can index the pivot texts
    // without another check.
    pivotDefault_ = static_cast<std::uint8_t>(stored >= 0 && stored <= 3 ? stored : 0);
    Pivot->SetItemIndex(pivotDefault_);
    // Both lists are working copies taken once, when the edit begins. The form reads and changes
    // rows_ and hands it back through StoreSuperTable; ips_ is only read. They have to be filled
    // before ShowCurveSettings, which looks the IP up in ips_.
    ips_ = MasterIPRecords();
    rows_ = LoadSuperTable();
    EnableSuperControls();
    // The curve of the master alignment's current IP, else the next IP with a curve along the
    // chain, else the one before; without any, the first IP.
    const int count = static_cast<int>(ips_.size());
    int at = 0;
    {
        const TPagedArrayHandle table = RoadModel().alignmentTable;
        const int current = RoadModel().ipChains[0].current;
        // Turns the record index of the current IP into its position in ips_, following the same
        // links as MasterIPRecords. When there is no current IP, or it is not met on the chain,
        // the position stays 0.
        for (int n = RoadModel().ipChains[0].first, pos = 0; current != 0 && n != 0 && pos < count; ++pos) {
            if (n == current) {
                at = pos;
                break;
            }
            std::int16_t next;
            std::memcpy(&next, &ips_[static_cast<std::size_t>(pos)], sizeof next);
            n = table != 0 ? next : 0;
        }
    }
    // The two ends of the chain have no curve, so only positions 1 to count - 2 qualify; curve
    // type 3 means no curve.
    auto curved = [&](int n) { return n >= 1 && n + 1 < count && ips_[static_cast<std::size_t>(n)].curveType != 3; };
    int found = 0;
    // The search starts at the current IP itself. With six IPs, the current at 2 and curves at 1
    // and 4, it passes 2 and 3 and takes 4. With the current at 3 and a curve only at 1, it runs
    // out forwards and the second loop goes back over 2 to 1.
    for (int n = std::max(at, 1); n + 1 < count && found == 0; ++n)
        if (curved(n)) found = n;
    for (int n = at - 1; n >= 1 && found == 0; --n)
        if (curved(n)) found = n;
    // 0 stands for no IP to work on, which is the case when the alignment is a single straight
    // with no IP between its ends.
    ipNumber_ = found > 0 ? found : (count >= 3 ? 1 : 0);
    ShowCurveSettings();
    return true;
}

void TApplySuperForm::EnableSuperControls()
{
    // This is the set the constructor switched off, less Pivot with its label, Markers and
    // AutoInsert. Those four depend on whether the IP has a curve, and ShowCurveSettings decides
    // them.
    for (TControl* c : std::initializer_list<TControl*>{Find<TControl>("CurveLabel"), ClearSuper, InsBut, DelBut,
                                                         ReportBut, SuperGrid, PivotBox, ApplyButton})
        if (c) c->SetEnabled(true);
}

void TApplySuperForm::EndSuperelevationEdit()
{
    // The marks go even for an edit that was refused. The rest runs once for each edit begun,
    // since begun_ is cleared at the end and a second call stops at the test.
    ClearPlanMarks();
    if (!begun_) return;
    TRoadCursor& cursor = RoadCursor();
    const bool vertical = RoadEditState().verticalMode;
    // Undoes the selection of road 0 made at the start: the entry remembered for the mode in force
    // becomes the selected one again.
    SelectRoad(vertical ? cursor.verticalEntry : cursor.horizontalEntry);
    // The long sections of the alignments that follow the crossfalls are drawn again; the first
    // that cannot be says so.
    if (vertical) DrawAllLongSections();
    // The edit ends also when the setting cannot be written (the error is shown).
    WriteSettingsReported([this] { WriteSysDatInteger(SuperSettingPivot, pivotDefault_); });
    if (!rows_.empty()) ClearSuperDisplay(true);
    begun_ = false;
}

void TApplySuperForm::FormShow(TObject*)
{
    // Runs when the form is shown, after BeginSuperelevationEdit has filled ips_, rows_ and
    // ipNumber_; it only moves them into the controls and the diagram.
    cellError_ = false;
    if (!begun_) {
        // The edit was refused: the form shows an empty row and can only be closed.
        FillSuperGrid();
        return;
    }
    // The diagram's working records (the road's rows copied) and its entity table: without them
    // the form is not filled.
    if (ProgramModels().Super) {
        // The working records must exist before the rows are copied into them, and the copy must
        // be there before the edit on them starts.
        if (!CreateSuperWorkspace()) return;
        CopySuperRecords();
        StartSuperEdit(0);
    }
    const int count = static_cast<int>(ips_.size());
    // The ends of the alignment cannot be chosen: five IPs give a range of 1 to 3. With fewer than
    // three the bar is held at 0, which matches ipNumber_.
    IPBar->Min = count >= 3 ? 1 : 0;
    IPBar->Max = count >= 3 ? count - 2 : 0;
    IPBar->SetPosition(ipNumber_);
    // The maximum superelevation has no stored default and starts empty each time. The five values
    // after it come from the settings, and FormClose writes them back.
    MaxSuper->SetText(std::string());
    SfSetEdit(UnsuperedCrossfall, static_cast<double>(ReadSysDatFloat(SuperSettingCrossfall)));
    SfSetEdit(RunoffPercentIn, static_cast<double>(ReadSysDatFloat(SuperSettingPercentIn)));
    SfSetEdit(RunoffPercentOut, static_cast<double>(ReadSysDatFloat(SuperSettingPercentOut)));
    SfSetEdit(RunoffLengthIn, static_cast<double>(ReadSysDatFloat(SuperSettingLengthIn)));
    SfSetEdit(RunoffLengthOut, static_cast<double>(ReadSysDatFloat(SuperSettingLengthOut)));
    OpenDiagram();
    FillSuperGrid();
    SuperGrid->SetRow(0);
    if (!rows_.empty()) {
        DrawSuperDiagram();
        ZoomDiagramToCurve();
    }
}

TSuperDisplayForm* TApplySuperForm::Diagram() const
{
    // The display manager may have closed it (the project closing): then it is gone.
    TDisplayManager* manager = DisplayManager();
    // The pointer is only compared with the manager's list here, not followed, because the window
    // behind it may already be destroyed. Code that needs the window asks this method instead of
    // using diagram_ directly.
    if (!diagram_ || !manager || manager->Displays.IndexOf(diagram_) < 0) return nullptr;
    return diagram_;
}

void TApplySuperForm::OpenDiagram()
{
    TDQM* model = ProgramModels().Super;
    TDisplayManager* manager = DisplayManager();
    if (!model || !manager) return;
    EnsureSuperLayer(model);
    // The window is looked for in three steps: the one already held, then the first superelevation
    // window in the manager's list, then a new one. Only a new one gets its saved position, so a
    // window taken over stays where it is.
    if (!Diagram()) {
        diagram_ = nullptr;
        // A diagram window left open (a restored layout) is taken over.
        for (int i = 0; i < manager->Displays.Count() && !diagram_; ++i)
            diagram_ = dynamic_cast<TSuperDisplayForm*>(manager->Displays[i]);
        if (!diagram_) {
            diagram_ = static_cast<TSuperDisplayForm*>(manager->CreateDisplay(
                [](TComponent* o) -> TDQMDisplayBaseForm* { return new TSuperDisplayForm(o); }, "SUPER",
                SfLang(SuperDiagramCaptionText)));
            if (!diagram_) return;
            manager->RestoreWindowPos(diagram_, "Super");
        }
    }
    diagram_->Show();
}

void TApplySuperForm::CloseDiagram()
{
    TSuperDisplayForm* diagram = Diagram();
    // The pointer is cleared before the window is closed, so anything that asks for the diagram
    // meanwhile finds none. It also makes a second call harmless: both FormClose and the
    // destructor come here.
    diagram_ = nullptr;
    if (!diagram) return;
    DisplayManager()->SaveWindowPos(diagram, "Super");
    diagram->CloseByEditor();
}

bool TApplySuperForm::ZoomDiagramToCurve()
{
    TSuperDisplayForm* diagram = Diagram();
    // False without a diagram window or with an IP number outside the list, and then the view
    // stays as it is.
    if (!diagram || ipNumber_ < 0 || ipNumber_ >= static_cast<int>(ips_.size())) return false;
    return ZoomSuperDisplayToIP(diagram, ips_[static_cast<std::size_t>(ipNumber_)], rows_,
                                static_cast<int>(ips_.size()));
}

TSuperDesign TApplySuperForm::DesignValues() const
{
    TSuperDesign d;
    // A field left empty or not readable goes on as the null; AutoInsertRows receives it that way
    // and answers with a message number when it refuses.
    d.maxSuper = SfEditValue(MaxSuper);
    d.normalCrossfall = SfEditValue(UnsuperedCrossfall);
    d.runoffPercentIn = SfEditValue(RunoffPercentIn);
    d.runoffPercentOut = SfEditValue(RunoffPercentOut);
    d.runoffLengthIn = SfEditValue(RunoffLengthIn);
    d.runoffLengthOut = SfEditValue(RunoffLengthOut);
    return d;
}

bool TApplySuperForm::SelectIP(int number)
{
    const int count = static_cast<int>(ips_.size());
    // IPExit passes -1 for a text that does not read, so that ends here too. The form then returns
    // to IP 1. With no IP between the ends there is nothing to return to, and the call fails
    // without a message.
    if (number < 1 || number > count - 2) {
        if (count > 2) {
            MessageDlg(SfLang(SuperBadIPText), mtError, mbOK, 0);
            ipNumber_ = 1;
            IP->SetText("1");
            ShowCurveSettings();
            ZoomDiagramToCurve();
        }
        return false;
    }
    // Compared before ipNumber_ is overwritten. The settings are shown again even for the same
    // number, which puts the accepted number back in the edit: a typed "2.7" is cut to 2 and shown
    // as "2".
    const bool changed = number != ipNumber_;
    ipNumber_ = number;
    // ipNumber_ is already the new number when the bar moves, so the change event that may follow
    // finds both equal and does not come back into this method.
    if (IPBar->Position() != number) IPBar->SetPosition(number);
    ShowCurveSettings();
    // The grid shown again from the first row of the new curve when the table is longer than the
    // grid shows (not while a row of the grid is being chosen: that row is the one to show).
    int first = -1, last = -1;
    if (changed && !selectingCell_ && !rows_.empty()) {
        FillSuperGrid();
        // CurveRows works from curve_, so it gives the rows of the new curve only because
        // ShowCurveSettings ran above.
        if (CurveRows(first, last) && static_cast<int>(rows_.size()) > SuperGrid->VisibleRowCount()) {
            // While filling_ is set SuperGridSelectCell returns at once. Without it, moving the
            // row from code would commit the cell left and look for a curve again.
            filling_ = true;
            SuperGrid->SetTopRow(first);
            SuperGrid->SetRow(first);
            filling_ = false;
        }
    }
    if (changed) ZoomDiagramToCurve();
    return true;
}

void TApplySuperForm::ShowCurveSettings()
{
    curve_ = TSuperCurve{};
    if (ipNumber_ >= 1 && ipNumber_ < static_cast<int>(ips_.size())) {
        const HorizIPRecord& ip = ips_[static_cast<std::size_t>(ipNumber_)];
        const double deflection = ip.deflection;
        curve_.curveType = ip.curveType;
        // An angle point without a curve counts as none.
        if (curve_.curveType == 0 && std::fabs(deflection) < 2.424e-6) curve_.curveType = 3;
        // A positive deflection turns to the right; zero and negative count as left.
        curve_.rightHand = deflection > 0;
        curve_.ts = static_cast<double>(IPElementStation(ip, 0));
        curve_.tc = static_cast<double>(IPElementStation(ip, 1));
        curve_.ct = static_cast<double>(IPElementStation(ip, 2));
        curve_.st = static_cast<double>(IPElementStation(ip, 3));
        // A circular curve has no spirals, so its transition points are laid on the ends of the
        // arc. Code that spans ts to st then covers just the arc, as CurveRows and
        // DrawCurveMarkers need.
        if (curve_.curveType == 0) {
            curve_.ts = curve_.tc;
            curve_.st = curve_.ct;
        }
    }
    IP->SetText(std::to_string(ipNumber_));
    const bool curve = curve_.curveType != 3;
    Curve->SetText(SfLang(!curve ? SuperNoCurveText : curve_.curveType == 0 ? SuperCircularText : SuperSpiralText));
    // Unticked before EnableDesignValues reads it, so the design fields close, and Apply does not
    // try to insert rows for an IP without a curve.
    if (!curve) AutoInsert->SetChecked(false);
    Pivot->SetEnabled(curve);
    if (TControl* label = Find<TControl>("PivotLabel")) label->SetEnabled(curve);
    Markers->SetEnabled(curve);
    AutoInsert->SetEnabled(curve);
    EnableDesignValues();
    DrawCurveMarkers();
}

void TApplySuperForm::EnableDesignValues()
{
    const bool on = AutoInsert->Checked() && curve_.curveType != 3;
    for (TControl* c : std::initializer_list<TControl*>{MaxSuper, UnsuperedCrossfall, Find<TControl>("MaxSuperLabel"),
                                                         Find<TControl>("CrossfallLabel")})
        if (c) c->SetEnabled(on);
    // The runoff fields are open only for a circular curve; for a spiral the distances from ts to
    // tc and from ct to st are already given by the curve.
    const bool runoff = on && curve_.curveType == 0;
    for (TControl* c : std::initializer_list<TControl*>{RunoffPercentIn, RunoffPercentOut, RunoffLengthIn,
                                                         RunoffLengthOut, Find<TControl>("PercentLabel"),
                                                         Find<TControl>("LengthLabel"), Find<TControl>("InLabel"),
                                                         Find<TControl>("OutLabel")})
        if (c) c->SetEnabled(runoff);
}

void TApplySuperForm::IPExit(TObject*)
{
    double v = 0;
    // The fraction is dropped, and a text that does not read is passed as -1 for SelectIP to
    // refuse.
    SelectIP(SfNumber(IP->Text(), v) ? static_cast<int>(v) : -1);
}

void TApplySuperForm::IPKeyDown(TObject* sender, unsigned short& key, TShiftState)
{
    if (key == VK_RETURN || key == VK_TAB) IPExit(sender);
}

void TApplySuperForm::IPBarChange(TObject*)
{
    // SelectIP also moves the bar itself; this test ends that round trip.
    if (IPBar->Position() != ipNumber_) SelectIP(IPBar->Position());
}

void TApplySuperForm::AutoInsertClick(TObject*) { EnableDesignValues(); }

void TApplySuperForm::MarkersClick(TObject*) { DrawCurveMarkers(); }

void TApplySuperForm::DrawCurveMarkers()
{
    // The old marks go first, on every path, so an IP without a curve ends up with none and
    // repeated calls do not add up.
    ClearPlanMarks();
    if (ipNumber_ < 1 || ipNumber_ + 1 >= static_cast<int>(ips_.size()) || curve_.curveType == 3) return;
    const HorizIPRecord& ip = ips_[static_cast<std::size_t>(ipNumber_)];
    auto mark = [](double station, int kind) {
        AlignmentPosition at{};
        // A station that is not found on the alignment is left out without a message.
        if (FindHorizIPAtStation(at, station) == TChainResult::Found) MarkStation(at, kind);
    };
    if (!Markers->Checked()) {
        // With the box unticked there is a single mark in the middle of the arc: an arc of 60 that
        // begins at station 100 is marked at 130.
        mark(static_cast<double>(IPElementStation(ip, 1)) + ip.arcLength / 2, 0);
        return;
    }
    // Elements 0 and 3 are the outer ends of the spirals, 1 and 2 the ends of the arc. A circular
    // curve gets only the last two.
    for (const int k : {0, 3, 1, 2})
        if (ip.curveType != 0 || k == 1 || k == 2) mark(static_cast<double>(IPElementStation(ip, k)), 3);
    const TRoadModel& m = RoadModel();
    // The 0.001 margin keeps a station that lies on the road's start or end from being lost to
    // rounding. The null is tested first, since it is a number like any other to the comparisons.
    auto onRoad = [&m](double s) { return SfSet(s) && s >= m.startStation - 0.001 && s <= m.endStation + 0.001; };
    if (rows_.empty()) {
        // No rows yet: the ends of the range a transition of the curve would span.
        for (const double s : {curve_.ts, curve_.st})
            if (onRoad(s)) mark(s, 0);
        return;
    }
    int first = -1, last = -1;
    if (!CurveRows(first, last)) return;
    // The outermost rows of the curve's transition, where the crossfall is normal again, are
    // marked as well if they lie on the road.
    for (const int n : {first, last}) {
        const double s = rows_[static_cast<std::size_t>(n)].station;
        if (onRoad(s)) mark(s, 3);
    }
}

void TApplySuperForm::PivotChange(TObject*)
{
    const int at = Pivot->ItemIndex();
    pivotDefault_ = static_cast<std::uint8_t>(at >= 0 && at <= 3 ? at : 0);
    // The curve's transition takes the new pivot.
    if (rows_.empty()) {
        // The first row typed takes it.
        PivotBox->SetItemIndex(pivotDefault_);
        SuperGrid->SetCells(5, 0, SfLang(SuperPivotText[pivotDefault_]));
        SuperGrid->SetCol(5);
        return;
    }
    int first = -1, last = -1;
    // Without a complete transition for this curve only the default changes, and it applies to
    // rows made from now on.
    if (!CurveRows(first, last)) return;
    for (int i = first; i <= last; ++i) rows_[static_cast<std::size_t>(i)].pivotCode = pivotDefault_;
    // CopySuperRecords comes after this because it takes the road's stored rows, not rows_; the
    // other way round the diagram would be given the old pivot.
    StoreAndMark();
    if (ProgramModels().Super) CopySuperRecords();
    FillSuperGrid();
    DrawSuperDiagram();
}

namespace {

// The text a cell shows for a row's value.
std::string SuperCellText(const SuperelevationRecord& row, int col)
{
    if (col == 0) {
        const double station = row.station;
        return SfSet(station) ? SfTrim(FormatStation(3, station)) : std::string();
    }
    if (col >= 1 && col <= 4) {
        const int k = col - 1;
        const double v = SuperValue(row, k);
        // The blank mark is looked at before the value, because a blank widening holds 0 and would
        // otherwise be shown as a real zero.
        if (SuperBlank(row, k)) return SfLang(SuperBlankText);
        if (!SfSet(v)) return "?";
        // Superelevations are percentages and shown as stored. Widenings are divided by the
        // distance factor for display: with a factor of 0.3048 a stored 0.9144 shows as 3.000.
        // CommitSuperCell multiplies by the same factor on the way back.
        return k < 2 ? SfFixed(v) + "%" : SfFixed(v / static_cast<double>(CurrentDistanceFactor()));
    }
    if (col == 5) return SfLang(SuperPivotText[row.pivotCode <= 4 ? row.pivotCode : 0]);
    // The sign is shown as a word: with a factor of 1, -1.5 reads "1.500 in" and 1.5 reads "1.500
    // out". CommitSuperCell turns the word back into the sign.
    const double offset = row.pivotValue;
    return SfSet(offset) ? SfFixed(std::fabs(offset) / static_cast<double>(CurrentDistanceFactor())) +
                               (offset >= 0 ? " out" : " in")
                         : "?";
}

}  // namespace

void TApplySuperForm::ShowRow(int tableRow)
{
    TPellamGrid& g = *SuperGrid;
    // tableRow counts from 1, as the road's records do, while the grid and rows_ count from 0. A
    // number outside the table empties the matching grid row, and 0 empties the first one.
    const int r = tableRow - 1;
    if (tableRow < 1 || tableRow > static_cast<int>(rows_.size())) {
        for (int c = 0; c < g.ColCount(); ++c) g.SetCells(c, r < 0 ? 0 : r, std::string());
        return;
    }
    const SuperelevationRecord& row = rows_[static_cast<std::size_t>(r)];
    for (int c = 0; c < (skin_ ? 6 : 7); ++c) g.SetCells(c, r, SuperCellText(row, c));
}

void TApplySuperForm::FillSuperGrid()
{
    // filling_ keeps the cell handlers quiet, so half-filled cells are not taken for something
    // typed.
    filling_ = true;
    TPellamGrid& g = *SuperGrid;
    // The grid keeps one row even for an empty table, so that there is a cell to type the first
    // station into.
    const int count = std::max<int>(1, static_cast<int>(rows_.size()));
    g.SetRowCount(count);
    if (rows_.empty()) ShowRow(0);
    for (int n = 1; n <= static_cast<int>(rows_.size()); ++n) ShowRow(n);
    filling_ = false;
}

void TApplySuperForm::StoreAndMark()
{
    // Changes made in the form reach the road through here. The table is stored before the road is
    // marked and the alignment reported as changed, so whatever is made again then finds the new
    // rows.
    StoreSuperTable(rows_);
    PellamState().RoadModified = true;
    MarkRoadModified(true);
    // The rows' stations are key stations of the natural sections: those are made again.
    RoadAlignmentChanged();
}

bool TApplySuperForm::CommitSuperCell(int col, int row)
{
    // Answers true when the cell was taken or had nothing to take, false when the text was
    // refused. rangeRefused_ says that the range check has already shown its own message, so the
    // callers add none.
    cellError_ = rangeRefused_ = false;
    TPellamGrid& g = *SuperGrid;
    std::string text = SfTrim(g.Cells(col, row));
    const bool existing = row >= 0 && row < static_cast<int>(rows_.size());
    // The work is done on a copy, so a refused text leaves rows_ as it was. A row beyond the table
    // starts as an empty one with the default pivot.
    SuperelevationRecord r = existing ? rows_[static_cast<std::size_t>(row)] : EmptySuperRow(pivotDefault_);
    const SuperelevationRecord before = r;
    // Nothing typed into the empty table's row makes no row.
    if (!existing && (text.empty() || text == "?")) return true;
    // A cell left as it shows its row changes nothing: passing through a station cell keeps the
    // row's part in its transition, and a value keeps the decimals the cell does not show.
    if (existing && text == SfTrim(SuperCellText(r, col))) return true;
    if (col == 0) {
        const long double s = ParseStation(text);
        if (IsRoadNull(s)) {
            cellError_ = true;
            return false;
        }
        r.station = static_cast<double>(s);
        // A station typed by hand takes the row out of its transition: CurveRows looks for the
        // kinds NormalBefore and NormalAfter, so this row can no longer bound a curve.
        r.type = SuperKind::Other;
    } else if (col >= 1 && col <= 4) {
        // The cell shows its percentages with the sign, and SfNumber would refuse it: "2.5%" is
        // cut to "2.5". In the widening columns a percent sign stays and makes the text
        // unreadable.
        if (col <= 2 && !text.empty() && text.back() == '%') text = SfTrim(text.substr(0, text.size() - 1));
        const int which = col - 1;
        const bool blank = text.empty() || text == SfLang(SuperBlankText);
        double v = SfNull;
        if (!blank) {
            if (!SfNumber(text, v)) {
                cellError_ = true;
                return false;
            }
            if (col >= 3) {
                // From the units shown to the stored ones, before the range check, which therefore
                // sees the stored value.
                v *= static_cast<double>(CurrentDistanceFactor());
            }
        }
        // The widenings' range, with its own message.
        if (col >= 3 && !CheckSuperValue(blank, col, v)) {
            cellError_ = rangeRefused_ = true;
            return false;
        }
        // A blank widening is stored as 0, a blank superelevation as the null. DrawSuperDiagram
        // leaves out rows with a null superelevation, so such a row shows in the diagram only once
        // it has a value.
        SetSuperValue(r, which, blank && col >= 3 ? 0.0 : v);
        SetSuperBlank(r, which, blank);
    } else if (col == 6 && !skin_) {
        std::string u = text;
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        double sign = 1;
        // "IN" gives a negative offset, and "OUT" or no word a positive one. "1.5 in" is cut
        // before the word and becomes -1.5 times the distance factor. Without a word the position
        // is npos and the whole text is read. A typed minus does not count, because only the
        // absolute value is used: "-2 out" is +2.
        std::size_t at = u.find("IN");
        if (at != std::string::npos) {
            sign = -1;
        } else {
            at = u.find("OUT");
        }
        double v = SfNull;
        // An empty cell or "?" leaves the null, and the range check below decides whether that is
        // accepted.
        if (!u.empty() && u != "?") {
            if (!SfNumber(u.substr(0, at), v)) {
                cellError_ = true;
                return false;
            }
            v = sign * std::fabs(v) * static_cast<double>(CurrentDistanceFactor());
        }
        if (!CheckSuperValue(false, col, v)) {
            cellError_ = rangeRefused_ = true;
            return false;
        }
        r.pivotValue = v;
    } else {
        // The pivot column comes here: its value is set by PivotBoxChange and not read from the
        // text.
        return true;
    }
    // The records are compared byte by byte, so a text that gives the same values does not store
    // the table or mark the road as modified.
    if (std::memcmp(&r, &before, sizeof r) != 0 || !existing) {
        // A new row goes to the end of the table. That is the grid row typed into, because the
        // extra row exists only while the table is empty.
        if (!existing) rows_.push_back(r);
        else rows_[static_cast<std::size_t>(row)] = r;
        StoreAndMark();
    }
    // Writes the row back in its usual form, so a typed "2.5" turns into "2.500%".
    ShowRow(row + 1);
    return true;
}

void TApplySuperForm::SuperGridSelectCell(TObject*, int, int targetRow, bool& canSelect)
{
    if (filling_) return;
    TPellamGrid& g = *SuperGrid;
    const int currentRow = g.Row();
    // The cell being left is committed before the move. If it is refused the selection stays
    // there, and the text can be corrected.
    if (!CommitSuperCell(g.Col(), currentRow)) {
        // A value out of range has said so already; only a cell that does not read is named.
        if (!rangeRefused_)
            MessageDlg(FormatLangMessage(SfLang(SuperBadNumberText), {g.Cells(g.Col(), currentRow)}, true), mtError, mbOK,
                       0);
        canSelect = false;
        return;
    }
    if (targetRow < 0 || targetRow >= static_cast<int>(rows_.size())) return;
    if (targetRow != currentRow) {
        // The curve that holds the row's station becomes the one shown.
        const double station = rows_[static_cast<std::size_t>(targetRow)].station;
        const int count = static_cast<int>(ips_.size());
        // Takes the first curve whose range holds the station, within 0.001. The range is the arc
        // for a circular curve and runs from the start of the first spiral to the end of the
        // second otherwise. A row outside every curve leaves the IP shown as it is.
        for (int n = 1; SfSet(station) && n + 1 < count; ++n) {
            const HorizIPRecord& ip = ips_[static_cast<std::size_t>(n)];
            if (ip.curveType == 3) continue;
            const double from = static_cast<double>(IPElementStation(ip, ip.curveType == 0 ? 1 : 0));
            const double to = static_cast<double>(IPElementStation(ip, ip.curveType == 0 ? 2 : 3));
            if (station < from - 0.001 || station > to + 0.001) continue;
            if (n != ipNumber_) {
                // Tells SelectIP not to refill the grid or move its top row while the grid is
                // itself in the middle of selecting one.
                selectingCell_ = true;
                SelectIP(n);
                selectingCell_ = false;
            }
            break;
        }
    }
    MarkSuperRecordEntities(targetRow + 1);
}

void TApplySuperForm::SuperGridDrawCell(TObject*, int col, int row, const TRect& rect, unsigned)
{
    int first = -1, last = -1;
    // The rows of the current curve's transition stand out in the window colour against the button
    // colour of the others. When CurveRows fails, every row gets the button colour.
    const bool ofCurve = CurveRows(first, last) && row >= first && row <= last;
    TCanvas& canvas = SuperGrid->Canvas;
    canvas.Brush.Color = ofCurve ? clWindow : clBtnFace;
    canvas.FillRect(rect);
    canvas.TextOut(rect.Left + 2, rect.Top + 2, SuperGrid->Cells(col, row));
}

void TApplySuperForm::SuperGridTabKeyPressed(TObject*, TShiftState shift, unsigned short& key)
{
    const TPellamGrid& g = *SuperGrid;
    // Only a plain Tab in the pivot column of the last row is handled: the key is taken away from
    // the grid and a new row is added below. Every other Tab is left to the grid.
    if ((shift & ssShift) != 0 || g.Col() != 5 || g.Row() != g.RowCount() - 1) return;
    key = 0;
    InsButClick(InsBut);
}

void TApplySuperForm::SuperGridKeyDown(TObject*, unsigned short& key, TShiftState)
{
    if (key != VK_RETURN || filling_) return;
    TPellamGrid& g = *SuperGrid;
    // Enter commits the cell without leaving it.
    if (!CommitSuperCell(g.Col(), g.Row()) && !rangeRefused_)
        MessageDlg(FormatLangMessage(SfLang(SuperBadNumberText), {g.Cells(g.Col(), g.Row())}, true), mtError, mbOK, 0);
}

void TApplySuperForm::SuperGridExit(TObject*)
{
    // What was typed into the cell left counts, as when another cell is chosen.
    if (filling_) return;
    TPellamGrid& g = *SuperGrid;
    if (!CommitSuperCell(g.Col(), g.Row()) && !rangeRefused_)
        MessageDlg(FormatLangMessage(SfLang(SuperBadNumberText), {g.Cells(g.Col(), g.Row())}, true), mtError, mbOK, 0);
}

void TApplySuperForm::PivotBoxChange(TObject*)
{
    TPellamGrid& g = *SuperGrid;
    const int row = g.Row();
    const int at = PivotBox->ItemIndex();
    if (at < 0) return;
    // Choosing a pivot in the empty table makes the row, in the same way as typing into a cell
    // does. The reference below is taken after this, because growing the vector can move its
    // elements.
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row + 1), EmptySuperRow(pivotDefault_));
    SuperelevationRecord& r = rows_[static_cast<std::size_t>(row)];
    r.pivotCode = static_cast<std::uint8_t>(at);
    // Only code 3 keeps an offset typed for the row; with another pivot it goes back to 0, so an
    // old offset does not come back later.
    if (at != 3) r.pivotValue = 0;
    StoreAndMark();
    ShowRow(row + 1);
}

void TApplySuperForm::InsButClick(TObject*)
{
    // The number of the current row counted from 1 is also the index of the row that will follow
    // it. With grid row 2 current, after is 3, and the new row is selected at index 3. An empty
    // table gives 0.
    const int after = rows_.empty() ? 0 : SuperGrid->Row() + 1;
    if (!InsertSuperRow(rows_, after, pivotDefault_)) return;
    StoreAndMark();
    FillSuperGrid();
    SuperGrid->SetRow(after);
    SuperGrid->SetCol(0);
}

void TApplySuperForm::DelButClick(TObject*)
{
    if (rows_.empty()) return;
    const int select = DeleteSuperRow(rows_, SuperGrid->Row() + 1);
    StoreAndMark();
    FillSuperGrid();
    // DeleteSuperRow takes and answers row numbers counted from 1. The lower limit covers the
    // table that has just become empty.
    SuperGrid->SetRow(std::max(0, select - 1));
    // The curve stays shown; the table is applied at once and the row now current marked.
    ShowCurveSettings();
    ApplyButtonClick(nullptr);
    if (!rows_.empty()) MarkSuperRecordEntities(SuperGrid->Row() + 1);
}

void TApplySuperForm::ApplyButtonClick(TObject*)
{
    if (AutoInsert->Checked()) {
        // A positive answer is the number of a message to show and a negative one stops without a
        // message. In both cases the box stays ticked, so the values can be corrected and applied
        // again.
        const int text = AutoInsertRows(rows_, DesignValues(), curve_, pivotDefault_);
        if (text > 0) {
            MessageDlg(SfLang(static_cast<unsigned>(text)), mtError, mbOK, 0);
            return;
        }
        if (text < 0) return;
        // Unticked after a success, so that pressing Apply again does not insert the curve's rows
        // a second time.
        AutoInsert->SetChecked(false);
        EnableDesignValues();
    }
    // The blanks are worked out before the check, and the grid is filled in between, so the user
    // sees the calculated values even when the rows are then refused. Refused rows stay in the
    // form and are not stored here.
    InterpolateBlankRows(rows_);
    FillSuperGrid();
    const TRoadModel& m = RoadModel();
    if (!ValidateSuperRows(rows_, m.startStation, m.endStation)) return;
    StoreAndMark();
    // The diagram's working records take the rows applied; the diagram is drawn again around the
    // curve.
    if (ProgramModels().Super) CopySuperRecords();
    DrawSuperDiagram();
    ZoomDiagramToCurve();
}

void TApplySuperForm::ClearSuperClick(TObject*)
{
    if (MessageDlg(SfLang(SuperClearAllText), mtConfirmation, mbOK | mbCancel, 0) != mrOk) return;
    rows_.clear();
    StoreAndMark();
    FillSuperGrid();
    // With no rows left the drawing only empties the diagram's layer.
    DrawSuperDiagram();
}

bool TApplySuperForm::CurveRows(int& first, int& last) const
{
    if (rows_.empty() || curve_.curveType == 3) return false;
    // From the curve's normal crossfall row before it to the one after it.
    const double from = std::min(curve_.ts, curve_.tc), to = std::max(curve_.st, curve_.ct);
    first = last = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const double s = rows_[static_cast<std::size_t>(i)].station;
        const std::uint8_t kind = rows_[static_cast<std::size_t>(i)].type;
        if (!SfSet(s)) continue;
        // The last normal row before the curve and the first one after it bound the transition:
        // first is overwritten as the loop goes on, while last is kept once found. For a curve
        // from 100 to 200 with normal rows before at 20 and 80 and after at 230 and 300, the
        // result is 80 to 230. This relies on the rows being in station order.
        if (kind == SuperKind::NormalBefore && s <= from) first = i;
        if (kind == SuperKind::NormalAfter && s >= to && last < 0) last = i;
    }
    // Both ends are needed, in this order. A curve with only one of them counts as having no
    // transition, and the callers leave its rows alone.
    return first >= 0 && last > first;
}

void TApplySuperForm::ClearPIButClick(TObject*)
{
    int first = -1, last = -1;
    if (!CurveRows(first, last)) return;
    const std::string question =
        FormatLangMessage(SfLang(SuperClearCurveText),
                          {SfTrim(FormatStation(3, rows_[static_cast<std::size_t>(first)].station)),
                           SfTrim(FormatStation(3, rows_[static_cast<std::size_t>(last)].station))},
                          true);
    if (MessageDlg(question, mtConfirmation, mbOK | mbCancel, 0) != mrOk) return;
    // Both bounding rows go too; the + 1 is there because erase stops before its end position.
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    StoreAndMark();
    if (ProgramModels().Super) CopySuperRecords();
    FillSuperGrid();
    DrawSuperDiagram();
    ZoomDiagramToCurve();
}

int TApplySuperForm::DrawSuperDiagram()
{
    TDQM* model = ProgramModels().Super;
    if (!model || !model->FLayerManager || !model->FEntityManager) return 0;
    TLayerManager& layers = *model->FLayerManager;
    TEntityManager& store = *model->FEntityManager;
    const std::string layer = SfLang(SuperDiagramLayerText);
    // The layer is deleted with everything on it and made again, so nothing of the previous
    // drawing remains. Entities put on this layer by other means would go as well.
    if (layers.IndexOfLayer(layer) > 0) store.DeleteLayerWithEntities(layer);
    if (layers.IndexOfLayer(layer) <= 0) layers.AddLayer(layer);
    layers.SetCurrentLayer(layer, true);
    const std::int16_t set = static_cast<std::int16_t>(layers.CurrentLayerSet());
    // The points of each record as the diagram now has them.
    CreateSuperEntityTable(SuperWorkingRecords);
    const int entries = std::max<int>(SuperWorkingRecords, static_cast<int>(rows_.size()));
    // The points of the old drawing are gone with the layer, so each record's list is emptied
    // first. Records without a drawn row keep an empty list and cannot lead to deleted points.
    for (int n = 1; n <= entries; ++n) SetSuperRecordEntities(n, {});
    // The pivot line of offset pivots: the offset scaled to the crossfalls.
    double largestFall = 0, largestOffset = 0;
    for (const SuperelevationRecord& r : rows_) {
        for (const double v : {static_cast<double>(r.superLeft), static_cast<double>(r.superRight)})
            if (SfSet(v)) largestFall = std::max(largestFall, std::fabs(v));
        const double o = r.pivotValue;
        if (SfSet(o)) largestOffset = std::max(largestOffset, std::fabs(o));
    }
    const auto addPoint = [&](double station, double height, std::int32_t key) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.H.Layer = set;
        p.H.OwnerTag = key;
        p.H.Style = static_cast<std::int16_t>(GetDefaultPointStyle());
        p.Coords[0] = p.Coords[1] = p.Coords[4] = NullValue;
        p.Coords[2] = height;
        p.Coords[3] = station;
        std::int32_t id = 0;
        // 0 stands for a point that could not be stored. addLine tests for it and leaves out the
        // lines that would need the point.
        return store.AddEntityRaw(ekPoint, &p, id) == arStored ? id : 0;
    };
    const auto addLine = [&](std::int32_t a, std::int32_t b, int style, std::int32_t key) {
        if (a == 0 || b == 0) return;
        TLineRecord l{};
        l.H.Layer = set;
        l.H.OwnerTag = key;
        l.H.Style = static_cast<std::int16_t>(style);
        l.Point1 = a;
        l.Point2 = b;
        std::int32_t id = 0;
        store.AddEntityRaw(ekLine, &l, id);
    };
    // The styles by pivot: left, pivot line, right.
    const std::array<int, 7> made = MakeSuperLineStyles();
    // The order of the styles in the array is not numeric: it has to match what
    // MakeSuperLineStyles returns.
    const int solid1 = made[0], solid3 = made[1], solid2 = made[2];
    const int dashed1 = made[3], dashed3 = made[4], dashed2 = made[5], dashed5 = made[6];
    // Pivot 0 dashes the pivot line, 1 the left line and 2 the right line. The offset pivots, and
    // any other code, dash the pivot line in a style of its own.
    const auto styles = [&](int pivot) -> std::array<int, 3> {
        switch (pivot) {
        case 0: return {solid3, dashed1, solid2};
        case 1: return {dashed3, solid1, solid2};
        case 2: return {solid3, solid1, dashed2};
        default: return {solid3, dashed5, solid2};
        }
    };
    int drawn = 0;
    std::array<std::int32_t, 3> previous{};
    int previousPivot = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const SuperelevationRecord& r = rows_[static_cast<std::size_t>(i)];
        const double station = r.station, left = r.superLeft, right = r.superRight;
        // A row without a station or with an open superelevation is not drawn, and it breaks the
        // lines: the next row starts new ones instead of being joined across the gap.
        if (!SfSet(station) || !SfSet(left) || !SfSet(right)) {
            previousPivot = -1;
            continue;
        }
        double pivotHeight = 0;
        if (r.pivotCode == 3 || r.pivotCode == 4) {
            const TSuperValues v = SuperelevationAtStation(rows_, i + 1, station);
            // Scaled so that the largest offset is drawn at half the height of the largest
            // superelevation. With a largest fall of 6 and a largest offset of 4, an offset of 4
            // is drawn at 3 and one of -2 at -1.5. The test on largestOffset avoids a division by
            // zero.
            if (SfSet(v.pivotOffset) && largestOffset > 0) pivotHeight = v.pivotOffset * largestFall / (2 * largestOffset);
        }
        // The left superelevation, the pivot line and the right superelevation, each keyed by what it shows.
        constexpr std::array<std::int32_t, 3> keys = {SuperLeftKey, SuperPivotKey, SuperRightKey};
        const std::array<std::int32_t, 3> points = {addPoint(station, left, keys[0]),
                                                    addPoint(station, pivotHeight, keys[1]),
                                                    addPoint(station, right, keys[2])};
        // The ids are kept under the row's number counted from 1, the same number
        // SuperGridSelectCell and DelButClick pass to MarkSuperRecordEntities.
        SetSuperRecordEntities(i + 1, {points.begin(), points.end()});
        if (previousPivot >= 0) {
            // A stretch between two rows takes its styles from the pivot of the row it starts at.
            const std::array<int, 3> s = styles(previousPivot);
            for (std::size_t k = 0; k < 3; ++k) addLine(previous[k], points[k], s[k], keys[k]);
        }
        previous = points;
        previousPivot = r.pivotCode;
        ++drawn;
    }
    return drawn;
}

std::string TApplySuperForm::ReportFile() const
{
    const std::string dir = RoadDataSeams().GetRoadReportDir ? RoadDataSeams().GetRoadReportDir() : std::string();
    // No separator is put between the folder and the name, so the folder has to end with one.
    // Without the hook the name is relative to the current directory.
    return dir + win::AnsiFileToUtf8(RoadModel().roadName) + SfLang(SuperReportNameText) + ".htm";
}

bool TApplySuperForm::WriteReport(const std::string& path)
{
    // The report is written under a temporary name and renamed only when it is complete, so a
    // write that fails does not leave half a report under the final name.
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    if (RoadDataSeams().WriteHtmlReportHeader)
        RoadDataSeams().WriteHtmlReportHeader(f, SfLang(SuperReportTitleText));
    else
        std::fprintf(f, "<html><head><title>%s</title></head><body>\n", SfLang(SuperReportTitleText).c_str());
    WriteSuperelevationSection(f);
    if (RoadDataSeams().WriteHtmlReportFooter)
        RoadDataSeams().WriteHtmlReportFooter(f);
    else
        std::fprintf(f, "</body></html>\n");
    // The error flag is read before fclose, after which f may no longer be used. fclose stands
    // first in the test below so that the file is closed in every case; it can also fail itself
    // when the last data is written out. The rename is tried only if both went well.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

void TApplySuperForm::ReportButClick(TObject*)
{
    InterpolateBlankRows(rows_);
    // WriteSuperelevationSection is given only the file, not the rows, so the table has to be
    // stored before the report is written.
    StoreSuperTable(rows_);
    FillSuperGrid();
    const std::string path = ReportFile();
    if (!WriteReport(path)) {
        MessageDlg(FormatLangMessage(SfLang(SuperReportFailedText), {path}, true), mtError, mbOK, 0);
        return;
    }
    if (RoadDataSeams().OpenReportFile) RoadDataSeams().OpenReportFile(path);
}

void TApplySuperForm::CloseButtonClick(TObject*) { Close(); }

void TApplySuperForm::FormCloseQuery(TObject*, bool& canClose)
{
    // A refused edit holds nothing of the road's to check or keep.
    if (!begun_) {
        canClose = true;
        return;
    }
    // A cell still being edited counts when the form closes; a text that is refused keeps the form
    // open.
    if (!CommitSuperCell(SuperGrid->Col(), SuperGrid->Row())) {
        canClose = false;
        return;
    }
    InterpolateBlankRows(rows_);
    const TRoadModel& m = RoadModel();
    // Rows that fail the check keep the form open too, and are stored only once they pass.
    canClose = ValidateSuperRows(rows_, m.startStation, m.endStation);
    if (canClose) StoreSuperTable(rows_);
}

void TApplySuperForm::FormClose(TObject*, TCloseAction& action)
{
    const std::pair<int, TEdit*> settings[] = {{SuperSettingCrossfall, UnsuperedCrossfall},
                                               {SuperSettingPercentIn, RunoffPercentIn},
                                               {SuperSettingPercentOut, RunoffPercentOut},
                                               {SuperSettingLengthIn, RunoffLengthIn},
                                               {SuperSettingLengthOut, RunoffLengthOut}};
    // The form closes and its edit ends also when the defaults cannot be written (the error is
    // shown once).
    if (begun_)
        WriteSettingsReported([&] {
            for (const auto& [number, edit] : settings) {
                const double v = SfEditValue(edit);
                // An empty or unreadable field leaves the stored default as it was.
                if (SfSet(v)) WriteSysDatFloat(number, v);
            }
        });
    // The edit ends while the working records and the diagram still exist; they are released only
    // after it.
    EndSuperelevationEdit();
    // The edit's working records and its diagram window go with it.
    FreeSuperWorkspace();
    CloseDiagram();
    if (FreeOnClose) action = caFree;
}

void SuperelevationCommand()
{
    if (TApplySuperForm* open = TApplySuperForm::Instance()) {
        open->ShowSemiModal();
        return;
    }
    if (!PellamState().RoadOpen) return;
    auto* form = new TApplySuperForm(nullptr);
    form->FreeOnClose = true;
    // The edit must begin before the form is shown, since FormShow fills the controls from what it
    // loads. A refused edit is shown too, with one empty row. The form has no owner, and
    // FreeOnClose makes it free itself when closed.
    form->BeginSuperelevationEdit();
    form->ShowSemiModal();
}

void InstallSuperelevationCommand()
{
    // The command can be called by this name only after this function has run.
    VesqorSeams().Commands["Superelevation"] = [] { SuperelevationCommand(); };
}
