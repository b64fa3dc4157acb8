#include "road/editor/NewRoad.h"
#include "road/editor/NatSurfaceEdit.h"

#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "road/display/RoadStatus.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadNames.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"

#include <cstring>

TRoadImportState& RoadImportState()
{
    static TRoadImportState state;
    return state;
}

std::vector<std::string> JobRoadNames()
{
    std::vector<std::string> names;
    for (int road = 1; road <= MaxRoadNumber; ++road) {
        std::string name;
        if (RoadFileExists(road, "RDEF") && GetRoadInfoString(road, name) && !name.empty()) names.push_back(name);
    }
    return names;
}

void StoreRoadInfoName(int road, const std::string& name)
{
    if (RoadDataSeams().SetRoadInfoString)
        RoadDataSeams().SetRoadInfoString(road, name);
    else
        SetRoadInfoString(road, name);
}

namespace {

void SelectEntry(int entry)
{
    RoadModel().currentString = static_cast<std::int16_t>(entry);
    RoadEditState().currentEntry = entry;
}

}  // namespace

bool CreateRoad(bool newRoad)
{
    TRoadImportState& import = RoadImportState();
    TRoadModel& m = RoadModel();
    int entry = 0;
    int road = 0;
    std::string name;
    if (newRoad) {
        if (!FindFreeRoadNumber(road)) {
            RoadDataShowError(LoadLangString(TextNoFreeRoadNumber));
            return false;
        }
        if (import.kind == TRoadImportKind::CentreLine)
            name = (LoadLangString(TextImportedRoadName) + std::to_string(road)).substr(0, MaxRoadNameLength);
        else if (import.kind == TRoadImportKind::DataCollector)
            name = import.name.substr(0, MaxRoadNameLength);
    } else {
        entry = AllocateStringSlot();
        if (entry == 0) return true;
    }
    InitStringRecord(entry);
    StringEntry(entry).used = 1;
    if (newRoad || entry > 0) InitStringStyles(entry, 0);
    if (newRoad) {
        SetCurrentRoadIndex(road);
        m.roadName = win::Utf8ToAnsiFile(name);
        // Outside an import the road's job files are bound to it: the road current again, with
        // natural surfaces from its start station on and the route drawn in their style.
        if (import.kind == TRoadImportKind::None) {
            SetRoadDataDir(RoadProjectFolder());
            ReloadRoadContext();
        }
    }
    SelectEntry(entry);
    if (import.kind != TRoadImportKind::None) {
        import.failed = false;
        if (!EditorImportHorizontal || !EditorImportHorizontal(import.kind)) {
            import.failed = true;
            return true;
        }
        RoadEditState().ipPageFlag = false;
        SetRoadDataDir(RoadProjectFolder());
        const std::string unique = UniqueImportedRoadName(win::AnsiFileToUtf8(m.roadName), JobRoadNames());
        m.roadName = win::Utf8ToAnsiFile(unique);
        StoreRoadInfoName(GetCurrentRoadIndex(), unique);
        if (EditorElementsToIPs) EditorElementsToIPs();
        if (EditorRecomputeRoadIPs) EditorRecomputeRoadIPs();
    }
    return true;
}

TNewRoadForm::TNewRoadForm(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("OKButtonClick", TNotifyEvent([this](TObject* s) { OKButtonClick(s); }));
    ReadVesqorForm(*this, "NewRoadForm");
    RoadDetails = Find<TResGroupBox>("RoadDetails");
    RoadName = Find<TTextEdit>("RoadName");
    StartChainage = Find<TChainageEdit>("StartChainage");
    DTMSurfaceList = Find<TComboBox>("DTMSurfaceList");
    OKButton = Find<TResButton>("OKButton");
    Button2 = Find<TResButton>("Button2");
    SetCaption(LoadLangString(20997));
}

void TNewRoadForm::FormShow(TObject*)
{
    RoadName->SetText(std::string());
    StartChainage->SetValue(0);
    DTMSurfaceList->Items.Clear();
    DTMSurfaceList->Items.Add(LoadLangString(TextFirstSurfaceItem));
    if (EditorJobSurfaceNames)
        for (const std::string& s : EditorJobSurfaceNames()) DTMSurfaceList->Items.Add(s);
    DTMSurfaceList->SetItemIndex(0);
    if (RoadName->CanFocus()) RoadName->SetFocus();
}

void TNewRoadForm::OKButtonClick(TObject*)
{
    SetModalResult(mrNone);
    std::string name = RoadName->Text();
    const TRoadNameCheck check = CheckNewRoadName(name, JobRoadNames());
    RoadName->SetText(name);
    if (check == TRoadNameCheck::TooLong || check == TRoadNameCheck::Forbidden || check == TRoadNameCheck::Exists) {
        MessageDlg(LoadLangString(static_cast<unsigned>(RoadNameCheckText(check))),
                   check == TRoadNameCheck::TooLong ? mtWarning : mtError, mbOK, 0);
        return;
    }
    if (check == TRoadNameCheck::Empty) {
        if (RoadName->CanFocus()) RoadName->SetFocus();
        return;
    }
    if (!StartChainage->Validate()) return;
    const double start = static_cast<double>(StartChainage->Value());

    // The open road leaves the plan with its design points drawn.
    const bool roadWasOpen = GetCurrentRoadIndex() > 0;
    if (EditorCloseRoadDisplay) EditorCloseRoadDisplay();
    if (roadWasOpen && EditorPlotRoadDesignPoints) EditorPlotRoadDesignPoints();
    ResetRoadEditState();
    // The master alignment begins at the road's start station.
    RoadModel().startStation = RoadModel().masterStart = start;
    // The new road, with whatever files of an earlier road of its number are left erased.
    if (!NewRoadAndClearFiles()) {
        SetModalResult(mrCancel);
        return;
    }
    RoadEditState().newRoadFlag = true;
    const int road = GetCurrentRoadIndex();
    // The road keeps the library its templates come from, the current one, so that it opens
    // with it again whatever library another road made current meanwhile.
    SettingsA().templateLibrary = static_cast<std::int16_t>(GetTemplateLibraryIndex());

    const int surface = DTMSurfaceList->ItemIndex();
    if (surface > 0) {
        // The road's natural surface: one definition of the chosen surface from the start on.
        // The definitions a file of an earlier road left are deleted first, so the working
        // definition is reset to a new one of priority 1.
        ResetNatSurfaces();
        LoadNatSurfaces();
        for (int n = NatSurfaceMax; n >= 1; --n)
            if (!NatSurfaceName(n).empty()) DeleteNatSurface(n);
        ResetNaturalSurface();
        TWorkingNatSurface& w = WorkingNatSurface();
        w.name = w.surfaceName = DTMSurfaceList->Items.Get(surface);
        w.state = 3;
        StoreNaturalSurface(true);
        SaveNatSurfaces();
        // The road's sections are computed from the surface once it has an alignment.
        RoadModel().naturalSectionsStale = true;
    }
    RoadModel().roadName = win::Utf8ToAnsiFile(name);
    dcw::SetDcJobName(RoadModel().roadName);
    StoreRoadInfoName(road, name);
    if (EditorSetRoadCaption) EditorSetRoadCaption(name);
    SetModalResult(mrOk);
}

bool NewRoadCommand()
{
    TNewRoadForm form(nullptr);
    if (form.ShowModal() != mrOk) return false;
    PellamState().RoadOpen = true;
    PellamState().RoadNotYetSaved = true;
    PellamState().RoadModified = false;
    if (PellamState().Hooks.RoadListChanged) PellamState().Hooks.RoadListChanged();
    return true;
}

void RegisterNewRoadForm() { RegisterVclClass("TNewRoadForm", "TPellamForm", nullptr); }
