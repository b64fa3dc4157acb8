#include "survey/quality/tLoopClosureCommands.h"

#include "framework/app/tReporterHTML.h"
#include "framework/app/tSelectionOrWholeDatabaseDialog.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"
#include "survey/quality/tLoopClosureReportGenerator.h"
#include "survey/shell/tSurveySubSystem.h"

#include <memory>

namespace LoopClosure {

namespace loop_commands {

const char* const kSection = "Loop Closure";
enum : unsigned { kTextSelectionQuestion = 59433 };

template <class T>
void Get(const char* key, T& value)
{
    T read{};
    if (tProjCfg::Get(kSection, key, read)) value = read;
}

}  // namespace loop_commands

// ---- the settings

void tLoopClosureOptions::Read()
{
    using loop_commands::Get;
    Get("Legs In Loop", legsInLoop);
    Get("Absolute", absolute);
    Get("Horizontal", horizontal);
    Get("Vertical", vertical);
    Get("PPM", ppm);
    Get("Overall Summary", overallSummary);
    Get("Failed Loops", failedLoops);
    Get("Failed Loop Details", failedLoopDetails);
    Get("Observations In Failed Loops", observationsInFailedLoops);
    Get("Occupations In Failed Loops", occupationsInFailedLoops);
    Get("Passed Loops", passedLoops);
    Get("Passed Loop Details", passedLoopDetails);
    Get("Only Use Active Solutions", onlyUseActiveSolutions);
}

void tLoopClosureOptions::Write() const
{
    const char* s = loop_commands::kSection;
    tProjCfg::Put(s, "Legs In Loop", legsInLoop);
    tProjCfg::Put(s, "Absolute", static_cast<long>(absolute));
    tProjCfg::Put(s, "Horizontal", horizontal);
    tProjCfg::Put(s, "Vertical", vertical);
    tProjCfg::Put(s, "PPM", ppm);
    tProjCfg::Put(s, "Overall Summary", static_cast<long>(overallSummary));
    tProjCfg::Put(s, "Failed Loops", static_cast<long>(failedLoops));
    tProjCfg::Put(s, "Failed Loop Details", static_cast<long>(failedLoopDetails));
    tProjCfg::Put(s, "Observations In Failed Loops", static_cast<long>(observationsInFailedLoops));
    tProjCfg::Put(s, "Occupations In Failed Loops", static_cast<long>(occupationsInFailedLoops));
    tProjCfg::Put(s, "Passed Loops", static_cast<long>(passedLoops));
    tProjCfg::Put(s, "Passed Loop Details", static_cast<long>(passedLoopDetails));
    tProjCfg::Put(s, "Only Use Active Solutions", static_cast<long>(onlyUseActiveSolutions));
}

// ---- the dialog

tLoopClosureDialog::tLoopClosureDialog(CWnd* parent) : tDialog(IDD, parent) {}

INT_PTR tLoopClosureDialog::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tLoopClosureDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLegs, values.legsInLoop);
    DDX_Check(pDX, kAbsolute, values.absolute);
    DDX_Length(pDX, kHorizontal, values.horizontal, 0);
    DDX_Height(pDX, kVertical, values.vertical, 0);
    DDX_Text(pDX, kPPM, values.ppm);
    DDX_Check(pDX, kOverallSummary, values.overallSummary);
    DDX_Check(pDX, kFailedLoops, values.failedLoops);
    DDX_Check(pDX, kFailedLoopDetails, values.failedLoopDetails);
    DDX_Check(pDX, kObservationsInFailedLoops, values.observationsInFailedLoops);
    DDX_Check(pDX, kOccupationsInFailedLoops, values.occupationsInFailedLoops);
    DDX_Check(pDX, kPassedLoops, values.passedLoops);
    DDX_Check(pDX, kPassedLoopDetails, values.passedLoopDetails);
    DDX_Check(pDX, kOnlyActive, values.onlyUseActiveSolutions);
}

BOOL tLoopClosureDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    OnToleranceModeClicked();
    return TRUE;
}

BOOL tLoopClosureDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == kAbsolute || id == kRelative) && HIWORD(wParam) == BN_CLICKED) {
        OnToleranceModeClicked();
        return TRUE;
    }
    return tDialog::OnCommand(wParam, lParam);
}

void tLoopClosureDialog::OnToleranceModeClicked()
{
    auto* absolute = dynamic_cast<CButton*>(GetDlgItem(kAbsolute));
    auto* relative = dynamic_cast<CButton*>(GetDlgItem(kRelative));
    if (!absolute) return;
    const bool a = absolute->GetCheck() == BST_CHECKED;
    for (int id : {kHorizontalLabel, kHorizontal, kVerticalLabel, kVertical})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(a ? TRUE : FALSE);
    if (relative) relative->SetCheck(a ? BST_UNCHECKED : BST_CHECKED);
    for (int id : {kPPMLabel, kPPM})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(a ? FALSE : TRUE);
}

// ---- the commands

bool EditLoopClosureSettings()
{
    tLoopClosureDialog dialog(nullptr);
    dialog.values.Read();
    if (dialog.DoModal() == IDOK) dialog.values.Write();
    return true;
}

bool RunLoopClosure(desktopfw::tSysLog* log)
{
    tLoopClosureOptions o;
    o.Read();
    bool selectionOnly = false;
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (selection && selection->GetSize() > 0) {
        tSelectionOrWholeDatabaseDialog question(tString(LoadStr(loop_commands::kTextSelectionQuestion)), nullptr);
        if (question.DoModal() != IDOK) return false;
        selectionOnly = question.UseSelectionOnly();
    }

    win::WaitCursorScope wait;
    auto network = std::make_unique<tNetwork>();
    network->Load(o.onlyUseActiveSolutions != 0, selectionOnly);
    network->Prune();
    network->LoadPointNames();
    network->LoadSolutionInfo();
    // Separate rings only: each is found whole, whatever its length.
    long maximumLegs = o.legsInLoop;
    bool rings = true;
    for (const tLoopNode* node : network->NodeList())
        if (node->Links().size() != 2 && !node->Links().empty()) rings = false;
    if (rings) maximumLegs = kNoLegLimit;

    auto generator = std::make_unique<tLoopClosureReportGenerator>(
        maximumLegs, o.absolute != 0, o.horizontal, o.vertical, o.ppm, o.overallSummary != 0, o.failedLoops != 0,
        o.failedLoopDetails != 0, o.observationsInFailedLoops != 0, o.occupationsInFailedLoops != 0,
        o.passedLoops != 0, o.passedLoopDetails != 0, o.onlyUseActiveSolutions != 0, selectionOnly, log);
    auto finder = std::make_unique<tLoopFinder>(generator.get());
    const bool result = finder->FindLoops(*network, maximumLegs) ? generator->Write() : false;
    finder.reset();
    generator.reset();
    network.reset();
    return result;
}

}  // namespace LoopClosure
