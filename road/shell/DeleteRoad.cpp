#include "road/shell/DeleteRoad.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>

TDeleteRoad::TDeleteRoad(TComponent* owner) : TPellamForm(owner)
{
    SetName("DeleteRoad");
    SetCaption(LoadLangString(55463));
    BorderStyle = bsDialog;
    SetClientWidth(300);
    SetClientHeight(90);
    MakeControl<TLabel>(this, this, "RoadLabel", 8, 8, 200, 16, LoadLangString(55464));
    RoadList = MakeControl<TComboBox>(this, this, "RoadList", 8, 26, 284, 22);
    RoadList->Style = csDropDownList;
    RoadList->Sorted = true;
    RoadList->TabStop = true;
    OK = MakeControl<TButton>(this, this, "OK", 132, 58, 75, 25, LoadLangString(21327));
    OK->Default = true;
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 216, 58, 75, 25, LoadLangString(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    OnShow = [this](TObject*) { FormShow(); };
}

void TDeleteRoad::FormShow()
{
    std::vector<std::string> names;
    if (VesqorSeams().RoadNames)
        names = VesqorSeams().RoadNames();
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    RoadList->Items.Assign(names);
    std::string current;
    if (VesqorSeams().RoadInfoName && GetCurrentRoadIndex() > 0)
        current = VesqorSeams().RoadInfoName(GetCurrentRoadIndex());
    RoadList->SetItemIndex(current.empty() ? -1 : RoadList->Items.IndexOf(current));
    if (RoadList->ItemIndex() < 0 && RoadList->Items.Count() > 0)
        RoadList->SetItemIndex(0);
}

void TDeleteRoad::OKClick()
{
    const int index = RoadList->ItemIndex();
    if (index < 0 || RoadList->Items[index].empty())
        return;
    const std::string name = RoadList->Items[index];
    TVesqorSeams& s = VesqorSeams();
    int road = 0;
    for (int r = 1; r <= 255; ++r)
        if (s.RoadInfoName && CompareText(s.RoadInfoName(r), name) == 0)
            road = r;
    if (PellamState().RoadOpen && road != 0 && road == GetCurrentRoadIndex()) {
        MessageDlg(LoadLangString(20276), mtWarning, mbOK, 0);
        SetModalResult(mrCancel);
        return;
    }
    if (MessageDlg(LoadLangString(21752), mtWarning, mbOKCancel, 0) != mrOk) {
        SetModalResult(mrCancel);
        return;
    }
    if (road == 0) {
        SetModalResult(mrCancel);
        return;
    }
    if (TProject* p = CurrentProject())
        p->RemoveRecentRoad(name);
    CloseRoadIfCurrent(road);
    // The road's files are erased only where the project's road files are: never in a working
    // folder that the road file names fall back to while no display model tells the folder.
    const TProject* project = CurrentProject();
    if (project && !RoadProjectFolder().empty() &&
        NormalisedProjectPath(RoadProjectFolder()) == NormalisedProjectPath(project->DataDir))
        DeleteRoadFiles(road, true);
    if (s.ClearRoadInfoFlags)
        s.ClearRoadInfoFlags(road);
    SetCurrentRoadIndex(FindFirstRoadNumber());
    deleted_ = road;
    if (s.TemplateLibraryName) {
        int match = 0;
        for (int lib = 1; lib <= 10000 && match == 0; ++lib)
            if (UpperStr(s.TemplateLibraryName(lib)) == UpperStr(name))
                match = lib;
        if (match != 0 &&
            MessageDlg(FormatLangMessage(LoadLangString(20275), {name}, true), mtConfirmation, mbOKCancel, 0) == mrOk &&
            match != 1 && s.SetCurrentTemplateLibrary && s.DeleteTemplateLibrary) {
            s.SetCurrentTemplateLibrary(match);
            s.DeleteTemplateLibrary();
            s.SetCurrentTemplateLibrary(1);
        }
    }
    if (s.DeleteLayerEntities) {
        s.DeleteLayerEntities("_" + name);
        const std::string ctm = "_" + name + "(CTM)";
        if (s.LayerExists && s.LayerExists(ctm)) {
            s.DeleteLayerEntities(ctm);
            if (s.RedrawAllDisplays)
                s.RedrawAllDisplays();
        }
    }
    if (PellamState().RoadCount > 0)
        --PellamState().RoadCount;
    SetModalResult(mrOk);
}
