#include "road/editor/RoadEditor.h"
#include "road/shell/TraceFile.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/ApplySuperForm.h"
#include "road/editor/DCRoadImport.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/RoadImport.h"
#include "road/exchange/ExchangeSeams.h"

#include "road/display/DQM.h"
#include "road/display/DisplayForms.h"
#include "road/display/DQMBase.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/TextDisplayer.h"
#include "road/editor/DesignSettings.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/NatSections.h"
#include "road/editor/IPChainCommit.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/editor/SectionStations.h"
#include "road/editor/LayersForm.h"
#include "road/editor/NewRoad.h"
#include "road/editor/XSDisplayForm.h"
#include "road/editor/RoadOptionsForm.h"
#include "road/editor/OpenRoad.h"
#include "road/editor/RoadDisplay.h"
#include "road/editor/NatSurfaceEdit.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadFieldHandlers.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/Superelevation.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/editor/RoadImport.h"
#include "road/editor/VertCurve.h"
#include "road/editor/roadcopy.h"
#include "road/editor/RoadLinework.h"
#include "road/editor/EditTemplateForm.h"
#include "road/editor/TemplatesForm.h"
#include "road/editor/LSBrowser.h"
#include "road/editor/XSBrowser.h"
#include "road/editor/InsertVIPsForm.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/ShiftVertAlignForm.h"
#include "road/editor/StationDetailsForm.h"
#include "road/editor/StationMarks.h"
#include "road/display/RoadStatus.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cstring>

namespace {

bool MetricUnits() { return GetDistanceUnits() == 1 || !GetUnitSettingsLoaded(); }
// A length given in metres and in feet, in the road's unit.
double UnitLength(double metres, double feet)
{
    return MetricUnits() ? metres : feet * static_cast<double>(GetFootFactor());
}

void ShowEditorError(int text)
{
    if (RoadDataSeams().ShowError)
        RoadDataSeams().ShowError(LoadLangString(static_cast<unsigned>(text)));
    else
        VesqorShowError(LoadLangString(static_cast<unsigned>(text)));
}

// Adds the seven layers to a model; false after text 12168 when one cannot be added.
bool AddEditorLayers(TDQM& model)
{
    for (const std::string& name : RoadEditState().layerNames) {
        if (model.FLayerManager->AddLayer(name) > 1) {
            ShowEditorError(TextRoadLayerNotAdded);
            return false;
        }
    }
    return true;
}

// Keeps a layer out of the layer list and hidden.
void UnlistAndHide(TDQM& model, const std::string& name)
{
    model.FLayerManager->SetLayerUnlisted(name, true);
    model.FLayerManager->HideLayer(name, false);
}

}  // namespace

TRoadEditState& RoadEditState()
{
    static TRoadEditState state;
    return state;
}

void InitAnnotationStyle(TAnnotationStyle& block)
{
    block = TAnnotationStyle{};
    block.textStyle = GetCurrentTextStyle();
    block.lineStyle = GetCurrentLineStyle();
}

void InitPositionLabels(TPositionLabels& block)
{
    block = TPositionLabels{};
    block.size = UnitLength(10, 30);
    block.spacing = UnitLength(10, 30);
    block.textStyle = GetCurrentTextStyle();
    block.lineStyle = GetCurrentLineStyle();
    block.symbol = 3;
    block.symbolName = GetSymbolName(3);
    block.justification = RoadEditState().design.labelJustification;
    // The font and its style flags of the current text style.
    TTextStyleRec text{};
    GetTextStyle(block.textStyle, text);
    if (const TFontEntry* font = FontEntry(text.Font)) {
        block.fontName = font->Name;
        for (int k = 0; k < 7; ++k) block.styleFlags[k] = (font->Style >> k & 1) != 0;
    }
}

void ResetRoadEditState()
{
    TRoadEditState& st = RoadEditState();
    TRoadModel& m = RoadModel();
    // The cached natural sections go, and the road's marks leave the plan: the road layer is the
    // only current one.
    ReleaseNatXS();
    ClearDesignPlan();
    if (TDQM* plan = ProgramModels().Plan; plan && !st.layerNames[0].empty()) {
        TLayerManager& layers = *plan->FLayerManager;
        if (layers.IndexOfLayer(st.layerNames[0]) > 0) layers.SetCurrentLayer(st.layerNames[0], true);
    }
    SetCurrentRoadIndex(0);
    ClearSectionStations();
    ClearRoadHeaderWarning();
    m.roadName.clear();
    m.startStation = 0;
    st.pendingFlags[0] = st.pendingFlags[1] = false;
    if (EditorSetRoadCaption) EditorSetRoadCaption(std::string());

    // The design parameters of a new road.
    TRoadDesignParameters& d = st.design;
    d = TRoadDesignParameters{};
    d.lengthStep = UnitLength(6.0, 20);
    d.objectHeight = UnitLength(0.2, 0.6);
    d.eyeHeight = UnitLength(1.15, 3.5);
    d.headlightHeight = UnitLength(0.6, 2);
    d.lineStyle = GetCurrentLineStyle();
    d.lineType = 2;
    d.lineTypeName = GetPatternName(2);
    d.superMethod = ReadSysDatInteger(2006);
    d.headerValue = 1;
    st.ipPageFlag = true;
    m.samplingInterval = d.lengthStep;
    ResetSightParameters(MetricUnits() ? 0 : static_cast<double>(GetFootFactor()));

    for (TAnnotationStyle& a : st.annotation) InitAnnotationStyle(a);
    st.annotation[1].spacing = RoadNull;
    for (TPositionLabels& l : st.labels) InitPositionLabels(l);
    st.labels[1].on = false;

    for (double& e : st.longSectionExtents) e = RoadNull;
    if (st.verticalMode) SwitchAlignmentMode(0);
    st.verticalMode = false;

    m.ipTotal = 0;
    st.verticalPoints = 0;
    m.rangeCount = 0;
    m.superCount = 0;
    m.equationCount = 0;
    st.currentEntry = 0;
    st.ipSelection = 0;
    m.currentString = 0;
    for (int k = 0; k < AlignmentCount; ++k) StringEntry(k).used = 0;
    st.stations.assign(10, 0.0);
    st.stationOffsets.fill(0.0);

    st.statusFlags = {1, 1, 1};
    st.pendingFlags[2] = st.pendingFlags[3] = false;
    SetRoadDataDir(RoadProjectFolder());
    if (RoadChangedHandler) RoadChangedHandler();
}

TTraceFile& RoadEditorTrace()
{
    static TTraceFile trace;
    return trace;
}

bool InitRoadEditor()
{
    TRoadEditState& st = RoadEditState();
    // The road editor's trace, while the program traces (nothing otherwise).
    RoadEditorTrace().Open(RoadEditorTraceName);
    ReadDesignSettings();
    TDQM* plan = ProgramModels().Plan;
    TDQM* ls = ProgramModels().LongSection;
    if (plan) {
        plan->Configuration()->PickFilter = DefaultPickFilter;
        plan->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    }
    FreeRoadModelTables();
    // A station equation table below one record cannot be made: a settings file that asks for one
    // fails the editor as a table that could not be created.
    const bool tablesMade = DesignSettings().maxEQs >= 1 && CreateRoadModelTables(DesignSettings().maxEQs);
    if (tablesMade) {
        // The road's first superelevation record, as a new one is made.
        const SuperelevationRecord r = InitSuperRecord();
        PagedArrayPut(RoadModel().superelevations, 1, &r);
    }
    for (std::size_t k = 0; k < RoadEditorLayerTexts.size(); ++k)
        st.layerNames[k] = LoadLangString(static_cast<unsigned>(RoadEditorLayerTexts[k]));

    if (plan && !AddEditorLayers(*plan)) return false;
    if (!tablesMade) {
        ShowEditorError(TextRoadTablesNotCreated);
        return false;
    }
    if (ls && !AddEditorLayers(*ls)) return false;
    st.longSectionShown = false;
    st.longSectionPlaced = false;
    // Every layer but the road layer is unlisted and hidden in the plan; all seven in the long
    // section.
    for (std::size_t k = 1; k < st.layerNames.size(); ++k) {
        if (plan) UnlistAndHide(*plan, st.layerNames[k]);
    }
    if (ls) {
        for (const std::string& name : st.layerNames) UnlistAndHide(*ls, name);
    }
    const bool skin = PellamState().SkinMode;
    st.longSectionSwitches[0] = true;   // 8242
    st.longSectionSwitches[1] = !skin;  // 8310
    st.longSectionSwitches[2] = true;   // 2739
    st.longSectionSwitches[3] = !skin;  // 8979
    st.longSectionSwitches[4] = !skin;  // 3120
    st.regionSampleWidth = UnitLength(50, 150);
    st.regionStationInterval = UnitLength(20, 50);
    ResetRoadEditState();
    PellamState().RoadCount = CountNamedRoads();
    st.initialised = true;
    return true;
}

bool ReleaseRoadTables()
{
    ReleaseNatXS();
    FreeRoadModelTables();
    return true;
}

bool RDEDInitialise()
{
    TProgramModels& models = ProgramModels();
    if (EditorLSBrowser) {
        if (models.LongSection) models.LongSection->FOnBrowse = EditorLSBrowser;
        if (models.Plan) models.Plan->FOnBrowse = EditorLSBrowser;
    }
    if (EditorXSBrowser && models.CrossSection) models.CrossSection->FOnBrowse = EditorXSBrowser;
    return InitRoadEditor();
}

bool RDEDFinalise()
{
    RoadEditState().initialised = false;
    const bool released = ReleaseRoadTables();
    RoadEditorTrace().Close();
    if (VesqorSeams().FreeFormatDirectives) VesqorSeams().FreeFormatDirectives();
    return released;
}

void InstallRoadEditorSeams()
{
    VesqorSeams().RDEDInitialise = RDEDInitialise;
    VesqorSeams().RDEDFinalise = RDEDFinalise;
    RoadDataSeams().CreateNewRoad = [] { return CreateRoad(true); };
    // The display windows carry the name of the road made, opened or copied after their own.
    EditorSetRoadCaption = [](const std::string& name) {
        if (TDisplayManager* manager = DisplayManager()) manager->SetCaption(name);
    };
    // A dependent string's grades along its own alignment: the length between two stations
    // measured along it (the station difference for the master).
    EditorDistanceAlongAlignment = AlignmentLengthBetween;
    RegisterNewRoadForm();
    RegisterRoadOptionsForm();
    InstallRoadCursorSeams();
    RegisterCopyRoadForm();
    // The template of a station between assignments, "*" resolved on both sides.
    InstallTemplateAssignmentServices();
    // The design heights and the route's crossing of each section, for the road value file.
    InstallRoadValueServices();
    InstallRoadWalkServices();
    // The superelevation of an alignment at a station, from the road's superelevation table.
    InstallSuperelevationServices();
    // The horizontal reading of a road made from a centre-line or data collector file.
    InstallRoadImportServices();
    // The natural sections of the road computed from its terrain models, and brought up to date
    // before the road is saved.
    InstallNaturalSectionServices();
    VesqorSeams().Commands["NewRoad"] = [] { NewRoadCommand(); };
    VesqorSeams().Commands["RoadOptions"] = [] { RoadOptionsCommand(); };
    // The layer visibility of the current display window's model.
    if (!VesqorSeams().Commands["Layers"]) InstallLayersCommand();
    // The cross-section review over the road's natural cross-sections.
    if (!VesqorSeams().Commands["Sections"]) InstallSectionReviewCommand();
    VesqorSeams().Commands["SaveRoadAs"] = [] { SaveRoadAsCommand(); };
    RoadDataSeams().ApplyStationEquations = ApplyStationEquations;
    // The long section's VIPs, curves, grade lines and annotations stand raised by the string's
    // offset, as the editor's own long section points do; a missing level stays missing.
    RoadDataSeams().AddVerticalOffset = [](int string, double level) {
        return level == RoadNull ? level : AddStationOffset(level, string);
    };
    RoadDataSeams().OffsetLimitsAtStation = [](double station, double& left, double& right) {
        RangeLimitsAtStation(station, left, right);
    };
    RoadDataSeams().RangeWidths = [](const std::uint8_t range[72], double& first, double& second) {
        RangeRecord r;
        std::memcpy(&r, range, sizeof r);
        first = r.width1;
        second = r.width2;
    };
    VesqorSeams().RoadEditorFieldHandlers = [] { return static_cast<TFFIFieldHandlers*>(&RoadEditorFieldHandlers()); };
    if (!EditorJobSurfaceNames)
        EditorJobSurfaceNames = [] {
            std::vector<std::string> names;
            FillSurfaceList(names, false, true);
            return names;
        };
    if (!EditorCloseRoadDisplay) EditorCloseRoadDisplay = CloseRoadDisplay;
    // The road's own points and labels leave the plan before it is drawn again or closed.
    if (!RoadDataSeams().RemoveRoadPlanEntities) RoadDataSeams().RemoveRoadPlanEntities = RemoveRoadDisplayEntities;
    if (!EditorPlotRoadDesignPoints) EditorPlotRoadDesignPoints = [] { PlotRoadDesignPoints(); };
    // The close-road command's drawing of the closed road: its design points and its line work
    // joined to them. After the horizontal editor closes, the open road's display is drawn again.
    // Each is followed by the road's drawing shown whole, as after a road is opened: the plan's
    // index made again over what was drawn (new line work may lie outside the extents it had),
    // its views fitted to it and redrawn.
    auto showRoad = [] {
        if (RoadDataSeams().ShowOpenedRoad) RoadDataSeams().ShowOpenedRoad(GetCurrentRoadIndex(), 0);
    };
    if (!VesqorSeams().Commands["DrawRoad"])
        VesqorSeams().Commands["DrawRoad"] = [showRoad] {
            PlotRoadDesignPoints();
            showRoad();
        };
    if (!EditRoadHooks().UpdateRoadDisplay) EditRoadHooks().UpdateRoadDisplay = [] { UpdateRoadDisplay(); };
    if (!EditRoadHooks().ZoomPlanExtents) EditRoadHooks().ZoomPlanExtents = showRoad;
    RegisterOpenRoadForm();
    RegisterImportRoadForm();
    if (!ExchangeSeams().ImportRoadFromDCFile)
        ExchangeSeams().ImportRoadFromDCFile = [](const std::string& fileName) {
            SetDCImportFileName(fileName);
            return ImportRoadFromDCFile(false);
        };
    if (!ExchangeSeams().ImportRoadFromCentreLineFile)
        ExchangeSeams().ImportRoadFromCentreLineFile = [](const std::string& fileName) {
            SetCentreLineFileName(fileName);
            return ImportCentreLineFile();
        };
    if (!ExchangeSeams().ExportCentreLineFile) ExchangeSeams().ExportCentreLineFile = ExportCentreLineFile;
    // The TDF export: the templates along the road checked (asking whether to go on where the
    // road lacks them), then the centre-line file written, its name asked for when none is given.
    if (!ExchangeSeams().CheckTemplateAssignment)
        ExchangeSeams().CheckTemplateAssignment = [](bool confirming) { return ConfirmTemplatesForCompute(confirming); };
    if (!ExchangeSeams().WriteTDFFile)
        ExchangeSeams().WriteTDFFile = [](const std::string& fileName) { return ExportCentreLineFile(fileName); };
    VesqorSeams().Commands["OpenRoad"] = [] { OpenRoadCommand(); };
    VesqorSeams().OpenRecentRoad = OpenRecentRoad;
    VesqorSeams().CountRoads = CountNamedRoads;
    VesqorSeams().RoadNames = [] {
        std::vector<std::string> names;
        int road = 0;
        FillRoadNameList(false, names, road);
        std::sort(names.begin(), names.end());
        return names;
    };
    RoadDataSeams().ResetRoadModel = [] {
        FreeRoadModelTables();
        if (CreateRoadModelTables()) {
            // The road's first superelevation record, as a new one is made.
            const SuperelevationRecord r = InitSuperRecord();
            PagedArrayPut(RoadModel().superelevations, 1, &r);
        }
        ResetRoadEditState();
    };
    if (!VesqorSeams().RoadInfoName)
        VesqorSeams().RoadInfoName = [](int road) {
            std::string name;
            return GetRoadInfoString(road, name) ? name : std::string();
        };
    // The road names of the road files go to the plan's road information.
    if (!RoadDataSeams().SetRoadInfoString) RoadDataSeams().SetRoadInfoString = SetRoadInfoString;
    // The horizontal alignment editor.
    InstallHorizontalEditor();
    InstallVerticalEditor();
    InstallInsertVIPsCommand();
    InstallShiftVertAlignCommand();
    InstallStationCalculator();
    InstallSuperelevationCommand();
    InstallVerticalEditorDisplay();
    InstallHorizontalAdapters();
    InstallPlanMarkHooks();
    // The Templates window.
    InstallTemplatesCommand();
    InstallTemplateEditorCommand();
    // The road's linework in the plan.
    InstallRoadLinework();
    // The cross-section model's initialiser and browser, and the plan's and long section's.
    InstallXSBrowser();
    InstallLSBrowser();
}
