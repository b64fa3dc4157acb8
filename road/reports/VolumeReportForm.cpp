/*
 * Collects what the earthwork volume report needs before it is written, and leaves it in the
 * generator's shared state. PrepareVolumeReport loads the style first, because the outline
 * coordinate flag is read from the loaded header, then shows the form modally and copies its two
 * stations into that state for the final checks. While the form is open, leaving an edit moves its
 * value onto the station of a natural cross-section. Cancelling ends the preparation with false.
 */
#include "road/reports/VolumeReportForm.h"

#include "platform/vcl/Dialogs.h"
#include "road/display/MessageBoxes.h"
#include "road/reports/ReportGen.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/StrFuncs.h"

TVolumeReportForm::TVolumeReportForm(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("StartChainExit", TNotifyEvent([this](TObject* s) { StartChainExit(s); }));
    RegisterMethod("EndChainExit", TNotifyEvent([this](TObject* s) { EndChainExit(s); }));
    RegisterMethod("OKButClick", TNotifyEvent([this](TObject* s) { OKButClick(s); }));
    ReadVesqorForm(*this, "VolumeReportForm");
    Label1 = Find<TResLabel>("Label1");
    StartChain = Find<TChainageEdit>("StartChain");
    Label2 = Find<TResLabel>("Label2");
    EndChain = Find<TChainageEdit>("EndChain");
    OKBut = Find<TResButton>("OKBut");
    CancelBut = Find<TResButton>("CancelBut");
    SetCaption(LoadLangString(23260));
}

void TVolumeReportForm::FormShow(TObject*)
{
    TNatXSSection first{}, last{};
    if (FirstNatXS(first) && LastNatXS(last)) {
        StartChain->SetValue(first.station);
        EndChain->SetValue(last.station);
        return;
    }
    StartChain->SetValue(RoadModel().startStation);
    EndChain->SetValue(RoadModel().endStation);
}

void TVolumeReportForm::SnapToSection(TChainageEdit* edit)
{
    // An entry that does not validate stays as typed, so the OK button's check meets it again.
    if (!edit->ValidateQuiet())
        return;
    TNatXSSection section{};
    const double station = static_cast<double>(edit->Value());
    const bool exact = FindNatXS(section, station);
    if (!exact)
        MessageDlg(LoadLangString(20231), mtCustom, mbOK, 0);
    // The lookup leaves the section it stopped at; with no sections at all the value stays.
    TNatXSSection current{};
    if (CurrentNatXS(current))
        edit->SetValue(current.station);
}

void TVolumeReportForm::StartChainExit(TObject*) { SnapToSection(StartChain); }
void TVolumeReportForm::EndChainExit(TObject*) { SnapToSection(EndChain); }

void TVolumeReportForm::OKButClick(TObject*)
{
    // The end edit is not checked while the start edit fails, and the form stays open until both
    // pass.
    if (StartChain->Validate() && EndChain->Validate())
        SetModalResult(mrOk);
}

int FindVolumeStyleIndex()
{
    const TReportGenState* s = ReportGenState();
    if (!s || s->StyleName.empty())
        return 0;
    return FindStyleIndex(s->StyleName);
}

bool CoordinateSectionWanted()
{
    const TReportGenState* s = ReportGenState();
    // 255 counts as no loaded primary style, so the paged array is not read then.
    if (!s || s->Records[0] == 255)
        return false;
    TStyleRecord header{};
    PagedArrayGet(s->Records[0], 0, header.data());
    return header[39] != 0;
}

bool PrepareVolumeReport()
{
    TReportGenState* s = ReportGenState();
    if (!s)
        return false;
    // The road number is kept in ReportRoad before RoadNo may be cleared below. The same test of
    // types 1 to 3 guards the road and range checks at the end, so a road cleared here does not
    // raise text 73.
    s->ReportRoad = s->RoadNo;
    if (s->ReportType < 1 || s->ReportType > 3)
        s->RoadNo = 0;
    s->DefaultStyleName = TruncStr(UpFirstChar(LoadLangString(4836)), StyleNameLength);
    LoadStyleNames();
    s->StyleName = "Earthworks Volume Report";
    // Without the style the report goes on with the default style, as the message says.
    if (!LoadReportStyle(FindVolumeStyleIndex(), false)) {
        ShowRoadError(UpFirstChar(LoadLangString(9258)));
        LoadReportStyle(0, false);
    }
    // Read after both load attempts, so the flag follows the default style when that one had to
    // step in.
    s->ReportFlags[0] = CoordinateSectionWanted() ? 1 : 0;
    TVolumeReportForm form(nullptr);
    if (form.ShowModal() != mrOk)
        return false;
    s->StartStation = static_cast<double>(form.StartChain->Value());
    s->EndStation = static_cast<double>(form.EndChain->Value());
    // Both ends count as set from here on, which has to be so before InitReportStationRange runs.
    s->StartUnset = s->EndUnset = 0;
    InitReportStationRange();
    if (s->ReportType >= 1 && s->ReportType <= 3) {
        if (s->RoadNo == 0 || s->RoadNo == NoReportRoad) {
            DQMShowError(LoadLangString(73));
            return false;
        }
        if (IsRoadNull(s->StartStation) || IsRoadNull(s->EndStation)) {
            DQMShowError(LoadLangString(13974));
            return false;
        }
    }
    return true;
}

void RegisterVolumeReportForm() { RegisterVclClass("TVolumeReportForm", "TPellamForm", nullptr); }
