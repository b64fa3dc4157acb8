#include "road/editor/StationDetailsForm.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/SectionStations.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/SectionCompute.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr double CalcTol = 0.001;

bool CalcValue(TFloatEdit* e, double& value)
{
    if (!e->ValidateQuiet()) return false;
    const double v = static_cast<double>(e->Value());
    if (IsRoadNull(v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void CalcFocus(TWinControl* c)
{
    if (c && c->CanFocus()) c->SetFocus();
}

TStationdetailsform* g_calculator = nullptr;

// With CORVANE_VIEW_STATE naming a folder, the dialog's fields as shown after a calculation go to
// "calculator.txt" there, one "name text" a line (written aside and renamed into place).
void WriteCalculatorState(const TStationdetailsform& f)
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    if (!folder || !*folder) return;
    const std::string file = std::string(folder) + "/calculator.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    const std::pair<const char*, TFloatEdit*> fields[] = {{"station", f.FindStation}, {"offset", f.FindOffset},
                                                          {"easting", f.Easting},     {"northing", f.Northing},
                                                          {"elevation", f.Elevation}};
    for (const auto& [name, edit] : fields) std::fprintf(out, "%s %s\n", name, edit->Text().c_str());
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

}  // namespace

TStationCalculatorHooks& StationCalculatorHooks()
{
    static TStationCalculatorHooks hooks;
    return hooks;
}

TStationdetailsform::TStationdetailsform(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("ModeClick", TNotifyEvent([this](TObject* s) { ModeClick(s); }));
    RegisterMethod("StationGroupEnter", TNotifyEvent([this](TObject* s) { StationGroupEnter(s); }));
    RegisterMethod("CoordinateGroupEnter", TNotifyEvent([this](TObject* s) { CoordinateGroupEnter(s); }));
    RegisterMethod("OKButClick", TNotifyEvent([this](TObject* s) { OKButClick(s); }));
    RegisterMethod("CloseButClick", TNotifyEvent([this](TObject* s) { CloseButClick(s); }));
    RegisterStationdetailsform();
    ReadVesqorForm(*this, "Stationdetailsform");
    CoordinateBut = Find<TResRadioButton>("CoordinateBut");
    StationOffsetBut = Find<TResRadioButton>("StationOffsetBut");
    FindStation = Find<TChainageEdit>("FindStation");
    FindOffset = Find<TDistanceEdit>("FindOffset");
    Easting = Find<TEastingEdit>("Easting");
    Northing = Find<TNorthingEdit>("Northing");
    Elevation = Find<THeightEdit>("Elevation");
    OKBut = Find<TResButton>("OKBut");
    CloseBut = Find<TResButton>("CloseBut");
    FindOffset->FieldType = ed_offset_fld;
    SetCaption(LoadLangString(TextCalculatorCaption));
    layer_ = LoadLangString(TextCalculatorLayer);
    lineStyle_ = RoadEditState().design.lineStyle;
    if (TDQM* plan = ProgramModels().Plan) {
        TLayerManager& layers = *plan->FLayerManager;
        if (layers.IndexOfLayer(layer_) <= 0) layers.AddLayer(layer_);
    }
    g_calculator = this;
}

TStationdetailsform::~TStationdetailsform()
{
    if (g_calculator == this) g_calculator = nullptr;
}

void TStationdetailsform::EnableFields()
{
    FindStation->SetEnabled(coordinateMode_);
    FindOffset->SetEnabled(coordinateMode_);
    Easting->SetEnabled(!coordinateMode_);
    Northing->SetEnabled(!coordinateMode_);
    Elevation->SetEnabled(false);
    if (coordinateMode_) {
        FindStation->SetValue(RoadNull);
        FindOffset->SetValue(0);
        CalcFocus(FindStation);
    } else {
        Easting->SetValue(RoadNull);
        Northing->SetValue(RoadNull);
        CalcFocus(GetEastBeforeNorth() ? static_cast<TWinControl*>(Easting) : Northing);
    }
}

void TStationdetailsform::RemoveMarksAndEntities()
{
    ClearPlanMarks();
    TDQM* plan = ProgramModels().Plan;
    if (!plan || layer_.empty()) return;
    // The layer emptied and kept as the only current one: what the road adds to the plan while
    // the dialog is open (the temporary points of a section run) has a layer to go on.
    if (plan->FLayerManager->IndexOfLayer(layer_) <= 0) plan->FLayerManager->AddLayer(layer_);
    plan->FLayerManager->SetCurrentLayer(layer_, true);
    plan->FEntityManager->RemoveCurrentLayersFromAll();
}

void TStationdetailsform::FormShow(TObject*)
{
    lastSectionStation_ = RoadNull;
    CoordinateBut->SetChecked(coordinateMode_);
    StationOffsetBut->SetChecked(!coordinateMode_);
    EnableFields();
    Elevation->SetValue(RoadNull);
    RemoveMarksAndEntities();
}

void TStationdetailsform::ModeClick(TObject*)
{
    coordinateMode_ = CoordinateBut->Checked();
    EnableFields();
}

void TStationdetailsform::StationGroupEnter(TObject*)
{
    Easting->SetValue(RoadNull);
    Northing->SetValue(RoadNull);
    Elevation->SetValue(RoadNull);
    RemoveMarksAndEntities();
}

void TStationdetailsform::CoordinateGroupEnter(TObject*)
{
    FindStation->SetValue(RoadNull);
    FindOffset->SetValue(RoadNull);
    Elevation->SetValue(RoadNull);
    RemoveMarksAndEntities();
}

void TStationdetailsform::ShowElevation(double station, double offset)
{
    // Nothing of an earlier station stays shown.
    Elevation->SetValue(RoadNull);
    // On the centre line the profile gives the elevation (a point projected onto the line is on
    // it to within rounding).
    if (std::fabs(offset) < 1e-6) {
        double height = RoadNull;
        DesignHeightAtStation(0, station, height);
        Elevation->SetValue(height);
        return;
    }
    // Beside it the design section at the station does: a station without a natural section
    // becomes one of the road's extra section stations, and the section is computed once for any
    // number of offsets there.
    // The road is saved first (the computation reads its files), but only when there is something
    // to compute or add; a station is added only to a road with a terrain surface to take its
    // section from: the save of a road with a section station that has no natural section fails.
    const TStationCalculatorHooks& h = StationCalculatorHooks();
    auto saved = [&h] { return h.SaveRoad && h.SaveRoad(); };
    if (IsRoadNull(lastSectionStation_) || std::fabs(lastSectionStation_ - station) > CalcTol) {
        const bool natural = h.NaturalSectionAt && h.NaturalSectionAt(station);
        bool added = false;
        if (!natural && h.AddSectionStation && (!h.CanAddSectionStation || h.CanAddSectionStation()) && saved()) {
            h.AddSectionStation(station);
            MarkRoadModified(true);
            added = true;
        }
        // Saving the road takes a natural section at a station just added (from its terrain surface).
        if ((natural || added) && h.ComputeSectionAt && saved() &&
            (natural || (h.NaturalSectionAt && h.NaturalSectionAt(station))) && h.ComputeSectionAt(station))
            lastSectionStation_ = station;
    }
    if (IsRoadNull(lastSectionStation_) || std::fabs(lastSectionStation_ - station) > CalcTol) return;
    const double height = h.SectionHeightAtOffset ? h.SectionHeightAtOffset(offset) : RoadNull;
    if (!IsRoadNull(height)) Elevation->SetValue(height);
}

void TStationdetailsform::ShowResult(const TPlanePoint& centre, const TPlanePoint& result, const TPlanePoint& marked,
                                     double station, double offset)
{
    ShowElevation(station, offset);
    RemoveMarksAndEntities();
    MarkPlanPoint(marked.north, marked.east);
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return;
    const std::int32_t a = AddPlanLayerPoint(centre, layer_, 0);
    const std::int32_t b = AddPlanLayerPoint(result, layer_, 0);
    if (a == 0 || b == 0 || a == b) return;
    TLineRecord l{};
    l.Point1 = a;
    l.Point2 = b;
    std::int32_t id = 0;
    plan->FLayerManager->SetCurrentLayer(layer_, true);
    const int saved = GetCurrentLineStyle();
    SetCurrentLineStyle(lineStyle_);
    const int error = plan->FEntityManager->AddEntity(ekLine, &l, id);
    SetCurrentLineStyle(saved);
    if (error != arStored)
        RoadDataShowError("Line = " + std::to_string(a) + ":" + std::to_string(b) + " Scrn_err = " + std::to_string(error));
}

void TStationdetailsform::OKButClick(TObject*)
{
    const TRoadModel& m = RoadModel();
    if (coordinateMode_) {
        double s = 0, o = 0;
        if (!CalcValue(FindStation, s) || !CalcValue(FindOffset, o)) return;
        AlignmentPosition at{};
        if (s < m.startStation - CalcTol || s > m.endStation + CalcTol ||
            FindHorizIPAtStation(at, s) != TChainResult::Found) {
            RoadDataShowError(FormatLangMessage(LoadLangString(TextStationOutsideRoad), {FormatStation(3, s)}, false));
            CalcFocus(FindStation);
            return;
        }
        TPlanePoint c, r;
        Real bearing = 0;
        if (!HorizPointAtStation(at, c, bearing, 0)) return;
        r = c;
        if (o != 0 && !HorizPointAtStation(at, r, bearing, o)) return;
        Northing->SetValue(r.north);
        Easting->SetValue(r.east);
        // The result marked.
        ShowResult(c, r, r, s, o);
        WriteCalculatorState(*this);
        return;
    }
    double east = 0, north = 0;
    if (!CalcValue(Easting, east) || !CalcValue(Northing, north)) return;
    TPlanePoint foot;
    double offset = 0, station = RoadNull;
    if (!ProjectPointToAlignment({north, east}, false, foot, offset, station) || IsRoadNull(station)) {
        ReportRoadCondition(RoadConditionNotOnCentreLine, 0);
        CalcFocus(GetEastBeforeNorth() ? static_cast<TWinControl*>(Easting) : Northing);
        return;
    }
    FindStation->SetValue(station);
    FindOffset->SetValue(offset);
    // The centre-line point the coordinates refer to marked.
    ShowResult(foot, {north, east}, foot, station, offset);
    WriteCalculatorState(*this);
}

void TStationdetailsform::CloseButClick(TObject*) { Close(); }

void TStationdetailsform::FormClose(TObject*, TCloseAction& action)
{
    if (StationCalculatorHooks().EndSectionCompute) StationCalculatorHooks().EndSectionCompute();
    lastSectionStation_ = RoadNull;
    RemoveMarksAndEntities();
    if (TDQM* plan = ProgramModels().Plan) {
        if (plan->FLayerManager->IndexOfLayer(layer_) > 0) plan->FEntityManager->DeleteLayerWithEntities(layer_);
        // The dialog's layer was the current one: the default layer is current again.
        if (plan->FLayerManager->CurrentLayers().empty()) plan->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    }
    if (FromElements)
        if (TEditRoadForm* editor = TEditRoadForm::Instance()) editor->ReloadElementsIfShown();
    action = FreeOnClose ? caFree : caHide;
}

void RegisterStationdetailsform()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TStationdetailsform", "TSemiModalForm", nullptr); });
}

void InstallStationCalculator()
{
    auto open = [](bool fromElements) {
        if (!g_calculator) new TStationdetailsform(Application());
        g_calculator->FreeOnClose = true;
        g_calculator->FromElements = fromElements;
        if (TDQM* plan = ProgramModels().Plan) {
            TLayerManager& layers = *plan->FLayerManager;
            if (layers.IndexOfLayer(g_calculator->LayerName()) <= 0) layers.AddLayer(g_calculator->LayerName());
        }
        g_calculator->ShowSemiModal();
    };
    // The design section of the elevation beside the centre line: the cross-section review's
    // computation at the natural section of the station, begun once and ended when the dialog
    // closes. A station without a natural section becomes an extra section station of the road:
    // its natural sections are out of date then, and the save before the computation takes a
    // section there; a computation already begun reads the sections again.
    TStationCalculatorHooks& h = StationCalculatorHooks();
    static bool begun = false, ownList = false;
    if (!h.SaveRoad) h.SaveRoad = [] { return GetCurrentRoadIndex() > 0 && SaveRoadIfModified(); };
    if (!h.NaturalSectionAt)
        h.NaturalSectionAt = [](double station) {
            int number = 0;
            return NatXSNumberAtStation(station, number);
        };
    if (!h.ComputeSectionAt)
        h.ComputeSectionAt = [](double station) {
            int number = 0;
            if (!NatXSNumberAtStation(station, number)) return false;
            if (!begun) begun = BeginSectionCompute(true, true);
            if (!begun) return false;
            // The computed section's points, from which the elevation at an offset is read, are
            // kept in the section display list: made here when no cross-section view has it.
            if (!SectionDisplayListExists()) {
                if (!CreateSectionDisplayList()) return false;
                ownList = true;
            }
            double at = station;
            return ComputeSectionAtNatXS(number, nullptr, nullptr, false, at, false, false);
        };
    if (!h.AddSectionStation)
        h.AddSectionStation = [](double station) {
            AddSectionStation(station);
            RoadAlignmentChanged();
            if (StationCalculatorHooks().EndSectionCompute) StationCalculatorHooks().EndSectionCompute();
        };
    if (!h.CanAddSectionStation) h.CanAddSectionStation = RoadHasTerrainSurface;
    if (!h.SectionHeightAtOffset) h.SectionHeightAtOffset = SectionDisplayLevelAt;
    if (!h.EndSectionCompute)
        h.EndSectionCompute = [] {
            if (begun) EndSectionDisplay();
            begun = false;
            if (ownList) FreeSectionDisplayList();
            ownList = false;
        };
    if (!EditRoadHooks().OpenStationCalculator) EditRoadHooks().OpenStationCalculator = open;
    if (!EditVerticalHooks().OpenStationCalculator) EditVerticalHooks().OpenStationCalculator = [open] { open(false); };
}
