// The report commands of the survey command target: recompute now or at idle time with the
// recompute report, the point derivation and loop closure reports, the last report of a kind
// shown again, and the submenu of the reports written for imported files.
#include "survey/shell/tSurveyAddIn.h"

#include "framework/app/tReporterHTML.h"
#include "framework/plan/tPlanView.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySpaceView.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <memory>
#include <strings.h>

namespace survey_reports {

using tLog = desktopfw::tSysLog;

// The same constant goes to the log that writes a report and to the file name lookups that test
// for it or show it, so all uses for one report have to change together.
enum : int {
    kLocationCalibration = 0,
    kLocationRecompute = 4,
    kLocationPointDerivation = 10,
    kLocationLoopClosure = 11,
    kLocationHeightAdjustment = 12,
    kLocationTransformation = 13,
    kLocationInverse = 14,
    kLocationImports = 19,
};

// Looked up afresh on each call, so a handler sees the hooks installed at that moment. A hook may
// be empty, which is why it is tested before it is called.
tSurveySeams& Seams() { return tSurveySeams::Current(); }

tString Text(unsigned number) { return tString(LoadStr(number)); }

// A log on one of the survey templates; null when the template cannot be read.
std::unique_ptr<tLog> OpenLog(const char* templateName, unsigned outputName, int location, const char* header)
{
    auto log = std::make_unique<tLog>();
    // When Init fails, the unique_ptr destroys the log on return, so callers have nothing to clean
    // up and test for null alone.
    if (!log->Init(tReporterBase::PrependTemplateDir(templateName), Text(outputName), location, 0, tString(header), tString()))
        return nullptr;
    return log;
}

// Looks at the disk on each call, so a command becomes available once its report is written and
// goes grey again when the file is deleted.
bool ReportExists(unsigned name, int location)
{
    const tString file = tReporterBase::GetFullReportFileName(Text(name), location, 0);
    return tOSFile::Exists(file) != 0;
}

// Takes a name, not a text number, because it serves both the reports with fixed names and the
// files listed in reportList_.
void ShowReport(const tString& name, int location)
{
    tReporterBase::ExecReport(tReporterBase::GetFullReportFileName(name, location, 1), 0);
}

tString DisplayName(const tString& file)
{
    // Without the hook the name is empty for any file; UpdateReportList then drops every file and
    // shows its placeholder.
    return Seams().reportDisplayName ? Seams().reportDisplayName(file) : tString();
}

} // namespace survey_reports

void tSurveyAddIn::OnRecompute()
{
    using namespace survey_reports;
    if (tRecomputeBlocker::Blocked() || !Seams().runRecompute) return;
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    if (!undo) return;
    tCommandActionType running = 0;
    // Read before tUndoAction is constructed and kept to the end, because the constructor argument
    // and the later EndAction test must agree on whether another command already had an action
    // open.
    const int inProgress = undo->ActionInProgress(running);
    tUndoAction action(*undo, Text(kTextRecomputeUndo), inProgress ? 0 : 1, ActionUndoable);
    std::unique_ptr<tLog> log = OpenLog("Recompute.html", kTextRecomputeName, kLocationRecompute, "recompute report header");
    if (!log) return;
    // Taken before the run, with this log already open. At a count of 1 the log displays its
    // errors; at any other count it is closed without doing so.
    const bool onlyReporter = tReporterBase::ReporterCount() == 1;
    Seams().runRecompute(log.get());
    if (onlyReporter) log->DisplayErrorsIfAny();
    // Closed before EndAction is tried, so the log is not still open while a message box waits for
    // an answer.
    log->Close();
    // The recompute's results are stored when its action ends; one begun by another command is
    // that command's to end.
    if (!inProgress && !action.EndAction())
        AfxMessageBox(KodrinDatabase::FailedCommandText("The recompute failed", undo->FailureCause(),
                                                        "Its results were not stored; the project is as it was before.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
}

// Tests the hook alone. While recomputing is blocked, or without a client, the command stays
// enabled and OnRecompute returns without effect.
void tSurveyAddIn::OnUpdateRecompute(CCmdUI* ui) { ui->Enable(survey_reports::Seams().runRecompute != nullptr); }

void tSurveyAddIn::OnIdleRecompute()
{
    // Passes the request on without opening a log or consulting tRecomputeBlocker, as OnRecompute
    // does.
    if (survey_reports::Seams().requestRecompute) survey_reports::Seams().requestRecompute(false);
}

void tSurveyAddIn::OnUpdateIdleRecompute(CCmdUI* ui) { ui->Enable(survey_reports::Seams().requestRecompute != nullptr); }

void tSurveyAddIn::OnPointDerivation()
{
    using namespace survey_reports;
    if (!Seams().reportPointDerivation) return;
    {
        // The inner block destroys the closed log before ShowReport opens the file, so a finished
        // report is shown. The template is shared with the recompute report; the output name and
        // location differ.
        std::unique_ptr<tLog> log =
            OpenLog("Recompute.html", kTextPointDerivationName, kLocationPointDerivation, "Point derivation header");
        // Leaves the whole method, not just the block, so an older derivation report is not shown
        // in place of one that could not be made.
        if (!log) return;
        Seams().reportPointDerivation(log.get());
        log->Close();
    }
    ShowReport(Text(kTextPointDerivationName), kLocationPointDerivation);
}

void tSurveyAddIn::OnUpdatePointDerivation(CCmdUI* ui)
{
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    // OnPointDerivation itself tests only the hook, so the need for selected point records is
    // applied here.
    ui->Enable(survey_reports::Seams().reportPointDerivation && selection && selection->ContainsPointRecords());
}

void tSurveyAddIn::OnLoopClosure()
{
    using namespace survey_reports;
    if (!Seams().runLoopClosureReport) return;
    if (tLog* global = tLog::Global()) {
        // The batch that installed the log closes and shows it.
        Seams().runLoopClosureReport(global);
        return;
    }
    std::unique_ptr<tLog> log = OpenLog("LoopClosure.html", kTextLoopClosureName, kLocationLoopClosure, "report header");
    if (!log) return;
    // The hook's answer decides whether the report is shown; the log is closed either way.
    if (Seams().runLoopClosureReport(log.get())) log->ShowFile();
    log->Close();
}

void tSurveyAddIn::OnUpdateLoopClosure(CCmdUI* ui)
{
    ui->Enable(survey_reports::Seams().runLoopClosureReport && MasterSpaceView() != nullptr);
}

void tSurveyAddIn::OnLoopClosureSettings()
{
    if (survey_reports::Seams().editLoopClosureSettings) survey_reports::Seams().editLoopClosureSettings();
}

void tSurveyAddIn::OnUpdateLoopClosureSettings(CCmdUI* ui)
{
    ui->Enable(survey_reports::Seams().editLoopClosureSettings != nullptr);
}

// This and the next four commands make no report: each opens the file last written under its name
// and location.
void tSurveyAddIn::OnLastRecomputeReport()
{
    survey_reports::ShowReport(survey_reports::Text(kTextRecomputeName), survey_reports::kLocationRecompute);
}

void tSurveyAddIn::OnLastCalibrationReport()
{
    survey_reports::ShowReport(survey_reports::Text(kTextCalibrationName), survey_reports::kLocationCalibration);
}

void tSurveyAddIn::OnLastTransformationReport()
{
    survey_reports::ShowReport(survey_reports::Text(kTextTransformationName), survey_reports::kLocationTransformation);
}

void tSurveyAddIn::OnLastHeightAdjustmentReport()
{
    survey_reports::ShowReport(survey_reports::Text(kTextHeightAdjustmentName), survey_reports::kLocationHeightAdjustment);
}

void tSurveyAddIn::OnLastInverseReport()
{
    survey_reports::ShowReport(survey_reports::Text(kTextInverseName), survey_reports::kLocationInverse);
}

// Name and location must match those of the command that shows the report, or the item would be
// enabled on the strength of another report's file.
void tSurveyAddIn::OnUpdateLastRecomputeReport(CCmdUI* ui)
{
    ui->Enable(survey_reports::ReportExists(kTextRecomputeName, survey_reports::kLocationRecompute));
}

void tSurveyAddIn::OnUpdateLastCalibrationReport(CCmdUI* ui)
{
    ui->Enable(survey_reports::ReportExists(kTextCalibrationName, survey_reports::kLocationCalibration));
}

void tSurveyAddIn::OnUpdateLastTransformationReport(CCmdUI* ui)
{
    ui->Enable(survey_reports::ReportExists(kTextTransformationName, survey_reports::kLocationTransformation));
}

void tSurveyAddIn::OnUpdateLastHeightAdjustmentReport(CCmdUI* ui)
{
    ui->Enable(survey_reports::ReportExists(kTextHeightAdjustmentName, survey_reports::kLocationHeightAdjustment));
}

void tSurveyAddIn::OnUpdateLastInverseReport(CCmdUI* ui)
{
    ui->Enable(survey_reports::ReportExists(kTextInverseName, survey_reports::kLocationInverse));
}

// Rebuilds reportList_ from the folder, then brings the menu in line with it. Entry i of the list,
// the i-th item shown and the id kReportFirst + i must stay in step, because RunListedReport turns
// the id back into an index.
void tSurveyAddIn::UpdateReportList(CMenu* menu, unsigned position)
{
    using namespace survey_reports;
    const tString pattern = tReporterBase::GetFullReportFileName(tString("*.html"), kLocationImports, 1);
    tArrayOfStrings names = tOSDirectory::List(pattern, kListFiles);
    reportList_.clear();
    for (int i = 0; i < names.GetSize(); ++i)
        reportList_.push_back(names[i]);
    // The platform lists a folder in no fixed order: sorted, the same reports are offered every time.
    std::sort(reportList_.begin(), reportList_.end(),
              [](const tString& a, const tString& b) { return strcasecmp(a.GetString(), b.GetString()) < 0; });
    std::vector<tString> shown;
    // The header has no increment: erasing moves the next file into slot i, so i advances only
    // past a file with a display name. With files a, b, c and no name for b, i runs 0, 1, 1 and a,
    // c remain. Files beyond kMaxListedReports stay in reportList_ but are not shown.
    for (std::size_t i = 0; i < reportList_.size() && i < kMaxListedReports;) {
        const tString name = DisplayName(reportList_[i]);
        if (name.IsEmpty()) {
            reportList_.erase(reportList_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            shown.push_back(name);
            ++i;
        }
    }
    // With a null menu the list has still been refreshed; only the menu work is skipped.
    if (!menu) return;
    // Menus are updated on every idle pass: a menu that already shows the list stays as it is.
    const bool empty = shown.empty();
    // The placeholder takes the id kReportFirst, so the menu keeps an item whose update call can
    // refresh the list later.
    if (empty) shown.push_back(Text(kTextNoReports));
    bool same = true;
    for (std::size_t i = 0; i < shown.size() && same; ++i) {
        CString text;
        menu->GetMenuString(position + static_cast<UINT>(i), text, MF_BYPOSITION);
        same = menu->GetMenuItemID(static_cast<int>(position + i)) == kReportFirst + i && text == shown[i].GetString();
    }
    // Items left over from a longer list count as a difference too; GetMenuState answers -1 for an
    // id the menu lacks. If three reports were shown and two remain, finding kReportFirst + 2
    // forces a rebuild.
    for (UINT id = kReportFirst + static_cast<UINT>(shown.size()); same && id <= kReportLast; ++id)
        same = menu->GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1);
    if (same) return;
    // Repeats each id until DeleteMenu fails, so several items under one id all go before the new
    // ones are inserted.
    for (UINT id = kReportFirst; id <= kReportLast; ++id)
        while (menu->DeleteMenu(id, MF_BYCOMMAND)) {
        }
    for (std::size_t i = 0; i < shown.size(); ++i)
        menu->InsertMenu(position + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | (empty ? MF_GRAYED : 0),
                         kReportFirst + i, shown[i].GetString());
}

void tSurveyAddIn::OnUpdateReportList(CCmdUI* ui)
{
    // The menu asks for its first report item: the items are made again from the folder.
    if (ui->m_pMenu && ui->m_nID == kReportFirst) UpdateReportList(ui->m_pMenu, ui->m_nIndex);
    // The subtraction is unsigned, so one comparison bounds both ends: an id below kReportFirst
    // wraps to a huge number. For the placeholder it is 0 < 0, which keeps it grey.
    ui->Enable(ui->m_nID - kReportFirst < reportList_.size());
}

void tSurveyAddIn::RunListedReport(unsigned n)
{
    // Numbers count from 1. The test also covers a list that has shrunk since the menu was drawn.
    if (n < 1 || n > reportList_.size()) return;
    survey_reports::ShowReport(reportList_[n - 1], survey_reports::kLocationImports);
}

// The id kReportFirst gives n = 1, which reads reportList_[0].
void tSurveyAddIn::OnListedReport(UINT id) { RunListedReport(id - kReportFirst + 1); }
