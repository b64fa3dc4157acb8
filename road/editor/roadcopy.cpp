#include "road/editor/roadcopy.h"

#include "platform/vcl/Dialogs.h"
#include "platform/win/CodePage.h"
#include "road/display/RoadStatus.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/NewRoad.h"
#include "road/editor/OpenRoad.h"
#include "road/editor/RoadNames.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "platform/vcl/SysUtils.h"

#include <cctype>

namespace {

std::string UpperRoadName(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The road number (1 to 255) whose stored name is name, compared upper-cased; 0 when none.
int RoadNumberOfName(const std::string& name)
{
    for (int road = 1; road <= MaxRoadNumber; ++road) {
        std::string stored;
        if (GetRoadInfoString(road, stored) && !stored.empty() && UpperRoadName(stored) == UpperRoadName(name)) return road;
    }
    return 0;
}

}  // namespace

TCopyRoad::TCopyRoad(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("OkButClick", TNotifyEvent([this](TObject* s) { OkButClick(s); }));
    ReadVesqorForm(*this, "CopyRoad");
    Label2 = Find<TResLabel>("Label2");
    NewRoad = Find<TEdit>("NewRoad");
    ExistRoad = Find<TComboBox>("ExistRoad");
    OkBut = Find<TResButton>("OkBut");
    CancelBut = Find<TResButton>("CancelBut");
    SetCaption(LoadLangString(21077));
}

void TCopyRoad::OkButClick(TObject*)
{
    SetModalResult(mrNone);
    std::string name = NewRoad->Text();
    if (!LimitTextLength(name, MaxRoadNameLength)) {
        NewRoad->SetText(name);
        return;
    }
    if (!CheckNameChars(name)) return;
    name = Trim(name);
    NewRoad->SetText(name);
    const std::string oldName = ExistRoad->Items.Get(ExistRoad->ItemIndex());
    if (UpperRoadName(name) == UpperRoadName(oldName)) {
        MessageDlg(LoadLangString(TextSaveAsSameName), mtError, mbOK, 0);
        return;
    }
    // An empty name saves nothing: the dialog stays open for a name.
    if (name.empty()) {
        if (NewRoad->CanFocus()) NewRoad->SetFocus();
        return;
    }
    const int source = RoadNumberOfName(oldName);
    int target = RoadNumberOfName(name);
    if (target > 0) {
        if (MessageDlg(LoadLangString(TextSaveAsReplace), mtWarning, mbYes | mbNo, 0) != mrYes) return;
        if (TProject* p = CurrentProject()) p->RemoveRecentRoad(name);
        CloseRoadIfCurrent(target);
        // The replaced road goes whole, so that no second road of the name is left even when
        // nothing is copied over it.
        DeleteRoadFiles(target, true);
        StoreRoadInfoName(target, std::string());
    } else if (!FindFreeRoadNumber(target)) {
        MessageDlg(LoadLangString(TextNoFreeRoadNumber), mtError, mbOK, 0);
        SetModalResult(mrCancel);
        return;
    }
    // The state last saved under the old name moves to the target number; when that copy fails
    // the road keeps its old name, so that the saved state is not lost.
    if (source > 0 && RoadFileExists(source, "RDEF") && !CopyRoadFiles(source, target, oldName)) return;

    if (TProject* p = CurrentProject()) p->AddRecentRoad(name);
    const int road = source > 0 ? source : GetCurrentRoadIndex();
    StoreRoadInfoName(road, name);
    RoadModel().roadName = win::Utf8ToAnsiFile(name.substr(0, MaxRoadNameLength));
    SetCurrentRoadIndex(road);
    if (!SaveRoadDefinition()) return;
    dcw::SetDcJobName(RoadModel().roadName);
    if (EditorSetRoadCaption) EditorSetRoadCaption(name);
    SetModalResult(mrOk);
}

void RegisterCopyRoadForm() { RegisterVclClass("TCopyRoad", "TPellamForm", nullptr); }

bool SaveRoadAsCommand()
{
    if (GetCurrentRoadIndex() <= 0) return false;
    TCopyRoad form(nullptr);
    form.ExistRoad->Items.Clear();
    form.ExistRoad->Items.Add(win::AnsiFileToUtf8(RoadModel().roadName));
    form.ExistRoad->SetItemIndex(0);
    if (form.ShowModal() != mrOk) return false;
    PellamState().RoadNotYetSaved = false;
    PellamState().RoadCount = CountNamedRoads();
    if (PellamState().Hooks.RoadListChanged) PellamState().Hooks.RoadListChanged();
    return true;
}
