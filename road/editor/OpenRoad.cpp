/*
 * Lists the project's named roads and opens one of them, from the dialog or from the recent roads.
 * Both ways go through OpenRoadByName, which puts the open road away, finds the number that
 * carries the name and loads its definition. Only a successful load updates the remembered road,
 * the project's last edited road and the recent list. The callers then set the shell's flags by
 * whether a current road number is left.
 */
#include "road/editor/OpenRoad.h"

#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "road/display/RoadStatus.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadNames.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/editor/RoadDisplay.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <algorithm>

// 0 until a road has been opened; it lasts as long as the program runs and is not tied to a
// project here.
int& RememberedRoad()
{
    static int road = 0;
    return road;
}

namespace {

std::string RoadInfoNameOf(int road)
{
    std::string name;
    return GetRoadInfoString(road, name) ? name : std::string();
}

void MessageLine(const std::string& text)
{
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(text);
}

}  // namespace

// Lists names in order of road number, without the numbers, so opening has to search by name
// again. road returns the remembered road, else the one derived from the project's last edited
// road.
bool FillRoadNameList(bool showMessage, std::vector<std::string>& list, int& road)
{
    const int remembered = RememberedRoad();
    road = remembered > 0 ? remembered : GetStartRoadNumber(CurrentProject() ? CurrentProject()->Statdat.LastRoadEdited : 0);
    if (showMessage) MessageLine(LoadLangString(TextReadingRoads));
    list.clear();
    for (int n = 1; n <= MaxRoadNumber; ++n) {
        const bool isRemembered = n == remembered;
        // The remembered road is listed even when it has no definition file; CountNamedRoads makes
        // no such exception, so the two can differ by one.
        if (!isRemembered && !RoadFileExists(n, "RDEF")) continue;
        const std::string name = RoadInfoNameOf(n);
        if (!name.empty()) list.push_back(name);
    }
    if (showMessage) MessageLine(std::string());
    return true;
}

int CountNamedRoads()
{
    int count = 0;
    for (int n = 1; n <= MaxRoadNumber; ++n)
        if (RoadFileExists(n, "RDEF") && !RoadInfoNameOf(n).empty()) ++count;
    return count;
}

// Removing the name first moves a known road to the front instead of listing it twice: A, B, C
// becomes C, A, B when C is added. The oldest entries beyond the limit drop off. name must not
// refer to an element of the list, since the removal shifts the elements.
void AddRecentRoad(const std::string& name)
{
    TProject* p = CurrentProject();
    if (!p) return;
    RemoveRecentRoad(name);
    p->Roads.insert(p->Roads.begin(), name);
    if (p->Roads.size() > static_cast<std::size_t>(MaxRecentRoads)) p->Roads.resize(MaxRecentRoads);
}

void RemoveRecentRoad(const std::string& name)
{
    TProject* p = CurrentProject();
    if (!p) return;
    p->Roads.erase(std::remove(p->Roads.begin(), p->Roads.end(), name), p->Roads.end());
}

// True means that a road of this name was found, not that its definition loaded; callers check the
// current road number for that. The previous road is closed even when the name is not found.
bool OpenRoadByName(const std::string& name)
{
    // Taken before the closing and the reset, which may change the current road.
    const bool roadWasOpen = GetCurrentRoadIndex() > 0;
    if (EditorCloseRoadDisplay) EditorCloseRoadDisplay();
    if (roadWasOpen && EditorPlotRoadDesignPoints) EditorPlotRoadDesignPoints();
    ResetRoadEditState();
    int found = 0;
    // Stops at the first match, so the lowest number wins when two roads share a name.
    for (int n = 1; n <= MaxRoadNumber && found == 0; ++n)
        if (RoadFileExists(n, "RDEF") && RoadInfoNameOf(n) == name) found = n;
    if (found > 0) {
        // The number has to be current before the definition is read, as OpenRoadDefinition takes
        // no road of its own.
        SetCurrentRoadIndex(found);
        if (!OpenRoadDefinition()) {
            ResetRoadEditState();
        } else {
            RoadModel().roadName = win::Utf8ToAnsiFile(name);
            // The data collector exports name their job after the road last opened.
            dcw::SetDcJobName(RoadModel().roadName);
            RememberedRoad() = found;
            // FillRoadNameList falls back on this number while no road is remembered.
            if (TProject* p = CurrentProject()) p->Statdat.LastRoadEdited = found;
            AddRecentRoad(name);
            if (EditorSetRoadCaption) EditorSetRoadCaption(name);
            UpdateRoadDisplay();
        }
    }
    // Runs after a failed opening too, as the previous road has left the plan by then.
    auto zoom = VesqorSeams().Commands.find("ZoomExtents");
    if (zoom != VesqorSeams().Commands.end() && zoom->second) zoom->second();
    return found > 0;
}

void OpenRecentRoad(const std::string& name)
{
    TPellamState& st = PellamState();
    // Unsaved changes are settled before anything is closed; when saving answers false the open
    // road stays as it was and the handler at the end is not called.
    if (st.RoadOpen && GetCurrentRoadIndex() > 0 && (st.RoadModified || RoadHasChangesToSave())) {
        if (!SaveRoadIfModified()) return;
        st.RoadModified = false;
    }
    // Already set while the road is being opened, and taken back below if no road is current
    // afterwards.
    st.RoadOpen = true;
    if (OpenRoadByName(name)) {
        st.RoadOpen = true;
        st.RoadNotYetSaved = false;
    }
    if (GetCurrentRoadIndex() <= 0) {
        st.RoadOpen = false;
        st.RoadNotYetSaved = false;
        MessageDlg(LoadLangString(TextRoadNotOpened), mtError, mbOK, 0);
    }
    if (RoadChangedHandler) RoadChangedHandler();
}

TOpenRoadForm::TOpenRoadForm(TComponent* owner) : TPellamForm(owner)
{
    // The handlers are registered by name before the form is read, and the controls are looked up
    // after it, once they exist.
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("OkButClick", TNotifyEvent([this](TObject* s) { OkButClick(s); }));
    ReadVesqorForm(*this, "OpenRoadForm");
    RoadNameLabel = Find<TResLabel>("RoadNameLabel");
    RoadNameBox = Find<TComboBox>("RoadNameBox");
    OkBut = Find<TResButton>("OkBut");
    CancelBut = Find<TResButton>("CancelBut");
    SetCaption(LoadLangString(21016));
}

void TOpenRoadForm::FormShow(TObject*)
{
    std::vector<std::string> names;
    int road = 0;
    FillRoadNameList(true, names, road);
    // The open road is proposed, else the remembered or the job's default road.
    if (GetCurrentRoadIndex() > 0) road = GetCurrentRoadIndex();
    const std::string proposed = road > 0 ? RoadInfoNameOf(road) : std::string();
    // Sorted before the search below, so that the position found is also the index in the box. A
    // proposed name that is not listed selects the first entry, and an empty list selects none
    // (-1).
    std::sort(names.begin(), names.end());
    RoadNameBox->Items.Clear();
    for (const std::string& n : names) RoadNameBox->Items.Add(n);
    const auto at = std::find(names.begin(), names.end(), proposed);
    RoadNameBox->SetItemIndex(at == names.end() ? (names.empty() ? -1 : 0) : static_cast<int>(at - names.begin()));
    if (RoadEditState().verticalMode) SwitchAlignmentMode(0);
}

void TOpenRoadForm::OkButClick(TObject*)
{
    // Keeps the dialog open unless a road is open at the end, so after the error message another
    // name can be chosen.
    SetModalResult(mrNone);
    TPellamState& st = PellamState();
    const std::string name = RoadNameBox->Items.Get(RoadNameBox->ItemIndex());
    if (!name.empty() && OpenRoadByName(name)) {
        st.RoadOpen = true;
        st.RoadNotYetSaved = false;
    }
    if (GetCurrentRoadIndex() <= 0) {
        st.RoadOpen = false;
        st.RoadNotYetSaved = false;
    }
    if (st.RoadOpen) {
        SetModalResult(mrOk);
        return;
    }
    MessageDlg(LoadLangString(TextRoadNotOpened), mtError, mbOK, 0);
}

void RegisterOpenRoadForm() { RegisterVclClass("TOpenRoadForm", "TPellamForm", nullptr); }

bool OpenRoadCommand()
{
    TOpenRoadForm form(nullptr);
    const bool opened = form.ShowModal() == mrOk;
    if (opened && PellamState().Hooks.RoadListChanged) PellamState().Hooks.RoadListChanged();
    return opened;
}
