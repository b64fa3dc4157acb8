/*
 * Writes the HTML report by sending named sections of the template in order, each filled from a
 * small set of macro values. Begin opens the report; AddRow then opens the grid section on its
 * first call, and the first AddLevelRun closes the grid and opens the list of runs. The flags
 * begun_, dataStarted_ and obsStarted_ carry that progress, so the calls have to come in this
 * order. The file name functions at the end build, take apart and exchange the hidden and final
 * report names.
 */
#include "survey/imports/level/tLevelReporter.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/units/tConvert.h"

#include <cstdio>

namespace level_report {

// Used both to open the report and to build its full name. The two must agree, or MoveLevelReport
// looks for the hidden file in another place.
constexpr int kLocation = 19;
constexpr const char* kScope = "$Level";
constexpr unsigned kMoveFailed = 55123;  // %1 the report, %2 its final name

// The row sections' customisation: a customisation with nothing of its own.
class tLevelMacroCustomization : public tMacroCustomization {};

// An empty value is replaced by a non-breaking space so that the table cell is not left without
// content. The extra argument 1 goes with values that already hold HTML, here and for the known
// elevation in AddRow.
void Text(tMacroCustomization& c, const char* name, const tString& value)
{
    if (value.IsEmpty())
        c.Value(tString(name), sftString, tString("&nbsp;"), 1);
    else
        c.Value(tString(name), sftString, value);
}

std::unique_ptr<tMacroCustomization> Scoped(bool rowValues)
{
    std::unique_ptr<tMacroCustomization> c =
        rowValues ? std::make_unique<tLevelMacroCustomization>() : std::make_unique<tMacroCustomization>();
    c->Scope(kScope);
    return c;
}

tString Inserted(unsigned text, const tString& one, const tString& two)
{
    return tString(LoadStr(text)).Replace("%1", one.GetString()).Replace("%2", two.GetString());
}

} // namespace level_report

tLevelReporter::tLevelReporter() : html_(std::make_unique<tReporterHTML>()) {}

// Closes a report that is still open when its owner goes away. After an explicit End this does
// nothing more, because End clears begun_.
tLevelReporter::~tLevelReporter() { End(); }

int tLevelReporter::End()
{
    if (!begun_) return 1;
    if (obsStarted_) {
        html_->OutputSection("End Level Obs Section");
        obsStarted_ = 0;
    }
    // Cleared before the report is closed, so a second call returns 1 at the top and does not
    // close it again.
    begun_ = false;
    return html_->End();
}

void tLevelReporter::Begin(const tString& sourceFileName)
{
    using namespace level_report;
    std::unique_ptr<tMacroCustomization> c = Scoped(false);
    c->Value(tString("Report Title"), sftString, tString(tString("(") + tOSFile::GetFile(sourceFileName) + ")"));
    const tString templ = tReporterBase::PrependTemplateDir("LevelReport.html");
    // Only the file part of the hidden name is passed on, because the location goes to InitReport
    // as a separate argument.
    const tString hidden = tOSFile::GetFile(LevelReportFileName(sourceFileName, 0));
    html_->InitReport(templ, hidden, kLocation, 0, 0, "report header", 0, c.get(), tString());
    begun_ = true;
    if (html_->IsOpen())
        for (const char* icon : {"Blank.gif", "level.gif", "tripod.gif", "tick.gif"}) html_->CopyIcon(icon);
    html_->OutputSection("Contents");
}

// A row is written in two halves: the name columns, then the remaining columns. The first call
// also opens the grid section.
void tLevelReporter::AddRow(const tLevelReportRow& row)
{
    using namespace level_report;
    if (!dataStarted_) {
        html_->OutputSection("Start Level Data Section");
        dataStarted_ = 1;
    }
    // A continuation row gets no name cell, because the row before it (kind 1) was given a row
    // span of 2 and covers this place too. A kind 1 row must therefore be followed directly by its
    // kind 2 row.
    if (row.rowKind == 2) {
        html_->OutputSection("Level No Name Col Section");
    } else {
        std::unique_ptr<tMacroCustomization> c = Scoped(true);
        c->Value(tString("Checked"), sftString, tString(row.checked ? "tick.gif" : "Blank.gif"));
        Text(*c, "Point Name", row.name);
        c->Value(tString("Row Span"), sftString, tString(row.rowKind == 1 ? "2" : "1"));
        html_->OutputSection("Level Name Col Section", c.get());
    }
    std::unique_ptr<tMacroCustomization> c = Scoped(true);
    Text(*c, "BS", row.bs);
    Text(*c, "IS", row.is);
    Text(*c, "FS", row.fs);
    if (row.knownFlag == 1) {
        c->Value(tString("Elevation Seed"), sftString, tString("level.gif"));
        // The value is passed as finished HTML because of the leading entity, so the elevation
        // text itself has to go through MakePlainText first.
        c->Value(tString("Elevation"), sftString, tString("&nbsp;") + MakePlainText(row.elevation.GetString()), 1);
    } else {
        c->Value(tString("Elevation Seed"), sftString, tString("Blank.gif"));
        Text(*c, "Elevation", row.elevation);
    }
    Text(*c, "Distance", row.distance);
    Text(*c, "Description", row.description);
    Text(*c, "Stakeout Deltas", row.designDifference);
    // A row with a foresight uses a section of its own; an empty foresight text selects the
    // ordinary one.
    html_->OutputSection(row.fs.IsEmpty() ? "Level Remains Section" : "Level Setup Remains Section", c.get());
}

void tLevelReporter::NewRun() { html_->OutputSection("Level New Run"); }

void tLevelReporter::AddLevelRun(long levelRunID, const tString& fromName, const tString& toName,
                                 double heightDifference)
{
    using namespace level_report;
    // The first run ends the grid, so all AddRow calls must be made before it.
    if (!obsStarted_) {
        html_->OutputSection("End Level Data Section");
        html_->OutputSection("Start Level Obs Section");
        obsStarted_ = 1;
    }
    const tRecordHandle handle(ttLevelRun, levelRunID);
    // Without a valid client there is no record summary, and the ID cell falls back to the blank
    // that Text writes for an empty value.
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
    std::unique_ptr<tMacroCustomization> c = Scoped(false);
    Text(*c, "ID", utility ? utility->RecordHandleSummary(handle) : tString());
    c->Value(tString("Obs Table"), sftLong, static_cast<long>(handle.viewID));
    c->Value(tString("Obs Handle"), sftLong, levelRunID);
    Text(*c, "From Pt", fromName);
    Text(*c, "To Point", toName);
    c->Value(tString("Quality"), sftString, tString("tripod.gif"));
    Text(*c, "Delta Elevation", tConvert::Height(heightDifference));
    html_->OutputSection("Level Obs Section", c.get());
}

// The source extension becomes part of the name, so "Job 1.dat" and "Job 1.raw" get different
// reports: "Job 1(~rpt)(dat).html" and "Job 1(~rpt)(raw).html" while hidden.
tString LevelReportFileName(const tString& file, int final)
{
    const tString name = tOSFile::GetName(file);
    const tString ext = tOSFile::GetExt(file).Replace(".", "");
    const std::string report =
        name.str() + (final ? "(rpt)(" : "(~rpt)(") + ext.str() + ")" + ".html";
    return tReporterBase::GetFullReportFileName(tString(report), level_report::kLocation, 1);
}

tString SourceFileName(const tString& reportFileName)
{
    // For "Job 1(rpt)(dat)" the closing bracket is dropped first, the mark is found at 5, the
    // extension starts at 11 and "dat" is left. A hidden name holds "(~rpt)" instead, does not
    // match and gives an empty result.
    std::string name = tOSFile::GetName(reportFileName).str();
    while (!name.empty() && name.back() == ')') name.pop_back();
    const std::size_t at = name.find("(rpt)");
    if (at == std::string::npos) return tString();
    std::string result = name.substr(0, at) + ".";
    std::size_t ext = at + 5;
    if (ext < name.size() && name[ext] == '(') ++ext;
    // Stops at a bracket that is still there when other characters follow it: "Job 1(rpt)(dat)2"
    // also gives "Job 1.dat".
    const std::size_t close = name.find(')', ext);
    result += name.substr(ext, close == std::string::npos ? std::string::npos : close - ext);
    return tString(result);
}

bool MoveLevelReport(const tString& oldFile, const tString& newFile, tImportReporter* reporter)
{
    const tString hidden = LevelReportFileName(oldFile, 0);
    // No hidden report means there is nothing to rename, which counts as success.
    if (!tOSFile::Exists(hidden)) return true;
    tString final = LevelReportFileName(newFile, 1);
    // Changes the name in place, so the move and the error text below both use the unique name.
    tOSFile::GetUniqueName(final);
    if (tOSFile::Move(hidden, final)) return true;
    if (reporter) reporter->Error(level_report::Inserted(level_report::kMoveFailed, hidden, final).str());
    return false;
}
