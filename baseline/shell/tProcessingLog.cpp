/*
 * Writes the collected errors and warnings of a run as an HTML report and offers to open it. Write
 * must run before Offer: title_ first holds the report's title and then the name of the written
 * file, which Offer passes on to be opened.
 */
#include "baseline/shell/tProcessingLog.h"

#include "baseline/shell/tFerrixSubSystem.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"

tProcessingLog::~tProcessingLog() = default;

int tProcessingLog::DesktopLogDisplayMode()
{
    int mode = 4;
    // Mode 4, which asks the user, also applies when the setting can't be read.
    if (!tProjCfg::Get(tString("General"), tString("Error Log Display Mode"), mode)) mode = 4;
    return mode;
}

void tProcessingLog::OutputItems(tReporterBase& reporter, const std::vector<tProcessingLogItem>& items,
                                 const char* header, const char* line, const char* footer)
{
    if (items.empty()) return;
    reporter.OutputSection(tString(header));
    for (const tProcessingLogItem& item : items) {
        tString text = item.text;
        // Ids below 1 mean no pair, and the text stands alone. With a pair its summary goes in
        // front: "A-B" and "No overlap" give "A-B: No overlap".
        if (item.pairID >= 1) {
            tString summary;
            if (KodrinClient* client = tFerrixSubSystem::Client())
                if (tPacketUtility* packets = client->PacketUtility())
                    summary = packets->RecordHandleSummary(tRecordHandle(ttPointObsPair, item.pairID));
            text = summary + ": " + item.text;
        }
        tMacroCustomization values;
        values.Scope(tString("$GPS Processing"));
        values.Value(tString("Error Condition"), static_cast<tSurveyFieldTypes>(168), text);
        reporter.OutputSection(tString(line), &values);
    }
    reporter.OutputSection(tString(footer));
}

int tProcessingLog::Write()
{
    title_ = tString(LoadStr(kTitleText));
    if (title_.IsEmpty()) title_ = "GPS Processing Log";
    tReporterHTML reporter;
    if (!reporter.InitReport(tReporterBase::PrependTemplateDir(tString("GPSProcessingLog.html")),
                             tString(title_.str() + ".html"), kLocation, 0, 0, tString("report header"), 0, nullptr,
                             tString()))
        return 0;
    // From here on title_ is a file name, taken from the reporter because that is the name
    // actually used.
    title_ = reporter.OutputFileName();
    reporter.OutputSection(tString("Contents Header"));
    // The index entries follow the same test as OutputItems, which writes nothing for an empty
    // list, so no entry points to an absent section.
    if (!errors_.empty()) reporter.OutputSection(tString("Errors Index"));
    if (!warnings_.empty()) reporter.OutputSection(tString("Warnings Index"));
    OutputItems(reporter, errors_, "Error Header", "Error Line", "Error Footer");
    OutputItems(reporter, warnings_, "Warning Header", "Warning Line", "Warning Footer");
    return reporter.End();
}

int tProcessingLog::Offer()
{
    if (!HasMessages()) return 0;
    // Modes 0 and 3 open the report without a question, 1 and 4 ask first, and any other value
    // opens nothing.
    switch (DesktopLogDisplayMode()) {
    case 0:
    case 3:
        break;
    case 1:
    case 4:
        if (AfxMessageBox(LoadStr(kQuestionText), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
        break;
    default:
        return 0;
    }
    return tReporterBase::ExecReport(title_, 0);
}
